#pragma once

#include "platform/webm/Webm.h"

#include <vpx/vpx_encoder.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::vp9 {

// One VP9 stream through libvpx, a compressed frame out for every picture in:
// no look-ahead, so the colour and alpha streams stay frame for frame in step,
// and key frames only where the caller asks for them.
class Vp9Encoder {
  public:
    Vp9Encoder(unsigned width, unsigned height, WebmQuality quality);
    ~Vp9Encoder();
    Vp9Encoder(const Vp9Encoder&) = delete;
    Vp9Encoder& operator=(const Vp9Encoder&) = delete;

    // Why the encoder could not be set up, or empty.
    const std::string& error() const { return error_; }

    // The compressed frame for `picture`, shown from `startMs` for `durationMs`;
    // empty with error() set on failure.
    std::vector<uint8_t> encode(const vpx_image_t& picture, int64_t startMs, int durationMs,
                                bool keyFrame);

  private:
    vpx_codec_ctx_t codec_{};
    bool open_ = false;
    std::string error_;
};

} // namespace platform::vp9
