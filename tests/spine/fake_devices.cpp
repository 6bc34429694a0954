/*
 * Stands in at link time for the devices and mod services that the hardware code calls, with one
 * global, `fake`, as both script and record. A test sets values and cycle numbers in it; as the
 * clock runs, the functions here look them up and leave letters in `events` or text in `writes`.
 * Scripted cycles are compared with `hw.cycles`, and `apu_cycle` applies the NMI level and the
 * frame stops at tick 0. What a test does not script gets an inert answer.
 */
#include "tests/spine/fake_devices.h"

#include <utility>

#include "hardware/cpu6502.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "native/cyc_trace.h"
#include "native/game_cyc.h"
#include "util/text.h"

FakeDevices fake;

namespace {

// The clock samples NMI without calling a device. It shows by overwriting this marker in `cpu.nmi_line`,
// which is only planted while no NMI is scripted.
constexpr uint8_t kNotSampled = 2;

// Finding anything but the marker means that the clock has stored a sample since the last call, so
// an N is due and the marker is planted again. With an NMI scripted, the marker would destroy the
// real line, hence the early return.
void note_nmi_sampling() {
    if (fake.nmi_from != kNever) return;
    if (std::exchange(cpu.nmi_line, kNotSampled) != kNotSampled) fake.events += 'N';
}

void note_write(const char* device, uint16_t address, uint8_t value) {
    fake.writes += text_format("%s %04X=%02X ", device, address, value);
}

} // namespace

// A pending N goes in before the new letter, because the sample was taken before this event.
void FakeDevices::note(char event) {
    note_nmi_sampling();
    events += event;
}

// Checks for a sample first, or an N with no event after it would be lost. The exchange leaves
// `events` empty for the next call.
std::string FakeDevices::take_events() {
    note_nmi_sampling();
    return std::exchange(events, {});
}

// clang-format off
Ppu ppu;
bool ppu_native_on;
uint64_t ppu_native_deadline;

// NMI is enabled from the start, so `ppu.vblank` alone decides the level of the line.
void ppu_power_on() { ppu.nmi_enable = 1; ppu.vblank = 0; ppu_native_on = false; }
void ppu_dot() { fake.note('D'); }
void ppu_half_dot() { fake.note('h'); }
// Declining the tails keeps the clock on the single dot and half-dot calls, which are the ones
// that leave letters.
bool ppu_clock_cpu_tail(unsigned) { return false; }
bool ppu_clock_pal_tail(unsigned) { return false; }
bool ppu_clock_blank_tail(unsigned) { return false; }
bool ppu_takes_shortcuts() { return true; }
// The clock runs inside the access, before the value is returned, so those ticks are recorded
// within the read.
uint8_t ppu_read(uint16_t) { hw_clock_run_ticks(fake.ppu_access_ticks); return fake.ppu_value; }
void ppu_write(uint16_t address, uint8_t value) { note_write("ppu", address, value); }
// The call before the write adds "<" and the one after it adds "> ", so a complete pair reads "<>
// ".
void ppu_native_cart_write(uint16_t, bool after) { fake.writes += after ? "> " : "<"; }
void ppu_native_service(uint64_t time) { fake.note('('); fake.events += std::to_string(time) + ')'; }
void ppu_native_observe() {}
uint64_t ppu_handovers, ppu_native_sprite_spans, ppu_native_sprite_dots, ppu_native_raster_tiles;

bool apu_operation_active;
uint32_t apu_operation_pending;
uint32_t apu_operation_deadline = 1;

