// APU voices: second sound processors apart from the game, each with its own registers, sample rate and
// ring, driven by timed register writes. A host or a plug-in may use them for sound of its own; the live
// machine's APU is left as it was by every call.
//
// Every call refuses (null, false or 0) while another voice call is under way or the machine runs an isolated
// mod call.
#pragma once

#include <cstddef>
#include <cstdint>

struct CycApuVoice;
// Supplies the byte that the voice's DMC reads at `address`.
using CycApuVoiceRead = uint8_t (*)(void* user_data, uint16_t address);

// A register write at a CPU cycle of a run, counted from 0.
struct CycApuVoiceWrite {
    uint32_t cycle;
    uint16_t address; // $4000-$4017 but $4014 and $4016
    uint8_t value;
    uint8_t reserved;
};
static_assert(sizeof(CycApuVoiceWrite) == 8);

// The state image, version 1: version, rate and mute mask (32-bit little-endian each), the APU record, then
// the audio output image.
constexpr size_t kCycApuVoiceStateSize = 67872;

// `rate` is 1 to 384,000 Hz. The voice's APU starts as at power-on, with its audio on at that rate; the
// region, synthesis and console in force decide its clock, synthesis and filters.
CycApuVoice* cyc_apu_voice_new(uint32_t rate, CycApuVoiceRead read_callback, void* user_data);
void cyc_apu_voice_free(CycApuVoice* voice);
// Runs `cycles` (1 to 65,536) APU cycles; a write at cycle c is made before the step of cycle c, one at
// `cycles` after the last step. At most 512 writes, in order of their cycles. Bit n of `channel_mask` lets
// channel n (pulse 1, pulse 2, triangle, noise, DMC) be heard. False, with nothing run, for anything else.
bool cyc_apu_voice_run(CycApuVoice* voice, const CycApuVoiceWrite* writes, uint32_t write_count,
                       uint32_t cycles, uint8_t channel_mask);
// Drains up to `count` samples.
size_t cyc_apu_voice_read(CycApuVoice* voice, int16_t* out, size_t count);

size_t cyc_apu_voice_state_size();
bool cyc_apu_voice_state_get(CycApuVoice* voice, void* out, size_t size);
// An image that this voice can take: made at its rate, with every index and count in range.
bool cyc_apu_voice_state_valid(CycApuVoice* voice, const void* data, size_t size);
bool cyc_apu_voice_state_set(CycApuVoice* voice, const void* data, size_t size);
