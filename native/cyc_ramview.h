// RAM views: translated routines for code that the game copies into RAM, and the capture that finds such
// code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct CycRamViewStats {
    uint64_t cycles;  // CPU cycles run in views
    uint64_t entries; // runs of a view
    uint64_t validated, rejected;
    uint64_t invalidated; // by a store into a valid view
    uint64_t dirty_exits; // runs that such a store ended
    uint64_t interpreted; // RAM instructions that no view covered
};
extern CycRamViewStats cyc_ramview_stats;

// A code store hit a validated view in the block that is running.
extern bool cyc_ram_code_dirty;

// Every RAM byte that can hold view code has an index: CPU RAM $0000-$07FF as itself, cartridge RAM from
// $6000 as the address - $5800.
constexpr uint32_t kRamViewIndexCount = 0x8800;

// At machine power-on (the run loop's): every view unknown or unusable, the index built again.
void cyc_ramview_power_on();
// The view to run at `pc`, validating candidates against RAM as needed; -1 when none.
int32_t cyc_ramview_find(uint16_t pc);
// Runs views until the PC leaves them, the frame ends, a hook is reached or the CPU jams.
void cyc_ramview_run(int32_t view);
void cyc_ramview_frame_end();
// Before the interpreter runs an instruction at a RAM-like PC: counted, and recorded while capturing.
void cyc_ramview_interp(uint16_t pc);
bool cyc_ramview_capturing();
// After a save state was loaded: no view counts as validated.
void cyc_ramview_revalidate();
// One entry per view saying whether it is validated, for snapshots to copy raw; size 0 without views.
size_t cyc_ramview_validity_size();
void cyc_ramview_validity_get(void* buffer);
void cyc_ramview_validity_set(const void* buffer);

// Views that can run on this cartridge.
uint32_t cyc_ramview_count();
void cyc_ramview_list(FILE* file);

void cyc_ramview_capture_start();
// Merges the capture into the file and replaces it whole. Returns the number of instruction variants in it,
// or -1 when not capturing or when the file cannot be written (the old one is then kept).
int32_t cyc_ramview_capture_write(const char* path, const char* program_name);
