/*
 * Little-endian reading and writing for project files. Every ByteReader read goes through take. On
 * a short span, take moves to the end, marks the reader overrun and returns an empty span, so the
 * typed reads give zero. ByteWriter builds into a vector; setDword patches a size once the
 * contents after it are written.
 */
#include "platform/aseprite/AsepriteBytes.h"

namespace platform::aseprite {

std::span<const uint8_t> ByteReader::take(size_t count) {
    // The offset jumps to the end, so every later read also comes back empty and the overrun flag
    // stays set.
    if (count > remaining()) {
        overran_ = true;
        offset_ = bytes_.size();
        return {};
    }
    const auto taken = bytes_.subspan(offset_, count);
    offset_ += count;
    return taken;
}

uint8_t ByteReader::byte() {
    const auto b = take(1);
    // An empty span means the read overran, so zero stands in for the field.
    return b.empty() ? 0 : b[0];
}

uint16_t ByteReader::word() {
    const auto b = take(2);
    return b.empty() ? 0 : uint16_t(b[0] | b[1] << 8);
}

int16_t ByteReader::signedWord() {
    return int16_t(word());
}

uint32_t ByteReader::dword() {
    const auto b = take(4);
    return b.empty()
               ? 0
               : uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::string ByteReader::string() {
    // The length word is read first; a length past the remaining bytes gives an empty string and
    // marks the reader overrun.
    const auto text = take(word());
    return {text.begin(), text.end()};
}

void ByteWriter::word(uint16_t value) {
    byte(uint8_t(value));
    byte(uint8_t(value >> 8));
}

void ByteWriter::dword(uint32_t value) {
    // The low word goes first, so the four bytes come out least significant first.
    word(uint16_t(value));
    word(uint16_t(value >> 16));
}

void ByteWriter::string(const std::string& text) {
    word(uint16_t(text.size()));
    append({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The four bytes at at must already have been written, since this indexes without growing the
// vector.
void ByteWriter::setDword(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes_[at + size_t(i)] = uint8_t(value >> (8 * i));
}

} // namespace platform::aseprite
