// The disk system's answers in a build that has none. The loader never installs its board.
#include "hardware/hw_disk.h"

#include "hardware/hw_machine.h"

// Gives the disk interface definitions with fixed answers: queries return false, 0 or 0.0,
// commands return at once, and the three native counters are never written here. Two functions do
// more than that. fds_native_run still calls its per-cycle callback, and fds_hle_state_ptr hands
// out a real address with a size of 0.
uint64_t fds_native_quiet_cycles;
uint64_t fds_native_event_cycles;
uint64_t fds_native_refusals[3];

bool cyc_is_fds() {
    return false;
}

bool fds_drive_eject() {
    return false;
}
bool fds_drive_insert(uint32_t) {
    return false;
}

void fds_power_on() {}
// The byte behind the pointer is left as it was; false is the whole answer.
bool fds_cpu_read(uint16_t, uint8_t*) {
    return false;
}
void fds_cpu_write(uint16_t, uint8_t) {}
void fds_cpu_clock() {}
bool fds_irq() {
    return false;
}

const char* fds_native_decline() {
    return "no_disk_system_provider_in_this_build";
}
uint32_t fds_native_deadline() {
    return 0;
}

// Each callback sees the cycle count it would see at the end of its own cycle: from 100 with a
// count of 3, hw.cycles reads 101, 102 and 103. A null callback is allowed.
void fds_native_run(uint32_t count, void (*per_cycle)()) {
    const uint64_t start = hw.cycles;
    for (uint32_t done = 0; done < count; ++done) {
        hw.cycles = start + done + 1;
        if (per_cycle) per_cycle();
    }
    // The count returns to its value on entry, so the call as a whole leaves hw.cycles unmoved.
    hw.cycles = start;
}

uint64_t fds_media_hash(uint64_t) {
    return 0;
}
uint64_t fds_state_hash(uint64_t) {
    return 0;
}
void fds_state_dump(FILE*) {}
void fds_audio_state_dump(FILE*) {}

void fds_audio_set_profile(uint32_t) {}
void fds_audio_power_on() {}
uint8_t fds_audio_read(uint16_t) {
    return 0;
}
void fds_audio_write(uint16_t, uint8_t) {}
void fds_audio_clock() {}
double fds_audio_level() {
    return 0.0;
}
void fds_audio_frame_end() {}

void fds_hle_power_on() {}
void fds_hle_snoop(uint16_t, uint8_t) {}
void fds_hle_status_read() {}
void fds_hle_data(uint8_t) {}
void fds_hle_transfer() {}
void fds_hle_rewind() {}
void fds_hle_ready() {}
void fds_hle_host_disk_change() {}
void fds_hle_frame_end() {}
uint64_t fds_hle_state_hash(uint64_t) {
    return 0;
}
void* fds_hle_state_ptr(size_t* size) {
    static uint8_t empty_record; // not null, so that callers may copy its 0 bytes
    *size = 0;
    return &empty_record;
}

size_t fds_media_snapshot_size() {
    return 0;
}
void fds_media_snapshot(void*) {}
void fds_media_restore(const void*) {}
size_t fds_media_serialize(uint8_t*, size_t) {
    return 0;
}
bool fds_media_deserialize(const uint8_t*, size_t, bool) {
    return false;
}
