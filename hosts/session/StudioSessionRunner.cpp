/*
 * Plays a checked Studio script against a headless StudioHost driven by a manual clock, then
 * reports the editor's state as JSON. runStudioScript makes a StudioRunner, whose run installs its
 * own run loop as the main loop, applies the settings, starts the host, lets the canvas settle,
 * and only then walks the steps. Each step is sent by std::visit to an overload of perform; the
 * extension's shared steps go on to performShared, mostly forwarded to ScriptedInput. The first
 * failure sets error_, which stops the walk and becomes the result's error. AddToPack gathers
 * stickers in pack_ until an ExportPack step writes them.
 */
#include "hosts/session/StudioSessionRunner.h"

#include "hosts/session/ScriptedInput.h"
#include "hosts/studio/StudioHost.h"
#include "hosts/studio/StudioTimelapse.h"
#include "platform/animation/Apng.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gif/Gif.h"
#include "platform/graphics/Png.h"
#include "platform/photo/Photo.h"
#include "platform/ui/Renderer.h"
#include "platform/zip/Zip.h"
#include "stickers/PackWriter.h"
#include "stickers/StickerMaker.h"
#include "stickers/native/NativeStickerCodecs.h"

#define JSON_NOEXCEPTION
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

namespace dotloom::session {

namespace {

using platform::Point;

// Eight uppercase hex digits, two each for red, green, blue and opacity in that order; red 255,
// green 0, blue 16, opacity 255 gives "FF0010FF". The buffer holds the eight digits and the
// terminator.
std::string hex(const ColorComponents& c) {
    char text[10];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.red, c.green, c.blue, c.opacity);
    return text;
}

// Any appearance other than dark maps to light.
platform::Appearance platformAppearance(Appearance a) {
    return a == Appearance::dark ? platform::Appearance::dark : platform::Appearance::light;
}

class StudioRunner {
  public:
    // The script is held by reference, so it must outlive the runner; the options are held by
    // value.
    StudioRunner(const StudioScript& script, const RunOptions& options)
        : script_(script), options_(options) {}

    // The manual loop is made main before the host exists and is cleared only after the host and
    // input are destroyed, so the host lives its whole life with this loop as main.
    RunResult run() {
        platform::RunLoop::setMain(loop_);
        applySettings(script_.settings);
        host_ = std::make_unique<StudioHost>(hostOptions());
        host_->start();
        // The canvas fits itself once laid out, a moment after start.
        loop_->advance(0.2);
        input_ = std::make_unique<ScriptedInput>(*loop_, inputTarget());
        // Steps run in order and the walk stops at the first one that sets error_; later steps
        // never run, but the report still describes the state reached so far.
        for (const StudioStep& step : script_.steps) {
            std::visit([this](const auto& s) { perform(s); }, step);
            if (!error_.empty()) break;
        }
        RunResult result;
        result.ok = error_.empty();
        result.error = error_;
        // The report reads host_, so it must be built before host_ is reset.
        result.reportJson = report();
        // Input goes first because its target callbacks capture this and call through host_.
        input_.reset();
        host_.reset();
        platform::RunLoop::setMain(nullptr);
        return result;
    }

  private:
    // Copies the screen size and scale, appearance, sprite size and palette name from the script
    // into the host's options.
    StudioHost::Options hostOptions() const {
        StudioHost::Options o;
        o.canvasSize = {script_.screen.width, script_.screen.height};
        o.screenScale = script_.screen.scale;
        o.appearance = platformAppearance(script_.appearance);
        o.spriteSize = {script_.spriteWidth, script_.spriteHeight};
        o.palette = script_.palette;
        return o;
    }

    // Three callbacks for ScriptedInput: deliver pointer input to the host, map a sprite pixel to
    // a window point, and give the canvas centre (a 512 by 512 canvas gives 256, 256). They read
    // host_ when called, so they work only while host_ exists.
    ScriptedInput::Target inputTarget() {
        return {[this](const platform::PointerInput& input) { host_->sendInput(input); },
                [this](int64_t x, int64_t y) { return host_->windowPointOfPixel(x, y); },
                [this] {
                    const platform::Size s = host_->canvasSize();
                    return Point{s.width / 2, s.height / 2};
                }};
    }

