// The execution trace: a running hash over every instruction and bus cycle, and its text form.
#include "native/cyc_trace.h"

// Notes about a bus cycle gather in one pending record through cyc_trace_access and cyc_trace_dma;
// cyc_trace_cycle_end then completes the record, folds it into the hash and empties it for the
// next cycle. Instruction records go into the same hash at once, so the order of the calls shapes
// the result. The text file receives the same events but has no influence on the hash.
bool cyc_trace_enabled;
uint64_t cyc_trace_hash;
uint32_t cyc_trace_cycle;
FILE* cyc_trace_file;
void (*cyc_trace_cycle_hook)(const CycTraceCycleRecord*);

void cyc_trace_reset() {
    cyc_trace_hash = 0;
    cyc_trace_cycle = 0;
}

namespace {

// Tags from bit 48 up keep the kinds of record apart in the hash.
constexpr uint64_t kInstructionTag = uint64_t{1} << 48;
constexpr uint64_t kLastCycleTag = uint64_t{1} << 48;
constexpr uint64_t kHaltTag = uint64_t{2} << 48;

constexpr CycTraceCycleRecord kEmptyCycle = {.kind = '-'};

// What has been noted of the cycle in progress.
CycTraceCycleRecord current = kEmptyCycle;

void fold(uint64_t value) {
    cyc_trace_hash = cyc_trace_mix(cyc_trace_hash, value);
}

char letter_of(const CycTraceCycleRecord& cycle) {
    if (!cycle.dma) return cycle.kind;
    return cycle.kind == 'R' ? 'r' : cycle.kind == 'W' ? 'w' : 'M';
}

void record_halt(const CycTraceCycleRecord& cycle) {
    fold(kHaltTag);
    if (cyc_trace_file) std::fprintf(cyc_trace_file, "%u H (%04X)\n", cycle.cycle, cycle.address);
}

void record_access(const CycTraceCycleRecord& cycle) {
    const char letter = letter_of(cycle);
    const bool done = cycle.last && !cycle.dma;
    // The cycle number is left out of the hash. A final read of $A9 at $8000 with $A9 on the bus
    // folds 0x000152008000A9A9: tag, 'R' (0x52), address, value, bus.
    fold((done ? kLastCycleTag : 0) | uint64_t(letter) << 40 | uint64_t{cycle.address} << 16 |
         cycle.value << 8 | cycle.data_bus);
    if (cyc_trace_file)
        std::fprintf(cyc_trace_file, "%u %c %04X %02X db=%02X%s\n", cycle.cycle, letter, cycle.address,
                     cycle.value, cycle.data_bus, done ? " done" : "");
}

} // namespace

void cyc_trace_instruction(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t s, uint8_t p) {
    fold(kInstructionTag | uint64_t{pc} << 32 | uint64_t{a} << 24 | x << 16 | y << 8 | s);
    // P needs a step of its own, since PC, A, X, Y and S already fill the 48 bits below the tag.
    fold(p);
    if (cyc_trace_file)
        std::fprintf(cyc_trace_file, "%u INSN PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X\n", cyc_trace_cycle,
                     pc, a, x, y, s, p);
}

void cyc_trace_access(uint16_t address, uint8_t value, bool write) {
    if (current.kind != kEmptyCycle.kind) return;
    current.kind = write ? 'W' : 'R';
    current.address = address;
    current.value = value;
}

void cyc_trace_dma(bool halt) {
    current.dma = true;
    current.halt = halt;
}

void cyc_trace_cycle_end(bool last, uint8_t data_bus) {
    current.cycle = cyc_trace_cycle;
    current.data_bus = data_bus;
    current.last = last;
    // The hook runs before the fold and the count, and its pointer leads to the record that is
    // emptied below, so a hook that needs the data later must copy it.
    if (cyc_trace_cycle_hook) cyc_trace_cycle_hook(&current);

    if (current.halt)
        record_halt(current);
    else
        record_access(current);

    ++cyc_trace_cycle;
    current = kEmptyCycle;
}
