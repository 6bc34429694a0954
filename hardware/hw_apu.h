// Everything on the 2A03 beside the 6502: the sound processor (APU), the two DMA units and the controller
// ports, and the chain that turns the APU's level into samples.
//
// The APU takes one step per CPU cycle, alternately a get and a put cycle. In batched mode it runs behind the
// CPU; every function here that could tell brings it up to date first, so only code that reads or writes
// `apu` directly has to call apu_operation_sync (before it does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hardware/cyc_machine.h"
#include "hardware/hw_apu/record.h"
#include "hardware/stored_fields.h"

// --- hw_apu/state.cpp ---

extern Apu apu;

// Also turns audio off and chooses batched or stepped operation; the region and the board must be set.
void apu_power_on();

// The record, for save states to copy in either direction.
void* apu_state_ptr(size_t* size);
// A record that this APU could have reached on the region in force: every step, level and period that
// indexes a table or divides fits it. Nothing is changed. A field outside its row is named in `error`.
bool apu_state_check(const Apu& record, char* error, size_t error_size);
// Every field of the record, with the values it may hold; the hashed rows in the order of the hash.
extern const std::span<const StoredField> apu_fields;
uint64_t apu_state_hash(uint64_t seed);
void apu_state_dump(FILE* file);

struct ApuDmcDebug {
    uint16_t addr, bytes, timer;
    uint8_t buffer, have_buffer, shifter, bits, out_silent, playing, enable, dma;
};
void apu_debug_dmc(ApuDmcDebug* out);
void apu_debug_set_dmc_timer(uint16_t timer);
uint16_t apu_noise_lfsr();
void apu_debug_set_noise(uint16_t lfsr, uint16_t timer);

// --- hw_apu/step.cpp ---

// One step, at tick 0 of every CPU cycle. apu_cycle_run is the same without the statistics.
void apu_cycle();
void apu_cycle_run();

// Samples the APU's IRQ outputs and `hw_cart_irq_sampled` into `hw.irq_line`, at every cycle's IRQ tick:
// apu_sample_irq (hw_apu/irq_sample.h) on the common path, which takes this where it must.
void apu_sample_irq_in_full();
// The APU's IRQ outputs as the last full sample left them, and whether they hold until the next catch-up.
inline uint8_t apu_irq_settled_level;
inline bool apu_irq_settled;
bool apu_irq_output();

// --- hw_apu/registers.cpp ---

constexpr uint16_t kOamDmaRegister = 0x4014;
constexpr uint16_t kApuStatusRegister = 0x4015;
constexpr uint16_t kPort1Register = 0x4016; // a write sets the strobe of both ports
constexpr uint16_t kPort2Register = 0x4017; // a write goes to the frame counter

// $4000-$4017.
void apu_write(uint16_t address, uint8_t value);
// $4015. It drives `hw.internal_bus` only; the external data bus keeps its value.
uint8_t apu_read_status();

// --- hw_apu/mixer.cpp ---

// The level of each ApuChannel, after the mute mask.
void apu_channel_levels(uint8_t out[kApuChannels]);
// Bit n silences ApuChannel n. Not saved; survives power-on.
void apu_set_audio_mute(uint8_t mask);

// --- hw_apu/controllers.cpp ---

// `buttons` holds A in bit 7 down to Right in bit 0.
void hw_set_controller(int port, uint8_t buttons);
// The next serial bit of port 0 ($4016) or 1 ($4017).
uint8_t apu_read_controller(int port);

// --- hw_apu/dma.cpp ---

// The clock gives the access of a CPU cycle to dma_cycle for as long as this says so.
bool dma_wants_cycle();
void dma_cycle();
// After the access of every cycle, stolen or not.
void dma_end_of_cycle();
bool hw_oam_dma_active();
// Either DMA unit has a request, a transfer or an abort under way.
bool dma_pending();

// OAM DMA from CPU RAM in bulk, for an executor that does the clocking itself.
enum ApuOamTransfer : int {
    kOamTransferIdle = 0,
    kOamTransferStarting = 1,
    kOamTransferBusy = 2, // past its first byte, or a DMC fetch is requested
    kOamTransferWriteDue = 3,
};
ApuOamTransfer apu_oam_transfer_status(uint8_t* page);
// Makes at most `cycles` reads and writes and returns how many; `oam_bytes` takes up to 256 written bytes.
// `first_write_cycle` counts from 1. The last two results describe the last access.
uint32_t apu_oam_transfer_run(uint32_t cycles, const uint8_t* cpu_ram, uint8_t* oam_bytes, uint32_t* written,
                              uint32_t* first_write_cycle, uint8_t* bus_value, bool* last_was_read);

// --- hw_apu/batch.cpp ---

extern bool apu_operation_active;       // the clock counts APU cycles instead of calling apu_cycle
extern uint32_t apu_operation_pending;  // cycles counted but not yet run
extern uint32_t apu_operation_deadline; // the count at which the APU may raise an IRQ or ask for DMA

void apu_operation_sync();

// --- hw_apu/native_interval.cpp ---

// Whether the CPU may run ahead without sampling the APU: at all, with the frame IRQ raised but masked, or
// through an OAM DMA.
bool apu_native_interval_ready();
bool apu_native_masked_irq_ready();
bool apu_native_transfer_ready();
// For how many of `cycles` it may.
uint32_t apu_native_interval_limit(uint32_t cycles);
// Advances the APU by the cycles that the CPU ran ahead.
void apu_native_interval_run(uint32_t cycles);

enum ApuBlockReason : int {
    kApuBlockOamDma = 1,
    kApuBlockDmc = 2,
    kApuBlockFrameIrq = 3,
    kApuBlockOther = 4,
};
// Why apu_native_interval_ready refused.
ApuBlockReason hr_apu_block_reason();

// --- hw_apu/statistics.cpp ---

// Constant-output spans since power-on, and the cycles skipped in them.
extern uint64_t apu_native_event_spans;
extern uint64_t apu_native_event_cycles;
// For the life of the process.
extern uint64_t hr_apu_calls;     // cycles run outside such spans
extern uint64_t hr_audio_cycles;  // ... while audio was on
extern uint64_t hr_apu_iv_cycles; // cycles handed over by native intervals

// Writes the APU's lines of the profiler's report through the profiler's printf.
void hr_apu_print(void (*print)(const char* format, ...));

// --- hw_apu/audio_output.cpp ---

// While audio is off the APU skips everything that the CPU cannot observe. `rate` is in Hz.
void apu_audio_enable(bool on, int32_t rate);
// Drains up to `count` mono samples; the newest 32,767 are kept.
size_t apu_audio_read(int16_t* samples, size_t count);

// A CycAudioSynthesis; it takes effect at the next enable.
void apu_set_audio_synthesis(int mode);
int apu_audio_synthesis();
// A CycConsole. The getter resolves the default by the cartridge.
void apu_set_console(int console);
int apu_console();

// Sets or clears reasons why nobody listens; while there is one, no samples are made. Returns the previous
// mask.
uint32_t cyc_audio_output_unobserved(uint32_t reasons, bool set);

// Feed the chain directly: one output sample into the filters, or one CPU cycle's level into the synthesis.
void apu_debug_emit(double value);
void apu_debug_synthesis_level(double level);

// --- hw_apu/output_image.cpp ---

// Save-state section "AOUT". Returns its size, and writes it when `buffer` is not null and large enough.
size_t apu_output_save(void* buffer, size_t size);
// Validates an image and, with `apply`, restores it. One made under other audio settings resets the output.
bool apu_output_load(const void* buffer, size_t size, bool apply);