    // --- The extension's steps ---

    void perform(const Step& step) {
        // A shared Step is itself a variant, so it is visited again to choose a performShared
        // overload.
        std::visit([this](const auto& s) { performShared(s); }, step);
    }

    // The template catches every shared step with no overload of its own and forwards it to
    // ScriptedInput; the non-template overloads below win on an exact match, so the host handles
    // those directly.
    template <class S> void performShared(const S& s) { input_->perform(s); }
    void performShared(const StylusDoubleTap&) { host_->stylusDoubleTap(); }
    void performShared(const ChangeAppearance& a) {
        host_->setAppearance(platformAppearance(a.appearance));
    }
    void performShared(const Screenshot& s) {
        // Layout is brought up to date first so the screenshot shows the window as it now stands.
        host_->window()->layoutIfNeeded();
        write(s.file, platform::Renderer::pngScreenshot(*host_->window(), host_->screenScale()));
    }
    void performShared(const SpriteSnapshot& s) {
        const auto image = host_->spriteImage();
        // With no sprite image, nullopt is passed on and writeScriptOutput decides the outcome.
        write(s.file, image ? platform::encodePng(*image) : std::nullopt);
    }
    // Checked out before the run: the Studio has no presentations and no such taps.
    void performShared(const ChangePresentation&) {}
    void performShared(const Tap&) {}

    void write(const std::string& file, const std::optional<std::vector<uint8_t>>& png) {
        // writeScriptOutput returns a message only on failure; success leaves error_ empty.
        if (auto failed = writeScriptOutput(options_.outputFolder, file, png)) error_ = *failed;
    }

    // --- The Studio's steps ---

    void perform(const ChooseTool& t) { host_->setTool(t.tool); }

    void perform(const SetWidth& w) {
        // setBrushWidth returns false when the current tool has no width, and the message names
        // that tool.
        if (!host_->setBrushWidth(w.width))
            error_ =
                std::string("width: the ") + studioToolName(host_->tool()) + " tool has no width";
    }

    void perform(const SetColor& c) { host_->setColor(c.color); }

    void perform(const SetSymmetry& s) {
        // An axis left out of the step keeps its current setting.
        if (s.vertical) host_->setVerticalSymmetry(*s.vertical);
        if (s.horizontal) host_->setHorizontalSymmetry(*s.horizontal);
    }

    void perform(const SetMode& m) {
        // Each case returns the void setter's call; no other enum value is handled.
        switch (m.mode) {
        case SetMode::Mode::checkered:
            return host_->setCheckered(m.on);
        case SetMode::Mode::fillPaths:
            return host_->setFillPaths(m.on);
        case SetMode::Mode::pixelGrid:
            return host_->setPixelGrid(m.on);
        case SetMode::Mode::tileGrid:
            return host_->setTileGrid(m.on);
        }
    }

    void perform(const ChoosePalette& p) { host_->setPalette(p.name); }

    void perform(const RunCommand& c) {
        host_->perform(c.command);
        // A zoom animates; let it finish, as a person would before the next step.
        loop_->advance(0.5);
    }

    // The pixel goes through the host's present mapping, so the tap lands where that pixel now
    // shows on screen.
    void perform(const PixelTap& t) { input_->tapAt(host_->windowPointOfPixel(t.x, t.y)); }

    // --- Frames and animations ---

    void perform(const FrameCommand& c) {
        using Op = FrameCommand::Op;
        // Each host call returns false when it refuses, and refused then prefixes "frame ", giving
        // for example "frame delete: the last frame stays".
        switch (c.op) {
        case Op::add:
            return refused(host_->addFrame(),
                           "add: at most " + std::to_string(StudioHost::maximumFrames) + " frames");
        case Op::duplicate:
            return refused(host_->duplicateFrame(), "duplicate: at most " +
                                                        std::to_string(StudioHost::maximumFrames) +
                                                        " frames");
        case Op::remove:
            return refused(host_->deleteFrame(), "delete: the last frame stays");
        case Op::next:
            return refused(host_->nextFrame(), "next: there is only one frame");
        case Op::previous:
            return refused(host_->previousFrame(), "previous: there is only one frame");
        }
    }

