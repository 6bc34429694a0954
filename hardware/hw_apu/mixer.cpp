// The mixer: two resistor networks that add the five channels' levels, neither of them linearly.
#include <span>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"

uint8_t audio_mute_mask;

namespace {

// The masks keep the record of a damaged save state from indexing past the tables.
void take_levels(uint8_t levels[kApuChannels]) {
    levels[kApuPulse1] = pulse_level(kApuPulse1);
    levels[kApuPulse2] = pulse_level(kApuPulse2);
    levels[kApuTriangle] = apu.triangle.level & kToneMaxLevel;
    levels[kApuNoise] = noise_level();
    levels[kApuDmc] = apu.dmc_level & kDmcMaxLevel;

    if (audio_mute_mask == 0) return;
    for (unsigned channel = 0; channel < kApuChannels; ++channel)
        if (audio_mute_mask >> channel & 1) levels[channel] = 0;
}

// Doubling the level does not double the output. In the pulse table, level 15 gives 95.52 / (8128
// / 15 + 100), about 0.149, and level 30 about 0.258.
void build_table(std::span<float> table, double gain, double resistance) {
    constexpr double kLoadResistance = 100;
    table[0] = 0;
    for (unsigned level = 1; level < table.size(); ++level)
        table[level] = static_cast<float>(gain / (resistance / level + kLoadResistance));
}

} // namespace

void mixer_build_tables() {
    build_table(audio.pulse_table, 95.52, 8128);
    build_table(audio.tnd_table, 163.67, 24329);
}

// The DMC changes its level without setting `levels_changed`, so its level has to be compared
// here.
bool mixer_is_current() {
    return !audio.levels_changed && audio.mixed_dmc_level == apu.dmc_level;
}

void mixer_update() {
    if (mixer_is_current()) return;
    uint8_t levels[kApuChannels];
    take_levels(levels);
    // The weights fold three levels into one index: triangle 4, noise 5 and DMC 10 select entry 12
    // + 10 + 10 = 32.
    audio.mix = audio.pulse_table[levels[kApuPulse1] + levels[kApuPulse2]] +
                audio.tnd_table[3 * levels[kApuTriangle] + 2 * levels[kApuNoise] + levels[kApuDmc]];
    // Keeps the raw level even when the DMC is muted, since `mixer_is_current` compares against
    // the raw level.
    audio.mixed_dmc_level = apu.dmc_level;
    audio.levels_changed = false;
}

void apu_channel_levels(uint8_t out[kApuChannels]) {
    apu_operation_sync();
    take_levels(out);
}

void apu_set_audio_mute(uint8_t mask) {
    // Cycles still pending must be mixed with the old mask, so they run before it changes.
    apu_operation_sync();
    mask &= (1 << kApuChannels) - 1;
    if (mask != audio_mute_mask) audio.levels_changed = true;
    audio_mute_mask = mask;
}
