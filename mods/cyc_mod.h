// Machine services for plug-ins: memory and cartridge access, ROM read overrides, CPU registers, hooks on
// RAM, returns and sound writes, the background layer of the picture, and isolated calls of the game's
// subroutines (state/cyc_mod_isolated.cpp, which needs machine snapshots). All of it runs on the emulation
// thread. Functions marked "refused in a scope" return false while an isolated scope is open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hardware/cpu6502.h"
#include "hardware/cyc_mod_slots.h"

// The registers as plug-ins exchange them. P is the status as the 6502 pushes it (N V 1 B D I Z C); on output
// bit 5 is set and bit 4 clear, on input both are ignored.
struct CycModRegs {
    uint8_t a, x, y, s, p;
    uint8_t zero;
    uint16_t pc;
};
static_assert(sizeof(CycModRegs) == 8);

// --- Memory and registers (mods/cyc_mod_memory.cpp) ---

// Side-effect-free reads (cyc_debug_peek); false, or 0, for registers and unmapped addresses.
uint8_t cyc_mod_peek(uint16_t address);
bool cyc_mod_peek_ok(uint16_t address, uint8_t* value);
// Stores into CPU RAM, work RAM or disk RAM without a bus cycle, telling the code watch first; false, with
// nothing written, elsewhere.
bool cyc_mod_poke(uint16_t address, uint8_t value);
// One pattern byte through the present banking, into a writable slot. Refused in a scope.
bool cyc_mod_chr_poke(uint16_t address, uint8_t value);
// Bytes into nametable RAM. Refused in a scope.
bool cyc_mod_ciram_upload(size_t offset, const void* data, size_t length);
// The PRG offset that $8000-$FFFF shows at `address`, or -1.
int64_t cyc_mod_prg_offset(uint16_t address);
// The live PRG image for writing; the translated program's guard stops trusting it. Null in a scope.
uint8_t* cyc_mod_prg_data_rw(size_t* length);

void cyc_mod_regs(CycModRegs* regs);
// A, X, Y, S and the flags; the PC stays.
void cyc_mod_set_regs(const CycModRegs* regs);
// CPU registers and flags in and out of the record.
void cyc_mod_regs_load(const CycModRegs& regs);
CycModRegs cyc_mod_regs_now();

// --- The cartridge's images (native/cyc_mod_payload.cpp) ---

// PRG then CHR ROM into `buffer` when it holds them; returns their size either way.
size_t cyc_mod_copy_cart_payload(void* buffer, size_t capacity);
// Replaces both images. Refused in a scope.
bool cyc_mod_apply_cart_payload(const void* payload, size_t size);
// The same, refused when a translated code byte would change: only data differs, so every routine stays.
bool cyc_mod_apply_cart_data_payload(const void* payload, size_t size);
// Only over the `expected` images: the data variant first, else the full one.
bool cyc_mod_apply_cart_payload_guarded(const void* expected, const void* payload, size_t size);

// --- ROM read overrides (mods/cyc_mod_rom_overrides.cpp) ---

constexpr uint32_t kRomReadOverrideLimit = 64;
// For an address of $8000-$FFFF.
bool cyc_mod_set_rom_read_override(uint16_t address, uint8_t value);
// For a PRG offset whose byte must read as `expected`.
bool cyc_mod_set_prg_read_override(uint32_t offset, uint8_t expected, uint8_t value);
bool cyc_mod_remove_prg_read_override(uint32_t offset);
void cyc_mod_clear_rom_read_overrides();
// The overrides installed.
uint32_t cyc_mod_rom_read_override_count();

// --- Hooks and sound (mods/cyc_mod_hooks.cpp) ---

