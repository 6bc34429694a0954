// What a host asks of a disk-system provider; hardware/hw_disk.h is the machine's side. This build has no
// provider: cyc_disk_none.cpp answers for a drive that is always empty and takes no disk.
//
// Sides count from 0: disk 1 side A, disk 1 side B, disk 2 side A, ...
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kNoDiskSide = -1;

// --- Media and drive ---

enum CycFdsProfile : uint32_t { kFdsProfileMesen, kFdsProfileMesen2, kFdsProfileHardware };
enum CycFdsCrc : uint32_t { kFdsCrcComputed, kFdsCrcMesen };
enum CycFdsWriteAt : uint32_t { kFdsWriteAtHead, kFdsWriteAtMesen };

struct CycFdsOptions {
    CycFdsProfile profile;
    CycFdsCrc crc;
    CycFdsWriteAt write_at;
    bool crc_check;
    bool write_protect;
    int32_t boot_side;
};
void cyc_fds_default_options(CycFdsOptions* options);

bool cyc_fds_image_file(const char* path);
bool cyc_fds_load_media(const uint8_t* image, size_t size, const CycFdsOptions* options);

uint32_t cyc_fds_side_count();
int32_t cyc_fds_side();
bool cyc_fds_eject();
bool cyc_fds_insert(uint32_t side);
bool cyc_fds_motor_on();
bool cyc_fds_writing();
// Told of every eject ('E') and insert ('I'); may be null.
extern void (*cyc_fds_change_hook)(char kind, uint32_t side);

// A side's bytes as they are now, and as they were loaded.
const uint8_t* cyc_fds_side_stream(uint32_t side, size_t* length);
const uint8_t* cyc_fds_side_base(uint32_t side, size_t* length);
bool cyc_fds_set_side_stream(uint32_t side, const uint8_t* stream, size_t length);
uint32_t cyc_fds_disk_writes();
uint32_t cyc_fds_disk_generation();

// Returns the size of the sound channel's state.
size_t cyc_fds_audio_state(uint8_t* buffer, size_t capacity);

// --- BIOS ---

enum CycFdsBiosStatus : int32_t { kFdsBiosOk = 0, kFdsBiosMissing = 1 };

struct CycFdsBiosResult {
    CycFdsBiosStatus status;
    char message[256];
};

// The CRC-32 that a BIOS must have; 0: none.
uint32_t cyc_fds_bios_expected();
CycFdsBiosStatus cyc_fds_bios_check(const char* path, CycFdsBiosResult* result);
CycFdsBiosStatus cyc_fds_bios_locate(const char* path, const char* image_path, CycFdsBiosResult* result);

// --- Loading shortcuts ---

struct CycHlePlan {
    bool auto_swap;
    bool fast_load;
};
struct CycHleStatus {};

void cyc_fds_hle_configure(const CycHlePlan* plan);
bool cyc_fds_hle_loading();
void cyc_fds_hle_status(CycHleStatus* status);

// --- Disk actions: the one shortcut that shows, swaps and inserts sides ---

enum CycDiskActionKind : int {
    kDiskActionNone,
    kDiskActionPeek,
    kDiskActionSwap,
    kDiskActionNextSide,
    kDiskActionInsert,
};

// The drive as the actions work it.
struct CycDiskDrive {
    int32_t (*side)();
    uint32_t (*count)();
    bool (*eject)(int32_t frame);
    bool (*insert)(int32_t frame, uint32_t side);
    bool (*motor)();
    bool (*writing)();
    const char* (*save)();
};

// Only a provider knows what these mean; save states carry them through unchanged.
struct CycDiskAction {
    int32_t word_a, word_b, word_c;
    bool flag;
};

struct CycDiskToast {
    int32_t side;
    bool swapping;
    int32_t target;
    bool write_pending;
    bool motor_on;
};

void cyc_disk_action_init(CycDiskAction* action, const CycDiskDrive* drive);
CycDiskActionKind cyc_disk_action_press(CycDiskAction* action, uint64_t milliseconds, int32_t frame);
CycDiskActionKind cyc_disk_action_frame(CycDiskAction* action, uint64_t milliseconds, int32_t frame);
CycDiskActionKind cyc_disk_action_choose(CycDiskAction* action, uint64_t milliseconds, int32_t frame,
                                         int32_t side);
void cyc_disk_action_cancel(CycDiskAction* action);

// Returns whether a toast is due.
bool cyc_disk_action_toast(const CycDiskAction* action, uint64_t milliseconds, CycDiskToast* toast);
void cyc_disk_toast_text(const CycDiskToast* toast, const char* shortcut_hint, char* title, size_t title_size,
                         char* body, size_t body_size);
void cyc_disk_side_name(uint32_t side, char* name, size_t size);
