/*
 * Reads a WebM into an Animation. After a check of the leading magic bytes, libwebm's parser feeds
 * a FrameCollector, which keeps the first video track's blocks: colour bytes, alpha from block
 * addition 1, and times. decodeFrames then runs one libvpx decoder for colour and one for alpha.
 * It checks the coded sizes before each decode, merges each shown picture into a BGRA image, and
 * derives durations from successive start times. Failures return a result with an error string,
 * and allocation failures are caught.
 */
#include "platform/graphics/Png.h"
#include "platform/webm/Vp9FrameSize.h"
#include "platform/webm/Webm.h"
#include "platform/webm/YuvConversion.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/buffer_reader.h>
#include <webm/callback.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <memory>
#include <new>

namespace platform {

namespace {

// One block of the video track: its compressed picture and alpha, and its time.
struct CodedFrame {
    std::vector<uint8_t> colour, alpha;
    int64_t startMs = 0;
    // Present only when the block's group stated a duration.
    std::optional<int64_t> durationMs;
};

// Collects the video track's frames as the parser meets them.
class FrameCollector : public webm::Callback {
  public:
    std::vector<CodedFrame> frames;
    std::string codec;
    bool hasAlpha = false, hasAudio = false;
    std::optional<double> segmentDuration; // in timecode units
    // Nanoseconds per unit; 1000000 makes one unit a millisecond.
    uint64_t timecodeScale = 1000000;      // nanoseconds a unit
    std::string error;

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
        timecodeScale = info.timecode_scale.value();
        // A zero scale would turn every time into 0 ms.
        if (timecodeScale == 0) return fail("a time scale of zero");
        if (info.duration.is_present()) segmentDuration = info.duration.value();
        return ok();
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata&,
                              const webm::TrackEntry& track) override {
        if (track.track_type.value() == webm::TrackType::kAudio) hasAudio = true;
        // Audio is noted from any track, but only the first video track is kept; later ones are
        // ignored once videoTrack_ is set.
        if (track.track_type.value() != webm::TrackType::kVideo || videoTrack_) return ok();
        videoTrack_ = track.track_number.value();
        codec = track.codec_id.value();
        hasAlpha = track.video.value().alpha_mode.value() == 1;
        return ok();
    }

    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override {
        // Block timecodes are offsets from this value.
        clusterTime_ = cluster.timecode.value();
        *action = webm::Action::kRead;
        return ok();
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        return beginBlock(block, action);
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block,
                              webm::Action* action) override {
        return beginBlock(block, action);
    }

    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader,
                         uint64_t* remaining) override {
        // Other tracks' frames must still be consumed, so their bytes are skipped and counted off
        // `remaining`.
        if (!inVideoBlock_) {
            uint64_t skipped = 0;
            const webm::Status status = reader->Skip(*remaining, &skipped);
            *remaining -= skipped;
            return status;
        }
        // Checked before storing. The message counts the frame that would pass the limit.
        if (frames.size() >= size_t(animationMaxFrames))
            return fail(std::to_string(frames.size() + 1) + " frames (limit " +
                        std::to_string(animationMaxFrames) + ")");
        // A block's bytes may arrive over several calls. Only the first call opens an entry, and
        // later calls append to it.
        if (!framePending_) {
            frames.push_back({{}, {}, blockStartMs_, std::nullopt});
            framePending_ = true;
        }
        return readFrame(*reader, *remaining, frames.back().colour);
    }

    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata&, const webm::SimpleBlock&) override {
        endBlock();
        return ok();
    }

    webm::Status OnBlockGroupEnd(const webm::ElementMetadata&,
                                 const webm::BlockGroup& group) override {
        if (inVideoBlock_ && framePending_) {
            CodedFrame& frame = frames.back();
            // Only addition id 1 is alpha; if it repeats, the last one wins.
            for (const auto& more : group.additions.value().block_mores)
                if (more.value().id.value() == 1) frame.alpha = more.value().data.value();
            if (group.duration.is_present())
                frame.durationMs = milliseconds(double(group.duration.value()));
        }
        endBlock();
        return ok();
    }

    // Units times nanoseconds per unit, divided by 1e6, truncated. At the default scale 1500 units
    // are 1500 ms, and at a scale of 100000 they are 150 ms.
    int64_t milliseconds(double units) const {
        return int64_t(units * double(timecodeScale) / 1e6);
    }

  private:
    std::optional<uint64_t> videoTrack_;
    uint64_t clusterTime_ = 0;
    int64_t blockStartMs_ = 0;
    bool inVideoBlock_ = false, framePending_ = false;

    static webm::Status ok() { return webm::Status(webm::Status::kOkCompleted); }

    webm::Status fail(std::string reason) {
        error = std::move(reason);
        return webm::Status(webm::Status::kInvalidElementValue);
    }

    webm::Status beginBlock(const webm::Block& block, webm::Action* action) {
        *action = webm::Action::kRead;
        // A block of another track, or any block before a video track is seen, is not collected.
        inVideoBlock_ = videoTrack_ && block.track_number == *videoTrack_;
        framePending_ = false;
        // The block's offset may be negative. A time before 0 is clamped to 0 ms.
        const double time = double(clusterTime_) + double(block.timecode);
        blockStartMs_ = milliseconds(time < 0 ? 0 : time);
        return ok();
    }

    void endBlock() {
        inVideoBlock_ = false;
        framePending_ = false;
    }

    static webm::Status readFrame(webm::Reader& reader, uint64_t& remaining,
                                  std::vector<uint8_t>& into) {
        // Reads in 16 KiB chunks, keeping whatever arrived even on a partial status. A read that
        // gets nothing ends with end-of-file rather than looping.
        while (remaining > 0) {
            uint8_t buffer[1 << 14];
            const size_t want = size_t(std::min<uint64_t>(remaining, sizeof buffer));
            uint64_t got = 0;
            const webm::Status status = reader.Read(want, buffer, &got);
            into.insert(into.end(), buffer, buffer + got);
            remaining -= got;
            if (!status.completed_ok() && status.code != webm::Status::kOkPartial) return status;
            if (got == 0) return webm::Status(webm::Status::kEndOfFile);
        }
        return ok();
    }
};

