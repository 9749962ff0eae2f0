#include "kit/photo/PhotoDownscale.h"

#include "kit/photo/LinearLight.h"

#include <algorithm>
#include <cmath>

namespace dotloom {

namespace {

// The source pixels one destination cell covers along one axis, with the share of
// the cell each covers (the shares add up to 1).
struct Cover {
    int64_t first = 0;
    std::vector<float> weights;
};

// `cells` cells over the source interval [start, start + length) of [0, sourceSize).
std::vector<Cover> coverOf(double start, double length, int64_t cells, int64_t sourceSize) {
    std::vector<Cover> covers(static_cast<size_t>(cells));
    const double step = length / double(cells);
    for (int64_t j = 0; j < cells; ++j) {
        const double from = start + double(j) * step, to = start + double(j + 1) * step;
        Cover& cover = covers[size_t(j)];
        cover.first = int64_t(std::floor(from));
        for (int64_t i = cover.first; double(i) < to && i < sourceSize; ++i) {
            const double overlap = std::min(to, double(i + 1)) - std::max(from, double(i));
            cover.weights.push_back(float(overlap / step));
        }
    }
    return covers;
}

// Where in the source and in the sprite the picture goes, in pixels.
struct Placement {
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int64_t x = 0, y = 0, width = 0, height = 0;
};

Placement placementOf(int64_t photoWidth, int64_t photoHeight, PixelSize size, PhotoFit fit) {
    const double w = double(photoWidth), h = double(photoHeight);
    Placement p{0, 0, w, h, 0, 0, size.width, size.height};
    if (fit == PhotoFit::contain) {
        const double scale = std::min(double(size.width) / w, double(size.height) / h);
        p.width = std::clamp(int64_t(std::lround(w * scale)), int64_t(1), size.width);
        p.height = std::clamp(int64_t(std::lround(h * scale)), int64_t(1), size.height);
        p.x = (size.width - p.width) / 2;
        p.y = (size.height - p.height) / 2;
    } else if (fit == PhotoFit::cover) {
        const double scale = std::max(double(size.width) / w, double(size.height) / h);
        p.sourceWidth = std::min(w, double(size.width) / scale);
        p.sourceHeight = std::min(h, double(size.height) / scale);
        p.sourceX = (w - p.sourceWidth) / 2;
        p.sourceY = (h - p.sourceHeight) / 2;
    }
    return p;
}

// One row of the photo, columns [first, end), premultiplied in linear light.
void linearRow(const PhotoPixels& photo, int64_t y, int64_t first, int64_t end, float* out) {
    const uint8_t* pixel = photo.bytes.data() + size_t((y * photo.width + first) * 4);
    const bool rgba = photo.order == ChannelOrder::rgba;
    for (int64_t x = first; x < end; ++x, pixel += 4, out += 4) {
        const float alpha = float(pixel[3]) * (1.0f / 255);
        const uint8_t red = rgba ? pixel[0] : pixel[2], blue = rgba ? pixel[2] : pixel[0];
        out[0] = linearFromSrgb(red) * alpha;
        out[1] = linearFromSrgb(pixel[1]) * alpha;
        out[2] = linearFromSrgb(blue) * alpha;
        out[3] = alpha;
    }
}

// Sums of premultiplied linear light over each sprite cell, one source row at a time:
// across the row first, then into the rows of cells that row covers.
class AreaAverager {
  public:
    AreaAverager(const PhotoPixels& photo, const Placement& p)
        : photo_(photo), columns_(coverOf(p.sourceX, p.sourceWidth, p.width, photo.width)),
          rows_(coverOf(p.sourceY, p.sourceHeight, p.height, photo.height)),
          sums_(size_t(p.width * p.height * 4), 0.0f) {}

    void run() {
        first_ = columns_.front().first;
        const int64_t end = columns_.back().first + int64_t(columns_.back().weights.size());
        std::vector<float> row(size_t((end - first_) * 4));
        std::vector<float> across(columns_.size() * 4);
        for (size_t j = 0; j < rows_.size(); ++j) {
            const Cover& cover = rows_[j];
            for (size_t k = 0; k < cover.weights.size(); ++k) {
                const int64_t y = cover.first + int64_t(k);
                if (y != rowInBuffer_) {
                    linearRow(photo_, y, first_, end, row.data());
                    sumAcross(row.data(), across.data());
                    rowInBuffer_ = y;
                }
                addRow(across, cover.weights[k], &sums_[j * across.size()]);
            }
        }
    }

    const std::vector<float>& sums() const { return sums_; }

  private:
    // `row` starts at column first_.
    void sumAcross(const float* row, float* out) const {
        for (const Cover& cover : columns_) {
            float r = 0, g = 0, b = 0, a = 0;
            const float* pixel = row + (cover.first - first_) * 4;
            for (const float w : cover.weights) {
                r += pixel[0] * w, g += pixel[1] * w, b += pixel[2] * w, a += pixel[3] * w;
                pixel += 4;
            }
            out[0] = r, out[1] = g, out[2] = b, out[3] = a;
            out += 4;
        }
    }

    static void addRow(const std::vector<float>& across, float weight, float* sums) {
        for (size_t i = 0; i < across.size(); ++i)
            sums[i] += across[i] * weight;
    }

    const PhotoPixels& photo_;
    std::vector<Cover> columns_, rows_;
    std::vector<float> sums_;
    int64_t first_ = 0;
    int64_t rowInBuffer_ = -1;
};

} // namespace

std::optional<PhotoFit> photoFitFromRaw(std::string_view raw) {
    if (raw == "contain") return PhotoFit::contain;
    if (raw == "cover") return PhotoFit::cover;
    if (raw == "stretch") return PhotoFit::stretch;
    return std::nullopt;
}

std::string_view rawValue(PhotoFit fit) {
    switch (fit) {
    case PhotoFit::contain:
        return "contain";
    case PhotoFit::cover:
        return "cover";
    case PhotoFit::stretch:
        break;
    }
    return "stretch";
}

PixelSize photoSizeKeepingShape(int64_t longerSide, int64_t photoWidth, int64_t photoHeight) {
    const auto shorter = [longerSide](int64_t side, int64_t longer) {
        return std::max(int64_t(1),
                        int64_t(std::lround(double(longerSide) * double(side) / double(longer))));
    };
    if (photoWidth >= photoHeight) return {longerSide, shorter(photoHeight, photoWidth)};
    return {shorter(photoWidth, photoHeight), longerSide};
}

LinearPicture downscalePhoto(const PhotoPixels& photo, PixelSize size, PhotoFit fit) {
    if (!photo.valid() || size.width < 1 || size.height < 1 || size.width > photoMaxSide ||
        size.height > photoMaxSide)
        return {};
    const Placement p = placementOf(photo.width, photo.height, size, fit);
    AreaAverager averager(photo, p);
    averager.run();
    LinearPicture picture{size.width, size.height,
                          std::vector<LinearPixel>(size_t(size.width * size.height))};
    const float* sum = averager.sums().data();
    for (int64_t y = p.y; y < p.y + p.height; ++y)
        for (int64_t x = p.x; x < p.x + p.width; ++x, sum += 4) {
            LinearPixel& out = picture.pixels[size_t(y * size.width + x)];
            out.alpha = std::min(sum[3], 1.0f);
            if (sum[3] <= 0) continue;
            out.red = std::min(sum[0] / sum[3], 1.0f);
            out.green = std::min(sum[1] / sum[3], 1.0f);
            out.blue = std::min(sum[2] / sum[3], 1.0f);
        }
    return picture;
}

} // namespace dotloom
