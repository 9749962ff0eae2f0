/*
 * Judges one sticker file against a target's rules. checkStickerFile probes the bytes, hands back
 * what was read when asked, and reports an unreadable file as a single problem. Otherwise a
 * FileChecker runs its checks in a fixed order: file name and format, then codec, size and bytes,
 * then the animation's duration, frame timing, looping and sound. A wrong format or an animation
 * the target cannot take stops the checks early, and so does a file with no frames, after the
 * codec check.
 */
#include "stickers/StickerCheck.h"

#include "stickers/StickerMaker.h"

#include <algorithm>

namespace dotloom::stickers {

namespace {

std::string sizeOf(const StickerFileInfo& info) {
    return std::to_string(info.width) + "x" + std::to_string(info.height);
}

// Exact rules need both sides equal. Otherwise only the longer side must match rules.width and the
// shorter must be at least 1, so 512x300 fits a width of 512 but 300x200 does not.
bool sizeFits(const StickerFileInfo& info, const StickerRules& rules) {
    if (rules.sizeRule == SizeRule::exact)
        return info.width == rules.width && info.height == rules.height;
    const int64_t longer = std::max(info.width, info.height);
    const int64_t shorter = std::min(info.width, info.height);
    return longer == rules.width && shorter >= 1;
}

// Still and animated files of one family share an extension.
bool sameFamily(StickerFormat a, StickerFormat b) {
    // Two formats count as one family when they share an extension, so the name check accepts
    // either of them.
    return formatExtension(a) == formatExtension(b);
}

class FileChecker {
  public:
    FileChecker(std::string_view name, const StickerFileInfo& info, size_t bytes,
                const StickerRules& rules)
        : name_(name), info_(info), bytes_(bytes), rules_(rules), target_(rawValue(rules.target)) {}

    PackProblems run() {
        if (!checkFormat()) return problems_;
        // The codec is judged only when the probe names one, and any name other than "V_VP9" is
        // refused.
        if (info_.animated() && !info_.codec.empty() && info_.codec != "V_VP9")
            add("codec", "is " + info_.codec + " video; " + target_ + " needs VP9");
        // With no frames there is no size, byte limit or timing to judge.
        if (info_.frames == 0) return problems_;
        if (!sizeFits(info_, rules_))
            add("size",
                "is " + sizeOf(info_) + "; " + target_ + " stickers are " + sizeText(rules_));
        // The byte limit follows the kind of file: animated files use the animation rules' limit,
        // stills the still limit. checkFormat has already returned for animations the target
        // cannot take, so rules_.animation is set here.
        const ByteLimit& limit = info_.animated() ? rules_.animation->bytes : rules_.stillBytes;
        if (int64_t(bytes_) > limit.bytes)
            add("bytes", "is " + overLimitMessage(bytes_, target_, limit));
        if (info_.animated()) checkAnimation(*rules_.animation);
        return problems_;
    }

  private:
    std::string name_;
    const StickerFileInfo& info_;
    size_t bytes_;
    const StickerRules& rules_;
    std::string target_;
    PackProblems problems_;

    void add(std::string rule, std::string message) {
        problems_.push_back({name_, std::move(rule), std::move(message)});
    }

    // False when nothing further can be judged.
    bool checkFormat() {
        const bool animated = info_.animated();
        // The format the name implies, given whether the file is animated; absent when the name
        // fits none.
        const std::optional<StickerFormat> named = formatForFileName(name_, animated);
        if (!named || !sameFamily(*named, info_.format))
            add("extension", "holds " + std::string(formatName(info_.format)) +
                                 " but is not named " + std::string(formatExtension(info_.format)));
        // An animation for a target without animation rules can't be judged further, so the checks
        // end here.
        if (animated && !rules_.animation) {
            add("format", "is animated; " + target_ + " takes no animated stickers");
            return false;
        }
        const std::vector<StickerFormat>& allowed =
            animated ? rules_.animation->formats : rules_.stillFormats;
        if (std::find(allowed.begin(), allowed.end(), info_.format) == allowed.end()) {
            add("format",
                "is " +
                    std::string(animated && !isAnimatedFormat(info_.format) ? "animated " : "") +
                    std::string(formatName(info_.format)) + "; " + target_ + " takes " +
                    (animated ? "animated" : "still") + " stickers as " + extensionsText(allowed) +
                    " files");
            return false;
        }
        return true;
    }

    void checkAnimation(const AnimationRules& rules) {
        if (rules.maxDurationMs && info_.durationMs > rules.maxDurationMs)
            add("duration", "lasts " + std::to_string(info_.durationMs) + " ms; " + target_ +
                                " allows at most " + std::to_string(rules.maxDurationMs) + " ms");
        // The allowed minimum is the stricter of the frame-duration floor and the frame rate's
        // limit. When the rate sets it, the problem is named "frame-rate"; otherwise it is
        // "frame-duration".
        const int shortest = shortestFrameAllowedMs(rules);
        if (info_.shortestFrameMs < shortest) {
            const bool rate = rules.maxFramesPerSecond > 0 && shortest > rules.minFrameMs;
            add(rate ? "frame-rate" : "frame-duration",
                "has a frame of " + std::to_string(info_.shortestFrameMs) + " ms; " + target_ +
                    " allows " +
                    (rate ? "at most " + std::to_string(rules.maxFramesPerSecond) +
                                " frames a second"
                          : "frames of at least " + std::to_string(shortest) + " ms"));
        }
        if (rules.loopsForever && !info_.loopsForever)
            add("loop", "does not loop forever; " + target_ + " stickers do");
        if (info_.hasAudio) add("audio", "has sound; " + target_ + " stickers have none");
    }
};

} // namespace

int shortestFrameAllowedMs(const AnimationRules& rules) {
    // Rounds 1000/fps up: 30 fps gives (1000+29)/30 = 34 ms, since 33 ms frames would be more than
    // 30 a second. 0 fps means no rate limit.
    const int rate = rules.maxFramesPerSecond
                         ? (1000 + rules.maxFramesPerSecond - 1) / rules.maxFramesPerSecond
                         : 0;
    // At least 1 ms, so a 0 ms frame is always refused; for example, minFrameMs 20 with 30 fps
    // gives 34.
    return std::max({1, rules.minFrameMs, rate});
}

PackProblems checkStickerFile(std::string_view name, std::span<const uint8_t> bytes,
                              const StickerRules& rules, const StickerProbe& probe,
                              std::optional<StickerFileInfo>* info) {
    const ProbeResult probed = probe.probe(bytes);
    // Set even when the probe fails, so the caller sees an empty info for an unreadable file.
    if (info) *info = probed.info;
    if (!probed.info) return {{std::string(name), "readable", "cannot be read: " + probed.error}};
    return FileChecker(name, *probed.info, bytes.size(), rules).run();
}

} // namespace dotloom::stickers
