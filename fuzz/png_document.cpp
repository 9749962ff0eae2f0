// PNG files as the command line and the web app receive them, then every document
// operation on the picture. The input is either a PNG (checksums repaired, see
// PngChunks.h) followed, after its end chunk, by a program of operations; or, when
// it does not start like a PNG, a small raw picture (width, height and row-padding
// bytes, then pixels) followed by the program.
//
// Checked: a decoded picture is well formed and survives an encode/decode round
// trip; no operation writes outside the pixels (row padding holds a sentinel that
// must survive; ASan watches the rest); the record of the operation in progress is
// empty after each operation; export has the promised size and pixels and leaves
// the document alone; undoing every step restores the picture and redoing them
// brings back the final one, for the operations whose undo is exact.
#include "fuzz/FuzzInput.h"
#include "fuzz/PngChunks.h"
#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"
#include "kit/palette/Palette.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/Png.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using dotloom::fuzz::FuzzInput;
using namespace dotloom;

constexpr uint8_t pngSignature[] = {0x89, 'P', 'N', 'G'};
constexpr uint8_t paddingSentinel = 0xA5;
constexpr size_t maxOperations = 24;

platform::ImageRef decodeChecked(std::vector<uint8_t> png) {
    dotloom::fuzz::fixChunkChecksums(png);
    const platform::PngDecodeResult result = platform::decodePng(png);
    FUZZ_CHECK((result.image == nullptr) != result.error.empty());
    if (!result.image) return nullptr;
    const platform::Image& image = *result.image;
    FUZZ_CHECK(image.width() > 0 && image.height() > 0);
    FUZZ_CHECK(image.width() <= platform::pngMaxSide && image.height() <= platform::pngMaxSide);
    FUZZ_CHECK(image.width() * image.height() <= platform::pngMaxPixels);
    FUZZ_CHECK(image.bytes().size() == size_t(image.width() * image.height() * 4));
    return result.image;
}

platform::ImageRef rawPicture(FuzzInput& in) {
    const int64_t width = in.inRange(1, 64), height = in.inRange(1, 64);
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    const auto bytes = in.take(pixels.size());
    std::copy(bytes.begin(), bytes.end(), pixels.begin());
    return platform::Image::make(width, height, std::move(pixels));
}

void checkRoundTrip(const platform::Image& image) {
    const auto encoded = platform::encodePng(image);
    FUZZ_CHECK(encoded.has_value());
    const platform::PngDecodeResult again = platform::decodePng(*encoded);
    FUZZ_CHECK(again.image != nullptr);
    FUZZ_CHECK(again.image->width() == image.width() && again.image->height() == image.height());
    FUZZ_CHECK(
        std::equal(image.bytes().begin(), image.bytes().end(), again.image->bytes().begin()));
}

// Coordinates and sizes: mostly near the bitmap, sometimes at the far ends of int64.
int64_t coordinate(FuzzInput& in, int64_t extent) {
    static constexpr int64_t extremes[] = {std::numeric_limits<int64_t>::min(),
                                           std::numeric_limits<int64_t>::max(), -(int64_t(1) << 40),
                                           int64_t(1) << 40, -1};
    const uint8_t pick = in.byte();
    if (pick < 240) return int64_t(pick % (extent + 8)) - 4;
    return extremes[pick % std::size(extremes)];
}

double offset(FuzzInput& in) {
    static constexpr double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -1e300,
                                     1e300,
                                     0.5,
                                     -2.5};
    const uint8_t pick = in.byte();
    if (pick < 240) return double(int(pick % 41) - 20);
    return odd[pick % std::size(odd)];
}

ColorComponents color(FuzzInput& in) {
    return makeColor(in.byte(), in.byte(), in.byte(), in.byte(),
                     in.flag() ? platform::ColorSpace::displayP3 : platform::ColorSpace::sRGB);
}

