#include "kit/document/PixelRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace dotloom;

namespace {

using Pixels = std::map<std::pair<int64_t, int64_t>, std::tuple<int, int, int, int>>;

Pixels pixelsOf(const PixelMap& map) {
    Pixels pixels;
    for (const auto& [point, c] : map)
        pixels[{point.x, point.y}] = {c.red, c.green, c.blue, c.opacity};
    return pixels;
}

} // namespace

// The record reads back every pixel and colour (transparent channels too), in
// reading order, whatever order they were drawn in.
TEST(PixelRecord, ReadsBackEveryPixelInReadingOrder) {
    PixelMap map;
    map.insert({5, 2}, makeColor(1, 2, 3, 4));
    map.insert({0, 0}, makeColor(9, 9, 9, 0)); // clear, with channels that must survive
    map.insert({7, 9}, makeColor(1, 2, 3, 4));
    map.insert({6, 2}, makeColor(1, 2, 3, 4));
    map.insert({2, 2}, makeColor(200, 0, 0));
    const PixelRecord record(map);
    EXPECT_EQ(record.size(), 5u);
    const PixelMap back = record.toMap();
    EXPECT_EQ(pixelsOf(back), pixelsOf(map));
    std::vector<PixelPoint> order;
    for (const auto& [point, c] : back)
        order.push_back(point);
    EXPECT_EQ(order, (std::vector<PixelPoint>{{0, 0}, {2, 2}, {5, 2}, {6, 2}, {7, 9}}));
    EXPECT_TRUE(PixelRecord(PixelMap{}).toMap().empty());
}

// A fill of a 256 x 256 picture of one colour is one run, not 65,536 entries.
TEST(PixelRecord, AFillOfOneColourIsSmall) {
    PixelMap fill, scribble;
    for (int64_t y = 0; y < 256; ++y)
        for (int64_t x = 0; x < 256; ++x) {
            fill.insert({x, y}, makeColor(0, 255, 0));
            scribble.insert({x, y}, makeColor(uint8_t(x * 7 + y), uint8_t(y), 0));
        }
    EXPECT_LT(PixelRecord(fill).bytes(), 256u);
    const PixelRecord noisy(scribble);
    EXPECT_LT(noisy.bytes(), 65536u * 16);
    EXPECT_EQ(pixelsOf(noisy.toMap()), pixelsOf(scribble));
}
