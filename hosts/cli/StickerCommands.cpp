/*
 * Registers the `sticker` and `pack` subcommands, with `pack check` nested under `pack`. Each
 * subcommand's options live in a shared_ptr captured by its callback, and CLI11 fills those fields
 * while parsing. `sticker` resolves the target's rules, reads the sprite, picks a format from the
 * output's extension and writes the encoded file atomically. `pack` builds a PackRequest from the
 * inputs and emoji, checks it before encoding, and writes the ZIP. `check` reads a ZIP or folder
 * and prints each broken rule as text or JSON. Usage mistakes throw UsageError, failures tied to a
 * file throw FileError, and broken pack rules throw BatchFailed.
 */
#include "hosts/cli/AnimationInput.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "hosts/cli/PackSource.h"
#include "stickers/Emoji.h"
#include "stickers/PackCheck.h"
#include "stickers/PackWriter.h"
#include "stickers/StickerMaker.h"
#include "stickers/native/NativeStickerCodecs.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>

namespace dotloom::cli {

namespace {

using namespace stickers;

// Joins the raw target names in allTargets order with ", ". The list appears in option help and in
// the --for error.
std::string targetList() {
    std::string list;
    for (StickerTarget target : allTargets())
        list += (list.empty() ? "" : ", ") + std::string(rawValue(target));
    return list;
}

// An unknown name throws a UsageError that lists every valid target, before any file is read.
const StickerRules& rulesFor(const std::string& name) {
    const std::optional<StickerTarget> target = targetFromRaw(name);
    if (!target) throw UsageError("--for: '" + name + "' is not a target (" + targetList() + ")");
    return stickerRules(*target);
}

// --- dotloom sticker ---------------------------------------------------------

struct StickerOptions {
    std::string input, output, target;
};

void makeStickerFile(const StickerOptions& o) {
    const StickerRules& rules = rulesFor(o.target);
    const platform::Animation sprite = readAnimationInput(o.input);
    // More than one frame asks for an animated format. chooseFormat reports an extension the
    // target does not offer through choice.error.
    const FormatChoice choice = chooseFormat(rules, o.output, sprite.frames.size() > 1);
    if (!choice.format) throw UsageError("--output: " + choice.error);
    const StickerFile file = makeSticker(sprite, rules, *choice.format, NativeStickerEncoder());
    // Encoding errors name the input. The output is written only after a successful encode, so a
    // refused sticker writes nothing.
    if (!file.error.empty()) throw FileError(o.input, file.error);
    writeFileAtomically(o.output, file.bytes);
}

// --- dotloom pack ------------------------------------------------------------

struct PackOptions {
    std::vector<std::string> inputs;
    std::string output, target, title, author, emoji, emojiFile, tray;
};

// One emoji entry: several emoji written together or with spaces between them.
std::vector<std::string> emojiEntry(const std::string& text, const std::string& option) {
    const auto emoji = splitEmoji(text);
    // A text splitEmoji cannot split is refused, with the option that supplied it named.
    if (!emoji) throw UsageError(option + ": '" + text + "' is not a list of emoji");
    return *emoji;
}

std::vector<std::string> emojiFileLines(const std::string& path) {
    // Reads at most 1 << 20 = 1048576 bytes of the emoji file.
    const std::vector<uint8_t> bytes = readFile(path, 1 << 20);
    std::vector<std::string> lines;
    std::string line;
    // Runs to i == size so that a last line without a newline is still kept.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n') {
            // Strips the \r of CRLF endings.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank or whitespace-only lines are dropped and do not count as entries: "😀\n\n🎉\n"
            // gives 2.
            if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
            line.clear();
        } else {
            line += char(bytes[i]);
        }
    }
    return lines;
}

