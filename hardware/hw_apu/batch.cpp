// Batched mode: the clock only counts APU cycles, and the APU catches up when something could observe it.
//
// On its own the APU reaches the CPU only through the IRQ line and DMA requests. The deadline is the count at
// which either could next change, so the catch-up that changes it falls in the very cycle that stepping
// would.
#include <algorithm>
#include <cfenv>
#include <utility>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

bool apu_operation_active;
uint32_t apu_operation_pending;
uint32_t apu_operation_deadline = 1;

bool operation_running;
const char* operation_decline = "not_powered";

namespace {

constexpr uint32_t kLongestDeadline = 32768;

const char* decline_reason() {
    if (std::fegetround() != FE_TONEAREST) return "rounding_mode";
    if (hw_region_timing.pal) return "region";
    // Such a board may add its own sound to every cycle.
    if (hw_cart.cpu_clocked || hw_cart.clock_late) return "board";
    return nullptr;
}

// How many steps from the end of the last catch-up are known to only count, as the units' quiet cycles said
// then; 0 once anything may have changed the APU in between (every public entry point that syncs).
uint32_t quiet_ahead;

uint32_t next_deadline() {
    if (apu.dmc_dma || apu.dmc_dma_cooldown != 0 || dmc_switching()) return 1;
    return std::min({kLongestDeadline, frame_counter_cycles_to_irq(), dmc_cycles_to_request()});
}

// Runs those of the next `cycles` that come before the next event, and returns how many they were. With audio
// off there is no output to hold constant: the cycles only count down, and the statistics take them as steps.
uint32_t run_quiet_cycles(uint32_t cycles) {
    quiet_ahead = 0;
    if (audio.on) return tone_stretch_run(cycles);
    const uint32_t quiet_cycles = apu_observable_quiet_cycles();
    const uint32_t quiet = std::min(cycles, quiet_cycles);
    if (quiet != 0) apu_observable_skip(quiet);
    hr_apu_count_cycles(quiet);
    quiet_ahead = quiet_cycles - quiet;
    return quiet;
}

// Takes cycles that the last catch-up found quiet without asking the units again: a program that polls $4015
// catches up a few cycles at a time.
bool run_known_quiet_cycles(uint32_t cycles) {
    if (cycles > quiet_ahead || audio.on) return false;
    quiet_ahead -= cycles;
    apu_observable_skip(cycles);
    hr_apu_count_cycles(cycles);
    return true;
}

[[gnu::noinline]] void catch_up() {
    apu_irq_settled = false;
    if (operation_running) return;
    operation_running = true;
    uint32_t cycles = std::exchange(apu_operation_pending, 0);
    if (run_known_quiet_cycles(cycles)) cycles = 0;
    while (cycles != 0) {
        cycles -= run_quiet_cycles(cycles);
        if (cycles == 0) break;
        apu_cycle();
        quiet_ahead = 0;
        --cycles;
    }
    operation_running = false;
    apu_operation_deadline = next_deadline();
}

} // namespace

void apu_operation_power_on() {
    operation_decline = decline_reason();
    operation_running = false;
    apu_operation_active = cyc_apu_operation_available();
    apu_operation_pending = 0;
    apu_irq_settled = false;
    apu_operation_forget_quiet();
    apu_operation_expire_deadline();
    apu_native_event_spans = apu_native_event_cycles = 0;
}

// The caller may change the APU next.
void apu_operation_sync() {
    apu_operation_sync_to_read();
    quiet_ahead = 0;
}

void apu_operation_sync_to_read() {
    apu_irq_settled = false;
    if (apu_operation_pending != 0) catch_up();
}

void apu_operation_forget_quiet() {
    quiet_ahead = 0;
}

// Nothing is ever pending while the APU is stepped, and the deadline is at least 1.
void apu_operation_sync_if_due() {
    if (apu_operation_pending >= apu_operation_deadline) [[unlikely]]
        catch_up();
}

void apu_operation_renew_deadline() {
    apu_operation_deadline = next_deadline();
}

bool cyc_apu_operation_available() {
    return operation_decline == nullptr;
}

bool cyc_apu_operation_select(bool on) {
    if (on && !cyc_apu_operation_available()) return false;
    apu_operation_sync();
    apu_operation_active = on;
    apu_operation_expire_deadline();
    return true;
}
