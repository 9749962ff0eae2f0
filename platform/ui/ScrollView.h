#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ValueAnimation;
class GestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

// What a scroll view tells its delegate about scrolling and zooming. All optional.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual std::shared_ptr<View> viewForZooming(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    // A user pinch (or a host's zoom gesture) is starting to zoom `view`.
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {
        (void)scrollView, (void)view;
    }
    // After every change of the zoom scale, by a pinch, a call or an animation frame.
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    // The user pinch (or host zoom gesture) has ended at `scale`. `view` is null when
    // the zoomed view went away during the gesture.
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {
        (void)scrollView, (void)view, (void)scale;
    }
};

// A view whose bounds origin is the scroll position over content of `contentSize`,
// with an optional zoomed subview (the delegate's `viewForZooming`) enlarged by
// the zoom scale. The content offset is the bounds origin; the content inset adds
// room around the content.
//
// Built-in gestures: a pan recogniser scrolls (only when the content, with its
// insets, is larger than the view; the minimum number of touches is settable) and
// a pinch recogniser zooms about the fingers' centroid (only when there is a zoomed
// view and the maximum zoom exceeds the minimum; a host zooms the same way through
// `beginZooming`, `zoom` and `endZooming`). The two may run together; like
// every recogniser they cancel the content's touches when they begin. A pinch calls
// `scrollViewWillBeginZooming`, then `scrollViewDidZoom` at every change, then
// `scrollViewDidEndZooming`. With `delaysContentTouches`, a touch reaches the content
// only after `contentTouchDelay` (or when it lifts), so a scroll that starts at once
// never touches the content.
class ScrollView : public View {
  public:
    static constexpr double contentTouchDelay = 0.15;    // seconds
    static constexpr double zoomAnimationDuration = 0.3; // seconds

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);

    double zoomScale() const { return zoomScale_; }
    double minimumZoomScale() const { return minimumZoomScale_; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMinimumZoomScale(double scale);
    void setMaximumZoomScale(double scale);
    // Ignores a scale that is not positive and finite, clamps others to the limits,
    // scales the zoomed view keeping its top-left corner, resizes the content and
    // tells the delegate `scrollViewDidZoom` when the scale changed; animated, it
    // does so at every frame until the target is reached.
    virtual void setZoomScale(double scale, bool animated = false);
    // True from the beginning of a pinch or host zoom until its end.
    bool isZooming() const { return zoomDriver_ != ZoomDriver::none; }
    // There is a zoomed view and the maximum zoom exceeds the minimum.
    bool canZoom();

    // A zoom driven from outside the view's own pinch (a desktop host's modified wheel
    // or trackpad pinch), with the pinch's behaviour and delegate callbacks. `location`
    // is in this view's coordinates: the content point under it when the zoom begins
    // is kept under it as it moves. `scale` is relative to the zoom scale at the
    // beginning and clamped to the limits; one that is not positive and finite is
    // ignored. `beginZooming` does nothing and returns false when the view cannot zoom
    // or its own pinch is zooming (the fingers keep it); begun again before its end, the
    // earlier zoom ends first. `zoom` and `endZooming` act only on a zoom begun this way.
    bool beginZooming(Point location);
    void zoom(double scale, Point location);
    void endZooming();

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer();

    bool delaysContentTouches = true;
    bool scrollsToTop = true;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;

    // The content offsets the pan may reach with the present sizes and insets.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    bool canScroll() const;

  protected:
    std::shared_ptr<View> zoomedView();
    void didMoveToSuperview() override;

  private:
    class Gestures;
    void installGestures();
    void applyZoom(double scale);
    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    // Who zooms: a zoom started by one cannot be changed or ended by the other.
    enum class ZoomDriver { none, pinch, caller };
    bool startZoom(ZoomDriver driver, Point location);
    void changeZoom(ZoomDriver driver, double scale, Point location);
    void finishZoom(ZoomDriver driver);
    Point clampedOffset(Point offset) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    std::weak_ptr<ScrollViewDelegate> delegate_;

    std::shared_ptr<Gestures> gestures_;
    std::shared_ptr<ValueAnimation> zoomAnimation_;
    std::shared_ptr<ValueAnimation> scrollAnimation_;
    Point panStartOffset_;
    double zoomStartScale_ = 1;
    Point zoomAnchor_; // point of the zoomed view under the location when the zoom began
    ZoomDriver zoomDriver_ = ZoomDriver::none;
};

using ScrollViewRef = std::shared_ptr<ScrollView>;

} // namespace platform