// Each sticker's emoji: one entry a sticker, or one entry for them all.
std::vector<std::vector<std::string>> emojiForStickers(const PackOptions& o) {
    // Messages name whichever option supplied the entries; --emoji-file excludes --emoji, so both
    // are never set together.
    const std::string option = o.emojiFile.empty() ? "--emoji" : "--emoji-file";
    std::vector<std::string> entries;
    if (!o.emojiFile.empty())
        entries = emojiFileLines(o.emojiFile);
    else if (!o.emoji.empty())
        entries = CLI::detail::split(o.emoji, ',');
    // With no emoji, each sticker gets an empty list, so emoji[i] in makePack stays in range.
    if (entries.empty()) return std::vector<std::vector<std::string>>(o.inputs.size());
    // For 3 stickers, 1 or 3 entries are accepted; 2 entries fail with "2 entries for 3 stickers".
    if (entries.size() != 1 && entries.size() != o.inputs.size())
        throw UsageError(option + ": " + std::to_string(entries.size()) + " entries for " +
                         std::to_string(o.inputs.size()) +
                         " stickers (give one for each, or one for all)");
    std::vector<std::vector<std::string>> emoji;
    for (size_t i = 0; i < o.inputs.size(); ++i)
        emoji.push_back(emojiEntry(entries[entries.size() == 1 ? 0 : i], option));
    return emoji;
}

std::string lowercaseExtension(const std::string& path) {
    // The extension includes its dot and is lowercased, so "CATS.ZIP" passes the .zip check. The
    // uint8_t cast keeps tolower defined for bytes above 127.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = char(std::tolower(uint8_t(c)));
    return extension;
}

void makePack(const PackOptions& o) {
    const StickerRules& rules = rulesFor(o.target);
    if (o.inputs.empty()) throw UsageError("pack: give the sprites' files (or 'check')");
    if (o.output.empty()) throw UsageError("pack: --output is required");
    if (lowercaseExtension(o.output) != ".zip")
        throw UsageError("--output: " + o.output + " must end in .zip");
    PackRequest request{rules.target, o.title, o.author, {}, std::nullopt};
    // Emoji are resolved before any sprite is read, so emoji mistakes are reported without
    // touching the inputs.
    const std::vector<std::vector<std::string>> emoji = emojiForStickers(o);
    for (size_t i = 0; i < o.inputs.size(); ++i)
        request.stickers.push_back({{}, emoji[i], o.inputs[i]});
    for (size_t i = 0; i < o.inputs.size(); ++i)
        request.stickers[i].sprite = readAnimationInput(o.inputs[i]);
    // The pack's own rules (counts, emoji, names), before anything is encoded.
    if (const auto problems = packRequestProblems(request); !problems.empty())
        throw UsageError(problems.front());
    // The tray is read only after the request passes its checks. Without --tray, request.tray
    // stays nullopt.
    if (!o.tray.empty()) request.tray = readAnimationInput(o.tray);
    const PackResult pack = buildPack(request, NativeStickerEncoder());
    if (!pack.error.empty()) throw FileError(o.output, pack.error);
    writePackZip(o.output, pack.files);
}

// --- dotloom pack check ------------------------------------------------------

struct CheckOptions {
    std::string pack, target;
    bool json = false;
};

void printJson(const StickerRules& rules, const PackProblems& problems) {
    nlohmann::json list = nlohmann::json::array();
    for (const PackProblem& problem : problems)
        list.push_back(
            {{"file", problem.file}, {"rule", problem.rule}, {"message", problem.message}});
    const nlohmann::json report = {{"target", std::string(rawValue(rules.target))},
                                   {"ok", problems.empty()},
                                   {"problems", list}};
    // Indent of 2, non-ASCII kept as is, and invalid UTF-8 replaced rather than thrown on.
    std::cout << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void checkPackSource(const CheckOptions& o) {
    const StickerRules& rules = rulesFor(o.target);
    const PackProblems problems = checkPack(readPackSource(o.pack), rules, NativeStickerProbe());
    if (o.json)
        printJson(rules, problems);
    else if (problems.empty())
        std::cout << o.pack << ": keeps every " << rawValue(rules.target) << " rule\n";
    // In JSON mode this loops over an empty list, so the text lines print only without --json.
    for (const PackProblem& problem : o.json ? PackProblems{} : problems)
        std::cout << problem.file << ": " << problem.message << " [" << problem.rule << "]\n";
    // Thrown after printing; main ends a BatchFailed with exit code 1 and prints nothing more.
    if (!problems.empty()) throw BatchFailed(std::to_string(problems.size()) + " broken rules");
}

const char* const stickerFooter =
    R"(TARGET is telegram, telegram-emoji, whatsapp, signal, discord, discord-emoji or
slack. The sprite is enlarged by the largest whole number that fits the target's
size, with hard pixel edges, and centred on a clear canvas. OUT's extension picks
the format among the target's: .png (PNG or animated PNG), .webp (WebP), .webm
(VP9 with transparency) or .gif. A file over the target's byte limit is made
again with the format's strongest settings before it is refused.

Examples:
  dotloom sticker cat.png --for whatsapp -o cat.webp
  dotloom sticker wave.png --for telegram -o wave.webm)";

