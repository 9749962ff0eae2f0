// A document that keeps no record of its operations (the command's) paints exactly
// what one that does paints, whatever the mirrors, checkers and clipping.
#include "DocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dotloom;
using namespace dotloom::test;

namespace {

struct Options {
    bool vertical, horizontal, checkered;
};

void setOptions(Document& d, const Options& o) {
    d->verticalSymmetry = o.vertical;
    d->horizontalSymmetry = o.horizontal;
    d->checkeredDrawingMode = o.checkered;
}

TEST(UnrecordedOperations, PaintAndShadeAsTheRecordingDocumentDoes) {
    const Options options[] = {{false, false, false},
                               {true, false, false},
                               {false, true, true},
                               {true, true, false},
                               {false, false, true}};
    // Squares on, across and off the edges, and one covering the picture.
    const std::pair<PixelPoint, PixelSize> squares[] = {{{2, 3}, {4, 5}},
                                                        {{-3, 10}, {6, 9}},
                                                        {{0, 0}, {15, 13}},
                                                        {{14, -2}, {5, 5}},
                                                        {{20, 20}, {2, 2}}};
    // One operation a document, as the command makes.
    const std::function<void(DocumentController&, PixelPoint, PixelSize)> operations[] = {
        [](DocumentController& d, PixelPoint at, PixelSize size) { d.highlight(at, size); },
        [](DocumentController& d, PixelPoint at, PixelSize size) { d.shadow(at, size); },
        [](DocumentController& d, PixelPoint at, PixelSize size) {
            d.brushPaint(makeColor(10, 200, 30, 140), at, size);
        }};
    for (const Options& o : options)
        for (const auto& [at, size] : squares)
            for (size_t op = 0; op < std::size(operations); ++op) {
                SCOPED_TRACE(::testing::Message()
                             << o.vertical << o.horizontal << o.checkered << " at " << at.x << ","
                             << at.y << " size " << size.width << " operation " << op);
                Document recorded(15, 13), unrecorded(15, 13);
                unrecorded->keepsOperationRecord = false;
                for (Document* d : {&recorded, &unrecorded}) {
                    d->scramble();
                    setOptions(*d, o);
                    d->event([&] { operations[op](*d->controller, at, size); });
                }
                EXPECT_EQ(unrecorded.pixels(), recorded.pixels());
            }
}

// A whole-region fill without a record covers what the recording fill covers, on
// regions with holes, bays and diagonal gaps; a bounded one stays the kit's.
TEST(UnrecordedOperations, FillTheSameRegion) {
    const std::string start = rows({"..R.....R.", //
                                    ".RR.RRR.R.", //
                                    ".R..R.R...", //
                                    ".RRRR.RRRR", //
                                    "R.....R..."});
    for (const int64_t limit : {int64_t(1000), int64_t(7)})
        for (const PixelPoint at : {PixelPoint{0, 0}, PixelPoint{5, 2}, PixelPoint{9, 4}}) {
            SCOPED_TRACE(::testing::Message() << at.x << "," << at.y << " limit " << limit);
            Document recorded(10, 5), unrecorded(10, 5);
            unrecorded->keepsOperationRecord = false;
            for (Document* d : {&recorded, &unrecorded}) {
                d->draw(start);
                d->controller->toolColorComponents = colour('B');
                d->event([&] { d->controller->fill(at, limit); });
            }
            EXPECT_EQ(unrecorded.picture(), recorded.picture());
        }
}

} // namespace
