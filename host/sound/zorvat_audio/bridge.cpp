// The bridge: ring, coefficient table, control loop, fades and concealment.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/sound/zorvat_audio.h"

namespace {

// Turns pushed 16-bit frames into floats in a ring and resamples them on each pull, at a ratio
// that a control loop shifts slightly to hold the fill near its target. `write_position` counts
// whole frames in, `read_position` moves through them in fractions, and their distance is the
// fill. For each output frame a pull picks filtered input, a looped stretch of recent input, or
// the last frame held while the gain fades. Initialisation must succeed before any push or pull,
// and a reset returns to the silent state that waits for the start threshold.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRampSeconds = 0.003;    // the output fades in and out over 3 ms
constexpr double kControlInterval = 12.0; // ms: about one pull of the device, the loop's time step

bool finite_config(const zab_config& c) {
    const double values[] = {c.input_rate,    c.output_rate,    c.target_fill_ms,       c.min_capacity_ms,
                             c.gain,          c.max_adjustment, c.smoothing_ms,         c.slew,
                             c.dead_band_ms,  c.reserved_a,     c.reserved_b,           c.start_threshold_ms,
                             c.min_period_ms, c.max_period_ms,  c.concealment_limit_ms, c.crossfade_ms};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The finite test runs first, so no NaN reaches the comparisons. The target must be above 0
// because a pull divides by it, and an adjustment below 1 keeps the step positive.
bool parameters_hold(const zab_config& c) {
    return finite_config(c) && c.target_fill_ms > 0 && c.min_capacity_ms >= 0 && c.start_threshold_ms >= 0 &&
           c.smoothing_ms >= 0 && c.gain >= 0 && c.max_adjustment >= 0 && c.max_adjustment < 1 &&
           c.slew >= 0 && c.dead_band_ms >= 0 && c.crossfade_ms >= 0 && c.min_period_ms >= 0 &&
           c.min_period_ms <= c.max_period_ms;
}

void build_table(const zab_config& c, int32_t half, float* table) {
    // When the output rate is lower, the cutoff falls with it to limit aliasing: 48000 to 44100 Hz
    // gives 0.92 * 0.91875 = 0.845 of the input's half rate.
    const double cutoff = 0.92 * std::min(1.0, c.output_rate / c.input_rate);
    for (int32_t j = 0; j < c.phases; ++j) {
        float* row = table + static_cast<size_t>(j) * c.taps;
        double sum = 0;
        for (int32_t t = 0; t < c.taps; ++t) {
            // Distance from tap `t` to the wanted position, in input frames. With 32 taps, tap 15
            // is the frame at the whole part of the position and tap 16 the next one; row `j`
            // moves the centre j/phases of a frame onward. `row_at` derives its first frame from
            // the same layout.
            const double a = (t + 1 - half) - static_cast<double>(j) / c.phases;
            const double u = a / half;
            double w = 0;
            // A Blackman window, 1 at the centre and 0 from `half` frames outward.
            if (u > -1 && u < 1)
                w = 0.42 - 0.5 * std::cos(kPi * (u + 1)) + 0.08 * std::cos(2 * kPi * (u + 1));
            const double x = a * cutoff;
            // The sinc's limit at 0, where the quotient would be 0/0.
            const double h = std::fabs(x) < 1e-9 ? cutoff : cutoff * std::sin(kPi * x) / (kPi * x);
            row[t] = static_cast<float>(h * w);
            sum += row[t];
        }
        // Each row is scaled to sum to 1, so a constant input keeps its level at every phase
        // instead of rippling as the fraction moves.
        if (sum > 1e-12)
            for (int32_t t = 0; t < c.taps; ++t)
                row[t] = static_cast<float>(row[t] / sum);
    }
}

// Indices before the first frame read slot 0; a bare remainder would be negative for them.
int64_t slot_of(const zab_state* s, int64_t index) {
    return (index < 0 ? 0 : index) % s->capacity;
}

// Splits a position into a table row and the first frame under the filter. With 32 taps and 512
// phases, 100.3 gives row 153 (153.6 cut off) and frames 85 to 116. The clamp keeps a product
// rounded up to `phases` inside the table.
const float* row_at(const zab_state* s, double position, int64_t* first) {
    const double base = std::floor(position);
    int32_t phase = static_cast<int32_t>((position - base) * s->config.phases);
    phase = std::clamp(phase, 0, s->config.phases - 1);
    *first = static_cast<int64_t>(base) - s->half_taps + 1;
    return s->coefficients + static_cast<size_t>(phase) * s->config.taps;
}

void move_gain(zab_state* s, double goal, double step) {
    if (s->gain < goal)
        s->gain = std::min(goal, s->gain + step);
    else if (s->gain > goal)
        s->gain = std::max(goal, s->gain - step);
}

int16_t to_sample(double value) {
    // Full scale 1.0 would be 32768, one above the range, hence the clamp. A push divides by the
    // same 32768, so an unfiltered sample at gain 1 comes back unchanged.
    return static_cast<int16_t>(std::lround(std::clamp(value * 32768.0, -32768.0, 32767.0)));
}

// Channel 0 of input frame `index`.
float input_at(const zab_state* s, int64_t index) {
    return s->ring[slot_of(s, index) * s->config.channels];
}

// Normalised correlation of the window ending at `newest` with the one `lag` frames earlier, over every
// `stride`-th frame of it.
double score(const zab_state* s, int64_t newest, int64_t window, int64_t lag, int64_t stride) {
    double ab = 0, aa = 0, bb = 0;
    for (int64_t o = 0; o < window; o += stride) {
        const double a = input_at(s, newest - o), b = input_at(s, newest - lag - o);
        ab += a * b;
        aa += a * a;
        bb += b * b;
    }
    // The small term makes silence score 0 instead of dividing by 0.
    return ab / (std::sqrt(aa * bb) + 1e-9);
}

// The filter reaches `half_taps` frames past its position, so at this index it touches nothing
// beyond the last written frame. The lower bound keeps the index usable when little has been
// pushed.
int64_t newest_index(const zab_state* s) {
    return std::max<int64_t>(static_cast<int64_t>(s->write_position) - s->half_taps - 1, s->half_taps + 2);
}

// Finds the lag, in input frames, at which the latest sound best repeats itself. At 48000 Hz the
// defaults compare 240-frame windows at lags of 240 to 1200. Equal scores keep the shorter lag.
int64_t search_period(const zab_state* s) {
    const zab_config& c = s->config;
    const int64_t newest = newest_index(s);
    const int64_t window = std::max<int64_t>(1, static_cast<int64_t>(c.min_period_ms * c.input_rate / 1000));
    int64_t longest = std::max<int64_t>(window, static_cast<int64_t>(c.max_period_ms * c.input_rate / 1000));
    // Oldest frame the search may use: far enough from both the start and the part of the ring
    // being overwritten to leave room for the filter's taps.
    const int64_t oldest = std::max<int64_t>(s->half_taps, static_cast<int64_t>(s->write_position) +
                                                               s->half_taps + 2 - s->capacity);
    // Both windows must fit in the history. After 600 frames with the defaults, `newest` is 583
    // and `oldest` 16, so the longest lag shrinks from 1200 to 327.
    while (longest > window && newest - window - longest < oldest)
        --longest;
    // Not even the shortest lag fits, so it is used unmeasured.
    if (newest - window - longest < oldest) return window;

    int64_t best = window;
    double best_score = -1e30;
    auto consider = [&](int64_t lag, int64_t stride) {
        const double value = score(s, newest, window, lag, stride);
        if (value > best_score) {
            best_score = value;
            best = lag;
        }
    };
    if (c.mode == 0) {
        // At 48000 Hz the coarse pass takes every second lag and every second frame; the second
        // pass then tries each lag within 2 of the winner on all frames.
        const int64_t stride = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(c.input_rate / 24000)));
        for (int64_t lag = window; lag <= longest; lag += stride)
            consider(lag, stride);
        const int64_t coarse = best;
        // Scores from the thinned windows are not comparable with full ones, so the second pass
        // starts afresh.
        best_score = -1e30;
        best = std::max(window, coarse - stride);
        for (int64_t lag = std::max(window, coarse - stride); lag <= std::min(longest, coarse + stride);
             ++lag)
            consider(lag, 1);
    } else {
        for (int64_t lag = window; lag <= longest; ++lag)
            consider(lag, 1);
    }
    return best;
}

