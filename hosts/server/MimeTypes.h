#pragma once

#include <string_view>

namespace dotloom {

// The Content-Type for a file name, from its extension; unknown kinds are sent as
// opaque bytes so that a browser never guesses a script or page out of them.
std::string_view mimeTypeForPath(std::string_view path);

} // namespace dotloom
