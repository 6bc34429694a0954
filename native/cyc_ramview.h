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
// Merges the capture into the file. Returns the number of instruction variants in it, or -1.
int32_t cyc_ramview_capture_write(const char* path, const char* program_name);
