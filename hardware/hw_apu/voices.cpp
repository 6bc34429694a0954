// APU voices: second sound processors apart from the game, driven by timed register writes. They reuse the
// machine's APU code by swapping the live record and audio chain out while they run.
#include "hardware/cyc_apu_voice.h"

#include <cstring>
#include <new>

#include "hardware/hw_apu.h"
#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/output_image.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"

// Runs independent sound processors through code that works on global state. Each public operation
// that needs the APU calls `enter`, which saves the live globals in the single `voice_backup` and
// installs the voice's, and then `leave`, which stores them back in the voice and restores the
// machine. There is one backup, so entries cannot nest; `voice_busy` marks the time between the
// two, and `refused` turns other operations away. Every path after `enter` has to reach `leave`,
// or the machine goes on with the voice's state.
struct CycApuVoice {
    Apu apu;
    Audio audio;
    uint32_t rate;
    uint8_t mute_mask;
    CycApuVoiceRead read;
    void* user_data;
};

// True also while the DMC read callback runs, so a callback that tries to run, read, save or load
// a voice is refused.
bool voice_busy;

namespace {

constexpr uint32_t kMaxRate = 384000;
constexpr uint32_t kMaxCycles = 65536;
constexpr uint32_t kMaxWrites = 512;
constexpr uint16_t kFirstRegister = 0x4000, kLastRegister = 0x4017;
constexpr uint32_t kImageVersion = 1;
// Three 32-bit words (version, rate, mute mask) fill bytes 0-11, the APU record bytes 12-143, and
// the audio image follows.
constexpr size_t kApuOffset = 12, kAudioOffset = 144;
constexpr uint8_t kAllChannels = (1 << kApuChannels) - 1;

// The record is copied byte for byte into the image, so a change of its size has to stop the
// build.
static_assert(sizeof(Apu) == kAudioOffset - kApuOffset);
static_assert(kCycApuVoiceStateSize == kAudioOffset + sizeof(apu_output_image));

// What a voice displaces while it is entered.
struct VoiceBackup {
    Apu apu;
    Audio audio;
    uint8_t mute_mask;
    uint32_t pending, deadline;
    bool active, running;
};
VoiceBackup voice_backup;

bool refused() {
    return voice_busy || hw_isolated;
}

void enter(CycApuVoice* voice) {
    voice_backup.apu = apu;
    voice_backup.audio = audio;
    voice_backup.mute_mask = audio_mute_mask;
    voice_backup.pending = apu_operation_pending;
    voice_backup.deadline = apu_operation_deadline;
    voice_backup.active = apu_operation_active;
    voice_backup.running = operation_running;
    apu = voice->apu;
    audio = voice->audio;
    audio_mute_mask = voice->mute_mask;
    // Batched mode is off inside a voice: cycles are run one at a time and nothing may be left
    // pending from the machine.
    apu_operation_active = false;
    apu_operation_pending = 0;
    operation_running = false;
    // What was settled or found quiet belongs to the record just replaced. `leave` drops both
    // again for the same reason.
    apu_irq_settled = false;
    apu_operation_forget_quiet();
    voice_busy = true;
}

void leave(CycApuVoice* voice) {
    // The voice must take its state before the next lines overwrite the globals with the
    // machine's.
    voice->apu = apu;
    voice->audio = audio;
    voice->mute_mask = audio_mute_mask;
    apu = voice_backup.apu;
    audio = voice_backup.audio;
    audio_mute_mask = voice_backup.mute_mask;
    apu_operation_pending = voice_backup.pending;
    apu_operation_deadline = voice_backup.deadline;
    apu_operation_active = voice_backup.active;
    operation_running = voice_backup.running;
    apu_irq_settled = false;
    apu_operation_forget_quiet();
    voice_busy = false;
}

// The voice has no bus: its DMC reads through the callback, at no cost in cycles, on the first get cycle
// after the halt.
void voice_dmc(const CycApuVoice* voice) {
    if (!apu.dmc_dma || !(apu.implicit_abort || apu.dmc_playing)) return;
    // Put cycles never fetch. With the halt flag set, the first get cycle only clears it and the
    // next one reads the byte.
    if (apu.put) {
        apu.implicit_abort = 0;
        return;
    }
    if (apu.dmc_dma_halt) {
        apu.dmc_dma_halt = 0;
        return;
    }
    // Without a callback every sample byte is 0.
    dmc_fetched(voice->read ? voice->read(voice->user_data, apu.dmc_addr) : 0);
    apu.oam_dma_aligned = 0;
}

bool writes_acceptable(const CycApuVoiceWrite* writes, uint32_t count, uint32_t cycles) {
    // A null `writes` is accepted with a count of 0, which just lets time pass.
    if ((!writes && count != 0) || count > kMaxWrites || cycles < 1 || cycles > kMaxCycles) return false;
    uint32_t previous = 0;
    for (uint32_t at = 0; at < count; ++at) {
        const CycApuVoiceWrite& write = writes[at];
        // The sprite DMA and controller strobe registers are refused because a voice has neither
        // bus nor controllers. apu_image_valid relies on this when it demands that both are at
        // rest.
        if (write.address < kFirstRegister || write.address > kLastRegister ||
            write.address == kOamDmaRegister || write.address == kPort1Register)
            return false;
        // Cycles may repeat but not go back; `cycle` equal to `cycles` is allowed and lands after
        // the last one.
        if (write.cycle < previous || write.cycle > cycles) return false;
        previous = write.cycle;
    }
    return true;
}

uint32_t read32(const uint8_t* bytes) {
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // an int.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void write32(uint8_t* bytes, uint32_t value) {
    for (int at = 0; at < 4; ++at)
        bytes[at] = uint8_t(value >> 8 * at);
}

bool apu_image_valid(const Apu& record) {
    const auto flag = [](uint8_t value) { return value <= 1; };
    // The DMC timer counts CPU cycles in twos, so odd values cannot occur. A lower bound of 1
    // therefore admits 2 and up.
    const auto even_within = [](uint16_t value, uint16_t low) {
        return value >= low && value <= 1022 && value % 2 == 0;
    };
    if (!flag(record.put) || !flag(record.five_step) || !flag(record.irq_inhibit) || record.counter >= 41567)
        return false;
    if (record.dmc_bits < 1 || record.dmc_bits > 8 || record.dmc_level >= 128 ||
        !even_within(record.dmc_timer, 1) || !even_within(record.dmc_rate, 2) || record.dmc_bytes > 4081 ||
        record.dmc_sample_len > 4081 || record.dmc_addr < 0x8000 || record.dmc_sample_addr < 0xC000)
        return false;
    // These are the ranges that the tone code itself keeps: 8 sequencer steps, 11-bit periods and
    // timers, 4-bit decay and a 3-bit sweep divider.
    for (const ApuPulse& pulse : record.pulse) {
        if (pulse.step > 7 || pulse.period > 2047 || pulse.timer > 2047 || pulse.envelope.decay > 15 ||
            pulse.sweep_divider > 7)
            return false;
    }
    const ApuTriangle& triangle = record.triangle;
    if (triangle.step >= 32 || triangle.level >= 16 || triangle.period >= 2048 || triangle.timer >= 2048)
        return false;
    const ApuNoise& noise = record.noise;
    if (noise.lfsr >= 32768 || noise.period > 4068 || noise.timer > 4068 || noise.envelope.decay >= 16)
        return false;
    return record.oam_dma == 0 && record.strobe == 0 && record.shift_delay[0] == 0 &&
           record.shift_delay[1] == 0;
}

// Everything but the audio chain's own validation, which is made inside the voice.
bool image_header_valid(const CycApuVoice* voice, const uint8_t* data, size_t size, Apu* record) {
    if (!voice || !data || size != kCycApuVoiceStateSize) return false;
    if (read32(data) != kImageVersion || read32(data + 4) != voice->rate || read32(data + 8) > kAllChannels)
        return false;
    std::memcpy(record, data + kApuOffset, sizeof *record);
    if (!apu_image_valid(*record)) return false;
    apu_output_image output;
    std::memcpy(&output, data + kAudioOffset, sizeof output);
    // Ties the image to the region in force as well as to the rate: the CPU clock sets the cycles
    // per sample.
    return output.on == 1 && output.cycles_per_sample == hw_region_clock().cpu_hz / voice->rate;
}

} // namespace

