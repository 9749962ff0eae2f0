// Palette files: whatever the bytes and the file name, reading either refuses with
// a message or gives 1 to 256 opaque colours, and every palette it gives survives
// being written in each format and read again.
#include "fuzz/FuzzInput.h"
#include "kit/palette/PaletteFile.h"

#include <string_view>
#include <utility>

namespace {

// Two palettes count as the same here when their colour lists match element by element and in
// order; names are not compared.
bool sameColors(const dotloom::Palette& a, const dotloom::Palette& b) {
    return a.colors() == b.colors();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dotloom;
    fuzz::FuzzInput input(data, size);
    // The names differ in extension, case and folder, so the reader sees the same bytes under each
    // kind of name it may go by.
    static const char* const names[] = {"p.gpl", "p.hex", "p.pal", "p.txt", "dir/P.GPL"};
    const std::string_view fileName = names[input.choice(5)];
    // One choice picks the name; every byte after it is the file's text.
    const auto bytes = input.rest();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    const PaletteReadResult read = readPaletteFile(text, fileName);
    if (!read.palette) {
        // A refusal must still say why, with a line that is not negative.
        FUZZ_CHECK(!read.error.message.empty() && read.error.line >= 0);
        return 0;
    }
    const std::vector<ColorComponents>& colors = read.palette->colors();
    FUZZ_CHECK(!colors.empty() && colors.size() <= maxPaletteFileColors);
    FUZZ_CHECK(!read.palette->specialCase());
    for (const ColorComponents& c : colors)
        FUZZ_CHECK(c.opacity == 255);
    // Each output name carries the extension of its format, so reading it back goes by that name.
    const std::pair<PaletteFormat, const char*> targets[] = {{PaletteFormat::gpl, "out.gpl"},
                                                             {PaletteFormat::hex, "out.hex"},
                                                             {PaletteFormat::pal, "out.pal"}};
    for (const auto& [format, target] : targets) {
        const PaletteWriteResult written = writePaletteFile(*read.palette, format);
        FUZZ_CHECK(written.text);
        const PaletteReadResult again = readPaletteFile(*written.text, target);
        FUZZ_CHECK(again.palette && sameColors(*again.palette, *read.palette));
        // Text written as GPL must read back with a name that is not empty.
        if (format == PaletteFormat::gpl) FUZZ_CHECK(again.palette->name() != "");
    }
    return 0;
}
