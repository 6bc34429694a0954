// Stands where the PPU's own interval limits would: a plain, safe limit for the dot-exact PPU. It grants the
// cycles up to a margin before the next point at which the CPU could see the PPU without a register access:
// the end of the frame with the vertical-blank flag and its NMI, and the observation line. It refuses
// outright where the picture-native renderer runs, where extra scanlines stop the APU, and where the board
// follows the PPU's address bus.
#include <algorithm>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/raster.h"

namespace {

enum LimitReason : int {
    kLimitBlank = 0,
    kLimitGeneral = 1,
    kLimitUnknown = 2,
    kLimitIdleEnd = 3,
    kLimitA12 = 4,
    kLimitLine249 = 5,
    kLimitNonzero = 6,
};

constexpr int kDotsPerCycle = 3;
constexpr int kLinesPerFrame = 262;
// Dots kept clear before a point the CPU could see, for the dot an odd frame skips and the flag pipeline.
constexpr int kMargin = 8;
// Dots after the frame's end in which the vertical-blank flag and the NMI output are still on their way.
constexpr int kFrameStartDots = 30;
constexpr uint32_t kLongestLimit = 0xFFFF;

int s_reason = kLimitNonzero;

// Dots from now to dot `dot` of line `line`, at most a frame ahead and never 0.
int dots_until(int line, int dot) {
    int dots = ((line - ppu.scanline + kLinesPerFrame) % kLinesPerFrame) * kDotsPerLine + dot - ppu.dot;
    if (dots <= 0) dots += kLinesPerFrame * kDotsPerLine;
    return dots;
}

bool board_follows_ppu_address() {
    const bool mmc1 = hw_cart.mapper == kMapperMmc1 || hw_cart.mapper == kMapperMmc1a;
    return hw_board.ppu_address != nullptr || (hw_board.a12_changed != nullptr && !mmc1);
}

uint32_t refuse(LimitReason reason) {
    s_reason = reason;
    return 0;
}

} // namespace

uint32_t ppu_native_interval_limit() {
    if (ppu_native_on) return refuse(kLimitUnknown);
    if (hw_region_timing.pal || hw_extra_timing.scanlines != 0 || hw_extra_timing.active)
        return refuse(kLimitGeneral);
    if (board_follows_ppu_address()) return refuse(kLimitA12);
    if (ppu.scanline == kVblankLine && ppu.dot < kFrameStartDots) return refuse(kLimitIdleEnd);

    int dots = dots_until(kVblankLine, 1);
    if (hw_observe_line >= 0 && hw_observe_line < kLinesPerFrame)
        dots = std::min(dots, dots_until(hw_observe_line, 0));
    dots -= kMargin;
    if (dots < kDotsPerCycle) return refuse(kLimitIdleEnd);
    return std::min<uint32_t>(dots / kDotsPerCycle, kLongestLimit);
}

int ppu_native_limit_reason() {
    return s_reason;
}

void ppu_native_interval_run(uint32_t count, unsigned alignment) {
    const unsigned tick_0_dot = alignment % kNtsc.ticks_per_dot;
    for (uint32_t cycle = 0; cycle < count; ++cycle) {
        if (!ppu_clock_cpu_tail(alignment)) {
            for (int tick = 1; tick < kNtsc.ticks_per_cycle; ++tick) {
                const unsigned dot_tick = (tick + alignment) % kNtsc.ticks_per_dot;
                if (dot_tick == 0) ppu_dot();
                if (dot_tick == kHalfDotTicks) ppu_half_dot();
            }
        }
        if (tick_0_dot == 0) ppu_dot();
        if (tick_0_dot == kHalfDotTicks) ppu_half_dot();
    }
}
