// The audio output chain from the inside: one level per CPU cycle goes through a synthesis, which makes
// samples at the host's rate, then through the console's filters and into a ring that the host drains.
#pragma once

#include <cstdint>
#include <span>

#include "hardware/cyc_machine.h"

constexpr uint32_t kAudioRingSize = 32768;
constexpr uint32_t kBandAccumulatorSize = 256;

// Box averaging: a sample is the mean level of the cycles of its period.
struct AudioBox {
    double phase; // CPU cycles into the period
    double sum;
    uint32_t count;
};

// Band-limited synthesis: every change of level is spread over the samples around it. Stored in "AOUT".
struct AudioBand {
    uint64_t cycles;                  // CPU cycles fed
    int64_t next;                     // index of the next sample to emit
    double level;                     // of the previous cycle
    double total;                     // the last sample emitted
    double acc[kBandAccumulatorSize]; // each coming sample's difference from the one before, by index
};

struct AudioHighPass {
    double in, out; // at the previous sample
};

// Both consoles' filters always run, so that switching between them does not click. Stored in "AOUT".
struct AudioFilters {
    AudioHighPass nes_hp90, nes_hp440;
    double nes_lp_out;
    AudioHighPass fc_hp;
};

struct AudioFilterCoefficients {
    double nes_hp90, nes_hp440, nes_lp, fc_hp;
};

struct Audio {
    bool on;
    int32_t console;   // the CycConsole in force
    int32_t synthesis; // the CycAudioSynthesis in force
    double cycles_per_sample;
    AudioBox box;
    AudioBand band;
    AudioFilters filters;
    AudioFilterCoefficients coefficients;
    int16_t ring[kAudioRingSize];
    uint32_t ring_write, ring_read;

    float pulse_table[31]; // by pulse 1 + pulse 2
    float tnd_table[203];  // by 3 x triangle + 2 x noise + DMC
    double mix;
    bool levels_changed;     // `mix` must be worked out again ...
    uint8_t mixed_dmc_level; // ... as it must when `apu.dmc_level` differs from this

    uint32_t unobserved; // reasons why nobody listens
};

// --- audio_output.cpp ---

extern Audio audio;
extern uint8_t audio_mute_mask; // bit n silences ApuChannel n

// A voice is entered (hw_apu/voices.cpp): the APU and the audio chain are the voice's, and the cartridge adds
// no sound of its own.
extern bool voice_busy;

void audio_power_on();
// One output sample through the filters into the ring, or several in turn.
void audio_emit(double value);
void audio_emit_all(std::span<const double> values);

// --- synthesis.cpp ---

// Starts the synthesis in force from silence.
void audio_synthesis_start();
// The level of one CPU cycle, or of several.
void audio_output_cycle(double level);
void audio_output_cycles(double level, uint32_t cycles);
// Whether `band` is a state that the band-limited synthesis can go on from.
bool audio_band_is_consistent(const AudioBand& band, double cycles_per_sample);

// --- statistics.cpp ---

extern uint64_t unobserved_output_cycles;
extern uint64_t unobserved_spans; // times that the output became unobserved
