// Hash and text dump of the machine's memories.
#include "hardware/hw_timing.h"
#include "native/cyc_trace_probe.h"

#include <algorithm>
#include <array>
#include <cinttypes>

namespace {

constexpr size_t kBytesPerRow = 32;

// Palette RAM is six bits wide.
std::array<uint8_t, 32> colours_of(std::span<const uint8_t> palette) {
    std::array<uint8_t, 32> colours{};
    std::ranges::transform(palette.first<32>(), colours.begin(), [](uint8_t entry) { return entry & 0x3F; });
    return colours;
}

void dump_bytes(FILE* file, const char* name, std::span<const uint8_t> bytes) {
    for (size_t offset = 0; offset < bytes.size(); offset += kBytesPerRow) {
        std::fprintf(file, "%s %04zX:", name, offset);
        for (const uint8_t byte : bytes.subspan(offset, std::min(kBytesPerRow, bytes.size() - offset)))
            std::fprintf(file, " %02X", byte);
        std::fputc('\n', file);
    }
}

void dump_frame(FILE* file, std::span<const uint16_t> frame) {
    for (int line = 0; line < kScreenHeight; ++line) {
        std::fprintf(file, "frame %3d:", line);
        for (const uint16_t colour : frame.subspan(line * kScreenWidth, kScreenWidth))
            std::fprintf(file, " %03X", colour);
        std::fputc('\n', file);
    }
}

} // namespace

uint64_t cyc_mem_hash(uint64_t seed, const CycMemories& memories) {
    uint64_t hash = cyc_trace_mix(seed, cyc_hash_fold_all(0, memories.ram));
    hash = cyc_trace_mix(hash, cyc_hash_fold_all(0, memories.ciram));
    hash = cyc_trace_mix(hash,
                         cyc_hash_fold_all(cyc_hash_fold_all(0, memories.oam), colours_of(memories.palette)));
    if (memories.chr_ram.data()) hash = cyc_trace_mix(hash, cyc_hash_fold_all(0, memories.chr_ram));
    if (memories.wram.data()) hash = cyc_trace_mix(hash, cyc_hash_fold_all(0, memories.wram));
    return cyc_trace_mix(hash, cyc_hash_fold_all(0, memories.frame));
}

void cyc_mem_dump(FILE* file, uint64_t cycles, const CycMemories& memories) {
    std::fprintf(file, "cycles %" PRIu64 "\n", cycles);
    dump_bytes(file, "ram", memories.ram);
    dump_bytes(file, "ciram", memories.ciram);
    dump_bytes(file, "oam", memories.oam);
    dump_bytes(file, "palette", colours_of(memories.palette));
    dump_bytes(file, "chr_ram", memories.chr_ram);
    dump_bytes(file, "wram", memories.wram);
    dump_frame(file, memories.frame);
}
