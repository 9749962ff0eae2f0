#pragma once

#include <cstdint>
#include <span>

namespace platform::detail {

// Writes every byte to `fd`, retrying after signals; false with errno set otherwise
// (ENOSPC when a write makes no progress). Shared by the platform's file writers.
bool writeAll(int fd, std::span<const uint8_t> bytes);

} // namespace platform::detail