void filtered(const zab_state* s, double position, float out[2]) {
    if (s->config.mode == 2) {
        int64_t first;
        const float* row = row_at(s, position, &first);
        zab__filter_window(s, first, row, out);
    } else {
        zab__sample_at(s, position, out);
    }
}

// Produces one output frame from a loop over recent input. The period is searched on the first
// frame of an episode and kept until a pull reads live input again. `read_position` stays put
// meanwhile, so frames pushed during the episode build up the fill.
void conceal(zab_state* s, double step, double crossfade, float frame[2]) {
    if (!s->concealing) {
        s->concealing = 1;
        ++s->stats.episodes;
        const int64_t period = search_period(s);
        // The loop covers the last period that can be filtered without running past the written
        // frames.
        const int64_t start = std::max<int64_t>(s->half_taps, newest_index(s) - period);
        s->loop_start = static_cast<double>(start);
        s->loop_period = static_cast<double>(period);
        s->loop_cursor = s->loop_start;
    }
    filtered(s, s->loop_cursor, frame);
    // Positive within the last `crossfade` frames of the loop. For a period of 240 and a crossfade
    // of 192, blending begins 48 frames in and is half done at 144.
    const double into_seam = s->loop_cursor - (s->loop_start + s->loop_period - crossfade);
    if (into_seam > 0 && crossfade < s->loop_period) {
        float earlier[2];
        // One period earlier lies the sound that leads up to the loop's start. At the seam it has
        // full weight, so the jump back continues it smoothly. A crossfade as long as the period
        // or longer is skipped.
        filtered(s, s->loop_cursor - s->loop_period, earlier);
        const double r = std::min(1.0, into_seam / crossfade);
        for (int ch = 0; ch < s->config.channels; ++ch)
            frame[ch] = static_cast<float>(frame[ch] * (1 - r) + earlier[ch] * r);
    }
    ++s->stats.concealed;
    ++s->episode_length;
    s->loop_cursor += step;
    // Subtracting the period, rather than returning to the start, keeps the fractional position.
    if (s->loop_cursor >= s->loop_start + s->loop_period) s->loop_cursor -= s->loop_period;
}

} // namespace

