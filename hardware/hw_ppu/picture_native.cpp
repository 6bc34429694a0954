// The picture-native renderer: the PPU is not clocked by the master clock but catches up whenever something
// could observe it, and it catches up through the dot-exact model's own dots, whole render spans and idle
// stretches at a time.
//
// Nothing is ever approximated, so a hand-over to the clocked PPU is only a change of who drives the dots:
// the record is the dot-exact one at every moment the renderer has been brought up to.
//
// What may look at the PPU between two catch-ups:
//   - the CPU, through $2000-$2007, the light gun and cartridge writes: each brings the PPU up to its tick;
//   - the NMI input, the end of the frame, the line the host watches and the extra lines that stop the APU:
//     around them the deadline follows every dot (the watched stretches below);
//   - the board's IRQ output, on boards that count A12 rises: the deadline comes before the first dot on
//   which
//     enough rises can have been counted, and follows every dot through the lines that may hold them;
//   - a board whose A12 hook switches banks the CPU sees (the MMC1 with CHR lines wired to PRG or work RAM):
//     while it does, the clocked PPU runs, from the write that set it up to the end of a frame without it;
//   - a board that follows every address on the PPU's bus: it keeps the clocked PPU.
//
// While catching up, the board is told of each A12 change with the CPU cycle in which the clocked PPU would
// have made it, so it counts exactly as it would have; and nothing reads what it counted before the PPU is
// caught up again.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <utility>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/irq_prediction.h"
#include "hardware/hw_ppu/native_time.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/raster.h"
#include "hardware/hw_ppu/register_bits.h"
#include "hardware/hw_ppu/tiles.h"

using namespace dot_exact;

bool ppu_native_on = false;
uint64_t ppu_native_deadline = kPpuNever;

uint64_t ppu_handovers;
uint64_t ppu_native_sprite_spans, ppu_native_sprite_dots, ppu_native_raster_tiles;
uint64_t pn_hr_syncs, pn_hr_span_dots, pn_hr_fallback_powerons;
uint64_t pn_hr_predictions, pn_hr_cart_syncs;
uint64_t pn_hr_services, pn_hr_reads, pn_hr_writes, pn_hr_lands, pn_hr_lines_drawn;
uint64_t pn_hr_a12_offers, pn_hr_a12_prg_edges, pn_hr_take_backs, pn_hr_board_fallbacks;
const char* pn_fallback_reason;
uint64_t pn_fallbacks_since_power_on;
bool pn_behind;

