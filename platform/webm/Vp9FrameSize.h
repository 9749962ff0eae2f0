#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The picture sizes a VP9 frame declares, read from its uncompressed header
// before the decoder sees it, so a small file cannot make the decoder allocate
// for a huge picture.
namespace platform::vp9 {

struct Vp9Size {
    int64_t width = 0, height = 0;
};

// Every size coded in `frame` (each frame of a superframe); an empty list when
// the frames reuse a size already seen. Absent when a header is malformed.
std::optional<std::vector<Vp9Size>> codedVp9Sizes(std::span<const uint8_t> frame);

} // namespace platform::vp9
