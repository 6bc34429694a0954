// The APU's record as a whole: power-on, access for save states and debuggers, the hash and the dump.
#include <span>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/stored_fields.h"
#include "native/cyc_trace_probe.h"

// Holds the one live APU record and describes it with tables that give each field's offset, its
// legal values and whether it is hashed. The state check, the hash and the dump all walk the same
// table, so a new field is described once. The accessors catch up the batched APU before they
// touch the record; those that may change it also mark the levels or the deadline as out of date,
// depending on what the change can affect.
Apu apu;

namespace {

// Together with the idle value this bounds `reset_delay` to -1 through 4.
constexpr int8_t kLongestResetDelay = 4;    // steps, from a write on a get cycle
constexpr uint16_t kLastFrameCount = 41566; // PAL's five-step sequence wraps after it
constexpr uint16_t kLongestDmcTimer = 1022; // power-on's; the rates are shorter
// A sample can start no lower than $C000, but the fetch address wraps from $FFFF to $8000, so
// `dmc_addr` gets a wider range than `dmc_sample_addr`.
constexpr uint16_t kSampleAddressStart = 0xC000;
// 255 * 16 + 1 = 4081; the shift leaves the low bits clear, so the OR adds one.
constexpr uint16_t kLongestSample = 0xFF << 4 | 1; // in bytes
constexpr uint16_t kSampleWrap = 0x8000;           // a sample goes on from $FFFF here
constexpr uint8_t kLongestEnableDelay = 6;         // steps: 4, and one get cycle more
constexpr uint8_t kLongestStartDelay = 2;          // put cycles
constexpr uint8_t kLongestSweepPeriod = 7;
constexpr uint8_t kPulseLastStep = kPulseSteps - 1;
constexpr uint8_t kTriangleLastStep = kTriangleSteps - 1;
constexpr uint16_t kLfsrMask = 0x7FFF;
constexpr uint8_t kLinearReloadMask = 0x7F;

// Takes the record type as an argument for the nested tables; it is redefined below with Apu built
// in.
#define FIELD(Record, name, offset) STORED_FIELD(Record, name, offset)

constexpr StoredField kLengthFields[] = {
    FIELD(ApuLength, count, 0).any(),           FIELD(ApuLength, halt, 1).flag(),
    FIELD(ApuLength, reload_pending, 2).flag(), FIELD(ApuLength, reload_value, 3).any(),
    FIELD(ApuLength, enabled, 4).flag(),
};
// Ties the table to the record's size at compile time, as do the same assertions after the other
// tables. This is why reserved bytes have entries too.
static_assert(stored_fields_cover(kLengthFields, sizeof(ApuLength)));

constexpr StoredField kEnvelopeFields[] = {
    FIELD(ApuEnvelope, start, 0).flag(),
    FIELD(ApuEnvelope, divider, 1).upto(kToneMaxLevel),
    FIELD(ApuEnvelope, decay, 2).upto(kToneMaxLevel),
};
static_assert(stored_fields_cover(kEnvelopeFields, sizeof(ApuEnvelope)));

// `envelope` refers to the table above instead of repeating its ranges, so the pulse and noise
// channels share one set of envelope limits.
constexpr StoredField kPulseFields[] = {
    FIELD(ApuPulse, period, 0).upto(kMaxTonePeriod),
    FIELD(ApuPulse, timer, 2).upto(kMaxTonePeriod),
    FIELD(ApuPulse, step, 4).upto(kPulseLastStep),
    FIELD(ApuPulse, envelope, 5).of(kEnvelopeFields, sizeof(ApuEnvelope)),
    FIELD(ApuPulse, sweep_divider, 8).upto(kLongestSweepPeriod),
    FIELD(ApuPulse, sweep_reload, 9).flag(),
};
static_assert(stored_fields_cover(kPulseFields, sizeof(ApuPulse)));

constexpr StoredField kTriangleFields[] = {
    FIELD(ApuTriangle, period, 0).upto(kMaxTonePeriod),
    FIELD(ApuTriangle, timer, 2).upto(kMaxTonePeriod),
    FIELD(ApuTriangle, step, 4).upto(kTriangleLastStep),
    FIELD(ApuTriangle, linear, 5).upto(kLinearReloadMask),
    FIELD(ApuTriangle, linear_reload, 6).flag(),
    FIELD(ApuTriangle, level, 7).upto(kToneMaxLevel),
};
static_assert(stored_fields_cover(kTriangleFields, sizeof(ApuTriangle)));

// The period is one of the table's, which the check beside the table sees to.
constexpr StoredField kNoiseFields[] = {
    FIELD(ApuNoise, period, 0).any(),
    FIELD(ApuNoise, timer, 2).any(),
    FIELD(ApuNoise, lfsr, 4).upto(kLfsrMask),
    FIELD(ApuNoise, envelope, 6).of(kEnvelopeFields, sizeof(ApuEnvelope)),
    FIELD(ApuNoise, reserved, 9).any(),
};
static_assert(stored_fields_cover(kNoiseFields, sizeof(ApuNoise)));

#undef FIELD
// The offsets are written out by hand because the entries follow the hash order: `dmc_shifter` at
// 68 comes before `dmc_have_buffer` at 67. Sorting them by offset would change the hashes.
#define FIELD(name, offset) STORED_FIELD(Apu, name, offset)

// Recorded hashes depend on this order, which is not quite the record's.
constexpr StoredField kFields[] = {
    FIELD(put, 0).flag(),
    FIELD(five_step, 1).flag(),
    FIELD(irq_inhibit, 2).flag(),
    FIELD(reset_delay, 3).within(kFrameResetIdle, kLongestResetDelay),
    FIELD(counter, 4).upto(kLastFrameCount),
    FIELD(quarter, 6).flag(),
    FIELD(half, 7).flag(),
    FIELD(frame_irq, 8).flag(),
    FIELD(frame_irq_clear, 9).flag(),
    FIELD(frame_irq_out, 10).flag(),

    FIELD(len, 11).of(kLengthFields, sizeof(ApuLength)),
    FIELD(reg, 31).any(),

    FIELD(dmc_irq_enable, 47).flag(),
    FIELD(dmc_loop, 48).flag(),
    FIELD(dmc_irq, 49).flag(),
    FIELD(dmc_rate, 50).upto(kLongestDmcTimer),
    FIELD(dmc_timer, 52).upto(kLongestDmcTimer),
    FIELD(dmc_level, 54).upto(kDmcMaxLevel),
    FIELD(dmc_sample_addr, 56).within(kSampleAddressStart, 0xFFFF),
    FIELD(dmc_sample_len, 58).upto(kLongestSample),
    FIELD(dmc_bytes, 60).upto(kLongestSample),
    FIELD(dmc_addr, 62).within(kSampleWrap, 0xFFFF),
    FIELD(dmc_buffer, 64).any(),
    FIELD(dmc_shifter, 68).any(),
    FIELD(dmc_have_buffer, 67).flag(),
    FIELD(dmc_out_silent, 69).flag(),
    FIELD(dmc_bits, 65).within(1, kDmcBitsPerByte),
    FIELD(dmc_silent, 66).flag(),
    FIELD(dmc_playing, 70).flag(),
    FIELD(dmc_enable, 71).flag(),
    FIELD(dmc_enable_delay, 72).upto(kLongestEnableDelay),
    FIELD(dmc_start_delay, 73).upto(kLongestStartDelay),
    FIELD(dmc_dma_cooldown, 74).upto(kCyclesPerGet),
    FIELD(implicit_abort, 75).flag(),
    FIELD(implicit_abort_armed, 76).flag(),
    FIELD(dmc_dma, 77).flag(),
    FIELD(dmc_dma_halt, 78).flag(),

    FIELD(oam_dma, 79).flag(),
    FIELD(oam_dma_first, 80).flag(),
    FIELD(oam_dma_halt, 81).flag(),
    FIELD(oam_dma_aligned, 82).flag(),
    FIELD(oam_dma_page, 83).any(),
    FIELD(oam_dma_index, 84).any(),
    FIELD(oam_dma_value, 85).any(),

    FIELD(strobe, 86).flag(),
    FIELD(strobed, 87).flag(),
    FIELD(shift, 88).any(),
    FIELD(shift_delay, 90).upto(kShiftDelay),
    FIELD(buttons, 92).any(),

    // Neither hashed nor shown.
    FIELD(reserved_55, 55).any().unhashed(),
    FIELD(pulse, 94).of(kPulseFields, sizeof(ApuPulse)).unhashed(),
    FIELD(triangle, 114).of(kTriangleFields, sizeof(ApuTriangle)).unhashed(),
    FIELD(noise, 122).of(kNoiseFields, sizeof(ApuNoise)).unhashed(),
};
static_assert(stored_fields_cover(kFields, sizeof(Apu)));

#undef FIELD

} // namespace

