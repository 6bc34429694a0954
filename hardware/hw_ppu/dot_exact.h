// The dot-exact PPU: a model of the 2C02's internal signals at half-dot resolution.
//
// dot.cpp holds the order of things within a dot, and render_span.cpp a fast copy for most of the picture.
// The units that both step are inline, a header each, because they run five million times a second:
//
//     raster.h     where in the frame the PPU is       background.h         tile fetches and shifters
//     scroll.h     the steps of `v`                    sprite_evaluation.h  dots 0-256, OAM corruption
//     video_bus.h  the multiplexed bus and memories    sprites.h            sprite fetches and slots
//     io_latch.h   open bus and its decay              pixels.h             composition and output
#pragma once

#include <cstdint>

#include "hardware/hw_ppu.h"

// --- dot.cpp ---

// The path that the next phase takes. Every path leaves exactly what the general one would; anything that
// changes the record from outside must fall back on that.
enum DotKind : uint8_t {
    kDotBlank = 1, // nothing is being rendered, and nothing is under way
    kDotGeneral,
    kDotRenderSpan, // the rest of a visible line, undisturbed
};
extern DotKind dot_kind;
// The $2007 sequencer is at rest and need not be stepped.
extern bool sm_rest;

// Tests clear it to compare the shortcuts with the general path.
extern bool ppu_shortcuts_enabled;

// First phases by the path that ran them, indexed by `DotKind`; entry 0 is never counted. Two more entries:
// dots of idle lines that the renderer's catch-up skipped in bulk, and render-span dots after dot 252.
constexpr int kDotKindIdle = 4;
constexpr int kDotKindRenderLate = 5;
extern uint64_t hr_dot_kind[6];
// CPU tails run inside a render span, and their dots.
extern uint64_t hr_tail_calls, hr_tail_dots;

void reference_ppu_dot();
void reference_ppu_half_dot();

// --- render_span.cpp ---

bool reference_ppu_clock_cpu_tail(unsigned alignment);
bool reference_ppu_clock_pal_tail(unsigned phase);
bool reference_ppu_clock_blank_tail(unsigned alignment);

// --- interval.cpp ---

// CPU cycles from tick 1 of the present one that a native interval may run: 0 unless the PPU is in the
// middle of an idle line around vertical blank or in a render span. NTSC only.
uint32_t reference_ppu_native_interval_limit();
// Runs the PPU through `cycles` whole CPU cycles from tick 1, `phase` being the alignment of the dot grid.
void reference_ppu_native_interval_run(uint32_t cycles, unsigned phase);

// The profiler's question: 0-5 why no interval could open now, 6 when one could.
int reference_hr_ppu_reason();

extern uint64_t hr_iv_ppu_calls;     // interval runs
extern uint64_t hr_idle_bulk_dots;   // dots of idle lines skipped in bulk
extern uint64_t hr_short_iv_dots;    // dots of intervals run one by one
extern uint64_t hr_raster_span_dots; // dots of intervals in render spans run as raster spans
extern uint64_t hr_sprite_span_dots; // ... as sprite-output spans

// How a native interval runs the dots of a render span: raster spans where nothing in them sees the cycle
// counter, else sprite-output spans (the default); sprite-output spans always; or one by one. Tests compare
// the three.
enum class PpuIntervalSpans : uint8_t { kRaster, kSprites, kNone };
extern PpuIntervalSpans ppu_interval_spans;
// Tests: every such span is checked against the same dots one by one, and the failures counted in
// `pn_tile_check_failures`.
extern bool ppu_interval_spans_checked;

// --- registers.cpp ---

// `reg` is 0-7.
uint8_t reference_ppu_read(unsigned reg);
void reference_ppu_write(unsigned reg, uint8_t value);
// A read of $2002 while the PPU lies behind the clock, where the vertical-blank flag is clear and stays so
// until the access ends, so that the read's mark for it clears nothing: the clock runs the access's ticks,
// then `catch_up` brings the PPU up to their end, or returns how many first phases short of it the PPU stays
// where nothing in them moves the status flags or the I/O latch.
uint8_t reference_ppu_read_status_behind(unsigned (*catch_up)());
// A store to OAM ($2004) or its address ($2003) made where the PPU lies `behind` first phases short of it,
// OAM free at the store and none of those dots looking at OAM, its address or the I/O latch, nor any bit of
// the latch leaking away in them: what the store leaves is what it would leave after the catch-up, less the
// dots that the PPU counts again as it catches up.
void reference_ppu_store_oam_behind(unsigned reg, uint8_t value, uint64_t behind);

