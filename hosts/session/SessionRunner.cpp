/*
 * Plays a parsed Script against a headless ExtensionHost driven by a RunLoop on a manual clock,
 * and returns a pass/fail result with a JSON report. Runner installs its loop as the main run loop
 * before it builds the host, then dispatches each step with std::visit. Taps, stylus double taps,
 * presentation, appearance, screenshots and sprite snapshots have their own overloads, and every
 * other step goes to ScriptedInput. The first error stops the remaining steps, but the report is
 * still built from the host's state and from the stickers the conversation's insert handler
 * recorded. The host is destroyed before the main loop is cleared.
 */
#include "hosts/session/SessionRunner.h"

#include "hosts/app/ExtensionHost.h"
#include "hosts/session/ScriptedInput.h"
#include "kit/document/DocumentController.h"
#include "kit/values/ColorHex.h"
#include "kit/values/ToolCatalog.h"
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

using platform::Point;
using platform::PointerInput;

// A sticker's picture size in pixels, as the conversation shows it.
nlohmann::json pictureSize(const std::vector<uint8_t>& png) {
    // Yields JSON null when the PNG does not decode, so the report still holds an entry for a
    // sticker whose bytes are not a readable picture.
    const platform::PngDecodeResult decoded = platform::decodePng(png);
    if (!decoded.image) return nullptr;
    return {{"width", decoded.image->width()}, {"height", decoded.image->height()}};
}

const char* presentationName(platform::PresentationStyle s) {
    // Every style other than expanded is reported as "compact".
    return s == platform::PresentationStyle::expanded ? "expanded" : "compact";
}

class Runner {
  public:
    Runner(const Script& script, const RunOptions& options) : script_(script), options_(options) {}

    RunResult run() {
        // The main loop must be set before the host is created and started, because they run
        // against it.
        platform::RunLoop::setMain(loop_);
        applySettings(script_.settings);
        platform::FileManager::shared().setDocumentsDirectory(options_.documents);

        host_ = std::make_unique<ExtensionHost>(hostOptions(), insertionHandler());
        host_->start();
        RunResult result;
        for (const Step& step : script_.steps) {
            // Overload resolution picks an exact non-template perform (Tap, Screenshot and so on)
            // over the template, so only the remaining step kinds reach ScriptedInput.
            std::visit([this](const auto& s) { perform(s); }, step);
            // A failing step ends the run, and later steps are skipped; the report below is still
            // produced for the state reached so far.
            if (!error_.empty()) break;
        }
        result.ok = error_.empty();
        result.error = error_;
        result.reportJson = report();
        // The host is released while its run loop is still the main loop, and only then is the
        // main loop cleared.
        host_.reset();
        platform::RunLoop::setMain(nullptr);
        return result;
    }