// With a collector, the codec id found so far is returned even on failure.
WebmDecodeResult failure(std::string reason, const FrameCollector* collector = nullptr) {
    WebmDecodeResult result;
    result.error = std::move(reason);
    if (collector) result.codec = collector->codec;
    return result;
}

// The coded sizes must stay within the picture limits before libvpx allocates.
std::optional<std::string> codedSizeProblem(std::span<const uint8_t> data) {
    const auto sizes = vp9::codedVp9Sizes(data);
    if (!sizes) return "corrupt VP9 frame";
    // Sides come from 16-bit fields (at most 65536), so their product fits in int64.
    for (const vp9::Vp9Size& size : *sizes)
        if (size.width > pngMaxSide || size.height > pngMaxSide ||
            size.width * size.height > pngMaxPixels)
            return "VP9 frame too large: " + std::to_string(size.width) + "x" +
                   std::to_string(size.height);
    return std::nullopt;
}

// A VP9 stream through libvpx, one shown picture (or none) per coded frame.
class Vp9Decoder {
  public:
    Vp9Decoder() {
        vpx_codec_dec_cfg_t config{};
        config.threads = 1;
        // If init fails, open_ stays false and every decode reports the decoder unavailable.
        open_ = vpx_codec_dec_init(&codec_, vpx_codec_vp9_dx(), &config, 0) == VPX_CODEC_OK;
    }
    ~Vp9Decoder() {
        if (open_) vpx_codec_destroy(&codec_);
    }
    Vp9Decoder(const Vp9Decoder&) = delete;
    Vp9Decoder& operator=(const Vp9Decoder&) = delete;

    // The picture shown after `data`, null when none; `error` says why on failure.
    const vpx_image_t* decode(std::span<const uint8_t> data, std::string& error) {
        // The comma expressions set `error` and return null.
        if (!open_) return error = "the VP9 decoder is not available", nullptr;
        // The size limits are checked before libvpx sees the data and sizes its buffers.
        if (auto problem = codedSizeProblem(data)) return error = *problem, nullptr;
        if (vpx_codec_decode(&codec_, data.data(), unsigned(data.size()), nullptr, 0) !=
            VPX_CODEC_OK)
            return error = std::string("corrupt VP9 frame: ") + vpx_codec_error(&codec_), nullptr;
        vpx_codec_iter_t iterator = nullptr;
        // Only the first picture the decoder yields is taken.
        const vpx_image_t* image = vpx_codec_get_frame(&codec_, &iterator);
        if (image && (image->fmt & VPX_IMG_FMT_HIGHBITDEPTH))
            return error = "VP9 of more than 8 bits a sample is not read", nullptr;
        return image;
    }