// --- power.cpp ---

void reference_ppu_power_on();
void reference_ppu_state_reloaded();

inline const char* reference_cyc_ppu_implementation() {
    return "HLE";
}

namespace dot_exact {

// --- dot.cpp ---

// Up to `most` whole dots of a run of blank dots at once, where nothing between them could tell; returns how
// many, 0 where none can run so. Leaves every record and output exactly as the dots one by one do.
unsigned blank_dots_in_bulk(unsigned most);
// Up to `most` whole dots of the pre-render line through its span, where it is undisturbed; returns how many,
// 0 where it cannot. Leaves every record and output exactly as the general dots do.
unsigned pre_render_dots_in_bulk(unsigned most);
// Between two dots: decides the path of the next as the general second phase does.
void choose_dot_path();
// Up to `most` whole dots from the last dot of a visible line whose span ran to its end: the next line's dots
// 0-2 and its span's dots up to the first tile; returns how many, 0 where it cannot run so. Leaves every
// record and output exactly as the dots one by one do.
unsigned render_line_start(unsigned most);

// --- render_span.cpp ---

// The dots before it carry the events of the line.
constexpr int kFirstSpanDot = 3;

void render_clock_dot();
void render_span_half_dot();
// Tells the board of A12 as a dot leaves the bus, as the dot's end does; `clock` is that of the dot.
void tell_dot_a12(uint64_t clock);
// The first phase of a render-span dot whose front sprite pixel is `prepared`, a byte of a prepared sprite
// line; the output slots stay as they are, for the caller to set when the line is done.
void render_prepared_sprite_dot(uint8_t prepared);
// Up to `most` whole dots, a first phase and its second each, while the span lasts; returns how many.
unsigned render_span_dots(unsigned most);
// Up to `most` whole dots of a render span in one go, up to the end of the tile they are in, where nothing
// but A12 and the picture sees them; returns how many, 0 where they cannot run so. Leaves every record and
// output exactly as the span's own dots do.
unsigned render_span_piece(unsigned most);
// The pixels of dots first_x + 1 to first_x + count, within one tile, from the shifters as they stand and the
// sprites' output slots, into the picture and the colour pipeline; leaves the shifters and the slots as the
// dots do (the shifters without a reload, and `missed_shift` shifts fewer, for a planted fault). Returns the
// dot (from 1) on which sprite 0 hits, 0 where it does not; the flags are the caller's.
unsigned span_piece_pixels(unsigned first_x, unsigned count, unsigned missed_shift);
// Up to `most` whole dots of the pre-render line, as undisturbed as a render span, up to its last dot;
// returns how many. Only the catch-up runs them so; the general path would leave the same.
unsigned pre_render_span_dots(unsigned most);

// --- registers.cpp ---

// Count a delayed write down by a dot, and land it when its time has come.
void step_scroll_write();
void step_address_write();
void step_mask_write();

// --- data_port.cpp ---

// The $2007 sequencer. The first phase adds its strobes to those that rendering has set.
void data_port_first_phase();
void data_port_second_phase();
void load_read_buffer();
bool data_port_at_rest();

// --- interval.cpp ---

// The middle of a line around vertical blank, with nothing on its way in: what is left of the line up to dot
// 337 only moves latches into the places they already hold.
bool idle_span_ready();
// Up to `most` whole dots of such a line at once, where the board misses nothing; returns how many.
unsigned idle_dots_in_bulk(unsigned most);
// Lets the I/O latch decay over `dots` dots, and returns it.
uint8_t io_bus_decay_span(uint64_t dots);

// --- tiles.cpp ---

// The frame is the renderer's and nobody looks at it: the picture, the background flags, the line records and
// the background capture are left as they are. Everything else runs as in a drawn frame.
extern bool ppu_picture_skipped;

// --- palette_corruption.cpp ---

// `pixel` is the 2-bit value being shown, `entry` the low four bits of `v`.
void corrupt_palette(unsigned pixel, unsigned entry);

} // namespace dot_exact
