/*
 * Turns a downscaled picture into palette colours as straight BGRA bytes. Mapper keeps only the
 * visible palette colours. Each visible pixel then takes one of three routes: the nearest colour
 * (mapEach), one of a nearest pair chosen by a Bayer threshold (orderedChoice), or the colour
 * nearest its own plus error carried from earlier pixels (diffuseErrors). All three write through
 * put, which reads indices into the filtered palette, not the caller's. Hidden pixels, and every
 * pixel when no palette colour is visible, keep the zeroed bytes and stay clear.
 */
#include "kit/photo/PhotoMapping.h"

#include "kit/photo/PhotoPalette.h"

#include <algorithm>

namespace dotloom {

namespace {

// The palette's visible colours and where each sits in the perceptual space.
struct MappedPalette {
    std::vector<ColorComponents> colors;
    std::vector<PerceptualColor> points;

    // Clear palette colours are left out of both vectors, which stay parallel: points[i] is
    // colors[i] in the space, and every choice returns an index into these filtered vectors.
    MappedPalette(const std::vector<ColorComponents>& palette, PerceptualSpace space) {
        for (const ColorComponents& color : palette)
            if (color.opacity > 0) {
                colors.push_back(color);
                points.push_back(perceptualColor(space, color));
            }
    }

    size_t nearest(const PerceptualColor& c) const { return nearestColor(points, c); }
};

// The Bayer matrix: each quadrant of the 2n matrix is the n matrix times four plus
// its place in the 2 x 2 one, so neighbouring thresholds lie far apart.
int bayerIndex(int size, int x, int y) {
    // The result runs from 0 to size * size - 1. Example for size 4 at x 1, y 2: bayerIndex(2, 1,
    // 0) is base[0][1] = 2, so 4 * 2 + base[1][0] = 8 + 3 = 11.
    if (size == 1) return 0;
    static constexpr int base[2][2] = {{0, 2}, {3, 1}};
    const int half = size / 2;
    return 4 * bayerIndex(half, x % half, y % half) + base[y / half][x / half];
}

int bayerSize(PhotoDither dither) {
    return dither == PhotoDither::bayer2 ? 2 : dither == PhotoDither::bayer4 ? 4 : 8;
}

// A pixel between two palette colours shows one or the other by the pattern: the
// nearest colour, and the one whose mix with it comes closest to the pixel, with a
// penalty for pairing far-apart colours (a speck of a distant colour stands out
// more than the mix gains). `towardLighter` is how far along their line, from the
// darker to the lighter, the pixel lies.
constexpr float pairPenalty = 0.1f;

size_t orderedChoice(const MappedPalette& palette, const PerceptualColor& p, float threshold) {
    const size_t first = palette.nearest(p);
    const PerceptualColor& c1 = palette.points[first];
    size_t second = first;
    float secondDistance = 0, along = 0;
    // Each other colour is tried as the partner: the pixel is projected onto the segment from the
    // nearest colour (t 0) to the partner (t 1). The score is the squared distance to that point
    // plus the penalty on the pair's squared length; strict < keeps the lower index on ties.
    for (size_t i = 0; i < palette.points.size(); ++i) {
        if (i == first) continue;
        const PerceptualColor& c2 = palette.points[i];
        const PerceptualColor d{c2.lightness - c1.lightness, c2.a - c1.a, c2.b - c1.b};
        const float length = squaredDistance(c2, c1);
        // A duplicate of the nearest colour has no line to project onto, and dividing by its zero
        // length would fail.
        if (length <= 0) continue;
        const float t = std::clamp(
            ((p.lightness - c1.lightness) * d.lightness + (p.a - c1.a) * d.a + (p.b - c1.b) * d.b) /
                length,
            0.0f, 1.0f);
        const PerceptualColor onLine{c1.lightness + t * d.lightness, c1.a + t * d.a,
                                     c1.b + t * d.b};
        const float distance = squaredDistance(onLine, p) + pairPenalty * length;
        if (second == first || distance < secondDistance)
            second = i, secondDistance = distance, along = t;
    }
    if (second == first) return first;
    // The index breaks a tie in lightness, so exactly one of the two counts as lighter. Example:
    // along 0.3 with the partner lighter gives towardLighter 0.3, so cells with thresholds below
    // 0.3, about 30% of the pattern, show the partner.
    const bool secondIsLighter =
        std::pair(palette.points[second].lightness, second) > std::pair(c1.lightness, first);
    const float towardLighter = secondIsLighter ? along : 1 - along;
    const size_t lighter = secondIsLighter ? second : first;
    const size_t darker = secondIsLighter ? first : second;
    return threshold < towardLighter ? lighter : darker;
}

class Mapper {
  public:
    Mapper(const LinearPicture& picture, const std::vector<ColorComponents>& palette,
           const PhotoMapping& mapping)
        : picture_(picture), palette_(palette, mapping.space), mapping_(mapping),
          strength_(float(std::clamp(mapping.strength, 0.0, 1.0))),
          bgra_(picture.pixels.size() * 4, 0) {}

    platform::ImageRef run() {
        if (!palette_.colors.empty()) {
            if (mapping_.dither == PhotoDither::floydSteinberg)
                diffuseErrors();
            else
                mapEach();
        }
        return platform::Image::make(picture_.width, picture_.height, std::move(bgra_));
    }

