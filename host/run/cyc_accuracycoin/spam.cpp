// --spam: starts two neighbouring tests over and over at random moments, to find results that depend on
// timing.
#include <utility>

#include "hardware/cyc_machine.h"
#include "host/run/cyc_accuracycoin.h"
#include "host/run/cyc_accuracycoin/program.h"

using namespace acccoin;

namespace {

using State = AcccoinSpam::State;

// The menu acts on presses, not on held buttons, so a coin toss per frame both presses and releases.
uint8_t maybe_press(AcccoinSpam* spam, uint8_t button) {
    // A xorshift generator: the same seed repeats the same presses. From 1 the three steps give
    // 8193, 8193 and 270369, which is odd, so the button is pressed. Zero would stay zero for
    // ever, which is why acccoin_spam_init replaces a seed of 0 with 1.
    spam->random ^= spam->random << 13;
    spam->random ^= spam->random >> 17;
    spam->random ^= spam->random << 5;
    return spam->random & 1 ? button : 0;
}

// Taps `button` until the cursor has `arrived`, then goes on to `next`.
uint8_t steer(AcccoinSpam* spam, bool arrived, uint8_t button, State next) {
    if (!arrived) return maybe_press(spam, button);
    enter_state(spam, next);
    return 0;
}

uint8_t find_row(AcccoinSpam* spam, const uint8_t* cpu_ram, FILE* stream) {
    // The title's 0xFF would pass this test too, so kEnterPage must first have seen the cursor
    // leave the title.
    const bool arrived = cpu_ram[kRamRow] >= spam->row;
    if (arrived && stream)
        std::fprintf(stream, "spam: page %d row %d, results $%03X and $%03X\n", spam->page + 1, spam->row,
                     spam->tests[0].result_address, spam->tests[1].result_address);
    return steer(spam, arrived, kButtonDown, State::kSpam);
}

// Counts a result once, on the frame where it stops being "running". The bytes 03, 03, 05 count
// one pass, at 05; further frames of 05 add nothing.
void count_result(AcccoinSpam* spam, int index, const uint8_t* cpu_ram, FILE* stream) {
    AcccoinSpam::Test& test = spam->tests[index];
    // The page has no such row, as for the lower test when `row` is the page's last.
    if (test.result_address == 0) return;

    const uint8_t value = read_result(cpu_ram, test.result_address);
    // `last_value` has to be updated on every frame, before the early return, or the next change
    // would be compared with an old byte.
    const bool was_running = std::exchange(test.last_value, value) == kResultRunning;
    if (!was_running || value == 0 || value == kResultRunning) return;

    ++spam->results;
    // The running value also has the passed bit, but it was turned away above.
    if (value & kResultPassed)
        ++spam->passed;
    else if (stream)
        std::fprintf(stream, "frame %d: row %d FAIL error %u ($%03X=%02X) after %d results\n", spam->frames,
                     spam->row + index, result_code(value), test.result_address, value, spam->results);
}

uint8_t rerun_tests(AcccoinSpam* spam, const uint8_t* cpu_ram, FILE* stream) {
    count_result(spam, 0, cpu_ram, stream);
    count_result(spam, 1, cpu_ram, stream);

    // Two separate draws, so A and a direction can fall in the same frame.
    uint8_t buttons = maybe_press(spam, kButtonA);
    if (spam->dpad) buttons |= maybe_press(spam, cpu_ram[kRamRow] == spam->row ? kButtonDown : kButtonUp);
    return buttons;
}

} // namespace

void acccoin_spam_init(AcccoinSpam* spam, std::span<const uint8_t> prg, int32_t page, int32_t row,
                       uint32_t seed, bool dpad) {
    *spam = {.page = page, .row = row, .random = seed == 0 ? 1 : seed, .dpad = dpad};
    spam->tests[0].result_address = entry_result(prg, page, row);
    // The check keeps `row + 1` from overflowing; the lower test then keeps address 0 and is
    // ignored.
    if (row < INT32_MAX) spam->tests[1].result_address = entry_result(prg, page, row + 1);
}

uint8_t acccoin_spam_tick(AcccoinSpam* spam, const uint8_t* cpu_ram, FILE* stream) {
    ++spam->frames;
    ++spam->frames_in_state;
    switch (spam->state) {
    case State::kBoot:
        // kBoot is never entered again, so here `frames_in_state` counts from the first tick, as
        // ready_for_input expects.
        if (ready_for_input(cpu_ram, spam->frames_in_state)) enter_state(spam, State::kFindPage);
        break;
    case State::kFindPage:
        return steer(spam, cpu_ram[kRamPage] == spam->page, kButtonRight, State::kEnterPage);
    case State::kEnterPage: return steer(spam, cpu_ram[kRamRow] != kNoRow, kButtonDown, State::kFindRow);
    case State::kFindRow: return find_row(spam, cpu_ram, stream);
    case State::kSpam: return rerun_tests(spam, cpu_ram, stream);
    }
    return 0;
}

// Failures are not counted on their own: 40 results with 37 passed print 3 failed.
void acccoin_spam_summary(const AcccoinSpam* spam, FILE* stream) {
    std::fprintf(stream, "spam: %d results, %d passed, %d failed\n", spam->results, spam->passed,
                 spam->results - spam->passed);
}
