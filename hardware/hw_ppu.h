// The picture processor. The `ppu_` functions are what the machine calls; behind them stands the dot-exact
// model of the 2C02's internal signals (hw_ppu/dot_exact.h). Everything belongs to the emulation thread.
//
// One PPU with two ways of driving its dots; the names say which part a thing belongs to:
//
//     ppu_              the entry points below, whichever way drives the dots
//     reference_ppu_    the dot-exact model, clocked dot by dot from the machine's clock (hw_ppu/dot_exact.h)
//     dot_exact::       the model's units that both ways step: fetches, shifters, the data port (hw_ppu/*.h)
//     ppu_native_       the picture-native renderer's entry points: it runs the same dot-exact dots later, in
//                       bulk, up to whatever could observe them (`ppu_native_on` says which way drives)
//     pn_               that renderer's inside (hw_ppu/picture_native.h)
//     nat_              fields of `ppu.nat`, the renderer's stored times, in dots of `nat_clock`
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "hardware/cyc_machine.h"
#include "hardware/hw_ppu/record.h"
#include "hardware/hw_timing.h"
#include "hardware/stored_fields.h"

// --- hw_ppu/records.cpp ---

extern Ppu ppu;
extern HwPpuRaster hw_ppu_raster;

// The picture, row by row: palette colour in bits 0-5, emphasis in bits 6-8. Section "PICI".
extern uint16_t hw_frame_index[kScreenPixels];
// 1 where the background was shown and opaque. Section "PICB".
extern uint8_t hw_frame_bg[kScreenPixels];
extern HwFrameLine hw_frame_lines[kScreenHeight];

inline const HwFrameLine* cyc_frame_lines() {
    return hw_frame_lines;
}

inline const uint8_t* cyc_frame_bg_opaque() {
    return hw_frame_bg;
}

// Level of the NMI line.
inline uint8_t ppu_nmi_output() {
    return ppu.nmi_enable & ppu.vblank;
}

// --- hw_ppu/interface.cpp ---

void ppu_power_on();
// Derives the unsaved state again after the record and the frame outputs were overwritten.
void ppu_state_reloaded();

// The first phase of a dot and, half a dot later, its second.
void ppu_dot();
void ppu_half_dot();
// Runs ticks 1-11 of an NTSC cycle, the sampling of NMI and IRQ included, or returns false and does nothing.
bool ppu_clock_cpu_tail(unsigned alignment);
// The same for ticks 1-15 of a PAL cycle, `phase` being the dot grid's offset.
bool ppu_clock_pal_tail(unsigned phase);
// The same for a cycle whose dots are all blank dots in the middle of a line.
bool ppu_clock_blank_tail(unsigned alignment);
// False where the tests run the PPU without its shortcuts; the clock then takes none of its own either.
bool ppu_takes_shortcuts();

// Native intervals, NTSC only. The limit is how many CPU cycles from tick 1 of the present one the CPU may
// run without the bus before the PPU could be observed (at most 65,535); the run then advances the PPU by
// `cycles` such cycles, `phase` being the alignment of the dot grid (`hw.align`). The run leaves the
// cycle counter as it found it: the caller adds the cycles, runs the board and the APU through them, and
// samples the interrupt inputs after.
uint32_t ppu_native_interval_limit();
void ppu_native_interval_run(uint32_t cycles, unsigned phase);
// Why the last limit was 0, from 0 "blank" to 6 "limit_nonzero".
int ppu_native_limit_reason();
extern uint64_t pn_hr_interval_cycles; // cycles of intervals while the picture-native renderer was on

// $2000-$3FFF. Both may run the master clock ahead to reach the moment at which the register acts.
uint8_t ppu_read(uint16_t address);
void ppu_write(uint16_t address, uint8_t value);

