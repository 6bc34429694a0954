// The host's save-state section. The disk words mean something only to a disk-system provider, which this
// build lacks; they are carried through unchanged.
#include "host/run/cyc_host/host_state.h"

#include <cstdint>
#include <cstring>

#include "host/game/cyc_fds.h"
#include "host/game/cyc_host_disk.h"
#include "native/cyc_run.h"
#include "util/byte_order.h"

namespace {

// Offsets within the section.
constexpr size_t kVersionAt = 0;
constexpr size_t kDiskSideAt = 4;
constexpr size_t kFrameAt = 8;
constexpr size_t kWordAAt = 16; // widened by sign to 64 bits
constexpr size_t kWordBAt = 24;
constexpr size_t kWordCAt = 28;
constexpr size_t kFlagAt = 32;

// The frame of the last state loaded; HOST_STATE's load callback, which sets it, takes no context.
int32_t s_loaded_frame;

} // namespace

uint32_t host_state_save(uint8_t* buffer, uint32_t capacity) {
    if (!buffer || capacity < kHostStateSize) return kHostStateSize;
    const CycDiskAction& action = *cyc_host_disk_action();
    std::memset(buffer, 0, kHostStateSize);
    store_le(&buffer[kVersionAt], kHostStateVersion);
    store_le(&buffer[kDiskSideAt], uint32_t(host_disk.selected));
    store_le(&buffer[kFrameAt], uint64_t{cyc_ring_frame});
    store_le(&buffer[kWordAAt], uint64_t(int64_t{action.word_a}));
    store_le(&buffer[kWordBAt], uint32_t(action.word_b));
    store_le(&buffer[kWordCAt], uint32_t(action.word_c));
    buffer[kFlagAt] = action.flag;
    return kHostStateSize;
}

bool host_state_load(const uint8_t* data, uint32_t length, bool apply) {
    if (!data || length != kHostStateSize || load_le<uint32_t>(&data[kVersionAt]) != kHostStateVersion)
        return false;
    const uint64_t frame = load_le<uint64_t>(&data[kFrameAt]);
    // The runs count frames in 32 signed bits; a larger one would start them below zero, never to end.
    if (frame > uint64_t{INT32_MAX}) return false;
    if (!apply) return true;

    CycDiskAction& action = *cyc_host_disk_action();
    s_loaded_frame = int32_t(uint32_t(frame));
    host_disk.selected = int32_t(load_le<uint32_t>(&data[kDiskSideAt]));
    action.flag = data[kFlagAt] != 0;
    action.word_a = int32_t(uint32_t(load_le<uint64_t>(&data[kWordAAt])));
    action.word_b = int32_t(load_le<uint32_t>(&data[kWordBAt]));
    action.word_c = int32_t(load_le<uint32_t>(&data[kWordCAt]));
    return true;
}

int32_t host_state_loaded_frame() {
    return s_loaded_frame;
}
