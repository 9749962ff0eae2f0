#pragma once

#include <cstdint>
#include <functional>

namespace dotloom {

// A pixel of the document bitmap; (0, 0) is the top-left pixel, y grows downwards.
struct PixelPoint {
    int64_t x = 0;
    int64_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// An extent in pixels.
struct PixelSize {
    int64_t width = 0;
    int64_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

namespace detail {
inline size_t mixHash(uint64_t first, uint64_t second) {
    // Mix the first field, then the second (splitmix64 finaliser on each step).
    auto mix = [](uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    return static_cast<size_t>(mix(mix(first) + 0x9e3779b97f4a7c15ULL + second));
}
} // namespace detail

} // namespace dotloom

template <> struct std::hash<dotloom::PixelPoint> {
    size_t operator()(const dotloom::PixelPoint& p) const noexcept {
        return dotloom::detail::mixHash(static_cast<uint64_t>(p.x), static_cast<uint64_t>(p.y));
    }
};

template <> struct std::hash<dotloom::PixelSize> {
    size_t operator()(const dotloom::PixelSize& s) const noexcept {
        return dotloom::detail::mixHash(static_cast<uint64_t>(s.width),
                                        static_cast<uint64_t>(s.height));
    }
};
