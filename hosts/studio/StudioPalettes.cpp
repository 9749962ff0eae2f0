/*
 * Resolves palette names and picture colours into the host's current palette. builtIn maps each of
 * the four built-in names to its shared palette, so every public setter checks a name the same
 * way. The setters change palette_ and paletteKey_ and, through run, the document's palette. A
 * palette taken from a picture holds its distinct visible colours in reading order, up to
 * maximumImagePaletteColors.
 */
#include "hosts/studio/StudioHost.h"

#include <algorithm>

namespace dotloom {

namespace {

const PaletteRef* builtIn(std::string_view name) {
    if (name == "dl16") return &Palette::dl16();
    if (name == "rrggbb") return &Palette::rrggbb();
    if (name == "hhhhssbb") return &Palette::hhhhssbb();
    if (name == "rrrgggbb") return &Palette::rrrgggbb();
    return nullptr;
}

// The distinct visible colours of a picture in reading order, as straight colours.
std::vector<ColorComponents> distinctColors(const platform::Image& image, size_t limit) {
    std::vector<ColorComponents> colors;
    for (int64_t y = 0; y < image.height(); ++y)
        for (int64_t x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            // The bytes are read as blue, green, red, opacity, so p[2] is the red channel.
            const ColorComponents c = makeColor(p[2], p[1], p[0], p[3]);
            // Fully transparent pixels are skipped, and the linear search keeps only the first
            // occurrence of each colour.
            if (c.opacity == 0 || std::find(colors.begin(), colors.end(), c) != colors.end())
                continue;
            colors.push_back(c);
            if (colors.size() == limit) return colors;
        }
    return colors;
}

} // namespace

PaletteRef StudioHost::builtInPalette(std::string_view name) {
    const PaletteRef* palette = builtIn(name);
    // An unknown name gives a null reference rather than a failure.
    return palette ? *palette : nullptr;
}

const std::vector<std::string>& StudioHost::builtInPaletteNames() {
    static const std::vector<std::string> names{"dl16", "rrggbb", "hhhhssbb", "rrrgggbb"};
    return names;
}

bool StudioHost::setPaletteByName(std::string_view name) {
    const PaletteRef* palette = builtIn(name);
    // An unknown name leaves the palette, the key and the document unchanged.
    if (!palette) return false;
    palette_ = *palette;
    paletteKey_ = std::string(name);
    if (canvas_) doc().palette = palette_;
    return true;
}

bool StudioHost::setPalette(std::string_view builtInName) {
    // The name is checked before run, so an unknown name returns false without starting a run.
    if (!builtIn(builtInName)) return false;
    run([&] { setPaletteByName(builtInName); });
    return true;
}

bool StudioHost::setPaletteFromImage(const platform::Image& image, std::string name) {
    std::vector<ColorComponents> colors = distinctColors(image, maximumImagePaletteColors);
    // A picture with no visible pixel, such as a fully transparent one, gives no palette and
    // changes nothing.
    if (colors.empty()) return false;
    run([&] {
        palette_ = std::make_shared<Palette>(std::move(name), std::nullopt, std::move(colors), 1,
                                             std::vector<int64_t>{});
        // The key "image" marks a palette that no name known to builtIn can reproduce.
        paletteKey_ = "image";
        doc().palette = palette_;
    });
    return true;
}

} // namespace dotloom
