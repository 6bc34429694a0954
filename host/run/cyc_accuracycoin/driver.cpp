// --acccoin: presses START at the menu and waits until every test has run.
#include "hardware/cyc_machine.h"
#include "host/run/cyc_accuracycoin.h"
#include "host/run/cyc_accuracycoin/program.h"

using namespace acccoin;

namespace {

using State = AcccoinDriver::State;

// Runs a state machine, one tick per frame, that waits for the menu, holds START, watches the run
// and then waits a little longer before it reports `done`. Each tick reads CPU RAM and returns the
// buttons for controller 1. enter_state restarts `frames_in_state`, which the timeouts are
// measured against.
constexpr int32_t kBootTimeoutFrames = 3600;
constexpr int32_t kPressFrames = 3;
constexpr int32_t kStartRetryFrames = 120;
// 3600 / 120 allows 30 presses before the driver gives up.
constexpr int32_t kMaxStartPresses = kBootTimeoutFrames / kStartRetryFrames;
constexpr int32_t kIdleFramesWhenFinished = 60;
constexpr int32_t kRunTimeoutFrames = 72000;
constexpr int32_t kSettleFrames = 120;

void finish(AcccoinDriver* driver) {
    driver->done = true;
    enter_state(driver, State::kFinished);
}

// Sets `done` as well, so a caller that waits for `done` still gets out; `timed_out` tells the two
// endings apart.
void give_up(AcccoinDriver* driver) {
    driver->timed_out = true;
    finish(driver);
}

void press_start(AcccoinDriver* driver) {
    ++driver->start_presses;
    enter_state(driver, State::kStart);
}

void wait_for_menu(AcccoinDriver* driver, const uint8_t* cpu_ram) {
    if (ready_for_input(cpu_ram, driver->frames_in_state))
        press_start(driver);
    else if (driver->frames_in_state > kBootTimeoutFrames)
        give_up(driver);
}

void wait_for_run(AcccoinDriver* driver, const uint8_t* cpu_ram) {
    if (cpu_ram[kRamRunningAll] == 1)
        enter_state(driver, State::kRunning);
    else if (driver->frames_in_state <= kStartRetryFrames)
        return;
    else if (driver->start_presses < kMaxStartPresses)
        press_start(driver);
    else
        give_up(driver);
}

// A test may borrow these bytes for a while, so only a long quiet spell means that the run is over.
void watch_run(AcccoinDriver* driver, const uint8_t* cpu_ram) {
    const bool idle = cpu_ram[kRamRunningAll] == 0 && menu_is_up(cpu_ram);
    driver->idle_frames = idle ? driver->idle_frames + 1 : 0;
    if (driver->idle_frames >= kIdleFramesWhenFinished) {
        enter_state(driver, State::kSettle);
    } else if (driver->frames_in_state > kRunTimeoutFrames) {
        // Unlike give_up, this still passes through kSettle, so `done` follows later.
        driver->timed_out = true;
        enter_state(driver, State::kSettle);
    }
}

} // namespace

// Zeroing everything also selects kBoot, the first enumerator.
void acccoin_driver_init(AcccoinDriver* driver) {
    *driver = {};
}

uint8_t acccoin_driver_tick(AcccoinDriver* driver, const uint8_t* cpu_ram) {
    // Counted before the switch, so the first tick in a state sees 1.
    ++driver->frames_in_state;
    switch (driver->state) {
    case State::kBoot: wait_for_menu(driver, cpu_ram); break;
    case State::kStart:
        // Ticks 1 to 4 all return START: the fourth finds 4 > 3 and changes state, but still holds
        // the button.
        if (driver->frames_in_state > kPressFrames) enter_state(driver, State::kWaitForRun);
        return kButtonStart;
    case State::kWaitForRun: wait_for_run(driver, cpu_ram); break;
    case State::kRunning: watch_run(driver, cpu_ram); break;
    case State::kSettle:
        if (driver->frames_in_state > kSettleFrames) finish(driver);
        break;
    case State::kFinished: break;
    }
    return 0;
}