namespace {

enum PnMode : uint8_t {
    kModeFallback, // the clocked PPU, for good
    kModeNative,   // caught up lazily
    kModeClocked,  // handed over to the clocked PPU until the frame ends
};
PnMode pn_mode = kModeFallback;

// The master tick up to which (exclusive) the PPU has run, and the offset of the dot grid: a first phase
// falls on tick m when (m + pn_grid) is a multiple of the dot, the second phase two ticks later.
uint64_t pn_next;
unsigned pn_grid;
// The tick of a first phase minus `nat_clock` dots, the same for every dot since power-on.
uint64_t pn_origin;

PpuTestMode test_mode = PpuTestMode::kPictureNative;
bool test_mode_read;
uint64_t handover_seed = 0x9E3779B97F4A7C15;
bool handing_over; // the power-on asked for test hand-overs
bool in_clocked_access, take_back_after_access;
uint64_t handover_dot = kPpuNever; // the frame's dot (of `nat_clock`) from which one may happen

unsigned ticks_per_dot() {
    return unsigned(hw_region_clock().ticks_per_dot);
}

uint64_t ticks_per_cycle() {
    return uint64_t(hw_region_clock().ticks_per_cycle);
}

// Ticks by dots, with the divisor known to the compiler: a division by a variable costs more than the dots
// that a catch-up often runs.
template <typename Op>
uint64_t by_dot(Op op) {
    return ticks_per_dot() == kNtsc.ticks_per_dot
               ? op(std::integral_constant<unsigned, kNtsc.ticks_per_dot>())
               : op(std::integral_constant<unsigned, kPal.ticks_per_dot>());
}

// The bound between cycles, when the clock has run tick 0 or more of the present cycle.
uint64_t present_between_cycles() {
    return hw.cycles * ticks_per_cycle() + hw.tick;
}

// Where the last first phase fell, from the first that falls at or after `bound`.
uint64_t first_phase_at_or_after(uint64_t bound) {
    return bound + by_dot([bound](auto dot) { return (dot - (bound + pn_grid) % dot) % dot; });
}

// The tick of the first phase of the dot that began last.
uint64_t present_first_phase() {
    return pn_origin + ppu.nat.nat_clock * ticks_per_dot();
}

void note_origin_at(uint64_t first_phase_tick) {
    pn_origin = first_phase_tick - ppu.nat.nat_clock * ticks_per_dot();
}

// Learns the grid and the origin from a moment between cycles, the record being what the clocked PPU had
// reached by then.
void learn_grid() {
    const unsigned dot = ticks_per_dot();
    if (hw_region_timing.pal) {
        // The phase of cycle c is that of cycle 0 plus c; sixteen ticks are one over three dots.
        pn_grid = unsigned((hw_region_timing.phase + dot - hw.cycles % dot) % dot);
    } else {
        pn_grid = hw.align;
    }
    pn_next = present_between_cycles();
    // The last first phase fell before the bound.
    const uint64_t next_first = first_phase_at_or_after(pn_next);
    note_origin_at(next_first - dot);
}

// --- Catching up ---

// The dots that lie wholly before `bound` from the one whose first phase falls on `first_tick`, at most
// `most`.
unsigned whole_dots_before(uint64_t first_tick, uint64_t bound, uint64_t most = kDotsPerLine) {
    const uint64_t last_start = bound - 1 - kHalfDotTicks;
    if (bound < 1 + kHalfDotTicks || first_tick > last_start) return 0;
    const uint64_t dots = by_dot([&](auto dot) { return (last_start - first_tick) / dot; }) + 1;
    return unsigned(std::min<uint64_t>(dots, most));
}

// Up to `most` whole dots of render spans through the bulk paths, one after the other: the tiles, the end of
// the line, the next line's start, and so on to the next line's tiles and beyond. Returns how many, 0 where
// none can run so.
unsigned render_in_bulk(unsigned most) {
    unsigned done = 0;
    while (done < most && dot_kind == kDotRenderSpan) {
        const unsigned left = most - done;
        unsigned piece = render_tiles(left);
        if (piece == 0) piece = render_line_end(left);
        if (piece == 0) piece = render_line_start(left);
        if (piece == 0) break;
        done += piece;
    }
    return done;
}

// The most dots that one call of the render spans' bulk paths is given: a frame's worth.
constexpr unsigned kRenderSpanLimit = kDotsPerLine * kScreenHeight;

// Runs every phase that falls on a tick before `bound`.
void pn_sync(uint64_t bound) {
    ++pn_hr_syncs;
    const unsigned dot = ticks_per_dot();
    pn_behind = true;
    while (pn_next < bound) {
        const unsigned position = unsigned(by_dot([](auto ticks) { return (pn_next + pn_grid) % ticks; }));
        if (position == 0) {
            if (dot_kind == kDotRenderSpan) {
                // Lines in a row, where they run in bulk.
                const unsigned most = whole_dots_before(pn_next, bound, kRenderSpanLimit);
                unsigned done = most == 0 ? 0 : render_in_bulk(most);
                if (done == 0 && most != 0) {
                    // Up to the next tile, or to the bound within this one.
                    const unsigned before = dots_before_tiles(most);
                    done = render_span_piece(before);
                    if (done == 0) done = render_span_dots(before);
                }
                if (done != 0) {
                    pn_next += uint64_t(done) * dot;
                    pn_hr_span_dots += done;
                    continue;
                }
            }
            const unsigned whole = whole_dots_before(pn_next, bound);
            if (whole > 1 && ppu_shortcuts_enabled && !hw_region_timing.pal) {
                const unsigned done = idle_dots_in_bulk(whole);
                if (done != 0) {
                    pn_next += uint64_t(done) * dot;
                    continue;
                }
            }
            if (whole > 1) {
                const unsigned done =
                    dot_kind == kDotBlank ? blank_dots_in_bulk(whole) : pre_render_dots_in_bulk(whole);
                if (done != 0) {
                    pn_next += uint64_t(done) * dot;
                    continue;
                }
            }
            if (whole != 0) {
                // Nothing comes between the two phases of a dot that lies wholly before the bound.
                if (pn_tiles_planted_fault == PnTilesFault::kWholeDot) [[unlikely]]
                    reference_ppu_half_dot();
                reference_ppu_dot();
                if (pn_tiles_planted_fault != PnTilesFault::kWholeDot) [[likely]]
                    reference_ppu_half_dot();
                pn_next += dot;
                continue;
            }
            reference_ppu_dot();
            ++pn_next;
        } else if (position == kHalfDotTicks) {
            reference_ppu_half_dot();
            ++pn_next;
        } else {
            pn_next += position < kHalfDotTicks ? kHalfDotTicks - position : dot - position;
        }
    }
    pn_behind = false;
}

// --- The deadline ---

// The stretches in which the deadline follows every dot, as the first dot of each and the last. Lines are
// those of the counter, so the extra lines, which repeat the post-render line, fall inside the first.
struct Stretch {
    int first_line, first_dot, last_line, last_dot;
};

constexpr int kWatchLead = 2;  // dots before the line's first events
constexpr int kWatchTail = 12; // dots after the line's first events

// A position in the frame, in dots from line 0's dot 0 of the counter.
constexpr int frame_position(int line, int dot) {
    return line * kDotsPerLine + dot;
}

bool inside(const Stretch& stretch, int here) {
    const int first = frame_position(stretch.first_line, stretch.first_dot);
    const int last = frame_position(stretch.last_line, stretch.last_dot);
    // A stretch may run over the end of the frame into the next.
    return first <= last ? here >= first && here <= last : here >= first || here <= last;
}

// Dots from `here` to the beginning of (line, dot) at or after the next dot, both within a frame.
uint64_t dots_until(int here, int line, int dot) {
    const int distance = frame_position(line, dot) - here;
    return distance > 0 ? distance : distance + (pre_render_line() + 1) * kDotsPerLine;
}

// The stretches in force; returns how many.
int watched_stretches(Stretch (&stretches)[4]) {
    const int pre = pre_render_line();
    const int last = kLastDot;
    int count = 0;
    // The setting of the vertical-blank flag; where extra lines may run, from the post-render line on, whose
    // copies start and stop the APU.
    const bool extra_lines = hw_extra_timing.scanlines != 0 || hw_extra_timing.active;
    if (pn_tiles_planted_fault == PnTilesFault::kLateWatch) [[unlikely]]
        stretches[count++] = {kVblankLine, 4, kVblankLine, kWatchTail};
    else
        stretches[count++] = {extra_lines ? kPostRenderLine - 1 : kPostRenderLine, last - kWatchLead,
                              kVblankLine, kWatchTail};
    // The clearing of the flags.
    stretches[count++] = {pre - 1, last - kWatchLead, pre, kWatchTail};
    // The odd frame's skipped dot and the first line. Since the frame's length is known only from here on, no
    // distance below is ever taken across the end of a frame.
    stretches[count++] = {pre, last - kWatchLead, 0, kWatchTail};
    if (hw_observe_line > 0 && hw_observe_line <= pre) {
        const int line = hw_observe_line;
        stretches[count++] = {line - 1, last - kWatchLead, line, kWatchTail};
    }
    return count;
}

// The present position (the dot that began last) lies in a watched stretch.
bool inside_watched() {
    Stretch stretches[4];
    const int count = watched_stretches(stretches);
    const int here = frame_position(ppu.scanline, ppu.dot);
    for (int i = 0; i < count; ++i)
        if (inside(stretches[i], here)) return true;
    return false;
}

// The dots from the present position into the nearest watched stretch, 0 inside one.
uint64_t dots_to_watched() {
    Stretch stretches[4];
    const int count = watched_stretches(stretches);
    const int here = frame_position(ppu.scanline, ppu.dot);
    uint64_t nearest = kPpuNever;
    for (int i = 0; i < count; ++i) {
        const Stretch& stretch = stretches[i];
        if (inside(stretch, here)) return 0;
        nearest = std::min(nearest, dots_until(here, stretch.first_line, stretch.first_dot));
    }
    return nearest;
}

// --- The board's IRQ ---

// The last prediction: the dot clock before which the board's output cannot change, for a count of rises
// and a sprite height; it holds until the clock reaches it or either changes.
struct IrqPrediction {
    uint64_t clock = 0;
    unsigned rises = 0;
    bool sprite16 = false;
};
IrqPrediction irq_prediction;

// Frames ahead that a prediction looks, about two.
uint64_t prediction_horizon() {
    return kDotsPerLine + uint64_t(pre_render_line() + 1) * 2 * kDotsPerLine;
}

// Nothing that a register access set off is still on its way to the bus: the fetches go as rendering
// makes them, or the bus holds `v`.
bool bus_settled() {
    const bool write_under_way = mask_write_under_way() | ppu.w2005_delay | ppu.w2006_delay | ppu.copy_v;
    const bool enables_agree = ppu.eval_bg == ppu.show_bg && ppu.eval_spr == ppu.show_spr &&
                               ppu.instant_bg == ppu.show_bg && ppu.instant_spr == ppu.show_spr;
    const bool starting = rendering_shown() && ppu.render_count < kRenderCountLimit;
    return sm_rest && !write_under_way && enables_agree && !starting;
}

// The `nat_clock` value at the last register write.
uint64_t last_write_clock;

// Within a fetch line A12 rises after a long low only around the line's start (its first tile, after the
// nametable fetches that end the line before) and from the sprite fetches on: between them the tiles keep it
// low four dots at a time, which no board counts, as long as no register write changes the fetches. So in
// a line that may hold the rises the deadline may wait for the sprite fetches, given back a little for the
// dot grid, where no write came in this line. Where the line is visible and its sprites 8x8, it waits for the
// next rise that can be counted.
constexpr int kLastLineStartRiseDot = 8;
constexpr int kSpriteRisesLead = 2;

// On a visible line with 8x8 sprites and rendering on, where A12 stands at each dot follows from the two
// pattern tables alone: low for the nametable and attribute fetches of each group of eight dots and for dots
// 337-340, else the table of the group (the sprites' for dots 257-320, the background's for the others and
// for the fetch of dot 0). A rise is counted only after a low longer than four dots, or after the present
// low, whose beginning is not known here. Returns the dots from the present one to the first such rise in
// this line or, when it is visible too, the next, or to the first dot past them.
uint64_t dots_to_countable_rise() {
    constexpr unsigned kLongLow = 5;
    constexpr unsigned kFetchHalf = kTileSize / 2;
    const unsigned background = ppu.bg_table, sprites = ppu.sprite_table;
    unsigned low = hw_cart.a12 ? 0 : kLongLow;
    const bool next_visible = ppu.scanline + 1 < kScreenHeight;
    bool in_next = false;
    int dot = ppu.dot + 1;
    uint64_t ahead = 1; // from the present dot to `dot`
    for (;;) {
        if (dot > kLastDot) {
            if (in_next || !next_visible) return ahead;
            in_next = true;
            dot = 0;
        }
        unsigned level = 0, length;
        if (dot == 0) {
            level = background;
            length = 1;
        } else if (dot > kLastPrefetchDot) {
            length = unsigned(kLastDot + 1 - dot);
        } else {
            const unsigned step = fetch_step(unsigned(dot));
            if (step < kFetchHalf) {
                length = kFetchHalf - step;
            } else {
                level = is_sprite_fetch_dot(dot) ? sprites : background;
                length = kTileSize - step;
            }
        }
        if (level != 0) {
            if (low >= kLongLow) return ahead;
            low = 0;
        } else {
            low += length;
        }
        dot += int(length);
        ahead += length;
    }
}

uint64_t dots_to_rises_in_line() {
    if (on_visible_line() && !ppu.sprite16 && rendering_shown()) {
        uint64_t rise = dots_to_countable_rise();
        if (pn_tiles_planted_fault == PnTilesFault::kIrqWindow) [[unlikely]]
            rise += kTileSize;
        return rise > uint64_t(kSpriteRisesLead) ? rise - kSpriteRisesLead : 0;
    }
    const uint64_t line_start = ppu.nat.nat_clock - ppu.dot;
    int first = kFirstSpriteFetchDot - kSpriteRisesLead;
    if (pn_tiles_planted_fault == PnTilesFault::kIrqWindow) [[unlikely]]
        first += kTileSize;
    if (!on_fetch_line() || ppu.dot <= kLastLineStartRiseDot || ppu.dot >= first ||
        last_write_clock >= line_start)
        return 0;
    return uint64_t(first - ppu.dot);
}

// Dots from the present one until the board's IRQ output could change, 0 when it could now, kPpuNever when
// nothing the PPU does can change it.
uint64_t dots_to_board_irq() {
    if (!hw_cart_irq_follows_a12()) return kPpuNever;
    const unsigned rises = hw_cart_a12_rises_to_irq();
    if (rises == 0) return kPpuNever;
    if (!bus_settled()) return 0;
    const uint64_t now = ppu.nat.nat_clock;
    const bool sprite16 = ppu.sprite16;
    if (irq_prediction.rises == rises && irq_prediction.sprite16 == sprite16 && now < irq_prediction.clock)
        return irq_prediction.clock - now;
    ++pn_hr_predictions;
    uint64_t dots =
        a12_rises_dots_ahead(rises, ppu.scanline, ppu.dot, sprite16, pre_render_line(), prediction_horizon());
    if (dots == 0) dots = dots_to_rises_in_line();
    irq_prediction = {now + dots, rises, sprite16};
    return dots;
}

} // namespace

