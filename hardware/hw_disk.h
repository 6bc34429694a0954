// What the machine asks of the disk system (board type 20). hw_disk_none.cpp answers for a build without one.
#pragma once

#include <cstdint>
#include <cstdio>

bool cyc_is_fds();

// Returns whether the disk system drove `*value`.
bool fds_cpu_read(uint16_t address, uint8_t* value);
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

double fds_audio_level();
void fds_audio_frame_end();
void fds_hle_frame_end();
