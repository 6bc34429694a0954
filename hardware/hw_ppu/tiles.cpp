// The tile path: dots 9-256 of a render span, eight at a time.
//
// Within those dots three units work side by side without seeing each other: the sprite unit (clearing
// secondary OAM, then evaluating the next line's sprites), the background fetches, and the pixels. The
// pixels of a tile read the shifters as they stand when the tile begins and the output slots of the sprites,
// which only the dots after 256 load; the fetches of the tile replace the shifters as it ends. So each unit
// is run on its own: the sprite unit through the model's own steps, dot by dot; the four fetches of a tile
// through the model's own bus accesses, in their order; and the pixels from a line of background pixels,
// the shifters' two tiles then one for each tile's fetches, and a line of sprite pixels, each built once.
// What the dots leave in the record is then exactly what they would have left one by one.
#include "hardware/hw_ppu/tiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <emmintrin.h>
#include <smmintrin.h>
#include <tmmintrin.h>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/run_check.h"
#include "hardware/hw_ppu/sprites.h"

bool pn_tiles_enabled = true;
bool pn_tiles_checked;
PnTilesFault pn_tiles_planted_fault = PnTilesFault::kNone;
PnColourLookup pn_colour_lookup = [] {
    __builtin_cpu_init();
    const bool shuffles = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    return shuffles ? PnColourLookup::kShuffle : PnColourLookup::kTable;
}();
uint64_t pn_tile_check_failures;
uint64_t pn_hr_tile_dots, pn_hr_line_end_dots;
uint64_t pn_hr_frames_drawn, pn_hr_frames_undrawn;
bool dot_exact::ppu_picture_skipped;

bool dot_exact::plain_video_memory() {
    return !hw_board.nt_read && !hw_board.chr_read && !hw_board.ppu_read_ended && hw_cart.ciram_chr_mask == 0;
}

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
// Returns whether the board was told: only then may it have moved its banks.
bool tell_a12(unsigned level, uint64_t clock) {
    if (level == hw_cart.a12) return false;
    pn_count_a12_offer();
    hw_cart_ppu_addr_at(uint16_t(level << 12), pn_cycle_of_clock(clock));
    return true;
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

constexpr unsigned kSprites = kOamSize / kSpriteBytes;

// For every visible line, which sprites of OAM have their Y on it, a bit each, sprite 0 in the lowest. Made
// anew wherever OAM or the sprites' height differ from what they were made from, which in most programs is
// once a frame.
class SpriteLines {
public:
    uint64_t of(unsigned line, unsigned height) {
        if (height != height_ || std::memcmp(oam_, ppu.oam, kOamSize) != 0) [[unlikely]]
            make(height);
        return on_line_[line];
    }

private:
    void make(unsigned height) {
        std::memcpy(oam_, ppu.oam, kOamSize);
        height_ = height;
        std::memset(on_line_, 0, sizeof on_line_);
        for (unsigned sprite = 0; sprite < kSprites; ++sprite) {
            const unsigned y = oam_[sprite * kSpriteBytes];
            for (unsigned line = y; line < std::min(y + height, unsigned(kScreenHeight)); ++line)
                on_line_[line] |= uint64_t(1) << sprite;
        }
    }

    uint8_t oam_[kOamSize];
    unsigned height_ = 0; // none made
    uint64_t on_line_[kScreenHeight];
};

SpriteLines sprite_lines;

// The sprites on the line of a run of tiles: nothing that the run does writes OAM.
class SpritesOnLine {
public:
    SpritesOnLine() {
        const unsigned line = ppu.scanline;
        height_ = sprite_height() - (pn_tiles_planted_fault == PnTilesFault::kSearch);
        lowest_ = line + 1 >= height_ ? line + 1 - height_ : 0;
        span_ = uint8_t(line - lowest_);
    }

    // The comparator's answer for a sprite whose Y is `y`: the line lies in its rows.
    bool covers(uint8_t y) const { return uint8_t(y - lowest_) <= span_; }

    // Bit i for sprite `first` + i.
    uint64_t from(unsigned first) {
        if (!found_) [[unlikely]] {
            on_line_ = sprite_lines.of(ppu.scanline, height_);
            found_ = true;
        }
        return on_line_ >> first;
    }

private:
    unsigned height_, lowest_;
    uint8_t span_;
    bool found_ = false;
    uint64_t on_line_ = 0;
};

} // namespace

unsigned sprites_on_line_from(unsigned first) {
    return first < kSprites ? unsigned(std::popcount(sprite_lines.of(ppu.scanline, sprite_height()) >> first))
                            : 0;
}

namespace {

// Most sprites are not on the line. While the search neither has passed sprite 63 nor has filled secondary
// OAM and is at the Y of a sprite, each such sprite takes a pair of dots: its Y is read, written to the same
// cell of secondary OAM and compared, and the address moves to the next sprite. Runs up to `pairs` of them
// and returns how many; they leave what the last of them leaves.
unsigned skip_sprites_off_line(unsigned pairs, SpritesOnLine& sprites) {
    unsigned address = ppu.oam_addr, skipped = 0;
    uint8_t y = 0;
    bool wrapped = false;
    if (address % kSpriteBytes != 0) [[unlikely]] {
        // An address set in the middle of a sprite: it is realigned after this one.
        y = ppu.oam[address];
        if (sprites.covers(y)) return 0;
        skipped = 1;
        address = sprite_start(address + kSpriteBytes);
        wrapped = address == 0;
    }
    if (!wrapped && skipped < pairs) {
        const unsigned first = address / kSpriteBytes;
        const uint64_t ahead = sprites.from(first);
        const unsigned off_line = ahead != 0 ? unsigned(std::countr_zero(ahead)) : kSprites - first;
        const unsigned run = std::min(off_line, pairs - skipped);
        if (run != 0) {
            skipped += run;
            y = ppu.oam[(first + run - 1) * kSpriteBytes];
            address = (first + run) * kSpriteBytes % kOamSize;
            wrapped = address == 0; // the address wrapped, which ends the search
        }
    }
    if (wrapped) ppu.eval_wrapped = 1;
    if (skipped != 0) {
        ppu.oam_latch = ppu.oam_buffer_in = ppu.oam_buffer = y;
        ppu.oam2[ppu.oam2_addr] = y;
        ppu.sprite_row = row_in_sprite(y);
        ppu.oam_addr = uint8_t(address);
    }
    return skipped;
}

// A sprite on the line, from its Y: four pairs of dots copy its bytes to the next four cells of secondary
// OAM, and the address moves to the next sprite. For a sprite that begins where a sprite does, with room for
// it in secondary OAM.
void copy_sprite_on_line() {
    const unsigned address = ppu.oam_addr;
    const uint8_t* const sprite = ppu.oam + address;
    const unsigned copied = kSpriteBytes - (pn_tiles_planted_fault == PnTilesFault::kCopy);
    std::memcpy(ppu.oam2 + ppu.oam2_addr, sprite, copied);
    ppu.sprite_row = row_in_sprite(sprite[kSpriteY]);
    move_oam2_addr(ppu.oam2_addr + kSpriteBytes);
    ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in = sprite[kSpriteX];
    const uint8_t next = uint8_t(address + kSpriteBytes);
    if (next == 0) ppu.eval_wrapped = 1;
    ppu.oam_addr = next;
}

// After sprite 63 each pair of dots reads OAM at the address, then secondary OAM, and moves the address to
// the next sprite. Runs `pairs` of them.
void idle_after_last_sprite(unsigned pairs) {
    const uint8_t first = ppu.oam_addr;
    const uint8_t second = sprite_start(first + kSpriteBytes);
    const uint8_t last_read = pairs == 1 ? first : uint8_t(second + (pairs - 2) * kSpriteBytes);
    ppu.oam_latch = ppu.oam[last_read];
    ppu.oam_buffer = ppu.oam_buffer_in = oam2_cell();
    const unsigned moves = pairs - (pn_tiles_planted_fault == PnTilesFault::kIdle);
    ppu.oam_addr = moves == 0 ? first : uint8_t(second + (moves - 1) * kSpriteBytes);
}

// Up to `pairs` pairs of dots of the search where they can go in bulk: returns how many ran, 0 where the
// next pair is to be stepped.
unsigned search_in_bulk(unsigned pairs, SpritesOnLine& sprites) {
    if (ppu.eval_odd_corrupt) return 0;
    if (ppu.eval_wrapped) {
        idle_after_last_sprite(pairs);
        return pairs;
    }
    if (ppu.oam2_full || ppu.eval_tick != kSpriteY) return 0;
    const unsigned skipped = skip_sprites_off_line(pairs, sprites);
    if (skipped != 0) return skipped;
    // The sprite at the address is on the line.
    constexpr unsigned kCopyPairs = kSpriteBytes;
    const bool fits = ppu.oam2_addr + unsigned(kSpriteBytes) <= kSecondaryOamSize;
    if (pairs < kCopyPairs || ppu.oam_addr % kSpriteBytes != 0 || !fits) return 0;
    copy_sprite_on_line();
    return kCopyPairs;
}

// Dots first-last, first odd and last even, a pair at a time: the odd dot reads, the even one writes. The
// pairs around the rewinds of secondary OAM and the start of the search take the steps above.
void sprite_unit_dots(unsigned first, unsigned last) {
    SpritesOnLine sprites;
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
            // Each pair up to the rewind reads $FF and writes it to the next cell of secondary OAM, or to the
            // same cell once that is full.
            constexpr uint8_t kCleared = 0xFF;
            const uint8_t written = pn_tiles_planted_fault == PnTilesFault::kClear ? kCleared - 1 : kCleared;
            const unsigned pairs = (std::min(last, unsigned(kRewindForEvaluationDot)) - dot + 1) / 2;
            const unsigned cells =
                ppu.oam2_full ? 0 : std::min<unsigned>(pairs, kSecondaryOamSize - ppu.oam2_addr);
            if (cells != 0) {
                std::memset(ppu.oam2 + ppu.oam2_addr, written, cells);
                move_oam2_addr(ppu.oam2_addr + cells);
            }
            if (cells < pairs) oam2_cell() = written;
            ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in = kCleared;
            dot += 2 * (pairs - 1);
            continue;
        }
        // Up to the next rewind; nothing in these pairs changes the flags that the first one latched.
        const unsigned pairs = (std::min(last + 1, unsigned(kRewindForFetchesDot)) - dot) / 2;
        const unsigned done = search_in_bulk(pairs, sprites);
        if (done != 0) {
            dot += 2 * (done - 1);
            continue;
        }
        ppu.dot = uint16_t(dot + 1);
        ppu.oam_latch = ppu.oam_buffer;
        object_step_read();
        ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in;
        object_step_write(false);
        ppu.eval_odd_corrupt = 0;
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
// The sprite line has room for a whole sprite that starts in its last pixel.
constexpr unsigned kSpriteLineSize = kMaxTileDots + kTileSize;

// The eight bits of a byte as a byte each, bit 7 in the lowest.
constexpr std::array<uint64_t, 256> kEightBits = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned bits = 0; bits < table.size(); ++bits)
        for (unsigned i = 0; i < 8; ++i)
            table[bits] |= uint64_t(bits >> (7 - i) & 1) << 8 * i;
    return table;
}();

