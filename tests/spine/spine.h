// The fixture of every test here: a CPU on an NROM board with work RAM, surrounded by fake devices.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hardware/cpu6502/cycles.h"
#include "hardware/cyc_machine.h"
#include "tests/spine/fake_devices.h"
#include "tests/support/files.h"

class Spine : public testing::Test {
protected:
    static constexpr uint16_t kCode = 0x0600;
    // The handlers lie in ROM and begin with NOPs.
    static constexpr uint16_t kNmiHandler = 0xF010, kResetHandler = 0xF020, kIrqHandler = 0xF030;

    void SetUp() override { power_on(); }

    // Leaves RAM and the registers zero, S = $FD, PC = kCode and the next cycle as number 0.
    static void power_on(uint32_t alignment = 0, CycRegion region = kRegionNtsc);

    static void poke(uint16_t address, const test::Bytes& bytes);

    // The bus cycles of `run`, as the trace's hook saw them: F fetch, R read, W write (with its byte),
    // - no access, * DMA, and ! after the last cycle of an instruction. For example "F0600 R0601 W0040=12!".
    static std::string bus_cycles(const std::function<void()>& run);
};
