#pragma once

#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"

#include <cstdint>
#include <vector>

namespace dotloom {

// A map from pixel to colour that remembers the order in which pixels were first
// inserted, with constant-time lookup. It records the colours an operation
// overwrote, so its order is the drawing order and every brush dab looks pixels up
// in it: lookups must stay cheap.
//
// Entries live in one vector in insertion order; an open-addressing table (linear
// probing, at most half full) holds each entry's index plus a hash tag, so most
// probes that miss never touch the entries.
class PixelMap {
  public:
    struct Entry {
        PixelPoint point;
        ColorComponents color;
    };
    using const_iterator = std::vector<Entry>::const_iterator;

    PixelMap() = default;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

    bool contains(PixelPoint point) const { return find(point) != nullptr; }
    // The colour stored for `point`, or null.
    const ColorComponents* find(PixelPoint point) const {
        if (entries_.empty()) return nullptr;
        const uint64_t slot = slots_[probe(point, hash(point))];
        return slot == emptySlot ? nullptr : &entries_[static_cast<uint32_t>(slot) - 1].color;
    }

    // Stores `color` under `point` unless the point already has an entry; true
    // when it inserted. An existing entry keeps its colour and its place.
    bool insert(PixelPoint point, const ColorComponents& color) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const uint64_t h = hash(point);
        uint64_t& slot = slots_[probe(point, h)];
        if (slot != emptySlot) return false;
        slot = makeSlot(entries_.size(), h);
        entries_.push_back({point, color});
        return true;
    }
    // Stores `color` under `point`, replacing an existing colour in its place.
    void assign(PixelPoint point, const ColorComponents& color);

    void clear();
    void reserve(size_t count);

  private:
    static constexpr uint64_t emptySlot = 0;
    static constexpr uint64_t tagMask = 0xFFFFFFFF00000000ULL;

    static uint64_t hash(PixelPoint p) {
        uint64_t h =
            static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(p.y);
        return h * 0xD6E8FEB86659FD93ULL;
    }
    // A slot holds (entry index + 1) in its low half and the hash's top bits above,
    // so a zero slot is empty.
    static uint64_t makeSlot(size_t index, uint64_t h) {
        return (h & tagMask) | static_cast<uint64_t>(index + 1);
    }

    // The slot holding `point`, or the empty slot where it would go.
    size_t probe(PixelPoint point, uint64_t h) const {
        const uint64_t tag = h & tagMask;
        for (size_t i = static_cast<size_t>(h >> shift_);; i = (i + 1) & mask_) {
            const uint64_t slot = slots_[i];
            if (slot == emptySlot) return i;
            if ((slot & tagMask) == tag && entries_[static_cast<uint32_t>(slot) - 1].point == point)
                return i;
        }
    }
    void grow();
    void rebuildTable(size_t capacity);

    std::vector<Entry> entries_;
    std::vector<uint64_t> slots_;
    size_t mask_ = 0;
    unsigned shift_ = 64;
};

} // namespace dotloom
