// Every timing constant of the console, for both regions.
#pragma once

#include <cstdint>

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 240;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

constexpr int kDotsPerLine = 341;
constexpr int kPostRenderLine = 240;
constexpr int kVblankLine = 241;
constexpr int kMaxExtraScanlines = 262;

// How one region divides its master clock.
struct HwRegionClock {
    int ticks_per_cycle; // master ticks per CPU cycle
    int ticks_per_dot;   // master ticks per PPU dot
    int nmi_tick;        // tick of every CPU cycle at which the CPU samples its NMI input
    int irq_tick;        // likewise its IRQ input
    int lines_per_frame;
    double cpu_hz;
    double frame_seconds;

    constexpr int last_tick() const { return ticks_per_cycle - 1; }
    constexpr int pre_render_line() const { return lines_per_frame - 1; }
};

constexpr HwRegionClock kNtsc = {
    .ticks_per_cycle = 12,
    .ticks_per_dot = 4,
    .nmi_tick = 4,
    .irq_tick = 7,
    .lines_per_frame = 262,
    .cpu_hz = 21477272.0 / 12,
    .frame_seconds = 0.016639267339780495, // 1 / 60.0988
};

constexpr HwRegionClock kPal = {
    .ticks_per_cycle = 16,
    .ticks_per_dot = 5,
    .nmi_tick = 6,
    .irq_tick = 9,
    .lines_per_frame = 312,
    .cpu_hz = 26601712.5 / 16,
    .frame_seconds = 0.019997208826311463, // 33,247.5 CPU cycles
};

// Ticks from the first phase of a dot to its second, in both regions.
constexpr int kHalfDotTicks = 2;
