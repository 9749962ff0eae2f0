/*
 * Reads the picture size declared in a VP9 frame's uncompressed header without decoding the frame.
 * A superframe is first split by the index at its end. Each part's header is then walked bit by
 * bit with a BitReader, which records overruns and returns 0 meanwhile, so validity is checked
 * once at the end. The outer optional marks a malformed header, and an empty inner one marks a
 * frame that codes no size.
 */
#include "platform/webm/Vp9FrameSize.h"

namespace platform::vp9 {

namespace {

// Reads the header's bits, most significant first; past the end reads fail.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    // Reads `bits` bits into an integer, first bit highest. For byte 0xA0, read(2) gives bits 1
    // and 0, which make 2. Past the end it returns 0 and clears ok_, and because the position
    // stops there every later read fails too.
    uint32_t read(int bits) {
        uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (position_ >= bytes_.size() * 8) {
                ok_ = false;
                return 0;
            }
            const int bit = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1;
            value = (value << 1) | uint32_t(bit);
            ++position_;
        }
        return value;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};

constexpr uint32_t syncCode = 0x498342;
constexpr uint32_t colourSpaceRgb = 7;

// Steps over the colour fields, whose length depends on profile and colour space. Profiles 2 and 3
// add a bit-depth bit. Non-RGB spaces add a range bit, plus three more bits in profiles 1 and 3.
// RGB in profiles 1 and 3 adds a single bit.
void skipColourConfig(BitReader& bits, uint32_t profile) {
    if (profile >= 2) bits.read(1); // ten or twelve bit
    const uint32_t colourSpace = bits.read(3);
    if (colourSpace != colourSpaceRgb) {
        bits.read(1);                                   // range
        if (profile == 1 || profile == 3) bits.read(3); // subsampling, reserved
    } else if (profile == 1 || profile == 3) {
        bits.read(1);
    }
}

// Each side is coded minus one, so 16 bits give 1 to 65536. For example, 255 becomes 256. The
// int64 keeps the +1 from overflowing.
Vp9Size readSize(BitReader& bits) {
    const int64_t width = int64_t(bits.read(16)) + 1;
    const int64_t height = int64_t(bits.read(16)) + 1;
    return {width, height};
}

// The size one frame's header codes, if it codes one.
std::optional<std::optional<Vp9Size>> frameSize(std::span<const uint8_t> frame) {
    BitReader bits(frame);
    if (bits.read(2) != 2) return std::nullopt; // frame marker
    // The profile's low bit comes first. Low 1 and high 0 give profile 1.
    const uint32_t low = bits.read(1), high = bits.read(1);
    const uint32_t profile = (high << 1) | low;
    // Profile 3 carries one more bit here.
    if (profile == 3) bits.read(1);
    if (bits.read(1)) return std::optional<Vp9Size>{}; // shows an earlier frame
    const bool key = bits.read(1) == 0;
    const bool show = bits.read(1) == 1;
    const bool errorResilient = bits.read(1) == 1;
    std::optional<Vp9Size> size;
    if (key) {
        if (bits.read(24) != syncCode) return std::nullopt;
        skipColourConfig(bits, profile);
        size = readSize(bits);
    } else {
        // Only a frame that is not shown can be intra-only.
        const bool intraOnly = show ? false : bits.read(1) == 1;
        if (!errorResilient) bits.read(2); // reset frame context
        if (intraOnly) {
            if (bits.read(24) != syncCode) return std::nullopt;
            if (profile > 0) skipColourConfig(bits, profile);
            bits.read(8); // refreshed frames
            size = readSize(bits);
        } else {
            bits.read(8);
            // Three references, each a 3-bit index and a 1-bit sign bias: 12 bits.
            bits.read(3 * 4); // reference indices and sign biases
            bool found = false;
            // A set flag means the size is taken from that reference, so an explicit size follows
            // only when all three flags are clear.
            for (int i = 0; i < 3 && !found; ++i)
                found = bits.read(1) == 1;
            if (!found) size = readSize(bits);
        }
    }
    // Any overrun during the walk shows here, even though the reads returned 0 and parsing went
    // on.
    if (!bits.ok()) return std::nullopt;
    return size;
}

// A superframe ends in an index of its frames' sizes, marked at both ends.
std::vector<std::span<const uint8_t>> framesOf(std::span<const uint8_t> data) {
    if (data.empty()) return {};
    const uint8_t marker = data.back();
    // A last byte of 110xxxxx may start an index. Otherwise the data is one plain frame.
    if ((marker & 0xE0) != 0xC0) return {data};
    // The low 3 bits give count − 1 and the next 2 give bytes per size − 1. Marker 0xC9 gives 2
    // frames of 2-byte sizes, an index of 2 + 4 = 6 bytes.
    const size_t count = (marker & 7) + 1, bytesEach = ((marker >> 3) & 3) + 1;
    const size_t indexSize = 2 + bytesEach * count;
    // An index must begin with the same marker byte. If it does not, the data is taken as a single
    // frame.
    if (data.size() < indexSize || data[data.size() - indexSize] != marker) return {data};
    std::vector<std::span<const uint8_t>> frames;
    size_t at = data.size() - indexSize + 1, offset = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t size = 0;
        for (size_t b = 0; b < bytesEach; ++b)
            size |= size_t(data[at++]) << (8 * b);
        // A size that runs into the index or past the data rejects the whole superframe with an
        // empty list.
        if (size > data.size() - indexSize - offset) return {};
        frames.push_back(data.subspan(offset, size));
        offset += size;
    }
    return frames;
}

} // namespace

// An empty list from framesOf, from empty data or a bad index, counts as malformed. Frames that
// code no size add nothing.
std::optional<std::vector<Vp9Size>> codedVp9Sizes(std::span<const uint8_t> data) {
    const std::vector<std::span<const uint8_t>> frames = framesOf(data);
    if (frames.empty()) return std::nullopt;
    std::vector<Vp9Size> sizes;
    for (std::span<const uint8_t> frame : frames) {
        const auto size = frameSize(frame);
        if (!size) return std::nullopt;
        if (*size) sizes.push_back(**size);
    }
    return sizes;
}

} // namespace platform::vp9
