// The console as a host sees it. A run is: cyc_load_ines, cyc_power_on, cyc_run_power_on (native/cyc_run.h),
// then cyc_run_frame again and again. Everything belongs to the emulation thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// --- hw_machine/power.cpp ---

enum CycRegion : uint32_t { kRegionNtsc = 0, kRegionPal = 1 };

// What CPU RAM holds at power-on; any other value means the pattern.
enum CycRamInit : int32_t { kRamInitPattern = 0, kRamInitZeros = 1, kRamInitOnes = 2 };
extern int32_t cyc_ram_init;

// Takes effect at the next power-on. Refuses an unknown region, and PAL for the disk system.
bool cyc_set_region(uint32_t region);
// `alignment` places the PPU's dots within the CPU cycle: modulo 4 on NTSC, modulo 5 on PAL.
// Detaches the light gun and removes extra scanlines.
void cyc_power_on(uint32_t alignment);

// --- hw_machine/clock.cpp and bus.cpp ---

// CPU cycles since power-on.
uint64_t cyc_cycle_count();
// A CPU read without side effects; false for registers and unmapped addresses.
bool cyc_debug_peek(uint16_t address, uint8_t* value);

// --- hw_machine/host_interface.cpp ---

const char* cyc_hw_name();

// Timing of the region in force.
CycRegion cyc_region();
double cyc_cpu_hz();
double cyc_frame_seconds();
// The cartridge's header asks for PAL.
bool cyc_cart_region();

// Makes cyc_run_frame stop at the start of this line and call its observer (native/cyc_run.h); -1: never.
void cyc_set_observe_line(int32_t line);

// The board type of the cartridge in the slot.
uint32_t cyc_cart_mapper();
// A mod changed PRG bytes that may be code, or that are data.
bool cyc_prg_code_modified();
bool cyc_prg_data_modified();

// Work that the fast paths took over from the cycle-by-cycle model since the process started.
struct CycFastPathCounts {
    uint64_t native_interval_cycles, native_interval_spans;
    uint64_t sprite_spans, sprite_dots, raster_tiles;
    uint64_t apu_event_spans, apu_event_cycles;
};
void cyc_fast_path_counts(CycFastPathCounts* counts);
// Why no native interval can open in this run, or null.
const char* cyc_native_interval_block_reason();

// Idle loops that were waited out instead of executed.
struct CycNativeWaitStats {
    bool built;
    bool active;
    uint64_t cycles, iterations, spans;
    uint64_t attempts, entries; // loops looked at, and taken
};
void cyc_native_wait_stats(CycNativeWaitStats* stats);

// --- hw_apu/batch.cpp and audio_output.cpp ---

// Whether power-on found the batched APU usable; it then switched it on.
bool cyc_apu_operation_available();
// Refuses to switch it on where it is not available.
bool cyc_apu_operation_select(bool on);
// Samples made since the program started.
uint64_t cyc_audio_synthesis_samples();

// --- hw_ppu/interface.cpp ---

const char* cyc_ppu_implementation();
// Frames completed by the picture-native renderer and by the dot-exact PPU; either pointer may be null.
void cyc_picture_execution_counts(uint64_t* native, uint64_t* emulated);
// Why the picture went to the dot-exact PPU since power-on, for good or for some frames, or null; and how
// many times (count may be null).
const char* cyc_picture_fallback(uint64_t* count);

// Idle lines before vertical blanking, at most 262; only MMC1, UxROM and MMC3 boards take any.
bool cyc_extra_scanlines_supported();
uint16_t cyc_extra_scanlines();
bool cyc_set_extra_scanlines(uint32_t count);

enum CycButton : uint8_t {
    kButtonA = 0x80,
    kButtonB = 0x40,
    kButtonSelect = 0x20,
    kButtonStart = 0x10,
    kButtonUp = 0x08,
    kButtonDown = 0x04,
    kButtonLeft = 0x02,
    kButtonRight = 0x01,
};
void cyc_set_controller(int port, uint8_t buttons);

// The finished 256 x 240 picture: nine-bit colour indices, or 0xAARRGGBB (valid until the next call).
const uint16_t* cyc_frame_index();
const uint32_t* cyc_frame_argb();

// Memories. Those that a cartridge may lack give null and size 0.
constexpr size_t kCycCpuRamSize = 0x800, kCycPaletteSize = 32, kCycOamSize = 256;
uint8_t* cyc_cpu_ram();
uint8_t* cyc_cart_ram(size_t* size);
uint8_t* cyc_chr_ram(size_t* size);
uint8_t* cyc_ppu_ciram(size_t* size);
uint8_t* cyc_ppu_palette();
uint8_t* cyc_ppu_oam();

// Mono 16-bit sound at `rate` Hz; a rate of 0 or less turns it off. Returns whether it is on.
bool cyc_audio_enable(int32_t rate);
size_t cyc_audio_read(int16_t* samples, size_t count);

// Reasons (bits) why nobody listens to the sound or looks at the picture; while the sound has one, no samples
// are made. The first returns the mask before.
uint32_t cyc_audio_output_unobserved(uint32_t reasons, bool set);
void cyc_picture_unobserved(uint32_t mask, bool set);

enum CycAudioSynthesis : int { kSynthesisLegacy = 0, kSynthesisBandLimited = 1 };
void cyc_set_audio_synthesis(int mode);
int cyc_audio_synthesis();

// Whose analogue output stage the sound passes through; the default follows the cartridge.
enum CycConsole : int { kConsoleDefault = 0, kConsoleNes = 1, kConsoleFamicom = 2 };
void cyc_set_console(int console);
int cyc_console();
const char* cyc_console_name(int console);

// --- hw_machine/zapper.cpp ---

struct CycZapperState {
    uint32_t port;
    int32_t x, y; // -1 off screen
    bool trigger;
    bool light;
};

// Port 1 or 2; 0 detaches the gun.
bool cyc_zapper_attach(uint32_t port);
// An aim outside the picture points the gun off screen.
void cyc_set_zapper(uint32_t x, uint32_t y, bool trigger);
void cyc_zapper_state(CycZapperState* state);

// --- hw_machine/fingerprint.cpp ---

// Every latch and counter of the machine.
uint64_t cyc_hw_state_hash();
void cyc_hw_state_dump(FILE* file);
// Every memory of the machine, and the picture.
uint64_t cyc_mem_state_hash();
void cyc_mem_state_dump(FILE* file);
