#pragma once

#include "hosts/studio/Sprite.h"
#include "hosts/studio/StudioHistory.h"
#include "hosts/studio/StudioNames.h"
#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"
#include "kit/palette/Palette.h"
#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"
#include "platform/animation/Animation.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotloom {

class StudioDelegates;
class StudioTimelapse;

// The Studio sprite editor around one CanvasView: a window that holds only the
// canvas, the document controller with an undo manager and the kit's tool, editor,
// recent-colour and paint-particle delegates connected, and every command of the
// editor. The browser page and `dotloom run` scripts drive this same object; hosts
// own the run loop (installed as RunLoop::main() before `start`), the clock, the
// rendering of `window()` and the real I/O.
//
// Every call below runs as one pass of the main run loop, so whatever undo steps
// it registers form one group, and ends by bumping `version()` when anything the
// chrome shows may have changed.
class StudioHost {
  public:
    struct Options {
        // The canvas area, in points, and device pixels per point.
        platform::Size canvasSize{640, 640};
        double screenScale = 2;
        platform::Appearance appearance = platform::Appearance::light;
        // The first sprite's size, each side 1…maximumSpriteSide.
        PixelSize spriteSize{16, 16};
        // A built-in palette name (see builtInPaletteNames); unknown names give dl16.
        std::string palette = "dl16";
        // Past this many bytes kept by undoable steps, the oldest are let go.
        size_t historyBudgetBytes = size_t(256) << 20;
    };

    static constexpr int64_t maximumSpriteSide = Sprite::maximumSide;
    static constexpr int64_t minimumBrushWidth = 1;
    static constexpr int64_t maximumBrushWidth = 16;
    // Recent colours kept, most recent first.
    static constexpr size_t maximumRecentColors = 16;

    StudioHost();
    explicit StudioHost(Options options);
    ~StudioHost();
    StudioHost(const StudioHost&) = delete;
    StudioHost& operator=(const StudioHost&) = delete;

    // Builds the window, canvas and document and fits the sprite. Once.
    void start();

    // --- Window and view ---------------------------------------------------------

    // The window to render (framebuffer at screenScale() device pixels per point).
    const platform::WindowRef& window() const { return window_; }
    std::shared_ptr<CanvasView> canvas() const { return canvas_; }
    std::shared_ptr<DocumentController> document() const;
    const std::shared_ptr<platform::UndoManager>& undoManager() const { return history_.manager(); }

    // The canvas area has a new size (points) or the screen a new scale; the sprite
    // is fitted again.
    void setCanvasSize(platform::Size size, double screenScale);
    platform::Size canvasSize() const { return options_.canvasSize; }
    double screenScale() const { return options_.screenScale; }

    // The checkerboard and grids follow the appearance.
    void setAppearance(platform::Appearance appearance);
    platform::Appearance appearance() const { return options_.appearance; }

    // --- Input (window points, as WebHost passes them) -----------------------------

    // A touch, stylus or pointer event with its coalesced samples; hover phases
    // (hovered, hoverEnded) show and hide the tool's footprint.
    void sendInput(const platform::PointerInput& input);
    // A pinch from a wheel, trackpad or host gesture; `scale` is relative to the
    // zoom at its beginning, about `center`.
    void sendZoom(platform::ZoomPhase phase, double scale, platform::Point center);
    void stylusDoubleTap();
    // The window point at the centre of sprite pixel (x, y) through the present
    // zoom and scroll; for scripted taps and tests.
    platform::Point windowPointOfPixel(int64_t x, int64_t y) const;

    // --- Tools -------------------------------------------------------------------

    StudioTool tool() const;
    // Chooses the tool; a brush tool comes back with the width it had.
    void setTool(StudioTool tool);
    // The current tool's width; absent for fill, move and eyedropper.
    std::optional<int64_t> brushWidth() const;
    // Sets the current brush tool's width, held to 1…16. False (nothing changes)
    // when the current tool has no width.
    bool setBrushWidth(int64_t width);

    // --- Colour ------------------------------------------------------------------

    // What the pencil, fill and filled paths paint.
    ColorComponents color() const;
    void setColor(const ColorComponents& color);
    // Any hex text the kit parses (RGB, RGBA, RRGGBB, RRGGBBAA, optional "#");
    // false, with nothing changed, for text that is not a colour.
    bool setColor(std::string_view hexText);
    // "RRGGBBAA" of the current colour.
    std::string colorHex() const;
    // The current colour one step lighter and darker by the current palette's rules.
    ColorComponents highlightColor() const;
    ColorComponents shadowColor() const;
    // Colours painted with, most recent first, without repeats.
    const std::vector<ColorComponents>& recentColors() const { return recentColors_; }

