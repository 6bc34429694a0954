// Pins every offset of the cartridge record, which save states copy byte for byte. The fields that the state
// hash covers are pinned where hw_mapper/fingerprint.cpp lists them.
#include <type_traits>

#include "hardware/hw_mapper/record.h"

static_assert(std::has_unique_object_representations_v<HwCart>, "every gap needs a named reserved field");

ASSERT_STORED_SIZE(HwCart, 133720);
ASSERT_STORED_OFFSET(HwCart, reserved_000, 0x000);
ASSERT_STORED_OFFSET(HwCart, prg_size, 0x008);
ASSERT_STORED_OFFSET(HwCart, prg_banks, 0x00C);
ASSERT_STORED_OFFSET(HwCart, reserved_010, 0x010);
ASSERT_STORED_OFFSET(HwCart, chr_size, 0x018);
ASSERT_STORED_OFFSET(HwCart, chr_banks, 0x01C);
ASSERT_STORED_OFFSET(HwCart, chr_is_ram, 0x020);
ASSERT_STORED_OFFSET(HwCart, chr_ram_offset, 0x024);
ASSERT_STORED_OFFSET(HwCart, chr_ram_size, 0x028);
ASSERT_STORED_OFFSET(HwCart, chr_writable, 0x02C);
ASSERT_STORED_OFFSET(HwCart, header, 0x078);
ASSERT_STORED_OFFSET(HwCart, data_offset, 0x0A0);
ASSERT_STORED_OFFSET(HwCart, wram_size, 0x7B8);
ASSERT_STORED_OFFSET(HwCart, wram_bank, 0x7BC);
ASSERT_STORED_OFFSET(HwCart, mapper, 0x7C0);
ASSERT_STORED_OFFSET(HwCart, ppu_watch, 0x7C3);
ASSERT_STORED_OFFSET(HwCart, cpu_clocked, 0x7C4);
ASSERT_STORED_OFFSET(HwCart, clock_late, 0x7C5);
ASSERT_STORED_OFFSET(HwCart, wram, 0x7C6);
ASSERT_STORED_OFFSET(HwCart, wram_present, 0x207C6);

ASSERT_STORED_SIZE(HwCartHeader, 40);
ASSERT_STORED_OFFSET(HwCart, header.prg_rom_size, 0x078);
ASSERT_STORED_OFFSET(HwCart, header.chr_rom_size, 0x07C);
ASSERT_STORED_OFFSET(HwCart, header.prg_ram_size, 0x080);
ASSERT_STORED_OFFSET(HwCart, header.prg_nvram_size, 0x084);
ASSERT_STORED_OFFSET(HwCart, header.chr_ram_size, 0x088);
ASSERT_STORED_OFFSET(HwCart, header.chr_nvram_size, 0x08C);
ASSERT_STORED_OFFSET(HwCart, header.mapper, 0x090);
ASSERT_STORED_OFFSET(HwCart, header.submapper, 0x092);
ASSERT_STORED_OFFSET(HwCart, header.nes2, 0x093);
ASSERT_STORED_OFFSET(HwCart, header.four_screen, 0x094);
ASSERT_STORED_OFFSET(HwCart, header.vertical, 0x095);
ASSERT_STORED_OFFSET(HwCart, header.battery, 0x096);
ASSERT_STORED_OFFSET(HwCart, header.trainer, 0x097);
ASSERT_STORED_OFFSET(HwCart, header.timing, 0x098);
ASSERT_STORED_OFFSET(HwCart, header.console_type, 0x099);