std::shared_ptr<Palette> palette(FuzzInput& in) {
    switch (in.choice(5)) {
    case 0:
        return Palette::dl16();
    case 1:
        return Palette::rrggbb();
    case 2:
        return Palette::hhhhssbb();
    case 3:
        return Palette::rrrgggbb();
    default:
        return nullptr;
    }
}

// The document as a host sets it up: a canvas owning the controller, an undo
// manager on a manual run loop, every operation one pass of that loop.
class Session {
  public:
    Session(const platform::Image& picture, int64_t padding) {
        auto context = platform::BitmapContext::make(picture.width(), picture.height(),
                                                     picture.width() * 4 + padding * 4);
        FUZZ_CHECK(context != nullptr);
        context->drawImage(picture, context->bounds(), platform::BitmapContext::BlendMode::copy);
        controller_->setContext(std::move(context));
        controller_->undoManager = undoManager_;
        fillPadding();
    }

    void run(FuzzInput& in) {
        const std::vector<uint8_t> start = pixels();
        const int64_t startWidth = width(), startHeight = height();
        std::vector<uint8_t> newest = start;
        for (size_t i = 0; i < maxOperations && !in.empty(); ++i) {
            loop_->perform([&] { operation(in); });
            checkPadding();
            FUZZ_CHECK(controller_->currentOperationPixelPoints.empty());
            // With nothing to redo, this is the newest picture the history knows.
            if (!undoManager_->canRedo()) newest = pixels();
        }
        if (!undoExact_) return undoAndRedoAll();
        undoAndRedoAll();
        // Undoing everything gives back the start; redoing everything, the newest.
        FUZZ_CHECK(width() == startWidth && height() == startHeight);
        FUZZ_CHECK(samePicture(undone_, start));
        if (redoExact_) FUZZ_CHECK(samePicture(pixels(), newest));
    }

  private:
    int64_t width() const { return controller_->context()->width(); }
    int64_t height() const { return controller_->context()->height(); }

    void operation(FuzzInput& in) {
        controller_->palette = palette(in);
        const size_t which = in.choice(14);
        // FUZZ_TRACE=1 lists the operations of a replayed input.
        static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;
        if (trace)
            std::fprintf(stderr, "operation %zu on %lldx%lld\n", which, (long long)width(),
                         (long long)height());
        switch (which) {
        case 0:
            return stroke(in);
        case 1:
            return touch(in, [&] {
                controller_->fill({coordinate(in, width()), coordinate(in, height())});
            });
        case 2:
        case 3: {
            const bool lighter = in.flag();
            const PixelSize size{coordinate(in, 8), coordinate(in, 8)};
            const int dabs = 1 + in.choice(6);
            return touch(in, [&] {
                for (int d = 0; d < dabs; ++d) {
                    const PixelPoint at{coordinate(in, width()), coordinate(in, height())};
                    lighter ? controller_->highlight(at, size) : controller_->shadow(at, size);
                }
            });
        }
        case 4:
            return move(in);
        case 5:
            return controller_->flip(in.flag());
        case 6: {
            undoExact_ = undoExact_ && width() == height();
            redoExact_ = redoExact_ && width() == height();
            return controller_->rotate(in.flag() ? DocumentController::RotateDirection::right
                                                 : DocumentController::RotateDirection::left);
        }
        case 7: {
            // Undoing an outline clears its rim (hidden colour bytes included), and
            // the step has no redo.
            pixelEquality_ = true;
            redoExact_ = false;
            if (in.flag()) return controller_->outline(color(in));
            return controller_->outline(std::nullopt);
        }
        case 8:
            redoExact_ = false;
            return controller_->posterize();
        case 9: {
            const int64_t w = width(), h = height();
            controller_->trimCanvas();
            if (width() != w || height() != h) undoExact_ = redoExact_ = false;
            // A smaller bitmap has its own padding to watch.
            return fillPadding();
        }
        case 10:
            return exportImage(in);
        case 11:
            return controller_->undo();
        case 12:
            return controller_->redo();
        default: {
            const PixelPoint at{coordinate(in, width()), coordinate(in, height())};
            (void)controller_->getColorComponents(at);
            controller_->setHoverPoint(at);
            if (at.x >= 0 && at.y >= 0 && at.x < width() && at.y < height())
                controller_->eyedrop(at);
        }
        }
    }