void zab_config_defaults(zab_config* c) {
    *c = {};
    c->mode = 0;
    c->channels = 2;
    c->input_rate = 48000;
    c->output_rate = 48000;
    c->taps = 32;
    c->phases = 512;
    c->target_fill_ms = 50;
    c->min_capacity_ms = 150;
    c->gain = 0.02;
    c->max_adjustment = 0.005;
    c->smoothing_ms = 75;
    c->slew = 0.75;
    c->dead_band_ms = 1;
    c->reserved_a = 12;
    c->reserved_b = 105;
    c->start_threshold_ms = 0;
    c->concealment = 1;
    c->min_period_ms = 5;
    c->max_period_ms = 25;
    c->concealment_limit_ms = 80;
    c->crossfade_ms = 4;
}

int32_t zab_init(zab_state* state, const zab_config* config) {
    if (!state || !config) return kZabNull;
    const zab_config& c = *config;
    if (c.mode > 2) return kZabMode;
    if (!parameters_hold(c)) return kZabParameter;
    if (c.channels != 1 && c.channels != 2) return kZabChannels;
    if (c.taps < 4 || c.taps % 2) return kZabTaps;
    if (c.phases < 16) return kZabPhases;
    if (c.input_rate <= 0 || c.output_rate <= 0) return kZabRates;

    // The 40 ms above the start threshold and the target let the ring reach either before it
    // starts dropping frames.
    const double span =
        std::max(c.start_threshold_ms + 40, std::max(c.target_fill_ms + 40, c.min_capacity_ms));
    const double frames = span * c.input_rate / 1000;
    const double limit = 9223372036854775808.0; // 2^63
    // Checked in floating point before any conversion to integers. The second bound keeps the ring
    // below 2^62 floats, so its size in bytes still fits 64 bits; the last keeps the longest
    // period below 2^31 frames.
    if (!std::isfinite(frames) || frames >= limit - c.taps - 2 ||
        frames >= (4611686018427387904.0 - 1) / c.channels - c.taps - 2 ||
        c.input_rate * c.max_period_ms / 1000 >= 2147483647.0)
        return kZabTooLarge;

    // A config refused above leaves the caller's state untouched.
    std::memset(state, 0, sizeof *state);
    state->config = c;
    state->half_taps = c.taps / 2;
    state->coefficients =
        static_cast<float*>(std::calloc(static_cast<size_t>(c.phases) * c.taps, sizeof(float)));
    if (!state->coefficients) return kZabTableMemory;
    build_table(c, state->half_taps, state->coefficients);
    // The defaults give 150 ms, or 7200 frames, plus 32 taps and 2: 7234.
    state->capacity = static_cast<int64_t>(std::floor(frames)) + c.taps + 2;
    state->ring =
        static_cast<float*>(std::calloc(static_cast<size_t>(state->capacity) * c.channels, sizeof(float)));
    if (!state->ring) {
        std::free(state->coefficients);
        state->coefficients = nullptr;
        return kZabRingMemory;
    }
    zab_reset(state);
    return kZabOk;
}

