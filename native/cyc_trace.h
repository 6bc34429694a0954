// Fingerprints of the machine: the hash steps, the memory hash and dump, and the execution trace.
#pragma once

#include <cstdint>
#include <cstdio>

#include "native/cyc_trace_probe.h"

// --- cyc_trace.cpp ---

struct CycTraceCycleRecord {
    uint32_t cycle;
    uint16_t address;
    uint8_t value;
    uint8_t data_bus;
    char kind; // 'R', 'W', or '-' for a cycle without an access
    bool dma;
    bool halt;
    bool last;
};

extern FILE* cyc_trace_file; // receives one line per instruction and per cycle while set; the host owns it
extern void (*cyc_trace_cycle_hook)(const CycTraceCycleRecord* record);
