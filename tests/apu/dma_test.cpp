// OAM and DMC DMA: the cycles that they steal from the CPU, and what they do in them.
#include <numeric>
#include <span>

#include "native/cyc_trace.h"
#include "tests/apu/apu_fixture.h"
#include "util/text.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Rate 0x0F on NTSC takes 54 cycles per bit, so a byte lasts 432 cycles.
constexpr int kFastestByte = 8 * 54; // in cycles
constexpr uint8_t kSourcePage = 2;

// Supplies a recognisable page of RAM to copy from. A test starts a transfer with a register write
// and then reads: the first read that meets the DMA is held up, and hw_dma_stalls gives the length
// of that wait.
class Dma : public ApuTest {
protected:
    void SetUp() override {
        power_on();
        // The bytes run from 0x40 and wrap past 0xFF, so all 256 differ and a byte stored at the
        // wrong index is noticed.
        std::iota(source().begin(), source().end(), 0x40);
    }

    static std::span<uint8_t> source() { return {&hw.ram[kSourcePage << 8], 256}; }
};

// Passes write cycles, which DMA cannot take, until the next access sees this parity.
void align(bool put) {
    // The two kinds of cycle alternate, so one write is enough to change the parity.
    if (apu.put != put) write_cycle();
}

uint32_t stalls_of_read(uint16_t address = 0) {
    read_cycle(address);
    return hw_dma_stalls;
}

// The length of each stall that the CPU meets in that many reads.
std::vector<uint32_t> stalls_within(int reads, uint16_t address = 0) {
    std::vector<uint32_t> stalls;
    for (; reads > 0; --reads)
        if (const uint32_t cycles = stalls_of_read(address)) stalls.push_back(cycles);
    return stalls;
}

// Starts a sample of 16 x `length` + 1 bytes at the fastest rate, a whole byte's time before the first
// reload.
void start_sample(uint8_t length) {
    // The length register counts in units of 16 bytes plus one, so 1 means 17 bytes. The timer is
    // set before the enabling write, so that the initial load and the first reload stay a byte's
    // time apart.
    write_registers({{0x4010, 0x0F}, {0x4013, length}});
    apu_debug_set_dmc_timer(54);
    write_cycle(0x4015, 0x10);
}

// One halt cycle and 256 read and write pairs make 513. Starting on the other parity costs one
// more cycle to line up with the reads.
TEST_F(Dma, OamTakes513Or514CyclesFromTheNextRead) {
    for (const bool put : {true, false}) {
        std::ranges::fill_n(cyc_ppu_oam(), 256, 0);
        write_cycle(0x4014, kSourcePage);
        // A second write passes without a stall, since the CPU can be halted on reads alone.
        write_cycle();
        EXPECT_EQ(hw_dma_stalls, 0u);
        align(put);
        EXPECT_EQ(stalls_of_read(), put ? 513u : 514u);
        EXPECT_FALSE(hw_oam_dma_active());
        for (int index = 0; index < 256; ++index) {
            // The third byte of each sprite holds its attributes, and bits 2 to 4 of it do not
            // exist in OAM.
            const uint8_t stored_bits = index % 4 == 2 ? 0xE3 : 0xFF;
            ASSERT_EQ(cyc_ppu_oam()[index] & stored_bits, source()[index] & stored_bits) << index;
        }
    }
}

TEST_F(Dma, OamKeepsItsRhythmWhileExtraScanlinesStopTheApu) {
    hw_extra_timing.scanlines = kMaxExtraScanlines;
    while (!hw_extra_timing.active)
        read_cycle();
    // The APU stands still here, so its own parity cannot be used and the test takes it from
    // hw.cycles.
    for (const unsigned parity : {0, 1}) {
        write_cycle(0x4014, kSourcePage);
        if (hw.cycles % 2 != parity) write_cycle();
        EXPECT_EQ(stalls_of_read(), parity ? 513u : 514u);
    }
}

TEST_F(Dma, DmcTakesThreeCyclesToLoadAndFourToReload) {
    for (const bool batched : {false, true}) {
        power_on();
        cyc_apu_operation_select(batched);
        start_sample(1);
        // The window holds the load and two reloads, which fall one and two byte times after the
        // start. The 17-byte sample does not end within it.
        EXPECT_THAT(stalls_within(2 * kFastestByte + 20), ElementsAre(3, 4, 4));
    }
}

// The load passes in the first 200 reads. The reload falls due inside the 513 cycles of the OAM
// transfer and costs it two: one for the sample's read and one to get back in step. Load and
// reload leave 15 of the 17 bytes.
TEST_F(Dma, DmcInsideOamAddsTwoCycles) {
    start_sample(1);
    stalls_within(200);
    write_cycle(0x4014, kSourcePage);
    align(true);
    EXPECT_EQ(stalls_of_read(), 513u + 2);
    EXPECT_EQ(apu.dmc_bytes, 15);
    EXPECT_EQ(cyc_ppu_oam()[255], source()[255]);
}

