#include "platform/ui/Layer.h"

#include <algorithm>

namespace platform {

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = weak_from_this();
    sublayers_.push_back(layer);
}

void Layer::removeFromSuperlayer() {
    if (auto parent = superlayer_.lock()) {
        auto& siblings = parent->sublayers_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), shared_from_this()),
                       siblings.end());
    }
    superlayer_.reset();
}

} // namespace platform
