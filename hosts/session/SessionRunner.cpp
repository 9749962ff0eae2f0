#include "hosts/session/SessionRunner.h"

#include "hosts/app/ExtensionHost.h"
#include "kit/document/DocumentController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Png.h"
#include "platform/ui/PencilInteraction.h"
#include "platform/ui/Renderer.h"

#define JSON_NOEXCEPTION
#include <nlohmann/json.hpp>

#include <cmath>

namespace dotloom::session {

namespace {

using platform::InputPhase;
using platform::Point;
using platform::PointerInput;
using platform::TouchKind;

// Time between two input events of a gesture: a 120 Hz touch screen.
constexpr double eventInterval = 1.0 / 120;

TouchKind touchKind(PointerKind kind) {
    switch (kind) {
    case PointerKind::stylus:
        return TouchKind::stylus;
    case PointerKind::pointer:
        return TouchKind::indirectPointer;
    default:
        return TouchKind::finger;
    }
}

const char* toolName(const Tool& tool) {
    static const char* names[] = {"pencil", "eraser", "highlight", "shadow",
                                  "fill",   "move",   "eyedropper"};
    return names[tool.index()];
}

std::string hexColor(const ColorComponents& c) {
    char text[10];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.red, c.green, c.blue, c.opacity);
    return text;
}

const char* presentationName(platform::PresentationStyle s) {
    return s == platform::PresentationStyle::expanded ? "expanded" : "compact";
}

class Runner {
  public:
    Runner(const Script& script, const RunOptions& options) : script_(script), options_(options) {}

    RunResult run() {
        platform::RunLoop::setMain(loop_);
        auto& settings = platform::SystemSettings::shared();
        settings.prefersPencilOnlyDrawing = script_.settings.stylusOnlyDrawing;
        settings.preferredTapAction = preferredAction(script_.settings.doubleTapAction);
        platform::FileManager::shared().setDocumentsDirectory(options_.documents);

        host_ = std::make_unique<ExtensionHost>(hostOptions(), insertionHandler());
        host_->start();
        RunResult result;
        for (const Step& step : script_.steps) {
            std::visit([this](const auto& s) { perform(s); }, step);
            if (!error_.empty()) break;
        }
        result.ok = error_.empty();
        result.error = error_;
        result.reportJson = report();
        host_.reset();
        platform::RunLoop::setMain(nullptr);
        return result;
    }

  private:
    static platform::PencilPreferredAction preferredAction(DoubleTapAction action) {
        switch (action) {
        case DoubleTapAction::switchEraser:
            return platform::PencilPreferredAction::switchEraser;
        case DoubleTapAction::switchPrevious:
            return platform::PencilPreferredAction::switchPrevious;
        case DoubleTapAction::showColorPalette:
            return platform::PencilPreferredAction::showColorPalette;
        default:
            return platform::PencilPreferredAction::ignore;
        }
    }

    ExtensionHost::Options hostOptions() const {
        ExtensionHost::Options o;
        o.compactSize = {script_.screen.width, script_.screen.height};
        o.expandedHeight = script_.expandedHeight;
        o.screenScale = script_.screen.scale;
        o.appearance = script_.appearance == Appearance::dark ? platform::Appearance::dark
                                                              : platform::Appearance::light;
        o.presentation = script_.presentation == Presentation::expanded
                             ? platform::PresentationStyle::expanded
                             : platform::PresentationStyle::compact;
        o.conversation = script_.conversation;
        return o;
    }

    platform::Conversation::InsertHandler insertionHandler() {
        return [this](std::shared_ptr<platform::Sticker> sticker,
                      platform::Conversation::Completion done) {
            if (script_.insertionError) {
                done(platform::MessagingError{"MessagesErrorDomain", 1, *script_.insertionError});
                return;
            }
            inserted_.push_back({{"file", sticker->fileURL().string()},
                                 {"description", sticker->localizedDescription()},
                                 {"bytes", sticker->imageData().size()}});
            done(std::nullopt);
        };
    }

