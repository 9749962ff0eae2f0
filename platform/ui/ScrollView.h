#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ScrollView;

// What a scroll view tells its delegate about zooming. All optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual std::shared_ptr<View> viewForZooming(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {
        (void)scrollView, (void)view;
    }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {
        (void)scrollView, (void)view, (void)scale;
    }
};

// A view whose bounds origin is the scroll position over content of `contentSize`,
// with an optional zoomed subview (the delegate's `viewForZooming`) enlarged by
// the zoom scale. The content offset is the bounds origin; the content inset adds
// room around the content.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {}) : View(frame) {}

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }

    double zoomScale() const { return zoomScale_; }
    double minimumZoomScale() const { return minimumZoomScale_; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMinimumZoomScale(double scale);
    void setMaximumZoomScale(double scale);
    // Clamps to the limits, scales the zoomed view, resizes the content and tells
    // the delegate `scrollViewDidZoom` when the scale changed.
    virtual void setZoomScale(double scale, bool animated = false);

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool delaysContentTouches = true;
    bool scrollsToTop = true;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;

protected:
    std::shared_ptr<View> zoomedView();

private:
    Size contentSize_;
    EdgeInsets contentInset_;
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    std::weak_ptr<ScrollViewDelegate> delegate_;
};

} // namespace platform
