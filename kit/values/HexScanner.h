#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dotloom {

// Reads an unsigned hexadecimal number the way a text scanner does: leading white
// space skipped, an optional "0x"/"0X", then digits up to the first other
// character. Absent when no digit is found; a value too large saturates.
std::optional<uint64_t> scanHexNumber(std::string_view text);

} // namespace dotloom
