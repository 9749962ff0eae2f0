/*
 * Writes an Animation as a WebM of one VP9 track with alpha. encodeWebm checks the animation, and
 * encodeFrames then turns each image into a colour frame and an alpha frame with matching key
 * flags. mux writes the EBML head, a segment with info and tracks, and one cluster per key-frame
 * run. Each alpha frame goes in its block's additions. The segment's size is patched into its
 * header at the end, and everything is built in memory.
 */
#include "platform/webm/Vp9Encoder.h"
#include "platform/webm/Webm.h"
#include "platform/webm/YuvConversion.h"

#include <ebml/EbmlHead.h>
#include <ebml/EbmlSubHead.h>
#include <ebml/MemIOCallback.h>
#include <matroska/KaxBlock.h>
#include <matroska/KaxBlockData.h>
#include <matroska/KaxCluster.h>
#include <matroska/KaxCues.h>
#include <matroska/KaxInfo.h>
#include <matroska/KaxInfoData.h>
#include <matroska/KaxSegment.h>
#include <matroska/KaxSemantic.h>
#include <matroska/KaxTracks.h>

#include <exception>
#include <memory>

namespace platform {

namespace {

using namespace libebml;
using namespace libmatroska;

// The timecode scale: one unit is one millisecond, so the times stored are in ms.
constexpr uint64_t nanosecondsPerMs = 1000000;
// Block times are 16-bit offsets from their cluster's time: a new cluster (starting
// with a key frame) at least every 30 s keeps them in range.
constexpr int64_t clusterSpanMs = 30000;
// The block addition that carries VP9 alpha.
constexpr uint64_t alphaBlockAddId = 1;

struct EncodedFrame {
    std::vector<uint8_t> colour, alpha;
    int64_t startMs = 0;
    int durationMs = 0;
    bool key = false;
};

struct ImageDeleter {
    void operator()(vpx_image_t* image) const { vpx_img_free(image); }
};
using YuvImage = std::unique_ptr<vpx_image_t, ImageDeleter>;

std::string encodeFrames(const Animation& animation, WebmQuality quality,
                         std::vector<EncodedFrame>& frames) {
    const auto width = unsigned(animation.width()), height = unsigned(animation.height());
    // Alpha is always lossless, whatever quality the colour uses.
    vp9::Vp9Encoder colour(width, height, quality), alpha(width, height, WebmQuality::lossless);
    // Both plane buffers are reused for every frame.
    YuvImage colourPlanes(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, width, height, 16));
    YuvImage alphaPlanes(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, width, height, 16));
    if (!colourPlanes || !alphaPlanes) return "out of memory";
    int64_t startMs = 0, clusterStartMs = 0;
    for (const AnimationFrame& frame : animation.frames) {
        EncodedFrame encoded;
        encoded.startMs = startMs;
        encoded.durationMs = frame.durationMs;
        // A key frame starts each cluster. With 20000 ms frames, keys fall at 0 and 40000, the
        // first start at least 30000 past the last key.
        encoded.key = frames.empty() || startMs - clusterStartMs >= clusterSpanMs;
        if (encoded.key) clusterStartMs = startMs;
        vp9::writeColourPlanes(*frame.image, *colourPlanes);
        vp9::writeAlphaPlanes(*frame.image, *alphaPlanes);
        // Both streams are encoded before either error is checked, and the same key flag keeps
        // them aligned.
        encoded.colour = colour.encode(*colourPlanes, startMs, frame.durationMs, encoded.key);
        encoded.alpha = alpha.encode(*alphaPlanes, startMs, frame.durationMs, encoded.key);
        if (!colour.error().empty()) return colour.error();
        if (!alpha.error().empty()) return alpha.error();
        frames.push_back(std::move(encoded));
        // Starts accumulate the durations, so frame n begins at the sum of the durations before
        // it.
        startMs += frame.durationMs;
    }
    return {};
}

void writeHead(IOCallback& out) {
    EbmlHead head;
    GetChild<EDocType>(head).SetValue("webm");
    GetChild<EDocTypeVersion>(head).SetValue(4);
    GetChild<EDocTypeReadVersion>(head).SetValue(2);
    head.Render(out, true);
}

filepos_t writeInfo(KaxSegment& segment, IOCallback& out, int64_t durationMs) {
    KaxInfo& info = GetChild<KaxInfo>(segment);
    GetChild<KaxTimecodeScale>(info).SetValue(nanosecondsPerMs);
    // Matches the millisecond timecode scale.
    GetChild<KaxDuration>(info).SetValue(double(durationMs));
    GetChild<KaxMuxingApp>(info).SetValue(UTFstring(L"Dotloom"));
    GetChild<KaxWritingApp>(info).SetValue(UTFstring(L"Dotloom"));
    return info.Render(out);
}

