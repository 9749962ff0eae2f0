#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/TraitCollection.h"

#include <optional>
#include <string_view>

namespace platform {

// A colour that may look different in light and dark appearance. A plain Color
// converts to one that is the same in both. Resolve it against the traits of the
// view that shows it; a layer stores only resolved colours.
class DynamicColor {
  public:
    DynamicColor(const Color& both) : light_(both), dark_(both) {} // NOLINT: implicit on purpose
    DynamicColor(const Color& light, const Color& dark) : light_(light), dark_(dark) {}

    Color resolved(Appearance appearance) const {
        return appearance == Appearance::dark ? dark_ : light_;
    }
    Color resolved(const TraitCollection& traits) const { return resolved(traits.appearance); }

    // The system's semantic colours.
    static DynamicColor systemGray3();
    static DynamicColor systemGray4();
    static DynamicColor systemGray5();
    static DynamicColor label();
    static DynamicColor secondaryLabel();
    static DynamicColor opaqueSeparator();
    static DynamicColor systemBackground();
    static DynamicColor secondarySystemBackground();
    static DynamicColor systemBlue();
    static DynamicColor clear();

    // Colours of the application's asset catalogue by name ("Brand"); absent for a
    // name the catalogue does not have.
    static std::optional<DynamicColor> named(std::string_view name);

    friend bool operator==(const DynamicColor&, const DynamicColor&) = default;

  private:
    Color light_;
    Color dark_;
};

} // namespace platform
