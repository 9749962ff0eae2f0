/*
 * Registers the "layers" subcommand, which reads a layered animation project and prints its size,
 * layers, frames and palette, either as readable lines or as JSON. The callback reads the file
 * with readProjectFile and passes the result to printText or printJson. Both printers get each
 * layer's frames from framesWithCels. The text form turns those frames into 1-based ranges with
 * frameRanges, while the JSON form keeps the raw 0-based indexes.
 */
#include "hosts/cli/AnimationInput.h"
#include "hosts/cli/Commands.h"
#include "platform/foundation/TerminalText.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

namespace dotloom::cli {

namespace {

using platform::LayeredAnimation;

// The frames (from 0) in which a layer has a cel.
std::vector<size_t> framesWithCels(const LayeredAnimation& project, size_t layer) {
    // Frames are scanned in ascending order, so the list is sorted and has no duplicates;
    // frameRanges depends on that order to find runs.
    std::vector<size_t> frames;
    for (size_t f = 0; f < project.frames.size(); ++f)
        if (project.cel(f, layer)) frames.push_back(f);
    return frames;
}

// "1-4, 7": frames counted from 1, runs shortened.
std::string frameRanges(const std::vector<size_t>& frames) {
    std::string text;
    // Each pass extends end over a run of consecutive frames, then emits the run's start and, if
    // longer than one, "-" and its end. For {0,1,2,3,6}: the first pass runs end to 3 and writes
    // "1-4", the next writes ", 7". An empty list gives an empty string.
    for (size_t i = 0; i < frames.size();) {
        size_t end = i;
        while (end + 1 < frames.size() && frames[end + 1] == frames[end] + 1)
            ++end;
        text += (text.empty() ? "" : ", ") + std::to_string(frames[i] + 1);
        if (end > i) text += "-" + std::to_string(frames[end] + 1);
        i = end + 1;
    }
    return text;
}

// Appends "s" for every count but 1, so 0 gives "0 layers" and 1 gives "1 layer".
std::string count(size_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string hexColour(const platform::PaletteEntry& c) {
    // Nine bytes hold the eight hex digits, two per channel in red, green, blue, alpha order, plus
    // the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.red, c.green, c.blue, c.alpha);
    return text;
}

// The header line comes first, then one line per layer, then one line per frame with its duration.
void printText(const std::string& path, const LayeredAnimation& project) {
    std::cout << path << ": " << project.width << "x" << project.height << ", "
              << count(project.layers.size(), "layer") << ", "
              << count(project.frames.size(), "frame") << ", "
              << count(project.palette.size(), "colour") << '\n';
    for (size_t l = 0; l < project.layers.size(); ++l) {
        const platform::AnimationLayer& layer = project.layers[l];
        const std::vector<size_t> cels = framesWithCels(project, l);
        // Layer names pass through escapeControlCharacters before reaching the terminal, and the
        // int cast makes the opacity print as a number even if its type is character-sized.
        std::cout << "layer " << l + 1 << " " << platform::escapeControlCharacters(layer.name)
                  << ": " << (layer.visible ? "visible" : "hidden")
                  << (layer.locked ? ", locked" : "") << ", opacity " << int(layer.opacity)
                  << (cels.empty()       ? ", no cels"
                      : cels.size() == 1 ? ", a cel in frame " + frameRanges(cels)
                                         : ", cels in frames " + frameRanges(cels))
                  << '\n';
    }
    for (size_t f = 0; f < project.frames.size(); ++f)
        std::cout << "frame " << f + 1 << ": " << project.frames[f].durationMs << " ms\n";
}

// ordered_json keeps keys in insertion order, so the output always lists width, height, layers,
// frames, palette in that order.
void printJson(const LayeredAnimation& project) {
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (size_t l = 0; l < project.layers.size(); ++l) {
        const platform::AnimationLayer& layer = project.layers[l];
        layers.push_back({{"name", layer.name},
                          {"visible", layer.visible},
                          {"locked", layer.locked},
                          {"opacity", layer.opacity},
                          {"cels", framesWithCels(project, l)}});
    }
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (const platform::LayeredFrame& frame : project.frames)
        frames.push_back({{"duration", frame.durationMs}});
    nlohmann::ordered_json palette = nlohmann::ordered_json::array();
    for (const platform::PaletteEntry& colour : project.palette)
        palette.push_back(hexColour(colour));
    const nlohmann::ordered_json out{{"width", project.width},
                                     {"height", project.height},
                                     {"layers", std::move(layers)},
                                     {"frames", std::move(frames)},
                                     {"palette", std::move(palette)}};
    // The replace handler makes invalid UTF-8, as in a layer name, come out as replacement
    // characters instead of throwing; ensure_ascii is off, so valid non-ASCII text stays as it is.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

} // namespace

void registerLayersCommand(CLI::App& app) {
    struct Options {
        std::string input;
        bool json = false;
    };
    // CLI11 writes parsed values into these members through the references given to add_option and
    // add_flag; the shared_ptr captured by the callback keeps them alive until it runs.
    auto o = std::make_shared<Options>();
    CLI::App* layers = app.add_subcommand(
        "layers", "List a project's layers (bottom first) and frames: .aseprite or .ase files.");
    layers->add_option("FILE", o->input, "the project to read")->required();
    layers->add_flag("--json", o->json,
                     "write JSON instead: width, height, layers ({name, visible, locked, "
                     "opacity, cels: the frames with a cel, from 0}), frames ({duration}) and "
                     "palette (RRGGBBAA)");
    layers->footer("Layers and frames are counted from 1 in the listing, from 0 in JSON (as in\n"
                   "Studio scripts). Group layers are flattened into the layers inside them,\n"
                   "with a note on standard error.\n\n"
                   "Examples:\n  dotloom layers walk.aseprite\n"
                   "  dotloom layers walk.aseprite --json > walk-layers.json");
    // Runs only after parsing succeeded, so the required FILE is filled in.
    layers->callback([o] {
        const LayeredAnimation project = readProjectFile(o->input);
        if (o->json)
            printJson(project);
        else
            printText(o->input, project);
    });
}

} // namespace dotloom::cli
