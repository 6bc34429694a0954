// The tile path: dots 9-256 of a render span, eight at a time.
//
// Within those dots three units work side by side without seeing each other: the sprite unit (clearing
// secondary OAM, then evaluating the next line's sprites), the background fetches, and the pixels. The
// pixels of a tile read the shifters as they stand when the tile begins and the output slots of the sprites,
// which only the dots after 256 load; the fetches of the tile replace the shifters as it ends. So each unit
// is run on its own: the sprite unit through the model's own steps, dot by dot; the four fetches of a tile
// through the model's own bus accesses, in their order; and the eight pixels straight from the shifters and
// a line of sprite pixels built once. What the dots leave in the record is then exactly what they would have
// left one by one.
#include "hardware/hw_ppu/tiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/sprites.h"

bool pn_tiles_enabled = true;
bool pn_tiles_checked;
PnTilesFault pn_tiles_planted_fault = PnTilesFault::kNone;
uint64_t pn_tile_check_failures;
uint64_t pn_hr_tile_dots;
uint64_t pn_hr_frames_drawn, pn_hr_frames_undrawn;
bool dot_exact::ppu_picture_skipped;

bool pn_picture_wanted() {
    return picture_unobserved == 0 || hw_zapper.port != 0;
}

// The clocked PPU draws every frame; the renderer those that someone looks at, or a light gun sees.
void pn_choose_drawing() {
    hw_ppu_raster.drawing = pn_picture_wanted();
    if (ppu_native_on) ++(hw_ppu_raster.drawing ? pn_hr_frames_drawn : pn_hr_frames_undrawn);
    pn_picture_owner_changed();
}

void pn_picture_owner_changed() {
    dot_exact::ppu_picture_skipped = ppu_native_on && !hw_ppu_raster.drawing;
}