ASSERT_STORED_SIZE(HwEeprom, 288);
ASSERT_STORED_OFFSET(HwEeprom, size, 256);
ASSERT_STORED_OFFSET(HwEeprom, scl, 258);
ASSERT_STORED_OFFSET(HwEeprom, sda, 259);
ASSERT_STORED_OFFSET(HwEeprom, out, 260);
ASSERT_STORED_OFFSET(HwEeprom, state, 261);
ASSERT_STORED_OFFSET(HwEeprom, next, 262);
ASSERT_STORED_OFFSET(HwEeprom, count, 263);
ASSERT_STORED_OFFSET(HwEeprom, shift, 264);
ASSERT_STORED_OFFSET(HwEeprom, addr, 265);
ASSERT_STORED_OFFSET(HwEeprom, page, 266);
ASSERT_STORED_OFFSET(HwEeprom, page_mask, 270);
ASSERT_STORED_OFFSET(HwEeprom, page_base, 271);
ASSERT_STORED_OFFSET(HwEeprom, ack, 272);
ASSERT_STORED_OFFSET(HwEeprom, busy_until, 280);

ASSERT_STORED_SIZE(HwBarcode, 208);
ASSERT_STORED_OFFSET(HwBarcode, bit_count, 192);
ASSERT_STORED_OFFSET(HwBarcode, bit_cycles, 196);
ASSERT_STORED_OFFSET(HwBarcode, start, 200);

// The board registers.
ASSERT_STORED_OFFSET(HwCart, a12_low_cycle, 0x207F8);
ASSERT_STORED_OFFSET(HwCart, ppu_data_reads, 0x20801);

ASSERT_STORED_SIZE(HwMmc5, 112);
ASSERT_STORED_OFFSET(HwCart, mmc5.prg_ram_bank, 0x20820);
ASSERT_STORED_OFFSET(HwCart, mmc5.prg_bank, 0x20821);
ASSERT_STORED_OFFSET(HwCart, mmc5.chr_bank, 0x20826);
ASSERT_STORED_OFFSET(HwCart, mmc5.prg_mode, 0x2083E);
ASSERT_STORED_OFFSET(HwCart, mmc5.chr_mode, 0x2083F);
ASSERT_STORED_OFFSET(HwCart, mmc5.ram_protect1, 0x20840);
ASSERT_STORED_OFFSET(HwCart, mmc5.ram_protect2, 0x20841);
ASSERT_STORED_OFFSET(HwCart, mmc5.exram_mode, 0x20842);
ASSERT_STORED_OFFSET(HwCart, mmc5.nt_mapping, 0x20843);
ASSERT_STORED_OFFSET(HwCart, mmc5.fill_tile, 0x20844);
ASSERT_STORED_OFFSET(HwCart, mmc5.fill_attr, 0x20845);
ASSERT_STORED_OFFSET(HwCart, mmc5.chr_upper, 0x20846);
ASSERT_STORED_OFFSET(HwCart, mmc5.chr_last_b, 0x20847);
ASSERT_STORED_OFFSET(HwCart, mmc5.ppu_ctrl, 0x20848);
ASSERT_STORED_OFFSET(HwCart, mmc5.ppu_mask, 0x20849);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_mode, 0x2084A);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_scroll, 0x2084B);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_bank, 0x2084C);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_y, 0x2084D);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_tile, 0x2084E);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_active, 0x2084F);
ASSERT_STORED_OFFSET(HwCart, mmc5.mul_a, 0x20850);
ASSERT_STORED_OFFSET(HwCart, mmc5.mul_b, 0x20851);
ASSERT_STORED_OFFSET(HwCart, mmc5.irq_line, 0x20852);
ASSERT_STORED_OFFSET(HwCart, mmc5.irq_enable, 0x20853);
ASSERT_STORED_OFFSET(HwCart, mmc5.irq_pending, 0x20854);
ASSERT_STORED_OFFSET(HwCart, mmc5.in_frame, 0x20855);
ASSERT_STORED_OFFSET(HwCart, mmc5.scanline, 0x20856);
ASSERT_STORED_OFFSET(HwCart, mmc5.ppu_reading, 0x20857);
ASSERT_STORED_OFFSET(HwCart, mmc5.idle_cycles, 0x20858);
ASSERT_STORED_OFFSET(HwCart, mmc5.repeats, 0x20859);
ASSERT_STORED_OFFSET(HwCart, mmc5.fetch_count, 0x2085A);
ASSERT_STORED_OFFSET(HwCart, mmc5.ext_byte, 0x2085B);
ASSERT_STORED_OFFSET(HwCart, mmc5.bg_fetch, 0x2085C);
ASSERT_STORED_OFFSET(HwCart, mmc5.last_addr, 0x2085E);
ASSERT_STORED_OFFSET(HwCart, mmc5.split_nt, 0x20860);
ASSERT_STORED_OFFSET(HwCart, mmc5.io_dir, 0x20862);
ASSERT_STORED_OFFSET(HwCart, mmc5.io_data, 0x20863);
ASSERT_STORED_OFFSET(HwCart, mmc5.timer_running, 0x20864);
ASSERT_STORED_OFFSET(HwCart, mmc5.timer_irq, 0x20865);
ASSERT_STORED_OFFSET(HwCart, mmc5.timer, 0x20866);
ASSERT_STORED_OFFSET(HwCart, mmc5.timer_start, 0x20868);
ASSERT_STORED_OFFSET(HwCart, mmc5.pulse, 0x20870);
ASSERT_STORED_OFFSET(HwCart, mmc5.frame_counter, 0x20888);
ASSERT_STORED_OFFSET(HwCart, mmc5.enables, 0x2088A);
ASSERT_STORED_OFFSET(HwCart, mmc5.pcm_control, 0x2088B);
ASSERT_STORED_OFFSET(HwCart, mmc5.pcm_zero, 0x2088C);
ASSERT_STORED_OFFSET(HwCart, mmc5.pcm_level, 0x2088D);

