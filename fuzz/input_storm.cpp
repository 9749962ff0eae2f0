// Input storms against the messaging extension, as the messaging app hosts it, with
// an undo manager connected to its document. The bytes become a stream of input:
// touches of fingers, styluses and pointers (several at once, phases in any order,
// coordinates on the sprite, anywhere, far off or not numbers), hover, taps on the
// controls and the palette, swipes, pinches, stylus double-taps, steps of the
// clock, presentation and appearance changes, tool and setting changes.
//
// Checked after every event: no pixel write leaves the bitmap (its rows carry a
// padding sentinel; ASan watches the rest). Whenever no touch is down and pending
// gestures have settled: the record of the operation in progress is empty; a
// single new undo step undoes to the picture before it and redoes to the one after.
// At the end: undoing every step restores the starting picture and redoing them
// brings back the final one, unless the stream did something the history does not
// cover (Clear, a cancelled long stroke or move, a shift by a whole side).
#include "fuzz/FuzzInput.h"
#include "hosts/app/ExtensionHost.h"
#include "kit/document/DocumentController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/PencilInteraction.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

using namespace dotloom;
using dotloom::fuzz::FuzzInput;
using platform::InputPhase;
using platform::Point;
using platform::TouchKind;

constexpr uint8_t paddingSentinel = 0x5A;
constexpr size_t maxEvents = 96;
constexpr int64_t pointers = 5;

const std::filesystem::path& documentsDirectory() {
    static const dotloom::fuzz::ScratchFolder folder("dotloom-fuzz-storm");
    return folder.path();
}

class Storm {
  public:
    explicit Storm(FuzzInput& in) : in_(in) {
        platform::RunLoop::setMain(loop_);
        auto& settings = platform::SystemSettings::shared();
        settings.prefersPencilOnlyDrawing = in.flag();
        settings.preferredTapAction = static_cast<platform::PencilPreferredAction>(in.choice(4));
        platform::FileManager::shared().setDocumentsDirectory(documentsDirectory());

        ExtensionHost::Options options;
        options.presentation = in.flag() ? platform::PresentationStyle::expanded
                                         : platform::PresentationStyle::compact;
        options.appearance = in.flag() ? platform::Appearance::dark : platform::Appearance::light;
        host_ = std::make_unique<ExtensionHost>(options);
        host_->start();
        loop_->advance(0.5); // the deferred layout and zoom-to-fit

        canvas_ = host_->canvas();
        FUZZ_CHECK(canvas_ && canvas_->documentController);
        document_ = canvas_->documentController;
        // The kit's settings a host may choose; the messaging host keeps the defaults.
        canvas_->nonDrawingFingerAction = static_cast<FingerAction>(in.choice(4));
        canvas_->shouldFillPaths = in.flag();
        canvas_->twoFingerUndoEnabled = !in.flag();
        canvas_->applePencilCanEyedrop = !in.flag();
        usePaddedBitmap();
        document_->undoManager = undoManager_;
        // Clear leaves no undo step, however it is reached: a tap, or any touch that
        // happens to lift on the button.
        auto clear =
            std::dynamic_pointer_cast<platform::Button>(host_->findAccessibilityElement("Clear"));
        FUZZ_CHECK(clear);
        clear->addAction([this](platform::Button&) { lossy_ = true; });
    }

    ~Storm() {
        host_.reset();
        platform::RunLoop::setMain(nullptr);
    }

    void run() {
        const std::vector<uint8_t> start = pixels();
        quiet_ = {start, 0, 0};
        for (size_t i = 0; i < maxEvents && !in_.empty(); ++i) {
            event();
            checkPadding();
            if (host_->window()->activeTouchCount() == 0) settle();
        }
        for (int64_t id = 0; id < pointers; ++id)
            lift(id);
        settle();
        const std::vector<uint8_t> final = pixels();
        unwindAndReplay(start, final);
    }

  private:
    // --- The bitmap -------------------------------------------------------------

    // The same 16 × 16 picture with padding after each row, so a write past a row's
    // end shows.
    void usePaddedBitmap() {
        const auto& old = document_->context();
        auto padded =
            platform::BitmapContext::make(old->width(), old->height(), old->width() * 4 + 16);
        FUZZ_CHECK(padded != nullptr);
        for (int64_t y = 0; y < old->height(); ++y) {
            std::copy(old->data() + y * old->bytesPerRow(),
                      old->data() + y * old->bytesPerRow() + old->width() * 4,
                      padded->data() + y * padded->bytesPerRow());
            std::fill(padded->data() + y * padded->bytesPerRow() + old->width() * 4,
                      padded->data() + (y + 1) * padded->bytesPerRow(), paddingSentinel);
        }
        document_->setContext(std::move(padded));
        document_->refresh();
    }

