#include "platform/photo/ExifOrientation.h"
#include "platform/photo/PhotoFormats.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <csetjmp>
#include <jerror.h>
#include <jpeglib.h>

namespace platform::photo {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to decodeJpeg with the message.
struct ErrorManager {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
};

// Progressive files may hold any number of scans, each decoded over the whole
// picture; real photos have about ten. More is a file built to take forever.
constexpr int maximumScans = 500;

[[noreturn]] void fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are tolerated, as browsers do, except data ending early: the rest of
// the picture would be made up.
void warn(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void limitScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= maximumScans) return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", maximumScans);
    std::longjmp(errors->jump, 1);
}

int orientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0", 6) == 0)
            return exifOrientation({m->data, m->data_length});
    return 1;
}

// Adobe's CMYK JPEGs store the inks inverted; others as they are.
void cmykToBgra(std::vector<uint8_t>& pixels, bool inverted) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        uint8_t* p = &pixels[i];
        const int c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1],
                  y = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
        p[0] = uint8_t((y * k + 127) / 255), p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((c * k + 127) / 255), p[3] = 255;
    }
}

// Everything the decoder changes lives here, on the heap, so its state is
// well defined after a jump back.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    jpeg_progress_mgr progress{};
    std::vector<uint8_t> pixels;
    int orientation = 1;
    std::string problem;
    ~Decoding() { jpeg_destroy_decompress(&info); }
};

// The part of the work that may jump back: returns normally only on success or a
// refusal of its own (in `problem`).
void decode(Decoding& d, std::span<const uint8_t> bytes) {
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);
    if (!(d.problem = sizeProblem("JPEG", d.info.image_width, d.info.image_height)).empty()) return;
    d.orientation = orientationOf(d.info);
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&d.info);
    const size_t stride = size_t(d.info.output_width) * 4;
    d.pixels.resize(stride * d.info.output_height);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = &d.pixels[d.info.output_scanline * stride];
        jpeg_read_scanlines(&d.info, &row, 1);
        if (d.errors.truncated) return;
    }
    if (cmyk) cmykToBgra(d.pixels, d.info.saw_Adobe_marker);
    jpeg_finish_decompress(&d.info);
}

} // namespace

StoredPhoto decodeJpeg(std::span<const uint8_t> bytes) {
    const auto d = std::make_unique<Decoding>();
    d->info.err = jpeg_std_error(&d->errors.manager);
    d->errors.manager.error_exit = fail;
    d->errors.manager.emit_message = warn;
    if (setjmp(d->errors.jump))
        return photoFailure(d->errors.truncated
                                ? std::string("truncated JPEG file")
                                : std::string("corrupt JPEG: ") + d->errors.message);
    jpeg_create_decompress(&d->info);
    d->progress.progress_monitor = limitScans;
    d->info.progress = &d->progress;
    decode(*d, bytes);
    if (!d->problem.empty()) return photoFailure(d->problem);
    if (d->errors.truncated) return photoFailure("truncated JPEG file");
    const int64_t width = d->info.output_width, height = d->info.output_height;
    ImageRef image = Image::make(width, height, std::move(d->pixels));
    if (!image) return photoFailure("corrupt JPEG: no pixels");
    return {{image, {}}, d->orientation};
}

} // namespace platform::photo
