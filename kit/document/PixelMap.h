#pragma once

#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace dotloom {

// A map from pixel to colour that remembers the order in which pixels were first
// inserted, with constant-time lookup. It records the colours an operation
// overwrote, so its order is the drawing order, and every brush dab looks each of
// its pixels up in it: lookups must cost next to nothing.
//
// Entries live in one vector in insertion order. Two indices lead to them:
// - a dense one over a rectangle of pixels (the bitmap, see `setDenseArea`): one
//   slot a pixel, columns contiguous. Up to `maximumFlatArea` it is one flat
//   array, so a lookup is a single load; above that it is split into square tiles
//   made on first use, so a large bitmap costs neither a huge array nor a rebuild,
//   and a lookup is two loads;
// - an open-addressing hash table (linear probing, at most half full) for every
//   other point. Its slots hold a hash tag beside the entry index, so most probes
//   that miss never touch the entries.
//
// A copy (an undo step's record) leaves the dense index behind and hashes its
// entries instead; `clear` keeps all indices' memory for the next operation.
class PixelMap {
  public:
    struct Entry {
        PixelPoint point;
        ColorComponents color;
    };
    using const_iterator = std::vector<Entry>::const_iterator;

    // The largest area (in pixels) indexed by one flat array; larger ones are tiled.
    static constexpr int64_t maximumFlatArea = int64_t(1) << 22;
    // Tiles are tileSide × tileSide pixels; at most maximumTiles of them cover an
    // area (the largest bitmap), and a larger area is hashed.
    static constexpr int tileShift = 5;
    static constexpr int64_t tileSide = int64_t(1) << tileShift;
    static constexpr int64_t maximumTiles = int64_t(1) << 18;

    PixelMap() = default;
    PixelMap(const PixelMap& other);
    PixelMap& operator=(const PixelMap& other);
    PixelMap(PixelMap&&) noexcept = default;
    PixelMap& operator=(PixelMap&&) noexcept = default;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

    bool contains(PixelPoint point) const { return find(point) != nullptr; }

    // The colour stored for `point`, or null.
    const ColorComponents* find(PixelPoint point) const {
        uint32_t index;
        if (const uint32_t* slot = denseSlot(point))
            index = *slot;
        else
            index = hashedCount_ == 0 ? 0 : hashedIndex(point);
        return index == 0 ? nullptr : &entries_[index - 1].color;
    }

    // Stores `color` under `point` unless the point already has an entry; true
    // when it inserted. An existing entry keeps its colour and its place.
    bool insert(PixelPoint point, const ColorComponents& color) {
        if (uint32_t* slot = denseSlot(point)) {
            if (*slot != 0) return false;
            *slot = append(point, color);
            return true;
        }
        return insertHashed(point, color);
    }

    // Calls `visit(y)` for each y of [y0, y1) whose point (x, y) has no entry at the
    // moment it is reached (`visit` may add entries, also further down the run).
    // Brush dabs overlap heavily; this is their fast way past pixels already done.
    template <class Visit>
    void forEachMissingInColumn(int64_t x, int64_t y0, int64_t y1, Visit visit) {
        if (uint64_t(x) < uint64_t(denseWidth_) && y0 >= 0 && y1 <= denseHeight_) {
            const uint32_t* column = dense_.data() + x * denseHeight_;
            for (int64_t y = y0; y < y1;) {
                // A dab mostly covers what the dab before it did: pass over runs of
                // done pixels a block at a time (the test vectorises).
                if (y1 - y >= skipBlock && !hasEmptySlot(column + y)) {
                    y += skipBlock;
                    continue;
                }
                if (column[y] == 0) visit(y);
                ++y;
            }
            return;
        }
        if (uint64_t(x) < uint64_t(tiledWidth_) && y0 >= 0 && y1 <= tiledHeight_) {
            for (int64_t y = y0; y < y1;) {
                const int64_t tileEnd = std::min(y1, (y | (tileSide - 1)) + 1);
                const std::unique_ptr<uint32_t[]>& tile = tiles_[tileIndex(x, y)];
                // Read the tile afresh each time: `visit` may have made it.
                while (y < tileEnd) {
                    if (tile && tileEnd - y >= skipBlock &&
                        !hasEmptySlot(&tile[tileOffset(x, y)])) {
                        y += skipBlock;
                        continue;
                    }
                    if (!tile || tile[tileOffset(x, y)] == 0) visit(y);
                    ++y;
                }
            }
            return;
        }
        for (int64_t y = y0; y < y1; ++y)
            if (!contains({x, y})) visit(y);
    }

