#include "kit/document/PixelMap.h"

#include <algorithm>
#include <bit>

namespace dotloom {

namespace {
constexpr size_t minimumCapacity = 64;
}

void PixelMap::assign(PixelPoint point, const ColorComponents& color) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const uint64_t h = hash(point);
    uint64_t& slot = slots_[probe(point, h)];
    if (slot != emptySlot) {
        entries_[static_cast<uint32_t>(slot) - 1].color = color;
        return;
    }
    slot = makeSlot(entries_.size(), h);
    entries_.push_back({point, color});
}

void PixelMap::clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), emptySlot);
}

void PixelMap::reserve(size_t count) {
    entries_.reserve(count);
    if (count * 2 > slots_.size()) rebuildTable(std::bit_ceil(count * 2));
}

void PixelMap::grow() {
    rebuildTable(std::max(minimumCapacity, slots_.size() * 2));
}

void PixelMap::rebuildTable(size_t capacity) {
    slots_.assign(capacity, emptySlot);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    for (size_t index = 0; index < entries_.size(); ++index) {
        const uint64_t h = hash(entries_[index].point);
        slots_[probe(entries_[index].point, h)] = makeSlot(index, h);
    }
}

} // namespace dotloom
