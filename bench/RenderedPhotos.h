#pragma once

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Photo-like pictures drawn by the benches themselves, at any size: soft gradients,
// skin tones, hard edges and a little grain, as a camera gives them.
namespace bench {

struct Rgb {
    double r, g, b; // 0 to 255
};

inline Rgb mix(Rgb p, Rgb q, double t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t};
}

// `colour` gets (u, v) in [0, 1) and gives the pixel; grain is added on top.
inline platform::ImageRef render(int64_t width, int64_t height,
                                 const std::function<Rgb(double, double)>& colour) {
    std::vector<uint8_t> bgra(size_t(width * height * 4));
    uint32_t grain = 2463534242u;
    uint8_t* out = bgra.data();
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x, out += 4) {
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            const double noise = double(grain % 1000) / 1000 * 8 - 4;
            const Rgb c =
                colour((double(x) + 0.5) / double(width), (double(y) + 0.5) / double(height));
            const auto channel = [noise](double v) {
                return uint8_t(std::clamp(v + noise, 0.0, 255.0));
            };
            out[0] = channel(c.b), out[1] = channel(c.g), out[2] = channel(c.r), out[3] = 255;
        }
    return platform::Image::make(width, height, std::move(bgra));
}

// A face: a shaded skin-tone oval with dark hair on a blue-grey backdrop.
inline Rgb portrait(double u, double v) {
    const Rgb backdrop = mix({96, 120, 150}, {40, 52, 70}, v);
    const double dx = (u - 0.5) / 0.24, dy = (v - 0.55) / 0.32, d = dx * dx + dy * dy;
    if (d < 1) {
        const double light = std::clamp(1.1 - 0.6 * (dx + 0.4) * (dx + 0.4) - 0.3 * d, 0.2, 1.0);
        const Rgb skin = mix({120, 72, 50}, {236, 188, 160}, light);
        if (v < 0.34 + 0.05 * std::cos(u * 20)) return mix({30, 20, 16}, {70, 46, 30}, u);
        if (std::abs(dy + 0.05) < 0.06 && std::abs(std::abs(dx) - 0.38) < 0.12) return {40, 30, 28};
        if (dy > 0.45 && dy < 0.55 && std::abs(dx) < 0.3) return {170, 60, 70};
        return skin;
    }
    return backdrop;
}

// A sunset over the sea: a warm sky, a sun and a sharp horizon.
inline Rgb sunset(double u, double v) {
    const double horizon = 0.62;
    const double sun = std::hypot(u - 0.68, (v - 0.5) * 1.2);
    if (v < horizon) {
        if (sun < 0.07) return {255, 236, 170};
        const Rgb sky = mix({70, 40, 120}, {250, 140, 60}, v / horizon);
        return mix(sky, {255, 200, 120}, std::clamp(0.25 - sun, 0.0, 0.25) * 2);
    }
    const double glitter = std::abs(u - 0.68) < 0.08 * (v - horizon + 0.1) * 4 ? 0.5 : 0;
    return mix(mix({30, 40, 80}, {10, 14, 30}, (v - horizon) / (1 - horizon)), {250, 170, 90},
               glitter);
}

// Hard edges: red and white awning stripes over green leaves and a grey wall.
inline Rgb awning(double u, double v) {
    if (v < 0.4) return std::fmod(u * 8 + v * 2, 1.0) < 0.5 ? Rgb{200, 30, 40} : Rgb{245, 240, 230};
    if (v < 0.75) return mix({40, 110, 40}, {120, 180, 60}, 0.5 + 0.5 * std::sin(u * 40 + v * 25));
    return mix({150, 150, 145}, {90, 90, 95}, u);
}

struct RenderedPhoto {
    std::string name;
    Rgb (*colour)(double, double);
};

inline const std::vector<RenderedPhoto>& renderedPhotos() {
    static const std::vector<RenderedPhoto> photos{
        {"portrait", portrait}, {"sunset", sunset}, {"awning", awning}};
    return photos;
}

} // namespace bench
