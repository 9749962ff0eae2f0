/*
 * Turns a Studio sprite into messenger stickers or a whole pack and reports the outcome to the
 * page as JSON. makeStudioSticker lists the target's rules as marks, picks a format from the file
 * name and has the encoder make the file. It then checks the bytes back through the probe, failing
 * the marks that problems name and passing the rest. makeStudioPack parses each sticker's emoji,
 * refuses animated stickers the encoder cannot write, builds the pack and checks it whole. The
 * JSON writers use nlohmann::json with invalid UTF-8 replaced rather than thrown on.
 */
#include "hosts/web/studio/StudioStickers.h"

#include "stickers/Emoji.h"
#include "stickers/PackCheck.h"
#include "stickers/StickerCheck.h"
#include "stickers/StickerFitting.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dotloom {

using namespace stickers;
using nlohmann::json;

namespace {

// Whole seconds plus at most one tenths digit: 3000 gives "3", 2500 gives "2.5", and 1050 gives
// "1.0" because the 50 ms truncate to 0 tenths.
std::string secondsText(int ms) {
    const std::string whole = std::to_string(ms / 1000);
    return ms % 1000 ? whole + "." + std::to_string(ms % 1000 / 100) : whole;
}

json limitJson(const ByteLimit& limit) {
    return {{"bytes", limit.bytes}, {"text", std::string(limit.text)}};
}

// substr(1) drops the extension's first character, the dot that makeStudioSticker's command hint
// relies on.
json extensions(const std::vector<StickerFormat>& formats, bool animated) {
    json list = json::array();
    for (StickerFormat format : formats)
        list.push_back({{"format", std::string(formatName(format))},
                        {"extension", std::string(formatExtension(format)).substr(1)},
                        {"animated", animated}});
    return list;
}

// The rules a sticker of this kind is held to, in the order the dialog lists them.
std::vector<StickerRuleMark> rulesFor(const StickerRules& rules, bool animated) {
    // Size, format and bytes always come first; format and byte limit come from the animation
    // rules only for an animated sprite on a target that has them.
    std::vector<StickerRuleMark> marks{
        {"size", sizeText(rules), std::nullopt, {}},
        {"format",
         extensionsText(animated && rules.animation ? rules.animation->formats
                                                    : rules.stillFormats),
         std::nullopt,
         {}},
        {"bytes",
         "at most " + std::string(animated && rules.animation ? rules.animation->bytes.text
                                                              : rules.stillBytes.text),
         std::nullopt,
         {}}};
    // A still sprite, or a target without animation rules, gets just these three marks.
    if (!animated || !rules.animation) return marks;
    const AnimationRules& animation = *rules.animation;
    // A zero maximum duration adds no duration mark.
    if (animation.maxDurationMs)
        marks.push_back({"duration",
                         "at most " + secondsText(animation.maxDurationMs) + " s",
                         std::nullopt,
                         {}});
    // The frames mark is phrased by frame rate when a maximum is set, otherwise by the shortest
    // frame duration the rules allow.
    marks.push_back(
        {"frames",
         animation.maxFramesPerSecond
             ? "at most " + std::to_string(animation.maxFramesPerSecond) + " frames a second"
             : "frames of at least " + std::to_string(shortestFrameAllowedMs(animation)) + " ms",
         std::nullopt,
         {}});
    if (animation.loopsForever) marks.push_back({"loop", "loops forever", std::nullopt, {}});
    return marks;
}

// The dialog's rule a check's problem (or a refusal) is about.
std::string markFor(const std::string& rule) {
    // Folds check rule names onto the dialog's marks; other names pass through, and one matching
    // no mark is ignored by mark().
    if (rule == "extension" || rule == "codec" || rule == "readable") return "format";
    if (rule == "frame-rate" || rule == "frame-duration") return "frames";
    return rule;
}

void mark(std::vector<StickerRuleMark>& marks, const std::string& rule, bool ok,
          const std::string& message = {}) {
    for (StickerRuleMark& m : marks)
        if (m.rule == markFor(rule)) {
            // A failure sticks: a later true cannot undo a false, while an unjudged or passing
            // mark takes the new verdict.
            if (!m.ok || *m.ok) m.ok = ok;
            // Only the first failure's message is kept.
            if (!ok && m.message.empty()) m.message = message;
        }
}

void markAll(std::vector<StickerRuleMark>& marks, bool ok) {
    // Only unjudged marks take the verdict; judged ones keep theirs.
    for (StickerRuleMark& m : marks)
        if (!m.ok) m.ok = ok;
}

// Which rule keeps a sprite from becoming a sticker at all, checked in the order
// makeSticker meets them.
std::string refusedRule(const platform::Animation& sprite, const StickerRules& rules) {
    // Timing is checked only for sprites of two or more frames, and a problem starting "the
    // animation lasts" counts as duration. Size is checked next, and any other refusal is blamed
    // on bytes by elimination.
    if (sprite.frames.size() > 1)
        if (auto problem = timingProblem(sprite, rules))
            return problem->rfind("the animation lasts", 0) == 0 ? "duration" : "frames";
    if (!placeSprite(sprite.width(), sprite.height(), rules.width, rules.height, rules.sizeRule))
        return "size";
    return "bytes";
}

std::string capitalised(std::string text) {
    // ASCII only: text starting with anything but a–z comes back unchanged.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

} // namespace

std::string stickerTargetsJson() {
    json targets = json::array();
    for (StickerTarget target : allTargets()) {
        const StickerRules& rules = stickerRules(target);
        // Still formats come first, then the animated ones, each tagged with its kind.
        json formats = extensions(rules.stillFormats, false);
        if (rules.animation)
            for (json& format : extensions(rules.animation->formats, true))
                formats.push_back(format);
        const PackRules& pack = rules.pack;
        targets.push_back({
            {"target", std::string(rawValue(target))},
            {"width", rules.width},
            {"height", rules.height},
            {"size", sizeText(rules)},
            {"formats", formats},
            {"stillBytes", limitJson(rules.stillBytes)},
            {"animatedBytes", rules.animation ? limitJson(rules.animation->bytes) : json()},
            {"pack",
             {{"minStickers", pack.minStickers},
              {"maxStickers", pack.maxStickers},
              {"minEmoji", pack.minEmoji},
              {"maxEmoji", pack.maxEmoji},
              {"sameKind", pack.sameKind},
              {"still", std::string(formatExtension(pack.stillFormat)).substr(1)},
              {"animated", pack.animatedFormat
                               ? json(std::string(formatExtension(*pack.animatedFormat)).substr(1))
                               : json()}}},
        });
    }
    // Compact output; invalid UTF-8 is replaced instead of throwing.
    return targets.dump(-1, ' ', false, json::error_handler_t::replace);
}

StudioSticker makeStudioSticker(const platform::Animation& sprite, StickerTarget target,
                                std::string_view fileName, const StickerEncoder& encoder,
                                const StickerProbe& probe) {
    const StickerRules& rules = stickerRules(target);
    // A sprite counts as animated only with more than one frame.
    const bool animated = sprite.frames.size() > 1;
    StudioSticker result;
    result.marks = rulesFor(rules, animated);
    const FormatChoice choice = chooseFormat(rules, fileName, animated);
    // No usable format from the file name: the format mark fails with the chooser's text, and the
    // other marks stay unjudged.
    if (!choice.format) {
        result.error = capitalised(choice.error) + ".";
        mark(result.marks, "format", false, choice.error);
        return result;
    }
    // A format this encoder cannot write points people to the command line with the target and
    // extension filled in.
    if (!encoder.canWrite(*choice.format)) {
        result.error = std::string(formatName(*choice.format)) +
                       " stickers are made by the command: dotloom sticker SPRITE --for " +
                       std::string(rawValue(target)) + " -o sticker" +
                       std::string(formatExtension(*choice.format)) + ".";
        mark(result.marks, "format", false, result.error);
        return result;
    }
    result.file = makeSticker(sprite, rules, *choice.format, encoder);
    // A refusal fails the one rule refusedRule picks; the rest stay unjudged.
    if (!result.file.error.empty()) {
        mark(result.marks, refusedRule(sprite, rules), false, result.file.error);
        result.error = capitalised(result.file.error) + ".";
        return result;
    }
    // Format passes once a file exists, yet a later check problem can still turn it false, since
    // failures override a pass.
    mark(result.marks, "format", true);
    for (const PackProblem& problem : checkStickerFile(fileName, result.file.bytes, rules, probe))
        mark(result.marks, problem.rule, false, problem.message);
    // Whatever no problem named passes.
    markAll(result.marks, true);
    return result;
}

std::string stickerJson(const StudioSticker& sticker) {
    json marks = json::array();
    for (const StickerRuleMark& m : sticker.marks)
        marks.push_back({{"rule", m.rule},
                         {"text", m.text},
                         {"ok", m.ok ? json(*m.ok) : json()},
                         {"message", m.message}});
    const StickerFile& file = sticker.file;
    return json{{"error", sticker.error},
                {"format", std::string(formatName(file.format))},
                {"extension", std::string(formatExtension(file.format)).substr(1)},
                {"width", file.width},
                {"height", file.height},
                {"animated", file.animated},
                {"bytes", file.bytes.size()},
                {"strongest", file.strongest},
                {"rules", marks}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

StudioPack makeStudioPack(const StudioPackRequest& request, const StickerEncoder& encoder,
                          const StickerProbe& probe) {
    PackRequest pack{request.target, request.title, request.author, {}, std::nullopt};
    StudioPack result;
    for (size_t i = 0; i < request.stickers.size(); ++i) {
        // The first sticker whose emoji fail to split stops the pack, numbered from 1 in the
        // message.
        const auto emoji = splitEmoji(request.stickers[i].emoji);
        if (!emoji) {
            result.error = "Sticker " + std::to_string(i + 1) + ": \"" + request.stickers[i].emoji +
                           "\" is not emoji.";
            return result;
        }
        pack.stickers.push_back({request.stickers[i].sprite, *emoji, {}});
    }
    const StickerRules& rules = stickerRules(request.target);
    const auto animated = [](const PackSticker& s) { return s.sprite.frames.size() > 1; };
    // Refused before building only when the target has an animated format, the encoder cannot
    // write it and at least one sticker is animated; all-still packs go on.
    if (rules.pack.animatedFormat && !encoder.canWrite(*rules.pack.animatedFormat) &&
        std::any_of(pack.stickers.begin(), pack.stickers.end(), animated)) {
        result.error = "Animated " + std::string(rawValue(request.target)) + " stickers (" +
                       std::string(formatName(*rules.pack.animatedFormat)) +
                       ") are made by the command: dotloom pack SPRITES… --for " +
                       std::string(rawValue(request.target)) + ".";
        return result;
    }
    PackResult built = buildPack(pack, encoder);
    if (!built.error.empty()) {
        result.error = capitalised(built.error) + ".";
        return result;
    }
    // Checked before the files are moved into the result; problems are reported alongside the
    // files and do not withhold them.
    result.problems = checkPack(built.files, rules, probe);
    result.files = std::move(built.files);
    return result;
}

std::string packJson(const StudioPack& pack) {
    json problems = json::array();
    for (const PackProblem& problem : pack.problems)
        problems.push_back(
            {{"file", problem.file}, {"rule", problem.rule}, {"message", problem.message}});
    json files = json::array();
    for (const PackFile& file : pack.files)
        files.push_back({{"path", file.path}, {"bytes", file.bytes.size()}});
    // Files appear by path and size only.
    return json{{"error", pack.error}, {"problems", problems}, {"files", files}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

} // namespace dotloom
