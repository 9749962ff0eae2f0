// The commands on .aseprite projects: projects here are written by the platform's
// writer (its reader is tested on files written by hand).
#include "Expectations.h"
#include "platform/aseprite/Aseprite.h"
#include "platform/aseprite/tests/AsepriteFileBuilder.h"

#include <nlohmann/json.hpp>

#include <filesystem>

using namespace dotloom::cli::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// 2x2 layer images: back is all white, dotA has red top-left, dotB has blue bottom-right, note has
// green along the top row.
const Rows back = {{"FFFFFFFF", "FFFFFFFF"}, {"FFFFFFFF", "FFFFFFFF"}};
const Rows dotA = {{"FF0000FF", "."}, {".", "."}};
const Rows dotB = {{".", "."}, {".", "0000FFFF"}};
const Rows note = {{"00FF00FF", "00FF00FF"}, {".", "."}};

// 2 × 2, three layers over two frames: a white background, a dot that moves, and a
// hidden note (named with a control character) in the first frame only.
platform::LayeredAnimation project() {
    platform::LayeredAnimation a;
    a.width = 2;
    a.height = 2;
    a.layers = {
        {"Back", true, true, 255}, {"Dot", true, false, 255}, {"Note\x1b", false, false, 200}};
    // Two entries, listed as "2 colours" and in JSON as FF0000FF and 0000FF80.
    a.palette = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    // One image shared by the Back cel of both frames.
    const platform::ImageRef white = pictureFromRows(back);
    // Frame 1 lasts 100 ms with all three cels; frame 2 lasts 250 ms and its null Note entry means
    // that layer has no cel there.
    a.frames = {{100, {white, pictureFromRows(dotA), pictureFromRows(note)}},
                {250, {white, pictureFromRows(dotB), nullptr}}};
    return a;
}

// Encodes project() with the platform writer to folder/name and returns the path; each call
// rewrites the file.
std::string writeProject(const TemporaryFolder& folder, const std::string& name = "walk.aseprite") {
    const std::string path = folder / name;
    writeBytes(path, platform::encodeAseprite(project()).bytes);
    return path;
}

// The visible layers composited: the red dot over white in frame 1, the blue dot in frame 2. The
// hidden note never shows.
const Rows composite1 = {{"FF0000FF", "FFFFFFFF"}, {"FFFFFFFF", "FFFFFFFF"}};
const Rows composite2 = {{"FFFFFFFF", "FFFFFFFF"}, {"FFFFFFFF", "0000FFFF"}};

} // namespace

TEST(LayersCommand, ListsLayersAndFramesAsTextAndJson) {
    TemporaryFolder folder;
    const std::string path = writeProject(folder);
    const CommandResult text = runDotloom({"layers", path});
    expectSuccess(text);
    // The text listing prints the name's control character as \x1b, and gives each layer's cels as
    // a frame range, or one frame for Note.
    EXPECT_EQ(lines(text.out), (std::vector<std::string>{
                                   path + ": 2x2, 3 layers, 2 frames, 2 colours",
                                   "layer 1 Back: visible, locked, opacity 255, cels in frames 1-2",
                                   "layer 2 Dot: visible, opacity 255, cels in frames 1-2",
                                   "layer 3 Note\\x1b: hidden, opacity 200, a cel in frame 1",
                                   "frame 1: 100 ms", "frame 2: 250 ms"}));
    const CommandResult json = runDotloom({"layers", path, "--json"});
    expectSuccess(json);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["width"], 2);
    // JSON keeps the raw name, and cels holds zero-based frame indices: {0} for Note, {0,1} for
    // Back.
    EXPECT_EQ(parsed["layers"][2], (nlohmann::json{{"name", "Note\x1b"},
                                                   {"visible", false},
                                                   {"locked", false},
                                                   {"opacity", 200},
                                                   {"cels", {0}}}));
    EXPECT_EQ(parsed["layers"][0]["cels"], (nlohmann::json{0, 1}));
    EXPECT_EQ(parsed["frames"], (nlohmann::json{{{"duration", 100}}, {{"duration", 250}}}));
    // RGBA hex, the second entry keeping alpha 128 as 80.
    EXPECT_EQ(parsed["palette"], (nlohmann::json{"FF0000FF", "0000FF80"}));
}