    // --- Modes and view --------------------------------------------------------------

    bool verticalSymmetry() const;
    void setVerticalSymmetry(bool on);
    bool horizontalSymmetry() const;
    void setHorizontalSymmetry(bool on);
    bool checkered() const;
    void setCheckered(bool on);
    // Fill the inside of a closed pencil stroke.
    bool fillPaths() const;
    void setFillPaths(bool on);
    bool pixelGrid() const;
    void setPixelGrid(bool on);
    bool tileGrid() const;
    void setTileGrid(bool on);

    // The scroll view's zoom, and the sprite's on-screen points per sprite pixel.
    double zoomScale() const;
    double pointsPerPixel() const;

    // --- Palette -----------------------------------------------------------------

    // "dl16", "rrggbb", "hhhhssbb", "rrrgggbb".
    static const std::vector<std::string>& builtInPaletteNames();
    // The built-in palette of that name; null for any other name.
    static PaletteRef builtInPalette(std::string_view name);
    // False, with nothing changed, for a name that is not a built-in palette.
    bool setPalette(std::string_view builtInName);
    // A palette of the picture's distinct visible colours in reading order (at most
    // maximumImagePaletteColors), named `name`; a palette strip gives its colours in
    // order. False, with nothing changed, when the picture has no visible pixel.
    bool setPaletteFromImage(const platform::Image& image, std::string name);
    static constexpr size_t maximumImagePaletteColors = 256;
    // Makes `palette` (a palette file's, say) the current one; its key is "file".
    void usePalette(PaletteRef palette);
    const PaletteRef& palette() const { return palette_; }
    // The built-in name of the current palette, or "image" for one made from a picture.
    const std::string& paletteKey() const { return paletteKey_; }

    // --- Commands, undo and history --------------------------------------------------

    void perform(StudioCommand command);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Names of the undoable steps, oldest first, and of the redoable steps in the
    // order redo runs them. A step the kit left unnamed reads "".
    std::vector<std::string> undoNames() const;
    std::vector<std::string> redoNames() const;
    // The history as one list: undoNames() followed by redoNames(), so entry i
    // (0-based) is the i-th step from the start. Going to entry i undoes or redoes
    // until exactly i + 1 steps are done; -1 undoes everything. An entry beyond the
    // list is held to it.
    void goToHistoryEntry(int64_t entry);
    // Steps let go, oldest first, to keep the history within its memory budget
    // (Options::historyBudgetBytes); the list above starts after them.
    size_t historyStepsLetGo() const { return history_.stepsLetGo(); }

    // --- Sprite --------------------------------------------------------------------

    // A blank sprite of width × height, each 1…256, of one frame, with an empty
    // history and an empty timelapse. False, with nothing changed, for another size.
    bool newSprite(int64_t width, int64_t height);
    // Replaces the sprite with a copy of `image` (each side 1…256) as one undoable
    // step named "Open" (or `stepName`). False, with nothing changed, for another size.
    bool openImage(const platform::Image& image, const char* stepName = "Open");
    PixelSize spriteSize() const;
    // A snapshot of the current frame's pixels.
    platform::ImageRef spriteImage() const;

    // --- Frames ----------------------------------------------------------------------
    //
    // The sprite is an ordered list of frames of one size, each shown for its own
    // duration; the document controller edits the current one. Every change of the
    // list and of a duration is one named undo step ("Add Frame", "Duplicate
    // Frame", "Delete Frame", "Move Frame", "Frame Duration"); choosing the current
    // frame is none. Undoing or redoing any step first brings back the frame
    // it was made on. Flip, rotate and trim change every frame together (trim to the
    // union of the frames' visible pixels); outline, posterize and clear change the
    // current frame only. Each call returns false, with nothing changed, when it
    // cannot be done, and always while a touch is down on the canvas.

    static constexpr int defaultFrameDuration = Sprite::defaultFrameDuration;
    static constexpr int minimumFrameDuration = Sprite::minimumFrameDuration;
    static constexpr int maximumFrameDuration = Sprite::maximumFrameDuration;
    static constexpr size_t maximumFrames = Sprite::maximumFrames;

