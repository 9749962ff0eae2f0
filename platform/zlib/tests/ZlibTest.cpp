/*
 * Runs the same zlib tests against both implementations, the system zlib and stb, through a table
 * of compress and inflate function pairs. One test compresses sample data with each codec and
 * inflates it with each. The other takes one good stream, applies a list of changes, and checks
 * that each codec refuses the changed stream with a message containing the expected words.
 */
#include "platform/zlib/Zlib.h"
#include "platform/png_stb/StbZlib.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

using Compress = std::function<std::optional<std::vector<uint8_t>>(std::span<const uint8_t>)>;
using Inflate =
    std::function<std::optional<std::string>(std::span<const uint8_t>, std::span<uint8_t>)>;

// Pairs a display name for SCOPED_TRACE with one implementation's compress and inflate.
struct Codec {
    const char* name;
    Compress compress;
    Inflate inflate;
};

// The system's zlib (the native build) and stb's (the WebAssembly build).
const Codec codecs[] = {{"system", zlibCompress, zlibInflate},
                        {"stb", stb::zlibCompress, stb::zlibInflate}};

// Runs of one byte (as pixel art has) mixed with noise, past one 32 KiB window.
std::vector<uint8_t> sample(size_t size) {
    // The data is deterministic, so failures reproduce.
    std::vector<uint8_t> bytes(size);
    uint32_t noise = 12345;
    for (size_t i = 0; i < size; ++i) {
        // The linear congruential step makes every third 64-byte block noise (i from 0 to 63, 192
        // to 255, and so on). The other blocks repeat the byte i / 256, which gives long runs.
        noise = noise * 1103515245 + 12345;
        bytes[i] = (i / 64) % 3 == 0 ? uint8_t(noise >> 16) : uint8_t(i / 256);
    }
    return bytes;
}

// Allocates exactly `size` bytes of output, so the codec's exact-size rule is what gets tested.
std::optional<std::string> inflateInto(const Codec& codec, const std::vector<uint8_t>& stream,
                                       size_t size) {
    std::vector<uint8_t> out(size);
    return codec.inflate(stream, out);
}

} // namespace

// Whichever side compressed, either side inflates it to the same bytes.
TEST(Zlib, EitherCodecInflatesWhatEitherCompressed) {
    // Sizes 0 and 1 cover the smallest streams, and 70000 spans more than two 32 KiB windows.
    for (const size_t size : {size_t(0), size_t(1), size_t(7), size_t(1000), size_t(70000)})
        for (const Codec& writer : codecs)
            for (const Codec& reader : codecs) {
                SCOPED_TRACE(std::string(writer.name) + " to " + reader.name + ", " +
                             std::to_string(size) + " bytes");
                const std::vector<uint8_t> bytes = sample(size);
                const auto stream = writer.compress(bytes);
                ASSERT_TRUE(stream);
                // Prefilling with 0xEE makes any byte the inflater failed to write show up in the
                // comparison.
                std::vector<uint8_t> out(size, 0xEE);
                EXPECT_EQ(reader.inflate(*stream, out), std::nullopt);
                EXPECT_EQ(out, bytes);
            }
}

// A stream that is not exactly what was asked for is refused with a reason, never
// read past or half-used, by both codecs alike.
TEST(Zlib, RefusesStreamsThatAreNotExactlyTheSize) {
    const std::vector<uint8_t> bytes = sample(5000);
    // The stream comes from the system codec, and both codecs must refuse the same changes to it.
    const std::vector<uint8_t> good = *zlibCompress(bytes);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&, size_t&)> change;
        const char* reason;
    };
    // An empty reason matches any message, since find("") returns 0. It is used where the two
    // codecs word the error differently.
    const Case cases[] = {
        {"cut short", [](auto& s, size_t&) { s.resize(s.size() / 2); }, ""},
        {"cut to two bytes", [](auto& s, size_t&) { s.resize(2); }, "ends early"},
        {"holds more", [](auto&, size_t& size) { size -= 1; }, "more than"},
        {"holds less", [](auto&, size_t& size) { size += 1; }, "not 5001"},
        {"bytes after it", [](auto& s, size_t&) { s.push_back(0); }, "after"},
        {"checksum changed", [](auto& s, size_t&) { s.back() ^= 1; }, ""},
        {"bad header", [](auto& s, size_t&) { s[0] = 0x77; }, "corrupt"},
        {"data changed", [](auto& s, size_t&) { s[s.size() / 2] ^= 0x55; }, ""},
    };
    for (const Codec& codec : codecs)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(codec.name) + ": " + c.name);
            std::vector<uint8_t> stream = good;
            size_t size = bytes.size();
            c.change(stream, size);
            const auto error = inflateInto(codec, stream, size);
            ASSERT_TRUE(error);
            // Printing the full error on failure shows which codec's wording differed.
            EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        }
}
