#pragma once

// What both modules' C exports share: the page's buffer of pointer samples and the
// checks that turn the page's raw numbers into the surface's input values.
#include "hosts/web/surface/WebSurface.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace dotloom::page {

// Values of one sample: x, y, force, altitude angle, azimuth angle (radians), time (ms).
inline constexpr int sampleStride = 6;

inline std::vector<double>& sampleBuffer() {
    static std::vector<double> buffer;
    return buffer;
}

// Room for `count` samples; valid until the next call.
inline double* reserveSamples(int count) {
    sampleBuffer().resize(static_cast<std::size_t>(std::max(count, 1)) * sampleStride);
    return sampleBuffer().data();
}

template <typename Enum> std::optional<Enum> enumValue(int raw, Enum last) {
    if (raw < 0 || raw > static_cast<int>(last)) return std::nullopt;
    return static_cast<Enum>(raw);
}

inline double seconds(double milliseconds) {
    return milliseconds / 1000;
}

// The first `count` samples of the buffer; absent when the page wrote fewer.
inline std::optional<std::vector<WebTouchSample>> takeSamples(int count) {
    const std::vector<double>& buffer = sampleBuffer();
    if (count < 1 || static_cast<std::size_t>(count) > buffer.size() / sampleStride)
        return std::nullopt;
    std::vector<WebTouchSample> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double* s = buffer.data() + i * sampleStride;
        samples.push_back({{s[0], s[1]}, s[2], s[3], s[4], seconds(s[5])});
    }
    return samples;
}

} // namespace dotloom::page
