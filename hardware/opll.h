// A two-operator FM synthesizer that behaves as the YM2413 (OPLL) does in the VRC7, Konami's variant with six
// melodic channels and its own instrument ROM. One call makes one sample of the chip, at its clock / 72.
//
// The whole state is one plain record without pointers, so a byte copy of it is a snapshot, and its bytes are
// the same whenever the sound is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct StoredField;

constexpr unsigned kOpllChannels = 9;
constexpr unsigned kOpllInstruments = 16; // 0 is the one the program defines in $00-$07
constexpr uint32_t kOpllClockDivider = 72;

// Chip types of OPLL_setChipType.
constexpr uint32_t kOpllVrc7 = 1;

struct OpllOperator {
    uint32_t phase;    // 19 bits, of which the top 10 index the sine
    uint16_t envelope; // attenuation in 0.375 dB steps, 0-127 (127: silent)
    uint8_t stage;     // attack, decay, sustain, release
    uint8_t reserved_7;
    int16_t output[2]; // the last two outputs, newest first: the modulator feeds them back
};

struct OPLL {
    uint32_t clock, rate; // in Hz
    uint32_t chip_type;
    uint32_t mask; // bit n silences channel n; bits 9-13 the rhythm voices, which the VRC7 lacks
    uint8_t reg[64];
    uint8_t patch[kOpllInstruments][8];
    OpllOperator slot[kOpllChannels][2]; // modulator, carrier
    uint32_t envelope_clock;             // samples made
    uint32_t pm_counter;                 // one turn per vibrato period; a reset keeps it
    uint32_t am_counter;                 // one turn per tremolo period
    uint8_t am_level;                    // tremolo attenuation, in 0.375 dB steps
    uint8_t reserved_437[3];
};
// Save states carry the record whole.
static_assert(sizeof(OPLL) == 440);
static_assert(offsetof(OPLL, reg) == 16 && offsetof(OPLL, patch) == 80 && offsetof(OPLL, slot) == 208);
static_assert(offsetof(OPLL, envelope_clock) == 424 && offsetof(OPLL, am_level) == 436);
static_assert(sizeof(OpllOperator) == 12 && offsetof(OpllOperator, output) == 8);

// Every field of the record, with the values the core can reach.
extern const std::span<const StoredField> opll_fields;

// Null when the core cannot be made, or cannot give one sample per call at `rate`: it must be `clock` / 72.
OPLL* OPLL_new(uint32_t clock, uint32_t rate);
void OPLL_delete(OPLL* opll);
void OPLL_setChipType(OPLL* opll, uint32_t type);
// Silences every channel and clears the registers; the vibrato counter runs on.
void OPLL_reset(OPLL* opll);
// The built-in instruments of the chip type.
void OPLL_resetPatch(OPLL* opll, uint32_t type);
void OPLL_setMask(OPLL* opll, uint32_t mask);
void OPLL_writeReg(OPLL* opll, uint32_t reg, uint8_t value);
int16_t OPLL_calc(OPLL* opll);
