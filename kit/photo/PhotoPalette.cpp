/*
 * Picks a small palette for a downscaled picture and holds the colour conversions that the mapping
 * shares. Visible pixels become samples in the chosen perceptual space. splitIntoBoxes reorders
 * its own copy of them in place, cutting the contiguous run whose error drops most into two runs.
 * The box means seed refineByKMeans. The refined centres go back to sRGB bytes, are sorted by
 * lightness and then colour, and neighbouring equal colours merge.
 */
#include "kit/photo/PhotoPalette.h"

#include "kit/photo/LinearLight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace dotloom {

namespace {

using Samples = std::vector<PerceptualColor>;

float axisValue(const PerceptualColor& c, int axis) {
    return axis == 0 ? c.lightness : axis == 1 ? c.a : c.b;
}

// Running sums over samples, giving the squared error around their mean.
struct Moments {
    double count = 0, sum[3] = {0, 0, 0}, squares = 0;

    void add(const PerceptualColor& c) {
        count += 1;
        for (int axis = 0; axis < 3; ++axis) {
            const double v = axisValue(c, axis);
            sum[axis] += v;
            squares += v * v;
        }
    }
    // squares adds v * v over all three axes, so this is the summed squared distance to the mean.
    // Example: lightness 0 and 1 with a and b at 0 gives squares 1, sum 1, count 2, so 1 - 1/2 =
    // 0.5, that is 0.25 + 0.25; max guards against rounding below 0.
    double error() const {
        if (count == 0) return 0;
        const double mean = (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / count;
        return std::max(0.0, squares - mean);
    }
    PerceptualColor mean() const {
        return {float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)};
    }
};

// A run of samples and where splitting it would lower the error most.
struct Box {
    size_t begin = 0, end = 0;
    double error = 0;
    int splitAxis = 0;
    size_t splitAt = 0; // samples before it, in splitAxis order, go left
    double gain = 0;
};

// Stable, so the order, and with it the palette, is the same with any library.
void sortAlong(Samples& samples, size_t begin, size_t end, int axis) {
    std::stable_sort(samples.begin() + long(begin), samples.begin() + long(end),
                     [axis](const PerceptualColor& p, const PerceptualColor& q) {
                         return axisValue(p, axis) < axisValue(q, axis);
                     });
}

Box measured(Samples& samples, size_t begin, size_t end) {
    Box box{begin, end};
    Moments all;
    for (size_t i = begin; i < end; ++i)
        all.add(samples[i]);
    box.error = all.error();
    // With fewer than two samples or no spread, gain stays 0, so this box is never chosen for a
    // split.
    if (end - begin < 2 || box.error <= 0) return box;
    for (int axis = 0; axis < 3; ++axis) {
        sortAlong(samples, begin, end, axis);
        Moments left;
        for (size_t i = begin; i + 1 < end; ++i) {
            left.add(samples[i]);
            // Cutting only between different values makes the left side exactly the samples at or
            // below samples[i] on this axis. Any later sort along the axis then puts the same
            // samples before splitAt.
            if (axisValue(samples[i], axis) == axisValue(samples[i + 1], axis)) continue;
            Moments right = all;
            right.count -= left.count, right.squares -= left.squares;
            for (int k = 0; k < 3; ++k)
                right.sum[k] -= left.sum[k];
            const double gain = box.error - left.error() - right.error();
            // Strict > keeps the first best cut, checking axis 0, then 1, then 2.
            if (gain > box.gain) box.gain = gain, box.splitAxis = axis, box.splitAt = i + 1;
        }
    }
    return box;
}

// Splits the box whose split gains most until there are `count` boxes or none
// can be split; their means are the first palette.
std::vector<PerceptualColor> splitIntoBoxes(Samples samples, int count) {
    std::vector<Box> boxes{measured(samples, 0, samples.size())};
    while (int(boxes.size()) < count) {
        size_t best = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].gain > boxes[best].gain) best = i;
        // The box is copied because boxes[best] is overwritten before box.splitAt and box.end are
        // read again.
        const Box box = boxes[best];
        // If the best box cannot gain, none can, so fewer than count colours come out.
        if (box.gain <= 0) break;
        // measured leaves the run ordered along axis 2, so it must be sorted along the chosen axis
        // again before splitAt applies.
        sortAlong(samples, box.begin, box.end, box.splitAxis);
        boxes[best] = measured(samples, box.begin, box.splitAt);
        boxes.push_back(measured(samples, box.splitAt, box.end));
    }
    std::vector<PerceptualColor> means;
    for (const Box& box : boxes) {
        Moments m;
        for (size_t i = box.begin; i < box.end; ++i)
            m.add(samples[i]);
        means.push_back(m.mean());
    }
    return means;
}

