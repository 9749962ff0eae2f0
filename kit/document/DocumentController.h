#pragma once

#include "kit/document/DocumentView.h"
#include "kit/document/EditorDelegate.h"
#include "kit/document/PaintParticlesDelegate.h"
#include "kit/document/PixelMap.h"
#include "kit/document/RecentColorDelegate.h"
#include "kit/document/ToolDelegate.h"
#include "kit/values/ColorComponents.h"
#include "kit/values/ContextDataManager.h"
#include "kit/values/PixelPoint.h"
#include "kit/values/Tool.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotloom {

class Palette;

// The editing engine of one document: its bitmap, palette, tools, symmetry and
// the record of the pixel operation in progress. Every edit is a method here.
// Whatever shows the document (the canvas view, which owns this controller and
// drives it with touches) is reached through the small `DocumentView` interface
// and referred to weakly, like the undo manager and the delegates.
//
// Always held by a shared_ptr (use `make`): undo steps refer back to the
// controller weakly.
class DocumentController : public std::enable_shared_from_this<DocumentController> {
  public:
    enum class RotateDirection { left, right };

    explicit DocumentController(std::weak_ptr<DocumentView> canvasView);
    virtual ~DocumentController() = default;
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    static std::shared_ptr<DocumentController> make(std::weak_ptr<DocumentView> canvasView);

    // --- State -------------------------------------------------------------------

    // The document bitmap. Assigning one (again) switches its antialiasing off, so
    // filled paths set whole pixels, and rebuilds `contextDataManager`. Assigning
    // null drops the pixel accessor too.
    const platform::BitmapContextRef& context() const { return context_; }
    virtual void setContext(platform::BitmapContextRef context);

    // Highlight, shadow and outline colours derive from it; dl16 stands in when null.
    std::shared_ptr<Palette> palette;
    // What the pencil, the fill and a filled path paint.
    ColorComponents toolColorComponents{platform::ColorSpace::sRGB, 0, 0, 0, 255};
    // The operation in progress: every pixel it changed, with its colour from
    // before the operation, in the order the pixels were first changed.
    PixelMap currentOperationPixelPoints;
    std::optional<PixelPoint> currentOperationFirstPixelPoint;
    std::optional<PixelPoint> currentOperationLastPixelPoint;
    // Whether operations keep that record. A host with no history and no view to
    // read it (the command, one edit a run) turns it off: brush dabs and shading
    // then paint without recording where their result does not depend on the
    // record, and so do fills that no bound can stop, which on a large picture saves
    // most of the time and memory. Undo cannot take back what was done without it.
    bool keepsOperationRecord = true;
    // The start colour of the last flood fill.
    std::optional<ColorComponents> fillFromColorComponents;

    const std::optional<ContextDataManager>& contextDataManager() const {
        return contextDataManager_;
    }

    bool verticalSymmetry = false;   // dabs mirrored left-right
    bool horizontalSymmetry = false; // dabs mirrored top-bottom
    bool checkeredDrawingMode = false;

    // Every assignment is passed on to the editor delegate, changed or not.
    const std::optional<PixelPoint>& hoverPoint() const { return hoverPoint_; }
    virtual void setHoverPoint(std::optional<PixelPoint> point);

    PencilTool pencilTool{1};
    EraserTool eraserTool{1};
    FillTool fillTool;
    MoveTool moveTool;
    HighlightTool highlightTool{1};
    ShadowTool shadowTool{1};
    EyedroperTool eyedroperTool;
    // The tool in use before the last change of tool kind.
    Tool previousTool = EraserTool{1};

    // Assigning a tool of another kind fires the selection haptic and remembers the
    // old tool; every assignment tells the view the brush size and the tool delegate.
    const Tool& tool() const { return tool_; }
    virtual void setTool(Tool tool);

    std::weak_ptr<platform::UndoManager> undoManager;
    std::weak_ptr<RecentColorDelegate> recentColorDelegate;
    std::weak_ptr<ToolDelegate> toolDelegate;
    std::weak_ptr<EditorDelegate> editorDelegate;
    std::weak_ptr<PaintParticlesDelegate> paintParticlesDelegate;
    // What shows the document; named after the view that does in the extension.
    std::weak_ptr<DocumentView> canvasView;

    // The picture as it was when a move began; `move` redraws it shifted. Setting
    // one tells the view.
    const platform::ImageRef& moveSnapshot() const { return moveSnapshot_; }
    virtual void setMoveSnapshot(platform::ImageRef snapshot);

    // --- Screen and undo -----------------------------------------------------------

    // Shows a snapshot of the bitmap on the view and notifies the editor.
    virtual void refresh();
    // Run the undo manager's next step (if any), then empty the record and refresh.
    virtual void undo();
    virtual void redo();
    // What the canvas's undo and redo gestures do: an edit still in progress (its
    // touch's end held back by a gesture still deciding) is rolled back first, and
    // a group this pass left open is closed; an undo then takes that group back
    // before the step the user meant. Refreshes, and keeps the record.
    virtual void undoGesture();
    virtual void redoGesture();

    // --- Transactions ------------------------------------------------------------------
    //
    // Every change reaches the undo manager here, as one step named for a person
    // ("Pencil", "Trim"). A pixel edit is a transaction on the record: begun with
    // its step's name, written through the recording operations, then committed
    // or rolled back. Undoing a step needs no name: the undo manager keeps it.

