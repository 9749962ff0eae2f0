#pragma once

namespace platform {

enum class Appearance { light, dark };

// The environment a view is shown in; views inherit it from their superview.
struct TraitCollection {
    Appearance appearance = Appearance::light;
    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

} // namespace platform