uint64_t pn_board_irq_dots() {
    irq_prediction = {};
    return dots_to_board_irq();
}

namespace {

// What set the deadline last: the board's IRQ, or a stretch that the deadline follows dot by dot.
bool deadline_for_board_irq;

void pn_refresh_deadline() {
    if (pn_mode != kModeNative) {
        ppu_native_deadline = kPpuNever;
        return;
    }
    // Through the lines that may hold the board's IRQ the deadline follows every dot: there only whether a
    // watched stretch is followed as well is of interest.
    const uint64_t board_irq = dots_to_board_irq();
    if (board_irq == 0) {
        deadline_for_board_irq = !inside_watched();
        ppu_native_deadline = pn_next;
        return;
    }
    const uint64_t watched = dots_to_watched();
    deadline_for_board_irq = board_irq < watched;
    const uint64_t dots = std::min(watched, board_irq);
    if (dots == 0) {
        ppu_native_deadline = pn_next;
        return;
    }
    // The first phase that begins the present dot, then `dots` dots on.
    if (dots == kPpuNever) {
        ppu_native_deadline = kPpuNever;
        return;
    }
    ppu_native_deadline = present_first_phase() + dots * ticks_per_dot();
}

// --- Choosing the implementation ---

void read_test_switch() {
    if (test_mode_read) return;
    test_mode_read = true;
    const char* word = std::getenv("NESZORVAT_TEST_PPU");
    if (!word) return;
    const std::string_view mode = word;
    if (mode == "per-dot")
        test_mode = PpuTestMode::kPerDot;
    else if (mode == "dot-exact")
        test_mode = PpuTestMode::kDotExact;
    else if (mode == "handover")
        test_mode = PpuTestMode::kHandover;
    else if (mode == "no-tiles")
        test_mode = PpuTestMode::kNoTiles;
    else if (mode == "tile-check")
        test_mode = PpuTestMode::kTileCheck;
    if (test_mode == PpuTestMode::kPerDot) ppu_shortcuts_enabled = false;
}

// Why a board needs the clocked PPU, or null.
const char* fallback_reason() {
    switch (hw_cart.mapper) {
    case kMapperMmc5: return "mmc5_ppu_reads";
    case kMapperOekaKids: return "nametable_fetch_latch";
    case kMapperBandaiJump2:
    case kMapperDatach: return "ppu_address_prg_lines";
    default: break;
    }
    // The board follows every address in time, cycle by cycle, and the renderer cannot tell when that
    // matters.
    if (hw_board.ppu_address) return "ppu_address_watch";
    return nullptr;
}

// The board's A12 hook would switch banks that the CPU sees: the clocked PPU must tell it in time.
bool board_needs_clock() {
    return hw_cart.ppu_watch && hw_board.a12_changed && hw_cart_a12_moves_banks();
}

void pick_next_handover() {
    if (!handing_over) return;
    handover_seed = handover_seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint64_t frame_dots = uint64_t(pre_render_line() + 1) * kDotsPerLine;
    handover_dot = ppu.nat.nat_clock + (handover_seed >> 33) % frame_dots;
}

void go_native() {
    irq_prediction = {};
    last_write_clock = ppu.nat.nat_clock; // what the record holds may have been written in this line
    pn_mode = kModeNative;
    ppu_native_on = true;
    pn_picture_owner_changed();
    ppu_native_deadline = 0;
    pick_next_handover();
}

void go_clocked(PnMode mode) {
    pn_mode = mode;
    ppu_native_on = false;
    pn_picture_owner_changed();
    ppu_native_deadline = kPpuNever;
}

constexpr char kA12BanksReason[] = "a12_moves_banks";

// The board's A12 switches banks the CPU sees: the clocked PPU draws until the frame in which that ends.
void fall_back_for_board() {
    ++pn_hr_board_fallbacks;
    if (pn_fallbacks_since_power_on++ == 0)
        std::fprintf(stderr,
                     "[ppu native] mapper %u: reference picture while the board's A12 switches banks the CPU "
                     "sees (%s); counted on HR_ppu_native\n",
                     unsigned(hw_cart.mapper), kA12BanksReason);
    pn_fallback_reason = kA12BanksReason;
    go_clocked(kModeClocked);
}

} // namespace

