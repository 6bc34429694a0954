// The Bandai boards' serial EEPROMs, driven through the board's port as a program drives them.
#include <gtest/gtest.h>

#include <numeric>

#include "hardware/hw_machine.h"
#include "tests/cartridge/slot.h"

namespace test {
namespace {

// The port at $800D: SCL, SDA, and the release that lets the chip drive SDA.
constexpr uint8_t kScl = 0x20, kSda = 0x40, kRelease = 0x80;

// Puts the two lines of one chip at the levels given.
using Lines = void (*)(uint8_t data, bool clock);

void fcg_lines(uint8_t data, bool clock) {
    write({{0x800D, uint8_t(data | (clock ? kScl : 0))}});
}

// The Datach's cartridge 24C01 is clocked by bit 3 of a CHR register, here the first; the unit's 24C02 keeps
// its clock low and sees only the shared data line.
void datach_cartridge_lines(uint8_t data, bool clock) {
    write({{0x800D, data}, {0x8000, uint8_t(clock ? 0x08 : 0)}});
}

class Master {
public:
    explicit Master(Lines set_lines = fcg_lines) : set_lines_(set_lines) {}

    void start() {
        lines(kSda, false);
        lines(kSda, true);
        lines(0, true);
        lines(0, false);
    }
    void stop() {
        lines(0, false);
        lines(0, true);
        lines(kSda, true);
    }
    // Returns whether the chip acknowledged.
    bool send(uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit)
            clock_bit(byte >> bit & 1 ? kSda : 0);
        return !clock_bit(kRelease);
    }
    uint8_t receive(bool acknowledge) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = uint8_t(byte << 1 | clock_bit(kRelease));
        clock_bit(acknowledge ? 0 : kRelease);
        return byte;
    }

private:
    void lines(uint8_t data, bool clock) { set_lines_(data, clock); }
    // The data line as the clock pulse samples it.
    bool clock_bit(uint8_t data) {
        lines(data, false);
        lines(data, true);
        const bool level = read_low(0x6000).value_or(0) & 0x10;
        lines(data, false);
        return level;
    }

    Lines set_lines_;
};

HwEeprom& chip() {
    return hw_cart.eeprom[0];
}

void insert_24c02() {
    insert({.mapper = 16, .prg_kb = 256, .chr_kb = 256, .battery = true});
    ASSERT_EQ(chip().size, 256);
    std::iota(std::begin(chip().data), std::end(chip().data), uint8_t(0x80));
}

std::vector<uint8_t> read_24c02(uint8_t address, unsigned count) {
    Master bus;
    bus.start();
    EXPECT_TRUE(bus.send(0xA0));
    EXPECT_TRUE(bus.send(address));
    bus.start();
    EXPECT_TRUE(bus.send(0xA1));
    std::vector<uint8_t> bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes.push_back(bus.receive(i + 1 < count));
    bus.stop();
    return bytes;
}

TEST(Eeprom, ReadsWrapAt256) {
    insert_24c02();
    EXPECT_EQ(read_24c02(0xFE, 4), (std::vector<uint8_t>{0x7E, 0x7F, 0x80, 0x81}));
    EXPECT_EQ(read_24c02(0x10, 1), (std::vector<uint8_t>{0x90}));

    Master bus;
    bus.start();
    EXPECT_FALSE(bus.send(0xA2)) << "another device address";
}

TEST(Eeprom, PageWriteLandsAfterItsWriteTime) {
    insert_24c02();
    Master bus;
    bus.start();
    bus.send(0xA0);
    bus.send(0x21); // the page at $20
    for (uint8_t byte : {1, 2, 3, 4, 5})
        EXPECT_TRUE(bus.send(byte));
    bus.stop();
    const uint64_t stopped = hw.cycles;

    // Meanwhile the chip ignores the bus.
    bus.start();
    EXPECT_FALSE(bus.send(0xA0));
    bus.stop();
    while (hw.cycles < stopped + 8948)
        clock_board();
    EXPECT_EQ(chip().data[0x21], 0xA1);
    clock_board();
    EXPECT_EQ(std::vector<uint8_t>(chip().data + 0x20, chip().data + 0x24),
              (std::vector<uint8_t>{4, 5, 2, 3}))
        << "the fifth byte goes over the first";
    EXPECT_EQ(chip().data[0x24], 0xA4);
    EXPECT_EQ(read_24c02(0x22, 2), (std::vector<uint8_t>{2, 3}));
}