KaxTrackEntry& addVideoTrack(KaxTracks& tracks, int64_t width, int64_t height) {
    KaxTrackEntry& track = GetChild<KaxTrackEntry>(tracks);
    track.SetGlobalTimecodeScale(nanosecondsPerMs);
    // Track 1, with lacing off so that each block holds one frame. Alpha mode 1 marks the track as
    // carrying alpha.
    GetChild<KaxTrackNumber>(track).SetValue(1);
    GetChild<KaxTrackUID>(track).SetValue(1);
    GetChild<KaxTrackType>(track).SetValue(track_video);
    GetChild<KaxCodecID>(track).SetValue("V_VP9");
    track.EnableLacing(false);
    KaxTrackVideo& video = GetChild<KaxTrackVideo>(track);
    GetChild<KaxVideoPixelWidth>(video).SetValue(uint64_t(width));
    GetChild<KaxVideoPixelHeight>(video).SetValue(uint64_t(height));
    GetChild<KaxVideoAlphaMode>(video).SetValue(1);
    return track;
}

void attachAlpha(KaxBlockGroup& group, const std::vector<uint8_t>& alpha) {
    KaxBlockMore& more = GetChild<KaxBlockMore>(GetChild<KaxBlockAdditions>(group));
    // id 1, the addition the reader takes as alpha.
    GetChild<KaxBlockAddID>(more).SetValue(alphaBlockAddId);
    GetChild<KaxBlockAdditional>(more).CopyBuffer(alpha.data(), uint32(alpha.size()));
}

// Renders the frames from `first` up to the next key frame as one cluster.
filepos_t writeCluster(KaxSegment& segment, const KaxTrackEntry& track,
                       std::vector<EncodedFrame>& frames, size_t& first, IOCallback& out) {
    KaxCluster cluster;
    cluster.SetParent(segment);
    // The cluster's time is its first frame's start, and block times are offsets from it.
    cluster.InitTimecode(uint64_t(frames[first].startMs), nanosecondsPerMs);
    size_t i = first;
    // Runs up to, but not including, the next key frame after `first`.
    for (; i < frames.size() && (i == first || !frames[i].key); ++i) {
        EncodedFrame& frame = frames[i];
        // The block owns the buffer object, not the bytes it points at.
        auto* data = new DataBuffer(frame.colour.data(), uint32(frame.colour.size()));
        // An absolute time in nanoseconds.
        const uint64_t time = uint64_t(frame.startMs) * nanosecondsPerMs;
        KaxBlockGroup* group = nullptr;
        // Without lacing every frame closes its block, which AddFrame reports as
        // false ("the block is full"); the new group is what tells success.
        cluster.AddFrame(track, time, *data, group, LACING_NONE);
        if (!group) throw std::runtime_error("the WebM writer refused a frame");
        group->SetBlockDuration(uint64_t(frame.durationMs) * nanosecondsPerMs);
        // A frame after the key frame refers to the one before it, by time.
        if (i > first)
            GetChild<KaxReferenceBlock>(*group).SetReferencedTimecode(-frames[i - 1].durationMs);
        attachAlpha(*group, frame.alpha);
    }
    // The next call starts at the key frame that stopped the loop.
    first = i;
    KaxCues cues;
    // Render needs a cues object, but these cues are never written to the output.
    cues.SetGlobalTimecodeScale(nanosecondsPerMs);
    // Defaults written out too: the alpha's block addition id is 1, the default,
    // and some players look for it rather than assume it.
    const filepos_t size = cluster.Render(out, cues, true);
    cluster.ReleaseFrames();
    return size;
}

std::vector<uint8_t> mux(const Animation& animation, std::vector<EncodedFrame>& frames) {
    MemIOCallback out;
    writeHead(out);
    KaxSegment segment;
    // Reserves a 5-byte size field that is overwritten once the size is known.
    const uint64_t headSize = segment.WriteHead(out, 5);
    // The last frame's start plus its duration is the sum of all durations.
    const int64_t durationMs = frames.back().startMs + frames.back().durationMs;
    filepos_t size = writeInfo(segment, out, durationMs);
    KaxTracks& tracks = GetChild<KaxTracks>(segment);
    const KaxTrackEntry& track = addVideoTrack(tracks, animation.width(), animation.height());
    size += tracks.Render(out);
    for (size_t first = 0; first < frames.size();)
        size += writeCluster(segment, track, frames, first, out);
    // Now that the segment's size is known, its header says so.
    if (segment.ForceSize(headSize - segment.HeadSize() + size)) segment.OverwriteHead(out);
    const binary* bytes = out.GetDataBuffer();
    return {bytes, bytes + out.GetDataBufferSize()};
}

} // namespace

AnimationEncodeResult encodeWebm(const Animation& animation, WebmQuality quality) {
    // Every frame must last at least 1 ms, which the stored durations rely on.
    if (auto problem = animationProblem(animation, 1)) return {{}, *problem};
    for (size_t i = 0; i < animation.frames.size(); ++i)
        if (animation.frames[i].durationMs < 1)
            return {{}, "frame " + std::to_string(i + 1) + " has no duration"};
    try {
        std::vector<EncodedFrame> frames;
        if (std::string error = encodeFrames(animation, quality, frames); !error.empty())
            return {{}, error};
        return {mux(animation, frames), {}};
    } catch (const std::exception& e) {
        return {{}, std::string("the WebM writer failed: ") + e.what()};
    }
}

} // namespace platform
