/*
 * Implements the "sheet" command and its "split" subcommand. "sheet" packs sprite pictures into
 * one grid PNG, with an optional JSON map; "split" cuts a sheet back into one PNG per cell. CLI11
 * fills shared option structs, and the callbacks read them when the command runs. Packing goes
 * inputs → frameNames (only when a map is asked for) → readSprites → SpriteSheet::pack →
 * OutputFiles. Splitting goes parseCell → gridOfSheet → cutCell for each cell → OutputFiles. Both
 * stage their files and write them with a single commit at the end, and the sheet callback packs
 * only when no subcommand was chosen.
 */
#include "hosts/cli/AnimationInput.h"
#include "hosts/cli/BatchRunner.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Examples.h"
#include "hosts/cli/Files.h"
#include "hosts/cli/SheetMap.h"
#include "hosts/cli/SpriteSheet.h"
#include "hosts/cli/Streams.h"
#include "platform/graphics/Png.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <regex>
#include <set>

namespace dotloom::cli {

namespace {

namespace fs = std::filesystem;

// columns stays 0 unless --columns is given, whose check accepts only 1 and up; pack receives the
// 0 as it is. scale starts at 1, so the default is no enlargement.
struct PackOptions {
    std::vector<std::string> inputs;
    std::string output, json;
    int64_t columns = 0, padding = 0, scale = 1;
};

// cell holds the raw "WxH" text, which is parsed only when split runs, so a bad value becomes a
// UsageError at that point.
struct SplitOptions {
    std::string input, cell, outdir;
    int64_t padding = 0;
    bool keepEmpty = false;
};

// Standard stream names pass through unchanged, and any other path is cut to its last component,
// so "art/walk.png" names its frame "walk.png".
std::string fileName(const std::string& path) {
    return isStandardStream(path) ? path : fs::path(path).filename().string();
}

// The names a map gives the frames; an engine looks frames up by name, so two
// alike would make one of them unreachable.
std::vector<std::string> frameNames(const std::vector<std::string>& inputs) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // Only file names are compared, so "a/walk.png" and "b/walk.png" collide and throw even though
    // their paths differ.
    for (const std::string& input : inputs) {
        names.push_back(fileName(input));
        if (!seen.insert(names.back()).second)
            throw UsageError("--json: two sprites are named " + names.back());
    }
    return names;
}

// The span points into text without copying it, so it is valid only while text lives and is
// unchanged.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// pictures and names are parallel: entry i of one belongs with entry i of the other, and a project
// adds one entry to each for every frame.
struct Sprites {
    std::vector<platform::ImageRef> pictures;
    std::vector<std::string> names;
};

// Each input's sprites with their names in the map: a PNG is one sprite, a project
// one for each composite frame ("walk.aseprite#1", "#2", ...; a single frame keeps
// the file's name).
Sprites readSprites(const std::vector<std::string>& inputs, const std::vector<std::string>& names) {
    Sprites sprites;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Standard input is always read as a PNG, whatever isProjectFile would say of its name.
        if (isStandardStream(inputs[i]) || !isProjectFile(inputs[i])) {
            sprites.pictures.push_back(readPngInput(inputs[i]));
            sprites.names.push_back(names[i]);
            continue;
        }
        const platform::Animation frames = readProjectFrames(inputs[i]);
        for (size_t f = 0; f < frames.frames.size(); ++f) {
            sprites.pictures.push_back(frames.frames[f].image);
            // f counts from 0 but the suffix counts from 1, so the first of several frames is
            // "#1".
            sprites.names.push_back(
                frames.frames.size() == 1 ? names[i] : names[i] + "#" + std::to_string(f + 1));
        }
    }
    return sprites;
}

// The sheet and its map are written together or not at all; what goes to standard
// output goes first, so that a broken pipe leaves the files untouched too.
void pack(const PackOptions& o) {
    if (o.inputs.empty()) throw UsageError("sheet: give the sprite PNGs to pack");
    if (o.output.empty()) throw UsageError("sheet: give -o SHEET for the packed PNG");
    // Both on standard output would mix PNG and JSON bytes in one stream.
    if (isStandardStream(o.output) && isStandardStream(o.json))
        throw UsageError("sheet: -o - and --json - cannot share standard output");
    // Only two real paths are compared; when either is standard output, the two cannot be the same
    // file.
    if (!o.json.empty() && !isStandardStream(o.output) && !isStandardStream(o.json))
        refuseSameFile("-o", o.output, "--json", o.json);
    refuseTerminalOutput(o.output);
    // Without --json the raw input paths serve as names and repeats are allowed, since no map will
    // be written to look them up.
    const Sprites sprites = readSprites(o.inputs, o.json.empty() ? o.inputs : frameNames(o.inputs));
    const std::vector<std::string>& names = sprites.names;
    const SpriteSheet sheet = SpriteSheet::pack(sprites.pictures, o.columns, o.padding, o.scale);
    OutputFiles files;
    // Standard output is written at once rather than staged, so it goes out before the committed
    // files.
    if (isStandardStream(o.output))
        writePngOutput(o.output, *sheet.picture());
    else
        files.addPng(o.output, *sheet.picture());
    if (!o.json.empty()) {
        const std::string map = sheetMapJson(
            sheet, names, isStandardStream(o.output) ? "" : fileName(o.output), o.scale);
        // The flush makes a failed write show up here, before commit, so a broken pipe stops the
        // run with nothing written to disk.
        if (isStandardStream(o.json) && !(std::cout << map << std::flush))
            throw FileError("standard output", "write failed");
        if (!isStandardStream(o.json)) files.add(o.json, bytesOf(map));
    }
    // The sheet and the map file are only staged until this point, so any throw above leaves both
    // unwritten.
    files.commit();
}

