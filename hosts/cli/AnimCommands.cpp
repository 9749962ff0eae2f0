/*
 * Registers the `anim` command, which packs PNG frames and Aseprite projects into an APNG or GIF,
 * and its `split` subcommand, which writes an animation's frames or a project's cels as numbered
 * PNGs. Packing checks the output format, then every option, and only then reads the frames. It
 * then applies durations from `--durations` or `--fps`, checks the whole animation against the
 * format limits, and writes the file atomically. Splitting stages every file in `OutputFiles` and
 * commits them together before printing the listing. Option values live in shared structs captured
 * by the CLI callbacks, which run after parsing.
 */
#include "hosts/cli/AnimationInput.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "platform/animation/Apng.h"
#include "platform/foundation/TerminalText.h"
#include "platform/gif/Gif.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace dotloom::cli {

namespace {

enum class Format { apng, gif };

// Each frame that comes from a plain PNG file gets this duration.
constexpr int defaultDurationMs = 125;

// Each char is cast to `uint8_t` first, because `std::tolower` is undefined for negative values
// other than EOF.
std::string lowercase(std::string text) {
    for (char& c : text)
        c = char(std::tolower(uint8_t(c)));
    return text;
}

Format outputFormat(const std::string& path) {
    const std::string extension = lowercase(std::filesystem::path(path).extension().string());
    // Both .png and .apng give APNG, and the comparison ignores case, so WAVE.PNG is accepted too.
    if (extension == ".png" || extension == ".apng") return Format::apng;
    if (extension == ".gif") return Format::gif;
    throw UsageError("--output: " + path + " must end in .png or .gif");
}

// A frame rate is good when its frames last 1 to 65535 ms once rounded: from
// 1000 / 65535, about 0.0153, to 1000 frames a second.
int durationOfRate(double fps) {
    // Example: 8 fps gives 125 ms, and 3 fps gives 333.33, which rounds to 333.
    const double ms = 1000 / fps;
    // The negated comparison also rejects NaN. The rounded duration must not exceed the limit, so
    // a rate just below 1000 / 65535 fails even though it is positive.
    if (!std::isfinite(fps) || !(fps > 0) || fps > 1000 ||
        std::lround(ms) > platform::animationMaxDurationMs)
        throw UsageError("--fps: " + CLI::detail::to_string(fps) +
                         " is not a frame rate (0.0153 to 1000, frames of 1 to " +
                         std::to_string(platform::animationMaxDurationMs) + " ms)");
    return int(std::lround(ms));
}

std::vector<int> parseDurations(const std::string& text) {
    std::vector<int> durations;
    // Each comma-separated item must be a whole integer on its own.
    for (const std::string& item : CLI::detail::split(text, ',')) {
        size_t used = 0;
        int ms = 0;
        try {
            // `stoi` reports how many characters it consumed, so trailing text such as '12ms'
            // leaves `used` short of the item's length.
            ms = std::stoi(item, &used);
        } catch (const std::exception&) {
            // A non-number and an out-of-range number both end up as the same usage error.
            used = 0;
        }
        // 0 is a frame shown as briefly as the viewer can, as `anim split` reports it.
        if (used == 0 || used != item.size() || ms < 0 || ms > platform::animationMaxDurationMs)
            throw UsageError("--durations: '" + item + "' is not a duration in ms (0 to " +
                             std::to_string(platform::animationMaxDurationMs) + ")");
        durations.push_back(ms);
    }
    return durations;
}

struct PackOptions {
    std::vector<std::string> files;
    std::string output, durations;
    double fps = 0;
    bool fpsGiven = false;
    int scale = 1;
};

// Every option is checked before the first file is opened; the number of durations
// once the frames are known (a project holds several).
void checkOptions(const PackOptions& o) {
    if (o.files.empty()) throw UsageError("anim: give the frames' PNG files (or 'split')");
    if (o.output.empty()) throw UsageError("anim: --output is required");
    if (int64_t(o.files.size()) > platform::animationMaxFrames)
        throw UsageError("anim: " + std::to_string(o.files.size()) + " frames (limit " +
                         std::to_string(platform::animationMaxFrames) + ")");
    if (o.scale < 1 || o.scale > platform::animationMaxScale)
        throw UsageError("--scale: " + std::to_string(o.scale) + " is outside 1 to " +
                         std::to_string(platform::animationMaxScale));
    // The parsed values are discarded here and only the errors matter; `pack` parses the same text
    // again once the frame count is known.
    if (!o.durations.empty()) parseDurations(o.durations);
    if (o.fpsGiven) durationOfRate(o.fps);
}

// The frames of every file in order: a PNG is one frame, a project its composite
// frames at their own durations.
platform::Animation readFrames(const std::vector<std::string>& files) {
    platform::Animation animation;
    for (const std::string& file : files) {
        std::vector<platform::AnimationFrame> frames;
        // A project adds all its composite frames, but the size check below looks only at the
        // first frame of each file.
        if (isProjectFile(file))
            frames = readProjectFrames(file).frames;
        else
            frames.push_back({readPngFile(file), defaultDurationMs});
        const platform::Image& image = *frames.front().image;
        // Every file is compared with the size set by the first one, and the message names that
        // first file.
        if (!animation.frames.empty() &&
            (image.width() != animation.width() || image.height() != animation.height()))
            throw FileError(file, "is " + std::to_string(image.width()) + "x" +
                                      std::to_string(image.height()) + ", but " + files.front() +
                                      " is " + std::to_string(animation.width()) + "x" +
                                      std::to_string(animation.height()));
        animation.frames.insert(animation.frames.end(), frames.begin(), frames.end());
    }
    return animation;
}

void pack(const PackOptions& o) {
    // The output name is checked first, so a wrong extension fails before any other option is
    // looked at.
    const Format format = outputFormat(o.output);
    checkOptions(o);
    platform::Animation animation = readFrames(o.files);
    if (!o.durations.empty()) {
        const std::vector<int> durations = parseDurations(o.durations);
        // Example: two projects of 3 frames and one PNG make 7 frames, which need exactly 7
        // durations.
        if (durations.size() != animation.frames.size())
            throw UsageError("--durations: " + std::to_string(durations.size()) +
                             " durations for " + std::to_string(animation.frames.size()) +
                             " frames");
        for (size_t i = 0; i < durations.size(); ++i)
            animation.frames[i].durationMs = durations[i];
    } else if (o.fpsGiven) {
        // Every frame, a project's included, gets the same duration, replacing its own.
        for (platform::AnimationFrame& frame : animation.frames)
            frame.durationMs = durationOfRate(o.fps);
    }
    // What no file can hold is a usage error, as for `sheet` and `sprite export`.
    if (const auto problem = platform::animationProblem(animation, o.scale))
        throw UsageError("anim: " + *problem);
    const platform::AnimationEncodeResult file = format == Format::apng
                                                     ? platform::encodeApng(animation, o.scale)
                                                     : platform::encodeGif(animation, o.scale);
    // An encoder failure is reported against the output path, and nothing is written.
    if (!file.error.empty()) throw FileError(o.output, file.error);
    writeFileAtomically(o.output, file.bytes);
}

std::string frameName(size_t index) {
    char name[32];
    // Numbering starts at 1 with at least four digits: index 0 gives frame-0001.png.
    std::snprintf(name, sizeof name, "frame-%04zu.png", index + 1);
    return name;
}

// One layer's cels are named by the layer's place, never by its name, which comes
// from the file and could name another folder.
std::string celName(size_t layer, size_t frame) {
    char name[48];
    // Example: layer 0 and frame 11 give layer-01-frame-0012.png.
    std::snprintf(name, sizeof name, "layer-%02zu-frame-%04zu.png", layer + 1, frame + 1);
    return name;
}

struct SplitOptions {
    std::string input, outdir;
    bool layers = false;
};

void makeFolder(const std::string& outdir) {
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    // The folder check also refuses a path that exists but is not a folder.
    if (error || !std::filesystem::is_directory(outdir))
        throw FileError(outdir, "cannot make the folder" +
                                    (error ? ": " + error.message() : std::string()));
}

// Every layer's cel of every frame as it is (an empty cel clear), whether the layer
// shows or not, printing each file with the frame's duration and the layer's name.
// All the files are written, or none; the listing follows once they all are.
void splitLayers(const SplitOptions& o) {
    const platform::LayeredAnimation project = readProjectFile(o.input);
    makeFolder(o.outdir);
    // One zero-filled RGBA image of the project's size, fully transparent, is written for every
    // empty cel.
    const platform::ImageRef clear =
        platform::Image::make(project.width, project.height,
                              std::vector<uint8_t>(size_t(project.width * project.height * 4)));
    OutputFiles files;
    std::string listing;
    for (size_t l = 0; l < project.layers.size(); ++l)
        for (size_t f = 0; f < project.frames.size(); ++f) {
            const std::string path = (std::filesystem::path(o.outdir) / celName(l, f)).string();
            // A null cel means the layer draws nothing in that frame.
            const platform::ImageRef cel = project.cel(f, l);
            files.addPng(path, cel ? *cel : *clear);
            // Paths and layer names are escaped because both come from user input or the file and
            // may hold control characters.
            listing += platform::escapeControlCharacters(path) + ' ' +
                       std::to_string(project.frames[f].durationMs) + ' ' +
                       platform::escapeControlCharacters(project.layers[l].name) + '\n';
        }
    // Nothing is printed until the commit returns, so a failed write leaves no listing.
    files.commit();
    std::cout << listing;
}

// Every frame is written, or none; the listing follows once they all are.
void split(const SplitOptions& o) {
    // With `--layers`, `splitLayers` does the whole job.
    if (o.layers) return splitLayers(o);
    // The input's kind is detected from its bytes, not its name.
    const platform::Animation animation = readAnimationInput(o.input);
    makeFolder(o.outdir);
    OutputFiles files;
    std::string listing;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const std::string path = (std::filesystem::path(o.outdir) / frameName(i)).string();
        files.addPng(path, *animation.frames[i].image);
        listing += platform::escapeControlCharacters(path) + ' ' +
                   std::to_string(animation.frames[i].durationMs) + '\n';
    }
    files.commit();
    std::cout << listing;
}

