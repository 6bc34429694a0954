// The trace's lines and hash, and the memory hash and dump.
#include "native/cyc_trace.h"
#include "tests/spine/spine.h"

namespace {

class Trace : public Spine {};

// Folds from the left, so order counts: mix_all({a, b}) is mix(mix(0, a), b).
uint64_t mix_all(std::initializer_list<uint64_t> values, uint64_t hash = 0) {
    for (const uint64_t value : values)
        hash = cyc_trace_mix(hash, value);
    return hash;
}

TEST_F(Trace, MixStep) {
    EXPECT_EQ(cyc_trace_mix(0, 0), 0x9E3779B97F4A7C15);
    // Fits h ^ (v + 0x9E3779B97F4A7C15 + (h << 6) + (h >> 2)): for h = $100 and v = 1 the sum ends
    // in BC56, and the XOR with $100 makes it BD56.
    EXPECT_EQ(cyc_trace_mix(0x100, 1), 0x9E3779B97F4ABD56);
}

TEST_F(Trace, EveryKindOfRecordHasItsLineAndItsShareOfTheHash) {
    const std::string text = test::printed([](FILE* file) {
        cyc_trace_file = file;
        cyc_trace_instruction(0xC000, 1, 2, 3, 0xFD, 0x04);
        cyc_trace_access(0xC000, 0xEA, false);
        cyc_trace_access(0x1234, 0x56, true); // only the first access counts
        cyc_trace_cycle_end(false, 0xEA);
        cyc_trace_access(0x0040, 0x12, true);
        cyc_trace_cycle_end(true, 0x12);
        cyc_trace_cycle_end(false, 0x12);
        cyc_trace_dma(true);
        cyc_trace_access(0x4016, 0x41, false);
        cyc_trace_cycle_end(false, 0x41);
        // DMA accesses turn R and W into r and w. Their `true` at the cycle's end shows neither as
        // "done" nor in the hash.
        for (const bool write : {false, true}) {
            cyc_trace_dma(false);
            cyc_trace_access(0x2004, 0x77, write);
            cyc_trace_cycle_end(true, 0x77);
        }
        cyc_trace_dma(false);
        cyc_trace_cycle_end(false, 0x77);
        cyc_trace_file = nullptr;
    });

    EXPECT_EQ(text, "0 INSN PC=C000 A=01 X=02 Y=03 S=FD P=04\n"
                    "0 R C000 EA db=EA\n"
                    "1 W 0040 12 db=12 done\n"
                    "2 - 0000 00 db=12\n"
                    "3 H (4016)\n"
                    "4 r 2004 77 db=77\n"
                    "5 w 2004 77 db=77\n"
                    "6 M 0000 00 db=77\n");
    // An instruction mixes two words, the second being P. A cycle packs the kind's letter from bit
    // 40, the address from bit 16, then value and bus byte; bit 48 marks "done", and a halt is bit
    // 49 alone.
    EXPECT_EQ(cyc_trace_hash,
              mix_all({0x1'C000'010203FD, 0x04, 0x5200'C000'EAEA, 0x1'5700'0040'1212, 0x2D00'0000'0012,
                       0x2'0000'0000'0000, 0x7200'2004'7777, 0x7700'2004'7777, 0x4D00'0000'0077}));
}

struct Memories : testing::Test {
    test::Bytes ram = test::Bytes(2048), ciram = test::Bytes(4096), oam = test::Bytes(256),
                palette = test::Bytes(32), cartridge = test::Bytes(40);
    std::vector<uint16_t> frame = std::vector<uint16_t>(kScreenPixels);
    // Views of the vectors above, so it must be declared after them; later writes to `ram` show
    // through it.
    CycMemories memories = {.ram = ram, .ciram = ciram, .oam = oam, .palette = palette, .frame = frame};
};

TEST_F(Memories, HashMixesOnePolynomialPerMemory) {
    EXPECT_EQ(cyc_mem_hash(0, memories), mix_all({0, 0, 0, 0}));
    memories.chr_ram = {cartridge.data(), 0}; // present though empty
    memories.wram = cartridge;
    EXPECT_EQ(cyc_mem_hash(0, memories), mix_all({0, 0, 0, 0, 0, 0}));

    ram[2046] = 1;
    ciram[4095] = 2;
    palette[31] = 0xC3;
    cartridge[39] = 4;
    frame.back() = 0x1FF;
    // The byte before the last weighs 131, the last weighs 1. Palette $C3 counts as its low six
    // bits, 3. The 0 is the empty chr_ram, and oam has no term.
    EXPECT_EQ(cyc_mem_hash(9, memories), mix_all({131, 2, 3, 0, 4, 0x1FF}, 9));
}

TEST_F(Memories, DumpHasRowsOf32BytesAndThePicture) {
    memories.wram = cartridge;
    palette[0] = 0xC3;
    cartridge[39] = 0xAB;
    frame[256] = 0x1FF;
    const auto lines =
        test::split_lines(test::printed([&](FILE* file) { cyc_mem_dump(file, 77, memories); }));
    ASSERT_EQ(lines.size(), 1 + 64 + 128 + 8 + 1 + 2 + 240);
    EXPECT_EQ(lines[0], "cycles 77");
    EXPECT_EQ(lines[64].substr(0, 12), "ram 07E0: 00");
    EXPECT_EQ(lines[192].substr(0, 14), "ciram 0FE0: 00");
    EXPECT_EQ(lines[201].substr(0, 19), "palette 0000: 03 00");
    EXPECT_EQ(lines[203], "wram 0020: 00 00 00 00 00 00 00 AB");
    EXPECT_EQ(lines[205].substr(0, 18), "frame   1: 1FF 000");
    EXPECT_EQ(lines[205].size(), 10 + 256 * 4);
}

} // namespace
