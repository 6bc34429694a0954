// Runs a program from power-on on its translation or on the interpreter, and gathers what the two must share.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "tests/console/console.h"

namespace test {

struct Outcome {
    uint64_t cycles, hw_hash, mem_hash, trace_hash;
    std::tuple<uint16_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, bool, bool> cpu;
    std::vector<int16_t> samples;
    bool operator==(const Outcome&) const = default;
};

struct Equivalence {
    const char* program;
    int frames;
    PadScript pads;
    void (*change)() = nullptr; // a mod's change to the image after loading
    void (*before_frame)(int frame) = nullptr;
};

Outcome run_program(const Equivalence& run, bool native, bool traced);

} // namespace test