void apu_power_on() { apu_operation_active = false; apu_operation_pending = 0; }
void apu_write(uint16_t address, uint8_t value) { note_write("apu", address, value); }
// Sets `internal_bus` only, which is how a status read leaves the external bus alone.
uint8_t apu_read_status() { return hw.internal_bus = fake.apu_status; }
uint8_t apu_read_controller(int port) { ++fake.pad_reads[port]; return fake.pad_bit; }
// Only read cycles can be stolen, from `dma_from` on, until `dma_cycle` has counted `dma_cycles`
// down to 0.
bool dma_wants_cycle() { return hw.cpu_reading && hw.cycles >= fake.dma_from && fake.dma_cycles > 0; }
void dma_end_of_cycle() {}
bool hw_oam_dma_active() { return fake.oam_dma; }
// Unlike `dma_wants_cycle`, this ignores the start cycle and the access type, so it is already
// true while a scripted DMA is still to come.
bool dma_pending() { return fake.dma_cycles > 0 || fake.oam_dma; }

bool cyc_is_fds() { return false; }
uint64_t fds_native_quiet_cycles, fds_native_event_cycles, fds_native_refusals[3];
bool fds_cpu_read(uint16_t, uint8_t*) { return false; }
void fds_cpu_clock() { fake.note('L'); }
bool fds_irq() { return false; }
const char* fds_native_decline() { return nullptr; }
uint32_t fds_native_deadline() { return 0; }
void fds_audio_frame_end() {}
void fds_hle_frame_end() {}
double fds_audio_level() { return 0; }

// Native intervals never open here: the devices do not say how long they may be left alone.
bool apu_native_interval_ready() { return false; }
bool apu_native_masked_irq_ready() { return false; }
uint32_t apu_native_interval_limit(uint32_t) { return 0; }
void apu_native_interval_run(uint32_t) {}
ApuBlockReason hr_apu_block_reason() { return kApuBlockOther; }
uint32_t ppu_native_interval_limit() { return 0; }
int ppu_native_limit_reason() { return 0; }
int hr_ppu_reason() { return 0; }
void hr_ppu_print() {}
void hr_apu_print(void (*)(const char*, ...)) {}
void ppu_native_interval_run(uint32_t, unsigned) {}
void fds_native_run(uint32_t, void (*)()) {}

// A translation, so that the run loop asks for its entries.
extern const char* const cyc_native_program_name = "fake";
// The default entry, -1, equals no 16-bit PC, so nothing counts as translated until a test names
// an address.
bool cyc_native_has(uint16_t pc) { return pc == fake.native_entry; }
// The translation just interprets one instruction. Its effect is the same, and only the accounting
// tells the two apart.
void cyc_native_run() { cpu_interp_step(); }
bool cyc_native_prg_guard_available() { return false; }

bool cyc_hooks_armed, cyc_hook_hit;
uint32_t cyc_hook_passed;

void cyc_mod_frame_end() {}
// A site whose PC is still in `cyc_hook_passed` is not due, which keeps one visit from firing
// twice.
bool cyc_hooks_due(uint16_t pc) { return pc == fake.hook_site && pc != cyc_hook_passed; }
void cyc_hooks_fire(uint16_t) { fake.hook(); }
void cyc_hooks_frame_end() {}
// clang-format on

// Runs at tick 0, so it also plays the PPU's script for this cycle.
void apu_cycle() {
    fake.note('A');
    // The range is half open: from 0 until 1 is high in cycle 0 only.
    ppu.vblank = hw.cycles >= fake.nmi_from && hw.cycles < fake.nmi_until;
    // Tested for equality, so a stop set for a cycle whose tick 0 has already run does not happen.
    if (hw.cycles == fake.frame_end_at) hw_frame_done = hw_frame_end_hit = true;
    if (hw.cycles == fake.observe_at) hw_frame_done = hw_observe_hit = true;
}

void apu_sample_irq_in_full() {
    fake.note('I');
    // Computed from the cycle number at the moment of sampling, so an IRQ script needs no
    // preparation at tick 0.
    hw.irq_line = hw.cycles >= fake.irq_from && hw.cycles < fake.irq_until;
}

void dma_cycle() {
    fake.note('M');
    // Each stolen cycle uses up one of the scripted cycles. This is what ends the stall.
    --fake.dma_cycles;
    if (cyc_trace_enabled) cyc_trace_dma(false);
}
