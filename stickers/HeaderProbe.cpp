/*
 * Reads a sticker file's kind and shape from its bytes: size, frame count, total and shortest
 * frame time, alpha and looping. probe sniffs the format and dispatches it. PNG and animated PNG
 * are fully decoded by the platform's APNG reader, while GIF blocks and WebP chunks are walked
 * over a ByteCursor. Each reader fills one StickerFileInfo through addFrame or returns a one-line
 * reason. ByteCursor's failure flag is sticky, so the walkers check it once per loop instead of
 * after every read.
 */
#include "stickers/HeaderProbe.h"

#include "platform/animation/Apng.h"
#include "platform/animation/PngChunks.h"

#include <algorithm>
#include <cstring>

namespace dotloom::stickers {

namespace {

// A bounds-checked cursor over little-endian bytes: every read past the end
// marks it failed and gives 0, so a walker checks once per block.
class ByteCursor {
  public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool failed() const { return failed_; }
    bool atEnd() const { return at_ >= bytes_.size(); }
    size_t position() const { return at_; }

    // `count` is 1 to 4. The bytes 0x10 0x02 read as 0x0210, which is 528.
    uint32_t little(int count) {
        if (!has(size_t(count))) return 0;
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= uint32_t(bytes_[at_ + size_t(i)]) << (8 * i);
        at_ += size_t(count);
        return value;
    }
    uint8_t byte() { return uint8_t(little(1)); }
    // A mismatch with enough bytes left returns false without moving or failing, so a second tag
    // can be tried at the same place. Too few bytes sets the failure flag.
    bool tag(const char* text) {
        const size_t length = std::strlen(text);
        if (!has(length) || std::memcmp(bytes_.data() + at_, text, length) != 0) return false;
        at_ += length;
        return true;
    }
    std::span<const uint8_t> take(size_t count) {
        if (!has(count)) return {};
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    void skip(size_t count) { take(count); }

  private:
    bool has(size_t count) {
        // The check is written as `count > size - at_` so that it cannot overflow. `at_` never
        // passes the end.
        if (failed_ || count > bytes_.size() - at_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool failed_ = false;
};

// The first frame sets the shortest time, and every frame adds to the total. Two frames of 50 and
// 30 ms give shortest 30 and total 80.
void addFrame(StickerFileInfo& info, int64_t durationMs) {
    info.shortestFrameMs =
        info.frames == 0 ? durationMs : std::min(info.shortestFrameMs, durationMs);
    ++info.frames;
    info.durationMs += durationMs;
}

ProbeResult broken(const std::string& what) {
    return {std::nullopt, what};
}

// --- GIF ---------------------------------------------------------------------

void skipSubBlocks(ByteCursor& in) {
    while (!in.failed())
        if (const uint8_t size = in.byte(); size == 0)
            return;
        else
            in.skip(size);
}

void skipColourTable(ByteCursor& in, uint8_t packed) {
    // The top bit of `packed` says a colour table follows. It holds 2^(n+1) entries of 3 bytes
    // each, so n = 7 gives 3 << 8 = 768 bytes.
    if (packed & 0x80) in.skip(3u << ((packed & 7) + 1));
}

} // namespace

ProbeResult probeGifStructure(std::span<const uint8_t> bytes) {
    ByteCursor in(bytes);
    if (!in.tag("GIF87a") && !in.tag("GIF89a")) return broken("not a GIF file");
    StickerFileInfo info;
    info.format = StickerFormat::gif;
    info.width = in.little(2);
    info.height = in.little(2);
    // After the packed byte come the background colour index and the aspect ratio, the 2 bytes
    // skipped next.
    const uint8_t packed = in.byte();
    in.skip(2);
    skipColourTable(in, packed);
    int delayMs = 0;
    // Each pass reads one block: a trailer, an extension or an image.
    while (!in.failed()) {
        const uint8_t introducer = in.byte();
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            const uint8_t label = in.byte();
            // For a graphic control extension, the block size byte comes first, and the delay in
            // hundredths of a second sits at bytes 1 and 2 of the block. A delay of 5 gives 50 ms,
            // capped at the animation maximum. skipSubBlocks then consumes the terminator.
            if (label == 0xF9) {
                const auto control = in.take(in.byte());
                if (control.size() >= 3)
                    delayMs = std::min((control[1] | control[2] << 8) * 10,
                                       platform::animationMaxDurationMs);
            }
            skipSubBlocks(in);
        } else if (introducer == 0x2C) {
            // Skips the image's left, top, width and height.
            in.skip(8);
            skipColourTable(in, in.byte());
            in.skip(1); // the LZW code size
            skipSubBlocks(in);
            addFrame(info, delayMs);
            // A delay applies only to the image right after it, and images without one count as 0
            // ms.
            delayMs = 0;
        } else {
            return broken("a GIF block of unknown kind");
        }
    }
    // A file without the 0x3B trailer runs past its end, so it fails here.
    if (in.failed()) return broken("the GIF file ends early");
    if (info.frames == 0 || info.width == 0 || info.height == 0)
        return broken("the GIF file has no picture");
    return {info, {}};
}

namespace {

// --- WebP --------------------------------------------------------------------

// A lossy still's size, from its key frame header.
bool readVp8Size(std::span<const uint8_t> data, StickerFileInfo& info) {
    // A VP8 key frame carries the start code 9d 01 2a at bytes 3 to 5, followed by 14-bit width
    // and height. The top two bits are scale, which is masked off.
    if (data.size() < 10 || data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a) return false;
    info.width = (data[6] | data[7] << 8) & 0x3fff;
    info.height = (data[8] | data[9] << 8) & 0x3fff;
    return true;
}

// A lossless still's size: 14 bits each after the signature byte.
bool readVp8lSize(std::span<const uint8_t> data, StickerFileInfo& info) {
    // VP8L stores width − 1 and height − 1 in 14 bits each, so low bits of 99 give a width of 100.
    if (data.size() < 5 || data[0] != 0x2f) return false;
    const uint32_t bits = data[1] | data[2] << 8 | data[3] << 16 | uint32_t(data[4]) << 24;
    info.width = (bits & 0x3fff) + 1;
    info.height = ((bits >> 14) & 0x3fff) + 1;
    return true;
}

// The caller must make sure three bytes exist at `at`.
uint32_t little24(std::span<const uint8_t> data, size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16;
}

class WebpWalker {
  public:
    WebpWalker() { info_.format = StickerFormat::webp; }

