/*
 * Keeps the layer tree's two links in step: before a layer is attached, it is detached from any
 * old superlayer, then its weak superlayer link points here and this layer's sublayer list holds
 * it strongly.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

namespace platform {

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    if (!layer || layer.get() == this) return;
    // Guards against a cycle: a layer cannot go under its own sublayer.
    for (auto up = superlayer(); up; up = up->superlayer())
        if (up == layer) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = weak_from_this();
    sublayers_.push_back(layer);
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, const Layer* below) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = weak_from_this();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [below](const auto& l) { return l.get() == below; });
    // When no sublayer matches `below`, find_if yields end, so the layer is appended on top.
    sublayers_.insert(it, layer);
}

void Layer::removeFromSuperlayer() {
    if (auto parent = superlayer_.lock()) {
        auto& siblings = parent->sublayers_;
        // shared_from_this needs this layer to be owned by a shared_ptr, as make() ensures.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), shared_from_this()),
                       siblings.end());
    }
    superlayer_.reset();
}

} // namespace platform