namespace dot_exact {
namespace {

// The board sees every address on the PPU's bus: the dots tell it, one by one. A board that sees A12 alone
// hears of its changes from the tiles, and one that sees the read strobe of its falls.
bool board_watches_dots() {
    return hw_board.ppu_address != nullptr;
}

bool board_hears_a12() {
    return hw_cart.ppu_watch && hw_board.a12_changed;
}

// A change of A12 to `level` on the dot of `nat_clock` value `clock`, in that dot's CPU cycle.
void tell_a12(unsigned level, uint64_t clock) {
    if (level == hw_cart.a12) return;
    pn_count_a12_offer();
    hw_cart_ppu_addr_at(uint16_t(level << 12), pn_cycle_of_clock(clock));
}

// --- The sprite unit ---

// Dot `dot` of the sprite unit, both phases, as the render span orders them.
inline void sprite_unit_dot(int dot) {
    ppu.dot = uint16_t(dot);
    latch_sprite_flags();
    ppu.oam_latch = ppu.oam_buffer;
    const bool rewinds = is_rewind_dot(dot) || is_rewind_dot(dot - 1);
    if (is_rewind_dot(dot - 1)) oam2_rewind_first_phase();

    const bool odd_dot = dot % 2 == 1;
    if (dot <= kLastOamClearDot) {
        if (odd_dot)
            clear_step_read(false);
        else
            clear_step_write(false);
    } else if (odd_dot) {
        if (dot == kFirstEvaluationDot) begin_object_evaluation();
        object_step_read();
    } else {
        object_step_write(false);
        ppu.eval_odd_corrupt = 0;
    }
    if (is_rewind_dot(dot)) ppu.oam2_reset = kRewindPhases;

    if (rewinds) oam2_rewind_second_phase();
    ppu.oam_buffer = ppu.oam_buffer_in;
}

// Dots first-last, first odd and last even, a pair at a time: the odd dot reads, the even one writes. The
// pairs around the rewinds of secondary OAM and the start of the search take the steps above.
void sprite_unit_dots(unsigned first, unsigned last) {
    for (unsigned dot = first; dot < last; dot += 2) {
        const bool special =
            dot == kRewindForEvaluationDot || dot == kFirstEvaluationDot || dot == kRewindForFetchesDot;
        if (special) [[unlikely]] {
            sprite_unit_dot(int(dot));
            sprite_unit_dot(int(dot + 1));
            continue;
        }
        latch_sprite_flags(); // the odd dot changes nothing that the even one would see here
        if (dot < unsigned(kLastOamClearDot)) {
            ppu.oam_latch = ppu.oam_buffer;
            clear_step_read(false);
            ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in;
            clear_step_write(false);
        } else if (!ppu.eval_wrapped && !ppu.oam2_full && ppu.eval_tick == kSpriteY &&
                   !ppu.eval_odd_corrupt &&
                   unsigned(ppu.scanline - ppu.oam[ppu.oam_addr]) >= sprite_height()) {
            // Most sprites are not on the line: their Y is written and the search moves on.
            const uint8_t y = ppu.oam[ppu.oam_addr];
            ppu.oam_latch = ppu.oam_buffer_in = y;
            ppu.oam2[ppu.oam2_addr] = y;
            ppu.sprite_row = row_in_sprite(y);
            const uint8_t next = next_sprite();
            if (next < ppu.oam_addr && next < kSpriteBytes) ppu.eval_wrapped = 1;
            ppu.oam_addr = next;
        } else {
            ppu.dot = uint16_t(dot + 1);
            ppu.oam_latch = ppu.oam_buffer;
            object_step_read();
            ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in;
            object_step_write(false);
            ppu.eval_odd_corrupt = 0;
        }
        ppu.oam_buffer = ppu.oam_buffer_in;
    }
}

// --- Sprite pixels ---

// An entry of the sprite line: what the front sprite shows at a pixel, 0 where no sprite is opaque.
constexpr uint8_t kLinePixel = 0x03;
constexpr uint8_t kLineColour = 0x0F; // the pixel and the palette
constexpr int kLinePaletteShift = 2;
constexpr uint8_t kLineBehind = 0x10;
constexpr uint8_t kLineSprite0 = 0x20; // ... and the front sprite is slot 0
static_assert((kLinePixel | (kLinePixel << kLinePaletteShift)) == kLineColour);

constexpr unsigned kMaxTileDots = kLastPixelDot - kFirstTileStartDot;

// The next `dots` pixels of the output slots as they stand, lower slots in front of higher ones. A slot
// starts shifting when its counter has run down, and is empty after eight shifts. Returns whether any slot
// holds a pattern.
bool build_sprite_line(uint8_t (&line)[kMaxTileDots], unsigned dots) {
    std::memset(line, 0, dots);
    bool any = false;
    for (int slot = kSpriteSlots - 1; slot >= 0; --slot) {
        const uint8_t lo = ppu.spr_lo[slot], hi = ppu.spr_hi[slot];
        if ((lo | hi) == 0) continue;
        any = true;
        const uint8_t attribute = ppu.spr_attr[slot];
        const uint8_t extra = uint8_t((attribute & kSpritePalette) << kLinePaletteShift) |
                              bit_if(attribute & kSpriteBehind, kLineBehind) |
                              bit_if(slot == 0, kLineSprite0);
        const unsigned start = ppu.spr_x[slot];
        for (unsigned i = 0; i < kTileSize && start + i < dots; ++i) {
            const unsigned bit = kTileSize - 1 - i;
            const unsigned pixel = (hi >> bit & 1) << 1 | (lo >> bit & 1);
            if (pixel != 0) line[start + i] = uint8_t(pixel | extra);
        }
    }
    return any;
}

// What `dots` pixel dots leave in the output slots.
void move_sprite_slots(unsigned dots) {
    for (int slot = 0; slot < kSpriteSlots; ++slot) {
        const unsigned counter = ppu.spr_x[slot];
        const unsigned shifts = dots > counter ? dots - counter : 0;
        ppu.spr_lo[slot] = shifts >= kTileSize ? 0 : uint8_t(ppu.spr_lo[slot] << shifts);
        ppu.spr_hi[slot] = shifts >= kTileSize ? 0 : uint8_t(ppu.spr_hi[slot] << shifts);
        ppu.spr_x[slot] = uint8_t(counter > dots ? counter - dots : 0);
    }
}

// --- Pixels ---

// The colours of a run of pixel dots, three before it first: those still on their way to the picture.
constexpr unsigned kColoursAhead = kColourDelayDots;

struct PixelRun {
    const uint8_t* sprites; // the sprite line from the first pixel of the run
    uint8_t* colours;       // [kColoursAhead + dots]: the colour of pixel first_x - 3 + i
    uint8_t* backgrounds;   // ... of the background alone, for the capture; null without it
    unsigned first_x;
    unsigned hit = kMaxTileDots; // the pixel (from first_x) at which sprite 0 hits, if one does
    // What no dot of the run changes, at hand.
    uint8_t palette[kPaletteSize];
    unsigned fine_x;
    bool show_bg, show_spr, drawn;
    bool can_hit; // sprite 0 is on the line and has not hit yet

