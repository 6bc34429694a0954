// Scriptable, recording stand-ins for the PPU, the APU, DMA, the disk system, the translated program and the
// mod services.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr uint64_t kNever = UINT64_MAX;

struct FakeDevices {
    // One letter per event: D dot, h half dot, A APU step, N and I the sampling of NMI and IRQ, B and L the
    // board's clock and late clock, M a DMA cycle. Services of the picture-native renderer add "(time)".
    std::string events;
    // Register writes, as "ppu 2000=80 ".
    std::string writes;

    // Lines, by the CPU cycles in which they are high.
    uint64_t nmi_from = kNever, nmi_until = kNever;
    uint64_t irq_from = kNever, irq_until = kNever;
    // The PPU's stops, by CPU cycle.
    uint64_t frame_end_at = kNever, observe_at = kNever;

    // DMA wants `dma_cycles` read cycles from `dma_from` on.
    uint64_t dma_from = 0;
    int dma_cycles = 0;
    bool oam_dma = false;

    int ppu_access_ticks = 0; // how far a PPU register access runs the clock ahead
    uint8_t ppu_value = 0, apu_status = 0, pad_bit = 0;
    int pad_reads[2] = {};

    int native_entry = -1; // the one address with a translated routine
    int hook_site = -1;
    std::function<void()> hook;

    void note(char event);
    // Returns the events so far and forgets them.
    std::string take_events();
};

extern FakeDevices fake;