// Sees the second $2006 write (`reg` 6) and every $2007 write (7) before it takes effect, except in isolated
// mode. `step` is what `v` advances by: 1 or 32.
using CycPpuWriteHook = void (*)(unsigned reg, uint16_t address, uint8_t value, unsigned step);
extern CycPpuWriteHook content_write_hook;
void cyc_mod_set_ppu_write_hook(CycPpuWriteHook hook);

// Frames completed by the picture-native renderer and by the dot-exact PPU.
extern uint64_t picture_native_frames, picture_emulated_frames;

// Reasons why nobody looks at the picture. The dot-exact PPU draws it regardless.
extern uint32_t picture_unobserved;
void cyc_picture_unobserved(uint32_t mask, bool set);

// --- hw_ppu/oam_store.cpp ---
// A run of $2004 stores, two CPU cycles apart, put in after the PPU has run through their cycles without
// them. Only the I/O latch and OAM see such stores while vertical blank lasts.

// CPU cycles of such stores that fit before the PPU takes OAM back; 0 outside vertical blank.
uint32_t ppu_oam_store_window();
// Takes note of the I/O latch before the cycles run.
void ppu_oam_store_begin();
// `count` stores, the first `first_dots` dots after the noted point; `dots` is how far the PPU then ran.
void ppu_oam_store_commit(const uint8_t* bytes, uint32_t count, uint64_t first_dots, uint64_t dots);

// --- hw_ppu/state_check.cpp ---

// Records that this PPU could have reached on the region in force, with every index inside its table. They
// change nothing. The frame outputs are given as a save state stores them. A field outside its row is named
// in `error`.
bool ppu_state_check(const Ppu& record, char* error, size_t error_size);
bool ppu_frame_outputs_check(std::span<const uint8_t> index, std::span<const uint8_t> lines, char* error,
                             size_t error_size);
bool ppu_raster_check(const HwPpuRaster& raster, char* error, size_t error_size);
// The tables of the raster record and of one frame line, with the values each field may hold.
extern const std::span<const StoredField> ppu_raster_fields;
extern const std::span<const StoredField> ppu_frame_line_fields;

// --- hw_ppu/fingerprint.cpp ---

// Every field of the record, with the values it may hold. The hash and the dump cover the hashed rows, in
// table order; OAM, palette and nametables count as memories instead.
extern const std::span<const StoredField> ppu_fields;

uint64_t ppu_state_hash(uint64_t seed);
void ppu_state_dump(FILE* file);

// --- hw_ppu/picture_native.cpp ---
// The picture-native renderer is not clocked but catches up whenever it could be observed, through the
// dot-exact model's own dots. Boards that follow the PPU's bus cycle by cycle keep the clocked PPU.

extern bool ppu_native_on;
extern uint64_t ppu_native_deadline; // master time at which `ppu_native_service` is due

void ppu_native_service(uint64_t master_time);
// Brackets a write to the cartridge: before the board sees it, and after.
void ppu_native_cart_write(uint16_t address, bool after);
// Precedes every look at the PPU from outside the machine.
void ppu_native_observe();

// Frames that the renderer handed to the dot-exact PPU in mid-frame.
extern uint64_t ppu_handovers;
// Work done in bulk during native intervals, for the host's summary.
extern uint64_t ppu_native_sprite_spans, ppu_native_sprite_dots, ppu_native_raster_tiles;

// The test-only choice of `NESZORVAT_TEST_PPU`, read at the first power-on; a test may set it before one.
enum class PpuTestMode : uint8_t {
    kPictureNative, // the renderer wherever the board allows it
    kDotExact,      // the clocked PPU for every board
    kPerDot,        // the clocked PPU, every dot on its general path
    kHandover,      // the renderer, handing the rest of every frame to the clocked PPU at some access
    kNoTiles,       // the renderer, every dot of its render spans one by one
    kTileCheck,     // the renderer, each run of tiles checked against the same dots one by one
};
void ppu_test_set_mode(PpuTestMode mode);
PpuTestMode ppu_test_mode();