// The same as bit 1 of each byte, and as a byte of $FF for each bit set.
constexpr std::array<uint64_t, 256> kEightHighBits = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned bits = 0; bits < table.size(); ++bits)
        table[bits] = kEightBits[bits] << 1;
    return table;
}();
constexpr std::array<uint64_t, 256> kEightMasks = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned bits = 0; bits < table.size(); ++bits)
        table[bits] = kEightBits[bits] * 0xFF;
    return table;
}();

// The next `dots` pixels of the output slots as they stand, lower slots in front of higher ones. A slot
// starts shifting when its counter has run down, and is empty after eight shifts. Returns whether any slot
// holds a pattern.
bool build_sprite_line(uint8_t (&line)[kSpriteLineSize], unsigned dots) {
    std::memset(line, 0, dots + kTileSize);
    bool any = false;
    for (int slot = kSpriteSlots - 1; slot >= 0; --slot) {
        const uint8_t lo = ppu.spr_lo[slot], hi = ppu.spr_hi[slot];
        if ((lo | hi) == 0) continue;
        any = true;
        const unsigned start = ppu.spr_x[slot];
        if (start >= dots) continue;
        const uint8_t attribute = ppu.spr_attr[slot];
        const uint8_t extra = uint8_t((attribute & kSpritePalette) << kLinePaletteShift) |
                              bit_if(attribute & kSpriteBehind, kLineBehind) |
                              bit_if(slot == 0, kLineSprite0);
        const uint64_t pixels = kEightBits[lo] | kEightBits[hi] << 1;
        const uint64_t shown = opaque_bytes(pixels) * 0xFF;
        uint64_t entries;
        std::memcpy(&entries, line + start, sizeof entries);
        entries = (entries & ~shown) | ((pixels | extra * kEveryByte) & shown);
        std::memcpy(line + start, &entries, sizeof entries);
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

// The same, the eight slots at once: a slot's planes shift left once for each dot after its counter ran out,
// which a multiplication by a power of two (looked up by a byte shuffle) does, eight at most.
[[gnu::target("ssse3")]] void move_sprite_slots_shuffled(unsigned dots) {
    static_assert(offsetof(Ppu, spr_hi) == offsetof(Ppu, spr_lo) + kSpriteSlots);
    static_assert(kSpriteSlots == 8 && kMaxTileDots <= UINT8_MAX);
    const __m128i zero = _mm_setzero_si128();
    const __m128i planes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ppu.spr_lo)); // low, then high
    const __m128i counters = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ppu.spr_x));
    const __m128i elapsed = _mm_set1_epi8(int8_t(dots));
    // The planted fault shifts the patterns one dot too few.
    const __m128i shifted =
        _mm_set1_epi8(int8_t(dots - (pn_tiles_planted_fault == PnTilesFault::kSlotShift)));
    const __m128i shifts = _mm_min_epu8(_mm_subs_epu8(shifted, counters), _mm_set1_epi8(kTileSize));
    const __m128i powers = _mm_unpacklo_epi8(
        _mm_shuffle_epi8(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0), shifts), zero);
    const __m128i byte = _mm_set1_epi16(0xFF);
    const __m128i low = _mm_and_si128(_mm_mullo_epi16(_mm_unpacklo_epi8(planes, zero), powers), byte);
    const __m128i high = _mm_and_si128(_mm_mullo_epi16(_mm_unpackhi_epi8(planes, zero), powers), byte);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ppu.spr_lo), _mm_packus_epi16(low, high));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ppu.spr_x), _mm_subs_epu8(counters, elapsed));
}

// --- Pixels ---

// The colours of a run of pixel dots, three before it first: those still on their way to the picture.
constexpr unsigned kColoursAhead = kColourDelayDots;
// The colour lookup takes sixteen pixels at a time, and may read and write up to fifteen past the run.
constexpr unsigned kLookupWidth = 16;

class ColourTable;

struct PixelRun {
    const uint8_t* sprites; // the sprite line from the first pixel of the run
    uint8_t* indices;       // [dots]: the palette index of pixel first_x + i
    uint8_t* backgrounds;   // [kColoursAhead + dots]: the colour of pixel first_x - 3 + i of the background
                            // alone, for the capture; null without it
    unsigned first_x;
    unsigned hit = kMaxTileDots; // the pixel (from first_x) at which sprite 0 hits, if one does
    // What no dot of the run changes, at hand.
    const ColourTable* colours;
    const uint8_t* palette; // the colours of the entries
    unsigned fine_x;
    bool show_bg, show_spr, drawn;
    bool can_hit; // sprite 0 is on the line and has not hit yet

    void load();
};

// The colours of the 32 palette entries, and the picture's indices for them: the colour, greyscale kept, and
// the emphasis above it. Made anew where the palette, greyscale or emphasis differ from what they were made
// from, which in most programs is seldom.
class ColourTable {
public:
    static const ColourTable& now() {
        static ColourTable table;
        const uint8_t grey = ppu.greyscale ? kColourBrightness : kColourMask;
        const uint16_t emphasis = uint16_t(output_emphasis() << kIndexEmphasisShift);
        if (!table.made_ || grey != table.grey_ || emphasis != table.emphasis_ ||
            std::memcmp(table.palette_, ppu.palette, kPaletteSize) != 0) [[unlikely]]
            table.make(grey, emphasis);
        return table;
    }

    uint8_t colour[kPaletteSize];
    uint16_t index[kPaletteSize];
    // The low bytes of `index` in order, and the high byte, which the emphasis alone makes.
    alignas(16) uint8_t index_low[kPaletteSize];
    uint8_t index_high;

private:
    void make(uint8_t grey, uint16_t emphasis) {
        std::memcpy(palette_, ppu.palette, kPaletteSize);
        grey_ = grey;
        emphasis_ = emphasis;
        made_ = true;
        for (unsigned i = 0; i < kPaletteSize; ++i) {
            colour[i] = palette_[i] & kColourMask;
            index[i] = uint16_t((colour[i] & grey) | emphasis);
            index_low[i] = uint8_t(index[i]);
        }
        index_high = uint8_t(emphasis >> 8);
    }

    uint8_t palette_[kPaletteSize];
    uint8_t grey_ = 0;
    uint16_t emphasis_ = 0;
    bool made_ = false;
};

void PixelRun::load() {
    colours = &ColourTable::now();
    palette = colours->colour;
    fine_x = ppu.fine_x;
    show_bg = ppu.show_bg;
    show_spr = ppu.show_spr;
    drawn = !ppu_picture_skipped;
    can_hit = ppu.cur_has_s0 && ppu.can_s0hit;
}

