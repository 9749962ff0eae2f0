/*
 * Tests of three edits on the whole picture. Outline paints a rim on clear pixels that touch a
 * shape. Posterize moves each colour channel to one of four levels. trimCanvas crops the bitmap to
 * the box of its visible pixels. Pictures are checked as fixture strings or packed pixel bytes,
 * and edits run inside fixture events so that undo counts and undo behaviour can be checked too.
 */
#include "DocumentFixture.h"
#include "Recorder.h"
#include "kit/palette/Palette.h"

#include <functional>
#include <set>

using namespace dotloom;
using namespace dotloom::test;

TEST(Outline, RimsEdgeNeighboursWithTheShadowOfTheShape) {
    Document doc(5, 5);
    doc.set({2, 2}, makeColor(0xFF, 0x33, 0x29));
    doc.event([&] { doc->outline(std::nullopt); });
    for (int64_t y = 0; y < 5; ++y)
        for (int64_t x = 0; x < 5; ++x) {
            const ColorComponents c = doc.at({x, y});
            // Taxicab distance: d = 1 marks the four edge neighbours. The diagonals (d = 2) must
            // stay clear.
            const int64_t d = std::abs(x - 2) + std::abs(y - 2);
            if (d == 1) {
                // Each channel is two thirds of the source, rounded down: FF is 255 → 170 (AA), 33
                // is 51 → 34 (22), and 29 is 41 → 27 (1B).
                EXPECT_EQ(c, makeColor(0xAA, 0x22, 0x1B)) << x << "," << y;
            } else if (d > 1) {
                EXPECT_EQ(symbol(c), '.') << x << "," << y;
            }
        }
    EXPECT_TRUE(doc->currentOperationPixelPoints.empty());
}

TEST(Outline, AGivenColourPaintsTheRimAndEachCallAddsARing) {
    Document doc(7, 5);
    doc.draw(".......\n"
             ".......\n"
             "...R...\n"
             ".......\n"
             ".......");
    // The second call treats the first ring as part of the shape, so the rims grow as diamonds,
    // one layer per call.
    doc->outline(colour('K'));
    doc->outline(colour('G'));
    EXPECT_EQ(doc.picture(), rows({
                                 "...G...",
                                 "..GKG..",
                                 ".GKRKG.",
                                 "..GKG..",
                                 "...G...",
                             }));
}

TEST(Outline, PrefersTheNeighbourBelowThenRightAboveLeft) {
    Document doc(3, 3);
    doc.draw(".G.\n"
             "B.R\n"
             ".W.");
    doc->palette = Palette::rrggbb();
    doc->outline(std::nullopt);
    EXPECT_EQ(doc.at({1, 1}), makeColor(0xAA, 0xAA, 0xAA)); // white below beats the rest
    EXPECT_EQ(doc.at({0, 0}), makeColor(0, 0, 0xAA));       // blue below beats green right
    EXPECT_EQ(doc.at({0, 2}), makeColor(0xAA, 0xAA, 0xAA)); // white right beats blue above
    EXPECT_EQ(doc.at({2, 2}), makeColor(0xAA, 0, 0));       // red above beats white left
}

TEST(Outline, WithNothingToOutlineStillRefreshes) {
    Document doc(2, 2);
    auto recorder = Recorder::attach(*doc.controller);
    doc->outline(colour('K'));
    EXPECT_EQ(doc.picture(), rows({"..", ".."}));
    // The refresh happens even though no pixel changed.
    EXPECT_EQ(recorder->count("documentChanged"), 1);
}

TEST(Posterize, SendsColourChannelsToFourLevelsAndKeepsOpacity) {
    Document doc(16, 16);
    for (int64_t i = 0; i < 256; ++i)
        doc.set({i % 16, i / 16},
                makeColor(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), i % 2 ? 255 : uint8_t(i)));
    const std::vector<uint32_t> before = doc.pixels();
    doc.event([&] { doc->posterize(); });
    std::set<uint8_t> reds, greens, blues;
    for (int64_t i = 0; i < 256; ++i) {
        const ColorComponents c = doc.at({i % 16, i / 16});
        reds.insert(c.red), greens.insert(c.green), blues.insert(c.blue);
        EXPECT_EQ(c.opacity, i % 2 ? 255 : i);
    }
    // Four evenly spaced levels, 85 apart (255 / 3).
    const std::set<uint8_t> levels{0, 85, 170, 255};
    EXPECT_EQ(reds, levels);
    EXPECT_EQ(greens, levels);
    EXPECT_EQ(blues, levels);
    EXPECT_EQ(doc.at({10, 2}).red, 0);  // 42 is nearer 0
    EXPECT_EQ(doc.at({11, 2}).red, 85); // 43 is nearer 85
    doc.undo();
    EXPECT_EQ(doc.pixels(), before);
}