    // A drawing touch: dabs of one colour and size, the closed-path fill perhaps,
    // then the one undo step the touch's end commits.
    void stroke(FuzzInput& in) {
        controller_->verticalSymmetry = in.flag();
        controller_->horizontalSymmetry = in.flag();
        controller_->checkeredDrawingMode = in.flag();
        controller_->toolColorComponents = color(in);
        const ColorComponents paint =
            in.flag() ? controller_->toolColorComponents : ColorComponents::clear;
        const PixelSize size{coordinate(in, 8), coordinate(in, 8)};
        const int dabs = 1 + in.choice(16);
        touch(in, [&] {
            for (int d = 0; d < dabs; ++d) {
                const PixelPoint at{coordinate(in, width()), coordinate(in, height())};
                if (!controller_->currentOperationFirstPixelPoint)
                    controller_->currentOperationFirstPixelPoint = at;
                controller_->currentOperationLastPixelPoint = at;
                controller_->brushPaint(paint, at, size);
            }
            if (in.flag()) controller_->fillDrawnPath();
        });
    }

    template <class Work> void touch(FuzzInput&, Work&& work) {
        controller_->beginTransaction("Pencil");
        work();
        controller_->commitTransaction();
        controller_->currentOperationFirstPixelPoint.reset();
        controller_->currentOperationLastPixelPoint.reset();
        controller_->refresh();
    }

    void move(FuzzInput& in) {
        const double dx = offset(in), dy = offset(in);
        // A shift of a whole side or more leaves part of the picture clear.
        auto lossless = [](double d, int64_t side) {
            return !std::isfinite(d) || std::abs(std::round(d)) < double(side);
        };
        if (!lossless(dx, width()) || !lossless(dy, height())) undoExact_ = redoExact_ = false;
        controller_->undoableMove({dx, dy});
    }

    void exportImage(FuzzInput& in) {
        static constexpr double scales[] = {1,
                                            2,
                                            3,
                                            10,
                                            0.5,
                                            1.5,
                                            0,
                                            -1,
                                            1e-300,
                                            1e300,
                                            16384,
                                            1025,
                                            std::numeric_limits<double>::quiet_NaN(),
                                            std::numeric_limits<double>::infinity()};
        const double scale = scales[in.choice(std::size(scales))];
        std::optional<platform::Color> background;
        if (in.flag()) background = uiColor(color(in));
        // Large but legal results cost seconds each; the size test stays for them.
        const double area = std::ceil(width() * scale) * std::ceil(height() * scale);
        if (std::isfinite(area) && area > 4e6 && std::ceil(width() * scale) <= 16384 &&
            std::ceil(height() * scale) <= 16384)
            return;
        const std::vector<uint8_t> before = pixels();
        const platform::ImageRef image = controller_->exportImage(scale, background);
        FUZZ_CHECK(pixels() == before);
        if (!image) return;
        FUZZ_CHECK(image->width() >= 1 && image->height() >= 1);
        FUZZ_CHECK(image->width() <= DocumentController::maximumExportSide &&
                   image->height() <= DocumentController::maximumExportSide);
        if (scale != std::floor(scale) || background) return;
        const auto s = static_cast<int64_t>(scale);
        FUZZ_CHECK(image->width() == width() * s && image->height() == height() * s);
        // Each output pixel is its source pixel over clear.
        for (int64_t v = 0; v < image->height(); v += 1 + image->height() / 7)
            for (int64_t u = 0; u < image->width(); u += 1 + image->width() / 7) {
                uint8_t expected[4] = {0, 0, 0, 0};
                const uint8_t* source = controller_->context()->data() +
                                        (v / s) * controller_->context()->bytesPerRow() +
                                        (u / s) * 4;
                if (s == 1)
                    std::copy(source, source + 4, expected);
                else
                    platform::blendSourceOver(expected, source);
                FUZZ_CHECK(std::equal(expected, expected + 4, image->pixel(u, v)));
            }
    }