    void load() {
        for (unsigned i = 0; i < kPaletteSize; ++i)
            palette[i] = ppu.palette[i] & kColourMask;
        fine_x = ppu.fine_x;
        show_bg = ppu.show_bg;
        show_spr = ppu.show_spr;
        drawn = !ppu_picture_skipped;
        can_hit = ppu.cur_has_s0 && ppu.can_s0hit;
    }
};

// The background of the next eight pixels: from the two tiles in the pattern shifter and the palette of the
// drawn one, then of the next, which enters the attribute shifter on the way.
inline void tile_background(const PixelRun& run, uint8_t (&background)[kTileSize]) {
    if (!run.show_bg) {
        std::memset(background, 0, sizeof background);
        return;
    }
    const uint32_t patterns = load_shifter(kPatternShifter) << 2 * run.fine_x;
    // Sixteen palettes: the drawn tile's from the shifter, then the next one's.
    const uint32_t palettes = uint32_t(ppu.attr_lo) << 16 | ppu.attr_latch * 0x5555u;
    const uint32_t scrolled = palettes << 2 * run.fine_x;
    for (unsigned i = 0; i < kTileSize; ++i) {
        const unsigned pixel = patterns << 2 * i >> 30;
        const unsigned palette = scrolled << 2 * i >> 30;
        background[i] = uint8_t((palette << 2 | pixel) * (pixel != 0));
    }
}

// The eight pixels composed by the tile that begins after `dot`, pixel x at dot x + 1.
inline void tile_pixels(PixelRun& run, unsigned dot) {
    uint8_t background[kTileSize];
    tile_background(run, background);
    const unsigned first = dot - run.first_x;
    const uint8_t* sprites = run.sprites + first;
    uint8_t* const colours = run.colours + kColoursAhead + first;
    uint8_t* const flags = hw_frame_bg + pixel_number(dot);

    if (run.drawn) [[likely]]
        for (unsigned i = 0; i < kTileSize; ++i)
            flags[i] = background[i] != 0;
    uint64_t any_sprite;
    std::memcpy(&any_sprite, sprites, sizeof any_sprite);
    if (!run.show_spr || any_sprite == 0) [[likely]] {
        for (unsigned i = 0; i < kTileSize; ++i)
            colours[i] = run.palette[background[i]];
    } else {
        for (unsigned i = 0; i < kTileSize; ++i) {
            const unsigned bg = background[i];
            const unsigned sprite = sprites[i];
            unsigned shown = bg;
            if (sprite != 0) {
                const unsigned sprite_index = kPaletteSize / 2 | (sprite & kLineColour);
                if (bg == 0) {
                    shown = sprite_index;
                } else {
                    if ((sprite & kLineSprite0) && run.can_hit && dot + i != kScreenWidth - 1) {
                        run.hit = first + i;
                        run.can_hit = false;
                        ppu.can_s0hit = 0;
                    }
                    if (!(sprite & kLineBehind)) shown = sprite_index;
                }
            }
            colours[i] = run.palette[shown];
        }
    }
    if (run.backgrounds) [[unlikely]]
        for (unsigned i = 0; i < kTileSize; ++i)
            run.backgrounds[kColoursAhead + first + i] = run.palette[background[i]];
}

// A hit takes two dots to reach $2002, and the flag a phase more to reach what a read returns.
bool sprite0_under_way() {
    return (ppu.s0hit_pending1 | ppu.s0hit_pending2) || ppu.s0hit != ppu.s0hit_late;
}

void run_sprite0_pipeline(unsigned hit, unsigned dots) {
    for (unsigned i = 0; i < dots; ++i) {
        if (i == hit) {
            ppu.s0hit_pending1 = 1;
        } else if (!sprite0_under_way()) {
            if (hit < i || hit >= dots) break;
            i = hit - 1;
            continue;
        }
        sprite0_second_phase();
    }
}

// The colours that reach the picture at the run's `dots` dots, and the watchers that see them.
void output_colours(const PixelRun& run, unsigned dots, uint64_t zapper_clock) {
    const unsigned emphasis = output_emphasis() << kIndexEmphasisShift;
    const uint8_t grey = ppu.greyscale ? kColourBrightness : kColourMask;
    const unsigned first_out = run.first_x - kColourDelayDots;
    uint16_t* const indices = hw_frame_index + pixel_number(first_out);
    uint16_t skipped[kMaxTileDots];
    uint16_t* const out = ppu_picture_skipped ? skipped : indices;
    for (unsigned i = 0; i < dots; ++i)
        out[i] = uint16_t((run.colours[i] & grey) | emphasis);

    if (run.backgrounds && !ppu_picture_skipped) [[unlikely]] {
        for (unsigned i = 0; i < dots; ++i) {
            // The pipe as it stands at the output: the newest colour first.
            for (unsigned stage = 0; stage <= kColourDelayDots; ++stage)
                cyc_background_pipe[stage] = run.backgrounds[i + kColourDelayDots - stage];
            if (cyc_background_output)
                cyc_background_output(pixel_number(first_out + i), emphasis >> kIndexEmphasisShift,
                                      ppu.greyscale);
        }
    }
    if (hw_zapper.port != 0) [[unlikely]] {
        for (unsigned i = 0; i < dots; ++i) {
            hw_zapper.dot_clock = zapper_clock + i + 1;
            hw_zapper_pixel(int(first_out + i), ppu.scanline, out[i]);
        }
    }
}

// --- Background fetches ---

// No board hook answers for nametable RAM or CHR or follows the read strobe, and no CHR slot shows nametable
// RAM.
bool plain_video_memory() {
    return !hw_board.nt_read && !hw_board.chr_read && !hw_board.ppu_read_ended && hw_cart.ciram_chr_mask == 0;
}

// The read of an even dot, as `fetch_for_commit` makes it; the latch holds the address's low byte.
template <bool kPlain>
inline void tile_fetch(uint16_t address, uint8_t commit) {
    if constexpr (!kPlain) {
        fetch_for_commit(address, commit);
    } else {
        const uint8_t data = address & kNametableStart ? nametable_cell(address) : hw_cart_chr_peek(address);
        ppu.vbus = (address & kBusHighByte) | data;
        ppu.fetch_data = data;
        ppu.commit = commit;
    }
}

// The four fetches of the tile that begins after `dot`, as its dots make them: an address on the odd dot,
// which the latch keeps, and the read on the even one, handed on in the second phase.
template <bool kPlain>
void tile_fetches(unsigned dot) {
    // The read strobe falls on the odd dot before its address goes out.
    const auto address_dot = [](uint16_t address) {
        if constexpr (!kPlain) hw_cart_ppu_rd(false);
        ppu.vbus = address;
        latch_low_address();
    };
    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 1);
    address_dot(nametable_address());
    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 2);
    tile_fetch<kPlain>(nametable_address(), kCommitTile);
    copy_bits(ppu.par_chr, uint8_t(ppu.vbus) << kPatternTileShift, kPatternTile);

    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 3);
    address_dot(attribute_address());
    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 4);
    tile_fetch<kPlain>(attribute_address(), kCommitAttribute);
    ppu.attribute = attribute_quadrant(ppu.fetch_data);

    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 5);
    address_dot(bg_pattern_address(0));
    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 6);
    tile_fetch<kPlain>(ppu.par_chr, kCommitLowPlane);
    ppu.lo_plane = ppu.fetch_data;

    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 7);
    address_dot(bg_pattern_address(kPatternHighPlane));
    if constexpr (!kPlain) ppu.dot = uint16_t(dot + 8);
    tile_fetch<kPlain>(ppu.par_chr, kCommitHighPlane);
    ppu.hi_plane = ppu.fetch_data;
    ppu.commit = 0;

    // Eight shifts, then the new tile behind the one that is drawn next.
    const uint32_t next_tile = ppu_hle_spread8[ppu.hi_plane] << 1 | ppu_hle_spread8[ppu.lo_plane];
    store_shifter(kPatternShifter, load_shifter(kPatternShifter) << 16 | next_tile);
    constexpr uint32_t kEightPixels = 0x5555;
    store_shifter(kAttributeShifter, load_shifter(kAttributeShifter) << 16 | ppu.attr_latch * kEightPixels);
    ppu.attr_latch = ppu.attribute;
    increment_coarse_x();
}

} // namespace

