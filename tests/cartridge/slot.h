// Drives a cartridge through its edge connector, with no console behind it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hardware/cyc_cartridge.h"
#include "hardware/hw_mapper.h"
#include "tests/support/ines_image.h"

namespace test {

// A loadable header for any known mapper, with as much ROM as the board takes, up to 512 KB and 256 KB.
InesImage typical_image(unsigned mapper, unsigned submapper = 0);
// Every known mapper number.
std::vector<unsigned> known_mappers();

bool try_load(const Bytes& image);
// Loads the image, even if this build lacks its board's logic, and restarts the cycle count. Throws for an
// image that is refused for any other reason.
void insert_file(const Bytes& image);
void insert(const InesImage& image);

struct Write {
    uint16_t address;
    uint8_t value;
};
using Writes = std::vector<Write>;

// Writes a few cycles apart, without clocking the board.
void write(const Writes& writes);
// The five writes that load an MMC1 register.
Writes serial(uint16_t address, uint8_t value);
Writes operator+(Writes first, const Writes& second);

// A read below $8000 with kOpenBus on the bus; nothing when the board does not answer.
constexpr uint8_t kOpenBus = 0xA4;
std::optional<uint8_t> read_low(uint16_t address);

// Ends the present CPU cycle and clocks the board, as the master clock does.
void clock_board();
// How many of them it takes to raise the IRQ; nothing if `limit` are not enough.
std::optional<uint32_t> cycles_to_irq(uint32_t limit = 70000);

// The pages of nametable RAM that a board drives for the four nametables, as in "0101".
std::string nametable_pages();

// What the eight slots show, in 4 KB banks of PRG or 1 KB banks of CHR.
using Banks = std::array<uint32_t, kSlotCount>;
// The slots divided evenly between the banks given, each numbered in units of its own size.
Banks banks(const std::vector<uint32_t>& windows);

struct Mapping {
    Banks prg, chr;
    int mirroring, latch;

    bool operator==(const Mapping&) const = default;
};
Mapping current_mapping();
void PrintTo(const Mapping& mapping, std::ostream* out);

// Writes, and the mapping they must leave. Bank lists are read as by banks().
struct BankingStep {
    Writes writes;
    std::vector<uint32_t> prg, chr;
    int mirroring;
    int latch = 0;
};

struct BankingCase {
    const char* name;
    InesImage image;
    std::vector<BankingStep> steps;
};

// Inserts the image with its PRG ROM all ones, so that no write meets a bus conflict.
void insert_without_conflicts(const InesImage& image);
// Runs the steps from power-on.
void check_banking(const BankingCase& board);

// Short names for tables.
constexpr int H = kMirrorHorizontal, V = kMirrorVertical, P0 = kMirrorPage0, P1 = kMirrorPage1;

} // namespace test
