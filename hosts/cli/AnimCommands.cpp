#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace dotloom::cli {

namespace {

enum class Format { apng, gif };

// Animated files are read whole; this holds any animation within the limits.
constexpr size_t animationFileLimit = size_t(1) << 30;
constexpr int defaultDurationMs = 125;

std::string lowercase(std::string text) {
    for (char& c : text)
        c = char(std::tolower(uint8_t(c)));
    return text;
}

Format outputFormat(const std::string& path) {
    const std::string extension = lowercase(std::filesystem::path(path).extension().string());
    if (extension == ".png" || extension == ".apng") return Format::apng;
    if (extension == ".gif") return Format::gif;
    throw UsageError("--output: " + path + " must end in .png or .gif");
}

int durationOfRate(double fps) {
    const double ms = 1000 / fps;
    if (!std::isfinite(fps) || !(fps > 0) || std::lround(ms) < 1 ||
        ms > platform::animationMaxDurationMs)
        throw UsageError("--fps: " + CLI::detail::to_string(fps) +
                         " is not a frame rate (0.02 to " + "1000)");
    return int(std::lround(ms));
}

std::vector<int> parseDurations(const std::string& text, size_t frames) {
    std::vector<int> durations;
    for (const std::string& item : CLI::detail::split(text, ',')) {
        size_t used = 0;
        int ms = 0;
        try {
            ms = std::stoi(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != item.size() || ms < 1 || ms > platform::animationMaxDurationMs)
            throw UsageError("--durations: '" + item + "' is not a duration in ms (1 to " +
                             std::to_string(platform::animationMaxDurationMs) + ")");
        durations.push_back(ms);
    }
    if (durations.size() != frames)
        throw UsageError("--durations: " + std::to_string(durations.size()) + " durations for " +
                         std::to_string(frames) + " frames");
    return durations;
}

struct PackOptions {
    std::vector<std::string> files;
    std::string output, durations;
    double fps = 0;
    bool fpsGiven = false;
    int scale = 1;
};

// Every option is checked before the first file is opened.
std::vector<int> checkedDurations(const PackOptions& o) {
    if (o.files.empty()) throw UsageError("anim: give the frames' PNG files (or 'split')");
    if (o.output.empty()) throw UsageError("anim: --output is required");
    if (int64_t(o.files.size()) > platform::animationMaxFrames)
        throw UsageError("anim: " + std::to_string(o.files.size()) + " frames (limit " +
                         std::to_string(platform::animationMaxFrames) + ")");
    if (o.scale < 1 || o.scale > platform::animationMaxScale)
        throw UsageError("--scale: " + std::to_string(o.scale) + " is outside 1 to " +
                         std::to_string(platform::animationMaxScale));
    if (!o.durations.empty()) return parseDurations(o.durations, o.files.size());
    const int each = o.fpsGiven ? durationOfRate(o.fps) : defaultDurationMs;
    return std::vector<int>(o.files.size(), each);
}

void pack(const PackOptions& o) {
    const Format format = outputFormat(o.output);
    const std::vector<int> durations = checkedDurations(o);
    platform::Animation animation;
    for (size_t i = 0; i < o.files.size(); ++i) {
        platform::ImageRef image = readPngFile(o.files[i]);
        if (i > 0 && (image->width() != animation.width() || image->height() != animation.height()))
            throw FileError(o.files[i], "is " + std::to_string(image->width()) + "x" +
                                            std::to_string(image->height()) + ", but " +
                                            o.files[0] + " is " +
                                            std::to_string(animation.width()) + "x" +
                                            std::to_string(animation.height()));
        animation.frames.push_back({std::move(image), durations[i]});
    }
    const platform::AnimationEncodeResult file = format == Format::apng
                                                     ? platform::encodeApng(animation, o.scale)
                                                     : platform::encodeGif(animation, o.scale);
    if (!file.error.empty()) throw FileError(o.output, file.error);
    writeFileAtomically(o.output, file.bytes);
}

platform::AnimationDecodeResult decodeAnimation(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "GIF8"))
        return platform::decodeGif(bytes);
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P')
        return platform::decodeApng(bytes);
    return {std::nullopt, "not a PNG or GIF file"};
}

std::string frameName(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04zu.png", index + 1);
    return name;
}

void split(const std::string& input, const std::string& outdir) {
    const platform::AnimationDecodeResult decoded =
        decodeAnimation(readFile(input, animationFileLimit));
    if (!decoded.animation) throw FileError(input, decoded.error);
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    if (error || !std::filesystem::is_directory(outdir))
        throw FileError(outdir, "cannot make the folder" +
                                    (error ? ": " + error.message() : std::string()));
    const auto& frames = decoded.animation->frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string path = (std::filesystem::path(outdir) / frameName(i)).string();
        writePngFile(path, *frames[i].image);
        std::cout << path << ' ' << frames[i].durationMs << '\n';
    }
}

const char* const packFooter =
    R"(Frames are shown 125 ms each unless --fps or --durations says otherwise.
APNG keeps every colour and alpha level; GIF draws a pixel transparent when its
alpha is 0 and opaque otherwise, allows 255 colours a frame, and rounds durations
to hundredths of a second. At most 1000 frames, and 67108864 pixels in all frames
together at the output size.

Example:
  dotloom anim wave-1.png wave-2.png wave-3.png -o wave.png --fps 8 --scale 10
  dotloom anim split wave.png --outdir frames)";

} // namespace

void registerAnimCommands(CLI::App& app) {
    auto o = std::make_shared<PackOptions>();
    CLI::App* anim = app.add_subcommand(
        "anim", "Pack PNG frames into an animated PNG or GIF, or split one into frames.");
    anim->footer(packFooter);
    anim->add_option("FILES", o->files, "the frames, PNG files of one size, in order");
    anim->add_option("-o,--output", o->output, "the file to write: OUT.png (APNG) or OUT.gif");
    CLI::Option* fps =
        anim->add_option("--fps", o->fps, "frames a second, the same for every frame");
    anim->add_option("--durations", o->durations, "each frame's duration in ms: a,b,...")
        ->excludes(fps);
    anim->add_option("--scale", o->scale, "enlargement with hard pixel edges, 1 to 20")
        ->capture_default_str();

    struct SplitOptions {
        std::string input, outdir;
    };
    auto s = std::make_shared<SplitOptions>();
    CLI::App* splitCommand = anim->add_subcommand(
        "split", "Write each frame of an animated PNG or GIF as DIR/frame-0001.png, "
                 "frame-0002.png, ..., printing each file and its duration in ms.");
    splitCommand->add_option("IN", s->input, "the animated PNG or GIF to read")->required();
    splitCommand->add_option("--outdir", s->outdir, "the folder to write (made if missing)")
        ->required();
    splitCommand->callback([s] { split(s->input, s->outdir); });
    anim->callback([o, fps, splitCommand] {
        if (splitCommand->parsed()) {
            if (!o->files.empty() || !o->output.empty())
                throw UsageError("anim split: takes no frames or --output");
            return;
        }
        o->fpsGiven = fps->count() > 0;
        pack(*o);
    });
}

} // namespace dotloom::cli
