// The controller ports, read over the bus as a program would.
#include "tests/apu/apu_fixture.h"

namespace test {
namespace {

using Controllers = ApuTest;

// Each access comes after three fetches, like that of an absolute LDA or STA.
void fetch_instruction() {
    for (int cycle = 0; cycle < 3; ++cycle)
        read_cycle();
}

void set_strobe(uint8_t value) {
    fetch_instruction();
    write_cycle(0x4016, value);
}

std::string read_bits(uint16_t port, int count) {
    std::string bits;
    for (; count > 0; --count) {
        // The fetches keep the port reads apart. Without them, reads in consecutive cycles would
        // shift the pad just once.
        fetch_instruction();
        bits += std::to_string(read_cycle(port) & 1);
    }
    return bits;
}

// The order is A, B, Select, Start, Up, Down, Left, Right. A, Start and Left therefore give
// 10010010, and the two reads past the eighth give 1.
TEST_F(Controllers, GiveTheLatchedButtonsFromAToRightThenOnes) {
    for (const bool batched : {false, true}) {
        ASSERT_TRUE(cyc_apu_operation_select(batched));
        hw_set_controller(0, kButtonA | kButtonStart | kButtonLeft);
        hw_set_controller(1, kButtonB | kButtonSelect | kButtonUp | kButtonDown | kButtonRight);
        set_strobe(1);
        set_strobe(0);
        // Releases the buttons after the latch, so the bits must come from the shift register and
        // not from the live buttons.
        hw_set_controller(0, 0);
        EXPECT_EQ(read_bits(0x4016, 10), "1001001011");
        EXPECT_EQ(read_bits(0x4017, 10), "0110110111");
    }
}

TEST_F(Controllers, GiveTheCurrentAButtonWhileTheStrobeIsHeld) {
    hw_set_controller(0, kButtonA);
    set_strobe(1);
    EXPECT_EQ(read_bits(0x4016, 9), "111111111");
    // Presses every button but A, so a single shift would show up as a 1.
    hw_set_controller(0, 0xFF & ~kButtonA);
    EXPECT_EQ(read_bits(0x4016, 9), "000000000");
}

// All three reads see A, which is 0. The run counts as one shift, so the next reads give B and
// then Select.
TEST_F(Controllers, ShiftOnceForReadsInConsecutiveCycles) {
    hw_set_controller(0, kButtonB);
    set_strobe(1);
    set_strobe(0);
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(read_cycle(0x4016) & 1, 0);
    EXPECT_EQ(read_bits(0x4016, 2), "10");
}

} // namespace
} // namespace test