  private:
    ExtensionHost::Options hostOptions() const {
        ExtensionHost::Options o;
        // The compact size is the script's screen in points; the expanded presentation keeps the
        // same width and uses expandedHeight instead.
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
            // With an insertionError in the script, every insertion fails with that text, domain
            // "MessagesErrorDomain" and code 1, and nothing is recorded for the report.
            if (script_.insertionError) {
                done(platform::MessagingError{"MessagesErrorDomain", 1, *script_.insertionError});
                return;
            }
            // Each successful insertion adds one report entry with the sticker's file,
            // description, decoded pixel size and byte count, then completes with no error.
            inserted_.push_back({{"file", sticker->fileURL().string()},
                                 {"description", sticker->localizedDescription()},
                                 {"size", pictureSize(sticker->imageData())},
                                 {"bytes", sticker->imageData().size()}});
            done(std::nullopt);
        };
    }

    // --- Input ---

    Point spritePixelInWindow(int64_t x, int64_t y) const {
        auto canvas = host_->canvas();
        const double s = canvas->spriteZoomScale();
        // Aims at the centre of sprite pixel (x, y) in zoomed sprite-view points before converting
        // to window coordinates; for example, x = 3 at zoom 10 gives 35.
        return canvas->spriteView->convertToWindow({(double(x) + 0.5) * s, (double(y) + 0.5) * s});
    }

    Point canvasCentre() const {
        auto canvas = host_->canvas();
        const platform::Rect b = canvas->bounds();
        // Midpoint of the canvas bounds, converted into window coordinates.
        return canvas->convertToWindow({b.midX(), b.midY()});
    }

    ScriptedInput makeInput() {
        // ScriptedInput receives three callbacks: one to deliver pointer input to the host window,
        // one to map sprite pixels to window points, and one to find the canvas centre. Each reads
        // host_ only when it is called.
        return ScriptedInput(
            *loop_, {[this](const PointerInput& input) { host_->window()->sendInput(input); },
                     [this](int64_t x, int64_t y) { return spritePixelInWindow(x, y); },
                     [this] { return canvasCentre(); }});
    }

    template <class S> void perform(const S& step) { input_.perform(step); }

    void perform(const Tap& t) {
        std::shared_ptr<platform::View> target;
        if (t.target == Tap::Target::palette) {
            auto picker = host_->controller()->paletteCollectionVC;
            // Palette cells are looked up by index in section 0; without a palette picker there is
            // no target, and the step fails below.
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
        // The tap lands on the centre of the control's bounds.
        input_.tapAt(target->convertToWindow({b.midX(), b.midY()}));
    }

    void perform(const StylusDoubleTap&) { host_->window()->sendStylusDoubleTap(); }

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
        // A null PNG is passed on to writeScriptOutput; any failure message it returns becomes the
        // run's error and stops the script.
        if (auto failed = writeScriptOutput(options_.outputFolder, file, png)) error_ = *failed;
    }

    void perform(const Screenshot& s) {
        // Pending layout is applied first, so the screenshot shows the current state.
        host_->window()->layoutIfNeeded();
        writeOutput(s.file,
                    platform::Renderer::pngScreenshot(*host_->window(), host_->screenScale()));
    }

    void perform(const SpriteSnapshot& s) {
        auto canvas = host_->canvas();
        // With no canvas or no drawing context, nullopt is written, which leaves the outcome to
        // writeScriptOutput.
        auto context = canvas ? canvas->documentController->context() : nullptr;
        writeOutput(s.file, context ? platform::encodePng(*context->makeImage()) : std::nullopt);
    }

    // --- Report ---

    std::string report() const {
        nlohmann::json r;
        // Both arrays are created up front, so they appear empty rather than missing when nothing
        // was inserted or requested.
        r["stickers"] = nlohmann::json::array();
        for (const auto& s : inserted_)
            r["stickers"].push_back(s);
        r["presentationRequests"] = nlohmann::json::array();
        for (auto s : host_->presentationRequests())
            r["presentationRequests"].push_back(presentationName(s));
        r["presentation"] = presentationName(host_->presentation());
        // The stack view is held weakly; layoutAxis is reported only while it still exists.
        if (auto stack = host_->controller()->stackView.lock())
            r["layoutAxis"] =
                stack->axis() == platform::LayoutAxis::vertical ? "vertical" : "horizontal";
        // Tool, width, colour and zoom are reported only when a canvas exists; toolWidth is
        // written only for tools that have a brush size.
        if (auto canvas = host_->canvas()) {
            const Tool& tool = canvas->tool();
            r["tool"] = std::string(toolInfo(tool).id);
            if (auto size = brushSize(tool)) r["toolWidth"] = size->width;
            r["toolColor"] = hex(canvas->documentController->toolColorComponents);
            r["zoomScale"] = canvas->zoomScale();
        }
        // Two-space indent, non-ASCII kept as it is, and invalid UTF-8 replaced rather than
        // failing the dump.
        return r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // Held by reference; runScript's temporary Runner never outlives the caller's Script.
    const Script& script_;
    RunOptions options_;
    // Declaration order matters: clock_ and loop_ must exist before input_, whose initializer
    // makeInput dereferences loop_.
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop_ = std::make_shared<platform::RunLoop>(clock_);
    std::unique_ptr<ExtensionHost> host_;
    std::vector<nlohmann::json> inserted_;
    ScriptedInput input_ = makeInput();
    std::string error_;
};

} // namespace

RunResult runScript(const Script& script, const RunOptions& options) {
    // Builds a Runner for one run and returns its result; the Runner is not reused.
    return Runner(script, options).run();
}

} // namespace dotloom::session