// A palette in every byte, as the bits above a pixel's.
constexpr uint64_t palette_bytes(unsigned palette) {
    return palette * (kEveryByte << 2);
}

// The pixels of a tile as its two planes have them, all in the palette of `palettes`.
inline uint64_t tile_indices(uint8_t low, uint8_t high, uint64_t palettes) {
    return (kEightBits[low] | kEightHighBits[high] | palettes) & kEightMasks[low | high];
}

// Where sprite 0 is opaque over an opaque background, it hits; except at the last pixel of the line.
inline void find_hit(PixelRun& run, unsigned dot, uint64_t sprites, uint64_t opaque) {
    uint64_t hits = sprites >> std::countr_zero(kLineSprite0) & opaque & opaque_bytes(sprites);
    if (dot + kTileSize == kScreenWidth) hits &= ~(uint64_t(1) << 8 * (kTileSize - 1));
    if (hits != 0) {
        run.hit = dot - run.first_x + unsigned(std::countr_zero(hits)) / 8;
        run.can_hit = false;
        ppu.can_s0hit = 0;
    }
}

// Of the tile that begins after `dot`, only whether sprite 0 hits: the colours of a tile that nothing sees,
// neither the picture nor the stages of the colour pipeline at the run's end.
inline void tile_hit(PixelRun& run, unsigned dot, uint64_t background) {
    if (!run.can_hit || !run.show_spr) return;
    uint64_t sprites;
    std::memcpy(&sprites, run.sprites + (dot - run.first_x), sizeof sprites);
    if (sprites != 0) find_hit(run, dot, sprites, opaque_bytes(background));
}

// The palette indices of the eight pixels composed by the tile that begins after `dot`, pixel x at dot x + 1,
// from the tile's `background`.
inline void tile_pixels(PixelRun& run, unsigned dot, uint64_t background) {
    const uint64_t opaque = opaque_bytes(background);
    const unsigned first = dot - run.first_x;
    if (run.drawn) [[likely]]
        std::memcpy(hw_frame_bg + pixel_number(dot), &opaque, sizeof opaque);
    if (run.backgrounds) [[unlikely]]
        for (unsigned i = 0; i < kTileSize; ++i)
            run.backgrounds[kColoursAhead + first + i] = run.palette[uint8_t(background >> 8 * i)];
    uint64_t sprites;
    std::memcpy(&sprites, run.sprites + first, sizeof sprites);
    uint64_t shown = background;
    if (run.show_spr && sprites != 0) [[unlikely]] {
        // Where a sprite is opaque it shows, unless it is behind an opaque background; there sprite 0 hits,
        // except at the last pixel of the line.
        const uint64_t sprite_opaque = opaque_bytes(sprites);
        if (run.can_hit) find_hit(run, dot, sprites, opaque);
        const uint64_t behind = sprites >> std::countr_zero(kLineBehind) & opaque;
        const uint64_t sprite_shown = (sprite_opaque & ~behind) * 0xFF;
        const uint64_t sprite_indices = (sprites & kLineColour * kEveryByte) | kPaletteSize / 2 * kEveryByte;
        shown = (background & ~sprite_shown) | (sprite_indices & sprite_shown);
    }
    std::memcpy(run.indices + first, &shown, sizeof shown);
}

// The colour table in registers, for sixteen lookups at a time: a byte shuffle looks each index up in the low
// bytes of both halves of the table, indices 16-31 in the second half, which a high bit set by the addition
// blanks in the other.
struct ShuffleTable {
    __m128i first_half, second_half, to_first, to_second, high;
};

[[gnu::target("ssse3")]] inline ShuffleTable shuffle_table(const ColourTable& table) {
    // Indices 0-15 keep the high bit clear only for the first half, 16-31 only for the second.
    const __m128i to_first = _mm_set1_epi8(0x70);
    return {.first_half = _mm_load_si128(reinterpret_cast<const __m128i*>(table.index_low)),
            .second_half = _mm_load_si128(reinterpret_cast<const __m128i*>(table.index_low + kLookupWidth)),
            .to_first = to_first,
            .to_second =
                pn_tiles_planted_fault == PnTilesFault::kShuffle ? to_first : _mm_set1_epi8(int8_t(0xF0)),
            .high = _mm_set1_epi8(int8_t(table.index_high))};
}

// The low bytes of the picture's indices for sixteen palette indices.
[[gnu::target("ssse3")]] inline __m128i look_up_sixteen(const ShuffleTable& table, __m128i index) {
    return _mm_or_si128(_mm_shuffle_epi8(table.first_half, _mm_add_epi8(index, table.to_first)),
                        _mm_shuffle_epi8(table.second_half, _mm_add_epi8(index, table.to_second)));
}

// ... and the sixteen indices, with the high byte.
[[gnu::target("ssse3")]] inline void store_sixteen(const ShuffleTable& table, __m128i colours,
                                                   uint16_t* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(colours, table.high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kLookupWidth / 2),
                     _mm_unpackhi_epi8(colours, table.high));
}

// The picture's indices of the three colours in the stages of the pipeline, the oldest first.
void stage_indices(uint16_t* out) {
    const unsigned emphasis = output_emphasis() << kIndexEmphasisShift;
    const uint8_t grey = ppu.greyscale ? kColourBrightness : kColourMask;
    for (unsigned i = 0; i < kColoursAhead; ++i)
        out[i] = uint16_t((ppu.color[kColoursAhead - 1 - i] & grey) | emphasis);
}

// Sixteen pixels of the run from pixel `i` as `tile_pixels` composes them where a sprite is in them, of which
// `lanes` are the run's: where a sprite is opaque it shows, unless it is behind an opaque background; there
// sprite 0 hits, except at the last pixel of the line.
[[gnu::target("ssse3")]] inline __m128i sprites_over(PixelRun& run, __m128i background, __m128i sprites,
                                                     unsigned i, unsigned lanes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sprite_clear = _mm_cmpeq_epi8(_mm_and_si128(sprites, _mm_set1_epi8(kLinePixel)), zero);
    const __m128i background_clear = _mm_cmpeq_epi8(background, zero);
    if (run.can_hit) {
        const __m128i not_sprite0 = _mm_cmpeq_epi8(_mm_and_si128(sprites, _mm_set1_epi8(kLineSprite0)), zero);
        unsigned hits = ~unsigned(_mm_movemask_epi8(
                            _mm_or_si128(not_sprite0, _mm_or_si128(sprite_clear, background_clear)))) &
                        lanes;
        const unsigned last_pixel = kScreenWidth - 1 - run.first_x;
        if (last_pixel - i < kLookupWidth) hits &= ~(1u << (last_pixel - i));
        if (hits != 0) {
            run.hit = i + unsigned(std::countr_zero(hits));
            run.can_hit = false;
            ppu.can_s0hit = 0;
        }
    }
    // Hidden where the sprite is clear, or behind an opaque background.
    const __m128i in_front = _mm_cmpeq_epi8(_mm_and_si128(sprites, _mm_set1_epi8(kLineBehind)), zero);
    const __m128i hidden = _mm_or_si128(
        sprite_clear, _mm_andnot_si128(in_front, _mm_andnot_si128(background_clear, _mm_set1_epi8(-1))));
    const uint8_t sprite_half = pn_tiles_planted_fault == PnTilesFault::kSpriteHalf ? 0 : kPaletteSize / 2;
    const __m128i sprite_indices =
        _mm_or_si128(_mm_and_si128(sprites, _mm_set1_epi8(kLineColour)), _mm_set1_epi8(int8_t(sprite_half)));
    return _mm_or_si128(_mm_and_si128(hidden, background), _mm_andnot_si128(hidden, sprite_indices));
}

// No sprite pixels, for a run that does not show sprites.
constexpr uint8_t kNoSprites[kSpriteLineSize] = {};

