/*
 * Builds the example text shown at the foot of help pages. Most sprite commands share one
 * three-line template filled in from a table of typical options. The sprite group page, new, the
 * sheet pages and the overview are fixed strings.
 */
#include "hosts/cli/Examples.h"

#include <map>

namespace dotloom::cli {

namespace {

// Options that make a typical call of each sprite edit.
const std::map<std::string, std::string>& typicalOptions() {
    // Each value is either empty or starts with a space, so it can be appended directly after the
    // file arguments.
    static const std::map<std::string, std::string> options{
        {"paint", " --at 3,4 --color F00"},
        {"fill", " --at 0,0 --color 0F0"},
        {"shade", " --highlight --at 2,2 --size 3"},
        {"move", " --by 1,0"},
        {"flip", ""},
        {"rotate", " --direction left"},
        {"outline", " --color 000"},
        {"posterize", ""},
        {"trim", ""},
        {"export", " --scale 10"},
    };
    return options;
}

} // namespace

std::string spriteExamples(const std::string& command) {
    if (command.empty())
        return "Examples:\n"
               "  dotloom sprite export hero.png -o hero-sticker.png --scale 10\n"
               "  dotloom sprite export sprites/*.png --outdir stickers --jobs 4\n"
               "  dotloom sprite outline hero.png -o - | dotloom sprite export - -o sticker.png\n"
               "  dotloom sprite new 16 16 -o blank.png\n\n"
               "Pictures (files or standard input) of up to 16384 pixels a side and 67108864\n"
               "in all, 1 GiB at most; larger ones are refused from their header.";
    // new takes a width and a height rather than an input file, so the input-file template does
    // not fit it.
    if (command == "new")
        return "Examples:\n"
               "  dotloom sprite new 16 16 -o blank.png\n"
               "  dotloom sprite new 16 16 -o - | dotloom sprite paint - -o dot.png --at 0,0 "
               "--color F00";
    // at() throws std::out_of_range for a command missing from the table, so every sprite command
    // other than new needs an entry there.
    const std::string options = typicalOptions().at(command);
    const std::string call = "  dotloom sprite " + command;
    return "Examples:\n" + call + " hero.png -o hero-" + command + ".png" + options + "\n" + call +
           " sprites/*.png --outdir out --jobs 4" + options + "\n" + call + " - -o -" + options +
           " < hero.png > hero-" + command + ".png";
}

std::string sheetExamples() {
    return "Examples:\n"
           "  dotloom sheet walk-*.png -o walk.png --columns 4 --padding 1 --json walk.json\n"
           "  dotloom sheet walk-*.png -o - --scale 2 > walk-2x.png\n"
           "  dotloom sheet walk.aseprite -o walk.png --json walk.json\n"
           "  dotloom sheet split walk.png --cell 16x16 --padding 1 --outdir frames";
}

std::string sheetSplitExamples() {
    return "Examples:\n"
           "  dotloom sheet split walk.png --cell 16x16 --outdir frames\n"
           "  dotloom sheet split walk.png --cell 16x16 --padding 1 --outdir frames --keep-empty\n"
           "  dotloom sheet a.png b.png -o - | dotloom sheet split - --cell 16x16 --outdir frames";
}

std::string overviewExamples() {
    return "Examples:\n"
           "  dotloom sprite export hero.png -o hero-sticker.png --scale 10\n"
           "  dotloom sprite export sprites/*.png --outdir stickers --jobs 4\n"
           "  dotloom sprite outline hero.png -o - | dotloom sprite export - -o sticker.png\n"
           "  dotloom sheet walk-*.png -o walk.png --columns 4 --json walk.json\n"
           "  dotloom sheet split walk.png --cell 16x16 --outdir frames\n"
           "  dotloom help sprite export\n"
           "  dotloom --version";
}

} // namespace dotloom::cli
