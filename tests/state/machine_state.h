// Save states and snapshots on the real console: blocks taken apart and put together again, the state of the
// machine as a few numbers, and mod hooks that a test registers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/console/console.h"
#include "tests/support/files.h"

namespace test {

// --- machine_state.cpp ---

// Everything that a load may change, as the hashes and counters show it.
struct MachineFingerprint {
    uint64_t hw = 0, mem = 0, trace = 0;
    uint32_t frame = 0;
    uint64_t cycles = 0;
    Bytes cpu;
    bool operator==(const MachineFingerprint&) const = default;
};
MachineFingerprint fingerprint();
std::string describe(const MachineFingerprint& print);

// The machine as it is now, as a block; throws when the save fails.
Bytes save_block();
// Empty on success, else the message.
std::string load_block(const Bytes& block);

// A block taken apart into its header and sections, which a test may change before joining them again.
struct StateSection {
    uint32_t tag;
    Bytes data;
};
struct StateBlock {
    Bytes header;
    std::vector<StateSection> sections; // "END " included

    static StateBlock parse(const Bytes& block);
    Bytes join() const;
    // The first section with the tag; throws when there is none.
    StateSection& section(uint32_t tag);
    bool has(uint32_t tag) const;
    void remove(uint32_t tag);
    // Before "END ".
    void add(uint32_t tag, Bytes data);
    void set_version(uint32_t version);
};

// --- fake_mod_hooks.cpp: stands in for the mod runtime's registry ---

struct FakeModHook {
    std::string id;
    bool presentation = false;
    std::function<uint32_t(uint8_t*, uint32_t)> save;
    std::function<int(const uint8_t*, uint32_t)> validate; // may be empty: no validator
    std::function<int(const uint8_t*, uint32_t)> load;     // may be empty: no load callback
};
extern std::vector<FakeModHook> fake_mod_hooks;

} // namespace test