CycApuVoice* cyc_apu_voice_new(uint32_t rate, CycApuVoiceRead read_callback, void* user_data) {
    if (refused() || rate < 1 || rate > kMaxRate) return nullptr;
    // The parentheses zero the members that have no initializer, so `enter` never installs
    // indeterminate values.
    auto* const voice = new (std::nothrow) CycApuVoice();
    if (!voice) return nullptr;
    voice->rate = rate;
    voice->read = read_callback;
    voice->user_data = user_data;
    enter(voice);
    // Both calls act on the globals and so have to stand between `enter` and `leave`.
    apu_units_power_on();
    apu_audio_enable(true, int32_t(rate));
    leave(voice);
    return voice;
}

void cyc_apu_voice_free(CycApuVoice* voice) {
    // A call from inside the read callback does nothing, and the caller still owns the voice.
    if (!voice_busy) delete voice;
}

bool cyc_apu_voice_run(CycApuVoice* voice, const CycApuVoiceWrite* writes, uint32_t write_count,
                       uint32_t cycles, uint8_t channel_mask) {
    if (refused() || !voice || !writes_acceptable(writes, write_count, cycles)) return false;
    enter(voice);
    // A set bit in `channel_mask` means audible, so the mask is inverted. The mute stays with the
    // voice and is saved in its state.
    apu_set_audio_mute(uint8_t(~channel_mask & kAllChannels));
    uint32_t next = 0;
    for (uint32_t cycle = 0;; ++cycle) {
        // Writes go in ahead of the cycle they name. With `cycles` 100, cycles 0-99 run and a
        // write at 100 follows them, just before the loop ends. `next` waits for an exact match,
        // so an unsorted list would block at the first late entry.
        for (; next < write_count && writes[next].cycle == cycle; ++next)
            apu_write(writes[next].address, writes[next].value);
        if (cycle == cycles) break;
        apu_cycle_run();
        voice_dmc(voice);
    }
    leave(voice);
    return true;
}