  private:
    vpx_codec_ctx_t codec_{};
    bool open_ = false;
};

std::optional<std::string> pictureProblem(const vpx_image_t& colour, const vpx_image_t* alpha,
                                          const Animation& so_far) {
    if (alpha && (alpha->d_w != colour.d_w || alpha->d_h != colour.d_h))
        return "the alpha stream's pictures are not the video's size";
    if (!so_far.frames.empty() && (so_far.width() != colour.d_w || so_far.height() != colour.d_h))
        return "the video changes its picture size";
    // Counts this picture and those already kept. Ten 100×100 frames so far make 11 × 10000 =
    // 110000.
    const int64_t pixels = int64_t(so_far.frames.size() + 1) * colour.d_w * colour.d_h;
    if (pixels > animationMaxPixels)
        return "WebM too large: more than " + std::to_string(animationMaxPixels) +
               " pixels in all frames together";
    return std::nullopt;
}

WebmDecodeResult decodeFrames(const FrameCollector& collected) {
    Vp9Decoder colourDecoder, alphaDecoder;
    Animation animation;
    std::vector<int64_t> starts;
    std::string error;
    for (const CodedFrame& frame : collected.frames) {
        // An empty `error` after the call tells a frame with no picture apart from a failure.
        const vpx_image_t* colour = colourDecoder.decode(frame.colour, error);
        if (!error.empty()) return failure(error, &collected);
        const vpx_image_t* alpha = nullptr;
        // Alpha is decoded before the missing-picture check so that the alpha decoder sees every
        // alpha frame, even when colour shows nothing.
        if (collected.hasAlpha && !frame.alpha.empty()) {
            alpha = alphaDecoder.decode(frame.alpha, error);
            if (!error.empty()) return failure("alpha: " + error, &collected);
        }
        if (!colour) continue;
        if (auto problem = pictureProblem(*colour, alpha, animation))
            return failure(*problem, &collected);
        ImageRef image = Image::make(colour->d_w, colour->d_h, vp9::bgraFromPlanes(*colour, alpha));
        // The duration is a placeholder and is filled in below from start times.
        animation.frames.push_back({std::move(image), 0});
        starts.push_back(frame.startMs);
    }
    if (animation.frames.empty()) return failure("WebM file without pictures", &collected);
    const CodedFrame& last = collected.frames.back();
    // The segment's duration when given. Otherwise the last coded frame's start plus its duration,
    // or plus 0 when it has none.
    const int64_t end = collected.segmentDuration
                            ? collected.milliseconds(*collected.segmentDuration)
                            : last.startMs + last.durationMs.value_or(0);
    for (size_t i = 0; i < starts.size(); ++i) {
        // Each duration runs to the next kept start. The last runs to `end`, but never below zero.
        // Starts 0, 100, 250 with end 300 give 100, 150, 50.
        const int64_t next = i + 1 < starts.size() ? starts[i + 1] : std::max(end, starts[i]);
        animation.frames[i].durationMs = int(std::clamp<int64_t>(next - starts[i], 0, INT32_MAX));
    }
    WebmDecodeResult result;
    result.codec = collected.codec;
    result.hasAlpha = collected.hasAlpha;
    result.hasAudio = collected.hasAudio;
    result.durationMs = end;
    result.animation = std::move(animation);
    return result;
}

constexpr uint8_t ebmlMagic[] = {0x1A, 0x45, 0xDF, 0xA3};

} // namespace

WebmDecodeResult decodeWebm(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4 || !std::equal(std::begin(ebmlMagic), std::end(ebmlMagic), bytes.begin()))
        return failure("not a WebM file");
    try {
        FrameCollector collector;
        // The reader gets its own copy of the bytes.
        webm::BufferReader reader(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        webm::WebmParser parser;
        const webm::Status status = parser.Feed(&collector, &reader);
        // fail() stops the parser with an error status, so the collector's reason is reported
        // first, being more specific.
        if (!collector.error.empty()) return failure(collector.error, &collector);
        if (!status.completed_ok())
            return failure("corrupt WebM file (parser status " + std::to_string(status.code) + ")",
                           &collector);
        // The codec is set only from a video track, so an empty one means none was found.
        if (collector.codec.empty()) return failure("WebM file without a video track");
        if (collector.codec != "V_VP9")
            return failure("the video is " + collector.codec + ", not VP9", &collector);
        return decodeFrames(collector);
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    } catch (const std::length_error&) {
        return failure("out of memory");
    }
}

} // namespace platform