void ppu_test_set_mode(PpuTestMode mode) {
    read_test_switch();
    test_mode = mode;
}

PpuTestMode ppu_test_mode() {
    read_test_switch();
    return test_mode;
}

void pn_power_on() {
    read_test_switch();
    handover_seed = 0x9E3779B97F4A7C15;
    handing_over = test_mode == PpuTestMode::kHandover;
    pn_tiles_enabled = test_mode != PpuTestMode::kNoTiles;
    pn_tiles_checked = test_mode == PpuTestMode::kTileCheck;
    handover_dot = kPpuNever;
    pn_fallback_reason = nullptr;
    pn_fallbacks_since_power_on = 0;

    if (test_mode == PpuTestMode::kDotExact || test_mode == PpuTestMode::kPerDot) {
        go_clocked(kModeFallback);
        return;
    }
    if (const char* reason = fallback_reason()) {
        pn_fallback_reason = reason;
        ++pn_hr_fallback_powerons;
        ++pn_fallbacks_since_power_on;
        std::fprintf(stderr,
                     "[ppu native] mapper %u: reference picture for this cartridge (%s); counted on "
                     "HR_ppu_native\n",
                     unsigned(hw_cart.mapper), reason);
        go_clocked(kModeFallback);
        return;
    }

    // Power-on runs tick 0 of cycle 0 itself; the clock goes on from tick 1.
    pn_grid = hw_region_timing.pal ? hw_region_timing.phase : hw.align;
    pn_next = 1;
    note_origin_at(first_phase_at_or_after(1) - ticks_per_dot());
    if (board_needs_clock()) return fall_back_for_board();
    go_native();
}

