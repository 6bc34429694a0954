// The audio chain as save states store it: section "AOUT".
#pragma once

#include <cstdint>

#include "hardware/hw_apu/audio.h"
#include "hardware/stored_record.h"

// Fixes, byte for byte, how the audio chain's state lies in a save: the resampling position, the
// filters' memory, the sample ring and the band-limited synthesis. The assertions pin size and
// offsets at compile time, so a field moved or resized by accident breaks the build.
constexpr uint32_t kOutputImageVersion = 2;

struct apu_output_image {
    uint32_t version;
    uint32_t on;
    int32_t console; // 0 until audio has been on
    uint32_t box_count;
    uint32_t ring_write, ring_read;
    double cycles_per_sample; // 0 until audio has been on
    double box_phase, box_sum;
    AudioFilters filters;
    int16_t ring[kAudioRingSize];
    int32_t synthesis;
    // Fills the four bytes after `synthesis`, so that the eight-byte fields of `band` start at
    // 65648 without hidden padding.
    uint32_t reserved;
    AudioBand band;
};
ASSERT_STORED_SIZE(apu_output_image, 67728);
ASSERT_STORED_OFFSET(apu_output_image, on, 4);
ASSERT_STORED_OFFSET(apu_output_image, console, 8);
ASSERT_STORED_OFFSET(apu_output_image, box_count, 12);
ASSERT_STORED_OFFSET(apu_output_image, ring_write, 16);
ASSERT_STORED_OFFSET(apu_output_image, ring_read, 20);
ASSERT_STORED_OFFSET(apu_output_image, cycles_per_sample, 24);
ASSERT_STORED_OFFSET(apu_output_image, box_phase, 32);
ASSERT_STORED_OFFSET(apu_output_image, box_sum, 40);
ASSERT_STORED_OFFSET(apu_output_image, filters.nes_hp90.in, 48);
ASSERT_STORED_OFFSET(apu_output_image, filters.nes_hp90.out, 56);
ASSERT_STORED_OFFSET(apu_output_image, filters.nes_hp440, 64);
ASSERT_STORED_OFFSET(apu_output_image, filters.nes_lp_out, 80);
ASSERT_STORED_OFFSET(apu_output_image, filters.fc_hp, 88);
ASSERT_STORED_OFFSET(apu_output_image, ring, 104);
// The ring takes 65640 - 104 = 65536 bytes: another kAudioRingSize would change the stored format
// and move everything behind it.
ASSERT_STORED_OFFSET(apu_output_image, synthesis, 65640);
ASSERT_STORED_OFFSET(apu_output_image, band.cycles, 65648);
ASSERT_STORED_OFFSET(apu_output_image, band.next, 65656);
ASSERT_STORED_OFFSET(apu_output_image, band.level, 65664);
ASSERT_STORED_OFFSET(apu_output_image, band.total, 65672);
ASSERT_STORED_OFFSET(apu_output_image, band.acc, 65680);
