// The spine of the console: the machine records, the master clock and the CPU bus.
//
// Everything that executes 6502 code makes every bus cycle in three steps, with nothing in between:
//
//     hw_cycle_start(address, kind);   the master ticks before the access; DMA may steal cycles here
//     hw_read(address) or hw_write(address, value);
//     hw_cycle_finish(last);           tick 0 of the next cycle
//
// All of it belongs to the emulation thread. Hosts use hardware/cyc_machine.h instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hardware/hw_timing.h"
#include "hardware/stored_fields.h"
#include "hardware/stored_record.h"

constexpr size_t kCpuRamSize = 0x800;
constexpr uint16_t kCpuRamMask = kCpuRamSize - 1;

// The CPU memory map.
constexpr uint16_t kPpuRegistersStart = 0x2000; // below it: CPU RAM, four times
constexpr uint16_t kApuRegistersStart = 0x4000;
constexpr uint16_t kCartridgeStart = 0x4020;
constexpr uint16_t kWorkRamStart = 0x6000;
constexpr uint16_t kPrgStart = 0x8000;

constexpr bool hw_is_cpu_ram(uint16_t address) {
    return address < kPpuRegistersStart;
}

// --- hw_machine/records.cpp ---

// The four records below are stored formats. Their sizes are pinned here; the offsets of the fields that the
// state hash and dump cover, where the tables of hw_machine/fingerprint.cpp list them.

// Save-state section "HW  ".
struct HwMachine {
    uint8_t tick;  // next master tick to run within the CPU cycle
    uint8_t align; // NTSC: CPU/PPU alignment, 0-3, fixed at power-on
    uint8_t reserved_2[6];
    uint64_t cycles;      // CPU cycles completed since power-on
    uint16_t cpu_addr;    // the address the CPU holds in this cycle, also while DMA has halted it
    uint8_t cpu_reading;  // this cycle reads or fetches
    uint8_t data_bus;     // last value on the external data bus: what open bus reads as
    uint8_t internal_bus; // last value on the bus inside the CPU, which $4015 drives alone
    uint8_t data_driven;  // a device drove the last read
    uint8_t irq_line;     // level of the IRQ input at its last sampling tick
    uint8_t ram[kCpuRamSize];
    uint8_t reserved_2071;
};
ASSERT_STORED_SIZE(HwMachine, 2072);
ASSERT_STORED_OFFSET(HwMachine, ram, 23);

// Save-state section "TIME": idle lines inserted before vertical blanking to give the CPU more time.
struct HwExtraTiming {
    uint16_t scanlines; // per frame; 0 is stock timing
    uint16_t line;      // the one being run
    uint8_t active;     // an extra line is running: the APU stands still
    uint8_t reserved[3];
};
ASSERT_STORED_SIZE(HwExtraTiming, 8);

// Save-state section "REGN" (PAL only).
struct HwRegionTiming {
    uint8_t pal;
    uint8_t phase; // PAL: where the dot grid lies in this CPU cycle, 0-4; 16 ticks move it by one
    uint8_t reserved[6];
};
ASSERT_STORED_SIZE(HwRegionTiming, 8);

// Save-state section "ZAPP" (only while a light gun is attached).
struct HwZapper {
    uint64_t dot_clock;   // in PPU dots; the PPU advances it
    uint64_t light_until; // the sensor sees light while `dot_clock` is below this
    int16_t aim_x, aim_y; // in pixels; -1 off screen
    uint8_t port;         // 0 none, 1 $4016, 2 $4017
    uint8_t trigger;
    uint8_t reserved[2];
};
ASSERT_STORED_SIZE(HwZapper, 24);

extern HwMachine hw;
extern HwExtraTiming hw_extra_timing;
extern HwRegionTiming hw_region_timing;
extern HwZapper hw_zapper;

extern bool hw_frame_done;      // asks every executor to stop before its next opcode fetch
extern bool hw_frame_end_hit;   // ... because the PPU ended the frame
extern bool hw_observe_hit;     // ... because the PPU reached `hw_observe_line`
extern int32_t hw_observe_line; // -1: never
extern uint32_t hw_dma_stalls;  // cycles that DMA stole before the access in progress
extern bool cpu_opcode_fetch;   // the cycle in progress is an opcode fetch

// Cycles before this count are quiet: a read of CPU RAM or mapped PRG then changes nothing but the CPU, the
// access records, the profiler's count and the cycle counts (cpu_quiet_read). The end of a full read sets it
// from the renderer's and the batched APU's deadlines when every other device is at rest; every other cycle
// start, a native interval, and every step of the run loop that reaches outside the CPU clear it.
extern uint64_t hw_quiet_cycles_end;
inline void hw_quiet_cycles_stop() {
    hw_quiet_cycles_end = 0;
}

// Faults that tests plant in the clock's short paths, to see that a comparison with the full path catches
// them.
enum class HwClockFault : uint8_t {
    kNone,
    kBlankTail,  // the clocked PPU's blank dots in ticks 1-11 run on alignment 0 as on alignment 3
    kTicksAhead, // an access that runs ahead runs its ticks on alignment 1 as on alignment 0
    kRenderTail, // a render span's ticks after tick 0 on alignment or phase 0 run the code of the cycle a dot
                 // later
    kBlankRun,   // a run of blank dots in ticks 1-11 on alignment 0 stops a dot short
    kDmaTick, // between two DMA cycles on the picture-native renderer, tick 0's short path leaves out the APU
    kPalTail, // on the picture-native renderer, a PAL cycle's short path for ticks 1-15 is taken where the
              // renderer is due after tick 1
    kPalTick0, // ... and that of its tick 0 leaves out the APU
};
extern HwClockFault hw_clock_planted_fault;