    void checkPadding() const {
        const auto& c = document_->context();
        for (int64_t y = 0; y < c->height(); ++y)
            for (const uint8_t* p = c->data() + y * c->bytesPerRow() + c->width() * 4;
                 p < c->data() + (y + 1) * c->bytesPerRow(); ++p)
                FUZZ_CHECK(*p == paddingSentinel);
    }

    std::vector<uint8_t> pixels() const {
        const auto& c = document_->context();
        std::vector<uint8_t> out;
        for (int64_t y = 0; y < c->height(); ++y)
            out.insert(out.end(), c->data() + y * c->bytesPerRow(),
                       c->data() + y * c->bytesPerRow() + c->width() * 4);
        return out;
    }

    // --- Input ----------------------------------------------------------------------

    // FUZZ_TRACE=1 lists the events of a replayed input.
    static bool trace() {
        static const bool on = std::getenv("FUZZ_TRACE") != nullptr;
        return on;
    }

    void event() {
        const size_t which = in_.choice(16);
        if (trace())
            std::fprintf(stderr, "event %zu at %g s, record %zu\n", which, loop_->now(),
                         document_->currentOperationPixelPoints.size());
        switch (which) {
        case 0:
        case 1:
        case 2:
        case 3:
            return pointer();
        case 4:
            return stroke();
        case 5:
            return tapAt(location());
        case 6:
            return swipe();
        case 7:
            return pinch();
        case 8:
            return fingersTap(1 + int64_t(in_.choice(3)));
        case 9:
            return host_->window()->sendStylusDoubleTap();
        case 10:
            return hover();
        case 11:
            return clockStep();
        case 12:
            return presentationOrAppearance();
        case 13:
            return control();
        case 14:
            return tool();
        default:
            return settings();
        }
    }

    // One raw pointer event with whatever id, kind and phase the bytes say.
    void pointer() {
        platform::PointerInput input;
        input.pointerId = int64_t(in_.choice(pointers));
        input.kind = static_cast<TouchKind>(in_.choice(3));
        input.phase = static_cast<InputPhase>(in_.choice(6));
        input.location = location();
        if (in_.byte() > 240) input.timestamp = timestamp();
        input.pressure = double(in_.byte()) / 128;
        const size_t samples = in_.choice(4);
        for (size_t s = 0; s < samples; ++s)
            input.coalesced.push_back({nearby(input.location), std::nullopt, 0});
        send(input);
    }

    // A whole drag across the sprite: land, a few moves with samples, lift.
    void stroke() {
        const int64_t id = int64_t(in_.choice(pointers));
        const TouchKind kind = static_cast<TouchKind>(in_.choice(3));
        Point at = spritePixel();
        sendPhase(id, kind, InputPhase::began, at);
        const size_t moves = 1 + in_.choice(8);
        for (size_t m = 0; m < moves; ++m) {
            loop_->advance(1.0 / 120);
            const Point next = in_.byte() < 230 ? spritePixel() : location();
            std::vector<Point> samples;
            for (int k = 1; k < 4; ++k)
                samples.push_back({at.x + (next.x - at.x) * k / 4, at.y + (next.y - at.y) * k / 4});
            sendPhase(id, kind, InputPhase::moved, next, samples);
            at = next;
        }
        loop_->advance(1.0 / 120);
        sendPhase(id, kind, in_.byte() < 240 ? InputPhase::ended : InputPhase::cancelled, at);
    }

    void tapAt(Point at) {
        const int64_t id = int64_t(in_.choice(pointers));
        sendPhase(id, TouchKind::finger, InputPhase::began, at);
        loop_->advance(1.0 / 60);
        sendPhase(id, TouchKind::finger, InputPhase::ended, at);
    }

    // `count` fingers land, follow `path` (finger, fraction of the way), and lift.
    void fingers(int64_t count, const std::function<Point(int64_t, double)>& path, int frames) {
        for (int64_t i = 0; i < count; ++i)
            sendPhase(i, TouchKind::finger, InputPhase::began, path(i, 0));
        for (int f = 1; f <= frames; ++f) {
            loop_->advance(1.0 / 120);
            for (int64_t i = 0; i < count; ++i)
                sendPhase(i, TouchKind::finger, InputPhase::moved, path(i, double(f) / frames));
        }
        loop_->advance(1.0 / 120);
        for (int64_t i = 0; i < count; ++i)
            sendPhase(i, TouchKind::finger, InputPhase::ended, path(i, 1));
    }

