/*
 * Resolves palette arguments and moves palettes between the command line and files.
 * paletteArgument tries built-in names first, then a file, and treats a word that is neither a
 * name nor path-like as a usage error. writePaletteFileAt renders the palette, parses the rendered
 * text again with the same reader, and only then replaces the file atomically.
 */
#include "hosts/cli/PaletteFiles.h"

#include "hosts/cli/Arguments.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Files.h"

#include <algorithm>
#include <filesystem>

namespace dotloom::cli {

namespace {

// A '.' or '/' anywhere, or an existing entry of that name, counts as a path. "dl16x" with no such
// file is a usage error, while "mine.gpl" goes on to be read and fails as a missing file. An error
// from exists counts as not existing.
bool looksLikePath(const std::string& text) {
    std::error_code ignored;
    return text.find_first_of("./") != std::string::npos ||
           std::filesystem::exists(std::filesystem::path(text), ignored);
}

} // namespace

PaletteRef paletteArgument(const std::string& option, const std::string& text) {
    const auto& names = builtInPaletteNames();
    // Built-in names win over a file of the same name in the current folder.
    if (std::find(names.begin(), names.end(), text) != names.end()) return builtInPalette(text);
    if (!looksLikePath(text))
        throw UsageError(option + ": unknown palette '" + text +
                         "' (use dl16, rrggbb, hhhhssbb, rrrgggbb or a .gpl, .hex or .pal file)");
    return readPaletteFileAt(text);
}

PaletteRef readPaletteFileAt(const std::string& path) {
    // One byte over the limit is enough for the kit to say the file is too large.
    const std::vector<uint8_t> bytes = readFile(path, maxPaletteFileBytes + 1);
    // The view borrows bytes without copying and is valid only while bytes lives.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    PaletteReadResult read = readPaletteFile(text, path);
    if (!read.palette) throw FileError(path, read.error.message);
    return read.palette;
}

PaletteFormat outputPaletteFormat(const std::string& option, const std::string& path) {
    if (const auto format = paletteFormatOfFileName(path)) return *format;
    throw UsageError(option + ": '" + path +
                     "' does not end in a palette file extension (.gpl, .hex or .pal)");
}

void writePaletteFileAt(const std::string& path, PaletteFormat format, const Palette& palette,
                        const std::string& source) {
    const PaletteWriteResult written = writePaletteFile(palette, format);
    // This failure is about the colours, not the destination, so it names the source.
    if (!written.text) throw FileError(source, written.error.message);
    // Never write what the reader would then refuse (a long name can push a file
    // past the size limit): that would destroy the palette it replaces.
    const PaletteReadResult readBack = readPaletteFile(*written.text, path);
    if (!readBack.palette)
        throw FileError(path, "not written: the " + std::to_string(written.text->size()) +
                                  "-byte result could not be read back (" + readBack.error.message +
                                  ")");
    // The rendered text's bytes are handed to the atomic writer as a span, without copying.
    const auto* bytes = reinterpret_cast<const uint8_t*>(written.text->data());
    writeFileAtomically(path, {bytes, written.text->size()});
}

} // namespace dotloom::cli
