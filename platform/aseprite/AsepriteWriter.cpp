#include "platform/aseprite/Aseprite.h"
#include "platform/aseprite/AsepriteBytes.h"
#include "platform/aseprite/AsepriteFormat.h"
#include "platform/aseprite/AsepritePalette.h"
#include "platform/zlib/Zlib.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace platform {

using namespace aseprite;

namespace {

// A cel's position is a signed WORD, so the canvas's sides stay within one.
constexpr int64_t maxSide = INT16_MAX;
constexpr int64_t maxCount = UINT16_MAX; // frames, layers, durations and name bytes

struct Box {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The smallest box holding every pixel that is not fully clear.
Box visibleBox(const Image& image) {
    Box box{image.width(), image.height(), 0, 0};
    for (int64_t y = 0; y < image.height(); ++y)
        for (int64_t x = 0; x < image.width(); ++x)
            if (image.pixel(x, y)[3] != 0) {
                box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x + 1);
                box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

// The box's pixels as red, green, blue, alpha; a clear pixel as zero.
std::vector<uint8_t> rgbaPixels(const Image& image, const Box& box) {
    std::vector<uint8_t> out;
    out.reserve(size_t((box.x1 - box.x0) * (box.y1 - box.y0) * 4));
    for (int64_t y = box.y0; y < box.y1; ++y)
        for (int64_t x = box.x0; x < box.x1; ++x) {
            const uint8_t* p = image.pixel(x, y);
            if (p[3] == 0)
                out.insert(out.end(), 4, 0);
            else
                out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    return out;
}

bool samePixels(const ImageRef& a, const ImageRef& b) {
    return a == b ||
           std::equal(a->bytes().begin(), a->bytes().end(), b->bytes().begin(), b->bytes().end());
}

std::optional<std::string> formatProblem(const LayeredAnimation& a) {
    if (a.width > maxSide || a.height > maxSide)
        return "a canvas of " + std::to_string(a.width) + "x" + std::to_string(a.height) +
               " (limit " + std::to_string(maxSide) + " on a side)";
    if (int64_t(a.frames.size()) > maxCount) return std::to_string(a.frames.size()) + " frames";
    if (int64_t(a.layers.size()) > maxCount) return std::to_string(a.layers.size()) + " layers";
    if (a.palette.size() > maxPaletteColors)
        return "a palette of " + std::to_string(a.palette.size()) + " colours (limit " +
               std::to_string(maxPaletteColors) + ")";
    for (size_t l = 0; l < a.layers.size(); ++l)
        if (int64_t(a.layers[l].name.size()) > maxCount)
            return "layer " + std::to_string(l + 1) + "'s name is longer than " +
                   std::to_string(maxCount) + " bytes";
    for (size_t f = 0; f < a.frames.size(); ++f)
        if (a.frames[f].durationMs < 1 || a.frames[f].durationMs > maxCount)
            return "frame " + std::to_string(f + 1) + ": duration " +
                   std::to_string(a.frames[f].durationMs) + " ms is outside 1 to " +
                   std::to_string(maxCount);
    return std::nullopt;
}

class Writer {
  public:
    explicit Writer(const LayeredAnimation& animation)
        : a_(animation), written_(animation.layers.size()) {}

    AnimationEncodeResult write() {
        writeHeader();
        for (size_t f = 0; f < a_.frames.size(); ++f)
            if (!writeFrame(f)) return {{}, "out of memory compressing a cel"};
        // Every size in the file is a DWORD; the whole file's is the largest.
        if (out_.size() > UINT32_MAX) return {{}, "the file would be larger than 4 GiB"};
        out_.setDword(0, uint32_t(out_.size()));
        return {std::move(out_.bytes()), {}};
    }

  private:
    // The cel a layer last wrote in full, which later equal cels link to.
    struct Written {
        size_t frame = 0;
        ImageRef picture;
    };

    void writeHeader() {
        out_.dword(0); // the file's size, set at the end
        out_.word(fileMagic);
        out_.word(uint16_t(a_.frames.size()));
        out_.word(uint16_t(a_.width));
        out_.word(uint16_t(a_.height));
        out_.word(32); // bits per pixel: RGBA
        out_.dword(layerOpacityValid);
        out_.word(uint16_t(a_.frames[0].durationMs)); // the speed older readers use
        out_.zeros(8);
        out_.byte(0); // the transparent index, which only indexed files use
        out_.zeros(3);
        out_.word(uint16_t(a_.palette.size()));
        out_.byte(1); // square pixels
        out_.byte(1);
        out_.zeros(8); // no grid
        out_.zeros(84);
    }

    bool writeFrame(size_t f) {
        const size_t start = out_.size();
        out_.dword(0); // the frame's size, set below
        out_.word(frameMagic);
        out_.word(0); // the chunk count, set below
        out_.word(uint16_t(a_.frames[f].durationMs));
        out_.zeros(2);
        out_.dword(0); // the chunk count again, for counts past 0xFFFF
        uint32_t chunks = 0;
        if (f == 0) {
            if (!a_.palette.empty()) writePalette(), ++chunks;
            for (const AnimationLayer& layer : a_.layers)
                writeLayer(layer), ++chunks;
        }
        for (size_t l = 0; l < a_.layers.size(); ++l) {
            const ImageRef& cel = a_.frames[f].cels[l];
            if (!cel) continue;
            const auto wrote = writeCel(f, l, cel);
            if (!wrote) return false;
            chunks += *wrote;
        }
        out_.setDword(start, uint32_t(out_.size() - start));
        out_.bytes()[start + 6] = uint8_t(std::min<uint32_t>(chunks, 0xFFFF));
        out_.bytes()[start + 7] = uint8_t(std::min<uint32_t>(chunks, 0xFFFF) >> 8);
        out_.setDword(start + 12, chunks);
        return true;
    }

    size_t beginChunk(ChunkType type) {
        const size_t start = out_.size();
        out_.dword(0);
        out_.word(type);
        return start;
    }

    void endChunk(size_t start) { out_.setDword(start, uint32_t(out_.size() - start)); }

    void writePalette() {
        const size_t chunk = beginChunk(paletteChunk);
        out_.dword(uint32_t(a_.palette.size()));
        out_.dword(0);
        out_.dword(uint32_t(a_.palette.size() - 1));
        out_.zeros(8);
        for (const PaletteEntry& c : a_.palette) {
            out_.word(0); // no name
            out_.append(std::initializer_list<uint8_t>{c.red, c.green, c.blue, c.alpha});
        }
        endChunk(chunk);
    }

    void writeLayer(const AnimationLayer& layer) {
        const size_t chunk = beginChunk(layerChunk);
        out_.word(
            uint16_t((layer.visible ? visibleLayer : 0) | (layer.locked ? 0 : editableLayer)));
        out_.word(imageLayer);
        out_.word(0);  // child level: no groups
        out_.zeros(4); // default size, which readers ignore
        out_.word(0);  // normal blending
        out_.byte(layer.opacity);
        out_.zeros(3);
        out_.string(layer.name);
        endChunk(chunk);
    }

    // Writes one cel chunk, or none for a clear cel; absent when compressing fails.
    std::optional<uint32_t> writeCel(size_t f, size_t l, const ImageRef& cel) {
        Written& last = written_[l];
        const bool linked = last.picture && samePixels(last.picture, cel);
        const Box box = linked ? Box{} : visibleBox(*cel);
        if (!linked && box.empty()) return 0;
        std::optional<std::vector<uint8_t>> data;
        if (!linked && !(data = zlibCompress(rgbaPixels(*cel, box)))) return std::nullopt;
        const size_t chunk = beginChunk(celChunk);
        out_.word(uint16_t(l));
        out_.signedWord(int16_t(box.x0));
        out_.signedWord(int16_t(box.y0));
        out_.byte(255); // the layer's opacity does the work
        out_.word(linked ? linkedCel : compressedCel);
        out_.signedWord(0); // z-index: the layer's own place
        out_.zeros(5);
        if (linked) {
            out_.word(uint16_t(last.frame));
        } else {
            out_.word(uint16_t(box.x1 - box.x0));
            out_.word(uint16_t(box.y1 - box.y0));
            out_.append(*data);
            last = {f, cel};
        }
        endChunk(chunk);
        return 1;
    }

    const LayeredAnimation& a_;
    ByteWriter out_;
    std::vector<Written> written_;
};

} // namespace

AnimationEncodeResult encodeAseprite(const LayeredAnimation& animation) {
    if (auto problem = layeredAnimationProblem(animation)) return {{}, *problem};
    if (auto problem = formatProblem(animation)) return {{}, *problem};
    return Writer(animation).write();
}

} // namespace platform
