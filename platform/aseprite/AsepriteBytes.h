#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Little-endian fields as project files store them.
namespace platform::aseprite {

// Reads fields from a bounded span. A read past the end gives zeros (or an empty
// span) and marks the reader overrun, so a parser reads a chunk's fields in a row
// and checks once.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t byte();
    uint16_t word();
    int16_t signedWord();
    uint32_t dword();
    std::span<const uint8_t> take(size_t count);
    void skip(size_t count) { take(count); }
    // A WORD length, then that many bytes of UTF-8 text.
    std::string string();

    size_t offset() const { return offset_; }
    size_t remaining() const { return bytes_.size() - offset_; }
    bool overran() const { return overran_; }

  private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
    bool overran_ = false;
};

class ByteWriter {
  public:
    void byte(uint8_t value) { bytes_.push_back(value); }
    void word(uint16_t value);
    void signedWord(int16_t value) { word(uint16_t(value)); }
    void dword(uint32_t value);
    void append(std::span<const uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    void zeros(size_t count) { bytes_.resize(bytes_.size() + count, 0); }
    void string(const std::string& text);
    // Overwrites the DWORD at `at`, for sizes known only once their contents are written.
    void setDword(size_t at, uint32_t value);

    size_t size() const { return bytes_.size(); }
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

} // namespace platform::aseprite
