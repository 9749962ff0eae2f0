#include "messages/Document.h"

namespace dotloom {

std::optional<std::vector<uint8_t>> Document::contentsForType(const std::string&) {
    return fileData;
}

bool Document::loadFromContents(const platform::DocumentContents& contents, const std::string&) {
    // Only a plain byte block replaces the data; a package leaves it as it was.
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&contents)) fileData = *bytes;
    return true;
}

} // namespace dotloom
