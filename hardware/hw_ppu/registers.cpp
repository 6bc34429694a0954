// $2000-$2007: what the CPU's accesses do at once, and what lands some dots later.
//
// The PPU acts on a write before the CPU has driven the value, so several registers briefly take the byte
// that the previous bus cycle left on the data bus.
#include <array>

#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/io_latch.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/pixels.h"

using namespace dot_exact;

namespace {

// In master ticks from the start of an access.
constexpr int kValueDrivenTicks = 2;
constexpr int kAccessEndTicks = 7;

// In dots, for each NTSC alignment. PAL always takes those of alignment 0.
using Delay = std::array<uint8_t, kNtsc.ticks_per_dot>;
constexpr Delay mask_delay = {2, 2, 3, 2};
constexpr Delay oam_delay = {2, 3, 3, 2};
constexpr Delay kScrollDelay = {1, 1, 2, 1};
constexpr Delay kAddressDelay = {4, 4, 5, 4};
constexpr uint8_t kEmphasisDelay = 2;

uint8_t dots(const Delay& delay) {
    return delay[hw_region_timing.pal ? 0 : hw.align];
}

// On these two alignments the PPU samples a write later in its dot.
bool late_alignment() {
    return hw.align == 1 || hw.align == 2;
}

// --- Reads ---

// What a read of $2002 returns as the access ends, `vblank` being the flag as it began, where the PPU lies
// `behind` first phases short of the end, in which nothing moves the flags and no bit of the I/O latch leaks
// away.
[[gnu::always_inline]] inline uint8_t status_at_access_end(bool vblank, unsigned behind = 0) {
    ppu.addr_latch = 0;
    const uint8_t flags = bit_if(vblank, kStatusVblank) | bit_if(ppu.s0hit_late, kStatusSprite0Hit) |
                          bit_if(ppu.overflow_late, kStatusOverflow);
    const uint8_t value = flags | (ppu.io_bus & ~kStatusFlags);
    if (behind == 0) return drive_io_bus(value, kStatusFlags);
    return drive_io_bus_behind(value, kStatusFlags, behind);
}

// Vertical blanking is latched as the read begins, the sprite flags as it ends.
uint8_t read_status() {
    const bool vblank = ppu.vblank;
    ppu.read2002 = 1;
    hw_clock_run_ticks(kAccessEndTicks);
    return status_at_access_end(vblank);
}

uint8_t read_oam_data() {
    hw_clock_run_ticks(kAccessEndTicks);
    const bool evaluating = (rendering_shown() && on_visible_line()) || on_pal_refresh_line();
    return drive_io_bus(evaluating ? ppu.oam_latch : ppu.oam[ppu.oam_addr]);
}

// The palette answers at once; everything else comes through the buffer, one read late.
uint8_t read_data() {
    hw_cart_ppu_data_read();
    uint8_t value = ppu.read_buffer;
    if (in_palette(ppu.vbus))
        value = (ppu.io_bus & ~kColourMask) | apply_greyscale(ppu.palette[palette_index(ppu.v)]);
    drive_io_bus(value);

    hw_clock_run_ticks(kAccessEndTicks);
    ppu.rd_sr = 1;
    sm_rest = false;
    return value;
}

uint8_t read_register(unsigned reg) {
    switch (reg) {
    case kStatus: return read_status();
    case kOamData: return read_oam_data();
    case kData: return read_data();
    default: return ppu.io_bus;
    }
}

// --- Writes ---

void select_nametable(uint8_t ctrl) {
    copy_bits(ppu.t, (ctrl & kCtrlNametable) << kNametableShift, kNametableSelect);
}

void write_ctrl(uint8_t value) {
    select_nametable(hw.data_bus);
    hw_clock_run_ticks(kValueDrivenTicks);

    select_nametable(value);
    ppu.inc32 = has_bit(value, kCtrlIncrement32);
    ppu.sprite_table = has_bit(value, kCtrlSpriteTable);
    ppu.bg_table = has_bit(value, kCtrlBgTable);
    ppu.sprite16 = has_bit(value, kCtrlSprite16);
    ppu.nmi_enable = has_bit(value, kCtrlNmi);
}

// Switching rendering in mid-frame upsets the dynamic RAM of OAM and of the palette.
void arm_corruption(bool enable) {
    if (enable) {
        // Rendering that resumes while secondary OAM is being cleared leaves OAM whole on every alignment:
        // nine sprites that a switch-off early in the clear of an earlier line would have cut to eight still
        // set the overflow flag on the console.
        const bool clearing = on_fetch_line() && is_oam_clear_dot(ppu.dot);
        if (ppu.oamc_pending && (late_alignment() || clearing)) ppu.oamc_reenabled = 1;
        return;
    }
    ppu.oamc_disabled_now = 1;

    // The bus is handed back to `v` during a nametable fetch, whose address then lies close to the palette.
    constexpr int kLastCorruptingDot = 250;
    constexpr uint16_t kLastNametableMirror = 0x3C00;
    const bool nametable_fetch = ppu.dot % kTileSize < 2 && ppu.dot <= kLastCorruptingDot;
    if (nametable_fetch && (ppu.v & kVideoAddressMask) >= kLastNametableMirror) ppu.palc_disabled = 1;
}

void write_mask(uint8_t value) {
    ppu.w2001_value = value;
    ppu.w2001_delay = dots(mask_delay);
    ppu.w2001_oam_delay = dots(oam_delay);
    ppu.w2001_emph_delay = kEmphasisDelay;
    ppu.w2001_was_rendering = rendering_shown();
    ppu.instant_bg = ppu.show_bg;
    ppu.instant_spr = ppu.show_spr;

    const bool enable = has_bit(value, kMaskEnables);
    if (enable != rendering_shown() && (on_fetch_line() || ppu.scanline == kPostRenderLine))
        arm_corruption(enable);

    // Red and green take the new value at once; blue and greyscale may show the stale bus first.
    if (!late_alignment()) {
        ppu.greyscale = has_bit(hw.data_bus, kMaskGreyscale);
        ppu.emphasis = hw.data_bus >> kMaskEmphasisShift;
    }
    ppu.emphasis = (ppu.emphasis & kEmphasisBlue) | (value >> kMaskEmphasisShift & ~kEmphasisBlue);
}

void write_oam_data(uint8_t value) {
    if (rendering_now() || on_pal_refresh_line()) {
        ppu.oam_addr = next_sprite();
        return;
    }
    store_oam(value);
}

void load_scroll(uint8_t value) {
    const unsigned coarse = value / kTileSize;
    const unsigned fine = value % kTileSize;
    if (ppu.addr_latch) {
        copy_bits(ppu.t, fine << kFineYShift | coarse << kCoarseYShift, kFineY | kCoarseY);
    } else {
        copy_bits(ppu.t, coarse, kCoarseX);
        ppu.fine_x = fine;
    }
}

void write_scroll(uint8_t value) {
    load_scroll(hw.data_bus);
    ppu.w2005_value = value;
    ppu.w2005_delay = dots(kScrollDelay);
}

void report_write(Register reg, uint16_t address, uint8_t value) {
    if (content_write_hook && !hw_isolated)
        content_write_hook(reg, address & kVideoAddressMask, value, data_port_step());
}

void write_address(uint8_t value) {
    if (!ppu.addr_latch) {
        copy_bits(ppu.t, value << 8 & kVideoAddressMask, kBusHighByte);
        ppu.addr_latch = 1;
        return;
    }
    copy_bits(ppu.t, value, uint16_t(~kBusHighByte));
    report_write(kAddr, ppu.t, value);
    ppu.w2006_value = ppu.t;
    ppu.w2006_old_v = ppu.v;
    ppu.w2006_delay = dots(kAddressDelay);
    ppu.addr_latch = 0;
}

void write_data(uint8_t value) {
    report_write(kData, ppu.v, value);
    ppu.write_data = value;
    hw_clock_run_ticks(kAccessEndTicks);
    ppu.wr_sr = 1;
    sm_rest = false;
}

void write_register(unsigned reg, uint8_t value) {
    drive_io_bus(value);
    switch (reg) {
    case kCtrl: write_ctrl(value); break;
    case kMask: write_mask(value); break;
    case kOamAddr: ppu.oam_addr = value; break;
    case kOamData: write_oam_data(value); break;
    case kScroll: write_scroll(value); break;
    case kAddr: write_address(value); break;
    case kData: write_data(value); break;
    }
}

} // namespace

