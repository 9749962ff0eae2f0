#pragma once

#include "platform/graphics/Image.h"

namespace platform {

// The picture as it is meant to be seen, for an EXIF orientation: 2 mirrored,
// 3 turned half round, 4 flipped, 5 transposed, 6 turned a quarter clockwise,
// 7 transposed the other way, 8 turned a quarter anticlockwise. 1, or any other
// number, gives the picture itself.
ImageRef orientedImage(const ImageRef& image, int orientation);

} // namespace platform
