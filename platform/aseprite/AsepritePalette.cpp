/*
 * Applies the two kinds of palette chunk to a shared palette vector of at most maxPaletteColors
 * entries. The newer chunk first resizes the palette to its declared size and then overwrites a
 * range of entries; the older chunks patch runs of entries and grow the palette as needed. Both
 * return an error text, empty on success.
 */
#include "platform/aseprite/AsepritePalette.h"

#include "platform/aseprite/AsepriteNotes.h"

namespace platform::aseprite {

namespace {

// Used to reject an impossible colour count before any entry is read; a named entry needs more
// bytes.
constexpr size_t smallestEntryBytes = 6; // flags and four components

} // namespace

std::string readPaletteChunk(ByteReader& chunk, std::vector<PaletteEntry>& palette,
                             std::vector<std::string>& notes) {
    const uint32_t size = chunk.dword(), first = chunk.dword(), last = chunk.dword();
    chunk.skip(8);
    if (chunk.overran()) return "palette chunk too short";
    // The range must lie inside the declared size: with a size of 4, colours 0 to 4 are rejected.
    if (first > last || last >= size)
        return "palette chunk sets colours " + std::to_string(first) + " to " +
               std::to_string(last) + " of a palette of " + std::to_string(size);
    // Counted in 64 bits so that count × 6 cannot overflow below.
    const uint64_t count = uint64_t(last) - first + 1;
    if (count * smallestEntryBytes > chunk.remaining())
        return "palette chunk too short for its " + std::to_string(count) + " colours";
    if (size > maxPaletteColors)
        addNote(notes, "a palette of " + std::to_string(size) + " colours: the first " +
                           std::to_string(maxPaletteColors) + " kept");
    // Shrinks as well as grows, so entries past the chunk's size are dropped and new ones start at
    // PaletteEntry's defaults.
    palette.resize(std::min<size_t>(size, maxPaletteColors));
    for (uint64_t index = first; index <= last; ++index) {
        const uint16_t flags = chunk.word();
        PaletteEntry entry;
        entry.red = chunk.byte();
        entry.green = chunk.byte();
        entry.blue = chunk.byte();
        entry.alpha = chunk.byte();
        if (flags & 1) chunk.string(); // the colour's name
        if (chunk.overran())
            return "palette chunk too short for its " + std::to_string(count) + " colours";
        // Entries at 256 and above are still read, to keep the position, but they are not stored.
        if (index < palette.size()) palette[index] = entry;
    }
    return {};
}

std::string readOldPaletteChunk(ByteReader& chunk, bool sixBit,
                                std::vector<PaletteEntry>& palette) {
    const uint16_t packets = chunk.word();
    size_t index = 0;
    for (uint16_t p = 0; p < packets && !chunk.overran(); ++p) {
        // The skip count accumulates across packets, so each run starts after the previous run
        // plus its gap.
        index += chunk.byte(); // entries skipped
        const uint8_t stored = chunk.byte();
        const size_t count = stored ? stored : 256; // 0 stands for 256
        for (size_t c = 0; c < count && !chunk.overran(); ++c, ++index) {
            uint8_t rgb[3] = {chunk.byte(), chunk.byte(), chunk.byte()};
            // Unlike the newer chunk, an index of 256 or more is an error rather than being
            // truncated.
            if (index >= maxPaletteColors) return "old palette chunk runs past colour 256";
            for (uint8_t& v : rgb) {
                if (sixBit && v > 63) return "old palette chunk has a component over 63";
                // Scales 0–63 to 0–255, rounding to nearest: 63 gives (16065 + 31) / 63 = 255, and
                // 32 gives 130.
                if (sixBit) v = uint8_t((v * 255 + 31) / 63);
            }
            // The palette only grows here; entries this chunk skips keep their earlier values.
            if (palette.size() <= index) palette.resize(index + 1);
            palette[index] = {rgb[0], rgb[1], rgb[2], 255};
        }
    }
    return chunk.overran() ? "old palette chunk too short" : std::string();
}

} // namespace platform::aseprite