void pn_state_reloaded() {
    if (pn_mode == kModeFallback) return;
    learn_grid();
    if (board_needs_clock()) return fall_back_for_board();
    go_native();
}

void pn_take_back() {
    if (pn_mode != kModeClocked || board_needs_clock()) return;
    // An access that runs the clock ahead needs the PPU up to date when it acts: it takes back after.
    if (in_clocked_access) {
        take_back_after_access = true;
        return;
    }
    ++pn_hr_take_backs;
    // Called in the first phase of the frame's end: the clock has run this tick and no later one.
    pn_next = present_first_phase() + 1;
    go_native();
}

bool pn_native_frame() {
    return pn_mode == kModeNative;
}

void ppu_native_service(uint64_t master_time) {
    if (pn_mode != kModeNative) return;
    ++pn_hr_services;
    pn_sync(master_time);
    pn_refresh_deadline();
}

uint64_t pn_access_bound() {
    return hw_isolated ? present_between_cycles() : hw_access_time();
}

// The phase run last before `tick` was a second phase.
bool between_dots(uint64_t tick) {
    const unsigned position = unsigned((tick + pn_grid) % ticks_per_dot());
    return position == 0 || position > kHalfDotTicks;
}

uint8_t pn_clocked_access(unsigned reg, bool write, uint8_t value) {
    in_clocked_access = true;
    if (write)
        reference_ppu_write(reg, value);
    else
        value = reference_ppu_read(reg);
    in_clocked_access = false;
    if (std::exchange(take_back_after_access, false)) {
        ++pn_hr_take_backs;
        pn_next = pn_access_bound();
        go_native();
    }
    return value;
}

