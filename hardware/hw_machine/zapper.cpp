// The light gun: its aim, its trigger and its light sensor.
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_palette.h"

#include <cstdlib>

namespace {

constexpr uint32_t kLastPort = 2;
constexpr int16_t kOffScreen = -1;

constexpr int kSensorRadius = 4;                    // in pixels
constexpr unsigned kLightThreshold = 85 * 256;      // a third of white
constexpr uint64_t kSensorHold = 20 * kDotsPerLine; // in dots: how long the photodiode stays charged

// Rec. 601 luma, scaled by 256.
unsigned brightness(uint32_t argb) {
    // The weights add up to 256, so white gives 255 * 256 and the threshold is exactly a third of
    // it. Full green (150 * 255 = 38250) passes 21760; full red (19635) does not.
    return 77 * (argb >> 16 & 0xFF) + 150 * (argb >> 8 & 0xFF) + 29 * (argb & 0xFF);
}

} // namespace

bool cyc_zapper_attach(uint32_t port) {
    if (port > kLastPort) return false;
    // Replaces the whole record, so a held trigger and any remaining light are cleared too. Port 0
    // leaves the gun detached: hw_zapper_pixel then ignores every pixel.
    hw_zapper = {.aim_x = kOffScreen, .aim_y = kOffScreen, .port = uint8_t(port)};
    return true;
}

void cyc_set_zapper(uint32_t x, uint32_t y, bool trigger) {
    const bool on_screen = x < kScreenWidth && y < kScreenHeight;
    hw_zapper.aim_x = on_screen ? int16_t(x) : kOffScreen;
    hw_zapper.aim_y = on_screen ? int16_t(y) : kOffScreen;
    hw_zapper.trigger = trigger;
}

void cyc_zapper_state(CycZapperState* state) {
    *state = {
        .port = hw_zapper.port,
        .x = hw_zapper.aim_x,
        .y = hw_zapper.aim_y,
        .trigger = hw_zapper.trigger != 0,
        .light = hw_zapper_sees_light(),
    };
}

void hw_zapper_pixel(int x, int y, uint16_t colour_index) {
    // Testing aim_x is enough, because cyc_set_zapper sends both coordinates off screen together.
    if (!hw_zapper.port || hw_zapper.aim_x < 0) return;
    // The sensor covers a square, 9 by 9 pixels around the aim, not a circle.
    if (std::abs(hw_zapper.aim_x - x) > kSensorRadius || std::abs(hw_zapper.aim_y - y) > kSensorRadius)
        return;
    // Each bright pixel restarts the hold from the present dot.
    if (brightness(hw_palette_argb[colour_index & kPaletteIndexMask]) >= kLightThreshold)
        hw_zapper.light_until = hw_zapper.dot_clock + kSensorHold;
}