    void perform(const ChooseFrame& f) {
        // With index 5 and three frames the message is "frame 5: there are 3 frames, counted from
        // 0".
        refused(host_->selectFrame(size_t(f.index)), std::to_string(f.index) + ": there are " +
                                                         std::to_string(host_->frameCount()) +
                                                         " frames, counted from 0");
    }

    void perform(const SetDuration& d) { host_->setFrameDuration(int(d.milliseconds)); }

    void perform(const SetOnionSkin& o) {
        // A field left out keeps the host's current value, so {"previous": true} leaves next as it
        // was.
        host_->setOnionSkin(o.previous.value_or(host_->onionSkinPrevious()),
                            o.next.value_or(host_->onionSkinNext()));
    }

    void perform(const ExportAnimation& e) {
        // A timelapse step exports the timelapse's frames; an export step exports the sprite's own
        // frames.
        const platform::Animation animation =
            e.timelapse ? host_->timelapse().animation() : host_->animation();
        const char* step = e.timelapse ? "timelapse" : "export";
        if (animation.frames.empty()) {
            error_ = std::string(step) + ": nothing has been drawn yet";
            return;
        }
        // Only a name longer than four characters ending exactly in ".gif" is encoded as GIF;
        // every other name, including "a.GIF", gets an animated PNG.
        const bool gif = e.file.size() > 4 && e.file.compare(e.file.size() - 4, 4, ".gif") == 0;
        const auto encoded = gif ? platform::encodeGif(animation, int(e.scale))
                                 : platform::encodeApng(animation, int(e.scale));
        if (!encoded.error.empty())
            error_ = std::string(step) + ": " + e.file + ": " + encoded.error;
        else
            write(e.file, encoded.bytes);
    }

    // Stickers and packs through the command's own code and codecs.
    void perform(const ExportSticker& s) {
        const platform::Animation sprite = host_->animation();
        const stickers::StickerRules& rules = stickers::stickerRules(s.target);
        const stickers::FormatChoice choice =
            stickers::chooseFormat(rules, s.file, sprite.frames.size() > 1);
        // Without a format, choice.error says why the name and target do not agree.
        if (!choice.format) {
            error_ = "sticker: " + s.file + ": " + choice.error;
            return;
        }
        stickers::StickerFile file =
            stickers::makeSticker(sprite, rules, *choice.format, stickers::NativeStickerEncoder());
        if (!file.error.empty())
            error_ = "sticker: " + s.file + ": " + file.error;
        else
            write(s.file, file.bytes);
    }

    // Keeps a copy of the sprite's frames at this moment with its emoji; the name stays empty
    // until a pack is built.
    void perform(const AddToPack& a) { pack_.push_back({host_->animation(), a.emoji, {}}); }

    void perform(const ExportPack& p) {
        // The request copies pack_ and names its stickers "added 1", "added 2" and so on in the
        // order they were added; pack_ is left as it was, so a later pack holds these and any
        // added after.
        stickers::PackRequest request{p.target, p.title, p.author, pack_, std::nullopt};
        for (size_t i = 0; i < request.stickers.size(); ++i)
            request.stickers[i].name = "added " + std::to_string(i + 1);
        const stickers::PackResult built =
            stickers::buildPack(request, stickers::NativeStickerEncoder());
        if (!built.error.empty()) {
            error_ = "pack: " + p.file + ": " + built.error;
            return;
        }
        // Each pack file becomes a ZIP entry under the same path.
        std::vector<platform::ZipEntry> entries;
        for (const stickers::PackFile& file : built.files)
            entries.push_back({file.path, file.bytes});
        const platform::ZipWriteResult zip = platform::writeZip(entries);
        if (!zip.error.empty())
            error_ = "pack: " + p.file + ": " + zip.error;
        else
            write(p.file, zip.bytes);
    }

    // --- Photos ---

