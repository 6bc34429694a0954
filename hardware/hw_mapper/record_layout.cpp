// Every field of the cartridge record, which save states copy byte for byte: where it is stored, and the
// values it may hold when a save state brings it. The fields that the state hash covers are listed again,
// in hash order, where hw_mapper/fingerprint.cpp folds them.
//
// The registers of the shared group mean what each board makes of them: the table lets them take any value,
// and a board whose registers count or index says more in its own `state_check`. The chips' records belong
// to one board each and are cleared on every other, so their ranges hold for every board. The geometry,
// which must be the cartridge's own, is checked beside the table (state_check.cpp).
#include <type_traits>

#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/record.h"
#include "hardware/stored_fields.h"

static_assert(std::has_unique_object_representations_v<HwCart>, "every gap needs a named reserved field");
ASSERT_STORED_SIZE(HwCart, 133720);
ASSERT_STORED_SIZE(HwCartHeader, 40);
ASSERT_STORED_SIZE(HwEeprom, 288);
ASSERT_STORED_SIZE(HwBarcode, 208);
ASSERT_STORED_SIZE(HwMmc5, 112);
ASSERT_STORED_SIZE(HwMmc5Pulse, 12);
ASSERT_STORED_SIZE(HwFme7, 18);
ASSERT_STORED_SIZE(HwSunsoft5b, 36);

