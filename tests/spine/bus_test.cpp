// The CPU memory map: open bus, the register window, overrides, the code watch and isolated mode.
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "mods/cyc_mod.h"
#include "tests/spine/spine.h"
#include "util/text.h"

namespace {

class Bus : public Spine {
protected:
    static void write(uint16_t address, uint8_t value) { cpu_write(address, value, kCyclePlain); }

    // Seeding `hw.data_bus` first makes open bus visible: an address that nothing drives returns
    // the seed, so $5000 after $BE reads $BE.
    static uint8_t read_after(uint8_t on_the_bus, uint16_t address) {
        hw.data_bus = on_the_bus;
        return cpu_read(address);
    }

    // A DMA read of `address` while the CPU is halted on `cpu_address`.
    static uint8_t dma_read(uint16_t cpu_address, uint16_t address) {
        // The halted address is set by hand because no CPU cycle runs here. It decides whether the
        // registers can answer the DMA read.
        hw.cpu_addr = cpu_address;
        return hw_bus_read(address);
    }
};

TEST_F(Bus, ReadsReachTheirDeviceOrOpenBus) {
    // $1805 is a mirror of RAM offset $005, so the reads of $0005 and $0805 below must both find
    // $11.
    write(0x1805, 0x11);
    write(0x7FFF, 0x22);
    fake.ppu_value = 0x33;
    fake.pad_bit = 1;
    hw_cart.prg_off[1] = kPrgSlotUnmapped;
    // Slots are 4 KB from $8000. Slot 2 shows work RAM from offset $1000, so $AFFF becomes offset
    // $1FFF, the byte written through $7FFF.
    hw_cart.prg_off[2] = kPrgSlotWorkRam | 0x1000;

    // $4016 mixes two sources: the top three bits stay from the bus ($BE & $E0 = $A0) and the pad
    // adds bit 0, giving $A1. It therefore counts as not driven.
    const struct {
        uint16_t address;
        uint8_t value;
        bool driven;
    } cases[] = {
        {0x0005, 0x11, true},  {0x0805, 0x11, true},  {0x3FFF, 0x33, true},  {0x4000, 0xBE, false},
        {0x4016, 0xA1, false}, {0x401F, 0xBE, false}, {0x5000, 0xBE, false}, {0x7FFF, 0x22, true},
        {0x9000, 0xBE, false}, {0xAFFF, 0x22, true},  {0xB000, 0x03, true},
    };
    for (const auto& read : cases) {
        SCOPED_TRACE(text_format("$%04X", read.address));
        EXPECT_EQ(read_after(0xBE, read.address), read.value);
        EXPECT_EQ(hw.data_driven, read.driven);
        EXPECT_EQ(hw.data_bus, read.value);
        EXPECT_EQ(hw.internal_bus, read.value);

        uint8_t peeked = 0;
        // $3FFF is driven but is a PPU register. A peek must refuse it and leave the output at 0,
        // as it does for open bus.
        const bool is_memory = read.driven && read.address != 0x3FFF;
        EXPECT_EQ(cyc_debug_peek(read.address, &peeked), is_memory);
        EXPECT_EQ(peeked, is_memory ? read.value : 0);
    }
}

TEST_F(Bus, WritesReachTheirDevice) {
    // $4018 and $401F leave no record. $4020 and $FFFF reach the cartridge, whose before and after
    // calls print one "<> " per write.
    for (const uint16_t address : {0x1FFF, 0x2000, 0x3FFF, 0x4000, 0x4017, 0x4018, 0x401F, 0x4020, 0xFFFF})
        write(address, 0x42);
    EXPECT_EQ(fake.writes, "ppu 2000=42 ppu 3FFF=42 apu 4000=42 apu 4017=42 <> <> ");
    EXPECT_EQ(hw.ram[0x7FF], 0x42);
}

TEST_F(Bus, ApuStatusDoesNotDriveTheExternalBus) {
    // The status value reaches the CPU through `internal_bus` alone, so the $BE seeded outside
    // must survive the read.
    fake.apu_status = 0x40;
    EXPECT_EQ(read_after(0xBE, 0x4015), 0x40);
    EXPECT_EQ(hw.data_bus, 0xBE);
}

TEST_F(Bus, DmaReadsSeeTheRegistersOnlyWhileTheCpuIsHaltedOnThem) {
    // The low five bits of these RAM addresses match $15, $16 and $17, the registers that can
    // collide with a DMA read.
    poke(0x0315, {0x55, 0xE6, 0x77});
    fake.apu_status = 0x40;
    fake.pad_bit = 1;
    // $4020 and $3FFF lie just outside the register window, so no register answers. The second
    // read finds open bus and repeats the $55 left by the first.
    EXPECT_EQ(dma_read(0x4020, 0x0315), 0x55);
    EXPECT_EQ(dma_read(0x3FFF, 0x4016), 0x55);
    EXPECT_EQ(fake.pad_reads[0], 0);

    // $401F and $4000 are the window's two ends. Reading $0315 selects register $15. Reading $0316
    // keeps $E0 of memory's $E6 and adds the pad bit, giving $E1.
    EXPECT_EQ(dma_read(0x401F, 0x0315), 0x40);
    EXPECT_EQ(dma_read(0x4000, 0x0316), 0xE1);
    fake.oam_dma = true;
    EXPECT_EQ(dma_read(0x4000, 0x0317), 0x77) << "memory wins the conflict";
    EXPECT_EQ(fake.pad_reads[1], 1) << "but the pad is clocked";
    // The bus still holds $77 from the read before, so its top bits $60 plus the pad bit give $61.
    EXPECT_EQ(dma_read(0x4000, 0x5017), 0x61) << "nothing conflicts in open bus";
}

TEST_F(Bus, LightGunAnswersInPlaceOfItsPad) {
    fake.pad_bit = 1;
    // The gun sits on port 2, so $4016 still shows its pad bit. $4017 shows $08 for no light, and
    // the pad's set bit 0 is gone.
    cyc_zapper_attach(2);
    EXPECT_EQ(read_after(0x40, 0x4016), 0x41);
    EXPECT_EQ(read_after(0x40, 0x4017), 0x48);
    // With the trigger pulled and light seen, bit 4 is set and bit 3 drops: $40 + $10 = $50.
    cyc_set_zapper(10, 10, true);
    hw_zapper.light_until = 1;
    EXPECT_EQ(read_after(0x40, 0x4017), 0x50);
    EXPECT_EQ(fake.pad_reads[1], 2);
}

TEST_F(Bus, RomOverridesMatchByAddressOrByOffsetAndByte) {
    // Two entries name $8000 and the first one wins. The offset entries also need `expected` to
    // equal the ROM byte: it is 1 at $1235, so the entry that expects 9 stays out.
    const CycRomReadOverride overrides[] = {
        {.address = 0x8000, .value = 0x11},
        {.address = 0x8000, .value = 0x22},
        {.value = 0x33, .expected = 1, .by_offset = true, .prg_offset = 0x1234},
        {.value = 0x44, .expected = 9, .by_offset = true, .prg_offset = 0x1235},
    };
    cyc_mod_rom_read_overrides = overrides;
    cyc_mod_rom_read_override_entries = std::size(overrides);
    // Slot 4 now shows the same ROM page as slot 1. $9234 and $C234 are both offset $1234, so one
    // offset entry answers at two addresses.
    hw_cart.prg_off[4] = 0x1000;
    EXPECT_EQ(cpu_read(0x8000), 0x11);
    EXPECT_EQ(cpu_read(0x9234), 0x33);
    EXPECT_EQ(cpu_read(0xC234), 0x33);
    EXPECT_EQ(cpu_read(0x9235), 0x01);
    // An override outranks the byte that the caller passes in, here 0.
    EXPECT_EQ(hw_read_rom(0x8000, 0), 0x11);
}

TEST_F(Bus, CarriedRomByteIsUsedUntilAModChangesData) {
    // The caller's $77 differs from the stored 1 on purpose, to show which of the two was
    // returned.
    EXPECT_EQ(hw_read_rom(0x9000, 0x77), 0x77);
    hw_prg_data_modified = true;
    EXPECT_EQ(hw_read_rom(0x9000, 0x77), 0x01);
}

TEST_F(Bus, CodeWatchReportsChangesBeforeTheyAreStored) {
    // The watch is indexed by RAM offset after mirroring, so the write to $0923 hits entry $123.
    hw_code_watch[0x123] = 1;
    hw_code_write = [](uint16_t index, uint8_t value) {
        fake.writes += text_format("%03X: %02X to %02X ", index, hw.ram[index], value);
    };
    write(0x0923, 0x42);
    // This stores the value already there, so it is no change and must not be reported. The next
    // write changes a byte that is not watched.
    write(0x0123, 0x42);
    write(0x0124, 0x43);
    EXPECT_EQ(fake.writes, "123: 00 to 42 ");
}

TEST_F(Bus, IsolatedCyclesCostNoTimeAndCountDeviceWrites) {
    hw_isolated = true;
    hw_isolated_budget = 10;
    hw_isolated_cycles = hw_isolated_io_writes = 0;
    // The fourth write is the one to $4000, so "hook at 4" shows that the hook gets the isolated
    // count; `hw.cycles` stays 0.
    cyc_mod_apu_write_hook = [](uint16_t, uint8_t, uint64_t cycles) {
        fake.writes += "hook at " + std::to_string(cycles) + ": ";
    };
    // A pending DMA and a PPU access that runs ticks ahead would both cost time in normal running.
    // Here neither may leave an event.
    fake.dma_cycles = 1;
    fake.ppu_access_ticks = 7;

    for (const uint16_t address : {0x0000, 0x6000, 0x2000, 0x4000, 0x4014, 0x4016, 0x8000})
        write(address, 0);
    EXPECT_EQ(hw_isolated_io_writes, 5);
    EXPECT_EQ(fake.writes, "<> ppu 2000=00 hook at 4: apu 4000=00 apu 4014=00 apu 4016=00 <> ");

    // The budget of 10 ends the run through `hw_frame_done`. Seven writes are already counted, so
    // the fourth read takes the count to 11 and stops the loop.
    while (!hw_frame_done)
        cpu_read(0x2002);
    EXPECT_EQ(hw_isolated_cycles, 11);
    EXPECT_EQ(hw.cycles, 0);
    EXPECT_EQ(fake.take_events(), "");
}

} // namespace
