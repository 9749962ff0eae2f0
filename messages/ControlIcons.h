#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace dotloom {

enum class ControlIcon { clear, send };

// The extension's control icons: pixel art in the product's own style, one
// colour on transparent, 16 × 16 pixels, shown enlarged with hard edges.
platform::ImageRef controlIcon(ControlIcon icon, const platform::Color& color);

} // namespace dotloom
