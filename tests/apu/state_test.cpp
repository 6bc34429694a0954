// The APU's record: its power-on state, the dump, the hash and access by save states.
#include <cstring>

#include "native/cyc_trace.h"
#include "tests/apu/apu_fixture.h"

namespace test {
namespace {

using ApuState = ApuTest;

// Pins the APU's record as other code relies on it: the fields of the dump with their power-on
// bytes, the hash over those bytes and raw access to the memory. The dump prints each field in
// memory order, low byte first, so a sample address of 0xC000 appears as 00C0 and a rate of 428 as
// AC01. The list must match in order and number, so a new, removed or moved field in the dump has
// to be changed here too.
TEST_F(ApuState, DumpsThePowerOnStateInHashOrder) {
    apu_power_on();
    EXPECT_THAT(split_lines(printed(apu_state_dump)), testing::ElementsAreArray({
                                                          "apu.put 01",
                                                          "apu.five_step 00",
                                                          "apu.irq_inhibit 00",
                                                          "apu.reset_delay FF",
                                                          "apu.counter 0000",
                                                          "apu.quarter 00",
                                                          "apu.half 00",
                                                          "apu.frame_irq 00",
                                                          "apu.frame_irq_clear 00",
                                                          "apu.frame_irq_out 00",
                                                          "apu.len 0000000000000000000000000000000000000000",
                                                          "apu.reg 00000000000000000000000000000000",
                                                          "apu.dmc_irq_enable 00",
                                                          "apu.dmc_loop 00",
                                                          "apu.dmc_irq 00",
                                                          "apu.dmc_rate AC01",
                                                          "apu.dmc_timer FE03",
                                                          "apu.dmc_level 00",
                                                          "apu.dmc_sample_addr 00C0",
                                                          "apu.dmc_sample_len 0100",
                                                          "apu.dmc_bytes 0000",
                                                          "apu.dmc_addr 00C0",
                                                          "apu.dmc_buffer 00",
                                                          "apu.dmc_shifter 00",
                                                          "apu.dmc_have_buffer 00",
                                                          "apu.dmc_out_silent 01",
                                                          "apu.dmc_bits 08",
                                                          "apu.dmc_silent 01",
                                                          "apu.dmc_playing 00",
                                                          "apu.dmc_enable 00",
                                                          "apu.dmc_enable_delay 00",
                                                          "apu.dmc_start_delay 00",
                                                          "apu.dmc_dma_cooldown 00",
                                                          "apu.implicit_abort 00",
                                                          "apu.implicit_abort_armed 00",
                                                          "apu.dmc_dma 00",
                                                          "apu.dmc_dma_halt 00",
                                                          "apu.oam_dma 00",
                                                          "apu.oam_dma_first 00",
                                                          "apu.oam_dma_halt 00",
                                                          "apu.oam_dma_aligned 00",
                                                          "apu.oam_dma_page 00",
                                                          "apu.oam_dma_index 00",
                                                          "apu.oam_dma_value 00",
                                                          "apu.strobe 00",
                                                          "apu.strobed 00",
                                                          "apu.shift 0000",
                                                          "apu.shift_delay 0000",
                                                          "apu.buttons 0000",
                                                      }));
}

TEST_F(ApuState, HashesTheDumpedBytes) {
    size_t size = 0;
    auto* record = static_cast<uint8_t*>(apu_state_ptr(&size));
    // The size is fixed on purpose. If the record grows or shrinks, this fails first.
    ASSERT_EQ(size, 132u);
    for (size_t offset = 0; offset < size; ++offset)
        record[offset] = offset + 1;

    uint64_t polynomial = 0;
    // Rebuilds the hash's input from the printed text, two hex digits after the space at a time.
    // Each byte is added to 131 times the sum so far, so 01 and 02 give 1 * 131 + 2 = 133. The sum
    // wraps at 64 bits.
    for (const std::string& line : split_lines(printed(apu_state_dump)))
        for (size_t digit = line.find(' ') + 1; digit < line.size(); digit += 2)
            polynomial = polynomial * 131 + std::stoi(line.substr(digit, 2), nullptr, 16);
    // The starting value 7 goes in through the mixing step and not into the polynomial, so the
    // hash can be chained after others.
    EXPECT_EQ(apu_state_hash(7), cyc_trace_mix(7, polynomial));
}

// The sanitizers are the judge of this one.
TEST_F(ApuState, SurvivesTheRecordOfADamagedSaveState) {
    // The patterns give counters, indices and flags values that normal running may never produce:
    // all zero, the top bit alone, and nearly or entirely all ones.
    for (const int fill : {0x00, 0x80, 0xFE, 0xFF}) {
        power_on();
        cyc_apu_operation_select(true);
        enable_audio();
        size_t size = 0;
        void* record = apu_state_ptr(&size);
        // Overwrites the whole record after audio is enabled, so the batched operation and the
        // sound output both have to work from the damaged values.
        std::memset(record, fill, size);
        // Long enough for more than two four-step frame sequences of 29830 cycles. Reads are used
        // because DMA can halt them, so a damaged transfer state gets exercised too.
        for (int cycle = 0; cycle < 70000; ++cycle)
            read_cycle();
        // The output must still produce samples, whatever the channels contain.
        EXPECT_FALSE(drain_samples().empty());
    }
}

} // namespace
} // namespace test