    size_t frameCount() const { return sprite_.frameCount(); }
    // 0-based.
    size_t currentFrame() const { return sprite_.current(); }
    int frameDuration(size_t index) const;
    platform::ImageRef frameImage(size_t index) const;
    // A blank frame after the current one, which it becomes.
    bool addFrame();
    // A copy of the current frame (pixels and duration) after it, which it becomes.
    bool duplicateFrame();
    // Removes the current frame, never the last one; the next frame (or the new
    // last) becomes current.
    bool deleteFrame();
    // True, with no step, for the current frame.
    bool selectFrame(size_t index);
    // To the neighbouring frame, wrapping around; false for a single frame.
    bool nextFrame();
    bool previousFrame();
    // Moves the frame at `from` to `to` (both 0-based); the current frame stays the
    // one it was.
    bool moveFrame(size_t from, size_t to);
    // The current frame's duration, 1…65535 ms.
    bool setFrameDuration(int milliseconds);

    // Onion skin: the previous and next frames shown faintly under the current one,
    // on the canvas only, never in the picture or an export.
    bool onionSkinPrevious() const { return onionPrevious_; }
    bool onionSkinNext() const { return onionNext_; }
    void setOnionSkin(bool previous, bool next);

    // Every frame at 1×, with its duration.
    platform::Animation animation() const;
    // Replaces all frames with the animation's as one undoable step named "Open"
    // (each side 1…256, at most maximumFrames frames; a duration outside 1…65535
    // reads as the default). False, with nothing changed, otherwise.
    bool openAnimation(const platform::Animation& animation, const char* stepName = "Open");
    // The same as a sprite the page kept: the history is emptied, the timelapse kept.
    bool restoreAnimation(const platform::Animation& animation);

    // --- Timelapse ---------------------------------------------------------------------

    // The picture of the current frame after every step the history gained and
    // after every undo and redo (see StudioTimelapse).
    const StudioTimelapse& timelapse() const { return *timelapse_; }
    // Pictures a page kept, in place of the present record.
    void restoreTimelapse(std::vector<platform::ImageRef> pictures);

    // --- Change notification ------------------------------------------------------

    // Grows after every change the chrome may show (tool, width, colour, modes,
    // palette, recent colours, history, sprite, zoom), whether a call, a canvas
    // gesture (two-finger undo) or the eyedropper made it.
    uint64_t version() const { return version_; }
    // Called once per change batch, after `version()` grew; may be left empty.
    std::function<void()> onChange;

  private:
    friend class StudioDelegates;
    struct PictureStep;

    void changed();
    void run(const std::function<void()>& work);
    DocumentController& doc() const;
    bool setPaletteByName(std::string_view name);
    void addRecentColor(const ColorComponents& color);
    void rebuildGuides();
    double fitZoomScale() const;
    void widenZoomLimits();
    void zoomBy(double factor);
    void performImageCommand(StudioCommand command);
    std::function<void()> rotation(DocumentController::RotateDirection direction);
    void transformAllFrames(const char* name, const std::function<void()>& forward,
                            const std::function<void()>& backward);
    void applyToAllFrames(const std::function<void()>& operation);
    void trimAllFrames();
    void wholePictureStep(const char* name, const std::function<void()>& operation);
    void pictureStep(const char* name, std::vector<std::shared_ptr<Frame>> frames,
                     const std::function<void()>& operation);
    void swapPictures(PictureStep& step);
    void replaceContext(platform::BitmapContextRef context);

    bool canChangeFrames() const;
    void syncCurrentFrame();
    void showCurrentFrame();
    void showSprite(Sprite sprite);
    Sprite editableSprite();
    bool changeFrames(const char* name, Sprite after);
    void bringBackFrame(uint64_t id);
    void updateOnionSkin();
    void resetDocument(Sprite sprite);
    void historyChanged();

    Options options_;
    platform::WindowRef window_;
    std::shared_ptr<CanvasView> canvas_;
    StudioHistory history_;
    std::shared_ptr<StudioDelegates> delegates_;
    PaletteRef palette_;
    std::string paletteKey_ = "dl16";
    std::vector<ColorComponents> recentColors_;
    Sprite sprite_;
    PixelSize shownSize_{0, 0};
    bool onionPrevious_ = false;
    bool onionNext_ = false;
    std::vector<int64_t> touchesDown_;
    std::unique_ptr<StudioTimelapse> timelapse_;
    uint64_t version_ = 0;
    int depth_ = 0; // calls in progress; notification waits for the outermost
    bool notifying_ = false;
};

} // namespace dotloom