// Lloyd's rounds: each sample joins its nearest centre, each centre moves to the
// mean of its samples. A centre left without samples is dropped.
std::vector<PerceptualColor> refineByKMeans(const Samples& samples,
                                            std::vector<PerceptualColor> centres) {
    constexpr int rounds = 16;
    // SIZE_MAX marks no owner, so the first round always counts as changed.
    std::vector<size_t> owner(samples.size(), SIZE_MAX);
    for (int round = 0; round < rounds; ++round) {
        bool changed = false;
        std::vector<Moments> moments(centres.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const size_t centre = nearestColor(centres, samples[i]);
            changed = changed || centre != owner[i];
            owner[i] = centre;
            moments[centre].add(samples[i]);
        }
        std::vector<PerceptualColor> moved;
        for (const Moments& m : moments)
            if (m.count > 0) moved.push_back(m.mean());
        const bool dropped = moved.size() != centres.size();
        centres = std::move(moved);
        if (!changed && !dropped) break;
        // Dropping a centre shifts the indices of those after it, so old owners no longer match.
        // Clearing them makes the next round count as changed.
        if (dropped) std::fill(owner.begin(), owner.end(), SIZE_MAX);
    }
    return centres;
}

bool darker(const std::pair<float, ColorComponents>& p,
            const std::pair<float, ColorComponents>& q) {
    // Ties in lightness fall to red, then green, then blue, so equal colours sit next to each
    // other and the merge below only compares neighbours.
    const auto key = [](const std::pair<float, ColorComponents>& e) {
        return std::tuple(e.first, e.second.red, e.second.green, e.second.blue);
    };
    return key(p) < key(q);
}

} // namespace

bool isVisible(const LinearPixel& pixel, int alphaThreshold) {
    // Rounds to the nearest step: alpha 0.5 gives int(128.0) = 128, visible at the default 128. A
    // threshold of 0 or less makes even fully clear pixels visible.
    return int(pixel.alpha * 255 + 0.5f) >= alphaThreshold;
}

ColorComponents srgbColor(const LinearRgb& rgb) {
    return makeColor(srgbFromLinear(rgb.red), srgbFromLinear(rgb.green), srgbFromLinear(rgb.blue));
}

PerceptualColor perceptualColor(PerceptualSpace space, const ColorComponents& color) {
    return perceptualFromLinear(space, {linearFromSrgb(color.red), linearFromSrgb(color.green),
                                        linearFromSrgb(color.blue)});
}

std::vector<ColorComponents> choosePhotoPalette(const LinearPicture& picture, int count,
                                                PerceptualSpace space, int alphaThreshold) {
    count = std::clamp(count, photoMinColors, photoMaxColors);
    Samples samples;
    for (const LinearPixel& p : picture.pixels)
        if (isVisible(p, alphaThreshold))
            samples.push_back(perceptualFromLinear(space, {p.red, p.green, p.blue}));
    if (samples.empty()) return {};
    const auto centres = refineByKMeans(samples, splitIntoBoxes(samples, count));
    // Centres that land on the same sRGB colour become one.
    std::vector<std::pair<float, ColorComponents>> byLightness;
    for (const PerceptualColor& centre : centres) {
        const ColorComponents color = srgbColor(linearFromPerceptual(space, centre));
        // Lightness is taken from the rounded sRGB colour, not from the centre, so two centres
        // that round to one colour get the same key and end up adjacent.
        byLightness.emplace_back(perceptualColor(space, color).lightness, color);
    }
    std::sort(byLightness.begin(), byLightness.end(), darker);
    std::vector<ColorComponents> palette;
    for (const auto& [lightness, color] : byLightness)
        if (palette.empty() || !(palette.back() == color)) palette.push_back(color);
    return palette;
}

} // namespace dotloom