namespace {

// The most ticks that an access runs ahead: a cycle's.
constexpr uint64_t kAccessTicksMost = kPal.ticks_per_cycle;

// A read of $2002 may leave the PPU behind until the access ends: the vertical-blank flag is clear and cannot
// be set before then (only the vertical-blank line sets it, from its start), so the read's mark for it clears
// nothing, and no hand-over comes in between. Taken where the read lands in the rendered picture, where the
// renderer's bulk paths run, and where the deadline lies past the access, so that no service of the renderer
// falls inside the read's ticks.
bool status_read_behind_possible() {
    if (ppu.scanline >= kScreenHeight || hw_isolated || !rendering_shown() || ppu.vblank || ppu.vset ||
        ppu.vblank_pending || ppu.read2002)
        return false;
    const uint64_t end = hw_access_time() + kAccessTicksMost;
    if (ppu_native_deadline <= end) return false;
    const uint64_t first = present_first_phase();
    const uint64_t ahead = end > first ? (end - first) / ticks_per_dot() + 1 : 0;
    const uint64_t here = uint64_t(frame_position(ppu.scanline, ppu.dot));
    return here + ahead < uint64_t(frame_position(kScreenHeight, 0)) &&
           (handover_dot == kPpuNever || ppu.nat.nat_clock + ahead < handover_dot);
}

// The first phases that fall from `pn_next`, a first phase, to `bound`.
uint64_t first_phases_before(uint64_t bound) {
    return bound > pn_next ? by_dot([bound](auto dot) { return (bound - pn_next + dot - 1) / dot; }) : 0;
}

// The search of the present visible line cannot look for a ninth sprite in its next `dots` dots, which lie
// in it: each pair of dots moves secondary OAM's address one cell at most, and it fills up only with eight
// sprites on the line, which where the search goes from sprite to sprite at their Y it can count ahead.
bool search_stays_short(uint64_t dots) {
    const bool searching = ppu.dot > kLastOamClearDot;
    if (searching && ppu.eval_wrapped) return true; // past sprite 63 it only reads
    if (ppu.oam2_full || ppu.eval_odd_corrupt ||
        (ppu.oamc_disabled | ppu.oamc_disabled_now | ppu.oamc_pending))
        return false;
    if (searching && ppu.oam2_addr + dots / 2 + 1 < kSecondaryOamSize) return true;
    if (searching ? ppu.oam2_reset != 0 || ppu.oam_addr % kSpriteBytes != ppu.eval_tick
                  : ppu.oam_addr % kSpriteBytes != 0)
        return false;
    // The sprites found, the one being copied among them, and those still to be compared.
    const unsigned sprite = ppu.oam_addr / kSpriteBytes;
    const unsigned copying = searching && ppu.eval_tick != kSpriteY;
    const unsigned found = searching ? ppu.oam2_addr / kSpriteBytes + copying : 0;
    const unsigned ahead =
        pn_tiles_planted_fault == PnTilesFault::kSearchAhead ? 0 : sprites_on_line_from(sprite + copying);
    return found + ahead < kSecondaryOamSize / kSpriteBytes;
}

// Nothing that the next `dots` dots of a render span do moves the status flags or the I/O latch, so a read of
// $2002 may leave the PPU that far behind: they lie in a visible line, where the vertical-blank flag stays
// clear; sprite 0 cannot hit in the pixels among them, and no hit is on its way to the flag; the overflow
// flag is set, or the search cannot reach a ninth sprite in them (each pair of dots moves secondary OAM's
// address one cell at most); no bit of the latch leaks away; and no register write is still landing.
bool status_stays(uint64_t dots) {
    const uint64_t last = ppu.dot + dots;
    if (dot_kind != kDotRenderSpan || !on_visible_line() || ppu.dot < kFirstSpanDot ||
        last > uint64_t(kLastDot) || !bus_settled())
        return false;
    const bool pixels = ppu.dot < kLastPixelDot;
    const bool may_hit = pixels && ppu.cur_has_s0 && ppu.can_s0hit;
    const bool hit_stays = (!may_hit || pn_tiles_planted_fault == PnTilesFault::kStatusBehind) &&
                           !(ppu.s0hit_pending1 | ppu.s0hit_pending2) && ppu.s0hit == ppu.s0hit_late;
    const bool overflow_stays = ppu.overflow == ppu.overflow_late &&
                                (ppu.overflow || last <= uint64_t(kLastOamClearDot) || !pixels ||
                                 search_stays_short(std::min(last, uint64_t(kLastPixelDot)) - ppu.dot));
    const bool latch_stays =
        ppu.io_decay_clock >= dots && (ppu.io_bus == 0 || ppu.io_decay_next > ppu.io_decay_clock + dots);
    return hit_stays && overflow_stays && latch_stays && !ppu.vblank && !ppu.read2002;
}

// Of `dots` first phases from the present dot on, those that lie after the last bound between tiles or pieces
// of a line's end (every eighth dot, and the line's last) before the last of them.
uint64_t dots_past_last_bound(uint64_t dots) {
    const uint64_t last = (ppu.dot + dots) % kDotsPerLine; // dot 0 stands for the line's last before it
    return (last + kLastDot) % kDotsPerLine % kTileSize + 1;
}

// Brings the PPU up to the end of a read of $2002, or near it: returns how many first phases it is left
// behind, where `status_stays` lets them wait for the next catch-up. Else it is caught up to the last bound
// between tiles before the end, from which the bulk paths go on at the next catch-up, and left behind over
// the rest where that lets it.
unsigned catch_up_for_status() {
    const uint64_t bound = pn_access_bound();
    // From the next first phase: the second phase of the dot under way, if any, runs first.
    const uint64_t first = first_phase_at_or_after(pn_next);
    if (first <= bound) {
        if (pn_next != first) pn_sync(first);
        uint64_t behind = first_phases_before(bound);
        if (behind != 0 && status_stays(behind)) return unsigned(behind);
        const uint64_t past = dots_past_last_bound(behind);
        if (behind > past) {
            pn_sync(pn_next + (behind - past) * ticks_per_dot());
            behind = first_phases_before(bound);
            if (behind != 0 && status_stays(behind)) return unsigned(behind);
        }
    }
    pn_sync(bound);
    pn_next = bound;
    return 0;
}

// A store to OAM or its address may leave the PPU behind the clock, where both the PPU and the store lie on
// the idle lines of an NTSC vertical blank: no dot there reads OAM, its address or the I/O latch, and OAM is
// free for the store on every one of them. No bit of the latch may leak away in the dots behind, no
// hand-over may fall in them, and the deadline, which such a store leaves standing where it watches only the
// frame's landmarks, brings the PPU up to date before the pre-render line. The sprite DMA makes 256 such
// stores a frame, two cycles apart.
[[gnu::always_inline]] inline bool store_oam_behind(unsigned reg, uint8_t value) {
    constexpr unsigned kDot = kNtsc.ticks_per_dot;
    constexpr int kPreRenderLine = kNtsc.pre_render_line();
    const bool oam_store = reg == kOamAddr || reg == kOamData;
    if (!oam_store || ppu.scanline < kPostRenderLine || ppu.scanline >= kPreRenderLine || hw_isolated ||
        hw_region_timing.pal || hw_extra_timing.scanlines != 0 || hw_extra_timing.active)
        return false;
    const uint64_t bound = hw_access_time();
    const uint64_t first = first_phase_at_or_after(pn_next);
    const uint64_t behind = bound > first ? (bound - first + kDot - 1) / kDot : 0;
    const uint64_t end = uint64_t(frame_position(ppu.scanline, ppu.dot)) + behind;
    if (end >= uint64_t(frame_position(kPreRenderLine, 0))) return false;
    if (handover_dot != kPpuNever && ppu.nat.nat_clock + behind >= handover_dot) return false;
    const bool charged = ppu.io_bus != 0;
    if (charged ? ppu.io_decay_next <= ppu.io_decay_clock + behind
                : value != 0 && ppu.io_decay_clock < behind)
        return false;
    if (hw_cart_irq_follows_a12()) return false;
    // What was predicted of the board's IRQ held for the fetches as they were.
    last_write_clock = ppu.nat.nat_clock + behind;
    irq_prediction = {};
    const bool misplaced = pn_tiles_planted_fault == PnTilesFault::kOamBehind;
    reference_ppu_store_oam_behind(reg, value, misplaced ? 0 : behind);
    return true;
}

} // namespace