// Clears the record before the units set their own values, since clearing it later would wipe
// them. Zero is not a valid start for every field: `reset_delay` is idle at -1, and `dmc_bits`
// must be at least 1.
void apu_units_power_on() {
    apu = {};
    apu.put = 1;
    apu.reset_delay = kFrameResetIdle;
    tones_power_on();
    dmc_power_on();
    audio_power_on();
}

// Adds the batching's own power-on, which comes after the units have their starting state.
void apu_power_on() {
    apu_units_power_on();
    apu_operation_power_on();
}

// The table has static storage, so this view stays valid for the whole run.
const std::span<const StoredField> apu_fields = kFields;

// The table's ranges, and the periods and the rate that only a table of the region's own can have.
bool apu_state_check(const Apu& record, char* error, size_t error_size) {
    // Tests the record passed in, not the live one, so a loaded state can be refused before it
    // replaces anything. The table lets any 16-bit noise period through and only caps the DMC rate
    // at 1022; the two lookups then demand exact values, and run only if the ranges hold.
    return stored_fields_check(&record, kFields, "apu", error, error_size) &&
           noise_period_exists(record.noise.period) && dmc_rate_exists(record.dmc_rate);
}

// Hands out the live record, not a copy. Once emulation goes on, batched cycles may be owed again,
// so ask anew instead of keeping the pointer.
void* apu_state_ptr(size_t* size) {
    apu_operation_sync();
    // The caller may overwrite the record.
    audio.levels_changed = true;
    // A deadline worked out from the old contents would not hold for what the caller writes.
    apu_operation_expire_deadline();
    if (size) *size = sizeof apu;
    return &apu;
}

