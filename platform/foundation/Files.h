#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A failed file operation, described in one line for people, and the reason alone
// (the system's, or what was wrong with the file) for callers that name the file
// their own way.
struct FileError {
    std::string description;
    std::string reason;
};

struct ReadResult {
    std::optional<std::vector<uint8_t>> bytes; // absent => error says why
    FileError error;
};

// Reads a whole regular file. Refuses files above `maxBytes`, and anything that is
// not a regular file (a FIFO, a device) before reading a byte.
ReadResult readFile(const std::filesystem::path& path, uint64_t maxBytes = uint64_t{1} << 30);

// Writes `relative` beneath `folder` the way writeFileAtomically does, but with no
// link followed anywhere below `folder` (a link at the name itself is replaced).
std::optional<FileError> writeFileBeneath(const std::filesystem::path& folder,
                                          const std::string& relative,
                                          std::span<const uint8_t> bytes);

// Writes to a temporary file beside `path` and renames it into place once complete,
// so a failure never leaves a partial file and never touches an existing one.
std::optional<FileError> writeFileAtomically(const std::filesystem::path& path,
                                             std::span<const uint8_t> bytes);

// The places the system hands to applications. Hosts set the documents directory;
// until they do, it is absent.
class FileManager {
  public:
    static FileManager& shared();
    std::optional<std::filesystem::path> documentsDirectory() const { return documents_; }
    void setDocumentsDirectory(std::optional<std::filesystem::path> directory) {
        documents_ = std::move(directory);
    }

  private:
    std::optional<std::filesystem::path> documents_;
};

} // namespace platform
