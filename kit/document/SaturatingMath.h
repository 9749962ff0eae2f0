#pragma once

#include <cstdint>
#include <limits>

namespace dotloom {

// Pixel arithmetic on points that may come from anywhere (a touch far off the
// canvas, an undo step older than a trim): results stick at the ends of the
// range instead of overflowing.
inline int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t result;
    if (!__builtin_add_overflow(a, b, &result)) return result;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int64_t saturatingSubtract(int64_t a, int64_t b) {
    int64_t result;
    if (!__builtin_sub_overflow(a, b, &result)) return result;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// |a − b| as an unsigned number, exact for any two values.
inline uint64_t distance(int64_t a, int64_t b) {
    return a > b ? uint64_t(a) - uint64_t(b) : uint64_t(b) - uint64_t(a);
}

} // namespace dotloom