// Leaves out the fields marked unhashed, so two runs that differ only in their tone generators,
// such as with audio on and off, can still match.
uint64_t apu_state_hash(uint64_t seed) {
    apu_operation_sync();
    return cyc_trace_mix(seed, stored_fields_fold(&apu, kFields));
}

void apu_state_dump(FILE* file) {
    apu_operation_sync();
    stored_fields_dump(file, "apu.", &apu, kFields);
}

// Copies the values out after the catch-up. It changes nothing the APU depends on, so the deadline
// stands.
void apu_debug_dmc(ApuDmcDebug* out) {
    apu_operation_sync();
    *out = {
        .addr = apu.dmc_addr,
        .bytes = apu.dmc_bytes,
        .timer = apu.dmc_timer,
        .buffer = apu.dmc_buffer,
        .have_buffer = apu.dmc_have_buffer,
        .shifter = apu.dmc_shifter,
        .bits = apu.dmc_bits,
        .out_silent = apu.dmc_out_silent,
        .playing = apu.dmc_playing,
        .enable = apu.dmc_enable,
        .dma = apu.dmc_dma,
    };
}

// Nothing here limits `timer`; keep it within the 0 to 1022 that the state check accepts.
void apu_debug_set_dmc_timer(uint16_t timer) {
    apu_operation_sync();
    apu.dmc_timer = timer;
    // The timer decides when the DMC next acts, so the deadline has to be found again.
    apu_operation_expire_deadline();
}

// The register shifts only while audio is on; otherwise this keeps returning the same value.
uint16_t apu_noise_lfsr() {
    apu_operation_sync();
    return apu.noise.lfsr;
}

// The CPU cannot observe the noise channel's generator, so the deadline can stay. The mixed level
// may change, though, hence the mark at the end. `lfsr` has 15 bits, so keep it at or below
// 0x7FFF.
void apu_debug_set_noise(uint16_t lfsr, uint16_t timer) {
    apu_operation_sync();
    apu.noise.lfsr = lfsr;
    apu.noise.timer = timer;
    audio.levels_changed = true;
}
