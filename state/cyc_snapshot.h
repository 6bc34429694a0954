// In-memory machine snapshots: a fast copy of the running console into one record whose buffers are sized
// once, for the cartridge loaded at creation. Nothing in it is tagged, checked or portable, and taking or
// restoring one allocates nothing. The mod services take one around every isolated subroutine call.
//
// Not in a snapshot: the frame picture, the trace counters, the frame counter, the host's section and the
// mods' save-state data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hardware/cpu6502.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_ppu/record.h"
#include "native/cyc_ramview.h"

struct CycSnapshot {
    Cpu6502 cpu;
    HwMachine hw;
    HwExtraTiming extra_timing;
    HwZapper zapper;
    HwRegionTiming region;

    // Owned, at least one byte each.
    uint8_t* cart;
    uint8_t* chr_ram;
    uint8_t* apu;
    uint8_t* audio_output;
    uint8_t* disk_media;
    uint8_t* disk_loader;
    uint8_t* cart_sound;
    uint8_t* ramview_validity;

    // Fixed at creation.
    uint64_t chr_ram_size;
    uint64_t apu_size;
    uint64_t audio_output_size;
    uint64_t disk_media_size;
    uint64_t disk_loader_size;
    uint64_t cart_sound_size;
    uint64_t ramview_validity_size;

    // Bytes of work RAM in `cart`: kSnapshotWholeCart for the whole record, 0 for the registers only.
    uint64_t cart_ram_held;

    Ppu ppu;
    HwPpuRaster raster;
    CycRamViewStats ramview_stats;
    uint8_t code_dirty, frame_done, observe_hit, frame_end_hit;
    uint32_t dma_stalls;
};

// Null when memory runs out, and then nothing stays allocated. Create a new one when the cartridge's CHR RAM
// size changes.
CycSnapshot* cyc_snapshot_new();
void cyc_snapshot_free(CycSnapshot* snapshot);

// The whole cartridge record.
void cyc_snapshot_take(CycSnapshot* snapshot);
// On the boards whose layout allows it, only the registers and the work RAM that exists.
void cyc_snapshot_take_isolated(CycSnapshot* snapshot);
void cyc_snapshot_restore(const CycSnapshot* snapshot);

// The copies of CPU RAM (2048 bytes) and of work RAM, as taken.
const uint8_t* cyc_snapshot_cpu_ram(const CycSnapshot* snapshot);
const uint8_t* cyc_snapshot_cart_ram(const CycSnapshot* snapshot, size_t* length);
