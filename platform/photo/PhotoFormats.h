#pragma once

#include "platform/photo/Photo.h"

#include <string>

// The readers behind decodePhoto, one a format. Each returns the picture as stored
// and its EXIF orientation (1 to 8; 1 when it has none).
namespace platform::photo {

struct StoredPhoto {
    PhotoDecodeResult decoded;
    int orientation = 1;
};

StoredPhoto decodeJpeg(std::span<const uint8_t> bytes);
StoredPhoto decodeWebp(std::span<const uint8_t> bytes);
StoredPhoto decodePngPhoto(std::span<const uint8_t> bytes);

// Null when the size is within the limits, else the reason.
std::string sizeProblem(const std::string& format, int64_t width, int64_t height);

inline StoredPhoto photoFailure(std::string reason) {
    return {{nullptr, std::move(reason)}, 1};
}

} // namespace platform::photo