// The help text repeats the limits enforced in code: 125 ms per PNG frame, 1000 frames, and the 1
// to 65535 ms duration range.
const char* const packFooter =
    R"(PNG frames are shown 125 ms each, a project's frames for their own durations,
unless --fps or --durations says otherwise.
APNG keeps every colour and alpha level; GIF draws a pixel transparent when its
alpha is 0 and opaque otherwise, allows 255 colours a frame, and rounds durations
to hundredths of a second. At most 1000 frames, and 67108864 pixels in all frames
together at the output size.

Example:
  dotloom anim wave-1.png wave-2.png wave-3.png -o wave.png --fps 8 --scale 10
  dotloom anim split wave.png --outdir frames
  dotloom anim walk.aseprite -o walk.gif --scale 4
  dotloom anim split walk.aseprite --layers --outdir cels)";

} // namespace

// Option values go into shared structs captured by the callbacks, so they stay alive as long as
// the CLI app keeps those callbacks.
void registerAnimCommands(CLI::App& app) {
    auto o = std::make_shared<PackOptions>();
    CLI::App* anim = app.add_subcommand(
        "anim",
        "Pack PNG frames or projects into an animated PNG or GIF, or split one into frames.");
    anim->footer(packFooter);
    anim->add_option("FILES", o->files,
                     "the frames in order, all of one size: PNG files, or .aseprite/.ase "
                     "projects (their composite frames)");
    anim->add_option("-o,--output", o->output, "the file to write: OUT.png (APNG) or OUT.gif");
    CLI::Option* fps = anim->add_option(
        "--fps", o->fps, "frames a second, the same for every frame: 0.0153 to 1000");
    anim->add_option("--durations", o->durations,
                     "each frame's duration in ms, 0 to 65535: a,b,...")
        ->excludes(fps);
    anim->add_option("--scale", o->scale, "enlargement with hard pixel edges, 1 to 20")
        ->capture_default_str();

    auto s = std::make_shared<SplitOptions>();
    CLI::App* splitCommand = anim->add_subcommand(
        "split", "Write each frame of an animated PNG, a GIF or a project (.aseprite, .ase) as "
                 "DIR/frame-0001.png, frame-0002.png, ..., printing each file and its duration "
                 "in ms.");
    splitCommand->add_option("IN", s->input, "the animated PNG, GIF or project to read")
        ->required();
    splitCommand->add_option("--outdir", s->outdir, "the folder to write (made if missing)")
        ->required();
    splitCommand->add_flag("--layers", s->layers,
                           "a project's cels instead: DIR/layer-01-frame-0001.png, ... for every "
                           "layer and frame, each printed with its duration and layer name");
    splitCommand->callback([s] { split(*s); });
    // This callback also runs when only `split` was given. Packing is skipped then, and frame
    // files or `--output` given alongside `split` are refused.
    anim->callback([o, fps, splitCommand] {
        if (splitCommand->parsed()) {
            if (!o->files.empty() || !o->output.empty())
                throw UsageError("anim split: takes no frames or --output");
            return;
        }
        // `count()` tells whether `--fps` appeared at all, which the value alone cannot, since it
        // defaults to 0.
        o->fpsGiven = fps->count() > 0;
        pack(*o);
    });
}

} // namespace dotloom::cli