    virtual void beginTransaction(std::string name);
    // One step that writes back what the record overwrote (and so can be redone);
    // tells the editor delegate and empties the record.
    virtual void commitTransaction();
    // Writes the record back now, registering nothing, and empties it.
    virtual void rollBackTransaction();
    // Keeps what was painted with no step for it (a long stroke the system cancelled).
    virtual void abandonTransaction();
    // The name the transaction in progress will commit under.
    const std::string& transactionName() const { return transactionName_; }
    // Ends a move drag: the last shift, then one "Move" step back by the same offset.
    virtual void finishMove(platform::Size deltaPoint);
    // Clears every pixel as one "Clear" step and refreshes.
    virtual void clearPicture();

    // The recording pixel write: remembers the pixel's present colour in the record
    // (replacing an entry it may have) and writes `colorComponents` as it is. A
    // point off the bitmap is ignored. Used by the canvas to roll a touch back.
    virtual void setColorComponents(ColorComponents colorComponents, PixelPoint at);
    // Writes `changes` as one undoable step whose undo writes back what they
    // overwrote; tells the editor delegate and empties the record.
    virtual void applyPixelChanges(const PixelMap& changes);

    // --- Painting ------------------------------------------------------------------

    // Stamps a dab with its top-left pixel at `at`, clipped to the bitmap, mirrored
    // by the symmetry settings and thinned by the checkered mode. Positions the
    // current operation already changed are left alone.
    virtual void brushPaint(const ColorComponents& colorComponents, PixelPoint at, PixelSize size);
    // Fills the inside of the stroke just drawn, if it came back next to its start.
    virtual void fillDrawnPath();

    // Hands a fully opaque colour at `at` to the editor delegate.
    virtual void eyedrop(PixelPoint at);
    // The colour stored at `at`; clear for a point off the bitmap.
    virtual ColorComponents getColorComponents(PixelPoint at) const;

    // Redraws the move snapshot shifted by `deltaPoint` whole pixels, with
    // wrap-around. No undo step, no refresh.
    virtual void move(platform::Size deltaPoint);
    // A move of the current picture as one undoable (and redoable) step.
    virtual void undoableMove(platform::Size deltaPoint);

    // Repaint each pixel of the square one step lighter or darker.
    virtual void highlight(PixelPoint at, PixelSize size);
    virtual void shadow(PixelPoint at, PixelSize size);

    // Paint-bucket fill of at most `limit` connected pixels.
    virtual void fill(PixelPoint at, int64_t limit = maximumFillCount);
    static constexpr int64_t maximumFillCount = 2048;

    virtual void flip(bool vertically);
    virtual void rotate(RotateDirection direction);

    // Paints each transparent pixel that touches a visible one edge-on, with
    // `colorComponents` or the shadow of the touching colour.
    virtual void outline(std::optional<ColorComponents> colorComponents);
    // Four levels per colour channel; opacity stays.
    virtual void posterize();
    // Crops the bitmap to its visible pixels.
    virtual void trimCanvas();

    // The picture enlarged `scale` times with hard pixel edges, over a background
    // colour if one is given. Null when the size is not one an image can have.
    virtual platform::ImageRef exportImage(double scale,
                                           std::optional<platform::Color> backgroundColor) const;
    static constexpr int64_t maximumExportSide = 16384;

  private:
    using Derivation = ColorComponents (Palette::*)(const ColorComponents&) const;
    void shade(PixelPoint at, PixelSize size, Derivation derivation);

    void paintTarget(const ColorComponents& color, PixelPoint target);
    // What a dab tells the delegates once its pixels are painted.
    void notifyDab(const ColorComponents& color, PixelPoint at);
    // A whole-region fill with no record to keep.
    void fillSpans(PixelPoint at, const ColorComponents& from, const ColorComponents& color);
    // Shading with no record to keep: every pixel of the square derived once.
    void shadeUnrecorded(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Derivation derivation);
    // Lets the record index the bitmap's pixels directly; a record assigned from
    // outside gets it back at the next pixel operation.
    void prepareRecord() {
        if (!currentOperationPixelPoints.hasDenseArea(context_->width(), context_->height()))
            currentOperationPixelPoints.setDenseArea(context_->width(), context_->height());
    }
    void rememberDab(PixelPoint at, PixelSize size);
    const Palette& effectivePalette() const;
    std::shared_ptr<DocumentView> view() const { return canvasView.lock(); }
    std::weak_ptr<DocumentController> weakSelf() { return weak_from_this(); }
    using Inverse = std::function<void(DocumentController&)>;
    // The one place steps reach the undo manager; `name` labels the step unless
    // it is empty or the step is being registered by an undo or redo. `bytes` is
    // what the step keeps, for the history's memory budget.
    void registerStep(const std::string& name, Inverse inverse, size_t bytes = 0);
    // A step that writes the present record back.
    void registerRecordStep(const std::string& name);
    enum class HistoryDirection { undo, redo };
    void runHistory(HistoryDirection direction, bool takeOpenGroupBackFirst);
    void restoreSnapshot(const platform::Image& snapshot);

    platform::BitmapContextRef context_;
    platform::ImageRef moveSnapshot_;
    std::optional<ContextDataManager> contextDataManager_;
    std::optional<PixelPoint> hoverPoint_;
    Tool tool_ = PencilTool{1};
    // Centres of the dabs of the stroke in progress, in drawing order; a filled
    // path follows them.
    std::vector<platform::Point> strokeDabCentres_;
    std::string transactionName_;
};

using DocumentControllerRef = std::shared_ptr<DocumentController>;

} // namespace dotloom