// anim and sheet take a project's composite frames: at their own durations unless
// told otherwise, beside PNG frames, and split back frame by frame or cel by cel.
TEST(ProjectCommands, AnimAndSheetUseTheComposite) {
    TemporaryFolder folder;
    const std::string path = writeProject(folder);
    writePicture(folder / "still.png", back);
    // The project's two frames, then a PNG still; split shows the frames keep 100 and 250 ms and
    // the still gets 125.
    expectSuccess(runDotloom({"anim", path, folder / "still.png", "-o", folder / "out.png"}));
    CommandResult split =
        runDotloom({"anim", "split", folder / "out.png", "--outdir", folder / "a"});
    expectSuccess(split);
    EXPECT_EQ(lines(split.out), (std::vector<std::string>{folder / "a/frame-0001.png 100",
                                                          folder / "a/frame-0002.png 250",
                                                          folder / "a/frame-0003.png 125"}));
    EXPECT_EQ(readPicture(folder / "a/frame-0001.png"), composite1);
    EXPECT_EQ(readPicture(folder / "a/frame-0002.png"), composite2);

    // --durations replaces each frame's duration in order, and the GIF keeps 30 and 40 through a
    // split.
    expectSuccess(runDotloom({"anim", path, "-o", folder / "fast.gif", "--durations", "30,40"}));
    split = runDotloom({"anim", "split", folder / "fast.gif", "--outdir", folder / "g"});
    EXPECT_EQ(lines(split.out), (std::vector<std::string>{folder / "g/frame-0001.png 30",
                                                          folder / "g/frame-0002.png 40"}));
    // The list must have one duration per frame, otherwise exit 2.
    expectFailure(runDotloom({"anim", path, "-o", folder / "x.png", "--durations", "30"}), 2,
                  "1 durations for 2 frames");

    // split reads the project directly, one PNG per composite frame.
    split = runDotloom({"anim", "split", path, "--outdir", folder / "p"});
    expectSuccess(split);
    EXPECT_EQ(lines(split.out), (std::vector<std::string>{folder / "p/frame-0001.png 100",
                                                          folder / "p/frame-0002.png 250"}));
    EXPECT_EQ(readPicture(folder / "p/frame-0002.png"), composite2);

    expectSuccess(runDotloom({"sheet", path, "-o", folder / "sheet.png", "--columns", "2", "--json",
                              folder / "sheet.json"}));
    const Rows sheet = readPicture(folder / "sheet.png");
    // Two 2-wide frames side by side make a 4-wide sheet; its top row is frame 1's top row
    // followed by frame 2's.
    EXPECT_EQ(sheet[0], (std::vector<std::string>{"FF0000FF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF"}));
    const auto map = nlohmann::json::parse(
        std::string(reinterpret_cast<const char*>(readBytes(folder / "sheet.json").data()),
                    readBytes(folder / "sheet.json").size()));
    // Each frame is named by the project's file name and its one-based number after '#'.
    EXPECT_EQ(map["frames"][0]["filename"], "walk.aseprite#1");
    EXPECT_EQ(map["frames"][1]["filename"], "walk.aseprite#2");
}