std::pair<int64_t, int64_t> parseCell(const std::string& text) {
    // Capping each side at six digits keeps stoll in range; "16x24" gives {16, 24}, while "0x8",
    // "16X24", " 16x24" or a side above pngMaxSide reach the UsageError.
    static const std::regex form(R"(([0-9]{1,6})x([0-9]{1,6}))");
    std::smatch match;
    if (std::regex_match(text, match, form)) {
        const int64_t width = std::stoll(match[1].str()), height = std::stoll(match[2].str());
        if (width >= 1 && height >= 1 && width <= platform::pngMaxSide &&
            height <= platform::pngMaxSide)
            return {width, height};
    }
    throw UsageError("--cell: '" + text + "' is not WxH with sides of 1 to " +
                     std::to_string(platform::pngMaxSide));
}

// "walk.png" cut into 12 cells gives walk-00.png to walk-11.png: numbered by
// position, so the names sort in sheet order and stay put when empty cells are
// skipped.
std::string cellName(const std::string& sheet, int64_t index, int64_t count) {
    // A sheet read from standard input has no file name, so its cells are "cell-NN.png".
    const std::string stem = isStandardStream(sheet) ? "cell" : fs::path(sheet).stem().string();
    std::string number = std::to_string(index);
    // Worked example: count 12 gives 11, which has 2 digits, so index 3 becomes "03"; count 1
    // gives "0", which has 1 digit, so index 0 stays "0".
    const size_t digits = std::to_string(std::max<int64_t>(count - 1, 0)).size();
    // The min keeps the unsigned subtraction from wrapping if an index ever had more digits than
    // the width.
    number.insert(0, digits - std::min(digits, number.size()), '0');
    return stem + "-" + number + ".png";
}

// Every cell is written, or none: a cell that cannot be written leaves the folder
// as it was.
void split(const SplitOptions& o) {
    // The cell size is parsed before anything else, so a bad --cell is reported before the input
    // is read.
    const auto [cellWidth, cellHeight] = parseCell(o.cell);
    if (isStandardStream(o.outdir)) throw UsageError("--outdir: give a folder");
    const platform::ImageRef sheet = readPngInput(o.input);
    const SheetGrid grid = gridOfSheet(*sheet, cellWidth, cellHeight, o.padding);
    // The folder is created before any cell is staged, but the cells themselves reach it only at
    // commit.
    createOutputFolder(o.outdir);
    const int64_t count = grid.columns * grid.rows;
    OutputFiles cells;
    // Cells are numbered 0 to count − 1 in the order cutCell takes them, so skipped empty cells
    // leave gaps in the numbering rather than shifting the later names.
    for (int64_t i = 0; i < count; ++i) {
        const platform::ImageRef cell = cutCell(*sheet, grid, i);
        // Fully clear cells are skipped unless --keep-empty is set.
        if (!o.keepEmpty && isFullyClear(*cell)) continue;
        cells.addPng((fs::path(o.outdir) / cellName(o.input, i, count)).string(), *cell);
    }
    cells.commit();
}

void addSplit(CLI::App& sheet) {
    auto o = std::make_shared<SplitOptions>();
    CLI::App* c = sheet.add_subcommand(
        "split", "Cut a sheet into cells, one PNG each, skipping fully clear cells.");
    c->add_option("SHEET", o->input, "the sheet PNG; - reads standard input")->required();
    c->add_option("--cell", o->cell, "the cell size, WxH in pixels")->required();
    c->add_option("--outdir", o->outdir, "the folder for the cells (created if missing)")
        ->required();
    c->add_option("--padding", o->padding, "clear pixels between neighbouring cells")
        ->check(CLI::Range(int64_t(0), platform::pngMaxSide))
        ->capture_default_str();
    c->add_flag("--keep-empty", o->keepEmpty, "write fully clear cells too");
    c->footer(sheetSplitExamples());
    c->callback([o] { split(*o); });
}

} // namespace

void registerSheetCommands(CLI::App& app) {
    auto o = std::make_shared<PackOptions>();
    CLI::App* sheet = app.add_subcommand(
        "sheet", "Pack sprites into one sheet PNG in the order given, or split a sheet.");
    sheet->add_option("FILES", o->inputs,
                      "the sprite PNGs, in order, or .aseprite/.ase projects (each composite "
                      "frame a sprite); - reads a PNG from standard input");
    sheet->add_option("-o,--output", o->output, "the sheet PNG to write; - for standard output");
    sheet->add_option("--columns", o->columns, "sprites per row (default: a near-square grid)")
        ->check(CLI::Range(int64_t(1), platform::pngMaxSide));
    sheet->add_option("--padding", o->padding, "clear pixels between neighbouring sprites")
        ->check(CLI::Range(int64_t(0), platform::pngMaxSide))
        ->capture_default_str();
    sheet->add_option("--scale", o->scale, "whole-number enlargement, hard pixel edges")
        ->check(CLI::Range(int64_t(1), platform::pngMaxSide))
        ->capture_default_str();
    sheet->add_option("--json", o->json,
                      "also write where each sprite sits, as JSON for game engines; - for "
                      "standard output");
    sheet->footer(sheetExamples());
    addSplit(*sheet);
    // get_subcommands lists the subcommands chosen on the command line, so "sheet split ..." runs
    // only split, and pack runs only for plain "sheet".
    sheet->callback([o, sheet] {
        if (sheet->get_subcommands().empty()) pack(*o);
    });
}

} // namespace dotloom::cli