    // Stores `color` under `point`, replacing an existing colour in its place.
    void assign(PixelPoint point, const ColorComponents& color);

    void clear();
    void reserve(size_t count) { entries_.reserve(count); }

    // Indexes the points of [0, width) × [0, height) densely (when at most
    // `maximumTiles` tiles cover it); a map used on a bitmap is given its size.
    void setDenseArea(int64_t width, int64_t height);
    bool hasDenseArea(int64_t width, int64_t height) const {
        return width == areaWidth_ && height == areaHeight_;
    }

  private:
    static constexpr uint64_t emptySlot = 0;
    static constexpr int64_t skipBlock = 8;

    // Whether any of the `skipBlock` slots from `block` on is empty, four at a time.
    static bool hasEmptySlot(const uint32_t* block) {
        using Lanes = uint32_t __attribute__((vector_size(16)));
        Lanes low, high;
        std::memcpy(&low, block, sizeof low);
        std::memcpy(&high, block + 4, sizeof high);
        const Lanes empty = (low == 0) | (high == 0);
        uint64_t halves[2];
        std::memcpy(halves, &empty, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    }
    static constexpr uint64_t tagMask = 0xFFFFFFFF00000000ULL;

    // The dense index's slot for `p`, or null outside the dense area. A point on a
    // tile not made yet reads as an empty slot here, and makes its tile below.
    const uint32_t* denseSlot(PixelPoint p) const {
        if (uint64_t(p.x) < uint64_t(denseWidth_) && uint64_t(p.y) < uint64_t(denseHeight_))
            return &dense_[size_t(p.x * denseHeight_ + p.y)];
        if (uint64_t(p.x) >= uint64_t(tiledWidth_) || uint64_t(p.y) >= uint64_t(tiledHeight_))
            return nullptr;
        const uint32_t* tile = tiles_[tileIndex(p.x, p.y)].get();
        return tile ? tile + tileOffset(p.x, p.y) : &noEntry;
    }
    uint32_t* denseSlot(PixelPoint p) {
        if (uint64_t(p.x) < uint64_t(denseWidth_) && uint64_t(p.y) < uint64_t(denseHeight_))
            return &dense_[size_t(p.x * denseHeight_ + p.y)];
        if (uint64_t(p.x) >= uint64_t(tiledWidth_) || uint64_t(p.y) >= uint64_t(tiledHeight_))
            return nullptr;
        const size_t index = tileIndex(p.x, p.y);
        if (!tiles_[index]) makeTile(index);
        return tiles_[index].get() + tileOffset(p.x, p.y);
    }
    size_t tileIndex(int64_t x, int64_t y) const {
        return size_t((x >> tileShift) * tilesDown_ + (y >> tileShift));
    }
    static size_t tileOffset(int64_t x, int64_t y) {
        return size_t(((x & (tileSide - 1)) << tileShift) | (y & (tileSide - 1)));
    }
    void makeTile(size_t index);
    void zeroDenseIndex();

    // Appends an entry; returns its index + 1, as the indices store it.
    uint32_t append(PixelPoint point, const ColorComponents& color) {
        entries_.push_back({point, color});
        return static_cast<uint32_t>(entries_.size());
    }

    static uint64_t hash(PixelPoint p) {
        uint64_t h =
            static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(p.y);
        return h * 0xD6E8FEB86659FD93ULL;
    }
    // The slot holding `point`, or the empty slot where it would go.
    size_t probe(PixelPoint point, uint64_t h) const;
    uint32_t hashedIndex(PixelPoint point) const;
    bool insertHashed(PixelPoint point, const ColorComponents& color);
    void rebuildIndices();
    void rehash(size_t capacity);

    std::vector<Entry> entries_;

    static constexpr uint32_t noEntry = 0;

    // The area last given to setDenseArea, whichever index covers it.
    int64_t areaWidth_ = 0;
    int64_t areaHeight_ = 0;
    std::vector<uint32_t> dense_;
    int64_t denseWidth_ = 0;
    int64_t denseHeight_ = 0;
    // One entry a tile, column after column of tiles; null until a point on the
    // tile is indexed. `madeTiles_` lists those made, for clearing.
    std::vector<std::unique_ptr<uint32_t[]>> tiles_;
    std::vector<size_t> madeTiles_;
    int64_t tiledWidth_ = 0;
    int64_t tiledHeight_ = 0;
    int64_t tilesDown_ = 0;

    std::vector<uint64_t> slots_;
    size_t hashedCount_ = 0;
    size_t mask_ = 0;
    unsigned shift_ = 64;
};

} // namespace dotloom
