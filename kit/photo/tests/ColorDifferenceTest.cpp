/*
 * Checks ciede2000 against known pairs in both argument orders. Also checks that cieLabOf puts
 * white at lightness 100 with a of 0, and that black and white differ by 100.
 */
#include "kit/photo/ColorDifference.h"

#include <gtest/gtest.h>

using namespace dotloom;

// Pairs from Sharma, Wu and Dalal's published test data for CIEDE2000.
TEST(ColorDifference, Ciede2000MatchesThePublishedPairs) {
    struct Case {
        CieLab first, second;
        double expected;
    };
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ciede2000(c.first, c.second), c.expected, 1e-4);
        // The same expected value holds when the pair is swapped, so the result must not depend on
        // which colour comes first.
        EXPECT_NEAR(ciede2000(c.second, c.first), c.expected, 1e-4);
    }
    const CieLab white = cieLabOf(makeColor(255, 255, 255));
    EXPECT_NEAR(white.lightness, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(ciede2000(white, cieLabOf(makeColor(0, 0, 0))), 100, 0.01);
}
