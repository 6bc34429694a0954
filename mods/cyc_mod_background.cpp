// The background layer of the picture, captured pixel by pixel while a plug-in wants it, with a save-state
// section of its own ("cyc.background").
#include <cstdio>
#include <cstring>

#include "hardware/hw_palette.h"
#include "mods/cyc_mod.h"
#include "mods/mod_savestates.h"
#include "util/byte_order.h"

namespace {

// Collects background pixels into background_frame as palette indices, turns them into ARGB on
// request, and saves and restores them as a state section. cyc_render_capture_background must
// switch the capture on first: it registers the section and installs cyc_render_background_output
// as the pixel receiver. The frame can be read once background_valid is set, by the last pixel or
// by a load.
constexpr char kMagic[4] = {'B', 'G', '0', '1'};
constexpr size_t kPipeOffset = 4;
constexpr size_t kPixelsOffset = 8;
constexpr uint8_t kLastColour = 63;
// Six bits of colour below three of emphasis: 63 | 7 << 6 is 511.
constexpr uint16_t kLastIndex = 511;
constexpr uint16_t kGreyscaleMask = 0x30;
constexpr unsigned kEmphasisShift = 6;

uint16_t background_frame[kBackgroundPixels];
bool background_valid;
bool background_registered;

bool register_section() {
    return nes_mod_register_savestate_hook(kBackgroundStateId, save_background, load_background) &&
           nes_mod_register_savestate_validator(kBackgroundStateId, validate_background);
}

// Shared by loading and validation. A pipe colour above 63 would spill into the emphasis bits once
// it is output, so it is refused here.
bool data_fits(const uint8_t* data, uint32_t length) {
    if (!data || length != kBackgroundStateSize || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return false;
    for (size_t k = 0; k < sizeof cyc_background_pipe; ++k) {
        if (data[kPipeOffset + k] > kLastColour) return false;
    }
    for (size_t pixel = 0; pixel < kBackgroundPixels; ++pixel) {
        if (load_le<uint16_t>(data + kPixelsOffset + pixel * 2) > kLastIndex) return false;
    }
    return true;
}

} // namespace

void cyc_render_capture_background(bool on) {
    if (on && !background_registered) {
        if (!register_section()) {
            // Without its section a state would not bring the layer back; the capture stays off.
            std::fputs("[cyc presentation] cannot register background state\n", stderr);
            return;
        }
        background_registered = true;
    }
    cyc_background_output = on ? cyc_render_background_output : nullptr;
    cyc_background_enabled = on;
    // Runs on every switch, even from on to on, so an earlier frame is never handed out
    // afterwards.
    background_valid = false;
    std::memset(cyc_background_pipe, 0, sizeof cyc_background_pipe);
    std::memset(background_frame, 0, sizeof background_frame);
}

void cyc_render_background_output(unsigned index, unsigned emphasis, bool greyscale) {
    if (index >= kBackgroundPixels) return;
    const uint8_t colour = cyc_background_pipe[3];
    // Colour 0x21 with emphasis 1 is stored as 0x61; in greyscale the colour first becomes 0x20,
    // giving 0x60.
    background_frame[index] =
        uint16_t((greyscale ? colour & kGreyscaleMask : colour) | emphasis << kEmphasisShift);
    if (index == kBackgroundPixels - 1) background_valid = true;
}

bool cyc_render_background(uint32_t* argb) {
    if (!cyc_background_enabled || !background_valid || !argb) return false;
    for (size_t pixel = 0; pixel < kBackgroundPixels; ++pixel)
        argb[pixel] = hw_palette_argb[background_frame[pixel] & (kPaletteColours - 1)];
    return true;
}

uint32_t save_background(uint8_t* buffer, uint32_t capacity) {
    if (!cyc_background_enabled) return 0;
    // UINT32_MAX marks a buffer that is too small, as 0 already means that there is nothing to
    // save.
    if (capacity < kBackgroundStateSize) return UINT32_MAX;
    std::memcpy(buffer, kMagic, sizeof kMagic);
    std::memcpy(buffer + kPipeOffset, cyc_background_pipe, sizeof cyc_background_pipe);
    for (size_t pixel = 0; pixel < kBackgroundPixels; ++pixel)
        store_le(buffer + kPixelsOffset + pixel * 2, background_frame[pixel]);
    return kBackgroundStateSize;
}

int load_background(const uint8_t* data, uint32_t length) {
    if (!cyc_background_enabled) return 1;
    // An empty section is accepted: the layer counts as not captured until the last pixel of a
    // frame arrives.
    if (length == 0) {
        background_valid = false;
        return 1;
    }
    // Checked in full before the first copy, so refused data leaves the pipe and the frame as they
    // were.
    if (!data_fits(data, length)) return 0;
    std::memcpy(cyc_background_pipe, data + kPipeOffset, sizeof cyc_background_pipe);
    for (size_t pixel = 0; pixel < kBackgroundPixels; ++pixel)
        background_frame[pixel] = load_le<uint16_t>(data + kPixelsOffset + pixel * 2);
    background_valid = true;
    return 1;
}

int validate_background(const uint8_t* data, uint32_t length) {
    // Accepts exactly what load_background accepts, without changing anything.
    return !cyc_background_enabled || length == 0 || data_fits(data, length);
}
