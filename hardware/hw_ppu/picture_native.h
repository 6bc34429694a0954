// The picture-native renderer's side of the entry points (picture_native.cpp).
#pragma once

#include <cstdint>

#include "hardware/hw_ppu.h"

// At power-on, after the dot-exact PPU's own: picks the implementation for the cartridge.
void pn_power_on();
// After a state load: the renderer goes on from the loaded record and the present tick.
void pn_state_reloaded();
// The clocked PPU reached the end of a frame that it was handed in its middle: it hands back.
void pn_take_back();
// Every end of a frame, whoever drew it.
void pn_frame_ended();
// The frame being finished is the renderer's.
bool pn_native_frame();

// Register accesses while the renderer is on, and while the clocked PPU finishes a frame handed to it.
uint8_t pn_access(unsigned reg, bool write, uint8_t value);
uint8_t pn_clocked_access(unsigned reg, bool write, uint8_t value);
// A write while the renderer is on: as `pn_access`, but a store to OAM or its address in vertical blank may
// leave the renderer behind the clock.
void pn_write(unsigned reg, uint8_t value);
// A read of $2002 while the renderer is on: where it lands in the rendered picture, the clock runs its ticks
// and the renderer catches up to their end, through its own paths, or stays behind where nothing in the dots
// behind moves the status flags or the I/O latch. Else as `pn_access`.
uint8_t pn_read_status();

// The renderer is catching up: the dots being run lie behind the clock.
extern bool pn_behind;
// The CPU cycle in which the clocked PPU would run the dot that began last, and the dot of `nat_clock` value
// `clock`.
uint64_t pn_dot_cycle();
uint64_t pn_cycle_of_clock(uint64_t clock);

// Dots from the one that began last before the board's IRQ output could change: 0 when it could in the
// present line, kPpuNever when nothing the PPU does can change it. Whoever drives the PPU.
uint64_t pn_board_irq_dots();

// Counters of the catch-up, for the profiler.
extern uint64_t pn_hr_syncs, pn_hr_span_dots, pn_hr_fallback_powerons;
extern uint64_t pn_hr_predictions, pn_hr_cart_syncs;
extern uint64_t pn_hr_services;            // catch-ups at the deadline
extern uint64_t pn_hr_reads, pn_hr_writes; // register accesses that brought the renderer up to them
extern uint64_t pn_hr_lands;               // delayed register writes that took effect while catching up
extern uint64_t pn_hr_lines_drawn;         // visible lines begun by the renderer in a drawn frame
extern uint64_t pn_hr_a12_offers;          // A12 changes told to the board while catching up
extern uint64_t pn_hr_a12_prg_edges;       // ... of them, those on a board whose PRG follows A12
extern uint64_t pn_hr_take_backs;          // frames the renderer took back from the clocked PPU
extern uint64_t pn_hr_board_fallbacks;     // hand-overs to the clocked PPU while the board's A12 moved banks

// Why the renderer allows no native interval now, as `hr_ppu_reason` answers.
int pn_refusal_reason();
// A change of A12 told to the board while catching up, counted.
void pn_count_a12_offer();
// Why the cartridge in use kept the clocked PPU since power-on, for good or for some frames, or null; and how
// many times it did.
extern const char* pn_fallback_reason;
extern uint64_t pn_fallbacks_since_power_on;