// Tiles `first`-`last` (exclusive) of the run as `tile_pixels` composes them, from the background line with
// the tiles' `fine_x` applied, sixteen pixels at a time. For a run without the background capture. With
// `kPicture` (a drawn run from its first tile, which no light gun sees) the colours that reach the picture
// during the run are looked up as they are composed and written to it: the three in the stages, then the
// run's own but its last three; where no sprite is in sixteen pixels, only the background's half of the table
// is looked at.
template <bool kPicture>
[[gnu::target("sse4.1")]] void compose_shuffled(PixelRun& run, const uint8_t* seen, unsigned first,
                                                unsigned last) {
    const __m128i one = _mm_set1_epi8(1);
    const __m128i all_lanes = _mm_set1_epi8(-1), first_lanes = _mm_set_epi64x(0, -1);
    const uint8_t* const sprite_line = run.show_spr ? run.sprites : kNoSprites;
    uint8_t* const indices = run.indices;
    uint8_t* const flags = run.drawn ? hw_frame_bg + pixel_number(run.first_x) : nullptr;
    [[maybe_unused]] ShuffleTable table;
    [[maybe_unused]] uint16_t* picture = nullptr;
    if constexpr (kPicture) {
        table = shuffle_table(*run.colours);
        picture = hw_frame_index + pixel_number(run.first_x);
        stage_indices(picture - kColoursAhead);
    }
    // The pixels from `i` on, all sixteen or the first eight; the colours of all sixteen where `to_picture`.
    const auto compose = [&](unsigned i, bool all, bool to_picture)
        __attribute__((target("sse4.1"), always_inline)) {
        const __m128i background = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + i));
        if (kPicture || flags) [[likely]] {
            const __m128i opaque = _mm_min_epu8(background, one);
            if (all)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(flags + i), opaque);
            else
                _mm_storel_epi64(reinterpret_cast<__m128i*>(flags + i), opaque);
        }
        const __m128i sprites = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sprite_line + i));
        if (_mm_testz_si128(sprites, all ? all_lanes : first_lanes)) [[likely]] {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + i), background);
            if (kPicture && to_picture)
                store_sixteen(table, _mm_shuffle_epi8(table.first_half, background), picture + i); // 0-15
        } else {
            const __m128i shown = sprites_over(run, background, sprites, i, all ? 0xFFFF : 0xFF);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + i), shown);
            if (kPicture && to_picture) store_sixteen(table, look_up_sixteen(table, shown), picture + i);
        }
    };
    // All but the last sixteen pixels (or eight) reach the picture whole.
    const unsigned end = last * kTileSize;
    unsigned i = first * kTileSize;
    for (; i + kLookupWidth < end; i += kLookupWidth)
        compose(i, true, true);
    compose(i, end - i == kLookupWidth, false);
    if constexpr (kPicture) {
        // The rest of the pixels that reach the picture: the last sixteen of them again, or all where there
        // are fewer.
        const unsigned reached = end - kColoursAhead;
        if (reached >= kLookupWidth) {
            const unsigned from = reached - kLookupWidth;
            const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + from));
            const unsigned to = from - (pn_tiles_planted_fault == PnTilesFault::kPictureTail);
            store_sixteen(table, look_up_sixteen(table, index), picture + to);
        } else {
            uint16_t rest[kLookupWidth];
            store_sixteen(table,
                          look_up_sixteen(table, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices))),
                          rest);
            std::memcpy(picture, rest, reached * sizeof *rest);
        }
    }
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

// `out`[i] for the pixel of palette index `indices`[i], i below `count`, entry by entry.
void look_up_from_table(const ColourTable& table, const uint8_t* indices, unsigned count, uint16_t* out) {
    for (unsigned i = 0; i < count; ++i)
        out[i] = table.index[indices[i]];
}

// The same, sixteen at a time, up to `count` rounded up to 16.
[[gnu::target("ssse3")]] void look_up_shuffled(const ColourTable& colours, const uint8_t* indices,
                                               unsigned count, uint16_t* out) {
    const ShuffleTable table = shuffle_table(colours);
    for (unsigned i = 0; i < count; i += kLookupWidth) {
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        store_sixteen(table, look_up_sixteen(table, index), out + i);
    }
}

// The background of the pixels a run of tiles composes, as a line of palette indices, a byte each (0 where
// the pixel is transparent): the two tiles in the shifters, then the tiles of the run's fetches in turn,
// eight pixels each. Tile k of the run shows the eight pixels from tile k's `fine_x` on, read before its own
// fetches push their tile in; where the background is not shown the whole line stays transparent.
constexpr unsigned kMaxTiles = kMaxTileDots / kTileSize;
constexpr unsigned kShifterTiles = 2;
constexpr unsigned kBackgroundLineSize = (kShifterTiles + kMaxTiles + 1) * kTileSize + kLookupWidth;

// The planes and palettes of the run's fetches, a tile each, with room for one past the last.
struct FetchedTiles {
    uint8_t low[kMaxTiles + 1], high[kMaxTiles + 1], latch[kMaxTiles + 1];
};

// The palette indices of fetched tiles `first`-`last` (exclusive) into their places in `line`, one by one.
void decode_from_table(const FetchedTiles& fetched, unsigned first, unsigned last, uint8_t* line) {
    for (unsigned tile = first; tile < last; ++tile) {
        const uint64_t pixels =
            tile_indices(fetched.low[tile], fetched.high[tile], palette_bytes(fetched.latch[tile]));
        std::memcpy(line + (kShifterTiles + tile) * kTileSize, &pixels, sizeof pixels);
    }
}

// The same, two tiles at a time: a byte shuffle spreads each plane byte over eight bytes, whose bits a
// compare picks out, the first pixel from bit 7. May write the eight pixels of the tile after the last.
[[gnu::target("ssse3")]] void decode_shuffled(const FetchedTiles& fetched, unsigned first, unsigned last,
                                              uint8_t* line) {
    const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m128i spread_high = _mm_setr_epi8(2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m128i bits = _mm_set1_epi64x(0x0102040810204080);
    const __m128i one = _mm_set1_epi8(1);
    const uint8_t* const second_highs = fetched.high + (pn_tiles_planted_fault != PnTilesFault::kPairPlane);
    for (unsigned tile = first; tile < last; tile += 2) {
        const unsigned second_high = second_highs[tile];
        const __m128i planes = _mm_cvtsi32_si128(fetched.low[tile] | fetched.low[tile + 1] << 8 |
                                                 fetched.high[tile] << 16 | second_high << 24);
        const __m128i two_palettes = _mm_cvtsi32_si128(fetched.latch[tile] | fetched.latch[tile + 1] << 8);
        const __m128i low = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(planes, spread), bits), bits);
        const __m128i high = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(planes, spread_high), bits), bits);
        const __m128i palettes = _mm_slli_epi16(_mm_shuffle_epi8(two_palettes, spread), 2);
        const __m128i pixels =
            _mm_or_si128(_mm_and_si128(low, one), _mm_and_si128(high, _mm_add_epi8(one, one)));
        const __m128i indices = _mm_and_si128(_mm_or_si128(pixels, palettes), _mm_or_si128(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + (kShifterTiles + tile) * kTileSize), indices);
    }
}

// The run's background line, before its fetches: the two tiles in the shifters as they stand, or a line
// that stays transparent where the background is not shown.
void start_background_line(const PixelRun& run, unsigned tiles, uint8_t* line) {
    if (!run.show_bg) {
        std::memset(line, 0, (kShifterTiles + tiles) * kTileSize + kLookupWidth);
        return;
    }
    const uint32_t patterns = load_shifter(kPatternShifter);
    const uint64_t drawn =
        background_indices(eight_pixels(uint16_t(patterns >> 16)), eight_pixels(ppu.attr_lo));
    const uint64_t next = background_indices(eight_pixels(uint16_t(patterns)), ppu.attr_latch * kEveryByte);
    std::memcpy(line, &drawn, sizeof drawn);
    std::memcpy(line + kTileSize, &next, sizeof next);
}

// ... and after them: the fetched tiles from `first_pushed` on, tile k's fetches only being seen from tile
// k + 2 on. The line before `first_pushed` + 2 is left as it is but for the shifters.
void end_background_line(const PixelRun& run, const FetchedTiles& fetched, unsigned first_pushed,
                         unsigned tiles, uint8_t* line) {
    if (!run.show_bg) return;
    if (pn_colour_lookup == PnColourLookup::kShuffle)
        decode_shuffled(fetched, first_pushed, tiles, line);
    else
        decode_from_table(fetched, first_pushed, tiles, line);
}

// The planted fault of the decode: each tile of the line shows its right half on the left and its left half
// on the right.
void swap_tile_halves(uint8_t* seen, unsigned tiles) {
    for (unsigned tile = 0; tile < tiles; ++tile) {
        uint64_t pixels;
        std::memcpy(&pixels, seen + tile * kTileSize, sizeof pixels);
        pixels = pixels >> 32 | pixels << 32;
        std::memcpy(seen + tile * kTileSize, &pixels, sizeof pixels);
    }
}

// The eight background pixels of tile `tile` of the run, from the line with the tile's `fine_x` applied.
inline uint64_t tile_background(const uint8_t* seen, unsigned tile) {
    uint64_t pixels;
    std::memcpy(&pixels, seen + tile * kTileSize, sizeof pixels);
    return pixels;
}