    // The RIFF size counts from the "WEBP" tag, so it must be at least 4 and fit in the file after
    // the 8-byte RIFF header. When the file is too short to read the size, it reads as 0 and fails
    // the first test, before the subtraction.
    ProbeResult walk(std::span<const uint8_t> bytes) {
        ByteCursor in(bytes);
        if (!in.tag("RIFF")) return broken("not a WebP file");
        const uint32_t riffSize = in.little(4);
        if (!in.tag("WEBP") || riffSize < 4 || riffSize > bytes.size() - 8)
            return broken("the WebP file's size is wrong");
        // Only the chunks inside the declared RIFF size are walked, and any bytes after it are
        // ignored.
        ByteCursor chunks(bytes.subspan(12, riffSize - 4));
        while (!chunks.atEnd() && !chunks.failed()) {
            char fourcc[4];
            for (char& c : fourcc)
                c = char(chunks.byte());
            const uint32_t size = chunks.little(4);
            // Each chunk is a fourcc, a little-endian size and the data, padded to an even length.
            const auto data = chunks.take(size);
            if (size % 2) chunks.skip(1);
            if (chunks.failed()) break;
            if (!chunk(std::string_view(fourcc, 4), data)) return broken(problem_);
        }
        if (chunks.failed()) return broken("the WebP file ends early");
        // A picture needs a size from VP8X or from its own header. A still must also have a VP8 or
        // VP8L chunk.
        if (!sized_ || (info_.format == StickerFormat::webp && !picture_))
            return broken("the WebP file has no picture");
        // A still counts as one frame of 0 ms. An animation's frames come from its ANMF chunks.
        if (info_.format == StickerFormat::webp) addFrame(info_, 0);
        if (info_.frames == 0) return broken("the animated WebP file has no frames");
        return {info_, {}};
    }

