// The NES port's side of the in-game menus, inside ui/: the settings menu's rows (cyc_ui_menu.cpp) and the
// save-state panel with the rewind history (cyc_state_ui.cpp), as the UI host (cyc_ui_imgui.cpp) drives them.
// The window loop reaches them through the slots of host/window/cyc_ui.h (cyc_ui_slots.h). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/cyc_state_thumb.h"
#include "ui/cyc_ui_slots.h"
#include "ui/zorvat_runtime_ui.h"

struct CycUiHost;
struct SDL_Renderer;
union SDL_Event;

// --- cyc_ui_menu.cpp ---

inline constexpr size_t kCycUiMaxRows = 128;
inline constexpr size_t kCycUiMaxModRows = 48;
inline constexpr size_t kCycUiMaxModChoices = 16;
inline constexpr uint64_t kCycUiQuitWindowMs = 2999; // the second press of "cyc.quit" within this

// Copies the host record, builds the rows and the model; null when the model cannot be made.
ZorvatRuntimeUi* cyc_ui_menu_create(const CycUiHost* host);
void cyc_ui_menu_destroy();
// The texts that follow live state: the shortcut labels and, with a disk drive, its description and eject
// row.
void cyc_ui_menu_refresh();
ZorvatRuntimeUi* cyc_ui_runtime();
// The settings menu alone, without the save-state panel or the game's overlay.
bool cyc_ui_menu_settings_open();

// --- cyc_state_ui.cpp ---

inline constexpr int kCycStateSlots = 12;
inline constexpr size_t kCycStateMaxBytes = 64u << 20;   // one state, slot or rewind
inline constexpr size_t kCycRewindMaxBytes = 128u << 20; // the whole history, with the new state

void cyc_state_ui_init(SDL_Renderer* renderer, const CycUiHost* host);
void cyc_state_ui_shutdown();
// Opens the slots or the rewind view, or closes the view that is open; false only when refused.
bool cyc_state_ui_open(int rewind);
void cyc_state_ui_close();
bool cyc_state_ui_is_open();
void cyc_state_ui_event(const SDL_Event* event);
// Draws the open panel inside the UI host's ImGui frame.
void cyc_state_ui_render();
void cyc_state_ui_status(char* buffer, size_t size);

// The slot grid's columns for its width in pixels: one per 220, 1 to 4.
int cyc_state_ui_columns(float width);

// What tests look at: the history's frames (oldest first, up to `capacity`; returns the count), the message
// line, the selected slot or history entry, and the live picture (null until one was taken).
size_t cyc_state_ui_history(int32_t* frames, size_t capacity);
const char* cyc_state_ui_message();
int cyc_state_ui_selected();
const uint32_t* cyc_state_ui_live_picture();
// Whether slot i (0..11) showed a picture at the last scan.
bool cyc_state_ui_slot_has_picture(int i);
// Its time text at the last scan ("" for an empty slot).
const char* cyc_state_ui_slot_time(int i);

// The path of slot `n` (1..12) of the base path: ".slot%02d" before the extension. False when it does not
// fit.
bool cyc_state_slot_path(const char* base, int n, char* path, size_t size);

// --- cyc_ui_imgui.cpp ---

// The SDL_Renderer back end's start, which tests replace with one that fails.
extern bool (*cyc_ui_renderer_backend_init)(SDL_Renderer* renderer);

// While it lives the renderer draws at its full output (logical size 0 x 0, whole viewport); then the game
// picture's logical size and viewport come back.
class CycUiFullOutput {
public:
    explicit CycUiFullOutput(SDL_Renderer* renderer);
    ~CycUiFullOutput();
    CycUiFullOutput(const CycUiFullOutput&) = delete;
    CycUiFullOutput& operator=(const CycUiFullOutput&) = delete;

private:
    SDL_Renderer* renderer_;
    int logical_w_ = 0, logical_h_ = 0;
    int viewport_[4] = {};
};

// --- cyc_ui_script.cpp ---

// NESZORVAT_UI_SCRIPT: one command per pass that draws the overlays; the shot after the overlay is drawn.
void cyc_ui_script_pass(SDL_Window* window);
void cyc_ui_script_shot(SDL_Renderer* renderer);
void cyc_ui_script_stop();

// --- runtime_ui_imgui.cpp ---

// Draws the menu when open and then its toast, inside a frame the caller opened.
void zorvat_runtime_ui_render_imgui(ZorvatRuntimeUi* ui);

// The window the menu takes for a display, and its panes: what runtime_ui_imgui.cpp lays out.
struct RuntimeUiImguiLayout {
    float scale; // c: the metrics' factor
    float width, height;
    bool two_panes;
    float section_pane; // width of the section pane when there are two
};
RuntimeUiImguiLayout runtime_ui_imgui_layout(const ZorvatRuntimeUi* ui, float display_width,
                                             float display_height);
// Key hints joined by `gap` on lines no wider than `width` in the current font: a hint that does not fit
// on a line begins the next one, so no hint is ever broken or cut. Returns the text with its line breaks.
std::string runtime_ui_imgui_hint_lines(const char* const* hints, size_t count, const char* gap, float width);
// The status countdown for one frame of `seconds`.
void runtime_ui_imgui_count_down(ZorvatRuntimeUi* ui, float seconds);
