/*
 * Tests the highlight and shadow operations, which replace each pixel in a clipped square with a
 * lighter or darker colour. The colour comes from the document palette, or from Dl16 when no
 * palette is set. The tests check the derived colours and that a pixel changes at most once until
 * the touch ends. They also check that mirrors copy the colour derived from the touched pixel, and
 * which derived colours are offered to the recent-colour delegate.
 */
#include "DocumentFixture.h"
#include "Recorder.h"
#include "kit/palette/Palette.h"

using namespace dotloom;
using namespace dotloom::test;

namespace {

uint32_t rgb(const ColorComponents& c) {
    // Packs the channels as 0xRRGGBB and drops opacity, so expected colours can be written as hex
    // literals.
    return uint32_t(c.red) << 16 | c.green << 8 | c.blue;
}

} // namespace

TEST(Shading, DerivesFromTheDocumentPaletteOrDl16) {
    struct Case {
        std::shared_ptr<Palette> palette;
        bool highlight;
        ColorComponents from;
        uint32_t expected;
    };
    const Case cases[] = {
        {nullptr, true, makeColor(0, 0, 0), 0x545454},
        {nullptr, true, makeColor(255, 255, 255), 0xFFFFFF},
        {nullptr, false, makeColor(0xFF, 0x33, 0x29), 0xAA221B},
        {Palette::rrggbb(), false, makeColor(255, 0, 0), 0xAA0000},
        {Palette::rrggbb(), true, makeColor(0x55, 0, 0), 0xAA0000},
    };
    for (const Case& c : cases) {
        Document doc(1, 1);
        doc->palette = c.palette;
        doc.set({0, 0}, c.from);
        if (c.highlight)
            doc->highlight({0, 0}, {1, 1});
        else
            doc->shadow({0, 0}, {1, 1});
        EXPECT_EQ(rgb(doc.at({0, 0})), c.expected);
        EXPECT_EQ(doc.at({0, 0}).opacity, 255);
    }
}

TEST(Shading, ChangesEachPixelOncePerOperation) {
    Document doc(2, 1);
    doc->highlight({0, 0}, {2, 1});
    doc->highlight({0, 0}, {1, 1});
    doc->highlight({-1, 0}, {3, 1});
    // A clear pixel brightens only its hidden channels.
    EXPECT_EQ(doc.at({0, 0}).red, 0x54);
    EXPECT_EQ(doc.at({0, 0}).opacity, 0);
    doc.endTouch();
    // After endTouch the same pixel can be shaded again, moving its hidden red from 0x54 on to
    // 0xA8.
    doc->highlight({0, 0}, {1, 1});
    EXPECT_EQ(doc.at({0, 0}).red, 0xA8);
}

TEST(Shading, SquaresAreClippedAndEmptySizesDoNothing) {
    Document doc(4, 4);
    doc.draw("KKKK\nKKKK\nKKKK\nKKKK");
    doc->highlight({-1, -1}, {3, 3});
    doc->highlight({3, 3}, {0, 5});
    doc->shadow({2, 2}, {-1, 2});
    // Only the 2 × 2 corner where the first square overlaps the bitmap changes; the zero-width and
    // negative-width squares change nothing.
    EXPECT_EQ(doc->currentOperationPixelPoints.size(), 4u);
    for (int64_t y = 0; y < 4; ++y)
        for (int64_t x = 0; x < 4; ++x)
            EXPECT_EQ(rgb(doc.at({x, y})), x < 2 && y < 2 ? 0x545454u : 0u);
}

TEST(Shading, MirrorsTakeTheColourDerivedFromTheTouchedPixel) {
    Document doc(4, 1);
    doc.draw("KRWG");
    doc->verticalSymmetry = true;
    doc->shadow({0, 0}, {2, 1});
    // (0,0) is derived and mirrored to (3,0); (1,0) likewise to (2,0).
    EXPECT_EQ(rgb(doc.at({3, 0})), rgb(doc.at({0, 0})));
    EXPECT_EQ(rgb(doc.at({2, 0})), 0xAA0000u);
    EXPECT_EQ(rgb(doc.at({1, 0})), 0xAA0000u);
}

TEST(Shading, OffersOnlyVisibleDerivedColoursAsRecent) {
    Document doc(2, 1);
    doc.set({1, 0}, makeColor(0, 0, 0, 255));
    auto recorder = Recorder::attach(*doc.controller);
    // Both pixels are highlighted and send particles, but the clear pixel's result is still
    // invisible, so only one recent colour is offered.
    doc->highlight({0, 0}, {2, 1});
    ASSERT_EQ(recorder->recentColors.size(), 1u);
    EXPECT_EQ(rgb(recorder->recentColors[0]), 0x545454u);
    EXPECT_EQ(recorder->particles.size(), 2u);
}
