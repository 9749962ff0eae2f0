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

// Premultiplied linear light added up over runs of pixels, one row at a time. `Red`
// and `Blue` are the channels' places in a pixel.
template <size_t Red, size_t Blue> class RowSummer {
  public:
    explicit RowSummer(const uint8_t* row) : row_(row), linear_(linearFromSrgbTable()) {}

    void add(int64_t x, float weight) {
        const uint8_t* p = row_ + x * 4;
        if (p[3] == 255) {
            sums_[0] += linear_[p[Red]] * weight, sums_[1] += linear_[p[1]] * weight;
            sums_[2] += linear_[p[Blue]] * weight, sums_[3] += weight;
        } else if (p[3] > 0) {
            const float w = float(p[3]) * (1.0f / 255) * weight;
            sums_[0] += linear_[p[Red]] * w, sums_[1] += linear_[p[1]] * w;
            sums_[2] += linear_[p[Blue]] * w, sums_[3] += w;
        }
    }

    // Pixels [from, to), all of one weight: summed first and weighed once, the
    // inner loop of a large downscale.
    void addRun(int64_t from, int64_t to, float weight) {
        RowSummer run(row_);
        for (int64_t x = from; x < to; ++x)
            run.add(x, 1);
        for (int c = 0; c < 4; ++c)
            sums_[c] += run.sums_[c] * weight;
    }

    // The sums over one cell's columns, then starts again.
    void take(float* out) {
        for (int c = 0; c < 4; ++c)
            out[c] = sums_[c], sums_[c] = 0;
    }

  private:
    const uint8_t* row_;
    const std::array<float, 256>& linear_;
    float sums_[4] = {0, 0, 0, 0};
};

// Sums of premultiplied linear light over each sprite cell, one source row at a time:
// across the row first, then into the rows of cells that row covers.
class AreaAverager {
  public:
    AreaAverager(const PhotoPixels& photo, const Placement& p)
        : photo_(photo), columns_(coverOf(p.sourceX, p.sourceWidth, p.width, photo.width)),
          rows_(coverOf(p.sourceY, p.sourceHeight, p.height, photo.height)),
          sums_(size_t(p.width * p.height * 4), 0.0f) {}

    void run() {
        std::vector<float> across(columns_.size() * 4);
        int64_t rowSummed = -1;
        for (size_t j = 0; j < rows_.size(); ++j) {
            const Cover& cover = rows_[j];
            for (size_t k = 0; k < cover.weights.size(); ++k) {
                const int64_t y = cover.first + int64_t(k);
                if (y != rowSummed) {
                    const uint8_t* row = photo_.bytes.data() + size_t(y * photo_.width * 4);
                    if (photo_.order == ChannelOrder::rgba)
                        sumAcross(RowSummer<0, 2>(row), across.data());
                    else
                        sumAcross(RowSummer<2, 0>(row), across.data());
                    rowSummed = y;
                }
                addRow(across, cover.weights[k], &sums_[j * across.size()]);
            }
        }
    }

    const std::vector<float>& sums() const { return sums_; }

  private:
    // Inside a cell every column but the first and last covers it whole, with one weight.
    template <class Summer> void sumAcross(Summer summer, float* out) const {
        for (const Cover& cover : columns_) {
            const int64_t n = int64_t(cover.weights.size());
            summer.add(cover.first, cover.weights.front());
            if (n > 2) summer.addRun(cover.first + 1, cover.first + n - 1, cover.weights[1]);
            if (n > 1) summer.add(cover.first + n - 1, cover.weights.back());
            summer.take(out);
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