size_t cyc_apu_voice_read(CycApuVoice* voice, int16_t* out, size_t count) {
    // A refusal also returns 0, so the count alone does not tell it from an empty read.
    if (refused() || !voice || !out) return 0;
    enter(voice);
    const size_t read = apu_audio_read(out, count);
    leave(voice);
    return read;
}

size_t cyc_apu_voice_state_size() {
    return kCycApuVoiceStateSize;
}

bool cyc_apu_voice_state_get(CycApuVoice* voice, void* out, size_t size) {
    if (refused() || !voice || !out || size != kCycApuVoiceStateSize) return false;
    auto* const bytes = static_cast<uint8_t*>(out);
    enter(voice);
    write32(bytes, kImageVersion);
    write32(bytes + 4, voice->rate);
    // Between `enter` and `leave` the global mask is the voice's own.
    write32(bytes + 8, audio_mute_mask);
    std::memcpy(bytes + kApuOffset, &apu, sizeof apu);
    const bool saved = apu_output_save(bytes + kAudioOffset, size - kAudioOffset) == sizeof(apu_output_image);
    leave(voice);
    return saved;
}

bool cyc_apu_voice_state_valid(CycApuVoice* voice, const void* data, size_t size) {
    Apu record;
    if (refused() || !image_header_valid(voice, static_cast<const uint8_t*>(data), size, &record))
        return false;
    enter(voice);
    const bool valid =
        apu_output_load(static_cast<const uint8_t*>(data) + kAudioOffset, size - kAudioOffset, false);
    leave(voice);
    return valid;
}

bool cyc_apu_voice_state_set(CycApuVoice* voice, const void* data, size_t size) {
    // Everything is checked before the first change, so a rejected image leaves the voice as it
    // was.
    if (!cyc_apu_voice_state_valid(voice, data, size)) return false;
    const auto* const bytes = static_cast<const uint8_t*>(data);
    enter(voice);
    std::memcpy(&apu, bytes + kApuOffset, sizeof apu);
    // The narrowing loses nothing: the header check has limited the mask to kAllChannels.
    apu_set_audio_mute(uint8_t(read32(bytes + 8)));
    const bool loaded = apu_output_load(bytes + kAudioOffset, size - kAudioOffset, true);
    leave(voice);
    return loaded;
}
