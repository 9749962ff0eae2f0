#pragma once

#include "kit/values/ColorComponents.h"

#include <optional>
#include <string_view>

namespace dotloom {

// The colour reader for text a person typed or a script holds: exactly an optional
// '#' and 3, 4, 6 or 8 hexadecimal digits, nothing before or after. ColorComponents::
// fromHex reads what it can of other text ("F00 ", "f0g", "#FFF#"), which from a
// person would paint a colour they never asked for; every host reads with this one.
std::optional<ColorComponents> strictHexColor(std::string_view text);

} // namespace dotloom
