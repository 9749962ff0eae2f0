/*
 * Packs named byte buffers into one ZIP archive held in memory. writeZip first has nameProblem
 * refuse unsafe or repeated names, then opens a libzip archive on an empty buffer source. It adds
 * each entry through addEntry, which gives every entry the same fixed modification time, and
 * closes the archive so libzip writes into the buffer. contentsOf then copies the buffer out.
 * Every failure returns empty bytes and a one-line reason, and an empty error marks success.
 */
#include "platform/zip/Zip.h"

#include <zip.h>

#include <set>

namespace platform {

namespace {

// 2000-01-01 00:00 UTC: a fixed date, as the archive's contents are the point.
constexpr time_t entryTime = 946684800;

// Gives the text of the last error libzip recorded on this archive.
std::string libzipError(zip_t* archive) {
    return zip_strerror(archive);
}

// Checks names in order and reports only the first problem. For the entries {"a", "a"}, the second
// insert into `seen` fails, which gives "'a' is in the ZIP twice".
std::optional<std::string> nameProblem(std::span<const ZipEntry> entries) {
    std::set<std::string> seen;
    for (const ZipEntry& entry : entries) {
        if (!isSafeZipName(entry.name)) return "'" + entry.name + "' is not a safe name in a ZIP";
        if (!seen.insert(entry.name).second) return "'" + entry.name + "' is in the ZIP twice";
    }
    return std::nullopt;
}

std::optional<std::string> addEntry(zip_t* archive, const ZipEntry& entry) {
    // A freep of 0 tells libzip not to free entry.bytes, which stay the caller's.
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) return libzipError(archive);
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // If the add fails, the archive has not taken the source, so it is freed here. After a
    // successful add, the archive owns it.
    if (index < 0) {
        zip_source_free(source);
        return libzipError(archive);
    }
    // The fixed time keeps the archive's bytes the same from one write to the next, which the
    // round-trip test checks.
    if (zip_file_set_mtime(archive, zip_uint64_t(index), entryTime, 0) != 0)
        return libzipError(archive);
    return std::nullopt;
}

// Reads the whole finished archive out of the buffer source. On any failure it sets `error` and
// returns an empty vector, and it closes the source on every path after a successful open.
std::vector<uint8_t> contentsOf(zip_source_t* buffer, std::string& error) {
    zip_stat_t stat;
    if (zip_source_open(buffer) != 0) {
        error = zip_error_strerror(zip_source_error(buffer));
        return {};
    }
    std::vector<uint8_t> bytes;
    // The size must be known before reading, because the read is a single call for exactly that
    // many bytes.
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        bytes.resize(stat.size);
        if (zip_source_read(buffer, bytes.data(), stat.size) != zip_int64_t(stat.size)) {
            error = zip_error_strerror(zip_source_error(buffer));
            bytes.clear();
        }
    } else {
        error = "cannot measure the archive";
    }
    zip_source_close(buffer);
    return bytes;
}

} // namespace

ZipWriteResult writeZip(std::span<const ZipEntry> entries) {
    if (auto problem = nameProblem(entries)) return {{}, *problem};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return {{}, zip_error_strerror(&error)};
    zip_source_keep(buffer); // outlives the archive, which writes into it on closing
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        return {{}, zip_error_strerror(&error)};
    }
    // The first entry that fails to add discards the whole archive, so no partial ZIP is returned.
    for (const ZipEntry& entry : entries)
        if (auto problem = addEntry(archive, entry)) {
            zip_discard(archive);
            zip_source_free(buffer);
            return {{}, *problem};
        }
    ZipWriteResult result;
    // Closing is the step that writes the archive into `buffer`, so the buffer is read only when
    // closing succeeds.
    if (zip_close(archive) != 0) {
        result.error = libzipError(archive);
        zip_discard(archive);
    } else {
        result.bytes = contentsOf(buffer, result.error);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return result;
}

} // namespace platform
