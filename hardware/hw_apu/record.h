// The APU's record, which also holds the DMA units and the controller ports. Save-state section "APU ".
#pragma once

#include <cstdint>

#include "hardware/stored_record.h"

// Also the bit numbers in $4015 and in the mute mask.
enum ApuChannel : unsigned { kApuPulse1, kApuPulse2, kApuTriangle, kApuNoise, kApuDmc, kApuChannels };

constexpr unsigned kApuToneChannels = kApuDmc; // those with a length counter and four registers in `reg`
constexpr unsigned kControllerPorts = 2;

struct ApuLength {
    uint8_t count; // in half frames; the channel is silent at 0
    uint8_t halt;  // the register's halt bit as it was at the end of the previous step
    uint8_t reload_pending;
    uint8_t reload_value;
    uint8_t enabled; // $4015
};

struct ApuEnvelope {
    uint8_t start;
    uint8_t divider; // in quarter frames
    uint8_t decay;   // 0-15
};

struct ApuPulse {
    uint16_t period; // 11 bits; the sweep changes it too
    uint16_t timer;  // in get cycles
    uint8_t step;    // 0-7
    ApuEnvelope envelope;
    uint8_t sweep_divider; // in half frames
    uint8_t sweep_reload;
};

struct ApuTriangle {
    uint16_t period; // 11 bits
    uint16_t timer;  // in CPU cycles
    uint8_t step;    // 0-31
    uint8_t linear;  // in quarter frames, reloaded from $4008
    uint8_t linear_reload;
    uint8_t level; // 0-15
};

struct ApuNoise {
    uint16_t period; // in CPU cycles
    uint16_t timer;
    uint16_t lfsr; // 15 bits
    ApuEnvelope envelope;
    uint8_t reserved;
};

struct Apu {
    uint8_t put; // the coming step is a put cycle; otherwise it is a get cycle

    // $4017: the frame counter.
    uint8_t five_step;
    uint8_t irq_inhibit;
    int8_t reset_delay;      // steps until a write restarts the counter; -1 idle
    uint16_t counter;        // in CPU cycles
    uint8_t quarter;         // a quarter-frame clock is pending
    uint8_t half;            // a half-frame clock is pending
    uint8_t frame_irq;       // as $4015 shows it
    uint8_t frame_irq_clear; // a $4015 read acknowledges the flag at the next put cycle
    uint8_t frame_irq_out;   // towards the CPU; level-sensitive

    // $4000-$400F.
    ApuLength len[kApuToneChannels];
    uint8_t reg[kApuToneChannels][4];

    // $4010-$4013: the delta-modulation channel.
    uint8_t dmc_irq_enable;
    uint8_t dmc_loop;
    uint8_t dmc_irq;    // level-sensitive
    uint16_t dmc_rate;  // in CPU cycles
    uint16_t dmc_timer; // in CPU cycles, two at a time on get cycles
    uint8_t dmc_level;  // 7 bits
    uint8_t reserved_55;
    uint16_t dmc_sample_addr;
    uint16_t dmc_sample_len; // in bytes
    uint16_t dmc_bytes;      // still to fetch
    uint16_t dmc_addr;       // of the next fetch
    uint8_t dmc_buffer;
    uint8_t dmc_bits;   // left in the shifter, 1-8
    uint8_t dmc_silent; // the reader is idle: no byte requested and none to come
    uint8_t dmc_have_buffer;
    uint8_t dmc_shifter;
    uint8_t dmc_out_silent; // the buffer was empty when the current byte began

    // $4015 bit 4, and the DMC's DMA.
    uint8_t dmc_playing; // `dmc_enable` once its delay has passed
    uint8_t dmc_enable;
    uint8_t dmc_enable_delay;     // in steps
    uint8_t dmc_start_delay;      // put cycles until an idle reader asks for the first byte
    uint8_t dmc_dma_cooldown;     // 2 from a fetch until the next get cycle
    uint8_t implicit_abort;       // the request gets one cycle even though the DMC has stopped
    uint8_t implicit_abort_armed; // an enable came just before the end of a byte
    uint8_t dmc_dma;              // a fetch is requested
    uint8_t dmc_dma_halt;         // ... and its halt cycle is still due

    // $4014: OAM DMA.
    uint8_t oam_dma;
    uint8_t oam_dma_first;   // its first cycle is still due
    uint8_t oam_dma_halt;    // a halt read is due
    uint8_t oam_dma_aligned; // `oam_dma_value` waits for its write
    uint8_t oam_dma_page;
    uint8_t oam_dma_index;
    uint8_t oam_dma_value;

    // $4016: the controller ports.
    uint8_t strobe;
    uint8_t strobed;                       // the shift registers hold this strobe's buttons
    uint8_t shift[kControllerPorts];       // read from bit 7
    uint8_t shift_delay[kControllerPorts]; // steps from a read to its shift
    uint8_t buttons[kControllerPorts];     // set by the host

    // The CPU cannot observe what follows: it runs only while audio is on, and is neither hashed nor dumped.
    ApuPulse pulse[2];
    ApuTriangle triangle;
    ApuNoise noise;
};

ASSERT_STORED_SIZE(ApuLength, 5);
ASSERT_STORED_OFFSET(ApuLength, halt, 1);
ASSERT_STORED_OFFSET(ApuLength, reload_pending, 2);
ASSERT_STORED_OFFSET(ApuLength, reload_value, 3);
ASSERT_STORED_OFFSET(ApuLength, enabled, 4);

ASSERT_STORED_SIZE(ApuEnvelope, 3);
ASSERT_STORED_OFFSET(ApuEnvelope, divider, 1);
ASSERT_STORED_OFFSET(ApuEnvelope, decay, 2);

ASSERT_STORED_SIZE(ApuPulse, 10);
ASSERT_STORED_OFFSET(ApuPulse, timer, 2);
ASSERT_STORED_OFFSET(ApuPulse, step, 4);
ASSERT_STORED_OFFSET(ApuPulse, envelope, 5);
ASSERT_STORED_OFFSET(ApuPulse, sweep_divider, 8);
ASSERT_STORED_OFFSET(ApuPulse, sweep_reload, 9);

ASSERT_STORED_SIZE(ApuTriangle, 8);
ASSERT_STORED_OFFSET(ApuTriangle, timer, 2);
ASSERT_STORED_OFFSET(ApuTriangle, step, 4);
ASSERT_STORED_OFFSET(ApuTriangle, linear, 5);
ASSERT_STORED_OFFSET(ApuTriangle, linear_reload, 6);
ASSERT_STORED_OFFSET(ApuTriangle, level, 7);

ASSERT_STORED_SIZE(ApuNoise, 10);
ASSERT_STORED_OFFSET(ApuNoise, timer, 2);
ASSERT_STORED_OFFSET(ApuNoise, lfsr, 4);
ASSERT_STORED_OFFSET(ApuNoise, envelope, 6);

// The offsets of the fields that are hashed are asserted where hw_apu/state.cpp lists them.
ASSERT_STORED_SIZE(Apu, 132);
ASSERT_STORED_OFFSET(Apu, pulse, 94);
ASSERT_STORED_OFFSET(Apu, triangle, 114);
ASSERT_STORED_OFFSET(Apu, noise, 122);
