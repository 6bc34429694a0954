// The disk system's answers in a build that has none. The loader never installs its board.
#include "hardware/hw_disk.h"

#include "hardware/hw_machine.h"

// Gives the disk interface fixed answers (false, 0 or nothing done), except that fds_native_run
// still steps the cycle count for its callback.
uint64_t fds_native_quiet_cycles;
uint64_t fds_native_event_cycles;
uint64_t fds_native_refusals[3];

bool cyc_is_fds() {
    return false;
}

bool fds_cpu_read(uint16_t, uint8_t*) {
    return false;
}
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

void fds_native_run(uint32_t count, void (*per_cycle)()) {
    const uint64_t start = hw.cycles;
    for (uint32_t done = 0; done < count; ++done) {
        // Computed from `start`, so a callback that alters the count cannot shift later cycles.
        // From 100, a count of 3 shows 101, 102 and 103, then 100 returns.
        hw.cycles = start + done + 1;
        if (per_cycle) per_cycle();
    }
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

double fds_audio_level() {
    return 0.0;
}
void fds_audio_frame_end() {}
void fds_hle_frame_end() {}