void zab_free(zab_state* state) {
    if (!state) return;
    std::free(state->coefficients);
    std::free(state->ring);
    state->coefficients = nullptr;
    state->ring = nullptr;
}

void zab_reset(zab_state* s) {
    if (!s) return;
    if (s->ring)
        std::memset(s->ring, 0, static_cast<size_t>(s->capacity) * s->config.channels * sizeof(float));
    s->write_position = 0;
    // The first position whose filter window starts at frame 0: 15 for 32 taps.
    s->read_position = s->half_taps - 1;
    s->step = s->config.input_rate / s->config.output_rate;
    s->smoothed_error = 0;
    s->adjustment = 0;
    s->gain = 0;
    s->started = 0;
    s->start_threshold_ms = std::max(s->config.start_threshold_ms, s->config.target_fill_ms);
    s->last_frame[0] = s->last_frame[1] = 0;
    s->concealing = 0;
    s->loop_start = s->loop_period = s->loop_cursor = 0;
    s->episode_length = 0;
    // The counters go too, so whoever wants running totals must copy them before a reset.
    s->stats = {};
}

void zab_push(zab_state* s, const int16_t* frames, int64_t count) {
    if (count <= 0) return;
    const int32_t channels = s->config.channels;
    const double full = static_cast<double>(s->capacity - 1);
    for (int64_t k = 0; k < count; ++k) {
        const uint64_t n = s->write_position + static_cast<uint64_t>(k);
        // The read position gives way by one frame for each frame that does not fit. With a
        // capacity of 7234 and reading at 15, frame 7248 is the first to cost one.
        if (static_cast<double>(n) - s->read_position >= full) {
            s->read_position += 1.0;
            ++s->stats.overflow_drops;
        }
        float* slot = s->ring + (n % static_cast<uint64_t>(s->capacity)) * channels;
        for (int32_t ch = 0; ch < channels; ++ch)
            slot[ch] = static_cast<float>(frames[k * channels + ch] * (1.0 / 32768.0));
    }
    s->write_position += static_cast<uint64_t>(count);
    s->stats.pushed += static_cast<uint64_t>(count);
}

