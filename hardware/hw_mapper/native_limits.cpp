// How far translated code may run without the board.
#include "hardware/hw_disk.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// BA-JUMP2 takes PRG A18 from bit 0 of whichever CHR register the PPU's address selects.
bool jump2_prg_follows_ppu() {
    const uint8_t* reg = hw_cart.reg;
    const unsigned differences = (reg[0] ^ reg[1]) | (reg[0] ^ reg[2]) | (reg[0] ^ reg[3]);
    return hw_cart.prg_size > 256 * kKilobyte && differences & 1;
}

} // namespace

bool hw_prg_is_stable() {
    switch (hw_cart.mapper) {
    case kMapperMmc1:
    case kMapperMmc1a: return !mmc1_prg_follows_a12();
    case kMapperBandaiJump2: return !jump2_prg_follows_ppu();
    default: return true;
    }
}

const char* hw_cart_native_decline() {
    switch (hw_cart.mapper) {
    case kMapperMmc5: return "mmc5_scanline_detector_samples_ppu_reads";
    case kMapperDiskSystem: return fds_native_decline();
    case kMapperTaitoTc0690: return "tc0690_a12_counter_with_cpu_delay";
    case kMapperRambo1:
    case kMapperTengen800037: return "rambo1_a12_and_cpu_cycle_counter";
    case kMapperTxsrom:
    case kMapperTqrom: return "mmc3_variant_a12_deadline_board4_only";
    case kMapperBandaiJump2:
    case kMapperDatach: return "bandai_ppu_address_selects_prg";
    default: return hw_cart.clock_late ? "clocked_before_cpu_access" : nullptr;
    }
}

uint32_t hw_cart_native_deadline() {
    if (hw_cart.mapper == kMapperDiskSystem) return fds_native_deadline();
    if (hw_cart.irq_out) return 0;
    // Without a clock only CPU writes and PPU addresses move the IRQ, and an interval watches for those
    // itself.
    return hw_cart.cpu_clocked && hw_board.deadline ? hw_board.deadline() : kNoCartDeadline;
}

// Only SNROM, whose one page of work RAM never moves.
bool hw_cart_code_ram_supported() {
    const bool plain_mmc1 = hw_cart.mapper == kMapperMmc1 && hw_cart.header.submapper == 0;
    const bool one_wram_page = hw_cart.wram_present && hw_cart.wram_size == kWorkRamPageSize;
    const bool unbanked_chr_ram = hw_cart.chr_is_ram && hw_cart.chr_banks <= kSlotCount;
    return plain_mmc1 && one_wram_page && unbanked_chr_ram && hw_cart.prg_size <= 256 * kKilobyte;
}

bool hw_cart_code_ram_ready() {
    return hw_cart_code_ram_supported() && hw_cart.wram_readable && mmc1_wram_always_enabled();
}
