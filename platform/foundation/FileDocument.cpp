/*
 * Opens and saves a document at its location, with the location's extension as the type name: a
 * directory reaches loadFromContents as a FilePackage, a file as its bytes, and saving writes
 * contentsForType's bytes atomically.
 */
#include "platform/foundation/FileDocument.h"

namespace platform {

std::optional<FileError> FileDocument::open() {
    std::error_code ec;
    // A failed check reads as false, so the path falls to readFile, which reports the error.
    if (std::filesystem::is_directory(fileURL_, ec)) {
        if (!loadFromContents(FilePackage{fileURL_}, typeName()))
            return FileError{"cannot load " + fileURL_.string(), "cannot load"};
        return std::nullopt;
    }
    ReadResult read = readFile(fileURL_);
    if (!read.bytes) return read.error;
    if (!loadFromContents(std::move(*read.bytes), typeName()))
        return FileError{"cannot load " + fileURL_.string(), "cannot load"};
    return std::nullopt;
}

std::optional<FileError> FileDocument::save() {
    std::optional<std::vector<uint8_t>> contents = contentsForType(typeName());
    if (!contents) return FileError{"nothing to save to " + fileURL_.string(), "nothing to save"};
    return writeFileAtomically(fileURL_, *contents);
}

} // namespace platform
