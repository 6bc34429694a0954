// The snapshot ring: a fixed array of slots, searched from end to end. Blocks are never copied.
#include "util/zbe_snap_ring.h"

#include <algorithm>
#include <new>
#include <span>

#include "util/malloc_ptr.h"

struct ZbeSnapRing {
    struct Slot {
        uint32_t tick = 0;
        MallocPtr<uint8_t> buffer; // null while the slot is free
        size_t size = 0;
    };

    std::unique_ptr<Slot[]> slots;
    uint32_t capacity = 0;
    uint32_t used = 0;
    uint32_t cursor = 0; // where the search for a free slot starts
};

namespace {

using Slot = ZbeSnapRing::Slot;

std::span<Slot> slots_of(const ZbeSnapRing* ring) {
    return ring ? std::span(ring->slots.get(), ring->capacity) : std::span<Slot>();
}

Slot* find_slot(const ZbeSnapRing* ring, uint32_t tick) {
    for (Slot& slot : slots_of(ring))
        if (slot.buffer && slot.tick == tick) return &slot;
    return nullptr;
}

Slot* oldest_slot(const ZbeSnapRing* ring) {
    Slot* oldest = nullptr;
    for (Slot& slot : slots_of(ring))
        if (slot.buffer && (!oldest || slot.tick < oldest->tick)) oldest = &slot;
    return oldest;
}

void release_slot(ZbeSnapRing& ring, Slot& slot) {
    slot = {};
    --ring.used;
}

Slot& claim_slot(ZbeSnapRing& ring) {
    if (ring.used == ring.capacity) release_slot(ring, *oldest_slot(&ring));
    ++ring.used;
    for (;;) {
        Slot& slot = ring.slots[ring.cursor];
        ring.cursor = (ring.cursor + 1) % ring.capacity;
        if (!slot.buffer) return slot;
    }
}

} // namespace

ZbeSnapRing* zbe_snap_ring_create(uint32_t depth) try {
    const uint32_t capacity = depth == 0 ? kZbeSnapRingDefaultDepth : std::min(depth, kZbeSnapRingMaxDepth);
    return new ZbeSnapRing{.slots = std::make_unique<Slot[]>(capacity), .capacity = capacity};
} catch (const std::bad_alloc&) {
    return nullptr;
}

void zbe_snap_ring_destroy(ZbeSnapRing* ring) {
    delete ring;
}

void zbe_snap_ring_clear(ZbeSnapRing* ring) {
    if (!ring) return;
    for (Slot& slot : slots_of(ring))
        slot = {};
    ring->used = 0;
    ring->cursor = 0;
}

uint32_t zbe_snap_ring_depth(const ZbeSnapRing* ring) {
    return ring ? ring->capacity : 0;
}

uint32_t zbe_snap_ring_count(const ZbeSnapRing* ring) {
    return ring ? ring->used : 0;
}

bool zbe_snap_ring_has(const ZbeSnapRing* ring, uint32_t tick) {
    return find_slot(ring, tick) != nullptr;
}

uint32_t zbe_snap_ring_oldest_tick(const ZbeSnapRing* ring) {
    const Slot* oldest = oldest_slot(ring);
    return oldest ? oldest->tick : 0;
}

uint32_t zbe_snap_ring_newest_tick(const ZbeSnapRing* ring) {
    uint32_t newest = 0;
    for (const Slot& slot : slots_of(ring))
        if (slot.buffer) newest = std::max(newest, slot.tick);
    return newest;
}

bool zbe_snap_ring_store(ZbeSnapRing* ring, uint32_t tick, uint8_t* buffer, size_t size) {
    if (!ring || !buffer || size == 0) return false;
    Slot* slot = find_slot(ring, tick);
    if (!slot) slot = &claim_slot(*ring);
    *slot = {tick, MallocPtr<uint8_t>(buffer), size};
    return true;
}

const uint8_t* zbe_snap_ring_peek(const ZbeSnapRing* ring, uint32_t tick, size_t* size) {
    const Slot* slot = find_slot(ring, tick);
    if (size) *size = slot ? slot->size : 0;
    return slot ? slot->buffer.get() : nullptr;
}

bool zbe_snap_ring_drop_tick(ZbeSnapRing* ring, uint32_t tick) {
    Slot* slot = find_slot(ring, tick);
    if (slot) release_slot(*ring, *slot);
    return slot != nullptr;
}

uint32_t zbe_snap_ring_drop_after(ZbeSnapRing* ring, uint32_t tick) {
    const uint32_t before = zbe_snap_ring_count(ring);
    for (Slot& slot : slots_of(ring))
        if (slot.buffer && slot.tick > tick) release_slot(*ring, slot);
    return before - zbe_snap_ring_count(ring);
}

bool zbe_snap_ring_save(ZbeSnapRing* ring, uint32_t tick, const ZbeSnapRingOps* ops) {
    if (!ring || !ops || !ops->save) return false;
    uint8_t* buffer = nullptr;
    size_t size = 0;
    return ops->save(ops->user, tick, &buffer, &size) && zbe_snap_ring_store(ring, tick, buffer, size);
}

int zbe_snap_ring_load(const ZbeSnapRing* ring, uint32_t tick, const ZbeSnapRingOps* ops) {
    const Slot* slot = find_slot(ring, tick);
    if (!slot || !ops || !ops->load) return 0;
    return ops->load(ops->user, tick, slot->buffer.get(), slot->size);
}