// Every layer's cel of every frame, hidden layers and empty cels too, named by the
// layer's place; the printed name has its control characters spelled out.
TEST(ProjectCommands, SplitsEveryLayerAndFrame) {
    TemporaryFolder folder;
    const std::string path = writeProject(folder);
    // --layers writes one PNG per layer per frame, named by two-digit layer and four-digit frame
    // numbers, and prints each with its duration and escaped layer name.
    const CommandResult split =
        runDotloom({"anim", "split", path, "--layers", "--outdir", folder / "cels"});
    expectSuccess(split);
    const std::string cels = folder / "cels/";
    EXPECT_EQ(lines(split.out),
              (std::vector<std::string>{cels + "layer-01-frame-0001.png 100 Back",
                                        cels + "layer-01-frame-0002.png 250 Back",
                                        cels + "layer-02-frame-0001.png 100 Dot",
                                        cels + "layer-02-frame-0002.png 250 Dot",
                                        cels + "layer-03-frame-0001.png 100 Note\\x1b",
                                        cels + "layer-03-frame-0002.png 250 Note\\x1b"}));
    // Cels are written as drawn, not composited, so Dot in frame 2 is the bare blue dot.
    EXPECT_EQ(readPicture(cels + "layer-02-frame-0002.png"), dotB);
    EXPECT_EQ(readPicture(cels + "layer-03-frame-0001.png"), note);
    // Note has no cel in frame 2 yet still gets a file, all empty.
    EXPECT_EQ(readPicture(cels + "layer-03-frame-0002.png"), (Rows{{".", "."}, {".", "."}}));
}

// What the reader leaves out is noted on standard error; the command still works.
TEST(ProjectCommands, NotesWhatTheReaderLeftOut) {
    TemporaryFolder folder;
    // Built by hand with the test builder, since the expected notes show this file holds a group
    // 'Body' and a layer 'Arm' using multiply blending.
    platform::test::File file;
    file.width = 1, file.height = 1;
    file.frames = {
        {100,
         {platform::test::layerChunk("Body", 3, 1), platform::test::layerChunk("Arm", 3, 0, 1, 1),
          platform::test::imageCel(1, 0, 0, 1, 1, platform::test::rgbaPixels({0xFF0000FF}))}}};
    writeBytes(folder / "group.ase", file.bytes());
    const CommandResult result =
        runDotloom({"anim", "split", folder / "group.ase", "--outdir", folder / "o"});
    // Exit 0 despite the notes; each note is one standard error line with the file name.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(lines(result.err),
              (std::vector<std::string>{
                  "dotloom: " + folder / "group.ase" +
                      ": note: group 'Body' flattened into the layers inside it",
                  "dotloom: " + folder / "group.ase" +
                      ": note: layer 'Arm' uses blend mode multiply, composited as normal"}));
    // The single red cel still composites into the one frame.
    EXPECT_EQ(readPicture(folder / "o/frame-0001.png"), (Rows{{"FF0000FF"}}));
}

TEST(ProjectCommands, ErrorsNameTheFileAndWhatIsWrong) {
    TemporaryFolder folder;
    const std::string path = writeProject(folder);
    std::vector<uint8_t> cut = readBytes(path);
    // Dropping the last 10 bytes leaves a file shorter than its header says, which the reader
    // reports as corrupt.
    cut.resize(cut.size() - 10);
    writeBytes(folder / "cut.aseprite", cut);
    writePicture(folder / "pic.png", back);
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string mentions;
    };
    // Bad or missing files exit 1 with the file name and cause; layers without its FILE argument
    // is a usage error, exit 2.
    const Row rows[] = {
        {{"layers", folder / "cut.aseprite"},
         1,
         "cut.aseprite: corrupt .aseprite file: its header says"},
        {{"layers", folder / "pic.png"}, 1, "pic.png: not an .aseprite file"},
        {{"layers", folder / "missing.aseprite"}, 1, "missing.aseprite: cannot open"},
        {{"anim", folder / "cut.aseprite", "-o", folder / "out.png"}, 1, "cut.aseprite: corrupt"},
        {{"anim", "split", folder / "pic.png", "--layers", "--outdir", folder / "d"},
         1,
         "not an .aseprite file"},
        {{"sheet", folder / "cut.aseprite", "-o", folder / "out.png"}, 1, "cut.aseprite: corrupt"},
        {{"layers"}, 2, "FILE"},
    };
    for (const Row& row : rows) {
        // Labels each failure with the row's arguments.
        SCOPED_TRACE(testing::PrintToString(row.args));
        expectFailure(runDotloom(row.args), row.exitCode, row.mentions);
        // No failing command may leave out.png or the d folder behind.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
        EXPECT_FALSE(std::filesystem::exists(folder / "d"));
    }
}