// Isolated mode: the mod services call game subroutines with the clock standing still.
extern bool hw_isolated;
extern uint64_t hw_isolated_budget; // in bus cycles; exceeding it raises `hw_frame_done`
extern uint64_t hw_isolated_cycles;
extern uint64_t hw_isolated_io_writes; // writes to anything but CPU RAM and work RAM

// Code watch: one flag per byte of CPU RAM, then one per byte of the first 32 KB of work RAM.
// `hw_code_write` is called before a write changes a flagged byte; it is never null.
constexpr size_t kWatchedWorkRamSize = 0x8000;
extern uint8_t hw_code_watch[kCpuRamSize + kWatchedWorkRamSize];
extern bool hw_code_cart_watch; // the work-RAM flags are in use
extern void (*hw_code_write)(uint16_t index, uint8_t value);
void no_code_write(uint16_t index, uint8_t value);

// Stores `value` into the RAM `cell` whose flag is `hw_code_watch[index]`.
inline void hw_store_watched(uint8_t& cell, uint16_t index, uint8_t value) {
    if (hw_code_watch[index] && cell != value) [[unlikely]]
        hw_code_write(index, value);
    cell = value;
}

inline const HwRegionClock& hw_region_clock() {
    return hw_region_timing.pal ? kPal : kNtsc;
}

// --- hw_machine/fingerprint.cpp ---

// Every field of the four records, with the values it may hold when a save state brings it.
extern const std::span<const StoredField> hw_machine_fields;
extern const std::span<const StoredField> hw_extra_timing_fields;
extern const std::span<const StoredField> hw_region_fields;
extern const std::span<const StoredField> hw_zapper_fields;

// A machine record that a save state brings: every field within its row's values, and its tick within a CPU
// cycle of the region in force. A field outside its row is named in `error`.
inline bool hw_state_check(const HwMachine& record, char* error, size_t error_size) {
    return stored_fields_check(&record, hw_machine_fields, "hw", error, error_size) &&
           record.tick < hw_region_clock().ticks_per_cycle;
}

inline bool hw_irq_line() {
    return hw.irq_line != 0;
}

inline bool hw_zapper_sees_light() {
    return hw_zapper.dot_clock < hw_zapper.light_until;
}

// What the console's static RAM chips hold at power-on.
constexpr uint8_t hw_power_on_pattern(size_t index) {
    return (index >> 1 & 1) == (index >> 4 & 1) ? 0xF0 : 0x0F;
}

// --- hw_machine/clock.cpp ---

// What a bus cycle is for: site x 4 + type. The clock acts on the type (1 read, 2 write, 3 opcode fetch);
// the site only says who made the access, for profiling.
enum HwAccessKind : uint32_t {
    kAccessNone = 0, // the dummy cycle of the power-on sequence
    kAccessRamRead = 1 * 4 + 1,
    kAccessRamWrite = 2 * 4 + 2,
    kAccessRomFold = 3 * 4 + 1,  // a program byte that a translated routine carries
    kAccessFetchRom = 4 * 4 + 3, // opcode fetch of a translated routine
    kAccessIoRead = 6 * 4 + 1,   // any read that may reach a device
    kAccessIoWrite = 7 * 4 + 2,
    kAccessWatchedWrite = 8 * 4 + 2, // to CPU RAM flagged in `hw_code_watch`
    kAccessFetchInterp = 9 * 4 + 3,
};

void hw_cycle_start(uint16_t address, HwAccessKind kind);
// `last` marks the final cycle of an instruction; only the trace sees it.
void hw_cycle_finish(bool last);
// Runs ticks ahead from inside an access, as the PPU registers do to reach their sampling point.
// Counts are in NTSC ticks: 7, the end of the access, becomes 9 on PAL.
void hw_clock_run_ticks(int count);

// Master time, in ticks since power-on, as seen from inside an access: ticks run there belong to the next
// cycle.
inline uint64_t hw_access_time() {
    return (hw.cycles + 1) * hw_region_clock().ticks_per_cycle + hw.tick;
}

// --- hw_machine/bus.cpp ---

// The memory map, for the CPU and for DMA alike.
uint8_t hw_bus_read(uint16_t address);
// hw_bus_read without its short path (hw_machine/plain_read.h), for a caller that tried that path already.
uint8_t hw_bus_read_in_full(uint16_t address);
void hw_bus_write(uint16_t address, uint8_t value);
// The same for an address of the PPU's registers, which the sprite DMA writes.
void hw_bus_write_ppu(uint16_t address, uint8_t value);

// The CPU's own accesses.
inline uint8_t hw_read(uint16_t address) {
    return hw_bus_read(address);
}
void hw_write(uint16_t address, uint8_t value);

// A PRG read whose byte the translated routine already carries.
uint8_t hw_read_rom(uint16_t address, uint8_t carried);
// The byte a PRG read at `address` gives after the mods' read overrides; the first rule that matches wins.
uint8_t hw_apply_rom_overrides(uint16_t address, uint8_t value);
bool hw_rom_overrides_installed();
// Bus bookkeeping for RAM accesses that the caller made itself.
uint8_t hw_read_code_ram(uint16_t address, uint8_t value);
void hw_write_ram_view(uint16_t address, uint8_t value);

// --- hw_machine/zapper.cpp ---

// The light sensor; the PPU calls it for every output pixel while a gun is attached.
void hw_zapper_pixel(int x, int y, uint16_t colour_index);