    // --- Input ---

    void send(int64_t id, TouchKind kind, InputPhase phase, Point at,
              std::vector<Point> samples = {}) {
        PointerInput input;
        input.pointerId = id;
        input.kind = kind;
        input.phase = phase;
        input.location = at;
        for (const Point& p : samples)
            input.coalesced.push_back({p, std::nullopt, 0});
        host_->window()->sendInput(input);
    }

    void step() { loop_->advance(eventInterval); }

    Point spritePixelInWindow(int64_t x, int64_t y) const {
        auto canvas = host_->canvas();
        const double s = canvas->spriteZoomScale();
        return canvas->spriteView->convertToWindow({(double(x) + 0.5) * s, (double(y) + 0.5) * s});
    }

    Point canvasCentre() const {
        auto canvas = host_->canvas();
        const platform::Rect b = canvas->bounds();
        return canvas->convertToWindow({b.midX(), b.midY()});
    }

    void tapAt(Point p) {
        send(nextId_, TouchKind::finger, InputPhase::began, p);
        step();
        send(nextId_, TouchKind::finger, InputPhase::ended, p);
        ++nextId_;
        step();
    }

    void perform(const Wait& w) { loop_->advance(w.seconds); }

    void perform(const Tap& t) {
        std::shared_ptr<platform::View> target;
        if (t.target == Tap::Target::palette) {
            auto picker = host_->controller()->paletteCollectionVC;
            target = picker ? picker->collectionView()->cellForItem({0, t.paletteIndex}) : nullptr;
        } else {
            target =
                host_->findAccessibilityElement(t.target == Tap::Target::clear ? "Clear" : "Send");
        }
        if (!target) {
            error_ = "the control to tap is not on screen";
            return;
        }
        const platform::Rect b = target->bounds();
        tapAt(target->convertToWindow({b.midX(), b.midY()}));
    }

    void perform(const Stroke& s) {
        const TouchKind kind = touchKind(s.kind);
        const int64_t id = nextId_++;
        Point previous = spritePixelInWindow(s.pixels[0].first, s.pixels[0].second);
        send(id, kind, InputPhase::began, previous);
        for (size_t i = 1; i < s.pixels.size(); ++i) {
            const Point next = spritePixelInWindow(s.pixels[i].first, s.pixels[i].second);
            std::vector<Point> samples;
            for (int64_t k = 1; k < s.samplesPerSegment; ++k) {
                const double f = double(k) / double(s.samplesPerSegment);
                samples.push_back({previous.x + (next.x - previous.x) * f,
                                   previous.y + (next.y - previous.y) * f});
            }
            step();
            send(id, kind, InputPhase::moved, next, samples);
            previous = next;
        }
        step();
        send(id, kind, InputPhase::ended, previous);
        step();
    }

    void perform(const Touch& t) {
        static const InputPhase phases[] = {InputPhase::began, InputPhase::moved, InputPhase::ended,
                                            InputPhase::cancelled};
        send(t.id, touchKind(t.kind), phases[int(t.phase)], {t.x, t.y});
    }

    // `count` fingers land, follow `path` (finger, fraction of the way) over
    // `frames` events, and lift.
    void fingers(int64_t count, const std::function<Point(int64_t, double)>& path, int frames) {
        const int64_t first = nextId_;
        nextId_ += count;
        for (int64_t i = 0; i < count; ++i)
            send(first + i, TouchKind::finger, InputPhase::began, path(i, 0));
        for (int f = 1; f <= frames; ++f) {
            step();
            for (int64_t i = 0; i < count; ++i)
                send(first + i, TouchKind::finger, InputPhase::moved, path(i, double(f) / frames));
        }
        step();
        for (int64_t i = 0; i < count; ++i)
            send(first + i, TouchKind::finger, InputPhase::ended, path(i, 1));
        step();
    }

