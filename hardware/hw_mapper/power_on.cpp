// The cartridge record, and what power-on does to it before the board has its say.
#include <algorithm>
#include <cstring>
#include <span>

#include "hardware/hw_disk.h"
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/mappers.h"

// Defines the live cartridge and board and brings them to their power-on state. The mapper number
// and header must already be in the record, since they pick the board and decide which memories
// keep their contents. Registers, mapping and work RAM are reset first, and the board's own
// power_on runs last so that it can override these defaults.
HwCart hw_cart;
uint8_t* hw_cart_prg_data;
uint8_t* hw_cart_chr_data;
HwBoard hw_board;

namespace {

constexpr HwBoard kDiskSystemBoard = {
    .power_on = [] {},
    .read_low = fds_cpu_read,
    .write_low = [](uint16_t, uint8_t) {},
    .irq = fds_irq,
};

const HwBoard& board_for(const MapperRow* row) {
    if (hw_cart.mapper == kMapperDiskSystem) return kDiskSystemBoard;
    return row && row->board ? *row->board : kNromBoard;
}

void clear_registers() {
    // A field's place in HwCart decides whether it survives: everything from `shift` to the end is
    // wiped, and whatever lies before it stays.
    constexpr size_t start = offsetof(HwCart, shift);
    std::memset(reinterpret_cast<uint8_t*>(&hw_cart) + start, 0, sizeof(HwCart) - start);
}

void clear_exram() {
    if (hw_cart.header.battery || hw_cart.header.prg_nvram_size) return;
    // Even without a battery, a Namco 163 with the save-on-chip submapper keeps its first 128
    // bytes, so 896 of the 1024 are cleared.
    std::ranges::fill(std::span(hw_cart.exram).subspan(hw_cart_battery_exram_size()), 0);
}

void reset_mapping() {
    std::ranges::fill(hw_cart.prg_off, 0);
    map_chr8(0);
    set_chr_writable(hw_cart.chr_is_ram);
    hw_cart.ciram_chr_mask = 0;
    hw_cart.mirroring = vertical_if(hw_cart.header.vertical);
}

uint32_t default_wram_size(const MapperRow* row) {
    // The two boards share a mapper number, and CHR above 8 KB tells them apart.
    const bool nina001 = hw_cart.mapper == kMapperBnromNina001 && hw_cart.chr_size > 8 * kKilobyte;
    return nina001 || (row && row->traits & kHasWorkRam) ? kWorkRamPageSize : 0;
}

bool has_eeprom_for_wram() {
    return hw_cart.mapper == kMapperBandaiFcg || hw_cart.mapper == kMapperDatach ||
           hw_cart.mapper == kMapperBandai24c01;
}

void reset_wram(const MapperRow* row) {
    const HwCartHeader& header = hw_cart.header;
    if (!header.prg_rom_size) hw_cart.wram_size = default_wram_size(row);
    hw_cart.wram_bank = 0;
    // The EEPROM boards get no work RAM at $6000, even when wram_size is not zero.
    hw_cart.wram_present = hw_cart.wram_size && !has_eeprom_for_wram();
    enable_wram(hw_cart.wram_present);
    // Battery-backed bytes follow the volatile ones: with 8 KB of each, only the first 8192 bytes
    // are zeroed.
    std::fill_n(hw_cart.wram, header.prg_nvram_size ? header.prg_ram_size : kMaxWorkRamSize, 0);
}

// The bus goes idle and a write in progress is lost; the contents stay.
void reset_eeprom(HwEeprom& eeprom) {
    // Fields not named here are reset, so size and data must be carried over.
    HwEeprom idle = {.size = eeprom.size, .scl = 1, .sda = 1};
    std::ranges::copy(eeprom.data, idle.data);
    eeprom = idle;
}

} // namespace

uint32_t hw_cart_battery_exram_size() {
    const HwCartHeader& header = hw_cart.header;
    if (header.mapper == kMapperMmc5 && (header.battery || header.prg_nvram_size))
        return sizeof hw_cart.exram;
    if (header.mapper == kMapperNamco163 &&
        (header.battery || header.submapper == kSubmapperNamco163SaveOnChip))
        return kNamcoSoundRamSize;
    return 0;
}

void hw_cart_power_on() {
    const MapperRow* row = find_mapper(hw_cart.mapper);
    hw_board = board_for(row);
    hw_cart.ppu_watch = row && row->traits & kWatchesPpu;
    hw_cart.cpu_clocked = hw_board.clock != nullptr;
    hw_cart.clock_late = hw_cart.mapper == kMapperDiskSystem;

    clear_registers();
    clear_exram();
    reset_mapping();
    reset_wram(row);
    std::ranges::for_each(hw_cart.eeprom, reset_eeprom);
    hw_cart.barcode = {};
    if (hw_cart.mapper != kMapperVrc7) vrc7_sound_release();
    hw_board.power_on();
}
