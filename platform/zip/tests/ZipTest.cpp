/*
 * Tests the ZIP writer and reader together. They check that entries round-trip in order, that
 * writing twice gives identical bytes, that unsafe or repeated names are refused, and that
 * malformed, truncated or corrupted archives are refused on reading.
 */
#include "platform/zip/Zip.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::vector<uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Zip, RoundTripsEntriesInOrderAndIsReproducible) {
    // A 100000-byte run of one value gives the compressor real work, and "empty" checks an entry
    // with no bytes.
    const std::vector<ZipEntry> entries{{"pack.json", bytes("{}")},
                                        {"pack/01.webp", std::vector<uint8_t>(100000, 7)},
                                        {"empty", {}}};
    const ZipWriteResult zip = writeZip(entries);
    ASSERT_EQ(zip.error, "");
    // A second write of the same entries must match byte for byte.
    EXPECT_EQ(writeZip(entries).bytes, zip.bytes);
    const ZipReadResult back = readZip(zip.bytes);
    ASSERT_TRUE(back.entries) << back.error;
    ASSERT_EQ(back.entries->size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*back.entries)[i].name, entries[i].name);
        EXPECT_EQ((*back.entries)[i].bytes, entries[i].bytes);
    }
}

TEST(Zip, RefusesUnsafeNames) {
    // Each of these names must be refused by isSafeZipName and by writeZip.
    for (const char* name :
         {"", "/etc/passwd", "../up", "a/../b", "a//b", "a\\b", "c:x", "./a", "a/", "tab\tname"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isSafeZipName(name));
        EXPECT_NE(writeZip(std::vector<ZipEntry>{{name, bytes("x")}}).error, "");
    }
    EXPECT_TRUE(isSafeZipName("pack/01 smile.webp"));
    EXPECT_EQ(writeZip(std::vector<ZipEntry>{{"a", {}}, {"a", {}}}).error,
              "'a' is in the ZIP twice");
}

TEST(Zip, RefusesDamagedArchives) {
    const ZipWriteResult zip =
        writeZip(std::vector<ZipEntry>{{"a.txt", bytes("hello hello hello")}});
    ASSERT_EQ(zip.error, "");
    EXPECT_FALSE(readZip(bytes("not a zip")).entries);
    // The first half of a valid archive lacks the central directory at the end.
    std::vector<uint8_t> cut(zip.bytes.begin(), zip.bytes.begin() + zip.bytes.size() / 2);
    EXPECT_FALSE(readZip(cut).entries);
    // Flip a byte of the compressed data: the checksum no longer matches.
    std::vector<uint8_t> flipped = zip.bytes;
    // A ZIP local header is 30 bytes, followed by the name (length at bytes 26–27) and the extra
    // field (length at 28–29), both little-endian. For "a.txt" with no extra field, the data
    // starts at 30 + 5 = 35.
    const size_t data =
        30 + size_t(flipped[26] | flipped[27] << 8) + size_t(flipped[28] | flipped[29] << 8);
    flipped[data + 2] ^= 0x55;
    EXPECT_FALSE(readZip(flipped).entries);
}