const char* const packFooter =
    R"(Writes the whole pack as one ZIP in the target's layout, with pack.json
(title, author, target, and each sticker's file, emoji, animated, size and
bytes); for WhatsApp also contents.json and a 96x96 tray icon (from --tray, or
the first sticker), for Signal a cover. --emoji gives each sticker's emoji,
separated by commas, one entry for each sticker or one for all; --emoji-file has
one line a sticker.

Examples:
  dotloom pack a.png b.png c.png --for whatsapp --title "Cat Moods" --author Me --emoji "😀,😢,🎉" -o cats.zip
  dotloom pack check cats.zip --for whatsapp)";

void registerSticker(CLI::App& app) {
    // Shared so that the options outlive this function inside the callback, which runs after
    // parsing.
    auto o = std::make_shared<StickerOptions>();
    CLI::App* sticker =
        app.add_subcommand("sticker", "Make a sticker a messenger accepts from a sprite.");
    sticker->footer(stickerFooter);
    sticker->add_option("IN", o->input, "the sprite: a PNG, an animated PNG, a GIF or a project")
        ->required();
    sticker->add_option("--for", o->target, "the messenger: " + targetList())->required();
    sticker->add_option("-o,--output", o->output, "the sticker file to write")->required();
    sticker->callback([o] { makeStickerFile(*o); });
}

void registerPack(CLI::App& app) {
    auto o = std::make_shared<PackOptions>();
    CLI::App* pack = app.add_subcommand(
        "pack", "Make a messenger's sticker pack as a ZIP, or check one ('pack check').");
    pack->footer(packFooter);
    pack->add_option("IN", o->inputs,
                     "the sprites, in order: PNG, animated PNG, GIF or project files");
    // Optional here because `pack check` takes its own --for; the pack callback requires it when
    // making a pack.
    pack->add_option("--for", o->target, "the messenger: " + targetList());
    pack->add_option("--title", o->title, "the pack's title");
    pack->add_option("--author", o->author, "the pack's author (publisher)");
    CLI::Option* emoji = pack->add_option("--emoji", o->emoji, "each sticker's emoji: \"😀,🎉\"");
    pack->add_option("--emoji-file", o->emojiFile, "a file of each sticker's emoji, a line each")
        ->excludes(emoji);
    pack->add_option("--tray", o->tray, "the sprite for the tray icon or cover");
    pack->add_option("-o,--output", o->output, "the ZIP file to write");

    auto c = std::make_shared<CheckOptions>();
    CLI::App* check = pack->add_subcommand(
        "check", "Check a pack (a ZIP or a folder) against every rule of a messenger: one line "
                 "per broken rule naming the file; exit code 1 if any.");
    check->add_option("PACK", c->pack, "the pack: a .zip file or a folder")->required();
    check->add_option("--for", c->target, "the messenger: " + targetList())->required();
    check->add_flag("--json", c->json, "the result as JSON");
    check->callback([c] { checkPackSource(*c); });
    // This callback also runs when `check` was parsed, so check->parsed() separates the two. With
    // check, stray sprites or -o are refused, and check's own callback does the work.
    pack->callback([o, check] {
        if (check->parsed()) {
            if (!o->inputs.empty() || !o->output.empty())
                throw UsageError("pack check: takes one pack and --for");
            return;
        }
        if (o->target.empty()) throw UsageError("pack: --for is required");
        makePack(*o);
    });
}

} // namespace

void registerStickerCommands(CLI::App& app) {
    registerSticker(app);
    registerPack(app);
}

} // namespace dotloom::cli