    void perform(const ImportPhotoStep& p) {
        const std::string where = "importPhoto: " + p.file + ": ";
        // The photo is read from beneath the output folder, the same folder the exports go to.
        const platform::ReadResult read = platform::readFile(options_.outputFolder / p.file);
        if (!read.bytes) {
            error_ = where + read.error.reason;
            return;
        }
        const platform::PhotoDecodeResult decoded = platform::decodePhoto(*read.bytes);
        if (!decoded.image) {
            error_ = where + decoded.error;
            return;
        }
        const platform::Image& image = *decoded.image;
        // The decoded pixels are copied into a vector and given to PhotoImport as BGRA.
        auto photo =
            PhotoImport::make(std::vector<uint8_t>(image.bytes().begin(), image.bytes().end()),
                              image.width(), image.height(), ChannelOrder::bgra);
        // make gives nothing for a size it cannot take, and photoSizeProblem words the reason.
        if (!photo) {
            error_ = where + photoSizeProblem(image.width(), image.height());
            return;
        }
        // The preview applies the step's options; with no image, photo->error explains why.
        const PixelatedPhoto& preview = photo->preview(p.options, *host_);
        if (!preview.image)
            error_ = where + photo->error();
        else if (!importPhoto(*host_, preview, p.options,
                              std::filesystem::path(p.file).stem().string()))
            error_ = where + "the sprite cannot change while a finger is down";
    }

    void refused(bool done, const std::string& why) {
        // A refused frame operation records its reason with a "frame " prefix; an accepted one
        // changes nothing here.
        if (!done) error_ = "frame " + why;
    }

    // --- Report ---

    std::string report() const {
        // Describes the host after the last step run, whether or not the run failed.
        nlohmann::json r;
        r["tool"] = studioToolName(host_->tool());
        // toolWidth appears only when the current tool has a width.
        if (auto width = host_->brushWidth()) r["toolWidth"] = *width;
        r["toolColor"] = host_->colorHex();
        const PixelSize size = host_->spriteSize();
        r["spriteSize"] = {{"width", size.width}, {"height", size.height}};
        r["palette"] = host_->paletteKey();
        r["modes"] = {{"verticalSymmetry", host_->verticalSymmetry()},
                      {"horizontalSymmetry", host_->horizontalSymmetry()},
                      {"checkered", host_->checkered()},
                      {"fillPaths", host_->fillPaths()},
                      {"pixelGrid", host_->pixelGrid()},
                      {"tileGrid", host_->tileGrid()}};
        r["history"] = {{"undo", host_->undoNames()}, {"redo", host_->redoNames()}};
        // Only a history that outgrew its budget says how many steps it let go.
        if (const size_t letGo = host_->historyStepsLetGo()) r["history"]["letGo"] = letGo;
        // Made an array first so an empty list dumps as [] rather than null.
        r["recentColors"] = nlohmann::json::array();
        for (const auto& c : host_->recentColors())
            r["recentColors"].push_back(hex(c));
        r["zoomScale"] = host_->zoomScale();
        r["frames"] = nlohmann::json::array();
        // One object per frame holding that frame's duration.
        for (size_t i = 0; i < host_->frameCount(); ++i)
            r["frames"].push_back({{"duration", host_->frameDuration(i)}});
        r["frame"] = host_->currentFrame();
        r["onionSkin"] = {{"previous", host_->onionSkinPrevious()},
                          {"next", host_->onionSkinNext()}};
        r["timelapseFrames"] = host_->timelapse().size();
        r["packStickers"] = pack_.size();
        // Two-space indent, non-ASCII left as is, and invalid UTF-8 replaced instead of raising an
        // error.
        return r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    const StudioScript& script_;
    RunOptions options_;
    // The loop shares this clock and moves it forward whenever the runner calls advance.
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop_ = std::make_shared<platform::RunLoop>(clock_);
    std::unique_ptr<StudioHost> host_;
    std::unique_ptr<ScriptedInput> input_;
    std::string error_;
    // Stickers added by AddToPack steps, kept for the whole run.
    std::vector<stickers::PackSticker> pack_;
};

} // namespace

// Each call uses a fresh runner, so no state carries between runs.
RunResult runStudioScript(const StudioScript& script, const RunOptions& options) {
    return StudioRunner(script, options).run();
}

} // namespace dotloom::session
