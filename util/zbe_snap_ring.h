// A bounded set of memory blocks, each filed under a tick; when it is full the oldest tick makes room. The
// rewind history keeps its save states in one. Not thread-safe. Every function accepts a null ring and then
// answers false, 0 or null.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kZbeSnapRingDefaultDepth = 40;
constexpr uint32_t kZbeSnapRingMaxDepth = 512;

struct ZbeSnapRing;

// A `depth` of 0 asks for the default, and one above the maximum gets the maximum. Null without memory.
ZbeSnapRing* zbe_snap_ring_create(uint32_t depth);
void zbe_snap_ring_destroy(ZbeSnapRing* ring);
void zbe_snap_ring_clear(ZbeSnapRing* ring);

uint32_t zbe_snap_ring_depth(const ZbeSnapRing* ring);
uint32_t zbe_snap_ring_count(const ZbeSnapRing* ring);
bool zbe_snap_ring_has(const ZbeSnapRing* ring, uint32_t tick);

// Both answer 0 for an empty ring.
uint32_t zbe_snap_ring_oldest_tick(const ZbeSnapRing* ring);
uint32_t zbe_snap_ring_newest_tick(const ZbeSnapRing* ring);

// Takes over a malloc'd block, in place of any block of the same tick. A null or empty block is refused and
// stays with the caller.
bool zbe_snap_ring_store(ZbeSnapRing* ring, uint32_t tick, uint8_t* buffer, size_t size);

// The block, which stays the ring's; null and size 0 when the tick is absent. `size` may be null.
const uint8_t* zbe_snap_ring_peek(const ZbeSnapRing* ring, uint32_t tick, size_t* size);

bool zbe_snap_ring_drop_tick(ZbeSnapRing* ring, uint32_t tick);

// Drops every later tick and returns how many there were.
uint32_t zbe_snap_ring_drop_after(ZbeSnapRing* ring, uint32_t tick);

// For users that let the ring drive their own save and load.
struct ZbeSnapRingOps {
    void* user;
    // Non-zero on success, having handed over a malloc'd block.
    int (*save)(void* user, uint32_t tick, uint8_t** buffer, size_t* size);
    int (*load)(void* user, uint32_t tick, const uint8_t* buffer, size_t size);
};

bool zbe_snap_ring_save(ZbeSnapRing* ring, uint32_t tick, const ZbeSnapRingOps* ops);

// What the load callback answers; 0 when the tick is absent.
int zbe_snap_ring_load(const ZbeSnapRing* ring, uint32_t tick, const ZbeSnapRingOps* ops);