// Outline and posterize are each one step: undo takes the whole change back, and
// redo then has nothing to do again.
TEST(WholePictureSteps, UndoRestoresAndRedoDoesNothing) {
    struct Row {
        const char* name;
        std::vector<ColorComponents> before; // 2 × 2, in reading order
        std::function<void(DocumentController&)> operation;
    };
    const ColorComponents red = colour('R'), clear = colour('.');
    const Row cases[] = {
        {"outline", {red, clear, clear, clear}, [](auto& c) { c.outline(colour('K')); }},
        {"posterize",
         {makeColor(42, 43, 200), makeColor(128, 0, 255, 100), clear, red},
         [](auto& c) { c.posterize(); }},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(2, 2);
        for (int64_t i = 0; i < 4; ++i)
            doc.set({i % 2, i / 2}, c.before[size_t(i)]);
        const std::vector<uint32_t> before = doc.pixels();
        doc.event([&] { c.operation(*doc.controller); });
        // The edit must really change the bytes; otherwise the restored bytes after undo would
        // prove nothing.
        EXPECT_NE(doc.pixels(), before);
        doc.undo();
        EXPECT_EQ(doc.pixels(), before);
        // A single undo empties the stack, so each edit registered exactly one step.
        EXPECT_FALSE(doc.undoManager->canUndo());
        doc.redo();
        EXPECT_EQ(doc.pixels(), before);
    }
}

TEST(Trim, CropsToTheVisiblePixels) {
    auto view = std::make_shared<Recorder>();
    auto controller = DocumentController::make(view);
    auto& doc = *controller;
    doc.setContext(platform::BitmapContext::make(16, 16));
    ContextDataManager(*doc.context()).setColorComponents(colour('R'), {3, 5});
    ContextDataManager(*doc.context()).setColorComponents(colour('G'), {10, 12});
    // R at (3, 5) and G at (10, 12) give a box from x 3 to 10 and y 5 to 12, which is 8 × 8.
    doc.trimCanvas();
    ASSERT_EQ(doc.context()->width(), 8);
    ASSERT_EQ(doc.context()->height(), 8);
    EXPECT_EQ(symbol(doc.getColorComponents({0, 0})), 'R');
    EXPECT_EQ(symbol(doc.getColorComponents({7, 7})), 'G');
    EXPECT_FALSE(doc.context()->shouldAntialias());
    EXPECT_EQ(doc.contextDataManager()->dataPointer, doc.context()->data());
    // Shown first, then fitted.
    EXPECT_EQ(view->log, (std::vector<std::string>{"showImage", "sizeChanged"}));
    EXPECT_EQ(view->shownImage->width(), 8);
}

TEST(Trim, KeepsPixelsInTheCornersOfTheBox) {
    Document doc(6, 5);
    doc.draw("......\n"
             "...R..\n"
             "....G.\n"
             ".B....\n"
             "......");
    doc.event([&] { doc->trimCanvas(); });
    // The visible box spans x 1 to 4 and y 1 to 3, so the result is 4 × 3. Each corner of that box
    // holds one coloured pixel or lies next to one.
    EXPECT_EQ(doc.picture(), rows({"..R.", "...G", "B..."}));
    EXPECT_EQ(doc.undoManager->undoCount(), 1u);
    doc.undo(); // the step exists but the trim stays
    EXPECT_EQ(doc.context().width(), 4);
}

TEST(Trim, ASinglePixelAnywhereBecomesTheWholePicture) {
    for (int64_t n : sizes)
        for (int64_t at : {int64_t(0), n / 2, n - 1}) {
            // Height n + 1 keeps y = n − at in range. For example, n = 1 and at = 0 put the pixel
            // at (0, 1).
            Document doc(n, n + 1);
            doc.set({at, n - at}, makeColor(1, 2, 3, 4));
            doc->trimCanvas();
            ASSERT_EQ(doc.context().width(), 1);
            ASSERT_EQ(doc.context().height(), 1);
            // Packed from memory order blue, green, red, opacity. The translucent colour survives
            // the crop byte for byte.
            EXPECT_EQ(doc.pixel(0, 0), 0x04010203u);
        }
}

TEST(Trim, LeavesFullAndEmptyPicturesAlone) {
    Document full(3, 2);
    full.draw("R..\n..G");
    full->trimCanvas();
    EXPECT_EQ(full.picture(), rows({"R..", "..G"}));

    Document empty(3, 2);
    // A pixel with opacity 0 does not count as visible, so the picture is empty.
    empty.set({1, 1}, makeColor(9, 9, 9, 0)); // hidden colour is not visible
    const auto emptyContext = empty->context();
    empty->trimCanvas();
    EXPECT_EQ(empty->context(), emptyContext);
    // An empty picture keeps its context and adds no undo step.
    EXPECT_EQ(empty.undoManager->undoCount(), 0u);
}
