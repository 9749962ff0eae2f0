/*
 * Turns a sticker pack, given as a ZIP file or a folder, into a list of PackFiles, and writes such
 * a list back out as a ZIP. readPackSource sends directories to the folder walker and everything
 * else to the ZIP reader. The folder walker reuses the ZIP reader's entry-count and size limits,
 * so a folder is bounded like an archive. Failures are reported as FileError naming the path.
 */
#include "hosts/cli/PackSource.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Files.h"
#include "platform/zip/Zip.h"

#include <filesystem>

namespace dotloom::cli {

namespace {

namespace fs = std::filesystem;

stickers::PackFiles readZipPack(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path, platform::zipMaxTotalBytes);
    platform::ZipReadResult read = platform::readZip(bytes);
    if (!read.entries) throw FileError(path, read.error);
    stickers::PackFiles files;
    for (platform::ZipEntry& entry : *read.entries)
        files.push_back({std::move(entry.name), std::move(entry.bytes)});
    return files;
}

stickers::PackFiles readFolderPack(const std::string& path) {
    stickers::PackFiles files;
    uint64_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator walk(path, error), end;
    // Iteration uses error codes: the loop stops at the first error and the check after it reports
    // it.
    for (; !error && walk != end; walk.increment(error)) {
        // is_regular_file follows links, so the is_symlink test is what leaves linked files out.
        if (!walk->is_regular_file(error) || walk->is_symlink(error)) continue;
        // Checked before adding, so exactly zipMaxEntries files are accepted and one more fails.
        if (files.size() == platform::zipMaxEntries)
            throw FileError(path,
                            "more than " + std::to_string(platform::zipMaxEntries) + " files");
        // Names are relative to the folder with '/' separators, the form ZIP entry names use.
        const std::string name = fs::relative(walk->path(), path, error).generic_string();
        std::vector<uint8_t> bytes = readFile(walk->path().string(), platform::zipMaxEntryBytes);
        // The running total is checked after each file, so the batch fails as soon as the sum
        // passes zipMaxTotalBytes.
        if ((total += bytes.size()) > platform::zipMaxTotalBytes)
            throw FileError(path, "too large");
        files.push_back({name, std::move(bytes)});
    }
    if (error) throw FileError(path, "cannot read the folder: " + error.message());
    return files;
}

} // namespace

stickers::PackFiles readPackSource(const std::string& path) {
    std::error_code error;
    // is_directory returns false on error, so a missing path falls through to the ZIP reader.
    if (fs::is_directory(path, error)) return readFolderPack(path);
    return readZipPack(path);
}

void writePackZip(const std::string& path, const stickers::PackFiles& files) {
    std::vector<platform::ZipEntry> entries;
    for (const stickers::PackFile& file : files)
        entries.push_back({file.path, file.bytes});
    const platform::ZipWriteResult zip = platform::writeZip(entries);
    // Nothing is written when the archive cannot be built.
    if (!zip.error.empty()) throw FileError(path, zip.error);
    writeFileAtomically(path, zip.bytes);
}

} // namespace dotloom::cli
