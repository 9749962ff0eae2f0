#pragma once

#include "platform/foundation/Files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

// A folder of files, as a document package is read: what the platform hands to a
// document when its location is a directory rather than one file.
struct FilePackage {
    std::filesystem::path location;
};

using DocumentContents = std::variant<std::vector<uint8_t>, FilePackage>;

// A document at a file location. Opening reads the location and passes the
// contents to `loadFromContents`; saving asks `contentsForType` and writes what it
// returns (atomically). Subclasses decide what the contents mean.
class FileDocument {
  public:
    explicit FileDocument(std::filesystem::path fileURL) : fileURL_(std::move(fileURL)) {}
    virtual ~FileDocument() = default;

    const std::filesystem::path& fileURL() const { return fileURL_; }

    // Both report success, or the error that stopped them.
    std::optional<FileError> open();
    std::optional<FileError> save();

    // Contents to save; absent means there is nothing to write.
    virtual std::optional<std::vector<uint8_t>> contentsForType(const std::string& typeName) = 0;
    // Returns false to report that the contents could not be loaded.
    virtual bool loadFromContents(const DocumentContents& contents,
                                  const std::string& typeName) = 0;

  private:
    std::string typeName() const { return fileURL_.extension().string(); }
    std::filesystem::path fileURL_;
};

} // namespace platform
