/*
 * Reads a whole ZIP archive from memory with libzip. readZip opens the buffer read-only with
 * consistency checks. readEntries walks the entries in index order, skipping folders and refusing
 * unsafe, repeated, encrypted or oversized ones before allocating each buffer. readEntry then
 * fills each buffer through libzip's stream, so its checksum is verified. The archive is
 * discarded, never written back.
 */
#include "platform/zip/Zip.h"

#include <zip.h>

#include <memory>
#include <new>
#include <set>

namespace platform {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

ZipReadResult failure(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

// Reads exactly the declared size, then one more time to reach the end, where
// libzip checks the checksum; data beyond the declared size is an error too.
std::optional<std::string> readEntry(zip_t* archive, zip_uint64_t index, ZipEntry& entry) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) return std::string(zip_strerror(archive));
    size_t got = 0;
    // Short reads are repeated until the declared size is filled; a read of zero before that means
    // the data ended early.
    while (got < entry.bytes.size()) {
        const zip_int64_t n =
            zip_fread(file.get(), entry.bytes.data() + got, entry.bytes.size() - got);
        if (n < 0) return std::string(zip_file_strerror(file.get()));
        if (n == 0) return std::string("shorter than its header says");
        got += size_t(n);
    }
    uint8_t extra = 0;
    const zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (more < 0) return std::string(zip_file_strerror(file.get()));
    if (more > 0) return std::string("longer than its header says");
    return std::nullopt;
}

ZipReadResult readEntries(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A negative count is refused too, with its value shown in the message.
    if (count < 0 || uint64_t(count) > zipMaxEntries)
        return failure(std::to_string(count) + " entries (limit " + std::to_string(zipMaxEntries) +
                       ")");
    std::vector<ZipEntry> entries;
    std::set<std::string> seen;
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0) return failure(zip_strerror(archive));
        // An entry without a name gets the empty name, which isSafeZipName refuses.
        const std::string name = (stat.valid & ZIP_STAT_NAME) ? stat.name : "";
        if (!name.empty() && name.back() == '/') continue; // a folder
        if (!isSafeZipName(name)) return failure("'" + name + "' is not a safe name");
        // Duplicates are matched by exact name, and only after folders are skipped.
        if (!seen.insert(name).second) return failure("'" + name + "' is in the archive twice");
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return failure(name + ": encrypted");
        // total grows only once the size is known and within the per-entry limit, because || stops
        // at the first true check. Three entries of 100 MB each pass alone, but the third takes
        // total to 300 MB, which is over 256 MB.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zipMaxEntryBytes ||
            (total += stat.size) > zipMaxTotalBytes)
            return failure(name + ": too large");
        // Zero-filled to the declared size, which readEntry must fill exactly.
        ZipEntry entry{name, std::vector<uint8_t>(size_t(stat.size))};
        if (auto problem = readEntry(archive, i, entry)) return failure(name + ": " + *problem);
        entries.push_back(std::move(entry));
    }
    return {std::move(entries), {}};
}

} // namespace

ZipReadResult readZip(std::span<const uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The last flag of 0 leaves the buffer unowned by the source, so `bytes` must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return failure(zip_error_strerror(&error));
    Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // After a failed open the source still belongs to this function, so it is freed here.
        zip_source_free(source);
        ZipReadResult result =
            failure(std::string("not a ZIP archive: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        return result;
    }
    // Entry buffers can be large, so running out of memory becomes an error result.
    try {
        return readEntries(archive.get());
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
}

} // namespace platform
