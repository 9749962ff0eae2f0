#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// An immutable picture: width × height pixels of 4 bytes in the order blue, green,
// red, alpha, rows packed top first. `scale` is pixels per point, so an image of
// 20 pixels at scale 2 is 10 points wide.
class Image {
  public:
    static constexpr int64_t bytesPerPixel = 4;

    // Takes rows of exactly 4 × width bytes; returns null for a size that does not
    // match the bytes or is not positive.
    static std::shared_ptr<const Image> make(int64_t width, int64_t height,
                                             std::vector<uint8_t> bgraPixels, double scale = 1);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    int64_t bytesPerRow() const { return width_ * bytesPerPixel; }
    double scale() const { return scale_; }
    double pointWidth() const { return static_cast<double>(width_) / scale_; }
    double pointHeight() const { return static_cast<double>(height_) / scale_; }

    std::span<const uint8_t> bytes() const { return pixels_; }
    const uint8_t* pixel(int64_t x, int64_t y) const {
        return pixels_.data() + y * bytesPerRow() + x * bytesPerPixel;
    }

    // The same pixels seen at another scale (shares nothing it need not copy).
    std::shared_ptr<const Image> withScale(double scale) const;

    Image(int64_t width, int64_t height, std::vector<uint8_t> pixels, double scale)
        : width_(width), height_(height), scale_(scale), pixels_(std::move(pixels)) {}

  private:
    int64_t width_;
    int64_t height_;
    double scale_;
    std::vector<uint8_t> pixels_;
};

using ImageRef = std::shared_ptr<const Image>;

} // namespace platform