TEST(Eeprom, StartBeforeStopDropsThePage) {
    insert_24c02();
    Master bus;
    bus.start();
    bus.send(0xA0);
    bus.send(0x40);
    bus.send(0x11);
    bus.start();
    bus.stop();
    for (int cycle = 0; cycle < 10000; ++cycle)
        clock_board();
    EXPECT_EQ(chip().data[0x40], 0xC0);
    EXPECT_EQ(chip().busy_until, 0u);
}

// The 24C01 takes the word address with the direction bit, and has no device address.
TEST(Eeprom, Addresses24c01) {
    insert({.mapper = 159, .prg_kb = 256, .chr_kb = 256});
    ASSERT_EQ(chip().size, 128);
    Master bus;
    bus.start();
    EXPECT_TRUE(bus.send(0x7F << 1));
    EXPECT_TRUE(bus.send(0x5A));
    bus.stop();
    for (int cycle = 0; cycle < 9000; ++cycle)
        clock_board();
    EXPECT_EQ(chip().data[0x7F], 0x5A);

    bus.start();
    EXPECT_TRUE(bus.send(0x7F << 1 | 1));
    EXPECT_EQ(bus.receive(true), 0x5A);
    EXPECT_EQ(bus.receive(false), 0xFF) << "on from $7F to $00, still erased";
    bus.stop();
}

// Both chips hang on one data line: the 24C01 answers, and the idle 24C02 must not take its answers for a
// start or a stop.
TEST(Eeprom, DatachCartridgeChipSharesTheLine) {
    insert({.mapper = 157, .prg_kb = 256, .chr_kb = 0, .battery = true});
    HwEeprom& cartridge = hw_cart.eeprom[1];
    ASSERT_EQ(cartridge.size, 128);
    Master bus(datach_cartridge_lines);
    bus.start();
    EXPECT_TRUE(bus.send(0x10 << 1));
    EXPECT_TRUE(bus.send(0xC3));
    bus.stop();
    for (int cycle = 0; cycle < 9000; ++cycle)
        clock_board();
    EXPECT_EQ(cartridge.data[0x10], 0xC3);

    bus.start();
    EXPECT_TRUE(bus.send(0x10 << 1 | 1));
    EXPECT_EQ(bus.receive(false), 0xC3);
    bus.stop();
    EXPECT_EQ(chip().state, 0) << "the unit's chip stays idle";
    EXPECT_EQ(chip().busy_until, 0u);
}

// BA-JUMP2: bit 0 of the CHR register that PPU A10-A11 select is PRG A18.
TEST(Bandai, Jump2FollowsThePpuAddress) {
    insert(typical_image(153));
    write({{0x8000, 1}, {0x8001, 0}, {0x8008, 2}});
    const auto at = [](uint16_t ppu_address, uint16_t cpu_address) {
        hw_cart_ppu_addr_watched(ppu_address);
        return hw_prg_read(cpu_address, 0);
    };
    EXPECT_EQ(at(0x0000, 0x8000), (16 + 2) * 4) << "the upper 256 KB";
    EXPECT_EQ(at(0x0000, 0xC000), (16 + 15) * 4);
    EXPECT_EQ(at(0x0400, 0x8000), 2 * 4) << "the lower 256 KB";
    EXPECT_EQ(at(0x1C00, 0xC000), 15 * 4) << "A12 plays no part";

    EXPECT_EQ(read_low(0x6000), std::nullopt) << "work RAM is off";
    write({{0x800D, 0x20}, {0x6000, 0xFF}});
    EXPECT_EQ(read_low(0x6000), 0xFF);
    write({{0x800D, 0xA0}});
    EXPECT_EQ(read_low(0x6000), 0xEF) << "bit 4 reads 0 while the port is open";
}

} // namespace
} // namespace test
