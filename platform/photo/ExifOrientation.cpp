/*
 * Finds the orientation entry in the first directory of a TIFF block, reading every number through
 * a reader that checks bounds and byte order; anything that does not fit the format yields 1.
 */
#include "platform/photo/ExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Reads TIFF numbers in the block's byte order; every read past the end fails.
class TiffReader {
  public:
    explicit TiffReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool readByteOrder() {
        if (bytes_.size() < 8) return false;
        if (bytes_[0] == 'I' && bytes_[1] == 'I')
            little_ = true;
        else if (bytes_[0] != 'M' || bytes_[1] != 'M')
            return false;
        uint32_t magic = 0;
        return number(2, 2, magic) && magic == 42;
    }

    bool number(size_t at, size_t size, uint32_t& value) const {
        // Checking at first keeps size - at from wrapping; with 8 bytes, at 6 and size 4, only 2
        // remain and the read fails.
        if (at > bytes_.size() || bytes_.size() - at < size) return false;
        value = 0;
        for (size_t i = 0; i < size; ++i) {
            // Little-endian reads the bytes last to first: 2A 00 becomes 0x002A, which is 42.
            const uint32_t byte = bytes_[at + (little_ ? size - 1 - i : i)];
            value = value << 8 | byte;
        }
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    bool little_ = false;
};

constexpr uint32_t orientationTag = 0x0112, shortType = 3;

} // namespace

int exifOrientation(std::span<const uint8_t> exif) {
    constexpr uint8_t prefix[] = {'E', 'x', 'i', 'f', 0, 0};
    if (exif.size() >= sizeof prefix && std::equal(prefix, prefix + sizeof prefix, exif.begin()))
        exif = exif.subspan(sizeof prefix);
    TiffReader tiff(exif);
    uint32_t directory = 0, entries = 0;
    if (!tiff.readByteOrder() || !tiff.number(4, 4, directory) ||
        !tiff.number(directory, 2, entries))
        return 1;
    for (uint32_t i = 0; i < entries; ++i) {
        // Each entry is 12 bytes after the 2-byte count, computed in size_t so a large offset
        // cannot wrap; with the directory at 8, entry 0 starts at 10, its type at 12 and its value
        // at 18.
        const size_t entry = size_t(directory) + 2 + size_t(i) * 12;
        uint32_t tag = 0, type = 0, count = 0, value = 0;
        if (!tiff.number(entry, 2, tag) || !tiff.number(entry + 2, 2, type) ||
            !tiff.number(entry + 4, 4, count) || !tiff.number(entry + 8, 2, value))
            return 1;
        // The first orientation tag decides; an invalid one gives 1 rather than a later entry's
        // value.
        if (tag == orientationTag)
            return type == shortType && count == 1 && value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

} // namespace platform
