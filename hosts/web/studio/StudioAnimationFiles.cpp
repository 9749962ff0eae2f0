/*
 * Turns the Studio's drawing and its timelapse into animated PNG bytes or scaled frames for the
 * page, and reads such bytes back into the Studio. The kind picks the source through unscaled; the
 * document and timelapse files always encode at scale 1. Failures report a one-line reason through
 * the `error` out-parameter and an empty optional, while the restore functions answer only with a
 * bool.
 */
#include "hosts/web/studio/StudioAnimationFiles.h"

#include "hosts/studio/StudioTimelapse.h"
#include "platform/animation/Apng.h"

namespace dotloom {

namespace {

platform::Animation unscaled(const StudioHost& studio, StudioAnimationKind kind) {
    return kind == StudioAnimationKind::timelapse ? studio.timelapse().animation()
                                                  : studio.animation();
}

std::optional<std::vector<uint8_t>> apng(const platform::Animation& animation, int scale,
                                         std::string& error) {
    auto encoded = platform::encodeApng(animation, scale);
    // encodeApng signals failure by a non-empty error string; only then are its bytes ignored.
    if (!encoded.error.empty()) {
        error = encoded.error;
        return std::nullopt;
    }
    return std::move(encoded.bytes);
}

std::optional<platform::Animation> decoded(std::span<const uint8_t> bytes) {
    // Any reason the decoder gives is dropped; callers only see whether an animation came back.
    auto read = platform::decodeApng(bytes);
    return std::move(read.animation);
}

} // namespace

std::optional<platform::Animation>
studioAnimation(const StudioHost& studio, StudioAnimationKind kind, int scale, std::string& error) {
    platform::Animation animation = unscaled(studio, kind);
    if (animation.frames.empty()) {
        error = "Nothing has been drawn yet.";
        return std::nullopt;
    }
    // The scale is checked against the unscaled animation before enlarging, so an oversized
    // request is refused without building any enlarged frames.
    if (auto problem = platform::animationProblem(animation, scale)) {
        error = *problem;
        return std::nullopt;
    }
    // Scale 1 leaves the frames as they are; a 16×16 frame at scale 3 becomes 48×48.
    if (scale > 1)
        for (auto& frame : animation.frames)
            frame.image = platform::enlargedImage(*frame.image, scale);
    return animation;
}

std::optional<std::vector<uint8_t>> studioAnimationPng(const StudioHost& studio,
                                                       StudioAnimationKind kind, int scale,
                                                       std::string& error) {
    const platform::Animation animation = unscaled(studio, kind);
    if (animation.frames.empty()) {
        error = "Nothing has been drawn yet.";
        return std::nullopt;
    }
    // The scale goes to the encoder rather than enlarging the frames here.
    return apng(animation, scale, error);
}

std::optional<std::vector<uint8_t>> documentFile(const StudioHost& studio, std::string& error) {
    return apng(studio.animation(), 1, error);
}

bool restoreDocumentFile(StudioHost& studio, std::span<const uint8_t> bytes) {
    const auto animation = decoded(bytes);
    return animation && studio.restoreAnimation(*animation);
}

std::optional<std::vector<uint8_t>> timelapseFile(const StudioHost& studio, std::string& error) {
    // The timelapse is checked by its count of recorded pictures, and the file holds its kept
    // animation, not the one studioAnimation plays.
    if (studio.timelapse().size() == 0) {
        error = "Nothing has been drawn yet.";
        return std::nullopt;
    }
    return apng(studio.timelapse().keptAnimation(), 1, error);
}

bool restoreTimelapseFile(StudioHost& studio, std::span<const uint8_t> bytes) {
    const auto animation = decoded(bytes);
    if (!animation) return false;
    std::vector<platform::ImageRef> pictures;
    // Only the pictures are kept; frame durations from the file are dropped.
    for (const auto& frame : animation->frames)
        pictures.push_back(frame.image);
    studio.restoreTimelapse(std::move(pictures));
    // restoreTimelapse gives no answer, so any file that decodes counts as restored.
    return true;
}

} // namespace dotloom