// The length register is still 0, so the sample is one byte long and its load, 3 cycles, ends it.
// With one bit left in the shifter, the timer decides when the buffer empties. At 10 or 8, by
// parity, a reload has just begun and is dropped after one cycle. Two cycles later there is none.
TEST_F(Dma, SampleThatEndsJustBeforeAReloadCausesAOneCycleAbort) {
    const struct {
        bool put;
        uint16_t timer;
        std::vector<uint32_t> stalls;
    } cases[] = {{false, 10, {3, 1}}, {true, 8, {3, 1}}, {false, 12, {3}}, {true, 10, {3}}};

    for (const auto& [put, timer, stalls] : cases) {
        power_on();
        align(put);
        apu.dmc_bits = 1;
        apu_debug_set_dmc_timer(timer);
        write_cycle(0x4015, 0x10);
        EXPECT_EQ(stalls_within(30), stalls) << "timer " << timer;
    }
}

// 0xC000 + 0xFF * 64 is 0xFFC0, so 64 bytes come from the last bank, 7. The 65th comes from 0x8000
// in bank 0, which leaves the address at 0x8001.
TEST_F(Dma, DmcAddressWrapsToTheStartOfPrgAndTheLastByteRaisesTheIrq) {
    apu_write(0x4012, 0xFF);
    start_sample(4); // 65 bytes from $FFC0
    apu_write(0x4010, 0x8F);
    std::vector<int> banks; // every PRG byte holds the number of its bank
    while (!apu_irq_output() && banks.size() < 100) {
        // Keeps restarting the frame counter with its IRQ inhibited, so the loop ends on the DMC's
        // IRQ.
        apu_write(0x4017, 0x40);
        if (stalls_of_read() != 0) banks.push_back(apu.dmc_buffer);
    }
    std::vector<int> expected(64, 7);
    expected.push_back(0);
    EXPECT_EQ(banks, expected);

    ApuDmcDebug dmc;
    apu_debug_dmc(&dmc);
    EXPECT_EQ(dmc.addr, 0x8001);
    EXPECT_FALSE(dmc.playing);
    // Bit 7 is the DMC's IRQ flag. Bit 4 would mean that sample bytes remain.
    EXPECT_EQ(apu_read_status() & 0x90, 0x80);
}

TEST_F(Dma, HaltedCpuRepeatsItsReadInTheTrace) {
    // Static, so that the hook can reach it without a capture and still convert to a plain
    // function pointer.
    static std::vector<std::string> cycles;
    cycles.clear();
    start_sample(1);
    // Gets the load from 0xC000 out of the way, so the trace holds just the reload from 0xC001.
    stalls_within(20);

    cyc_trace_enabled = true;
    cyc_trace_cycle_hook = [](const CycTraceCycleRecord* cycle) {
        if (cycle->dma)
            cycles.push_back(text_format("%c %04X", cycle->halt ? 'H' : cycle->kind, cycle->address));
    };
    stalls_within(kFastestByte, 0x0123);
    cyc_trace_enabled = false;
    cyc_trace_cycle_hook = nullptr;
    EXPECT_THAT(cycles, ElementsAre("H 0123", "H 0123", "H 0123", "R C001"));
}

// With the CPU halted on a read in 0x4000 to 0x401F, the registers also answer DMA reads by the
// low five address bits. In page 2 these are 0x216, 0x236 and so on up to 0x2F6. Each shifts a 1
// into the empty pad register, and eight make 0xFF.
TEST_F(Dma, ReadsReachTheRegistersWhileTheCpuIsHaltedOnOne) {
    for (const uint16_t halted_on : {0x4000, 0x0000}) {
        apu.shift[0] = 0;
        write_cycle(0x4014, kSourcePage);
        read_cycle(halted_on);
        // The eight addresses of the page that end like $4016 each clock the pad; the RAM byte wins the bus.
        EXPECT_EQ(apu.shift[0], halted_on == 0x4000 ? 0xFF : 0);
        EXPECT_EQ(cyc_ppu_oam()[0x17], source()[0x17]);
    }
}

TEST_F(Dma, BulkTransferMovesAPageOfRam) {
    uint8_t page = 0, bytes[256] = {}, bus_value = 0;
    uint32_t written = 0, first_write = 0;
    bool last_was_read = false;
    const auto run = [&](uint32_t cycles, uint8_t* out) {
        return apu_oam_transfer_run(cycles, hw.ram, out, &written, &first_write, &bus_value, &last_was_read);
    };

    EXPECT_EQ(apu_oam_transfer_status(&page), kOamTransferIdle);
    align(false);
    apu_write(0x4014, kSourcePage + 8); // a mirror
    EXPECT_EQ(apu_oam_transfer_status(&page), kOamTransferStarting);
    EXPECT_EQ(page, kSourcePage + 8);

    // Five cycles are read, write, read, write, read. Two bytes are written, the first in cycle 2,
    // and the bus holds the third byte read, 0x42.
    EXPECT_EQ(run(5, bytes), 5u);
    EXPECT_THAT(std::tuple(written, first_write, bus_value, last_was_read),
                testing::FieldsAre(2, 2, 0x42, true));
    EXPECT_EQ(apu_oam_transfer_status(&page), kOamTransferBusy);

    step(5);
    // Resumes with the pending write of the third byte, so the first write is in cycle 1. Of the
    // 512 cycles of a page 507 remain, however many are asked for.
    EXPECT_EQ(run(1000, bytes + 2), 507u);
    EXPECT_THAT(std::tuple(written, first_write, last_was_read), testing::FieldsAre(254, 1, false));
    EXPECT_THAT(bytes, ElementsAreArray(source()));
    EXPECT_EQ(apu_oam_transfer_status(&page), kOamTransferIdle);
}

} // namespace
} // namespace test
