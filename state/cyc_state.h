// Save states: the whole machine in one self-contained block, taken and loaded between frames on the
// emulation thread. A block holds a 32-byte header and tagged sections, most of them raw copies of the chip
// records, so it is valid only for the same program, cartridge image and build.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kStateHeaderSize = 32;
constexpr uint32_t kStateOldestVersion = 1; // read, never written: no "TIME"
constexpr uint32_t kStateNewestVersion = 4;

// The host's own section, "HOST". `save` is asked with a null buffer for its size first, then given that
// many bytes and must report the same count again. `load` validates without `apply` and takes the bytes over
// with it.
struct CycStateHost {
    uint32_t (*save)(uint8_t* buffer, uint32_t capacity);
    bool (*load)(const uint8_t* data, uint32_t length, bool apply);
};

// Copies both pointers; null removes the provider.
void cyc_state_set_host(const CycStateHost* host);

// A failure leaves its reason in `error` (when both it and `error_size` are given) and returns false.

// On success `*block` is a malloc'd block of `*length` bytes for the caller to free.
bool cyc_state_save(uint8_t** block, size_t* length, char* error, size_t error_size);
// Checks the whole block before anything changes: a refused block leaves the machine, the host section and
// the mods as they were. Keeps no pointer into `block`.
bool cyc_state_load(const uint8_t* block, size_t length, char* error, size_t error_size);

// The previous file, or the running machine, stays as it was on failure. Every state file is written by
// `cyc_state_store_file`, through a temporary file.
bool cyc_state_store_file(const char* path, const uint8_t* block, size_t length, char* error,
                          size_t error_size);
bool cyc_state_save_file(const char* path, char* error, size_t error_size);
bool cyc_state_load_file(const char* path, char* error, size_t error_size);

// Successful loads since the process began.
extern uint32_t cyc_state_load_count;

// What the header's layout signature is in this build.
uint32_t cyc_state_layout_signature();