unsigned dots_before_tiles(unsigned most) {
    if (!pn_tiles_enabled || ppu.dot >= kLastTileStartDot || board_watches_dots()) return most;
    const unsigned to_boundary = (kTileSize - ppu.dot % kTileSize) % kTileSize;
    return to_boundary == 0 ? most : std::min(most, to_boundary);
}

namespace {

unsigned run_tiles(unsigned most) {
    const unsigned start = ppu.dot;
    if (!pn_tiles_enabled || dot_kind != kDotRenderSpan || start % kTileSize != 0 ||
        start < unsigned(kFirstTileStartDot) || start > unsigned(kLastTileStartDot) || board_watches_dots())
        return 0;
    const unsigned tiles = std::min<unsigned>(most / kTileSize, (kLastPixelDot - start) / kTileSize);
    if (tiles == 0) return 0;
    const unsigned dots = tiles * kTileSize;

    // The sprite unit reads only OAM and secondary OAM, which nothing else here touches.
    sprite_unit_dots(start + 1, start + dots);

    uint8_t sprites[kMaxTileDots];
    if (build_sprite_line(sprites, dots) && ppu.show_spr) {
        ++ppu_native_sprite_spans;
        ppu_native_sprite_dots += dots;
    }
    uint8_t colours[kColoursAhead + kMaxTileDots], backgrounds[kColoursAhead + kMaxTileDots];
    PixelRun run{.sprites = sprites,
                 .colours = colours,
                 .backgrounds = cyc_background_enabled ? backgrounds : nullptr,
                 .first_x = start};
    run.load();
    // Pixels start - 3 to start - 1 are in the stages, the newest first.
    for (unsigned i = 0; i < kColoursAhead; ++i) {
        colours[i] = ppu.color[kColoursAhead - 1 - i];
        backgrounds[i] = cyc_background_pipe[kColoursAhead - 1 - i];
    }

    // Reads on even dots: the strobes as the last of them leaves them.
    ppu.ale = 0;
    ppu.rd = 1;
    const bool plain = plain_video_memory();
    const bool a12_heard = board_hears_a12();
    const uint64_t first_clock = ppu.nat.nat_clock;
    for (unsigned tile = 0; tile < tiles; ++tile) {
        const unsigned dot = start + tile * kTileSize;
        tile_pixels(run, dot);
        if (plain)
            tile_fetches<true>(dot);
        else
            tile_fetches<false>(dot);
        // A12 is low for the nametable and attribute fetches of dots 1-4 and shows the pattern table for
        // dots 5-8.
        if (a12_heard) [[unlikely]] {
            const uint64_t clock = first_clock + (dot - start);
            tell_a12(0, clock + 1);
            if (pn_tiles_planted_fault != PnTilesFault::kLateA12)
                tell_a12(ppu.bg_table, clock + 5);
            else
                tell_a12(ppu.bg_table, clock + 5 + 3 * kTileSize);
        }
    }
    if (pn_tiles_planted_fault == PnTilesFault::kPixel) [[unlikely]]
        colours[kColoursAhead + dots - 1] ^= 1;
    for (unsigned stage = 0; stage <= kColourDelayDots; ++stage)
        ppu.color[stage] = colours[kColoursAhead + dots - 1 - stage];
    const uint64_t zapper_clock = hw_zapper.dot_clock;
    output_colours(run, dots, zapper_clock);
    run_sprite0_pipeline(run.hit, dots);
    move_sprite_slots(dots);

    ppu.dot = uint16_t(start + dots);
    ppu.nat.nat_clock += dots;
    if (hw_zapper.port != 0) [[unlikely]]
        hw_zapper.dot_clock = zapper_clock + dots;
    io_bus_decay_span(dots);
    pn_hr_tile_dots += dots;
    ppu_native_raster_tiles += tiles;
    return dots;
}

// What the tiles of a line may change.
struct LineOutcome {
    Ppu record;
    HwCart cart;
    HwZapper zapper;
    uint16_t indices[kScreenWidth];
    uint8_t flags[kScreenWidth];

