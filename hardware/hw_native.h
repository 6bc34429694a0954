// Native intervals: stretches of CPU cycles, granted in advance, in which nothing the CPU does can be seen by
// the PPU, the APU, the board or an interrupt. Inside one the executors touch CPU RAM, the work-RAM window
// and PRG directly and only count cycles; the machine runs the counted cycles in one batch when it closes.
//
// A native cycle, as every executor makes it (cpu_native_cycle below):
//   not enabled -> full cycle; the stop byte fell to 0 -> hw_native_flush, full cycle;
//   no budget -> hw_native_prepare, full cycle when it refuses;
//   else count it, do the access on memory and remember it as the last access.
// A full cycle (hw_cycle_start) closes the interval first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hardware/hw_machine.h"

struct HwNativeInterval {
    uint8_t* cpu_ram;
    uint8_t* work_ram;
    const uint8_t* work_ram_watch; // the work-RAM half of hw_code_watch
    uint16_t window_size;          // bytes of work RAM from $6000 that native cycles may touch
    uint32_t budget;               // cycles the open interval may still run; 0: none is open
    uint16_t consumed;             // cycles run natively since it opened
    uint16_t fetches;              // opcode fetches among them
    uint16_t last_addr;            // the last native access
    uint8_t last_value;
    uint8_t last_type;   // 1 read, 2 write, 3 opcode fetch
    uint8_t last_driven; // the data-driven flag to restore
    uint8_t enabled;     // executors may use native cycles in this dispatch
    uint8_t* stop;       // the CPU's I flag while the IRQ line is high but masked: 0 ends the interval
    // PRG as each 4 KB slot of $8000-$FFFF shows it, null where it shows none; the board layer keeps these
    // current.
    const uint8_t* prg_slot[8];
    uint8_t checked_rom; // PRG was changed by a mod: checked routines read it through prg_slot
};
inline HwNativeInterval hw_native_interval;

enum HwNativeAccessType : uint8_t { kNativeRead = 1, kNativeWrite = 2, kNativeFetch = 3 };

// Cleared at power-on.
inline uint64_t hw_native_interval_spans;  // intervals closed
inline uint64_t hw_native_interval_cycles; // CPU cycles run in them
inline uint64_t hw_native_oam_spans;       // nothing counts into these two in this build
inline uint64_t hw_native_oam_cycles;

// An interval may run while the IRQ line is high but masked by I.
inline uint8_t native_masked_irq_enabled = 1;

// A mod changed PRG bytes that may be code, or that are data. Loading a cartridge clears both.
inline bool hw_prg_modified;
inline bool hw_prg_data_modified;
// Translated ROM reads must ask hw_native_rom_value: PRG data was changed or read overrides are installed.
inline bool hw_rom_reads_live;
// Advances at every PRG load and every PRG write notice; 0 before the first load.
inline uint64_t hw_prg_guard_epoch;
inline bool prg_guard_exhausted; // the epoch cannot advance any more
inline bool prg_guard_untracked; // PRG was written in a way the guard cannot follow
// The PRG image as it was loaded; length 0 when there was no memory for the copy.
inline std::unique_ptr<uint8_t[]> prg_guard_reference;
inline size_t prg_guard_reference_len;

// Sets the record up for one dispatch of translated code: enabled unless isolated, tracing, PAL, the board
// declines or a foreign RTS observer is installed.
void hw_native_begin();
// The same, and with PRG modified by a mod also the live PRG pointers of the checked routines.
void hw_native_begin_checked_rom();
// Opens an interval; false when no budget can be granted.
bool hw_native_prepare();
// Closes the interval: runs its cycles and puts the bus latches where its last access left them.
void hw_native_flush();
// Forgets the open interval without running its cycles, as loading a saved machine does; the machine's
// quiet cycles end with it.
inline void hw_native_drop() {
    hw_quiet_cycles_stop();
    HwNativeInterval& interval = hw_native_interval;
    interval.budget = interval.consumed = interval.fetches = 0;
    interval.last_addr = 0;
    interval.last_value = interval.last_type = interval.last_driven = 0;
}
// The same, and no native cycles for the rest of the dispatch.
void hw_native_end();
void hw_native_set_masked_irq(uint8_t flag);
// The first thing every full cycle does: closes the open interval, if any. `kind` is the cycle's access kind,
// which says for the profiler what ended the interval.
void hw_native_close_for_cycle(uint32_t kind);
inline void hw_native_close_before_cycle(uint32_t kind) {
    if (hw_native_interval.consumed | hw_native_interval.budget) [[unlikely]]
        hw_native_close_for_cycle(kind);
}
// Runs `count` CPU cycles of the machine in one batch.
void hw_native_interval_run(uint32_t count);
// The budget hw_native_prepare would grant, 0 when it would refuse; the record is left alone.
uint32_t hw_native_interval_limit();
// Why no native interval can open in this run, or null.
const char* hw_native_interval_block_reason();
// The byte a native read of PRG at `address` sees, given the byte the translation carries.
uint8_t hw_native_rom_value(uint16_t address, uint8_t carried);
void hw_rom_reads_refresh();
// MMC1 in 4 KB CHR mode with CHR registers that carry different PRG or work-RAM bank lines: those lines then
// follow the PPU's pattern fetches.
bool hw_native_mmc1_chr_split();
// One APU cycle for the batch runners.
void native_apu_cycle();

uint32_t hw_prg_bank(uint16_t address); // the 8 KB bank at `address`

void hw_prg_guard_write(uint8_t untracked);
void hw_prg_guard_load();
const uint8_t* hw_prg_guard_reference(size_t* length);
// The live PRG image while the guard can follow it, else null.
const uint8_t* hw_prg_guard_image(size_t* length);
