// What the machine asks of the disk system (board type 20). hw_disk_none.cpp answers for a build without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hardware/cyc_cartridge.h"

bool fds_drive_eject();
bool fds_drive_insert(uint32_t side);

void fds_power_on();
// Returns whether the disk system drove `*value`.
bool fds_cpu_read(uint16_t address, uint8_t* value);
void fds_cpu_write(uint16_t address, uint8_t value);
void fds_cpu_clock();
bool fds_irq();

const char* fds_native_decline();
uint32_t fds_native_deadline();
// Runs the next `count` CPU cycles of a native interval, calling `per_cycle` (may be null) with `hw.cycles`
// set to the number of each. `hw.cycles` ends as it was.
void fds_native_run(uint32_t count, void (*per_cycle)());

// Statistics of native intervals, for the profiler.
extern uint64_t fds_native_quiet_cycles;
extern uint64_t fds_native_event_cycles;
extern uint64_t fds_native_refusals[3];

uint64_t fds_media_hash(uint64_t hash);
uint64_t fds_state_hash(uint64_t hash);
void fds_state_dump(FILE* file);
void fds_audio_state_dump(FILE* file);

// The sound channel.
void fds_audio_set_profile(uint32_t profile);
void fds_audio_power_on();
uint8_t fds_audio_read(uint16_t address);
void fds_audio_write(uint16_t address, uint8_t value);
void fds_audio_clock();
double fds_audio_level();
void fds_audio_frame_end();

// The loading shortcuts, which watch the BIOS work the drive.
void fds_hle_power_on();
void fds_hle_snoop(uint16_t address, uint8_t value);
void fds_hle_status_read();
void fds_hle_data(uint8_t value);
void fds_hle_transfer();
void fds_hle_rewind();
void fds_hle_ready();
void fds_hle_host_disk_change();
void fds_hle_frame_end();
uint64_t fds_hle_state_hash(uint64_t hash);
void* fds_hle_state_ptr(size_t* size);

// The disks in snapshots and in save states. Without `apply` the data is only checked.
size_t fds_media_snapshot_size();
void fds_media_snapshot(void* buffer);
void fds_media_restore(const void* buffer);
size_t fds_media_serialize(uint8_t* buffer, size_t capacity);
bool fds_media_deserialize(const uint8_t* data, size_t length, bool apply);