int32_t zab_try_push_prepared(zab_state* s, const float* frames, int64_t count) {
    constexpr double kExact = 9007199254740992.0; // 2^53
    if (count <= 0 || s->capacity < 2 || static_cast<double>(s->capacity) > kExact || s->capacity < count)
        return 0;
    // Up to 2^53 a double holds every whole frame index exactly, which the fill arithmetic depends
    // on.
    if (static_cast<double>(s->write_position) + static_cast<double>(count) > kExact) return 0;
    // Tests the last frame against the limit `zab_push` uses, so a block is taken whole exactly
    // when a push would drop nothing.
    const double fill = static_cast<double>(s->write_position + count - 1) - s->read_position;
    if (fill >= static_cast<double>(s->capacity - 1)) return 0;
    const int32_t channels = s->config.channels;
    for (int64_t k = 0; k < count; ++k) {
        const uint64_t n = s->write_position + static_cast<uint64_t>(k);
        std::memcpy(s->ring + (n % static_cast<uint64_t>(s->capacity)) * channels, frames + k * channels,
                    sizeof(float) * channels);
    }
    s->write_position += static_cast<uint64_t>(count);
    s->stats.pushed += static_cast<uint64_t>(count);
    return 1;
}

void zab__sample_at(const zab_state* s, double position, float out[2]) {
    int64_t first;
    const float* row = row_at(s, position, &first);
    const int32_t channels = s->config.channels;
    float sum[2] = {0, 0};
    for (int32_t t = 0; t < s->config.taps; ++t) {
        const float* frame = s->ring + slot_of(s, first + t) * channels;
        for (int32_t ch = 0; ch < channels; ++ch)
            sum[ch] += row[t] * frame[ch];
    }
    out[0] = sum[0];
    out[1] = sum[1];
}

void zab__filter_window(const zab_state* s, int64_t first, const float* row, float out[2]) {
    const int32_t channels = s->config.channels;
    const int32_t taps = s->config.taps;
    float lanes[2][4] = {};
    int32_t t = 0;
    // Taps before the ring's first frame read frame 0.
    for (; t < taps && first + t < 0; ++t)
        for (int32_t ch = 0; ch < channels; ++ch)
            lanes[ch][t & 3] += row[t] * s->ring[ch];
    while (t < taps) {
        const int64_t slot = (first + t) % s->capacity;
        // Runs to the ring's end, then on from slot 0: with a capacity of 7234, 32 taps from frame
        // 7220 split into 14 and 18.
        const int32_t stretch = static_cast<int32_t>(std::min<int64_t>(taps - t, s->capacity - slot));
        const float* frames = s->ring + slot * channels;
        const float* coefficients = row + t;
        int32_t k = 0;
        // Mono frames lie side by side and can be summed four at a time; stereo and the remainder
        // use the loop below.
        if (channels == 1) {
            for (; k + 4 <= stretch; k += 4)
                for (int lane = 0; lane < 4; ++lane)
                    lanes[0][lane] += coefficients[k + lane] * frames[k + lane];
        }
        for (; k < stretch; ++k)
            for (int32_t ch = 0; ch < channels; ++ch)
                lanes[ch][k & 3] += coefficients[k] * frames[k * channels + ch];
        t += stretch;
    }
    for (int32_t ch = 0; ch < 2; ++ch)
        out[ch] = ch < channels ? (lanes[ch][0] + lanes[ch][1]) + (lanes[ch][2] + lanes[ch][3]) : 0.0f;
}

