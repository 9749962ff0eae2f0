/*
 * Turns one Range header value into a ByteRange clamped to the file's size; several ranges or
 * unreadable text mean the whole file.
 */
#include "hosts/server/ByteRange.h"

#include <charconv>
#include <optional>

namespace dotloom {

namespace {

using Kind = ByteRange::Kind;

// Accepts only a non-empty run of digits that fits in 64 bits; signs, spaces, trailing text or
// overflow give nothing.
std::optional<uint64_t> number(std::string_view text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

ByteRange parseByteRange(std::string_view header, uint64_t size) {
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit) return {};
    const std::string_view range = header.substr(unit.size());
    const std::size_t dash = range.find('-');
    // Several ranges would need a multipart answer; the whole file is as correct.
    if (dash == std::string_view::npos || range.find(',') != std::string_view::npos) return {};
    const std::string_view from = range.substr(0, dash), to = range.substr(dash + 1);

    if (from.empty()) { // "-N": the last N bytes
        const auto suffix = number(to);
        if (!suffix) return {};
        if (*suffix == 0 || size == 0) return {Kind::unsatisfiable};
        // A suffix longer than the file clamps to it: size 100 with -500 gives first 0, length
        // 100.
        const uint64_t length = *suffix < size ? *suffix : size;
        return {Kind::part, size - length, length};
    }
    const auto first = number(from);
    if (!first) return {};
    uint64_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        const auto asked = number(to);
        if (!asked || *asked < *first) return {};
        // An end past the file is cut to its last byte: size 100 with 10-500 gives first 10,
        // length 90.
        if (*asked < last) last = *asked;
    }
    if (*first >= size) return {Kind::unsatisfiable};
    return {Kind::part, *first, last - *first + 1};
}

} // namespace dotloom