  private:
    bool visible(int64_t x, int64_t y) const {
        return isVisible(picture_.at(x, y), mapping_.alphaThreshold);
    }
    PerceptualColor pointAt(int64_t x, int64_t y) const {
        const LinearPixel& p = picture_.at(x, y);
        return perceptualFromLinear(mapping_.space, {p.red, p.green, p.blue});
    }
    void put(int64_t x, int64_t y, size_t index) {
        const ColorComponents& c = palette_.colors[index];
        uint8_t* out = &bgra_[size_t((y * picture_.width + x) * 4)];
        out[0] = c.blue, out[1] = c.green, out[2] = c.red, out[3] = c.opacity;
    }

    void mapEach() {
        // At strength 0 the nearest colour is used directly, because every threshold pinned at 0.5
        // would not always pick it.
        const bool ordered = mapping_.dither != PhotoDither::none && strength_ > 0;
        const int size = ordered ? bayerSize(mapping_.dither) : 1;
        for (int64_t y = 0; y < picture_.height; ++y)
            for (int64_t x = 0; x < picture_.width; ++x) {
                if (!visible(x, y)) continue;
                const PerceptualColor p = pointAt(x, y);
                if (!ordered) {
                    put(x, y, palette_.nearest(p));
                    continue;
                }
                const int cell = bayerIndex(size, int(x % size), int(y % size));
                // Cell centres are spread evenly over 0 to 1, then pulled toward 0.5 by the
                // strength. Example for bayer2 at strength 0.5: cell 0 gives 0.125, then 0.5 +
                // (0.125 - 0.5) * 0.5 = 0.3125.
                const float threshold = (float(cell) + 0.5f) / float(size * size);
                put(x, y, orderedChoice(palette_, p, 0.5f + (threshold - 0.5f) * strength_));
            }
    }

    // Each pixel's error, times the strength, goes 7/16 ahead, 3/16 below behind,
    // 5/16 below and 1/16 below ahead; rows alternate direction so the errors do not
    // pile up along one side. Clear pixels neither take nor pass on error.
    void diffuseErrors() {
        const int64_t w = picture_.width;
        // There is one padding slot on each side, so pixel x uses slot x + 1 and its neighbours
        // never leave the vector. Error pushed past either edge lands in a pad and is thrown away.
        std::vector<PerceptualColor> here(size_t(w + 2)), below(size_t(w + 2));
        for (int64_t y = 0; y < picture_.height; ++y) {
            const bool forward = y % 2 == 0;
            for (int64_t i = 0; i < w; ++i) {
                // On odd rows step is -1, so ahead is toward lower x.
                const int64_t x = forward ? i : w - 1 - i, step = forward ? 1 : -1;
                if (!visible(x, y)) continue;
                const PerceptualColor& e = here[size_t(x + 1)];
                const PerceptualColor p = pointAt(x, y);
                // Only lightness is clamped to its 0 to 1 range. The error is then taken from this
                // clamped value, so overshoot past black or white is not carried on.
                PerceptualColor wanted{std::clamp(p.lightness + e.lightness, 0.0f, 1.0f), p.a + e.a,
                                       p.b + e.b};
                const size_t index = palette_.nearest(wanted);
                put(x, y, index);
                const PerceptualColor& got = palette_.points[index];
                const PerceptualColor error{(wanted.lightness - got.lightness) * strength_,
                                            (wanted.a - got.a) * strength_,
                                            (wanted.b - got.b) * strength_};
                spread(here[size_t(x + 1 + step)], error, 7);
                spread(below[size_t(x + 1 - step)], error, 3);
                spread(below[size_t(x + 1)], error, 5);
                spread(below[size_t(x + 1 + step)], error, 1);
            }
            // The row below, holding its gathered error, becomes the current row, and the finished
            // row's buffer is cleared to collect error for the next row.
            here.swap(below);
            std::fill(below.begin(), below.end(), PerceptualColor{});
        }
    }

    static void spread(PerceptualColor& to, const PerceptualColor& error, int sixteenths) {
        const float share = float(sixteenths) / 16;
        to.lightness += error.lightness * share, to.a += error.a * share, to.b += error.b * share;
    }

    const LinearPicture& picture_;
    MappedPalette palette_;
    PhotoMapping mapping_;
    float strength_;
    std::vector<uint8_t> bgra_;
};

} // namespace

std::optional<PhotoDither> photoDitherFromRaw(std::string_view raw) {
    // Parsing goes through rawValue, so each accepted text is exactly what rawValue writes.
    for (PhotoDither d : {PhotoDither::none, PhotoDither::bayer2, PhotoDither::bayer4,
                          PhotoDither::bayer8, PhotoDither::floydSteinberg})
        if (rawValue(d) == raw) return d;
    return std::nullopt;
}

std::string_view rawValue(PhotoDither dither) {
    switch (dither) {
    case PhotoDither::none:
        return "none";
    case PhotoDither::bayer2:
        return "bayer2";
    case PhotoDither::bayer4:
        return "bayer4";
    case PhotoDither::bayer8:
        return "bayer8";
    case PhotoDither::floydSteinberg:
        break;
    }
    return "floyd-steinberg";
}

platform::ImageRef mapPhotoToPalette(const LinearPicture& picture,
                                     const std::vector<ColorComponents>& palette,
                                     const PhotoMapping& mapping) {
    // Only an empty picture gives null. Otherwise the image has the picture's size, even when
    // nothing in it is visible.
    if (picture.empty()) return nullptr;
    return Mapper(picture, palette, mapping).run();
}

} // namespace dotloom
