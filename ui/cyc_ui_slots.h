// What ui/ puts into the window front end's slots (host/window/cyc_ui.h, `CycUiSlots`), by name: the
// launcher bridge (cyc_ui_launcher.cpp) and the in-game menus with the save-state browser (cyc_ui_imgui.cpp,
// cyc_ui_menu.cpp, cyc_state_ui.cpp). Each file that defines a group fills its slots before main runs; the
// slots say what each call does. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/window/cyc_ui.h"

// --- cyc_ui_launcher.cpp ---

int cyc_ui_launcher(CycSettings* settings, const char* settings_path, const CycHostExtras* extras,
                    const char** image_path, uint8_t disk_system, CycDiskHandover* disk,
                    const ZorvatLauncherCModProvider* mods);
int cyc_ui_launcher_switches(int* argc, char** argv);
bool cyc_ui_launcher_skipped(int switches, int skip_setting);

// --- cyc_ui_imgui.cpp ---

bool cyc_ui_init(SDL_Window* window, SDL_Renderer* renderer, const CycUiHost* host);
void cyc_ui_shutdown();
void cyc_ui_process_event(const SDL_Event* event);
void cyc_ui_render();

// --- cyc_ui_menu.cpp ---

bool cyc_ui_menu_open();
void cyc_ui_toggle_menu();
bool cyc_ui_open_states(int rewind);
void cyc_ui_nav(int action, int repeat);
void cyc_ui_set_toast(const char* title, const char* body);

// --- cyc_state_ui.cpp ---

void cyc_state_ui_configure(int rewind_on, int depth, int interval);
void cyc_state_ui_reset();
bool cyc_state_ui_capture_due(int32_t frame);
void cyc_state_ui_frame(int32_t frame);
void cyc_state_ui_picture(const uint32_t* pixels, int width, int height);
