// The cartridge board, as the CPU bus, the clock, the PPU and the APU see it. Hosts use
// hardware/cyc_cartridge.h instead.
//
// A board works out its banking when a register is written, so a fetch costs one table lookup. What runs on
// every cycle or dot is inline here and calls the board only if it has a hook for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper/board.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_mapper/record.h"
#include "hardware/stored_fields.h"

// --- hw_mapper/mappers.cpp ---

// The mapper number is a known one.
bool hw_cart_supports(uint32_t mapper);
// ... and this build has the logic of its board.
bool hw_cart_board_built(uint32_t mapper);
// "unsupported" for an unknown number.
const char* hw_cart_mapper_name(uint32_t mapper);

// --- hw_mapper/power_on.cpp ---

// Resets registers, banking and volatile memory. Battery-backed memory keeps its contents.
void hw_cart_power_on();
// How many bytes at the start of `exram` the battery keeps.
uint32_t hw_cart_battery_exram_size();

// --- PRG slots ---

constexpr unsigned hw_prg_slot(uint16_t address) {
    return address / kPrgSlotSize % kSlotCount;
}

// Something answers at this address of $8000-$FFFF.
inline bool hw_prg_is_mapped(uint16_t address) {
    return !(hw_cart.prg_off[hw_prg_slot(address)] & kPrgSlotUnmapped);
}

// Any address: it shows PRG ROM through a slot.
inline bool hw_prg_is_rom(uint16_t address) {
    return (address & 0x8000) &&
           !(hw_cart.prg_off[hw_prg_slot(address)] & (kPrgSlotUnmapped | kPrgSlotWorkRam));
}

// The 4 KB bank at an address of $8000-$FFFF; beyond every real bank when that is not ROM.
inline uint32_t hw_prg_bank4(uint16_t address) {
    return hw_cart.prg_off[hw_prg_slot(address)] / kPrgSlotSize;
}

// The byte at an address of $8000-$FFFF, without side effects.
inline uint8_t hw_prg_read(uint16_t address, uint8_t open_bus) {
    const uint32_t offset = hw_cart.prg_off[hw_prg_slot(address)] | address % kPrgSlotSize;
    if (!(offset & (kPrgSlotUnmapped | kPrgSlotWorkRam))) [[likely]]
        return hw_cart_prg_data[offset];
    return offset & kPrgSlotUnmapped ? open_bus : hw_cart.wram[offset % kMaxWorkRamSize];
}

// --- The CPU's side ---

// Where an address of $6000-$7FFF lies in `wram`, whose size must not be 0.
inline uint32_t hw_cart_wram_index(uint16_t address) {
    return (address % kWorkRamPageSize + hw_cart.wram_bank) % hw_cart.wram_size;
}

// $4020-$7FFF. `*value` comes in as the open-bus byte; returns whether the board drove the bus.
inline bool hw_cart_cpu_read(uint16_t address, uint8_t* value) {
    return hw_board.read_low(address, value);
}

// After every read of $8000-$FFFF.
inline void hw_cart_cpu_read_snoop(uint16_t address, uint8_t value) {
    if (hw_board.read_snoop) [[unlikely]]
        hw_board.read_snoop(address, value);
}

// Tick 0 of every CPU cycle while `cpu_clocked` is set.
inline void hw_cart_cpu_clock() {
    if (hw_board.clock) hw_board.clock();
}

inline bool hw_cart_irq() {
    if (hw_board.irq) [[unlikely]]
        return hw_board.irq();
    return hw_cart.irq_out;
}

// The clock takes the board's IRQ at the NMI tick, and the CPU sees it at the IRQ tick. Without that delay a
// scanline IRQ comes one dot sooner than mmc3_test_2/4-scanline_timing measures, on three alignments of four.
// No instruction ends between the two ticks, so the sample is not saved.
inline bool hw_cart_irq_sampled;

inline void hw_cart_sample_irq() {
    hw_cart_irq_sampled = hw_cart_irq();
}

// --- The PPU's side ---

// CHR RAM repeats when it is smaller than its padded buffer.
inline uint32_t hw_cart_wrap_chr_ram(uint32_t index) {
    if (index >= hw_cart.chr_size && hw_cart.chr_is_ram && hw_cart.chr_size) [[unlikely]]
        return index % hw_cart.chr_size;
    return index;
}

// --- hw_mapper/boards/mmc5_ppu.cpp ---

// Where the MMC5 shows a pattern address in `hw_cart_chr_data`, for the fetch the PPU is making now.
uint32_t hw_cart_mmc5_chr_index(uint16_t address);

// Where a pattern address ($0000-$1FFF) lies in `hw_cart_chr_data`. Not for slots in `ciram_chr_mask`.
inline uint32_t hw_cart_chr_index(uint16_t address) {
    return hw_cart_wrap_chr_ram(hw_cart.chr_off[address / kChrSlotSize % kSlotCount] |
                                address % kChrSlotSize);
}

// The pattern byte under the present banks, without side effects.
inline uint8_t hw_cart_chr_peek(uint16_t address) {
    return hw_cart_chr_data[hw_cart_chr_index(address)];
}

inline uint8_t hw_cart_chr_read(uint16_t address) {
    if (hw_board.chr_read) [[unlikely]]
        return hw_board.chr_read(address);
    return hw_cart_chr_peek(address);
}

// Dropped unless the slot is writable.
inline void hw_cart_chr_write(uint16_t address, uint8_t value) {
    if (hw_cart.chr_writable[address / kChrSlotSize % kSlotCount])
        hw_cart_chr_data[hw_cart_chr_index(address)] = value;
}