// Shortcuts end on both sides of an access, because dots run inside it.
uint8_t reference_ppu_read(unsigned reg) {
    // A read of $2002 disturbs nothing that the shortcuts rest on but its mark for the vertical-blank flag,
    // which the next dot takes on every path; the dots it runs ahead keep theirs.
    const bool keeps_path = reg == kStatus && !hw_isolated;
    if (!keeps_path) dot_kind = kDotGeneral;
    const uint8_t value = read_register(reg);
    if (!keeps_path) dot_kind = kDotGeneral;
    return value;
}

uint8_t reference_ppu_read_status_behind(unsigned (*catch_up)()) {
    hw_clock_run_ticks(kAccessEndTicks);
    const unsigned behind = catch_up();
    return status_at_access_end(false, behind);
}

void reference_ppu_write(unsigned reg, uint8_t value) {
    dot_kind = kDotGeneral;
    write_register(reg, value);
    dot_kind = kDotGeneral;
}

void reference_ppu_store_oam_behind(unsigned reg, uint8_t value, uint64_t behind) {
    drive_io_bus_behind(value, 0xFF, behind);
    if (reg == kOamAddr)
        ppu.oam_addr = value;
    else
        store_oam(value);
}

// --- Landings ---

void dot_exact::step_scroll_write() {
    if (!expires(ppu.w2005_delay)) return;
    if (pn_behind) ++pn_hr_lands;
    load_scroll(ppu.w2005_value);
    ppu.addr_latch ^= 1;
}

void dot_exact::step_address_write() {
    if (!expires(ppu.w2006_delay)) return;
    if (pn_behind) ++pn_hr_lands;
    const bool leaves_palette = in_palette(ppu.v) && ppu.v % 16 != 0 && !in_palette(ppu.t);
    if (leaves_palette && on_visible_line() && ppu.dot <= kLastPixelDot) ppu.palc_v_left = 1;
    ppu.vbus = ppu.v = ppu.t;
    ppu.copy_v = 1;
}

void dot_exact::step_mask_write() {
    const uint8_t value = ppu.w2001_value;
    if (expires(ppu.w2001_delay)) {
        if (pn_behind) ++pn_hr_lands;
        ppu.show_bg8 = has_bit(value, kMaskShowBg8);
        ppu.show_spr8 = has_bit(value, kMaskShowSpr8);
        ppu.show_bg = ppu.instant_bg = has_bit(value, kMaskShowBg);
        ppu.show_spr = ppu.instant_spr = has_bit(value, kMaskShowSpr);
    }
    if (expires(ppu.w2001_oam_delay)) {
        const bool disabled = ppu.w2001_was_rendering && !has_bit(value, kMaskEnables);
        if (disabled && on_fetch_line() && !ppu.oamc_pending) ppu.oamc_disabled = 1;
    }
    if (expires(ppu.w2001_emph_delay)) {
        ppu.greyscale = has_bit(value, kMaskGreyscale);
        ppu.emphasis = value >> kMaskEmphasisShift;
    }
}