ASSERT_STORED_SIZE(HwMmc5Pulse, 12);
ASSERT_STORED_OFFSET(HwMmc5Pulse, length, 4);
ASSERT_STORED_OFFSET(HwMmc5Pulse, step, 5);
ASSERT_STORED_OFFSET(HwMmc5Pulse, envelope_decay, 6);
ASSERT_STORED_OFFSET(HwMmc5Pulse, envelope_divider, 7);
ASSERT_STORED_OFFSET(HwMmc5Pulse, envelope_start, 8);
ASSERT_STORED_OFFSET(HwMmc5Pulse, timer, 10);

ASSERT_STORED_OFFSET(HwCart, namco_ram_enable, 0x20990);
ASSERT_STORED_OFFSET(HwCart, namco_sound_address, 0x20991);
ASSERT_STORED_OFFSET(HwCart, namco_sound_increment, 0x20992);
ASSERT_STORED_OFFSET(HwCart, namco_sound_divider, 0x20993);
ASSERT_STORED_OFFSET(HwCart, namco_sound_channel, 0x20994);
ASSERT_STORED_OFFSET(HwCart, namco_irq, 0x20996);
ASSERT_STORED_OFFSET(HwCart, namco_sound_output, 0x20998);

ASSERT_STORED_OFFSET(HwCart, jaleco_ram, 0x209A5);
ASSERT_STORED_OFFSET(HwCart, jaleco_irq, 0x209A6);
ASSERT_STORED_OFFSET(HwCart, jaleco_counter, 0x209AC);

ASSERT_STORED_OFFSET(HwCart, rambo_irq_mode, 0x209BE);
ASSERT_STORED_OFFSET(HwCart, rambo_prescaler, 0x209BF);
ASSERT_STORED_OFFSET(HwCart, rambo_delay, 0x209C0);
ASSERT_STORED_OFFSET(HwCart, rambo_chr_a17, 0x209C1);

ASSERT_STORED_SIZE(HwFme7, 18);

ASSERT_STORED_SIZE(HwSunsoft5b, 36);
ASSERT_STORED_OFFSET(HwCart, s5b.noise_toggle, 0x209EE);
ASSERT_STORED_OFFSET(HwCart, s5b.noise_counter, 0x209EF);
ASSERT_STORED_OFFSET(HwCart, s5b.squares, 0x209F0);
