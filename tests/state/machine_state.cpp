/*
 * Captures the emulated machine in two forms: a fingerprint of hashes and counters for comparing,
 * and a save block that can be loaded again or split into sections, changed and joined. Both forms
 * read the one global machine, so they describe it as it stands at the call. Parsing keeps the
 * payload bytes as they are, while joining writes the lengths anew from the data, so a test may
 * resize a section without touching its head.
 */
#include "tests/state/machine_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "state/cyc_state.h"
#include "state/cyc_state_format.h"
#include "util/byte_order.h"
#include "util/text.h"

namespace test {

MachineFingerprint fingerprint() {
    return {.hw = cyc_hw_state_hash(),
            .mem = cyc_mem_state_hash(),
            .trace = cyc_trace_hash,
            .frame = cyc_ring_frame,
            .cycles = cyc_cycle_count(),
            .cpu = Bytes(reinterpret_cast<const uint8_t*>(&cpu), reinterpret_cast<const uint8_t*>(&cpu + 1))};
}

// The CPU bytes are left out, so two unequal fingerprints can give the same text.
std::string describe(const MachineFingerprint& print) {
    return text_format("hw=%016llX mem=%016llX trace=%016llX frame=%u cycles=%llu",
                       (unsigned long long)print.hw, (unsigned long long)print.mem,
                       (unsigned long long)print.trace, print.frame, (unsigned long long)print.cycles);
}

Bytes save_block() {
    uint8_t* block = nullptr;
    size_t length = 0;
    char error[256] = "";
    if (!cyc_state_save(&block, &length, error, sizeof error))
        throw std::runtime_error(std::string("save failed: ") + error);
    Bytes bytes(block, block + length);
    std::free(block);
    return bytes;
}

std::string load_block(const Bytes& block) {
    char error[256] = "";
    return cyc_state_load(block.data(), block.size(), error, sizeof error) ? "" : error;
}

StateBlock StateBlock::parse(const Bytes& block) {
    StateBlock parsed{.header = Bytes(block.begin(), block.begin() + kStateHeaderSize), .sections = {}};
    // Needs a whole block such as save_block returns, since the lengths are followed as they
    // stand.
    for (size_t offset = kStateHeaderSize; offset < block.size();) {
        const uint32_t tag = load_le<uint32_t>(&block[offset]);
        const uint32_t length = load_le<uint32_t>(&block[offset + 4]);
        offset += kSectionHeadSize;
        parsed.sections.push_back({tag, Bytes(block.begin() + offset, block.begin() + offset + length)});
        offset += length;
    }
    return parsed;
}

Bytes StateBlock::join() const {
    Bytes block = header;
    for (const StateSection& section : sections) {
        uint8_t head[kSectionHeadSize];
        store_le(head, section.tag);
        store_le(head + 4, uint32_t(section.data.size()));
        block.insert(block.end(), head, head + sizeof head);
        block.insert(block.end(), section.data.begin(), section.data.end());
    }
    return block;
}

// The reference points into the vector, so add or remove may invalidate it.
StateSection& StateBlock::section(uint32_t tag) {
    const auto found = std::ranges::find(sections, tag, &StateSection::tag);
    if (found == sections.end()) throw std::runtime_error("no such section");
    return *found;
}

bool StateBlock::has(uint32_t tag) const {
    return std::ranges::find(sections, tag, &StateSection::tag) != sections.end();
}

void StateBlock::remove(uint32_t tag) {
    // Drops each section with the tag, not just the first; no match changes nothing.
    std::erase_if(sections, [tag](const StateSection& section) { return section.tag == tag; });
}

void StateBlock::add(uint32_t tag, Bytes data) {
    // Needs at least one section, because the place is found by stepping back from the end.
    sections.insert(sections.end() - 1, {tag, std::move(data)});
}

void StateBlock::set_version(uint32_t version) {
    store_le(&header[kStateVersionAt], version);
}

} // namespace test