    void undoAndRedoAll() {
        for (size_t i = 0; i < 4 * maxOperations && undoManager_->canUndo(); ++i) {
            loop_->perform([&] { controller_->undo(); });
            checkPadding();
        }
        undone_ = pixels();
        for (size_t i = 0; i < 4 * maxOperations && undoManager_->canRedo(); ++i) {
            loop_->perform([&] { controller_->redo(); });
            checkPadding();
        }
    }

    // The pixels' bytes, rows packed.
    std::vector<uint8_t> pixels() const {
        const platform::BitmapContext& c = *controller_->context();
        std::vector<uint8_t> out;
        out.reserve(size_t(c.width() * c.height() * 4));
        for (int64_t y = 0; y < c.height(); ++y)
            out.insert(out.end(), c.data() + y * c.bytesPerRow(),
                       c.data() + y * c.bytesPerRow() + c.width() * 4);
        return out;
    }

    // Byte for byte; or, once an outline has run, with every clear pixel equal.
    bool samePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); i += 4) {
            if (pixelEquality_ && a[i + 3] == 0 && b[i + 3] == 0) continue;
            if (!std::equal(&a[i], &a[i] + 4, &b[i])) return false;
        }
        return true;
    }

    void fillPadding() {
        platform::BitmapContext& c = *controller_->context();
        for (int64_t y = 0; y < c.height(); ++y)
            std::fill(c.data() + y * c.bytesPerRow() + c.width() * 4,
                      c.data() + (y + 1) * c.bytesPerRow(), paddingSentinel);
    }

    void checkPadding() const {
        const platform::BitmapContext& c = *controller_->context();
        for (int64_t y = 0; y < c.height(); ++y)
            for (const uint8_t* p = c.data() + y * c.bytesPerRow() + c.width() * 4;
                 p < c.data() + (y + 1) * c.bytesPerRow(); ++p)
                FUZZ_CHECK(*p == paddingSentinel);
    }

    std::shared_ptr<platform::RunLoop> loop_ =
        std::make_shared<platform::RunLoop>(std::make_shared<platform::ManualClock>());
    std::shared_ptr<platform::UndoManager> undoManager_ =
        std::make_shared<platform::UndoManager>(loop_.get());
    std::shared_ptr<CanvasView> canvas_ = CanvasView::make();
    std::shared_ptr<DocumentController> controller_ = canvas_->documentController;
    bool undoExact_ = true;
    bool redoExact_ = true;
    bool pixelEquality_ = false;
    std::vector<uint8_t> undone_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    platform::ImageRef image;
    FuzzInput program(nullptr, 0);
    if (size >= 4 && std::equal(std::begin(pngSignature), std::end(pngSignature), data)) {
        const size_t end = dotloom::fuzz::endOfPng(bytes);
        image = decodeChecked({data, data + end});
        program = FuzzInput(data + end, size - end);
    } else {
        FuzzInput in(data, size);
        image = rawPicture(in);
        const auto rest = in.rest();
        program = FuzzInput(rest.data(), rest.size());
    }
    if (!image) return 0;
    // Round trips and edits cost time in proportion to the picture; keep them to
    // pictures a sprite could be.
    if (image->width() * image->height() > 256 * 256) return 0;
    checkRoundTrip(*image);
    const int64_t padding = program.inRange(0, 3);
    Session(*image, padding).run(program);
    return 0;
}
