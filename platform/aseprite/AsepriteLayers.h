#pragma once

#include "platform/aseprite/AsepriteBytes.h"
#include "platform/layers/LayeredAnimation.h"

#include <optional>
#include <string>
#include <vector>

// The layer chunks of a project file, and the image layers a reader keeps from them.
namespace platform::aseprite {

enum class LayerKind { image, group, tilemap, reference };

// A layer chunk as the file numbers it: cels name layers by this index.
struct FileLayer {
    LayerKind kind = LayerKind::image;
    bool background = false;
    std::optional<size_t> kept; // its index among the kept image layers
};

// Groups are flattened into the layers inside them: a layer shows only when it and
// every group around it are visible, at its opacity times theirs, and is locked when
// it or a group around it is. Tilemap and reference layers are left out. Each of
// these, and a blend mode other than normal, leaves a note.
class LayerTable {
  public:
    // Reads one layer chunk's data; returns an error, or empty.
    std::string read(ByteReader& chunk, bool opacityValid, std::vector<std::string>& notes);

    size_t size() const { return fileLayers_.size(); }
    const FileLayer& operator[](size_t index) const { return fileLayers_[index]; }
    const std::vector<AnimationLayer>& kept() const { return kept_; }

  private:
    struct Enclosing {
        bool visible = true;
        bool locked = false;
        uint8_t opacity = 255;
    };

    std::vector<FileLayer> fileLayers_;
    std::vector<AnimationLayer> kept_;
    // What encloses a layer at each child level: entry L applies to level L + 1.
    std::vector<Enclosing> enclosing_;
};

// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string validUtf8(const std::string& text);

} // namespace platform::aseprite
