/*
 * Writes an animated PNG by encoding each enlarged frame as a still PNG, then moving its IHDR and
 * joined IDAT data into the animation's chunk structure. Frame 1's header becomes the file's
 * header, and its data goes into IDAT so a plain PNG reader shows frame 1. Later frames must share
 * that header and carry their data in fdAT chunks. fcTL and fdAT chunks draw on one sequence
 * counter.
 */
#include "platform/animation/Apng.h"
#include "platform/animation/PngChunks.h"

#include <cctype>

namespace platform {

namespace {

// Values of the frame control chunk.
constexpr uint8_t disposeBackground = 1;
constexpr uint8_t blendSource = 0;

// One encoded frame: its header chunk and its compressed data, concatenated.
struct EncodedFrame {
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
    std::string error;
};

// Keeps the IHDR and joins all IDAT data in order; ancillary chunks, whose type begins in
// lowercase, are dropped, and any other critical chunk fails the frame.
EncodedFrame encodeFrame(const Image& image, PngEncoder encoder) {
    const auto png = encoder(image);
    if (!png) return {{}, {}, "the PNG encoder failed"};
    const PngChunkList list = parsePngChunks(*png);
    if (!list.error.empty()) return {{}, {}, "the PNG encoder wrote a bad file: " + list.error};
    EncodedFrame frame;
    for (const PngChunk& chunk : list.chunks) {
        if (chunk.type == "IHDR")
            frame.header.assign(chunk.data.begin(), chunk.data.end());
        else if (chunk.type == "IDAT")
            frame.data.insert(frame.data.end(), chunk.data.begin(), chunk.data.end());
        else if (chunk.type != "IEND" && std::isupper(uint8_t(chunk.type[0])))
            // A palette or another critical chunk would have to be shared by all frames.
            return {{}, {}, "the PNG encoder wrote an unexpected " + chunk.type + " chunk"};
    }
    // A frame is usable only with a 13-byte IHDR and some IDAT data.
    if (frame.header.size() != 13 || frame.data.empty())
        return {{}, {}, "the PNG encoder wrote no picture"};
    return frame;
}

// Each frame covers the full canvas from 0,0, and its delay is durationMs/1000 seconds, so 125 ms
// is written as 125/1000.
std::vector<uint8_t> frameControl(uint32_t sequence, const Image& image, int durationMs) {
    std::vector<uint8_t> data;
    appendBigEndian32(data, sequence);
    appendBigEndian32(data, uint32_t(image.width()));
    appendBigEndian32(data, uint32_t(image.height()));
    appendBigEndian32(data, 0); // x
    appendBigEndian32(data, 0); // y
    // animationProblem has already limited durationMs to 0 to 65535, so it fits in 16 bits.
    appendBigEndian16(data, uint16_t(durationMs));
    appendBigEndian16(data, 1000);
    data.push_back(disposeBackground);
    data.push_back(blendSource);
    return data;
}

} // namespace

AnimationEncodeResult encodeApng(const Animation& animation, int scale, PngEncoder encoder) {
    if (auto problem = animationProblem(animation, scale)) return {{}, *problem};
    std::vector<uint8_t> out;
    uint32_t sequence = 0;
    std::vector<uint8_t> header;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const AnimationFrame& frame = animation.frames[i];
        const ImageRef image = enlargedImage(*frame.image, scale);
        EncodedFrame encoded = encodeFrame(*image, encoder);
        if (!encoded.error.empty()) return {{}, encoded.error};
        if (i == 0) {
            header = encoded.header;
            appendPngSignature(out);
            appendPngChunk(out, "IHDR", header);
            std::vector<uint8_t> control;
            appendBigEndian32(control, uint32_t(animation.frames.size()));
            appendBigEndian32(control, 0); // plays: forever
            appendPngChunk(out, "acTL", control);
        } else if (encoded.header != header) {
            return {{}, "the PNG encoder changed its pixel format between frames"};
        }
        // With three frames the counter runs: fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
        appendPngChunk(out, "fcTL", frameControl(sequence++, *image, frame.durationMs));
        if (i == 0) {
            appendPngChunk(out, "IDAT", encoded.data);
        } else {
            // The frame data chunk is the same compressed data behind a sequence number.
            std::vector<uint8_t> data;
            data.reserve(encoded.data.size() + 4);
            appendBigEndian32(data, sequence++);
            data.insert(data.end(), encoded.data.begin(), encoded.data.end());
            appendPngChunk(out, "fdAT", data);
        }
    }
    appendPngChunk(out, "IEND", {});
    return {std::move(out), {}};
}

} // namespace platform