    void perform(const Pinch& p) {
        const Point c = canvasCentre();
        const double start = 40;
        fingers(
            2,
            [&](int64_t i, double f) {
                const double d = start * (1 + (p.scale - 1) * f) * (i == 0 ? -1 : 1);
                return Point{c.x + d, c.y};
            },
            12);
    }

    void perform(const Swipe& s) {
        const Point c = canvasCentre();
        const double direction = s.direction == SwipeDirection::left ? -1 : 1;
        fingers(
            s.touches,
            [&](int64_t i, double f) {
                return Point{c.x + direction * 120 * f - direction * 60, c.y + double(i) * 24 - 24};
            },
            10);
    }

    void perform(const MultiTap& m) {
        const Point c = canvasCentre();
        fingers(
            m.touches,
            [&](int64_t i, double) {
                return Point{c.x + double(i) * 30, c.y};
            },
            0);
    }

    void perform(const StylusDoubleTap&) { host_->window()->sendStylusDoubleTap(); }

    void perform(const Hover& h) {
        send(0, TouchKind::stylus, InputPhase::hovered, spritePixelInWindow(h.x, h.y));
        step();
    }

    void perform(const HoverEnd&) {
        send(0, TouchKind::stylus, InputPhase::hoverEnded, {0, 0});
        step();
    }

    void perform(const ChangePresentation& p) {
        host_->setPresentation(p.presentation == Presentation::expanded
                                   ? platform::PresentationStyle::expanded
                                   : platform::PresentationStyle::compact);
    }

    void perform(const ChangeAppearance& a) {
        host_->setAppearance(a.appearance == Appearance::dark ? platform::Appearance::dark
                                                              : platform::Appearance::light);
    }

    void writeOutput(const std::string& file, const std::optional<std::vector<uint8_t>>& png) {
        const std::filesystem::path path = options_.outputFolder / file;
        if (!png) {
            error_ = path.string() + ": nothing to write";
            return;
        }
        if (auto failed = platform::writeFileAtomically(path, *png)) error_ = failed->description;
    }

    void perform(const Screenshot& s) {
        host_->window()->layoutIfNeeded();
        writeOutput(s.file,
                    platform::Renderer::pngScreenshot(*host_->window(), host_->screenScale()));
    }

    void perform(const SpriteSnapshot& s) {
        auto canvas = host_->canvas();
        auto context = canvas ? canvas->documentController->context() : nullptr;
        writeOutput(s.file, context ? platform::encodePng(*context->makeImage()) : std::nullopt);
    }

    // --- Report ---

    std::string report() const {
        nlohmann::json r;
        r["stickers"] = nlohmann::json::array();
        for (const auto& s : inserted_)
            r["stickers"].push_back(s);
        r["presentationRequests"] = nlohmann::json::array();
        for (auto s : host_->presentationRequests())
            r["presentationRequests"].push_back(presentationName(s));
        r["presentation"] = presentationName(host_->presentation());
        if (auto stack = host_->controller()->stackView.lock())
            r["layoutAxis"] =
                stack->axis() == platform::LayoutAxis::vertical ? "vertical" : "horizontal";
        if (auto canvas = host_->canvas()) {
            const Tool& tool = canvas->tool();
            r["tool"] = toolName(tool);
            if (auto size = brushSize(tool)) r["toolWidth"] = size->width;
            r["toolColor"] = hexColor(canvas->documentController->toolColorComponents);
            r["zoomScale"] = canvas->zoomScale();
        }
        return r.dump(2);
    }

    const Script& script_;
    RunOptions options_;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop_ = std::make_shared<platform::RunLoop>(clock_);
    std::unique_ptr<ExtensionHost> host_;
    std::vector<nlohmann::json> inserted_;
    int64_t nextId_ = 1;
    std::string error_;
};

} // namespace

RunResult runScript(const Script& script, const RunOptions& options) {
    return Runner(script, options).run();
}

} // namespace dotloom::session