using CycModReturnHook = void (*)();
using CycModApuWriteHook = void (*)(uint16_t address, uint8_t value, uint64_t isolated_cycles);
// Installs cyc_mod_return_observer as the CPU's RTS observer, or removes it for null.
void cyc_mod_set_return_hook(CycModReturnHook hook);
// Catches the machine up (closes the native interval) and calls the return hook, unless a scope is open
// without hooks.
void cyc_mod_return_observer();
// Installs the RAM read policy and removes any write policy.
void cyc_mod_set_ram_read_hook(CycRamReadPolicy read);
// Both policies, or neither; false, with nothing changed, for one alone.
bool cyc_mod_set_ram_view(CycRamReadPolicy read, CycRamWritePolicy write);
// Setting is allowed only in a scope; clearing always.
bool cyc_mod_set_apu_write_hook(CycModApuWriteHook hook);
// Bit 0 pulse 1, bit 1 pulse 2, bit 2 triangle, bit 3 noise, bit 4 DMC.
void cyc_mod_set_apu_audio_mute(uint8_t mask);

// The isolated scope as the services above see it; the isolated calls open and close it.
struct CycModScope {
    bool open;
    bool hooks; // hook sites and the return hook may act inside it
};
extern CycModScope cyc_mod_scope;

// --- Isolated calls (state/cyc_mod_isolated.cpp) ---

constexpr uint16_t kIsolatedReturnAddress = 0x5FFE; // pushed as JSR would; the final RTS lands on $5FFF
constexpr uint64_t kDefaultCallBudget = 2000000;    // bus cycles

bool cyc_mod_isolate_begin();
bool cyc_mod_isolated();
void cyc_mod_allow_isolated_hooks(bool on);
// For every later outermost call; 0 means 1.
void cyc_mod_set_call_budget(uint64_t cycles);
// Runs the subroutine at `address` on the isolated machine; `regs` comes back with the registers it left.
bool cyc_mod_call(uint16_t address, CycModRegs* regs);
// Throws every effect of the scope away.
void cyc_mod_isolate_end();
// Scope, call and end in one; keeps the RAM the routine changed and A, X, Y, P, unless it wrote a device.
bool cyc_mod_call_commit(uint16_t address, CycModRegs* regs);
// ... with hook sites and the return hook active during the call.
bool cyc_mod_call_commit_hooked(uint16_t address, CycModRegs* regs);

struct CycCodeSpan {
    uint16_t address;
    const uint8_t* bytes;
    size_t length;
};
// A hook in a hooked scope may run the RAM routine these spans hold natively, for `cycles`, and then
// cyc_mod_isolated_job_resume.
bool cyc_mod_isolated_job_ready(const CycCodeSpan* spans, size_t count, uint64_t cycles);
void cyc_mod_isolated_job_resume(uint64_t cycles, uint16_t last_address, uint16_t next_pc);

struct CycModStats {
    uint64_t scopes, calls, failed, cycles;
};
void cyc_mod_stats(CycModStats* stats);

// --- Per-frame call table (mods/cyc_mod_frame.cpp) ---

constexpr size_t kModFrameCallLimit = 64;
struct CycModFrameCall {
    uint16_t address;
    uint32_t calls;
    uint32_t cycles;
};
// Notes one call of this frame; nothing when the table is full.
void cyc_mod_note_frame_call(uint16_t address, uint64_t cycles);
size_t cyc_mod_frame_calls(const CycModFrameCall** calls);
// At every frame end: clears the per-frame call table.
void cyc_mod_frame_end();

// --- The background layer (mods/cyc_mod_background.cpp) ---

constexpr uint32_t kBackgroundWidth = 256, kBackgroundHeight = 240;
constexpr uint32_t kBackgroundPixels = kBackgroundWidth * kBackgroundHeight;
constexpr uint32_t kBackgroundStateSize = 8 + kBackgroundPixels * 2; // the "cyc.background" section
constexpr const char* kBackgroundStateId = "cyc.background";

// The first switch on registers the save-state section; on or off clears the captured frame.
void cyc_render_capture_background(bool on);
// Takes one output pixel of the capture; cyc_render_capture_background puts it in cyc_background_output.
void cyc_render_background_output(unsigned pixel, unsigned emphasis, bool greyscale);
// 0xAARRGGBB pixels of the last whole captured frame; false while none is.
bool cyc_render_background(uint32_t* argb);
// The section's callbacks.
uint32_t save_background(uint8_t* buffer, uint32_t capacity);
int load_background(const uint8_t* data, uint32_t length);
int validate_background(const uint8_t* data, uint32_t length);