// Runs the control loop once per call, whatever the count, then makes the frames one by one. A
// count of 0 or less still updates the fill and the ratio.
int64_t zab_pull(zab_state* s, int16_t* out, int64_t count) {
    const zab_config& c = s->config;
    const double in_hand = static_cast<double>(s->write_position) - s->read_position;
    const double fill = std::max(0.0, in_hand) * 1000 / c.input_rate;
    s->stats.fill_ms = fill;
    // Stays set until a reset: an underrun does not bring the start threshold back.
    if (!s->started && fill >= s->start_threshold_ms) s->started = 1;

    const double target = c.target_fill_ms;
    const double error =
        (fill > target - c.dead_band_ms && fill < target + c.dead_band_ms) ? 0.0 : (fill - target) / target;
    // Example with the defaults: a 45 ms fill is an error of -0.1, smoothed by 12/87 to -0.0138,
    // which asks for an adjustment of -0.000276. The slew allows 0.00009 a pull, so the step
    // becomes 0.99991: input is used more slowly and the ring refills.
    s->smoothed_error += kControlInterval / (c.smoothing_ms + kControlInterval) * (error - s->smoothed_error);
    const double desired = std::clamp(c.gain * s->smoothed_error, -c.max_adjustment, c.max_adjustment);
    const double slew = c.slew / 100 * 0.012;
    s->adjustment += std::clamp(desired - s->adjustment, -slew, slew);
    s->stats.adjustment = s->adjustment;
    s->step = c.input_rate / c.output_rate * (1 + s->adjustment);
    // In mode 0 an episode goes on until the ring is back at its target, 2400 frames at 48000 Hz,
    // so a few late frames do not cause a quick return to live sound and another gap. The other
    // modes resume as soon as the filter has its frames.
    const bool forced = c.mode == 0 && s->concealing && in_hand < target * c.input_rate / 1000;
    if (count <= 0) return count;
    s->stats.pulled += static_cast<uint64_t>(count);

    const double gain_step = 1 / (kRampSeconds * c.output_rate);
    const double crossfade = std::max(1.0, c.crossfade_ms * c.input_rate / 1000);
    // Counted in output frames: 80 ms at 48000 Hz is 3840. Past the limit the last frame is held
    // and faded out.
    const uint64_t episode_limit = (c.mode == 2 && c.concealment_limit_ms > 0)
                                       ? static_cast<uint64_t>(c.concealment_limit_ms * c.output_rate / 1000)
                                       : UINT64_MAX;
    const int64_t written = static_cast<int64_t>(s->write_position);
    const int32_t half = s->half_taps;
    for (int64_t k = 0; k < count; ++k) {
        float frame[2] = {s->last_frame[0], s->last_frame[1]};
        double goal = 0;
        if (s->started) {
            const int64_t i = static_cast<int64_t>(std::floor(s->read_position));
            // All taps must lie on written frames from 0 on. With 32 taps and 1000 frames written,
            // the last whole position allowed is 983.
            if (!forced && i + half < written && i - half >= -1) {
                s->concealing = 0;
                s->episode_length = 0;
                filtered(s, s->read_position, frame);
                s->read_position += s->step;
                goal = 1;
            } else if (c.concealment && s->episode_length < episode_limit && written > 2 * half + 4) {
                // Concealed frames keep the gain rising or at 1 and are not counted as underruns.
                conceal(s, s->step, crossfade, frame);
                goal = 1;
            } else if (i + half >= written) {
                // The frame stays the previous one and the goal stays 0, so the held value fades
                // away rather than cutting off. Waiting for the start is silent and not counted
                // here.
                ++s->stats.underruns;
            }
        }
        // Kept before the gain is applied; otherwise a held frame would be faded twice.
        s->last_frame[0] = frame[0];
        s->last_frame[1] = frame[1];
        // At 48000 Hz the gain moves 1/144 a frame, so a full fade takes 144 frames.
        move_gain(s, goal, gain_step);
        for (int32_t ch = 0; ch < c.channels; ++ch)
            out[k * c.channels + ch] = to_sample(frame[ch] * s->gain);
    }
    return count;
}

// Measured now, whereas the statistics hold the fill seen by the last pull. After a reset the read
// position is ahead of the write position, so the difference is held at 0.
double zab_fill_ms(const zab_state* s) {
    return std::max(0.0, static_cast<double>(s->write_position) - s->read_position) * 1000 /
           s->config.input_rate;
}

void zab_get_stats(const zab_state* s, zab_stats* stats) {
    *stats = s->stats;
}