    void swipe() {
        const Point c = canvasCentre();
        const double direction = in_.flag() ? -1 : 1;
        const double length = 20 + in_.byte();
        fingers(
            1 + int64_t(in_.choice(4)),
            [&](int64_t i, double f) {
                return Point{c.x + direction * length * (f - 0.5), c.y + double(i) * 24 - 24};
            },
            2 + int(in_.choice(10)));
    }

    void pinch() {
        const Point c = canvasCentre();
        const double scale = in_.byte() < 250 ? 0.2 + in_.byte() / 32.0 : 1000;
        fingers(
            2,
            [&](int64_t i, double f) {
                const double d = 40 * (1 + (scale - 1) * f) * (i == 0 ? -1 : 1);
                return Point{c.x + d, c.y};
            },
            2 + int(in_.choice(12)));
    }

    void fingersTap(int64_t count) {
        const Point c = canvasCentre();
        fingers(
            count,
            [&](int64_t i, double) {
                return Point{c.x + double(i) * 30, c.y};
            },
            0);
    }

    void hover() {
        platform::PointerInput input;
        input.pointerId = 7;
        input.kind = in_.flag() ? TouchKind::stylus : TouchKind::indirectPointer;
        input.phase = in_.byte() < 200 ? InputPhase::hovered : InputPhase::hoverEnded;
        input.location = in_.flag() ? spritePixel() : location();
        send(input);
    }

    void clockStep() {
        static constexpr double steps[] = {1.0 / 120, 0.05, 0.1, 0.2, 0.25, 1, 5};
        loop_->advance(steps[in_.choice(std::size(steps))]);
    }

    void presentationOrAppearance() {
        if (in_.flag())
            host_->setPresentation(in_.flag() ? platform::PresentationStyle::expanded
                                              : platform::PresentationStyle::compact);
        else
            host_->setAppearance(in_.flag() ? platform::Appearance::dark
                                            : platform::Appearance::light);
    }

    // Clear, Send, or a palette cell, tapped where they are on screen.
    void control() {
        std::shared_ptr<platform::View> target;
        switch (in_.choice(3)) {
        case 0:
            target = host_->findAccessibilityElement("Clear");
            break;
        case 1:
            target = host_->findAccessibilityElement("Send");
            break;
        default:
            if (auto picker = host_->controller()->paletteCollectionVC)
                target = picker->collectionView()->cellForItem({0, int64_t(in_.choice(20))});
        }
        if (!target) return;
        const platform::Rect b = target->bounds();
        tapAt(target->convertToWindow({b.midX(), b.midY()}));
    }

    // The kit's tools, which another host's controls would choose.
    void tool() {
        static constexpr int64_t widths[] = {1, 2, 3, 4, 8, 1000};
        const int64_t w = widths[in_.choice(std::size(widths))];
        switch (in_.choice(7)) {
        case 0:
            return canvas_->setTool(PencilTool{w});
        case 1:
            return canvas_->setTool(EraserTool{w});
        case 2:
            return canvas_->setTool(HighlightTool{w});
        case 3:
            return canvas_->setTool(ShadowTool{w});
        case 4:
            return canvas_->setTool(FillTool{});
        case 5:
            return canvas_->setTool(MoveTool{});
        default:
            return canvas_->setTool(EyedroperTool{});
        }
    }

    void settings() {
        auto& settings = platform::SystemSettings::shared();
        if (in_.flag())
            settings.prefersPencilOnlyDrawing = !settings.prefersPencilOnlyDrawing;
        else
            settings.preferredTapAction =
                static_cast<platform::PencilPreferredAction>(in_.choice(4));
        // A setting that changes under a touch can leave that touch's end unheard
        // (the canvas validates every callback afresh), and its record with it.
        if (host_->window()->activeTouchCount() > 0) lossy_ = settingChangedUnderTouch_ = true;
    }

    void lift(int64_t id) { sendPhase(id, TouchKind::finger, InputPhase::cancelled, {0, 0}); }

    // --- Coordinates ------------------------------------------------------------------

    Point spritePixel() {
        const double s = canvas_->spriteZoomScale();
        const double x = double(int(in_.choice(24)) - 4) + double(in_.byte()) / 256;
        const double y = double(int(in_.choice(24)) - 4) + double(in_.byte()) / 256;
        return canvas_->spriteView->convertToWindow({x * s, y * s});
    }

    Point canvasCentre() const {
        const platform::Rect b = canvas_->bounds();
        return canvas_->convertToWindow({b.midX(), b.midY()});
    }

