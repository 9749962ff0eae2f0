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
    // The file as the caller named it, where the error is about one file.
    std::string path = {};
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

// Several files written as one: each to a temporary name beside where it goes,
// and renamed into place only when every one is complete, so that a failure on the
// way leaves every target as it was and no temporary file behind.
class StagedWrites {
  public:
    struct Staged {
        std::string temp;
        std::filesystem::path target, named;
    };

    StagedWrites() = default;
    StagedWrites(const StagedWrites&) = delete;
    StagedWrites& operator=(const StagedWrites&) = delete;
    // Removes the temporary files of what was not committed.
    ~StagedWrites();

    std::optional<FileError> add(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    // Renames each into place; the first failure, if any, is returned.
    std::optional<FileError> commit();

  private:
    std::vector<Staged> staged_;
};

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
