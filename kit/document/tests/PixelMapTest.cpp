#include "kit/document/PixelMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_map>

using namespace dotloom;

namespace {

std::vector<PixelPoint> keys(const PixelMap& map) {
    std::vector<PixelPoint> points;
    for (const auto& [point, color] : map)
        points.push_back(point);
    return points;
}

} // namespace

TEST(PixelMap, IteratesInOrderOfFirstInsertion) {
    PixelMap map;
    EXPECT_TRUE(map.insert({5, 5}, makeColor(1, 0, 0)));
    EXPECT_TRUE(map.insert({-3, 2}, makeColor(2, 0, 0)));
    EXPECT_TRUE(map.insert({0, 0}, makeColor(3, 0, 0)));
    // Inserting again keeps the first colour; assigning replaces it in its place.
    EXPECT_FALSE(map.insert({5, 5}, makeColor(9, 0, 0)));
    map.assign({-3, 2}, makeColor(7, 0, 0));
    map.assign({1, 1}, makeColor(4, 0, 0));

    EXPECT_EQ(keys(map), (std::vector<PixelPoint>{{5, 5}, {-3, 2}, {0, 0}, {1, 1}}));
    EXPECT_EQ(map.find({5, 5})->red, 1);
    EXPECT_EQ(map.find({-3, 2})->red, 7);
    EXPECT_EQ(map.find({2, 2}), nullptr);
}

TEST(PixelMap, AgreesWithAStandardMapThroughGrowthAndClear) {
    // A scribble over a large area with many repeats and extreme coordinates, with
    // no dense area, one covering part of it (flat, or tiled when large), and one
    // set while entries exist.
    for (int64_t dense : {0, 300, 2048, 4096}) {
        PixelMap map;
        map.setDenseArea(dense, dense / 2);
        EXPECT_TRUE(map.hasDenseArea(dense, dense / 2));
        std::unordered_map<PixelPoint, uint8_t> reference;
        std::vector<PixelPoint> order;
        uint64_t state = 12345;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 20000; ++i) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                PixelPoint p{int64_t(state >> 54) - 512, int64_t((state >> 40) & 0x3FF)};
                if (i % 997 == 0) p = {std::numeric_limits<int64_t>::min() + i, -i};
                const uint8_t red = uint8_t(i);
                if (i % 5 == 0) {
                    map.assign(p, makeColor(red, 0, 0));
                    if (reference.emplace(p, red).second) order.push_back(p);
                    reference[p] = red;
                } else if (map.insert(p, makeColor(red, 0, 0))) {
                    ASSERT_TRUE(reference.emplace(p, red).second);
                    order.push_back(p);
                }
                if (i == 10000 && round == 1) map.setDenseArea(600, 40);
            }
            ASSERT_EQ(map.size(), reference.size());
            for (const auto& [p, red] : reference)
                ASSERT_EQ(map.find(p)->red, red);
            ASSERT_EQ(keys(map), order);
            const PixelMap copy = map;
            for (const auto& [p, red] : reference)
                ASSERT_EQ(copy.find(p)->red, red);
            map.clear();
            reference.clear();
            order.clear();
            EXPECT_TRUE(map.empty());
            EXPECT_FALSE(map.contains({0, 0}));
            EXPECT_FALSE(map.contains({-512, 3}));
        }
    }
}

TEST(PixelMap, CopiesAreIndependent) {
    PixelMap a;
    a.insert({1, 2}, makeColor(1, 0, 0));
    PixelMap b = a;
    b.assign({1, 2}, makeColor(2, 0, 0));
    b.insert({3, 4}, makeColor(3, 0, 0));
    a.clear();
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(b.find({1, 2})->red, 2);
    EXPECT_TRUE(a.empty());
}

TEST(PixelMap, VisitsEachMissingPointOfAColumnRunAsItIsReached) {
    // Done and missing pixels in runs of every length, across the blocks the scan
    // passes over whole and across tile edges; a visit that fills a point further
    // down must keep it from being visited.
    const struct {
        int64_t width, height, x;
    } areas[] = {{64, 96, 5}, {4096, 1100, 4000}, {0, 0, 7}};
    for (const auto& area : areas) {
        PixelMap map;
        map.setDenseArea(area.width, area.height);
        std::vector<bool> done(96);
        uint64_t state = 99;
        for (size_t y = 0; y < done.size(); ++y) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            done[y] = (state >> 60) < 11; // mostly done, as under overlapping dabs
            if (done[y]) map.insert({area.x, int64_t(y)}, makeColor(1, 0, 0));
        }
        std::vector<int64_t> visited, expected;
        map.forEachMissingInColumn(area.x, 3, 91, [&](int64_t y) {
            visited.push_back(y);
            if (y % 3 == 0) map.insert({area.x, y + 2}, makeColor(2, 0, 0));
        });
        for (int64_t y = 3; y < 91; ++y) {
            if (done[size_t(y)]) continue;
            expected.push_back(y);
            if (y % 3 == 0 && y + 2 < 96) done[size_t(y + 2)] = true;
        }
        EXPECT_EQ(visited, expected) << "area " << area.width << " x " << area.height;
    }
}
