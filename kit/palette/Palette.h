#pragma once

#include "kit/palette/SpecialCase.h"
#include "kit/values/ColorComponents.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotloom {

// A named list of colours, shared by reference between the document, the picker and
// the built-in constants. Only the name can change after creation; the name is also
// the palette's identity.
class Palette {
  public:
    Palette(std::string name, std::optional<SpecialCase> specialCase,
            std::vector<ColorComponents> colors, int64_t defaultGroupLength,
            std::vector<int64_t> groupLengths);
    virtual ~Palette() = default;

    // Reads the single row of a one-point-tall image, premultiplied, left to right.
    // Null when the image is not exactly one point tall or is too large to render.
    static std::shared_ptr<Palette> fromImage(std::string name, const platform::Image& image,
                                              int64_t defaultGroupLength,
                                              std::vector<int64_t> groupLengths);

    // The shared built-ins, each made once on first use.
    static const std::shared_ptr<Palette>& dl16();
    static const std::shared_ptr<Palette>& rrggbb();
    static const std::shared_ptr<Palette>& hhhhssbb();
    static const std::shared_ptr<Palette>& rrrgggbb();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::optional<SpecialCase>& specialCase() const { return specialCase_; }
    const std::vector<ColorComponents>& colors() const { return colors_; }
    int64_t defaultGroupLength() const { return defaultGroupLength_; }
    const std::vector<int64_t>& groupLengths() const { return groupLengths_; }

    // One step lighter or darker, on the palette's grid when it has one. The
    // result is sRGB and keeps the input's opacity.
    virtual ColorComponents highlight(const ColorComponents& color) const;
    virtual ColorComponents shadow(const ColorComponents& color) const;

    friend bool operator==(const Palette& l, const Palette& r) { return l.name_ == r.name_; }

  private:
    std::string name_;
    std::optional<SpecialCase> specialCase_;
    std::vector<ColorComponents> colors_;
    int64_t defaultGroupLength_;
    std::vector<int64_t> groupLengths_;
};

using PaletteRef = std::shared_ptr<Palette>;

} // namespace dotloom