  private:
    StickerFileInfo info_;
    bool sized_ = false;
    // The problem_ field holds the reason that chunk() gives back through fail().
    bool picture_ = false; // a still's VP8 or VP8L chunk
    std::string problem_;

    bool fail(std::string why) {
        problem_ = std::move(why);
        return false;
    }

    // Returns false, with problem_ set, to stop the walk. An ANMF chunk must come after a VP8X
    // chunk that marked the file as animated.
    bool chunk(std::string_view fourcc, std::span<const uint8_t> data) {
        if (fourcc == "VP8X") {
            if (data.size() < 10) return fail("the WebP file's VP8X chunk is short");
            // VP8X flag 0x02 marks animation and 0x10 marks alpha. The canvas width − 1 and height
            // − 1 are 24-bit values at offsets 4 and 7.
            if (data[0] & 0x02) info_.format = StickerFormat::animatedWebp;
            info_.hasAlpha = (data[0] & 0x10) != 0;
            info_.width = little24(data, 4) + 1;
            info_.height = little24(data, 7) + 1;
            sized_ = true;
        } else if (fourcc == "ANIM") {
            if (data.size() < 6) return fail("the WebP file's ANIM chunk is short");
            // A loop count of 0, after the 4 background colour bytes, means play forever.
            info_.loopsForever = (data[4] | data[5] << 8) == 0;
        } else if (fourcc == "ANMF") {
            if (info_.format != StickerFormat::animatedWebp)
                return fail("a WebP frame outside an animation");
            if (data.size() < 16) return fail("a WebP frame's header is short");
            // The frame duration is the 24-bit value at offset 12 of the frame header.
            addFrame(info_, little24(data, 12));
        } else if ((fourcc == "VP8 " || fourcc == "VP8L") && !sized_) {
            picture_ = true;
            if (!(fourcc == "VP8 " ? readVp8Size(data, info_) : readVp8lSize(data, info_)))
                return fail("the WebP picture's header is broken");
            info_.hasAlpha = fourcc == "VP8L";
            sized_ = true;
        } else if (fourcc == "VP8 " || fourcc == "VP8L") {
            picture_ = true;
        }
        return true;
    }
};

} // namespace

ProbeResult probeWebpStructure(std::span<const uint8_t> bytes) {
    return WebpWalker().walk(bytes);
}

// Decodes the whole PNG or APNG, so the frame count and durations are the decoder's. Only an
// APNG's acTL chunk is searched for its play count.
ProbeResult probePngFile(StickerFormat format, std::span<const uint8_t> bytes) {
    const platform::AnimationDecodeResult decoded = platform::decodeApng(bytes);
    if (!decoded.animation) return {std::nullopt, decoded.error};
    StickerFileInfo info;
    info.format = format;
    info.width = decoded.animation->width();
    info.height = decoded.animation->height();
    for (const platform::AnimationFrame& frame : decoded.animation->frames)
        addFrame(info, frame.durationMs);
    // An animated PNG's play count (0: forever) is in its animation chunk.
    if (format == StickerFormat::apng)
        for (const platform::PngChunk& chunk : platform::parsePngChunks(bytes).chunks)
            if (chunk.type == "acTL" && chunk.data.size() == 8)
                info.loopsForever = platform::readBigEndian32(chunk.data, 4) == 0;
    return {info, {}};
}

// sniffFormat picks the reader. The return after the switch covers values outside the listed
// formats.
ProbeResult HeaderStickerProbe::probe(std::span<const uint8_t> bytes) const {
    const std::optional<StickerFormat> format = sniffFormat(bytes);
    if (!format) return {std::nullopt, "not a PNG, GIF, WebP or WebM file"};
    switch (*format) {
    case StickerFormat::png:
    case StickerFormat::apng:
        return probePngFile(*format, bytes);
    case StickerFormat::gif:
        return probeGifStructure(bytes);
    case StickerFormat::webp:
    case StickerFormat::animatedWebp:
        return probeWebpStructure(bytes);
    case StickerFormat::webm:
        return {std::nullopt, "WebM files are read by the dotloom command"};
    }
    return {std::nullopt, "unknown format"};
}

} // namespace dotloom::stickers
