/*
 * Carries the Studio's files between the page and StudioHost: opening and restoring sprite
 * pictures decoded as animated PNG, exporting the sprite as a scaled PNG, reading and writing
 * palettes, and putting back recent colors. Functions meant for the user return a message string,
 * empty on success; exports return an empty optional or a result carrying the error.
 */
#include "hosts/web/studio/StudioFileIO.h"

#include "kit/document/RecentColorDelegate.h"
#include "platform/animation/Apng.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Png.h"

namespace dotloom {

namespace {

// Export scales run from 1 to this value.
constexpr int maximumExportScale = 20;

bool fitsSprite(const platform::Image& image) {
    // A sprite needs each side between 1 and StudioHost::maximumSpriteSide pixels.
    return image.width() >= 1 && image.height() >= 1 &&
           image.width() <= StudioHost::maximumSpriteSide &&
           image.height() <= StudioHost::maximumSpriteSide;
}

} // namespace

std::string openPng(StudioHost& studio, std::span<const uint8_t> png) {
    const auto decoded = platform::decodeApng(png);
    if (!decoded.animation) return "That file is not a PNG picture the Studio can open.";
    const platform::Animation& animation = *decoded.animation;
    // Only the first frame's image is measured, while the message quotes the animation's own width
    // and height.
    if (!fitsSprite(*animation.frames.front().image))
        return "That picture is " + std::to_string(animation.width()) + " × " +
               std::to_string(animation.height()) +
               " pixels; the Studio opens pictures up to 256 × 256.";
    // Too many frames is refused here with the counts, before the Studio sees the animation.
    if (animation.frames.size() > StudioHost::maximumFrames)
        return "That animation has " + std::to_string(animation.frames.size()) +
               " frames; the Studio opens up to " + std::to_string(StudioHost::maximumFrames) + ".";
    // A refusal from the Studio itself gets only this general message.
    return studio.openAnimation(animation) ? std::string() : "That picture could not be opened.";
}

bool restoreSpritePng(StudioHost& studio, std::span<const uint8_t> png) {
    // Unlike openPng it gives no reason, only whether decoding and restoreAnimation both
    // succeeded.
    const auto decoded = platform::decodeApng(png);
    return decoded.animation && studio.restoreAnimation(*decoded.animation);
}

std::optional<std::vector<uint8_t>> spritePng(const StudioHost& studio, int scale,
                                              std::optional<ColorComponents> background) {
    // A scale outside 1…20 gives no file; e.g. 0 or 21 return empty.
    if (scale < 1 || scale > maximumExportScale) return std::nullopt;
    std::optional<platform::Color> color;
    // Without a background the export gets no color.
    if (background) color = uiColor(*background);
    const auto image = studio.document()->exportImage(scale, color);
    if (!image) return std::nullopt;
    return platform::encodePng(*image);
}

std::string importPaletteFile(StudioHost& studio, std::string_view bytes,
                              std::string_view fileName) {
    auto read = readPaletteFile(bytes, fileName);
    if (!read.palette) return read.error.message;
    studio.usePalette(std::move(read.palette));
    return {};
}

PaletteWriteResult exportPaletteFile(const StudioHost& studio, std::string_view format) {
    // The format comes without its dot, so "gpl" becomes ".gpl" to reuse the file-name lookup.
    const auto which = paletteFormatOfFileName(std::string(".") + std::string(format));
    if (!which) return {std::nullopt, {"Palettes are written as .gpl, .hex or .pal files.", 0}};
    if (!studio.palette()) return {std::nullopt, {"There is no palette to write.", 0}};
    return writePaletteFile(*studio.palette(), *which);
}

void restoreRecentColors(StudioHost& studio, const std::vector<ColorComponents>& colors) {
    // The delegate is held weakly; when it is gone the colors are dropped without a word.
    const auto delegate = studio.document()->recentColorDelegate.lock();
    if (!delegate) return;
    // Oldest first, so the first listed ends up most recent.
    for (auto it = colors.rbegin(); it != colors.rend(); ++it)
        delegate->addRecentColor(*it);
}

} // namespace dotloom
