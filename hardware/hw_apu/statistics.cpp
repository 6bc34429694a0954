// What the APU counts about its own work, and its lines of the profiler's report.
#include <cinttypes>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_mapper.h"

// Keeps running totals of how the APU's cycles were spent, stepped singly or skipped in constant
// spans, and prints them as three lines of key=value pairs. Other APU code adds to these globals
// directly or through hr_apu_count_cycles.
uint64_t apu_native_event_spans;
uint64_t apu_native_event_cycles;
uint64_t hr_apu_calls;
uint64_t hr_audio_cycles;
uint64_t hr_apu_iv_cycles;
uint64_t unobserved_output_cycles;
uint64_t unobserved_spans;

namespace {

// A recorded reason wins, even while batching is active; without one, the text depends on whether
// it is active.
const char* decline_text() {
    if (operation_decline) return operation_decline;
    return apu_operation_active ? "none" : "session_policy";
}

} // namespace

// Counts cycles, not calls. tone_stretch_run comes here only for cycles it steps singly; its spans
// go to `apu_native_event_cycles`.
void hr_apu_count_cycles(uint32_t cycles) {
    hr_apu_calls += cycles;
    if (audio.on) hr_audio_cycles += cycles;
}

// Reads the record as it stands, without a catch-up.
void hr_apu_print(void (*print)(const char* format, ...)) {
    print("HR_apu apu_cycle_calls=%" PRIu64 " interval_cycles=%" PRIu64 " constant_skipped_cycles=%" PRIu64
          " constant_spans=%" PRIu64 " audio_on_cycles=%" PRIu64
          " irq_inhibit=%u five_step=%u dmc_playing=%u\n",
          hr_apu_calls, hr_apu_iv_cycles, apu_native_event_cycles, apu_native_event_spans, hr_audio_cycles,
          apu.irq_inhibit, apu.five_step, apu.dmc_playing);
    print("HR_apu_operation built=1 eligible=%u active=%u decline=%s board=%u\n",
          cyc_apu_operation_available(), apu_operation_active, decline_text(), hw_cart.mapper);
    print("HR_unobserved audio_output_cycles=%" PRIu64 " spans=%" PRIu64 " now=%u picture=produced\n",
          unobserved_output_cycles, unobserved_spans, audio.unobserved);
}
