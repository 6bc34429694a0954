// Hashes and text dumps of the whole machine. Replays store the hashes, so their field order is a format.
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_trace_probe.h"

#include <cinttypes>

namespace {

constexpr size_t kExramBytesPerRow = 32;

// Up to four fields in one word, the first lowest.
constexpr uint64_t pack(uint16_t first, uint16_t second, uint8_t third, uint8_t fourth = 0) {
    return first | uint64_t{second} << 16 | uint64_t{third} << 32 | uint64_t{fourth} << 40;
}

uint64_t bus_hash() {
    const uint16_t latches[] = {hw.cpu_addr,     hw.cpu_reading, hw.data_bus,
                                hw.internal_bus, hw.data_driven, hw.irq_line};
    return cyc_trace_mix(pack(ppu.scanline, ppu.dot, hw.tick, hw.align), cyc_hash_fold_all(0, latches));
}

uint64_t zapper_hash(uint64_t hash) {
    hash = cyc_trace_mix(hash, hw_zapper.dot_clock);
    hash = cyc_trace_mix(hash, hw_zapper.light_until);
    return cyc_trace_mix(hash, pack(hw_zapper.aim_x, hw_zapper.aim_y, hw_zapper.port, hw_zapper.trigger));
}

std::span<const uint8_t> memory_of(uint8_t* (*accessor)(size_t*)) {
    size_t size = 0;
    const uint8_t* bytes = accessor(&size);
    return {bytes, size};
}

CycMemories memories() {
    return {
        .ram = hw.ram,
        .ciram = memory_of(cyc_ppu_ciram),
        .oam = ppu.oam,
        .palette = ppu.palette,
        .chr_ram = memory_of(cyc_chr_ram),
        .wram = memory_of(cyc_cart_ram),
        .frame = hw_frame_index,
    };
}

// The RAM inside the board's own chip, if it has any.
std::span<const uint8_t> board_ram() {
    switch (hw_cart.mapper) {
    case kMapperMmc5: return hw_cart.exram;
    case kMapperNamco163: return {hw_cart.exram, kNamcoSoundRamSize};
    default: return {};
    }
}

uint64_t mix_bytes(uint64_t hash, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes)
        hash = cyc_trace_mix(hash, byte);
    return hash;
}

} // namespace

uint64_t cyc_hw_state_hash() {
    ppu_native_observe();
    uint64_t hash = bus_hash();
    if (hw_extra_timing.scanlines || hw_extra_timing.active)
        hash = cyc_trace_mix(hash,
                             pack(hw_extra_timing.scanlines, hw_extra_timing.line, hw_extra_timing.active));
    if (hw_zapper.port) hash = zapper_hash(hash);
    if (hw_region_timing.pal) hash = cyc_trace_mix(hash, hw_region_timing.phase << 8 | 1);
    return apu_state_hash(ppu_state_hash(hw_cart_state_hash(hash)));
}

void cyc_hw_state_dump(FILE* file) {
    ppu_native_observe();
    std::fprintf(file,
                 "hw.tick %02X\nhw.align %02X\nhw.cycles %" PRIu64 "\nhw.cpu_addr %04X\nhw.cpu_reading %02X\n"
                 "hw.data_bus %02X\nhw.internal_bus %02X\nhw.data_driven %02X\nhw.irq_line %02X\n",
                 hw.tick, hw.align, hw.cycles, hw.cpu_addr, hw.cpu_reading, hw.data_bus, hw.internal_bus,
                 hw.data_driven, hw.irq_line);
    if (hw_region_timing.pal) std::fprintf(file, "region.pal 1\nregion.phase %u\n", hw_region_timing.phase);
    hw_cart_state_dump(file);
    std::fprintf(file, "extra.scanlines %u\nextra.line %u\nextra.active %u\n", hw_extra_timing.scanlines,
                 hw_extra_timing.line, hw_extra_timing.active);
    ppu_state_dump(file);
    apu_state_dump(file);
}

uint64_t cyc_mem_state_hash() {
    ppu_native_observe();
    uint64_t hash = cyc_mem_hash(hw.cycles, memories());
    for (const HwEeprom& eeprom : hw_cart.eeprom)
        hash = mix_bytes(hash, {eeprom.data, eeprom.size});
    hash = mix_bytes(hash, board_ram());
    return hw_cart.mapper == kMapperDiskSystem ? fds_media_hash(hash) : hash;
}

void cyc_mem_state_dump(FILE* file) {
    ppu_native_observe();
    cyc_mem_dump(file, hw.cycles, memories());
    for (auto rest = board_ram(); !rest.empty(); rest = rest.subspan(kExramBytesPerRow)) {
        std::fputs("exram", file);
        for (const uint8_t byte : rest.first<kExramBytesPerRow>())
            std::fprintf(file, " %02X", byte);
        std::fputc('\n', file);
    }
}
