// The Studio module's photo import: the page decodes a photo (createImageBitmap),
// hands its RGBA pixels over once, asks for previews as the dialog's controls move,
// and imports the last one. Calls that can fail return 0 and studio_photo_error()
// says why, in words for people.
#include "hosts/studio/PhotoImport.h"
#include "hosts/web/wasm/StudioModuleHost.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace dotloom;

namespace {

std::vector<uint8_t> incoming;
std::optional<PhotoImport> photo;
PhotoImportOptions shown;
PixelatedPhoto preview;
std::vector<uint8_t> previewRgba;
std::string colorList;
std::string error;

int fail(std::string why) {
    error = std::move(why);
    return 0;
}

std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view();
}

std::string hex(const ColorComponents& c) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t v : {c.red, c.green, c.blue, c.opacity})
        out += {digits[v >> 4], digits[v & 15]};
    return out;
}

void keepPreview() {
    const auto bgra = preview.image->bytes();
    previewRgba.resize(bgra.size());
    for (std::size_t p = 0; p + 3 < bgra.size(); p += 4) {
        previewRgba[p] = bgra[p + 2];
        previewRgba[p + 1] = bgra[p + 1];
        previewRgba[p + 2] = bgra[p];
        previewRgba[p + 3] = bgra[p + 3];
    }
    colorList.clear();
    for (const ColorComponents& c : preview.palette)
        colorList += (colorList.empty() ? "" : ",") + hex(c);
}

} // namespace

extern "C" {

// Room for a decoded photo of width × height straight-alpha RGBA pixels, rows top
// first, for the page to fill before studio_photo_begin. Null when it is too large.
EMSCRIPTEN_KEEPALIVE uint8_t* studio_photo_buffer(int width, int height) {
    photo.reset();
    incoming.clear();
    if (std::string why = photoSizeProblem(width, height); !why.empty()) {
        fail(std::move(why));
        return nullptr;
    }
    incoming.resize(std::size_t(width) * std::size_t(height) * 4);
    return incoming.data();
}

// Takes the filled buffer as the photo to preview and import.
EMSCRIPTEN_KEEPALIVE int studio_photo_begin(int width, int height) {
    photo = PhotoImport::make(std::move(incoming), width, height, ChannelOrder::rgba);
    incoming = {};
    preview = {};
    return photo ? 1 : fail("That photo could not be read.");
}

// The sprite the choices make: `height` 0 keeps the photo's shape with `width` the
// longer side; fit "contain", "cover" or "stretch"; palette "" to choose `colors`
// colours from the photo, "current" or a built-in name; dither "none", "bayer2",
// "bayer4", "bayer8" or "floyd-steinberg"; background "" or a hex colour.
EMSCRIPTEN_KEEPALIVE int studio_photo_preview(int width, int height, const char* fit,
                                              const char* palette, int colors, const char* dither,
                                              double strength, int alphaThreshold,
                                              const char* background) {
    if (!photo) return fail("There is no photo to import.");
    PhotoImportOptions options;
    const auto fitValue = photoFitFromRaw(text(fit));
    const auto ditherValue = photoDitherFromRaw(text(dither));
    if (!fitValue || !ditherValue) return fail("Choose a fit and a dither from the lists.");
    options.size = {width, height};
    options.fit = *fitValue;
    options.palette = std::string(text(palette));
    options.colors = colors;
    options.mapping.dither = *ditherValue;
    options.mapping.strength = strength;
    options.mapping.alphaThreshold = alphaThreshold;
    if (!text(background).empty()) {
        options.background = ColorComponents::fromHex(text(background));
        if (!options.background) return fail("That background is not a colour.");
    }
    preview = photo->preview(options, page::studioHost().studio());
    if (!preview.image) return fail(photo->error());
    shown = options;
    keepPreview();
    return 1;
}

// The last preview as straight-alpha RGBA rows, its size, and its colours as
// RRGGBBAA values joined by commas.
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_photo_rgba() {
    return previewRgba.data();
}
EMSCRIPTEN_KEEPALIVE int studio_photo_width() {
    return preview.image ? int(preview.image->width()) : 0;
}
EMSCRIPTEN_KEEPALIVE int studio_photo_height() {
    return preview.image ? int(preview.image->height()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* studio_photo_colors() {
    return colorList.c_str();
}

// Makes the last preview the sprite as one step; colours chosen from the photo
// become a palette called `name`.
EMSCRIPTEN_KEEPALIVE int studio_photo_import(const char* name) {
    if (!preview.image) return fail("There is no preview to import.");
    StudioWebHost& host = page::studioHost();
    const bool done = importPhoto(host.studio(), preview, shown, std::string(text(name)));
    host.changed();
    return done ? 1 : fail("The photo could not be imported now.");
}

// Lets the photo go.
EMSCRIPTEN_KEEPALIVE void studio_photo_end() {
    photo.reset();
    preview = {};
    incoming = {};
    previewRgba = {};
}

EMSCRIPTEN_KEEPALIVE const char* studio_photo_error() {
    return error.c_str();
}

} // extern "C"
