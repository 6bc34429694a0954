// The audio bridge between the machine's samples and a sound device running at its own rate: a ring of float
// frames that the producer fills and the device's thread drains through a windowed-sinc polyphase
// resampler, a slow control loop that keeps the ring near its target fill by nudging the ratio, a 3 ms fade
// of the output at start and at a hold, and concealment of underruns by looping the last pitch period.
//
// The bridge has no lock: its owner serialises every call (the window run does so under the device lock).
// Push and pull allocate nothing.
#pragma once

#include <cstdint>

struct zab_config {
    uint32_t mode;             // 0, 1 or 2: period search decimated (0) or full (1, 2); 2 sums in four lanes
    int32_t channels;          // 1 or 2, interleaved
    double input_rate;         // Hz of pushed frames
    double output_rate;        // Hz of pulled frames
    int32_t taps;              // even, at least 4
    int32_t phases;            // rows of the coefficient table, at least 16
    double target_fill_ms;     // what the control loop aims at
    double min_capacity_ms;    // lower bound of the ring's span
    double gain;               // smoothed fill error to ratio adjustment
    double max_adjustment;     // bound of the adjustment, below 1
    double smoothing_ms;       // time constant of the error smoothing
    double slew;               // percent per second the adjustment may move
    double dead_band_ms;       // half width of the band around the target where the error is 0
    double reserved_a;         // checked for being finite only
    double reserved_b;         // checked for being finite only
    double start_threshold_ms; // fill before output starts (the target fill when larger)
    uint32_t concealment;      // nonzero: underruns loop the last period
    double min_period_ms;      // shortest period searched, also the correlation window
    double max_period_ms;      // longest period searched
    double concealment_limit_ms; // mode 2: longest concealment episode; 0 or less: none
    double crossfade_ms;         // at the loop's seam
};

struct zab_stats {
    uint64_t pushed;         // frames pushed
    uint64_t pulled;         // frames asked for by pulls
    uint64_t underruns;      // output frames held because the input had run out
    uint64_t overflow_drops; // input frames dropped because the ring was full
    uint64_t concealed;      // output frames made by concealment
    uint64_t episodes;       // concealment episodes begun
    double fill_ms;          // at the last pull
    double adjustment;       // ratio adjustment of the last pull
};

struct zab_state {
    zab_config config;
    int32_t half_taps;
    float* coefficients; // phases rows of taps
    float* ring;         // capacity frames of channels
    int64_t capacity;
    uint64_t write_position; // frames pushed since the reset; frame n lives in slot n mod capacity
    double read_position;    // fractional index of the next output frame
    double step;             // input frames per output frame
    double smoothed_error;
    double adjustment;
    double gain;
    uint32_t started;
    double start_threshold_ms;
    float last_frame[2];
    int32_t concealing;
    double loop_start, loop_period, loop_cursor;
    uint64_t episode_length;
    zab_stats stats;
};

// Results of zab_init.
enum : int32_t {
    kZabOk = 0,
    kZabNull = 1,
    kZabChannels = 2,
    kZabTaps = 3,
    kZabPhases = 4,
    kZabRates = 5,
    kZabTableMemory = 6,
    kZabRingMemory = 7,
    kZabMode = 8,
    kZabParameter = 9,
    kZabTooLarge = 10,
};

// --- zorvat_audio/bridge.cpp ---

void zab_config_defaults(zab_config* config);
// Builds the table and the ring and resets; on failure the state owns nothing.
int32_t zab_init(zab_state* state, const zab_config* config);
void zab_free(zab_state* state);
void zab_reset(zab_state* state);
// A full ring drops its oldest frames, counted.
void zab_push(zab_state* state, const int16_t* frames, int64_t count);
// 1 stored, 0 refused: never drops.
int32_t zab_try_push_prepared(zab_state* state, const float* frames, int64_t count);
// Always writes exactly `count` frames; returns the count.
int64_t zab_pull(zab_state* state, int16_t* out, int64_t count);
double zab_fill_ms(const zab_state* state);
void zab_get_stats(const zab_state* state, zab_stats* stats);

// The filtered frame at a fractional input position.
void zab__sample_at(const zab_state* state, double position, float out[2]);
// The filter sum of one coefficient row from input frame `first` on, in four lanes.
void zab__filter_window(const zab_state* state, int64_t first, const float* row, float out[2]);

// --- zorvat_audio/wrapper.cpp: null-safe ---

// Null for a null config, a mode above 2, no memory or a failed init.
zab_state* zorvat_audio_create(const zab_config* config);
void zorvat_audio_destroy(zab_state* bridge);
void zorvat_audio_reset(zab_state* bridge);
void zorvat_audio_push(zab_state* bridge, const int16_t* frames, int64_t count);
int64_t zorvat_audio_pull(zab_state* bridge, int16_t* out, int64_t count);
double zorvat_audio_fill_ms(const zab_state* bridge);
// All zeros for a null bridge.
void zorvat_audio_stats(const zab_state* bridge, zab_stats* stats);
