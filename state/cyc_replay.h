// The rolling replay recording of a window run: numbered segments, each opened by a machine checkpoint and
// a header, then input lines at every frame begin and a hash line at every frame end, written through the
// diagnostic session and packed into one archive at quit. Only the window loop drives it, on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

// What the capture reads of the host, installed by the window before `cyc_replay_init`. Any entry may be
// null; it then answers nothing (0, empty, no text).
struct CycReplayHost {
    void (*note)(const char* text);  // into the session log
    void (*error)(const char* text); // reported to the player and the session log
    const char* (*log_path)();       // the session log, or null
    const char* (*settings_path)();  // the settings file in use when none was set
    // The selection file of the mod catalog in use, or null when the catalog is not in use.
    const char* (*mods_state_path)();
    bool (*mods_enabled)();
    uint32_t (*mods_revision)();
    uint32_t (*settings_revision)();
    size_t (*taken_options)(char* text, size_t capacity); // the game options taken from the command line
    bool (*view_mode)(int32_t* mode);                     // false without a view-mode query
    void (*hle_plan)(uint8_t* auto_swap, uint8_t* fast_load);
    void (*game_input)(uint32_t words[4]);
    int32_t (*video_mode)();
    int32_t (*video_width)();
    void (*drawable_size)(int32_t* width, int32_t* height);
    // Installs the disk interface's change hook, or removes it with null.
    void (*set_disk_hook)(void (*hook)(char kind, uint32_t side));
    // The per-user folder for diagnostics, the last one tried; null when there is none.
    const char* (*user_folder)();
};

// Copies the record; null removes every entry.
void cyc_replay_set_host(const CycReplayHost* host);

// After every commit or reapplication of the selected mods: whether the mods allow recording.
int cyc_replay_mods_applied();
// The settings file copied beside each segment; null or empty: the host's.
void cyc_replay_set_config_path(const char* path);
// Decides whether to record and, when allowed, starts; once per run, with the run's name.
void cyc_replay_init(const char* program_name);
// Before every frame begin.
void cyc_replay_set_policy(uint32_t policy);
// The frame's input bytes: the pads after the chat effects, the word that held them before, and the pads
// handed to the machine.
void cyc_replay_frame_begin(const uint8_t first[2], const uint8_t second[4], const uint8_t third[2]);
void cyc_replay_frame_end();

// One captured frame: the policy, the frame begin with those bytes, `run` (the frame and whatever belongs
// inside it), the frame end.
template <typename Run>
void cyc_replay_frame(uint32_t policy, const uint8_t first[2], const uint8_t second[4],
                      const uint8_t third[2], Run&& run) {
    cyc_replay_set_policy(policy);
    cyc_replay_frame_begin(first, second, third);
    run();
    cyc_replay_frame_end();
}
// Pauses until the next frame begin, which opens a new segment. Null reason: "unsupported mode".
void cyc_replay_suspend(const char* reason);
bool cyc_replay_active();
// The open segment's text file, or "".
const char* cyc_replay_path();
// A bug report through the session; false while nothing records.
bool cyc_replay_report(const uint32_t* pixels, uint32_t width, uint32_t height, const char* note,
                       char* out_path, size_t out_size);
// Ends the recording and packs the archive; once, at exit. False when the recording ended without its
// archive, whose recovery folder is then named on standard error; true also when nothing was recorded.
bool cyc_replay_shutdown();