namespace {

constexpr uint8_t kLastMirroring = kMirrorPage1;
constexpr uint8_t kTwoBits = 3;
constexpr uint8_t kNibble = 15;

// EEPROM: the states of its bus, the bits of a byte, the phases of an acknowledge, a page of four.
constexpr uint8_t kLastEepromState = 6;
constexpr uint8_t kBitsPerByte = 8;
constexpr uint8_t kLastAckPhase = 2;
constexpr uint8_t kPageMask = 15;

// MMC5: 1 KB bank numbers, the ExRAM's 32 x 32 tiles, the lines it counts, its sound's frame.
constexpr uint16_t kLastMmc5ChrBank = 0x3FF;
constexpr uint16_t kLastExramTile = 0x3FF;
constexpr uint8_t kLastMmc5Line = 239;
constexpr uint8_t kLastDutyStep = 7;
constexpr uint16_t kLastMmc5FrameCycle = 7456;

// Namco 163: the sound RAM's addresses, the channel stepped next (7 down to the last enabled), the cycles
// between two channels.
constexpr uint8_t kLastNamcoSoundAddress = kNamcoSoundRamSize - 1;
constexpr uint8_t kFirstNamcoChannel = 7;
constexpr uint8_t kLastNamcoDivider = 14;

// RAMBO-1: its prescaler counts four CPU cycles, and the IRQ follows a count by up to two.
constexpr uint8_t kLastRamboPrescaler = 3;
constexpr uint8_t kLongestRamboDelay = 2;

// FME-7 and 5B: sixteen commands, the prescaler's sixteen cycles, a 5-bit envelope and noise period, 12-bit
// tone periods, three square outputs, a 17-bit noise register.
constexpr uint8_t kLastFme7Command = 15;
constexpr uint8_t kLast5bPrescale = 15;
constexpr uint8_t kLast5bEnvelope = 31;
constexpr uint8_t kLast5bNoiseCount = 31;
constexpr uint16_t kLast5bToneCount = 0xFFF;
constexpr uint8_t kSquareBits = 7;
constexpr uint32_t kLfsrMask = 0x1FFFF;

#define FIELD(Record, name, offset) STORED_FIELD(Record, name, offset)

// It must be the cartridge's own.
constexpr StoredField kHeaderFields[] = {
    FIELD(HwCartHeader, prg_rom_size, 0).any(),  FIELD(HwCartHeader, chr_rom_size, 4).any(),
    FIELD(HwCartHeader, prg_ram_size, 8).any(),  FIELD(HwCartHeader, prg_nvram_size, 12).any(),
    FIELD(HwCartHeader, chr_ram_size, 16).any(), FIELD(HwCartHeader, chr_nvram_size, 20).any(),
    FIELD(HwCartHeader, mapper, 24).any(),       FIELD(HwCartHeader, submapper, 26).any(),
    FIELD(HwCartHeader, nes2, 27).any(),         FIELD(HwCartHeader, four_screen, 28).any(),
    FIELD(HwCartHeader, vertical, 29).any(),     FIELD(HwCartHeader, battery, 30).any(),
    FIELD(HwCartHeader, trainer, 31).any(),      FIELD(HwCartHeader, timing, 32).any(),
    FIELD(HwCartHeader, console_type, 33).any(), FIELD(HwCartHeader, reserved, 34).any(),
};
static_assert(stored_fields_cover(kHeaderFields, sizeof(HwCartHeader)), "every byte needs a row");

constexpr StoredField kEepromFields[] = {
    FIELD(HwEeprom, data, 0).any(),
    FIELD(HwEeprom, size, 256).any(),
    FIELD(HwEeprom, scl, 258).flag(),
    FIELD(HwEeprom, sda, 259).flag(),
    FIELD(HwEeprom, out, 260).flag(),
    FIELD(HwEeprom, state, 261).upto(kLastEepromState),
    FIELD(HwEeprom, next, 262).upto(kLastEepromState),
    FIELD(HwEeprom, count, 263).upto(kBitsPerByte),
    FIELD(HwEeprom, shift, 264).any(),
    FIELD(HwEeprom, addr, 265).any(),
    FIELD(HwEeprom, page, 266).any(),
    FIELD(HwEeprom, page_mask, 270).upto(kPageMask),
    FIELD(HwEeprom, page_base, 271).any(),
    FIELD(HwEeprom, ack, 272).upto(kLastAckPhase),
    FIELD(HwEeprom, reserved, 273).any(),
    FIELD(HwEeprom, busy_until, 280).any(),
};
static_assert(stored_fields_cover(kEepromFields, sizeof(HwEeprom)), "every byte of HwEeprom needs a row");

constexpr StoredField kBarcodeFields[] = {
    FIELD(HwBarcode, bits, 0).flag(),
    FIELD(HwBarcode, bit_count, 192).upto(sizeof HwBarcode::bits),
    FIELD(HwBarcode, bit_cycles, 196).any(),
    FIELD(HwBarcode, start, 200).any(),
};
static_assert(stored_fields_cover(kBarcodeFields, sizeof(HwBarcode)), "every byte of HwBarcode needs a row");

constexpr StoredField kMmc5PulseFields[] = {
    FIELD(HwMmc5Pulse, reg, 0).any(),
    FIELD(HwMmc5Pulse, length, 4).any(),
    FIELD(HwMmc5Pulse, step, 5).upto(kLastDutyStep),
    FIELD(HwMmc5Pulse, envelope_decay, 6).upto(kNibble),
    FIELD(HwMmc5Pulse, envelope_divider, 7).upto(kNibble),
    FIELD(HwMmc5Pulse, envelope_start, 8).flag(),
    FIELD(HwMmc5Pulse, reserved, 9).any(),
    FIELD(HwMmc5Pulse, timer, 10).any(),
};
static_assert(stored_fields_cover(kMmc5PulseFields, sizeof(HwMmc5Pulse)), "every byte needs a row");

constexpr StoredField kMmc5Fields[] = {
    FIELD(HwMmc5, prg_ram_bank, 0x00).any(),
    FIELD(HwMmc5, prg_bank, 0x01).any(),
    FIELD(HwMmc5, reserved_5, 0x05).any(),
    FIELD(HwMmc5, chr_bank, 0x06).upto(kLastMmc5ChrBank),
    FIELD(HwMmc5, prg_mode, 0x1E).upto(kTwoBits),
    FIELD(HwMmc5, chr_mode, 0x1F).upto(kTwoBits),
    FIELD(HwMmc5, ram_protect1, 0x20).upto(kTwoBits),
    FIELD(HwMmc5, ram_protect2, 0x21).upto(kTwoBits),
    FIELD(HwMmc5, exram_mode, 0x22).upto(kTwoBits),
    FIELD(HwMmc5, nt_mapping, 0x23).any(),
    FIELD(HwMmc5, fill_tile, 0x24).any(),
    FIELD(HwMmc5, fill_attr, 0x25).upto(kTwoBits),
    FIELD(HwMmc5, chr_upper, 0x26).upto(kTwoBits),
    FIELD(HwMmc5, chr_last_b, 0x27).flag(),
    FIELD(HwMmc5, ppu_ctrl, 0x28).any(),
    FIELD(HwMmc5, ppu_mask, 0x29).any(),
    FIELD(HwMmc5, split_mode, 0x2A).any(),
    FIELD(HwMmc5, split_scroll, 0x2B).any(),
    FIELD(HwMmc5, split_bank, 0x2C).any(),
    FIELD(HwMmc5, split_y, 0x2D).any(),
    FIELD(HwMmc5, split_tile, 0x2E).any(),
    FIELD(HwMmc5, split_active, 0x2F).flag(),
    FIELD(HwMmc5, mul_a, 0x30).any(),
    FIELD(HwMmc5, mul_b, 0x31).any(),
    FIELD(HwMmc5, irq_line, 0x32).any(),
    FIELD(HwMmc5, irq_enable, 0x33).flag(),
    FIELD(HwMmc5, irq_pending, 0x34).flag(),
    FIELD(HwMmc5, in_frame, 0x35).flag(),
    FIELD(HwMmc5, scanline, 0x36).upto(kLastMmc5Line),
    FIELD(HwMmc5, ppu_reading, 0x37).flag(),
    FIELD(HwMmc5, idle_cycles, 0x38).upto(kTwoBits),
    FIELD(HwMmc5, repeats, 0x39).upto(kTwoBits),
    FIELD(HwMmc5, fetch_count, 0x3A).any(),
    FIELD(HwMmc5, ext_byte, 0x3B).any(),
    FIELD(HwMmc5, bg_fetch, 0x3C).flag(),
    FIELD(HwMmc5, reserved_61, 0x3D).any(),
    FIELD(HwMmc5, last_addr, 0x3E).any(),
    FIELD(HwMmc5, split_nt, 0x40).upto(kLastExramTile),
    FIELD(HwMmc5, io_dir, 0x42).any(),
    FIELD(HwMmc5, io_data, 0x43).any(),
    FIELD(HwMmc5, timer_running, 0x44).flag(),
    FIELD(HwMmc5, timer_irq, 0x45).flag(),
    FIELD(HwMmc5, timer, 0x46).any(),
    FIELD(HwMmc5, timer_start, 0x48).any(),
    FIELD(HwMmc5, pulse, 0x50).of(kMmc5PulseFields, sizeof(HwMmc5Pulse)),
    FIELD(HwMmc5, frame_counter, 0x68).upto(kLastMmc5FrameCycle),
    FIELD(HwMmc5, enables, 0x6A).upto(kTwoBits),
    FIELD(HwMmc5, pcm_control, 0x6B).any(),
    FIELD(HwMmc5, pcm_zero, 0x6C).flag(),
    FIELD(HwMmc5, pcm_level, 0x6D).any(),
    FIELD(HwMmc5, reserved_110, 0x6E).any(),
};
static_assert(stored_fields_cover(kMmc5Fields, sizeof(HwMmc5)), "every byte of HwMmc5 needs a row");

// The pulses count their steps 15 down to 0, the sawtooth 0 up to 13.
constexpr StoredField kVrc6Fields[] = {
    FIELD(HwVrc6Sound, reg, 0).any(),           FIELD(HwVrc6Sound, control, 9).any(),
    FIELD(HwVrc6Sound, step, 10).upto(kNibble), FIELD(HwVrc6Sound, accumulator, 13).any(),
    FIELD(HwVrc6Sound, timer, 14).any(),
};
static_assert(stored_fields_cover(kVrc6Fields, sizeof(HwVrc6Sound)), "every byte needs a row");

constexpr StoredField kFme7Fields[] = {
    FIELD(HwFme7, command, 0).upto(kLastFme7Command),
    FIELD(HwFme7, chr, 1).any(),
    FIELD(HwFme7, prg, 9).any(),
    FIELD(HwFme7, mirror, 13).upto(kTwoBits),
    FIELD(HwFme7, irq_ctrl, 14).any(),
    FIELD(HwFme7, reserved, 15).any(),
    FIELD(HwFme7, counter, 16).any(),
};
static_assert(stored_fields_cover(kFme7Fields, sizeof(HwFme7)), "every byte of HwFme7 needs a row");

constexpr StoredField k5bFields[] = {
    FIELD(HwSunsoft5b, reg, 0x00).any(),
    FIELD(HwSunsoft5b, address, 0x10).any(),
    FIELD(HwSunsoft5b, prescaler, 0x11).upto(kLast5bPrescale),
    FIELD(HwSunsoft5b, noise_toggle, 0x12).flag(),
    FIELD(HwSunsoft5b, noise_counter, 0x13).upto(kLast5bNoiseCount),
    FIELD(HwSunsoft5b, squares, 0x14).upto(kSquareBits),
    FIELD(HwSunsoft5b, envelope_level, 0x15).upto(kLast5bEnvelope),
    FIELD(HwSunsoft5b, envelope_rising, 0x16).flag(),
    FIELD(HwSunsoft5b, envelope_holding, 0x17).flag(),
    FIELD(HwSunsoft5b, tone_counter, 0x18).upto(kLast5bToneCount),
    FIELD(HwSunsoft5b, envelope_counter, 0x1E).any(),
    FIELD(HwSunsoft5b, lfsr, 0x20).upto(kLfsrMask),
};
static_assert(stored_fields_cover(k5bFields, sizeof(HwSunsoft5b)), "every byte of HwSunsoft5b needs a row");

// The FM core's own state lies beside the record, in the sound core section.
constexpr StoredField kVrc7Fields[] = {
    FIELD(HwVrc7Sound, reg, 0x00).any(),         FIELD(HwVrc7Sound, address, 0x40).any(),
    FIELD(HwVrc7Sound, reserved_65, 0x41).any(), FIELD(HwVrc7Sound, phase, 0x48).any(),
    FIELD(HwVrc7Sound, output, 0x50).any(),      FIELD(HwVrc7Sound, reserved_82, 0x52).any(),
};
static_assert(stored_fields_cover(kVrc7Fields, sizeof(HwVrc7Sound)), "every byte needs a row");

constexpr StoredField kCartFields[] = {
    // The geometry and the header, which must be the cartridge's own, and the slots, which must lie inside
    // it: both checked beside the table.
    FIELD(HwCart, reserved_000, 0x000).any(),
    FIELD(HwCart, prg_size, 0x008).any(),
    FIELD(HwCart, prg_banks, 0x00C).any(),
    FIELD(HwCart, reserved_010, 0x010).any(),
    FIELD(HwCart, chr_size, 0x018).any(),
    FIELD(HwCart, chr_banks, 0x01C).any(),
    FIELD(HwCart, chr_is_ram, 0x020).any(),
    FIELD(HwCart, reserved_21, 0x021).any(),
    FIELD(HwCart, chr_ram_offset, 0x024).any(),
    FIELD(HwCart, chr_ram_size, 0x028).any(),
    FIELD(HwCart, chr_writable, 0x02C).flag(),
    FIELD(HwCart, ciram_chr_mask, 0x034).any(),
    FIELD(HwCart, reserved_35, 0x035).any(),
    FIELD(HwCart, prg_off, 0x038).any(),
    FIELD(HwCart, chr_off, 0x058).any(),
    FIELD(HwCart, header, 0x078).of(kHeaderFields, sizeof(HwCartHeader)),
    FIELD(HwCart, data_offset, 0x0A0).any(),
    FIELD(HwCart, eeprom, 0x0A8).of(kEepromFields, sizeof(HwEeprom)),
    FIELD(HwCart, barcode, 0x2E8).of(kBarcodeFields, sizeof(HwBarcode)),
    FIELD(HwCart, exram, 0x3B8).any(),

    FIELD(HwCart, wram_size, 0x7B8).any(),
    FIELD(HwCart, wram_bank, 0x7BC).any(),
    FIELD(HwCart, mapper, 0x7C0).any(),
    FIELD(HwCart, mirroring, 0x7C2).upto(kLastMirroring),
    FIELD(HwCart, ppu_watch, 0x7C3).flag(),
    FIELD(HwCart, cpu_clocked, 0x7C4).flag(),
    FIELD(HwCart, clock_late, 0x7C5).flag(),
    FIELD(HwCart, wram, 0x7C6).any(),
    FIELD(HwCart, wram_present, 0x207C6).flag(),
    FIELD(HwCart, wram_readable, 0x207C7).flag(),
    FIELD(HwCart, wram_writable, 0x207C8).flag(),
    FIELD(HwCart, reserved_207c9, 0x207C9).any(),

    // The shared registers.
    FIELD(HwCart, shift, 0x207D0).any(),
    FIELD(HwCart, shift_count, 0x207D1).any(),
    FIELD(HwCart, ctrl, 0x207D2).any(),
    FIELD(HwCart, chr0, 0x207D3).any(),
    FIELD(HwCart, chr1, 0x207D4).any(),
    FIELD(HwCart, prg, 0x207D5).any(),
    FIELD(HwCart, reserved_207d6, 0x207D6).any(),
    FIELD(HwCart, cycle_stamp, 0x207D8).any(),
    FIELD(HwCart, bank_select, 0x207E0).any(),
    FIELD(HwCart, reg, 0x207E1).any(),
    FIELD(HwCart, mirror_reg, 0x207E9).any(),
    FIELD(HwCart, ram_protect, 0x207EA).any(),
    FIELD(HwCart, irq_latch, 0x207EB).any(),
    FIELD(HwCart, irq_counter, 0x207EC).any(),
    FIELD(HwCart, irq_reload, 0x207ED).any(),
    FIELD(HwCart, irq_enable, 0x207EE).any(),
    FIELD(HwCart, irq_out, 0x207EF).flag(),
    FIELD(HwCart, a12, 0x207F0).flag(),
    FIELD(HwCart, reserved_207f1, 0x207F1).any(),
    FIELD(HwCart, a12_low_cycle, 0x207F8).any(),
    FIELD(HwCart, latch, 0x20800).any(),
    FIELD(HwCart, ppu_data_reads, 0x20801).any(),
    FIELD(HwCart, pattern_pending, 0x20802).flag(),
    FIELD(HwCart, reserved_20803, 0x20803).any(),
    FIELD(HwCart, pattern_addr, 0x20804).any(),
    FIELD(HwCart, vrc_chr, 0x20806).any(),
    FIELD(HwCart, irq_latch16, 0x20816).any(),
    FIELD(HwCart, irq_counter16, 0x20818).any(),
    FIELD(HwCart, irq_prescaler, 0x2081A).any(),
    FIELD(HwCart, irq_mode, 0x2081C).any(),
    FIELD(HwCart, reserved_2081d, 0x2081D).any(),

    // The chips of single boards.
    FIELD(HwCart, mmc5, 0x20820).of(kMmc5Fields, sizeof(HwMmc5)),
    FIELD(HwCart, reserved_20890, 0x20890).any(),
    FIELD(HwCart, vrc6, 0x2096C).of(kVrc6Fields, sizeof(HwVrc6Sound)),

    FIELD(HwCart, namco_reg, 0x20980).any(),
    FIELD(HwCart, namco_ram_enable, 0x20990).any(),
    FIELD(HwCart, namco_sound_address, 0x20991).upto(kLastNamcoSoundAddress),
    FIELD(HwCart, namco_sound_increment, 0x20992).flag(),
    FIELD(HwCart, namco_sound_divider, 0x20993).upto(kLastNamcoDivider),
    FIELD(HwCart, namco_sound_channel, 0x20994).upto(kFirstNamcoChannel),
    FIELD(HwCart, reserved_20995, 0x20995).any(),
    FIELD(HwCart, namco_irq, 0x20996).any(),
    FIELD(HwCart, namco_sound_output, 0x20998).any(),

    // Four reload nibbles, the control nibble, the mirroring.
    FIELD(HwCart, jaleco_reg, 0x2099A).any(),
    FIELD(HwCart, jaleco_ram, 0x209A5).upto(kNibble),
    FIELD(HwCart, jaleco_irq[0], 0x209A6).upto(kNibble),
    FIELD(HwCart, jaleco_irq[1], 0x209A7).upto(kNibble),
    FIELD(HwCart, jaleco_irq[2], 0x209A8).upto(kNibble),
    FIELD(HwCart, jaleco_irq[3], 0x209A9).upto(kNibble),
    FIELD(HwCart, jaleco_irq[4], 0x209AA).upto(kNibble),
    FIELD(HwCart, jaleco_irq[5], 0x209AB).upto(kLastMirroring),
    FIELD(HwCart, jaleco_counter, 0x209AC).any(),

    FIELD(HwCart, rambo_reg, 0x209AE).any(),
    FIELD(HwCart, rambo_irq_mode, 0x209BE).flag(),
    FIELD(HwCart, rambo_prescaler, 0x209BF).upto(kLastRamboPrescaler),
    FIELD(HwCart, rambo_delay, 0x209C0).upto(kLongestRamboDelay),
    FIELD(HwCart, rambo_chr_a17, 0x209C1).flag(),
    FIELD(HwCart, reserved_209c9, 0x209C9).any(),

    FIELD(HwCart, fme7, 0x209CA).of(kFme7Fields, sizeof(HwFme7)),
    FIELD(HwCart, s5b, 0x209DC).of(k5bFields, sizeof(HwSunsoft5b)),
    FIELD(HwCart, vrc7, 0x20A00).of(kVrc7Fields, sizeof(HwVrc7Sound)),
};
static_assert(stored_fields_cover(kCartFields, sizeof(HwCart)), "every byte of HwCart needs a row");

#undef FIELD

} // namespace

const std::span<const StoredField> hw_cart_fields = kCartFields;
