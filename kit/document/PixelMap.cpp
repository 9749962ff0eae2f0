/*
 * Implements PixelMap's heavier operations: copying, the hash table's probe and insertion, colour
 * assignment, clearing, and building the flat, tiled and hashed indices. Every index slot holds an
 * entry's position plus one, with zero meaning none. So rebuildIndices and rehash can recreate all
 * indices from the entries vector alone.
 */
#include "kit/document/PixelMap.h"

#include <algorithm>
#include <bit>

namespace dotloom {

namespace {
constexpr size_t minimumHashCapacity = 64;
}

PixelMap::PixelMap(const PixelMap& other) : entries_(other.entries_) {
    rebuildIndices();
}

PixelMap& PixelMap::operator=(const PixelMap& other) {
    if (this == &other) return *this;
    entries_ = other.entries_;
    setDenseArea(0, 0);
    return *this;
}

size_t PixelMap::probe(PixelPoint point, uint64_t h) const {
    const uint64_t tag = h & tagMask;
    // Probing starts at the hash's top log2(capacity) bits and steps on with wraparound. It ends
    // because insertion keeps the table at most half full.
    for (size_t i = static_cast<size_t>(h >> shift_);; i = (i + 1) & mask_) {
        const uint64_t slot = slots_[i];
        if (slot == emptySlot) return i;
        if ((slot & tagMask) == tag && entries_[static_cast<uint32_t>(slot) - 1].point == point)
            return i;
    }
}

uint32_t PixelMap::hashedIndex(PixelPoint point) const {
    return static_cast<uint32_t>(slots_[probe(point, hash(point))]);
}

bool PixelMap::insertHashed(PixelPoint point, const ColorComponents& color) {
    // With 64 slots the 32nd point still fits (32 × 2 = 64), while the 33rd first doubles the
    // table to 128. An empty table grows to 64.
    if ((hashedCount_ + 1) * 2 > slots_.size())
        rehash(std::max(minimumHashCapacity, slots_.size() * 2));
    const uint64_t h = hash(point);
    uint64_t& slot = slots_[probe(point, h)];
    if (slot != emptySlot) return false;
    slot = (h & tagMask) | append(point, color);
    ++hashedCount_;
    return true;
}

void PixelMap::assign(PixelPoint point, const ColorComponents& color) {
    if (uint32_t* slot = denseSlot(point)) {
        if (*slot != 0)
            entries_[*slot - 1].color = color;
        else
            *slot = append(point, color);
        return;
    }
    // A failed insert means the point already has a hashed entry, so only its colour changes and
    // it keeps its place in the order.
    if (!insertHashed(point, color)) entries_[hashedIndex(point) - 1].color = color;
}

void PixelMap::clear() {
    const size_t denseSlots = dense_.size() + madeTiles_.size() * size_t(tileSide * tileSide);
    // When entries are few against many dense slots, zeroing each entry's own slot is cheaper. For
    // example, 100 entries against a 64 × 64 flat index (1600 < 4096) write only 100 slots.
    if (entries_.size() * 16 < denseSlots) {
        for (const Entry& e : entries_)
            if (uint32_t* slot = denseSlot(e.point)) *slot = 0;
    } else {
        zeroDenseIndex();
    }
    if (hashedCount_ != 0) std::fill(slots_.begin(), slots_.end(), emptySlot);
    hashedCount_ = 0;
    entries_.clear();
}

void PixelMap::setDenseArea(int64_t width, int64_t height) {
    if (hasDenseArea(width, height)) return;
    areaWidth_ = width;
    areaHeight_ = height;
    const bool positive = width > 0 && height > 0;
    // Tests width × height ≤ maximumFlatArea by division so that large sizes cannot overflow. 2048
    // × 2048 sits exactly at the limit and stays flat.
    const bool flat = positive && width <= maximumFlatArea / height;
    const int64_t tilesAcross = positive ? (width - 1) / tileSide + 1 : 0;
    const int64_t tilesDown = positive ? (height - 1) / tileSide + 1 : 0;
    const bool tiled = positive && !flat && tilesAcross <= maximumTiles / tilesDown;
    denseWidth_ = flat ? width : 0;
    denseHeight_ = flat ? height : 0;
    dense_.assign(static_cast<size_t>(denseWidth_ * denseHeight_), 0);
    if (!flat) dense_.shrink_to_fit();
    tiledWidth_ = tiled ? width : 0;
    tiledHeight_ = tiled ? height : 0;
    tilesDown_ = tiled ? tilesDown : 0;
    tiles_.clear();
    tiles_.resize(tiled ? size_t(tilesAcross * tilesDown) : 0);
    tiles_.shrink_to_fit();
    madeTiles_.clear();
    rebuildIndices();
}

void PixelMap::makeTile(size_t index) {
    // The array is value-initialised, so a new tile starts with every slot empty.
    tiles_[index] = std::make_unique<uint32_t[]>(size_t(tileSide * tileSide));
    madeTiles_.push_back(index);
}

void PixelMap::zeroDenseIndex() {
    std::fill(dense_.begin(), dense_.end(), 0);
    for (size_t index : madeTiles_)
        std::fill_n(tiles_[index].get(), tileSide * tileSide, 0);
}

void PixelMap::rebuildIndices() {
    zeroDenseIndex();
    size_t hashed = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (uint32_t* slot = denseSlot(entries_[i].point))
            *slot = static_cast<uint32_t>(i + 1);
        else
            ++hashed;
    }
    // The table gets at least twice the hashed entries, rounded up to a power of two: 40 entries
    // give max(64, 80) = 80, then 128. No hashed entries gives an empty table.
    rehash(hashed == 0 ? 0 : std::bit_ceil(std::max(minimumHashCapacity, hashed * 2)));
}

void PixelMap::rehash(size_t capacity) {
    slots_.assign(capacity, emptySlot);
    mask_ = capacity == 0 ? 0 : capacity - 1;
    // 128 slots have 7 trailing zeros, so the shift is 57, leaving 7 bits for the start slot.
    shift_ = capacity == 0 ? 64 : 64 - static_cast<unsigned>(std::countr_zero(capacity));
    hashedCount_ = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const PixelPoint p = entries_[i].point;
        if (denseSlot(p)) continue;
        const uint64_t h = hash(p);
        slots_[probe(p, h)] = (h & tagMask) | static_cast<uint64_t>(i + 1);
        ++hashedCount_;
    }
}

} // namespace dotloom