    void take() {
        record = ppu;
        cart = hw_cart;
        zapper = hw_zapper;
        std::memcpy(indices, hw_frame_index + pixel_number(0), sizeof indices);
        std::memcpy(flags, hw_frame_bg + pixel_number(0), sizeof flags);
    }
    void put() const {
        ppu = record;
        hw_cart = cart;
        hw_zapper = zapper;
        std::memcpy(hw_frame_index + pixel_number(0), indices, sizeof indices);
        std::memcpy(hw_frame_bg + pixel_number(0), flags, sizeof flags);
    }
    bool operator==(const LineOutcome& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

// Runs the same dots one by one first, from the same state, and compares.
[[gnu::noinline]] unsigned checked_tiles(unsigned most) {
    static LineOutcome before, by_dots, by_tiles; // zero-filled, so padding compares equal
    before.take();
    const unsigned dots = run_tiles(most);
    if (dots == 0) return 0;
    by_tiles.take();
    before.put();
    const unsigned stepped = render_span_dots(dots);
    by_dots.take();
    by_tiles.put();
    if (stepped != dots || !(by_dots == by_tiles)) {
        constexpr uint64_t kFailuresTold = 10;
        if (++pn_tile_check_failures <= kFailuresTold)
            std::fprintf(stderr, "[ppu tiles] line %u dots %u-%u differ from the dots one by one\n",
                         unsigned(ppu.scanline), unsigned(before.record.dot) + 1, unsigned(ppu.dot));
    }
    return dots;
}

} // namespace

unsigned render_tiles(unsigned most) {
    if (pn_tiles_checked && !cyc_background_enabled) [[unlikely]]
        return checked_tiles(most);
    return run_tiles(most);
}

} // namespace dot_exact
