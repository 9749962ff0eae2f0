/*
 * Reads the command line's animation inputs: Aseprite projects, either as layered data or as
 * composited frames, and animated PNG or GIF files told apart by their first bytes. Every file is
 * read whole, up to a 1 GiB limit. Any decoding failure becomes a `FileError` that names the path.
 * Notes from the project decoder go to standard error with control characters escaped.
 */
#include "hosts/cli/AnimationInput.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Files.h"
#include "platform/animation/Apng.h"
#include "platform/aseprite/Aseprite.h"
#include "platform/foundation/TerminalText.h"
#include "platform/gif/Gif.h"
#include "platform/layers/LayerCompositor.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace dotloom::cli {

namespace {

// Animated files are read whole; this holds any animation within the limits.
constexpr size_t animationFileLimit = size_t(1) << 30;

platform::LayeredAnimation decodeProject(const std::string& path,
                                         const std::vector<uint8_t>& bytes) {
    platform::AsepriteDecodeResult decoded = platform::decodeAseprite(bytes);
    // The decoder's error text becomes the file error as it is.
    if (!decoded.animation) throw FileError(path, decoded.error);
    // Notes carry layer names from the file, which may hold control characters.
    for (const std::string& note : decoded.notes)
        std::cerr << platform::escapeControlCharacters("dotloom: " + path + ": note: " + note)
                  << '\n';
    return std::move(*decoded.animation);
}

} // namespace

bool isProjectFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Lowercasing through `unsigned char` keeps `tolower` defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".aseprite" || extension == ".ase";
}

platform::LayeredAnimation readProjectFile(const std::string& path) {
    return decodeProject(path, readFile(path, animationFileLimit));
}

platform::Animation readProjectFrames(const std::string& path) {
    return platform::compositeAnimation(readProjectFile(path));
}

platform::Animation readAnimationInput(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path, animationFileLimit);
    // A project is recognised by its content first, whatever its extension.
    if (platform::looksLikeAseprite(bytes))
        return platform::compositeAnimation(decodeProject(path, bytes));
    platform::AnimationDecodeResult decoded;
    // The four bytes "GIF8" match both the GIF87a and GIF89a signatures.
    if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "GIF8"))
        decoded = platform::decodeGif(bytes);
    else if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P')
        decoded = platform::decodeApng(bytes);
    else
        throw FileError(path, "not a PNG, GIF or .aseprite file");
    if (!decoded.animation) throw FileError(path, decoded.error);
    return std::move(*decoded.animation);
}

} // namespace dotloom::cli
