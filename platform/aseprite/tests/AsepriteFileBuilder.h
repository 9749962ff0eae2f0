#pragma once

// Project files written byte by byte from the format's published layout, for tests:
// nothing here uses the writer under test, and cel data is compressed by the
// system's zlib directly.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {

using Bytes = std::vector<uint8_t>;

inline void putWord(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void putDword(Bytes& b, uint32_t v) {
    putWord(b, uint16_t(v));
    putWord(b, uint16_t(v >> 16));
}

inline void putString(Bytes& b, const std::string& s) {
    putWord(b, uint16_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

inline Bytes zlibStream(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

struct Chunk {
    uint16_t type = 0;
    Bytes data;
};

// Layer chunk: flags (1 visible, 2 editable, 8 background, 64 reference), type (0
// image, 1 group, 2 tilemap), child level, blend mode, opacity, name.
inline Chunk layerChunk(const std::string& name, uint16_t flags = 3, uint16_t type = 0,
                        uint16_t level = 0, uint16_t blend = 0, uint8_t opacity = 255) {
    Bytes d;
    putWord(d, flags);
    putWord(d, type);
    putWord(d, level);
    putWord(d, 0);
    putWord(d, 0);
    putWord(d, blend);
    d.push_back(opacity);
    d.insert(d.end(), 3, 0);
    putString(d, name);
    if (type == 2) putDword(d, 0);
    return {0x2004, d};
}

// The fields every cel chunk starts with.
inline Bytes celStart(uint16_t layer, int16_t x, int16_t y, uint8_t opacity, uint16_t type,
                      int16_t zIndex = 0) {
    Bytes d;
    putWord(d, layer);
    putWord(d, uint16_t(x));
    putWord(d, uint16_t(y));
    d.push_back(opacity);
    putWord(d, type);
    putWord(d, uint16_t(zIndex));
    d.insert(d.end(), 5, 0);
    return d;
}

// A raw (type 0) or compressed (type 2) image cel of `pixels` as the file stores them.
inline Chunk imageCel(uint16_t layer, int16_t x, int16_t y, uint16_t width, uint16_t height,
                      const Bytes& pixels, bool compressed = true, uint8_t opacity = 255) {
    Bytes d = celStart(layer, x, y, opacity, compressed ? 2 : 0);
    putWord(d, width);
    putWord(d, height);
    const Bytes data = compressed ? zlibStream(pixels) : pixels;
    d.insert(d.end(), data.begin(), data.end());
    return {0x2005, d};
}

inline Chunk linkedCel(uint16_t layer, uint16_t frame) {
    Bytes d = celStart(layer, 0, 0, 255, 1);
    putWord(d, frame);
    return {0x2005, d};
}

// Palette chunk setting colours [first, first + colours.size()) of a palette of
// `size`; each colour is RGBA.
inline Chunk paletteChunk(const std::vector<uint32_t>& colours, uint32_t size = 0,
                          uint32_t first = 0) {
    Bytes d;
    putDword(d, size ? size : uint32_t(colours.size()));
    putDword(d, first);
    putDword(d, first + uint32_t(colours.size()) - 1);
    d.insert(d.end(), 8, 0);
    for (const uint32_t rgba : colours) {
        putWord(d, 0);
        for (int shift : {24, 16, 8, 0})
            d.push_back(uint8_t(rgba >> shift));
    }
    return {0x2019, d};
}

inline Chunk tagsChunk() {
    Bytes d;
    putWord(d, 1);
    d.insert(d.end(), 8, 0);
    putWord(d, 0);
    putWord(d, 0);
    d.push_back(0);
    putWord(d, 0);
    d.insert(d.end(), 6 + 4, 0);
    putString(d, "walk");
    return {0x2018, d};
}

struct Frame {
    uint16_t duration = 100;
    std::vector<Chunk> chunks;
};

// A whole file; its sizes and counts are worked out unless a test sets them.
struct File {
    uint16_t width = 4, height = 2, depth = 32, speed = 100;
    uint32_t flags = 1;
    uint8_t transparentIndex = 0;
    std::vector<Frame> frames;

    Bytes bytes() const {
        Bytes out;
        putDword(out, 0);
        putWord(out, 0xA5E0);
        putWord(out, uint16_t(frames.size()));
        putWord(out, width);
        putWord(out, height);
        putWord(out, depth);
        putDword(out, flags);
        putWord(out, speed);
        putDword(out, 0);
        putDword(out, 0);
        out.push_back(transparentIndex);
        out.insert(out.end(), 3, 0);
        putWord(out, 0);
        out.push_back(1);
        out.push_back(1);
        out.insert(out.end(), 128 - out.size(), 0);
        for (const Frame& frame : frames) {
            Bytes body;
            for (const Chunk& chunk : frame.chunks) {
                putDword(body, uint32_t(chunk.data.size() + 6));
                putWord(body, chunk.type);
                body.insert(body.end(), chunk.data.begin(), chunk.data.end());
            }
            putDword(out, uint32_t(body.size() + 16));
            putWord(out, 0xF1FA);
            putWord(out, uint16_t(frame.chunks.size()));
            putWord(out, frame.duration);
            putWord(out, 0);
            putDword(out, uint32_t(frame.chunks.size()));
            out.insert(out.end(), body.begin(), body.end());
        }
        out[0] = uint8_t(out.size()), out[1] = uint8_t(out.size() >> 8);
        out[2] = uint8_t(out.size() >> 16), out[3] = uint8_t(out.size() >> 24);
        return out;
    }
};

// RGBA pixels, one 0xRRGGBBAA word each, as a file's cel stores them.
inline Bytes rgbaPixels(const std::vector<uint32_t>& words) {
    Bytes out;
    for (const uint32_t w : words)
        for (int shift : {24, 16, 8, 0})
            out.push_back(uint8_t(w >> shift));
    return out;
}

} // namespace platform::test