    Point location() {
        static constexpr double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         1e300,
                                         -1e300,
                                         1e18,
                                         -1e9,
                                         -0.0};
        const uint8_t pick = in_.byte();
        if (pick < 140) return spritePixel();
        const platform::Rect b = host_->window()->bounds();
        if (pick < 220) return {b.width() * in_.byte() / 255, b.height() * in_.byte() / 255};
        return {odd[in_.choice(std::size(odd))], odd[in_.choice(std::size(odd))]};
    }

    Point nearby(Point p) {
        if (in_.byte() > 240) return location();
        return {p.x + double(int(in_.byte()) - 128) / 8, p.y + double(int(in_.byte()) - 128) / 8};
    }

    double timestamp() {
        static constexpr double odd[] = {-1, 0, 1e9, std::numeric_limits<double>::quiet_NaN()};
        return in_.flag() ? loop_->now() - in_.byte() : odd[in_.choice(std::size(odd))];
    }

    void sendPhase(int64_t id, TouchKind kind, InputPhase phase, Point at,
                   std::vector<Point> samples = {}) {
        platform::PointerInput input;
        input.pointerId = id;
        input.kind = kind;
        input.phase = phase;
        input.location = at;
        for (const Point& p : samples)
            input.coalesced.push_back({p, std::nullopt, 0});
        send(input);
    }

    void send(const platform::PointerInput& input) {
        if (trace())
            std::fprintf(
                stderr,
                "  input id %lld kind %d phase %d at %g,%g samples %zu (tool %zu, down %zu)\n",
                (long long)input.pointerId, int(input.kind), int(input.phase), input.location.x,
                input.location.y, input.coalesced.size(), canvas_->tool().index(),
                host_->window()->activeTouchCount());
        if (input.phase == InputPhase::cancelled && host_->window()->activeTouchCount() > 0)
            lossy_ = true;
        host_->window()->sendInput(input);
        if (isTool<MoveTool>(canvas_->tool())) movedEver_ = true;
        checkPadding();
    }

    // --- The history ---------------------------------------------------------------------

    struct Quiet {
        std::vector<uint8_t> picture;
        size_t undoCount = 0;
        size_t redoCount = 0;
    };

    // With every touch up and the gestures' timers run out: nothing may be left of
    // an operation, and a step just made must undo and redo exactly.
    void settle() {
        loop_->advance(0.5);
        if (host_->window()->activeTouchCount() != 0) return;
        if (!settingChangedUnderTouch_) FUZZ_CHECK(document_->currentOperationPixelPoints.empty());
        const std::vector<uint8_t> now = pixels();
        const size_t undoCount = undoManager_->undoCount(), redoCount = undoManager_->redoCount();
        if (now != quiet_.picture && undoCount == quiet_.undoCount &&
            redoCount == quiet_.redoCount) {
            // Clear, a cancelled long stroke or a cancelled move: changes with no step.
            lossy_ = true;
        } else if (undoCount == quiet_.undoCount + 1 && redoCount == 0 && !lossy_ && !moved()) {
            perform([&] { document_->undo(); });
            FUZZ_CHECK(pixels() == quiet_.picture);
            perform([&] { document_->redo(); });
            FUZZ_CHECK(pixels() == now);
            FUZZ_CHECK(undoManager_->undoCount() == undoCount && undoManager_->redoCount() == 0);
        }
        quiet_ = {now, undoCount, redoCount};
    }

    // A move by a whole side or more leaves part of the picture clear, which its
    // undo cannot bring back; once the move tool was in use, steps are not compared.
    bool moved() const { return movedEver_; }

    void unwindAndReplay(const std::vector<uint8_t>& start, const std::vector<uint8_t>& final) {
        for (size_t i = 0; i < 4 * maxEvents && undoManager_->canUndo(); ++i)
            perform([&] { document_->undo(); });
        const bool exact = !lossy_ && !movedEver_;
        if (exact) FUZZ_CHECK(pixels() == start);
        for (size_t i = 0; i < 4 * maxEvents && undoManager_->canRedo(); ++i)
            perform([&] { document_->redo(); });
        if (exact && quiet_.redoCount == 0) FUZZ_CHECK(pixels() == final);
        checkPadding();
    }

    template <class Work> void perform(Work&& work) {
        loop_->perform(work);
        checkPadding();
    }

    FuzzInput& in_;
    std::shared_ptr<platform::RunLoop> loop_ =
        std::make_shared<platform::RunLoop>(std::make_shared<platform::ManualClock>());
    std::shared_ptr<platform::UndoManager> undoManager_ =
        std::make_shared<platform::UndoManager>(loop_.get());
    std::unique_ptr<ExtensionHost> host_;
    std::shared_ptr<CanvasView> canvas_;
    std::shared_ptr<DocumentController> document_;
    Quiet quiet_;
    bool lossy_ = false;
    bool movedEver_ = false;
    bool settingChangedUnderTouch_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    Storm(in).run();
    return 0;
}
