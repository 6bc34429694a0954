// What the window front end uses of the in-game menus: the launcher before play, the settings menu, toasts
// and the save-state browser with its rewind history. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct CycSettings;
struct CycHostExtras;
struct ZorvatLauncherCModProvider;
struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

// What the window loop hands to the menus, in this order. The menus keep the pointer.
struct CycUiHost {
    CycSettings* settings;
    const CycHostExtras* extras;
    uint8_t disk_system;
    void (*apply_settings)();
    void (*save_settings)();
    void (*request_quit)();
    int32_t (*frames_done)();
    uint64_t (*now)(); // milliseconds
    const char* title;
    bool (*save_quick_slot)();
    bool (*load_quick_slot)();
    const ZorvatLauncherCModProvider* mod_provider;
    const char* image_path;
    void (*mods_changed)();
    const char* slot_path;
    bool (*save_state_to_memory)(uint8_t** block, size_t* length, char* error, size_t error_size);
    bool (*restore_state_from_memory)(const uint8_t* data, size_t size, char* error, size_t capacity);
    bool (*states_available)();
    double frame_seconds;
};

// The launcher's 32-byte record for disk-system images.
struct CycDiskHandover {
    const char* bios_path;
    uint32_t words[3];
};

// The launcher, the in-game menus and the save-state browser are slots: ui/ fills them before main runs when
// a program links its objects (ui/cyc_ui_launcher.cpp, ui/cyc_ui_imgui.cpp). Until then each answers as a
// build without them does (cyc_ui/slots.cpp): the launcher's switches stay on the command line, the run
// goes on with its image, and the menus do not open. The window front end calls nothing else of ui/.
struct CycUiSlots {
    // 0 play (`*image_path` may have changed), 1 the player closed the launcher, 2 any other end.
    int (*launcher)(CycSettings* settings, const char* settings_path, const CycHostExtras* extras,
                    const char** image_path, uint8_t disk_system, CycDiskHandover* disk,
                    const ZorvatLauncherCModProvider* mods);
    // Takes "--launcher", "--no-launcher" and "--skip-launcher" out of the arguments (`argv` has room for a
    // null after the last one kept): 0 none of them, 1 "--launcher", 2 one of the others; the last one wins.
    int (*launcher_switches)(int* argc, char** argv);
    // Whether the launcher stays closed for those switches and the SkipLauncher setting: "--launcher" wins
    // over the setting.
    bool (*launcher_skipped)(int switches, int skip_setting);

    // The menus keep the host record; false when they cannot open in this window.
    bool (*init)(SDL_Window* window, SDL_Renderer* renderer, const CycUiHost* host);
    void (*shutdown)();
    void (*process_event)(const SDL_Event* event);
    bool (*menu_open)();
    void (*toggle_menu)();
    bool (*open_states)(int rewind);
    // 1 back, 2 up, 3 down, 4 left, 5 right, 6 accept.
    void (*nav)(int action, int repeat);
    void (*set_toast)(const char* title, const char* body);
    void (*render)();

    // The save-state browser's rewind history.
    void (*states_configure)(int rewind_on, int depth, int interval);
    void (*states_reset)();
    bool (*states_capture_due)(int32_t frame);
    void (*states_frame)(int32_t frame);
    void (*states_picture)(const uint32_t* pixels, int width, int height);
};
extern CycUiSlots cyc_ui_slots;

// --- cyc_ui/slots.cpp ---

// Keeps the window loop's record for cyc_ui_host, then hands it to the menus' `init`.
bool cyc_ui_start(SDL_Window* window, SDL_Renderer* renderer, const CycUiHost* host);
// The record of the last cyc_ui_start; null before it.
const CycUiHost* cyc_ui_host();

// --- cyc_ui/remembered_rom.cpp ---

// The file beside the settings file in which the launcher remembers the image last played: "rom.cfg" for a
// build that plays only its own cartridge, "rom-interp.cfg" for one that runs any image, so that neither
// opens on an image the other chose.
const char* cyc_ui_remembered_rom_name();
// That file beside the settings file (in the working folder when the path has no folder); false when the
// path does not fit.
bool cyc_ui_remembered_rom_path(const char* settings_path, char* path, size_t size);
// The image to open on when none is named: the first line of this build's file, true when it is not empty.
// A build that runs any image takes the first line of "rom.cfg" where its own file has none. One that plays
// only its own cartridge passes over an image that the run would refuse (other contents, or the same under
// another header), and then takes the cartridge where the build left it beside the program, or where the
// install put it in an installed copy's data folder.
bool cyc_ui_cached_rom(const char* settings_path, char* buffer, size_t capacity);