uint8_t pn_read_status() {
    if (!status_read_behind_possible()) return pn_access(kStatus, false, 0);
    ++pn_hr_reads;
    return reference_ppu_read_status_behind(catch_up_for_status);
}

// Brings the PPU up to the access, then lets the clock drive it through the ticks that the access runs ahead.
[[gnu::noinline]] uint8_t pn_access(unsigned reg, bool write, uint8_t value) {
    ++(write ? pn_hr_writes : pn_hr_reads);
    pn_sync(pn_access_bound());
    if (ppu.nat.nat_clock >= handover_dot) {
        ++ppu_handovers;
        handover_dot = kPpuNever;
        go_clocked(kModeClocked);
        return pn_clocked_access(reg, write, value);
    }
    ppu_native_on = false;
    if (write) {
        // What was predicted of the board's IRQ held for the fetches as they were.
        last_write_clock = ppu.nat.nat_clock;
        irq_prediction = {};
        reference_ppu_write(reg, value);
        // A store to OAM or its address leaves nothing on its way in: between two dots the path of the next
        // may be chosen at once, where the clocked PPU runs one general dot first (the paths leave the same).
        if ((reg == kOamAddr || reg == kOamData) && between_dots(pn_access_bound())) choose_dot_path();
    } else {
        value = reference_ppu_read(reg);
        // A read but of $2007 leaves nothing on its way in either: the dot that a read of $2002 marks ran
        // within it.
        if (reg != kData && between_dots(pn_access_bound())) {
            if (pn_tiles_planted_fault == PnTilesFault::kReadPath) [[unlikely]]
                dot_kind = kDotBlank;
            else
                choose_dot_path();
        }
    }
    ppu_native_on = true;
    pn_next = pn_access_bound();
    // A read but of $2007 leaves the fetches, the bus, the board and what the deadline watches as they were,
    // so the deadline stands; one of $2007 sets the data port going on the bus. So does a store to OAM or its
    // address where the deadline watches only the frame's landmarks, which no such store moves: the sprite
    // DMA makes 256 of them a frame.
    const bool oam_store = write && (reg == kOamAddr || reg == kOamData);
    if (oam_store && !hw_cart_irq_follows_a12()) return value;
    if (write || reg == kData)
        ppu_native_deadline = 0;
    else if (pn_tiles_planted_fault == PnTilesFault::kReadKeep && ppu_native_deadline != 0) [[unlikely]]
        ppu_native_deadline += kTileSize * ticks_per_dot();
    return value;
}