// The colours that reach the picture at the run's `dots` dots, and the watchers that see them: the three
// in the stages of the pipeline first, then the run's own but its last three, which take their places.
void output_colours(const PixelRun& run, unsigned dots, uint64_t zapper_clock) {
    const unsigned first_out = run.first_x - kColourDelayDots;
    // Nothing sees the colours of a frame that is not drawn, but a light gun.
    if (ppu_picture_skipped && hw_zapper.port == 0) return;
    uint16_t out[kColoursAhead + kMaxTileDots + kLookupWidth];
    stage_indices(out);
    const ColourTable& table = *run.colours;
    if (pn_colour_lookup == PnColourLookup::kShuffle)
        look_up_shuffled(table, run.indices, dots - kColoursAhead, out + kColoursAhead);
    else
        look_up_from_table(table, run.indices, dots - kColoursAhead, out + kColoursAhead);
    if (!ppu_picture_skipped) std::memcpy(hw_frame_index + pixel_number(first_out), out, dots * sizeof *out);

    if (run.backgrounds && !ppu_picture_skipped) [[unlikely]] {
        for (unsigned i = 0; i < dots; ++i) {
            // The pipe as it stands at the output: the newest colour first.
            for (unsigned stage = 0; stage <= kColourDelayDots; ++stage)
                cyc_background_pipe[stage] = run.backgrounds[i + kColourDelayDots - stage];
            if (cyc_background_output)
                cyc_background_output(pixel_number(first_out + i), output_emphasis(), ppu.greyscale);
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

// Where the bytes of video memory lie for a board of plain video memory: the four nametables, and each of the
// eight pattern slots whose cells lie in one piece (null for one that does not: CHR RAM that wraps inside
// it), as the fetches would find them one by one. They follow from the board's choices alone, so they are
// made anew only where those differ from what they were made from.
class VideoMemory {
public:
    // Null where a board picks the nametable by address.
    static const VideoMemory* now() {
        static VideoMemory memory;
        if (hw_cart_drives_nt_a10()) return nullptr;
        if (!memory.made_ || !memory.choices_.current()) [[unlikely]]
            memory.make(Choices::now());
        return &memory;
    }

    // All four slots of the pattern table at `table` (0 or 1) lie in one piece each.
    bool table_whole(unsigned table) const { return whole_[table]; }
    const uint8_t* nametable(uint16_t address) const {
        return nametables_[(address & kNametableSelect) >> 10];
    }
    // Null where the slot does not lie in one piece.
    const uint8_t* patterns(uint16_t address) const { return patterns_[address / kChrSlotSize]; }

private:
    struct Choices {
        const uint8_t* chr;
        uint32_t chr_off[kSlotCount];
        uint32_t chr_size;
        uint8_t mirroring, four_screen, chr_is_ram;

        static Choices now() {
            Choices choices{.chr = hw_cart_chr_data,
                            .chr_size = hw_cart.chr_size,
                            .mirroring = hw_cart.mirroring,
                            .four_screen = hw_cart.header.four_screen,
                            .chr_is_ram = hw_cart.chr_is_ram};
            std::memcpy(choices.chr_off, hw_cart.chr_off, sizeof choices.chr_off);
            return choices;
        }
        // The cartridge's as they stand.
        bool current() const {
            const bool banks_seen = pn_tiles_planted_fault != PnTilesFault::kStale;
            return chr == hw_cart_chr_data &&
                   (std::memcmp(chr_off, hw_cart.chr_off, sizeof chr_off) == 0 || !banks_seen) &&
                   chr_size == hw_cart.chr_size && mirroring == hw_cart.mirroring &&
                   four_screen == hw_cart.header.four_screen && chr_is_ram == hw_cart.chr_is_ram;
        }
    };

    void make(const Choices& choices) {
        choices_ = choices;
        made_ = true;
        for (unsigned select = 0; select < std::size(nametables_); ++select)
            nametables_[select] = &nametable_cell(uint16_t(kNametableStart | select * kNametableSize));
        whole_[0] = whole_[1] = true;
        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            const uint16_t first = uint16_t(slot * kChrSlotSize);
            const uint32_t index = hw_cart_chr_index(first);
            const bool whole =
                hw_cart_chr_index(uint16_t(first + kChrSlotSize - 1)) == index + kChrSlotSize - 1;
            patterns_[slot] = whole ? hw_cart_chr_data + index : nullptr;
            whole_[slot / kTableSlots] &= whole;
        }
    }

    static constexpr unsigned kTableSlots = kSlotCount / 2;
    Choices choices_;
    bool made_ = false;
    const uint8_t* nametables_[4];
    const uint8_t* patterns_[kSlotCount];
    bool whole_[2];
};

// The four fetches of a tile from `memory`: what `tile_fetches<true>` leaves, from the bytes straight. For a
// pattern table that lies in one piece.
inline void tile_fetches_from(const VideoMemory& memory) {
    const uint8_t* const nametable = memory.nametable(ppu.v);
    const uint8_t tile = nametable[nametable_address() % kNametableSize];
    const uint8_t quadrant = attribute_quadrant(nametable[attribute_address() % kNametableSize]);
    unsigned row = ppu.v >> kFineYShift;
    if (pn_tiles_planted_fault == PnTilesFault::kFetch) [[unlikely]]
        row = (row + 1) % kTileSize;
    const uint16_t low_address =
        uint16_t(ppu.bg_table << kPatternTableShift | tile << kPatternTileShift | row);
    const uint8_t* const slot = memory.patterns(low_address);
    const uint8_t low = slot[low_address % kChrSlotSize];
    const uint8_t high = slot[(low_address | kPatternHighPlane) % kChrSlotSize];

    leave_fetched_tile(low_address, low, high, quadrant);

    const uint32_t next_tile = ppu_hle_spread8[high] << 1 | ppu_hle_spread8[low];
    store_shifter(kPatternShifter, load_shifter(kPatternShifter) << 16 | next_tile);
    constexpr uint32_t kEightPixels = 0x5555;
    store_shifter(kAttributeShifter, load_shifter(kAttributeShifter) << 16 | ppu.attr_latch * kEightPixels);
    ppu.attr_latch = quadrant;
    increment_coarse_x();
}

// The row of tiles that a run fetches from `memory`. Within a run only coarse X moves (and with it the
// nametable, where it wraps), so the row of the attribute table and the pattern row stay, and each attribute
// byte, which four tiles share, is read once.
class TileRow {
public:
    explicit TileRow(const VideoMemory& memory) {
        constexpr unsigned kAttributeTable = 0x03C0;
        const unsigned v = ppu.v;
        first_column_ = v & kCoarseX;
        const unsigned coarse_y = (v & kCoarseY) >> kCoarseYShift;
        fine_ = v >> kFineYShift;
        if (pn_tiles_planted_fault == PnTilesFault::kFetch) [[unlikely]]
            fine_ = (fine_ + 1) % kTileSize;
        table_ = ppu.bg_table << kPatternTableShift;
        quadrant_shift_ = (coarse_y & 2) * 2;
        for (unsigned slot = 0; slot < kTableSlots; ++slot)
            rows_[slot] = memory.patterns(uint16_t(table_ + slot * kChrSlotSize)) + fine_;
        in_a_row_ = true;
        for (unsigned slot = 1; slot < kTableSlots; ++slot)
            in_a_row_ &= rows_[slot] == rows_[0] + slot * kChrSlotSize;
        for (unsigned side = 0; side < 2; ++side) {
            const uint8_t* const nametable = memory.nametable(uint16_t(v ^ side * kNametableX));
            names_[side] = nametable + (coarse_y << kCoarseYShift);
            attributes_[side] = nametable + kAttributeTable + coarse_y / 4 * 8;
        }
    }

    struct Tile {
        uint8_t number, low, high, latch;
    };

    // Tile `tile` of the run.
    Tile at(unsigned tile) const {
        const unsigned place = first_column_ + tile, side = place / kColumns, column = place % kColumns;
        const uint8_t number = names_[side][column];
        const uint8_t* const row = pattern_row<false>(number);
        const uint8_t quadrant = attributes_[side][column / 4] >> (quadrant_shift_ + (column & 2)) & 3;
        return {number, row[0], row[kPatternHighPlane], quadrant};
    }

    // The palette indices of tiles `first`-`last` (exclusive) into their places in the background line.
    void decode(unsigned first, unsigned last, uint8_t* line) const {
        uint8_t* out = line + (kShifterTiles + first) * kTileSize;
        for (unsigned side = 0; side < 2; ++side) {
            const unsigned from = std::max(first_column_ + first, side * kColumns);
            const unsigned to = std::min(first_column_ + last, (side + 1) * kColumns);
            if (from >= to) continue;
            if (in_a_row_)
                out = decode_columns<true>(side, from % kColumns, to - side * kColumns, out);
            else
                out = decode_columns<false>(side, from % kColumns, to - side * kColumns, out);
        }
    }

    unsigned first_column() const { return first_column_; }
    unsigned fine() const { return fine_; }
    unsigned table() const { return table_; }

private:
    static constexpr unsigned kColumns = kScreenWidth / kTileSize;
    static constexpr unsigned kTableSlots = kSlotCount / 2;
    static constexpr unsigned kTilesPerSlot = kChrSlotSize >> kPatternTileShift;

    // The low plane's byte of the row of tile `number`, the high plane's eight bytes on.
    template <bool kInARow>
    const uint8_t* pattern_row(uint8_t number) const {
        if constexpr (kInARow) return rows_[0] + (unsigned(number) << kPatternTileShift);
        return rows_[number / kTilesPerSlot] + (number % kTilesPerSlot << kPatternTileShift);
    }

    // Columns `column`-`end` (exclusive) of nametable `side`, to `out` on; returns where they end.
    template <bool kInARow>
    [[gnu::noinline]] uint8_t* decode_columns(unsigned side, unsigned column, unsigned end,
                                              uint8_t* out) const {
        static constexpr uint64_t kPalettes[4] = {palette_bytes(0), palette_bytes(1), palette_bytes(2),
                                                  palette_bytes(3)};
        const uint8_t* const names = names_[side];
        const uint8_t* const attributes = attributes_[side];
        // The planted fault gives the fourth tile of an attribute byte the third one's pattern.
        const uint8_t* const fourth_names = names - (pn_tiles_planted_fault == PnTilesFault::kRowGroup);
        // Tile `number` in place `place` from `out`.
        const auto put = [&](unsigned place, uint8_t number, uint64_t palettes) {
            const uint8_t* const row = pattern_row<kInARow>(number);
            const uint64_t pixels = tile_indices(row[0], row[kPatternHighPlane], palettes);
            std::memcpy(out + place * kTileSize, &pixels, sizeof pixels);
        };
        while (column < end) {
            // The left two tiles of an attribute byte's quadrant, then the right two.
            const unsigned byte = attributes[column / 4] >> quadrant_shift_;
            const uint64_t left = kPalettes[byte & 3], right = kPalettes[byte >> 2 & 3];
            const unsigned count = column % 4 == 0 && end - column >= 4 ? 4 : 1;
            if (count == 4) {
                put(0, names[column], left);
                put(1, names[column + 1], left);
                put(2, names[column + 2], right);
                put(3, fourth_names[column + 3], right);
            } else {
                put(0, names[column], column & 2 ? right : left);
            }
            column += count;
            out += count * kTileSize;
        }
        return out;
    }

    unsigned first_column_, fine_, table_, quadrant_shift_;
    const uint8_t* rows_[kTableSlots];
    bool in_a_row_;
    const uint8_t* names_[2];
    const uint8_t* attributes_[2];
};

// The fetches of a run of `tiles` tiles from `memory`: what as many calls of `tile_fetches_from` leave, and,
// where `line` is not null, the palette indices of the tiles from `first_decoded` on in their places in it.
// Only the last tiles leave anything in the record: the shifters, `v` and the latches.
void fetch_tiles_from(const VideoMemory& memory, unsigned tiles, uint8_t* line, unsigned first_decoded) {
    const TileRow row(memory);
    if (line) row.decode(first_decoded, tiles, line);

    FetchedTiles fetched;
    for (unsigned tile = tiles >= 3 ? tiles - 3 : 0; tile < tiles; ++tile) {
        const TileRow::Tile fetch = row.at(tile);
        fetched.low[tile] = fetch.low;
        fetched.high[tile] = fetch.high;
        fetched.latch[tile] = fetch.latch;
    }
    const unsigned last = tiles - 1;
    const unsigned number = row.at(last).number;
    leave_fetched_tile(uint16_t(row.table() | number << kPatternTileShift | row.fine()), fetched.low[last],
                       fetched.high[last], fetched.latch[last]);
    // Each fetch shifted a tile's sixteen bits and the palette latch before it into the shifters.
    constexpr uint32_t kEightPixels = 0x5555;
    const auto bits = [&](unsigned tile) {
        return uint32_t(ppu_hle_spread8[fetched.high[tile]] << 1 | ppu_hle_spread8[fetched.low[tile]]);
    };
    const auto latch_before = [&](unsigned tile) {
        return uint32_t(tile == 0 ? ppu.attr_latch : fetched.latch[tile - 1]);
    };
    if (tiles == 1) {
        store_shifter(kPatternShifter, load_shifter(kPatternShifter) << 16 | bits(last));
        store_shifter(kAttributeShifter,
                      load_shifter(kAttributeShifter) << 16 | latch_before(last) * kEightPixels);
    } else {
        store_shifter(kPatternShifter, bits(last - 1) << 16 | bits(last));
        store_shifter(kAttributeShifter,
                      latch_before(last - 1) * kEightPixels << 16 | latch_before(last) * kEightPixels);
    }
    ppu.attr_latch = fetched.latch[last];
    // Coarse X moved once a tile, into the other nametable where it wrapped.
    constexpr unsigned kColumns = kScreenWidth / kTileSize;
    const unsigned place = row.first_column() + tiles;
    const unsigned wrapped = place >= kColumns ? kNametableX : 0;
    ppu.v = uint16_t(((ppu.v ^ wrapped) & ~unsigned(kCoarseX)) | place % kColumns);
}

// A pattern byte as a fetch reads it, straight from `memory` where that has its slot.
inline uint8_t read_pattern_from(const VideoMemory* memory, uint16_t address) {
    const uint8_t* const slot = memory ? memory->patterns(address) : nullptr;
    return slot ? slot[address % kChrSlotSize] : read_pattern(address);
}

// --- The end of a line ---

// A dot of the sprite fetches, dots 257-320, as the render span runs it: the step `step` of fetching a slot.
// What no dot here changes, or changes the same on every dot, is left to the caller.
template <unsigned step>
inline void sprite_fetch_dot(unsigned dot) {
    constexpr bool kReads = step % 2 == 1; // dot 257 latches an address, dot 258 reads
    ppu.dot = uint16_t(dot);
    ppu.oam_latch = ppu.oam_buffer;
    if constexpr (kReads) latch_low_address();
    sprite_fetch(step);
    if constexpr (!kReads) latch_low_address();
    if constexpr (kReads) bg_commit(kFirstSpriteFetchDot + 1);
    ppu.oam_buffer = ppu.oam_buffer_in;
}

// The eight dots of the fetches of slot `slot` from dot `dot` on, but for what the first slot's dots do to
// `v` and the shifters: four bytes of secondary OAM into the slot, the line's nametable byte read twice, then
// the two planes of the sprite's row (from `memory` where it has their slot). Leaves what the eight dots
// leave, their bus and latch as the last dot does, and tells the board of A12 as they do, `first_clock` being
// the clock of dot 256.
void sprite_slot_fetches(unsigned slot, unsigned dot, bool a12_heard, uint64_t first_clock,
                         const VideoMemory* memory) {
    const uint8_t y = oam2_cell();
    advance_oam2_addr();
    const uint8_t tile = oam2_cell();
    advance_oam2_addr();
    const uint8_t attribute = oam2_cell();
    advance_oam2_addr();
    uint8_t x = oam2_cell();
    if (pn_tiles_planted_fault == PnTilesFault::kSpriteFetch) [[unlikely]]
        ++x;
    ppu.sprite_row = row_in_sprite(y);
    ppu.load_tile = tile;
    ppu.spr_attr[slot] = ppu.load_attr = attribute;
    ppu.spr_x[slot] = x;
    if (a12_heard) [[unlikely]]
        tell_a12(0, first_clock + (dot - kLastPixelDot));
    ppu.fetch_data = nametable_cell(nametable_address());

    copy_bits(ppu.par_chr, tile << kPatternTileShift, kPatternTile);
    const uint16_t low_address = sprite_pattern_address(0);
    if (a12_heard) [[unlikely]]
        tell_a12(low_address >> kPatternTableShift & 1, first_clock + (dot + 4 - kLastPixelDot));
    const uint8_t low = read_pattern_from(memory, low_address);
    const uint16_t high_address = sprite_pattern_address(kPatternHighPlane);
    const uint8_t high = read_pattern_from(memory, high_address);
    const bool on_line = ppu.sprite_row < sprite_height();
    const bool flipped = ppu.spr_attr[slot] & kSpriteFlipX;
    ppu.spr_lo[slot] = !on_line ? 0 : flipped ? reverse_bits(low) : low;
    ppu.spr_hi[slot] = !on_line ? 0 : flipped ? reverse_bits(high) : high;
    ppu.vbus = (high_address & kBusHighByte) | high;
    ppu.octal_latch = uint8_t(high_address);
    ppu.commit = 0;
    ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in = oam2_cell();
    advance_oam2_addr();
    ppu.dot = uint16_t(dot + kTileSize - 1);
}

// Dots 257-320 where secondary OAM is read from its first cell on: what the eight calls of
// `sprite_slot_fetches` leave, with the slots' bytes read in a row and, where the board does not hear A12,
// the nametable byte, which is then the same for every slot, read once.
void sprite_fetches_in_a_row(bool a12_heard, uint64_t first_clock, const VideoMemory* memory) {
    const uint8_t shifted = pn_tiles_planted_fault == PnTilesFault::kSpriteFetch;
    const unsigned height = sprite_height();
    uint16_t high_address = 0;
    uint8_t high = 0;
    for (unsigned slot = 0; slot < kSpriteSlots; ++slot) {
        const uint8_t* const cells = ppu.oam2 + slot * kSpriteBytes;
        if (!a12_heard && slot + 1 < kSpriteSlots && row_in_sprite(cells[kSpriteY]) >= height) {
            // A sprite not on the line loads empty planes, and where the board does not hear A12 its reads
            // change nothing that the last slot's do not set again.
            ppu.spr_attr[slot] = cells[kSpriteAttributes];
            ppu.spr_x[slot] = uint8_t(cells[kSpriteX] + shifted);
            ppu.spr_lo[slot] = ppu.spr_hi[slot] = 0;
            continue;
        }
        ppu.sprite_row = row_in_sprite(cells[kSpriteY]);
        ppu.load_tile = cells[kSpriteTile];
        const uint8_t attribute = ppu.spr_attr[slot] = ppu.load_attr = cells[kSpriteAttributes];
        ppu.spr_x[slot] = uint8_t(cells[kSpriteX] + shifted);
        const unsigned dot = kFirstSpriteFetchDot + slot * kTileSize;
        if (a12_heard) [[unlikely]] {
            tell_a12(0, first_clock + (dot - kLastPixelDot));
            ppu.fetch_data = nametable_cell(nametable_address());
        }
        copy_bits(ppu.par_chr, ppu.load_tile << kPatternTileShift, kPatternTile);
        const uint16_t low_address = sprite_pattern_address(0);
        if (a12_heard) [[unlikely]] {
            const bool wrong_table = pn_tiles_planted_fault == PnTilesFault::kRowA12;
            const unsigned table = wrong_table ? ppu.bg_table : low_address >> kPatternTableShift & 1;
            tell_a12(table, first_clock + (dot + 4 - kLastPixelDot));
        }
        const uint8_t low = read_pattern_from(memory, low_address);
        high_address = sprite_pattern_address(kPatternHighPlane);
        high = read_pattern_from(memory, high_address);
        const bool on_line = ppu.sprite_row < height;
        const bool flipped = attribute & kSpriteFlipX;
        ppu.spr_lo[slot] = !on_line ? 0 : flipped ? reverse_bits(low) : low;
        ppu.spr_hi[slot] = !on_line ? 0 : flipped ? reverse_bits(high) : high;
    }
    if (!a12_heard) ppu.fetch_data = nametable_cell(nametable_address());
    ppu.vbus = (high_address & kBusHighByte) | high;
    ppu.octal_latch = uint8_t(high_address);
    ppu.commit = 0;
    ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in = ppu.oam2[kSecondaryOamSize - 1];
    move_oam2_addr(kSecondaryOamSize); // the last of the 32 steps from the first cell fills it
    ppu.dot = uint16_t(kLastSpriteFetchDot);
}

// Tells the board of A12 as dot `dot` leaves the bus, `first_clock` being the clock of dot 256.
inline void a12_after(unsigned dot, uint64_t first_clock) {
    tell_a12(ppu.vbus >> kPatternTableShift & 1, first_clock + (dot - kLastPixelDot));
}

// The sprite fetches of slots `first`-`last` (exclusive) slot by slot: each in one step where reads drive the
// bus, else dot by dot.
void sprite_fetches_by_slot(unsigned first, unsigned last, bool direct, bool a12_heard, uint64_t first_clock,
                            const VideoMemory* memory) {
    for (unsigned slot = first; slot < last; ++slot) {
        const unsigned dot = kFirstSpriteFetchDot + slot * kTileSize;
        if (slot == 0) increment_y();
        if (direct) {
            // The first slot's dots also shift the background and take the horizontal scroll, before the
            // first read of the nametable; neither changes what the fetches read or leave.
            if (slot == 0) {
                shift_background();
                if (pn_tiles_planted_fault != PnTilesFault::kLineEnd) [[likely]]
                    copy_bits(ppu.v, ppu.t, kHorizontalScroll);
            }
            sprite_slot_fetches(slot, dot, a12_heard, first_clock, memory);
            if (first != 0 && pn_tiles_planted_fault == PnTilesFault::kLinePiece) [[unlikely]]
                ++ppu.spr_x[slot];
            continue;
        }
        sprite_fetch_dot<0>(dot);
        if (a12_heard) [[unlikely]]
            a12_after(dot, first_clock);
        if (slot == 0) {
            shift_background();
            if (pn_tiles_planted_fault != PnTilesFault::kLineEnd) [[likely]]
                copy_bits(ppu.v, ppu.t, kHorizontalScroll);
        }
        sprite_fetch_dot<1>(dot + 1);
        sprite_fetch_dot<2>(dot + 2);
        sprite_fetch_dot<3>(dot + 3);
        sprite_fetch_dot<4>(dot + 4);
        if (a12_heard) [[unlikely]]
            a12_after(dot + 4, first_clock);
        sprite_fetch_dot<5>(dot + 5);
        sprite_fetch_dot<6>(dot + 6);
        sprite_fetch_dot<7>(dot + 7);
        if (first != 0 && pn_tiles_planted_fault == PnTilesFault::kLinePiece) [[unlikely]]
            ++ppu.spr_x[slot];
    }
}

// Where a piece of the line's end may begin or end: at dot 256, after each sprite slot and prefetched tile,
// and at the line's last dot.
constexpr bool is_line_end_bound(unsigned dot) {
    return dot == unsigned(kLastDot) ||
           (dot >= unsigned(kLastPixelDot) && dot <= unsigned(kLastPrefetchDot) && dot % kTileSize == 0);
}

// The last bound of a piece from `start` (a bound) within `most` dots, or `start` where none lies there.
unsigned line_end_piece_end(unsigned start, unsigned most) {
    const unsigned end = start + most;
    if (end >= unsigned(kLastDot)) return kLastDot;
    const unsigned bound = std::min(end, unsigned(kLastPrefetchDot));
    return std::max(start, bound - bound % kTileSize);
}

// Dots `start`-`end` of dots 257-340 of a render span, both bounds of pieces: the sprite fetches for the next
// line, the fetches of its first two tiles and the two nametable fetches that end the line. Leaves every
// record and output exactly as the span's own dots do.
void run_line_end(unsigned start, unsigned end) {
    const unsigned dots = end - start;
    // The clock of dot 256.
    const uint64_t first_clock = ppu.nat.nat_clock - (start - kLastPixelDot);
    const bool a12_heard = board_hears_a12();
    if (start == unsigned(kLastPixelDot)) {
        // The three pixels still on their way out; the stages then fill with the last.
        if (!ppu_picture_skipped) {
            const uint16_t emphasis = uint16_t(output_emphasis() << kIndexEmphasisShift);
            for (unsigned stage = kColourDelayDots, x = kScreenWidth - kColourDelayDots; stage > 0;
                 --stage, ++x)
                hw_frame_index[pixel_number(x)] = apply_greyscale(ppu.color[stage - 1]) | emphasis;
        }
        std::memset(ppu.color, ppu.color[0], sizeof ppu.color);
    }

    // What the board hears of A12 may move its banks.
    const VideoMemory* const memory = a12_heard ? nullptr : VideoMemory::now();
    if (start < unsigned(kLastSpriteFetchDot)) {
        // Dots 257-320. `v` takes its next row as dot 257 begins and its horizontal scroll as dot 258 does.
        ppu.cur_has_s0 = ppu.next_has_s0;
        ppu.oam_addr = 0;
        // Reads drive the bus on every even dot, and nothing writes.
        const bool direct = ppu.rd && !ppu.wr;
        const unsigned last = std::min(end, unsigned(kLastSpriteFetchDot));
        if (start == unsigned(kLastPixelDot) && last == unsigned(kLastSpriteFetchDot) && direct &&
            ppu.oam2_addr == 0 && !ppu.oam2_full) {
            // The first slot's dots also move `v` and shift the background, as `sprite_fetches_by_slot` says.
            increment_y();
            shift_background();
            if (pn_tiles_planted_fault != PnTilesFault::kLineEnd) [[likely]]
                copy_bits(ppu.v, ppu.t, kHorizontalScroll);
            sprite_fetches_in_a_row(a12_heard, first_clock, memory);
        } else {
            sprite_fetches_by_slot((start - kLastPixelDot) / kTileSize, (last - kLastPixelDot) / kTileSize,
                                   direct, a12_heard, first_clock, memory);
        }
    }

    // Dots 321-336, which shift the background as the tiles do.
    const unsigned first_tile = std::max(start, unsigned(kLastSpriteFetchDot));
    const unsigned last_tile = std::min(end, unsigned(kLastPrefetchDot));
    for (unsigned dot = first_tile; dot < last_tile; dot += kTileSize) {
        // Each dot reads secondary OAM where the fetches left its address.
        ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in = oam2_cell();
        if (memory && memory->table_whole(ppu.bg_table))
            tile_fetches_from(*memory);
        else
            tile_fetches<true>(dot);
        if (a12_heard) [[unlikely]] {
            tell_a12(0, first_clock + (dot - kLastPixelDot) + 1);
            tell_a12(ppu.bg_table, first_clock + (dot - kLastPixelDot) + 5);
        }
    }

    if (end == unsigned(kLastDot)) {
        // Dots 337-340: a nametable byte twice, and secondary OAM is rewound for the next clear.
        if (a12_heard) [[unlikely]]
            tell_a12(0, first_clock + (kLastPrefetchDot + 1 - kLastPixelDot));
        ppu.oam_latch = ppu.oam_buffer;
        ppu.oam_buffer = ppu.oam_buffer_in = oam2_cell();
        ppu.vbus = nametable_address();
        latch_low_address();
        const uint8_t tile = uint8_t(read_latched(nametable_address()));
        copy_bits(ppu.par_chr, tile << kPatternTileShift, kPatternTile);
        ppu.vbus = nametable_address();
        latch_low_address();
        ppu.fetch_data = read_latched(nametable_address());
        ppu.commit = 0;
        ppu.oam2_reset = 0;
        ppu.oam2_addr = ppu.oam2_full = 0;
    }

    ppu.ale = 0;
    ppu.rd = 1;
    run_sprite0_pipeline(dots, dots);
    ppu.overflow_late = ppu.overflow;
    ppu.dot = uint16_t(end);
    ppu.nat.nat_clock += dots;
    io_bus_decay_span(dots);
    pn_hr_line_end_dots += dots;
}

} // namespace

unsigned dots_before_tiles(unsigned most) {
    const unsigned dot = ppu.dot;
    if (!pn_tiles_enabled || dot >= unsigned(kLastDot) || board_watches_dots()) return most;
    // To the next tile, or the next bound of a piece of the line's end.
    const unsigned to_boundary =
        dot > unsigned(kLastPrefetchDot) ? kLastDot - dot : (kTileSize - dot % kTileSize) % kTileSize;
    return to_boundary == 0 ? most : std::min(most, to_boundary);
}

namespace {

// At least one tile can run from here.
bool tiles_can_start(unsigned most) {
    const unsigned start = ppu.dot;
    return pn_tiles_enabled && dot_kind == kDotRenderSpan && start % kTileSize == 0 &&
           start >= unsigned(kFirstTileStartDot) && start <= unsigned(kLastTileStartDot) &&
           most >= unsigned(kTileSize) && !board_watches_dots();
}

unsigned run_tiles(unsigned most) {
    if (!tiles_can_start(most)) return 0;
    const unsigned start = ppu.dot;
    const unsigned tiles = std::min<unsigned>(most / kTileSize, (kLastPixelDot - start) / kTileSize);
    const unsigned dots = tiles * kTileSize;

    // The sprite unit reads only OAM and secondary OAM, which nothing else here touches.
    sprite_unit_dots(start + 1, start + dots);

    uint8_t sprites[kSpriteLineSize];
    if (build_sprite_line(sprites, dots) && ppu.show_spr) {
        ++ppu_native_sprite_spans;
        ppu_native_sprite_dots += dots;
    }
    uint8_t indices[kMaxTileDots + kLookupWidth], backgrounds[kColoursAhead + kMaxTileDots];
    PixelRun run{.sprites = sprites,
                 .indices = indices,
                 .backgrounds = cyc_background_enabled ? backgrounds : nullptr,
                 .first_x = start};
    run.load();
    // Pixels start - 3 to start - 1 are in the stages, the newest first.
    for (unsigned i = 0; i < kColoursAhead; ++i)
        backgrounds[i] = cyc_background_pipe[kColoursAhead - 1 - i];

    // Reads on even dots: the strobes as the last of them leaves them.
    ppu.ale = 0;
    ppu.rd = 1;
    const bool plain = plain_video_memory();
    const VideoMemory* memory = plain ? VideoMemory::now() : nullptr;
    bool direct = memory && memory->table_whole(ppu.bg_table);
    const bool a12_heard = board_hears_a12();
    const uint64_t first_clock = ppu.nat.nat_clock;
    const auto fetch = [&](unsigned dot) {
        if (direct)
            tile_fetches_from(*memory);
        else if (plain)
            tile_fetches<true>(dot);
        else
            tile_fetches<false>(dot);
        // A12 is low for the nametable and attribute fetches of dots 1-4 and shows the pattern table for
        // dots 5-8.
        if (a12_heard) [[unlikely]] {
            const uint64_t clock = first_clock + (dot - start);
            const unsigned late = pn_tiles_planted_fault == PnTilesFault::kLateA12 ? 3 * kTileSize : 0;
            // The two tells in the order the dots put them on the bus.
            const bool told_low = tell_a12(0, clock + 1);
            const bool told = tell_a12(ppu.bg_table, clock + 5 + late) || told_low;
            // What the board did on hearing it may have moved its banks.
            if (direct && told) {
                memory = VideoMemory::now();
                direct = memory && memory->table_whole(ppu.bg_table);
            }
        }
    };
    // In a frame that is not drawn only the last tile's colours are seen, by the stages of the pipeline.
    const bool colours_unseen = ppu_picture_skipped && !run.backgrounds && hw_zapper.port == 0;
    const unsigned first_composed = colours_unseen ? tiles - 1 : 0;
    // Where sprite 0 cannot hit either, the tiles before the last need no background at all: a tile's pixels
    // see the fetches of the two tiles before it.
    const bool hits_unseen = colours_unseen && !(run.can_hit && run.show_spr);
    const unsigned first_pushed =
        hits_unseen && first_composed >= kShifterTiles ? first_composed - kShifterTiles : 0;
    alignas(16) uint8_t line[kBackgroundLineSize];
    start_background_line(run, tiles, line);
    if (direct && !a12_heard) {
        fetch_tiles_from(*memory, tiles, run.show_bg ? line : nullptr, first_pushed);
    } else {
        FetchedTiles fetched;
        for (unsigned tile = 0; tile < tiles; ++tile) {
            fetch(start + tile * kTileSize);
            fetched.low[tile] = ppu.lo_plane;
            fetched.high[tile] = ppu.hi_plane;
            fetched.latch[tile] = ppu.attr_latch;
        }
        fetched.low[tiles] = fetched.high[tiles] = fetched.latch[tiles] = 0;
        end_background_line(run, fetched, first_pushed, tiles, line);
    }
    // A tile's pixels read the shifters as they stand before its own fetches; the planted fault shows them as
    // the fetches leave them.
    const bool late = pn_tiles_planted_fault == PnTilesFault::kFetchRun;
    uint8_t* const seen = line + run.fine_x + (late ? kTileSize : 0);
    if (pn_tiles_planted_fault == PnTilesFault::kDecode) [[unlikely]]
        swap_tile_halves(seen, tiles);
    if (!hits_unseen)
        for (unsigned tile = 0; tile < first_composed; ++tile)
            tile_hit(run, start + tile * kTileSize, tile_background(seen, tile));
    const uint64_t zapper_clock = hw_zapper.dot_clock;
    if (pn_colour_lookup == PnColourLookup::kShuffle && !run.backgrounds) {
        if (run.drawn && hw_zapper.port == 0) {
            compose_shuffled<true>(run, seen, 0, tiles);
        } else {
            compose_shuffled<false>(run, seen, first_composed, tiles);
            output_colours(run, dots, zapper_clock);
        }
    } else {
        for (unsigned tile = first_composed; tile < tiles; ++tile)
            tile_pixels(run, start + tile * kTileSize, tile_background(seen, tile));
        output_colours(run, dots, zapper_clock);
    }
    for (unsigned stage = 0; stage <= kColourDelayDots; ++stage)
        ppu.color[stage] = run.palette[indices[dots - 1 - stage]];
    if (pn_tiles_planted_fault == PnTilesFault::kPixel) [[unlikely]]
        ppu.color[0] ^= 1;
    if (pn_tiles_planted_fault == PnTilesFault::kUnseen && colours_unseen) [[unlikely]]
        ppu.color[0] ^= 1;
    run_sprite0_pipeline(run.hit, dots);
    if (pn_colour_lookup == PnColourLookup::kShuffle)
        move_sprite_slots_shuffled(dots);
    else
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

// A piece of the end of a line can run in one go: nothing between its dots could see the bus or the picture.
bool line_end_can_run(unsigned most) {
    const unsigned start = ppu.dot;
    return pn_tiles_enabled && dot_kind == kDotRenderSpan && on_visible_line() && is_line_end_bound(start) &&
           line_end_piece_end(start, most) > start && !board_watches_dots() && plain_video_memory() &&
           !cyc_background_enabled && hw_zapper.port == 0;
}

unsigned line_end(unsigned most) {
    if (!line_end_can_run(most)) return 0;
    const unsigned start = ppu.dot, end = line_end_piece_end(start, most);
    run_line_end(start, end);
    return end - start;
}

} // namespace

// The checks are made only where the path runs: a catch-up asks at every dot.
unsigned render_tiles(unsigned most) {
    if (pn_tiles_checked && !cyc_background_enabled) [[unlikely]]
        return tiles_can_start(most) ? checked_run(run_tiles, render_span_dots, most, "tiles") : 0;
    return run_tiles(most);
}

unsigned render_line_end(unsigned most) {
    if (pn_tiles_checked) [[unlikely]]
        return line_end_can_run(most) ? checked_run(line_end, render_span_dots, most, "line end") : 0;
    return line_end(most);
}

} // namespace dot_exact
