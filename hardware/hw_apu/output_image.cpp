// Saves, validates and restores the audio chain, so that a loaded state goes on with the very same samples.
#include "hardware/hw_apu/output_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hardware/hw_apu.h"

namespace {

// Far beyond any real level, and far from overflowing.
constexpr double kMaxMagnitude = 1'000'000;

// False for NaN and the infinities too.
bool is_plausible(double value) {
    return std::abs(value) <= kMaxMagnitude;
}

bool settings_are_valid(const apu_output_image& image) {
    if (image.version != kOutputImageVersion || image.on > 1) return false;
    if (image.synthesis != kSynthesisLegacy && image.synthesis != kSynthesisBandLimited) return false;
    // The default console is accepted only in an image saved with audio off; one with audio on
    // must name a concrete console.
    if (image.console < (image.on ? kConsoleNes : kConsoleDefault) || image.console > kConsoleFamicom)
        return false;
    return std::isfinite(image.cycles_per_sample) && image.cycles_per_sample >= (image.on ? 1 : 0);
}

bool box_is_valid(const apu_output_image& image) {
    // Phase 0 has its own test because an image with audio off may have a period of 0, which no
    // phase is below.
    const bool phase_in_period =
        image.box_phase == 0 || (image.box_phase > 0 && image.box_phase < image.cycles_per_sample);
    // With 40.5 cycles per sample, a box may hold up to 41 cycles. The bound on the sum grows with
    // the count, and the extra 1 leaves room for a remainder when the count is 0.
    return phase_in_period && image.box_count <= std::ceil(image.cycles_per_sample) &&
           std::abs(image.box_sum) <= (image.box_count + 1.0) * kMaxMagnitude;
}

bool filters_are_valid(const AudioFilters& filters) {
    for (const AudioHighPass& filter : {filters.nes_hp90, filters.nes_hp440, filters.fc_hp})
        if (!is_plausible(filter.in) || !is_plausible(filter.out)) return false;
    return is_plausible(filters.nes_lp_out);
}

bool band_is_valid(const apu_output_image& image) {
    const AudioBand& band = image.band;
    if (!is_plausible(band.level) || !is_plausible(band.total) ||
        !std::ranges::all_of(band.acc, is_plausible))
        return false;
    // The next cycle would emit the whole backlog, however long that takes.
    const bool in_use = image.on && image.synthesis == kSynthesisBandLimited;
    return !in_use || audio_band_is_consistent(band, image.cycles_per_sample);
}

// Two running chains must agree on the sample rate, or the image is refused. The settings are
// checked before the box, whose limits rest on a finite period, and the ring positions are checked
// here because `restore` copies them as they are.
bool is_valid(const apu_output_image& image) {
    if (audio.on && image.on && image.cycles_per_sample != audio.cycles_per_sample) return false;
    return settings_are_valid(image) && box_is_valid(image) && filters_are_valid(image.filters) &&
           band_is_valid(image) && image.ring_write < kAudioRingSize && image.ring_read < kAudioRingSize;
}

bool has_running_settings(const apu_output_image& image) {
    return image.on == audio.on && image.cycles_per_sample == audio.cycles_per_sample &&
           image.synthesis == audio.synthesis;
}

// Leaves the running on state, console, rate and synthesis alone, and replaces only what the chain
// has accumulated. Setting `levels_changed` makes the next mixer update compute the mix afresh
// instead of keeping the one from before the load.
void restore(const apu_output_image& image) {
    audio.box = {.phase = image.box_phase, .sum = image.box_sum, .count = image.box_count};
    audio.band = image.band;
    audio.filters = image.filters;
    std::ranges::copy(image.ring, audio.ring);
    audio.ring_write = image.ring_write;
    audio.ring_read = image.ring_read;
    audio.levels_changed = true;
}

} // namespace

size_t apu_output_save(void* buffer, size_t size) {
    apu_operation_sync();
    // A null or short buffer is left untouched and the needed size returned, so a caller can ask
    // for the size first. A successful save returns the same number, so the result alone does not
    // tell whether anything was written.
    if (!buffer || size < sizeof(apu_output_image)) return sizeof(apu_output_image);

    apu_output_image image = {
        .version = kOutputImageVersion,
        .on = audio.on,
        .console = audio.console,
        .box_count = audio.box.count,
        .ring_write = audio.ring_write,
        .ring_read = audio.ring_read,
        .cycles_per_sample = audio.cycles_per_sample,
        .box_phase = audio.box.phase,
        .box_sum = audio.box.sum,
        .filters = audio.filters,
        .synthesis = audio.synthesis,
        .band = audio.band,
    };
    std::ranges::copy(audio.ring, image.ring);
    std::memcpy(buffer, &image, sizeof image);
    return sizeof image;
}

// Without `apply` this is a trial run that checks the image and changes nothing. The size must
// match exactly here, whereas saving accepts a larger buffer.
bool apu_output_load(const void* buffer, size_t size, bool apply) {
    apu_output_image image;
    if (!buffer || size != sizeof image) return false;
    // Copying into a local image lets the caller's buffer have any alignment, and keeps the
    // checked data and the restored data the same.
    std::memcpy(&image, buffer, sizeof image);
    if (!is_valid(image)) return false;
    if (!apply) return true;

    // Pending cycles must reach the old chain before it is replaced, or their output would land in
    // the restored one. This comes after the checks, so a refused image does not even cause a
    // catch-up.
    apu_operation_sync();
    // A valid image from another mode, such as one saved with audio off and loaded with it on,
    // still succeeds, but the chain restarts from a default image because the saved history does
    // not fit the running settings.
    if (!has_running_settings(image)) image = {};
    restore(image);
    return true;
}
