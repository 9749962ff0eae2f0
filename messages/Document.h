#pragma once

#include "platform/foundation/FileDocument.h"

namespace dotloom {

// A file kept as an opaque block of bytes: loaded whole, saved back unchanged.
class Document : public platform::FileDocument {
  public:
    explicit Document(std::filesystem::path fileURL) : platform::FileDocument(std::move(fileURL)) {}

    std::optional<std::vector<uint8_t>> fileData;

    std::optional<std::vector<uint8_t>> contentsForType(const std::string& typeName) override;
    bool loadFromContents(const platform::DocumentContents& contents,
                          const std::string& typeName) override;
};

} // namespace dotloom
