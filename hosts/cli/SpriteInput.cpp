/*
 * Reads a whole sprite file of up to 1 GiB (1 << 30 bytes) and picks a decoder from its first
 * bytes. The PNG signature goes to the animated-PNG decoder, "GIF8" goes to the GIF decoder, and
 * anything else is refused. When a decoder returns no animation, its error text is rethrown as a
 * FileError naming the path.
 */
#include "hosts/cli/SpriteInput.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Files.h"
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"

#include <algorithm>

namespace dotloom::cli {

namespace {

// Animated files are read whole; this holds any animation within the limits.
constexpr size_t spriteFileLimit = size_t(1) << 30;

bool startsWith(const std::vector<uint8_t>& bytes, std::string_view prefix) {
    // Each byte is compared as unsigned, so a signature byte above 0x7F, such as the PNG's first
    // byte, still matches; a file shorter than the prefix never matches.
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, uint8_t b) { return uint8_t(a) == b; });
}

} // namespace

platform::Animation readSpriteFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path, spriteFileLimit);
    platform::AnimationDecodeResult decoded;
    if (startsWith(bytes, "\x89PNG"))
        decoded = platform::decodeApng(bytes);
    else if (startsWith(bytes, "GIF8"))
        decoded = platform::decodeGif(bytes);
    else
        throw FileError(path, "not a PNG, animated PNG or GIF file");
    if (!decoded.animation) throw FileError(path, decoded.error);
    return std::move(*decoded.animation);
}

} // namespace dotloom::cli
