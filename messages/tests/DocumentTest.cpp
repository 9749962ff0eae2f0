/*
 * Tests Document's open and save against real files in a per-process temporary folder:
 * byte-for-byte round trips, opening a folder instead of a file, and reporting a missing file.
 */
#include "messages/Document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Creates a folder named after the process id when built and deletes it with everything in it when
// destroyed, so each test starts and ends with nothing left behind.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("dotloom-doc-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

} // namespace

TEST(Document, KeepsAFilesBytesUnchangedThroughOpenAndSave) {
    TempFolder folder;
    // The sizes are 0, 1 and 70000 bytes; i*7 cut to a byte gives a pattern in which shifted or
    // reordered bytes fail the comparison.
    for (size_t size : {size_t{0}, size_t{1}, size_t{70000}}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        const fs::path file = folder.path / ("in" + std::to_string(size));
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        dotloom::Document document(file);
        ASSERT_EQ(document.open(), std::nullopt);
        ASSERT_TRUE(document.fileData);
        EXPECT_EQ(*document.fileData, bytes);

        dotloom::Document copy(folder.path / ("out" + std::to_string(size)));
        copy.fileData = document.fileData;
        ASSERT_EQ(copy.save(), std::nullopt);
        dotloom::Document reread(copy.fileURL());
        reread.open();
        EXPECT_EQ(reread.fileData, bytes);
    }
}

// Opening the folder itself returns no error and leaves fileData as it was; loadFromContents with
// empty bytes succeeds and stores an empty vector, not an absent one.
TEST(Document, APackageKeepsThePreviousDataAndStillSucceeds) {
    TempFolder folder;
    dotloom::Document document(folder.path);
    document.fileData = std::vector<uint8_t>{1, 2, 3};
    EXPECT_EQ(document.open(), std::nullopt);
    EXPECT_EQ(document.fileData, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(document.loadFromContents(std::vector<uint8_t>{}, "public.data"));
    EXPECT_EQ(document.fileData, std::vector<uint8_t>{});
}

TEST(Document, MissingFileAndNothingToSaveAreReported) {
    TempFolder folder;
    dotloom::Document document(folder.path / "missing.bin");
    auto error = document.open();
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("missing.bin"), std::string::npos);
    EXPECT_FALSE(document.fileData);
    // save() returns an error instead of writing, and the file stays absent.
    EXPECT_TRUE(document.save()); // no data: nothing written
    EXPECT_FALSE(fs::exists(folder.path / "missing.bin"));
}