// The level of the PPU's read strobe.
inline void hw_cart_ppu_rd(bool level) {
    if (hw_board.ppu_read_ended && !level) [[unlikely]]
        hw_board.ppu_read_ended();
}

// The CPU read $2007.
inline void hw_cart_ppu_data_read() {
    if (hw_board.ppu_data_read) hw_board.ppu_data_read();
}

// Every address on the PPU's bus while `ppu_watch` is set, with the CPU cycle in which it was there.
inline void hw_cart_ppu_addr_at(uint16_t address, uint64_t cpu_cycle) {
    const uint8_t a12 = address >> 12 & 1;
    if (hw_board.ppu_address) [[unlikely]] {
        hw_board.ppu_address(address, cpu_cycle);
    } else if (a12 != hw_cart.a12 && hw_board.a12_changed) {
        hw_cart.a12 = a12;
        hw_board.a12_changed(cpu_cycle);
    }
}

// ... in the cycle in progress.
inline void hw_cart_ppu_addr_watched(uint16_t address) {
    hw_cart_ppu_addr_at(address, hw.cycles);
}

// The board drives A10 of nametable RAM itself, whatever `mirroring` and the header say.
inline bool hw_cart_drives_nt_a10() {
    return hw_board.nt_page != nullptr;
}

// 0 or $400; only when the board drives it.
inline uint16_t hw_cart_nt_a10(uint16_t address) {
    return hw_board.nt_page(address) ? 0x400 : 0;
}

// Returns whether the board answers in place of nametable RAM; `*value` is stored only while `strobe` is
// high.
inline bool hw_cart_nt_read(uint16_t address, bool strobe, uint8_t* value) {
    return hw_board.nt_read && hw_board.nt_read(address, strobe, value);
}

// Returns whether the board took the write from nametable RAM.
inline bool hw_cart_nt_write(uint16_t address, uint8_t value) {
    return hw_board.nt_write && hw_board.nt_write(address, value);
}

// --- hw_mapper/dispatch.cpp ---

// $4020-$FFFF; the MMC5 is shown every write.
void hw_cart_cpu_write(uint16_t address, uint8_t value);
// The last tick of every CPU cycle while `clock_late` is set.
void hw_cart_cpu_clock_late();
// hw_cart_ppu_addr_watched for a renderer that runs behind the CPU: the address was on the bus in
// `cpu_cycle`.
void hw_cart_picture_addr(uint16_t address, uint64_t cpu_cycle);

// The board existed only on the Famicom.
bool hw_cart_famicom_only();
// The cartridge's own sound, in the units of the APU's mix.
double hw_cart_audio_level();

// --- hw_mapper/boards/vrc7.cpp ---

// Makes the sound core that a cartridge of this mapper needs, before it is loaded; false when it cannot be
// made. Power-on resets the core and does not make it again.
bool hw_cart_sound_prepare(uint16_t mapper);

// The VRC7's FM core lives outside the cartridge record. In-memory snapshots copy it raw: these give its
// size (0 without a core) and copy it out and in.
uint32_t hw_cart_sound_snapshot_size();
void hw_cart_sound_snapshot(void* destination);
void hw_cart_sound_restore(const void* source);
// After the record was loaded from a file: rebuilds the core from the registers the program wrote.
void hw_cart_sound_reloaded();

// --- hw_mapper/a12_prediction.cpp ---

// The board's IRQ output moves only by CPU writes and by its A12 counter (MMC3 family, TC0690, RAMBO-1),
// so a renderer that knows how often A12 can rise knows how soon the output can change.
bool hw_cart_irq_follows_a12();
// Counted A12 rises from now after which the IRQ output changes at the earliest; 0 when no number of them
// changes it (IRQ disabled, raised or on its way, or a RAMBO-1 counting CPU cycles).
unsigned hw_cart_a12_rises_to_irq();
// The board's A12 hook would now switch banks that the CPU sees (the MMC1 with CHR lines wired to PRG or work
// RAM). Other boards' hooks only count.
bool hw_cart_a12_moves_banks();
// A CPU write to $4020-$7FFF may reach a board register rather than plain work RAM.
bool hw_cart_low_write_reaches_board();

// --- hw_mapper/native_limits.cpp ---

// False while the PPU's address alone can switch PRG banks.
bool hw_prg_is_stable();
// Why the board rules out native intervals, or null.
const char* hw_cart_native_decline();
// CPU cycles that are sure to pass before the board's IRQ output changes; kNoCartDeadline: no limit.
uint32_t hw_cart_native_deadline();
// Translated code may be kept for this board's work RAM, and may run from it now.
bool hw_cart_code_ram_supported();
bool hw_cart_code_ram_ready();

// --- hw_mapper/record_layout.cpp ---

// Every field of the record, with the values it may hold when a save state brings it.
extern const std::span<const StoredField> hw_cart_fields;

// --- hw_mapper/state_check.cpp ---

// A record that a save state brings fits the cartridge in the slot: the same memories and board, every slot
// offset inside its memory, every field within the values of its row in `hw_cart_fields`, and the board's
// own registers in range. Nothing is changed. A field outside its row is named in `error`.
bool hw_cart_state_check(const HwCart& record, char* error, size_t error_size);
// Derives what lives beside the record from its slot offsets, after the record was overwritten.
void hw_cart_state_reloaded();

// --- hw_mapper/fingerprint.cpp ---

// Registers and banking; memories are left to the memory hash and dump.
uint64_t hw_cart_state_hash(uint64_t seed);
// Returns the result of its last write.
int hw_cart_state_dump(FILE* file);
