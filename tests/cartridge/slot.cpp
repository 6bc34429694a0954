/*
 * Puts test images into the emulated cartridge slot and drives the board directly through its CPU
 * and PPU entry points, without running a console. Everything works on the global `hw` and
 * `hw_cart`, so an image must be inserted before anything is written, read or clocked, and each
 * insertion replaces the last. The banking check joins the pieces: it inserts an image, applies
 * register writes step by step and compares the resulting offsets, as bank numbers, with the
 * expected windows.
 */
#include "tests/cartridge/slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "hardware/cyc_cartridge/loading.h"
#include "hardware/hw_machine.h"

namespace test {

InesImage typical_image(unsigned mapper, unsigned submapper) {
    InesImage image = {.mapper = mapper, .submapper = submapper, .prg_kb = 512, .chr_kb = 256};
    const auto resize = [&](size_t prg_kb, size_t chr_kb) {
        image.prg_kb = prg_kb;
        image.chr_kb = chr_kb;
    };
    // Boards not listed keep 512 KB of PRG and 256 KB of CHR; the listed ones get other sizes.
    switch (mapper) {
    case 1:
    case 155: resize(256, 128); break;
    case 13:
    case 153: resize(512, 0); break;
    case 16:
    case 159: resize(256, 256); break;
    case 40: resize(64, 8); break;
    case 77: resize(512, 32); break;
    case 96: resize(128, 0); break;
    case 119: resize(512, 64); break;
    case 157: resize(256, 0); break;
    case 185: resize(32, 8); break;
    }
    return image;
}

std::vector<unsigned> known_mappers() {
    std::vector<unsigned> mappers;
    // The NES 2.0 header has twelve bits for the mapper, hence 4096 numbers.
    for (unsigned mapper = 0; mapper < 4096; ++mapper)
        if (hw_cart_supports(mapper)) mappers.push_back(mapper);
    return mappers;
}

bool try_load(const Bytes& image) {
    return cyc_load_ines(image.data(), image.size());
}

void insert_file(const Bytes& image) {
    // Every insertion starts at the same cycle, so results that depend on timing do not vary with
    // the tests run before.
    hw.cycles = 100;
    if (try_load(image)) return;
    NesCartDescription description;
    // A board without built logic is still installed if its header parses and fits. The order
    // matters: the description is filled in by the first call and read by the other two.
    const bool only_lacks_logic = nes_cart_image(image.data(), image.size(), &description) &&
                                  !hw_cart_board_built(description.header.mapper) &&
                                  header_fits_board(description.header);
    if (!only_lacks_logic || !install_cartridge(description, image))
        throw std::runtime_error(cyc_load_error());
}

void insert(const InesImage& image) {
    insert_file(image.bytes());
}

void write(const Writes& writes) {
    for (const auto [address, value] : writes) {
        // Spaces the writes out, because the MMC1 ignores a write on the cycle right after
        // another. Only the counter moves; the board is not clocked.
        hw.cycles += 4;
        hw_cart_cpu_write(address, value);
    }
}

Writes serial(uint16_t address, uint8_t value) {
    Writes writes;
    // Lowest bit first, as the MMC1 shifts them in: 0x12 becomes 0, 1, 0, 0, 1.
    for (int bit = 0; bit < 5; ++bit)
        writes.push_back({address, uint8_t(value >> bit & 1)});
    return writes;
}

Writes operator+(Writes first, const Writes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::optional<uint8_t> read_low(uint16_t address) {
    // Starts from the open bus value, so bits the board does not drive stay recognisable. An empty
    // result means the board did not answer at all.
    uint8_t value = kOpenBus;
    if (!hw_cart_cpu_read(address, &value)) return std::nullopt;
    return value;
}

void clock_board() {
    ++hw.cycles;
    if (hw_cart.cpu_clocked) hw_cart_cpu_clock();
}

std::optional<uint32_t> cycles_to_irq(uint32_t limit) {
    // Checks before clocking, so an IRQ already raised gives 0. At most `limit` clocks are made,
    // and the line is checked once more after the last.
    for (uint32_t cycles = 0; cycles <= limit; ++cycles) {
        if (hw_cart_irq()) return cycles;
        if (cycles < limit) clock_board();
    }
    return std::nullopt;
}

std::string nametable_pages() {
    if (!hw_cart_drives_nt_a10()) return "not driven";
    std::string pages;
    // One address in each of the four nametables, the last through the mirror at $3000. Vertical
    // mirroring gives "0101" and horizontal "0011".
    for (const uint16_t address : {0x2000, 0x27FF, 0x2800, 0x3C00})
        pages += std::to_string(hw_cart_nt_a10(address) / 0x400);
    return pages;
}

Banks banks(const std::vector<uint32_t>& windows) {
    // The number of windows must divide the slot count. With eight slots, the windows {3, 7} are
    // four slots each and become 12-15 and 28-31.
    const size_t slots_each = kSlotCount / windows.size();
    Banks slots;
    for (size_t slot = 0; slot < kSlotCount; ++slot)
        slots[slot] = windows[slot / slots_each] * slots_each + slot % slots_each;
    return slots;
}

Mapping current_mapping() {
    Mapping mapping = {.mirroring = hw_cart.mirroring, .latch = hw_cart.latch};
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        mapping.prg[slot] = hw_cart.prg_off[slot] / kPrgSlotSize;
        mapping.chr[slot] = hw_cart.chr_off[slot] / kChrSlotSize;
    }
    return mapping;
}

void PrintTo(const Mapping& mapping, std::ostream* out) {
    *out << "PRG " << testing::PrintToString(mapping.prg) << " CHR " << testing::PrintToString(mapping.chr)
         << " mirroring " << mapping.mirroring << " latch " << mapping.latch;
}

void insert_without_conflicts(const InesImage& image) {
    insert(image);
    // On boards with bus conflicts the ROM byte is combined with the written one by AND. With 0xFF
    // everywhere, each value arrives as written.
    std::fill_n(hw_cart_prg_data, hw_cart.prg_size, 0xFF);
}

void check_banking(const BankingCase& board) {
    insert_without_conflicts(board.image);
    int number = 0;
    // The steps build on each other: the board is not inserted again between them, so a step need
    // only write what changes.
    for (const BankingStep& step : board.steps) {
        write(step.writes);
        const Mapping expected = {banks(step.prg), banks(step.chr), step.mirroring, step.latch};
        EXPECT_EQ(current_mapping(), expected) << board.name << ", step " << number;
        ++number;
    }
}

} // namespace test