void pn_write(unsigned reg, uint8_t value) {
    if (!store_oam_behind(reg, value)) {
        pn_access(reg, true, value);
        return;
    }
    ++pn_hr_writes;
}

void ppu_native_cart_write(uint16_t address, bool after) {
    if (pn_mode != kModeNative) return;
    // Below $8000 only a board's own registers (boards 34, 86, 87, 101, 140 and 184 have theirs at
    // $6000-$7FFF; the Taito X1, the Bandai FCG and others too) can change what the PPU shows.
    if (address < kPrgStart && !hw_cart_low_write_reaches_board()) return;
    if (after) {
        ppu_native_deadline = 0;
        // Caught up to the write: the clock drives the PPU from here.
        if (board_needs_clock()) fall_back_for_board();
        return;
    }
    ++pn_hr_cart_syncs;
    pn_sync(pn_access_bound());
}

void ppu_native_observe() {
    if (pn_mode == kModeNative) {
        // Inside an access the clock has wrapped to the next cycle's tick 0; between cycles it has run tick
        // 0.
        pn_sync(hw.tick == 0 ? hw_access_time() : present_between_cycles());
        pn_refresh_deadline();
    }
    // A state taken now goes on drawing the frame when it is loaded.
    if (hw_ppu_raster.drawing) hw_ppu_raster.raster_time = ppu.nat.nat_clock;
}

int pn_refusal_reason() {
    constexpr int kNotWorkedOut = 2, kLineEnds = 3, kBoardIrq = 4, kAllows = 6;
    // A deadline of 0 is worked out again at the next tick 0; until then the renderer allows nothing.
    if (ppu_native_deadline == 0) return kNotWorkedOut;
    const uint64_t ticks = ticks_per_cycle();
    if (ppu_native_deadline >= hw.cycles * ticks + ticks + 2) return kAllows;
    return deadline_for_board_irq ? kBoardIrq : kLineEnds;
}

void pn_count_a12_offer() {
    ++pn_hr_a12_offers;
    if (!hw_prg_is_stable()) ++pn_hr_a12_prg_edges;
}

void pn_frame_ended() {
    pick_next_handover();
}

uint64_t pn_dot_cycle() {
    return present_first_phase() / ticks_per_cycle();
}

uint64_t pn_cycle_of_clock(uint64_t clock) {
    return (pn_origin + clock * ticks_per_dot()) / ticks_per_cycle();
}

NativeTime native_time() {
    return hw_region_timing.pal ? NativeTime::pal(ppu.nat.nat_pal_phase) : NativeTime::ntsc(hw.align);
}
