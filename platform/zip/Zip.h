#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// ZIP archives in memory through libzip (native builds only).
namespace platform {

struct ZipEntry {
    std::string name; // a relative path with '/' between folders
    std::vector<uint8_t> bytes;
};

// What reading accepts: enough for any sticker pack, little enough that a small
// archive cannot claim gigabytes.
inline constexpr size_t zipMaxEntries = 1000;
inline constexpr uint64_t zipMaxEntryBytes = 64 * 1024 * 1024;
inline constexpr uint64_t zipMaxTotalBytes = 256 * 1024 * 1024;

// Whether `name` is safe to unpack: relative, no empty, "." or ".." parts, no
// backslashes or control characters.
bool isSafeZipName(const std::string& name);

struct ZipWriteResult {
    std::vector<uint8_t> bytes;
    std::string error; // empty on success
};

// An archive of `entries` in order, deflated, every entry dated alike so the same
// entries always make the same bytes. Refuses unsafe or repeated names.
ZipWriteResult writeZip(std::span<const ZipEntry> entries);

struct ZipReadResult {
    std::optional<std::vector<ZipEntry>> entries; // files only, in archive order
    std::string error;
};

// Reads every file of an archive, checking each one's checksum. Refuses unsafe or
// repeated names, encrypted entries, and anything over the limits above.
ZipReadResult readZip(std::span<const uint8_t> bytes);

} // namespace platform
