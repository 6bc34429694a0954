// What the chips see of the trace: the hash steps, the memory hash and dump, and the trace switch with the
// calls that feed it. It is the one header of the run loop's layer that the console includes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

// Combines two hashes.
constexpr uint64_t cyc_trace_mix(uint64_t hash, uint64_t value) {
    return hash ^ (value + 0x9E3779B97F4A7C15 + (hash << 6) + (hash >> 2));
}

// Folds one field, or every element of an array, into a polynomial that starts at 0.
constexpr uint64_t cyc_hash_fold(uint64_t polynomial, uint64_t value) {
    return polynomial * 131 + value;
}

template <typename Range>
constexpr uint64_t cyc_hash_fold_all(uint64_t polynomial, const Range& values) {
    for (const auto value : values)
        polynomial = cyc_hash_fold(polynomial, value);
    return polynomial;
}

// --- cyc_memories.cpp ---

struct CycMemories {
    std::span<const uint8_t> ram, ciram, oam, palette;
    std::span<const uint8_t> chr_ram, wram; // a null data pointer: the cartridge has none
    std::span<const uint16_t> frame;
};

uint64_t cyc_mem_hash(uint64_t seed, const CycMemories& memories);
void cyc_mem_dump(FILE* file, uint64_t cycles, const CycMemories& memories);

// --- cyc_trace.cpp ---

extern bool cyc_trace_enabled; // callers of the four functions below test it first
extern uint64_t cyc_trace_hash;
extern uint32_t cyc_trace_cycle;

// Starts the hash and the cycle count from 0. The run's power-on (cyc_run_power_on) does it; the console's
// own power-on leaves the trace alone.
void cyc_trace_reset();

void cyc_trace_instruction(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t s, uint8_t p);
// Only the first access of a cycle is traced.
void cyc_trace_access(uint16_t address, uint8_t value, bool write);
void cyc_trace_dma(bool halt);
void cyc_trace_cycle_end(bool last, uint8_t data_bus);
