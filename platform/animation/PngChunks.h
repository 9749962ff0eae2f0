#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The chunk layer of PNG files: what the animated PNG writer and reader need to
// re-wrap an encoder's compressed data without touching it.
namespace platform {

struct PngChunk {
    std::string type; // four letters
    std::span<const uint8_t> data;
};

struct PngChunkList {
    std::vector<PngChunk> chunks; // views into the parsed bytes
    std::string error;            // empty on success
};

// Splits a whole PNG file into its chunks up to and including IEND, checking the
// signature, every length against the bytes, and every checksum.
PngChunkList parsePngChunks(std::span<const uint8_t> bytes);

// The 8-byte PNG signature.
void appendPngSignature(std::vector<uint8_t>& out);
// Appends one chunk: length, type, data and checksum.
void appendPngChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data);

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value);
void appendBigEndian16(std::vector<uint8_t>& out, uint16_t value);
uint32_t readBigEndian32(std::span<const uint8_t> bytes, size_t at);
uint16_t readBigEndian16(std::span<const uint8_t> bytes, size_t at);

} // namespace platform
