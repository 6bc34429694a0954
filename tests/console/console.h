// Boots and runs the whole console, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "hardware/cyc_machine.h"
#include "hardware/hw_ppu.h"
#include "tests/support/files.h"

namespace test {

// --- console.cpp ---

struct PowerOn {
    uint32_t alignment = 0;
    CycRegion region = kRegionNtsc;
};

// Loads the image and powers the machine and the CPU on; throws when the image is refused.
void boot(const Bytes& image, PowerOn power_on = {});

// While it lives, power-ons choose the clocked dot-exact PPU, for tests of that model's own paths.
class ClockedPpu {
public:
    ClockedPpu() : before_(ppu_test_mode()) {
        if (before_ != PpuTestMode::kPerDot) ppu_test_set_mode(PpuTestMode::kDotExact);
    }
    ~ClockedPpu() { ppu_test_set_mode(before_); }
    ClockedPpu(const ClockedPpu&) = delete;
    ClockedPpu& operator=(const ClockedPpu&) = delete;

private:
    PpuTestMode before_;
};

// The buttons of pad 1 from a frame on, by the number of that frame since power-on.
using PadScript = std::map<uint32_t, uint8_t>;
void run_frames(int count, const PadScript& pads = {});

// The first nametable as text, for programs whose tiles are numbered like ASCII. Blank rows are left out.
std::string screen_text();

// --- rom_verdict.cpp ---

// A copy of an iNES image that asks for 8 KB of work RAM. blargg's ROMs report there, though their
// headers name boards that have none.
Bytes with_work_ram(Bytes image);

struct RomVerdict {
    bool finished = false; // false: the frames ran out first
    bool passed = false;
    std::string text; // what the ROM had to say
};

// Runs a booted test ROM until it gives its result: by blargg's protocol (status at $6000, signature
// DE B0 61, text from $6004) or else in words on the screen.
RomVerdict run_to_verdict(int max_frames, const PadScript& pads = {});

} // namespace test
