/*
 * Wraps one libvpx VP9 encoder that turns each I420 picture into one compressed frame. The
 * constructor sets up and tunes the encoder. Any failure there or in encode is stored in error_
 * instead of being thrown, and once error_ is set every later encode returns empty. open_ records
 * whether the codec context was initialised, so the destructor frees only a context that exists.
 */
#include "platform/webm/Vp9Encoder.h"

#include <vpx/vp8cx.h>

namespace platform::vp9 {

namespace {

// libvpx's speed setting for good-quality encoding: 0 is slowest; at 5 a short
// sticker takes a fraction of a second and flat pixel art loses nothing.
constexpr int encoderSpeed = 5;
// For lossy files: the constant-quality level (0 best to 63).
constexpr unsigned lossyQuality = 12;

} // namespace

Vp9Encoder::Vp9Encoder(unsigned width, unsigned height, WebmQuality quality) {
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp9_cx(), &config, 0) != VPX_CODEC_OK) {
        error_ = "the VP9 encoder is not available";
        return;
    }
    config.g_w = width;
    config.g_h = height;
    // With a millisecond timebase, the caller's start and duration pass to libvpx unchanged.
    config.g_timebase = {1, 1000}; // milliseconds
    // No lag means each call returns its own frame at once, so the colour and alpha encoders stay
    // in step.
    config.g_lag_in_frames = 0;
    config.g_threads = 1;
    config.g_error_resilient = 0;
    // Automatic key frames are off, so key frames appear only where encode is asked for one.
    config.kf_mode = VPX_KF_DISABLED;
    // Constant-quality mode takes its level from VP8E_SET_CQ_LEVEL below, and the quantizer may
    // range over its full 0 to 63.
    config.rc_end_usage = VPX_Q;
    config.rc_min_quantizer = 0;
    config.rc_max_quantizer = 63;
    if (vpx_codec_enc_init(&codec_, vpx_codec_vp9_cx(), &config, 0) != VPX_CODEC_OK) {
        error_ = std::string("the VP9 encoder could not start: ") + vpx_codec_error(&codec_);
        return;
    }
    // Set before the controls so that the destructor still frees the context when a control fails.
    open_ = true;
    const bool lossless = quality == WebmQuality::lossless;
    // The || chain stops at the first refused control. The quality level is sent only for lossy
    // encoding.
    if (vpx_codec_control(&codec_, VP8E_SET_CPUUSED, encoderSpeed) != VPX_CODEC_OK ||
        vpx_codec_control(&codec_, VP9E_SET_LOSSLESS, lossless ? 1u : 0u) != VPX_CODEC_OK ||
        (!lossless && vpx_codec_control(&codec_, VP8E_SET_CQ_LEVEL, lossyQuality) != VPX_CODEC_OK))
        error_ = std::string("the VP9 encoder refused a setting: ") + vpx_codec_error(&codec_);
}

Vp9Encoder::~Vp9Encoder() {
    if (open_) vpx_codec_destroy(&codec_);
}

std::vector<uint8_t> Vp9Encoder::encode(const vpx_image_t& picture, int64_t startMs, int durationMs,
                                        bool keyFrame) {
    // An earlier error blocks all further encoding.
    if (!error_.empty()) return {};
    const vpx_enc_frame_flags_t flags = keyFrame ? VPX_EFLAG_FORCE_KF : 0;
    if (vpx_codec_encode(&codec_, &picture, startMs, unsigned(durationMs), flags,
                         VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK) {
        error_ = std::string("the VP9 encoder failed: ") + vpx_codec_error(&codec_);
        return {};
    }
    std::vector<uint8_t> frame;
    vpx_codec_iter_t iterator = nullptr;
    // Only compressed-frame packets are kept. Other packet kinds are passed over, and several
    // frame packets are concatenated.
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec_, &iterator))
        if (packet->kind == VPX_CODEC_CX_FRAME_PKT) {
            const auto* data = static_cast<const uint8_t*>(packet->data.frame.buf);
            frame.insert(frame.end(), data, data + packet->data.frame.sz);
        }
    // With no lag each picture should yield bytes, so empty output is treated as failure.
    if (frame.empty()) error_ = "the VP9 encoder skipped a frame";
    return frame;
}

} // namespace platform::vp9
