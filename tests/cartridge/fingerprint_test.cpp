// The cartridge's lines in the state dump and its share of the state hash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/cartridge/slot.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

// Pins the two views of the cartridge state that other runs are compared by: the text dump and the
// hash. Dumps are checked against a stored file and against excerpts for single boards, hashes
// against a second implementation in hash_reference.py that reads the same raw record. A change to
// what is dumped or hashed therefore has to be matched in the expected text or in the script.
std::string dump() {
    return printed(hw_cart_state_dump);
}

TEST(CartridgeDump, OfNrom) {
    insert({.prg_kb = 16, .vertical = true});
    EXPECT_EQ(dump(), read_text(source_path("tests/cartridge/nrom_dump.txt")));
}

TEST(CartridgeDump, OpensWithTheBoardsOwnLines) {
    struct Case {
        unsigned mapper;
        Writes writes;
        size_t own_lines;
        std::vector<std::string> excerpts; // in order; the first opens the dump
    };
    // Ends with the first line that all boards share, so a match also proves that nothing stands
    // between the board's own lines and the common ones.
    const char* const wide_registers = "cart.vrc_chr[7] 000\ncart.irq_latch16 0000\ncart.irq_counter16 0000\n"
                                       "cart.irq_prescaler 341\ncart.irq_mode 0\ncart.prg_off[0]";
    // own_lines counts the lines before cart.prg_off[0]; a board with 0 opens directly with the
    // common part. For mapper 21, the 0x1A written to the upper half of a CHR register shows as
    // 1A0.
    const Case cases[] = {
        {80, {}, 0, {"cart.prg_off[0]"}},
        {96, {}, 0, {"cart.prg_off[0]"}},
        {9, {}, 2, {"cart.pattern_pending 0\ncart.pattern_addr 0000\n"}},
        {21, {{0xB002, 0x1A}}, 12, {"cart.vrc_chr[0] 1A0\n", wide_registers}},
        {24,
         {{0x9003, 5}, {0x9001, 0xAB}},
         17,
         {"cart.vrc6.control 5\ncart.vrc6.accumulator 0\ncart.vrc6.ch0 00 AB 00 timer=0 step=15\n",
          wide_registers}},
        {85,
         {{0x9010, 0x35}, {0x9030, 0xAB}},
         79,
         {"cart.vrc7.address 35\ncart.vrc7.phase 0\ncart.vrc7.output 0\ncart.vrc7.reg00 00\n",
          "cart.vrc7.reg35 AB\n", wide_registers}},
        {69,
         {{0x8000, 10}, {0xA000, 0x1C}, {0xC000, 13}, {0xE000, 0x0A}},
         32,
         {"cart.fme7.command A\ncart.fme7.prg 00 00 1C 00\ncart.fme7.mirror 0\ncart.fme7.irq_ctrl 00\n"
          "cart.fme7.counter 0000\ncart.fme7.chr[0] 00\n",
          "cart.5b.address 0D\ncart.5b.env 31 up=0 hold=0 count=0\ncart.5b.lfsr 00001\n",
          "cart.5b.regD 0A\n"}},
    };
    constexpr size_t kCommonLines = 43;
    for (const Case& board : cases) {
        SCOPED_TRACE(board.mapper);
        insert(typical_image(board.mapper));
        write(board.writes);
        const std::string text = dump();
        EXPECT_EQ(split_lines(text).size(), board.own_lines + kCommonLines);
        EXPECT_THAT(text, testing::StartsWith(board.excerpts[0]));
        size_t position = 0;
        // Each search starts at the previous hit, which enforces the order. After a miss the
        // position is npos, so the excerpts that follow fail too.
        for (const std::string& excerpt : board.excerpts)
            EXPECT_NE(position = text.find(excerpt, position), std::string::npos) << excerpt;
    }
}

TEST(CartridgeHash, MatchesTheReferenceForEveryBoard) {
    constexpr uint64_t kSeed = 0xFEDCBA9876543210;
    const Bytes record = Random().bytes(sizeof hw_cart);
    const TempDir folder;
    std::memcpy(&hw_cart, record.data(), sizeof hw_cart);
    // Both signed fields are negative, as only one of them is sign-extended.
    hw_cart.irq_prescaler = hw_cart.vrc7.output = -2;
    // Saved after the two fields are set, so the script reads the same -2 in both.
    write_bytes(folder / "record", {reinterpret_cast<const uint8_t*>(&hw_cart), sizeof hw_cart});

    std::vector<std::string> arguments = {folder / "record", std::to_string(kSeed)}, hashes;
    for (const unsigned mapper : known_mappers()) {
        // Only this field changes between hashes. The file keeps the random mapper, so the script
        // gets the real numbers as arguments, in the order of the hashes.
        hw_cart.mapper = mapper;
        arguments.push_back(std::to_string(mapper));
        hashes.push_back(arguments.back() + " " + std::to_string(hw_cart_state_hash(kSeed)));
    }
    // Replaces the random bytes in the global cartridge with a real board before anything else
    // uses it.
    insert({});
    EXPECT_THAT(hashes, testing::ElementsAreArray(
                            split_lines(run_script("tests/cartridge/hash_reference.py", arguments))));
}

} // namespace
} // namespace test
