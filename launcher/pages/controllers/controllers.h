// The controller pages: the home page's player panel with its device lists, the controller configuration
// view (view 2) with the binding tables, the capture filter that turns the next key, mouse button or pad
// input into a binding, the host shortcuts and the Assist Tools view (view 5).
//
// Seats number from 0 here, as in the model; the binding operations they call take players from 1. A seat's
// `seat_pad_instance` is -1 when it has no pad this pass (SDL numbers its joysticks from 0), while
// `selected_capture_pad_instance` and the settings' `pad_slot` keep "instance + 1, 0 none".
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/bindings/kb_profiles.h"
#include "launcher/bindings/pad_profiles.h"
#include "launcher/bindings/snes_pad_profiles.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_input.h"
#include "launcher/window/launcher_texture.h"
#include "mods/mod_provider.h"

struct LauncherTheme;

// --- Host controls: a port that chooses player 1's device itself

// The host's choice of player 1's device, as `input_source_get` fills it and `input_source_set` proposes it.
struct HostInputChoice {
    int32_t kind;    // 1 Keyboard, 3 None, 4 a named controller; 0 and 2 are read as Keyboard
    int32_t word;    // the host's own, passed through unchanged
    char guid[33];   // the controller's GUID text (32 hex digits)
    char path[1025]; // its device path as the game-controller layer reports it
    char name[256];
};
static_assert(offsetof(HostInputChoice, guid) == 8 && offsetof(HostInputChoice, path) == 41 &&
              offsetof(HostInputChoice, name) == 1066 && sizeof(HostInputChoice) == 1324);

// One folder a host reads its game from, shown by the system panel: the player edits `buffer` (of
// `buffer_size` bytes, 2 to 65,536) and the host's `rom_path` turns the row into a game image.
struct ZorvatLauncherCHostRomRow {
    const char* label;
    const char* help;
    char* buffer;
    int32_t buffer_size;
    int32_t disabled;
};

// Installed by `zorvat_launcher_set_host_controls`; counts as present only with both input-source slots.
// The fields after them are the settings panels' (every one may be empty).
struct ZorvatLauncherCHostControls {
    void* user;
    int32_t hide_skip_on_boot; // hides the "Skip launcher on boot" checkbox
    const char* note;          // shown by the controller view's host mode
    int (*input_source_get)(void* user, HostInputChoice* choice);
    int (*input_source_set)(void* user, const HostInputChoice* choice); // non-zero: accepted
    const char* title;                                                  // over the ROM-source rows
    const char* description;                                            // under the title
    int32_t sound_switch; // the audio panel offers "Enable sound"
    const ZorvatLauncherCHostRomRow* rom_rows;
    int32_t rom_row_count;
    const char* (*rom_path)(void* user, int row); // the game image of a row, or null / "" for none
};

bool host_controls_present();
HostInputChoice host_input();
// The label of player 1's host device; a controller's name is kept in the controllers page record.
const char* host_source_label(LauncherModel* model);
bool host_selected_pad_live(const LauncherModel* model);
void draw_host_sources(LauncherModel* model);

// --- The player panel (player_panel.cpp)

void panel_controller_draw(LauncherModel* model, const LauncherTheme* theme);
int draw_player_strip(LauncherModel* model, const LauncherTheme* theme);
void draw_player_panel(LauncherModel* model, const LauncherTheme* theme, int player, float width);
void draw_player_card(LauncherModel* model, const LauncherTheme* theme, int player, float width);
void pad_mode_combo(LauncherModel* model, int player, float width);
void draw_source_selectables(LauncherModel* model, int player);
const LauncherTexture& player_pad_art(const LauncherModel* model, int player);
void draw_dot(bool on, const ImVec4& on_colour, const ImVec4& off_colour);

// The width of each of `count` controller-type buttons in a panel `width` wide, 4 pixels apart.
float player_type_button_width(float width, int count);
// A player card from 480 pixels is laid out wide: the picture at the left, the controls beside it.
inline constexpr float kPlayerCardWideFrom = 480;
bool player_card_wide(float width);

// What a gamepad seat's status line says: "connected", "disconnected" or "not assigned".
struct PlayerStatus {
    bool on;
    const char* text;
};
PlayerStatus player_panel_status(const LauncherModel* model, int player);

// The device list's gamepad entries as `draw_source_selectables` offers them, without drawing: `label` as
// shown, `selected`, `disabled` (taken by another seat) and the tooltip of a movable pad.
struct SourceItem {
    char label[96]; // as shown, with " (disconnected)" for a remembered pad that is not plugged in
    char name[64];  // as the seat takes it
    char guid[40];
    int32_t instance;  // -1 for a pad that is not plugged in
    int32_t pad_index; // into g_pads, -1 none
    bool connected, selected, disabled;
    const char* tooltip;
};
inline constexpr int kSourceItemsMax = 32;
// Fills at most kSourceItemsMax items for seat `player` from `g_pads`; returns how many.
int player_source_items(const LauncherModel* model, int player, SourceItem* items);

// --- Capture and the pad texts (capture.cpp)

// try_capture and selected_capture_pad_instance (launcher_pages.h) are here too: the player pad capture
// takes events only from that pad (instance + 1), or from any when it answers 0.
const char* settings_pad_button_label(int button);
void settings_pad_label(int32_t code, char* out, size_t size);
// Ends every kind of capture when the view shown is no longer the one that armed it. The frame loop calls
// it once a pass, before the events.
void launcher_capture_follow_view(LauncherModel* model);
// "Settings mode" of the controller pages: the bindings live in the settings record and the console is
// not the PS1, which keeps its own stores.
bool controller_settings_mode(const LauncherModel* model);

// --- The configuration view (config_view.cpp)

void draw_controller_config_view(LauncherModel* model, const LauncherTheme* theme);
void panel_controller_config_draw(LauncherModel* model, const LauncherTheme* theme);

// The view's Auto Map All (`LauncherAutoMap` in the model's controller page).
LauncherAutoMap& controller_auto_map(LauncherModel* model);
// The PS1 key table's "Also bound to:" list for a slot showing `text`: the other places with that text, as
// row labels joined by ", " (at most 159 characters).
void psx_key_also_bound(const LauncherModel* model, int player, int row, int slot, const char* text,
                        char* out, size_t size);

// The gyro meter of the motion box, as numbers: player 1's pad, the output and what the caption says.
struct GyroReading {
    const LauncherGamepadInfo* pad; // null when no pad was found
    float rate;                     // rad/s, 0 without a gyro
    float output;                   // -1536..1536
    const char* caption;
};
GyroReading gyro_reading(const LauncherModel* model, const LauncherGamepadInfo* pads, int count);

// --- The keyboard-profile row (kb_profile_row.cpp), shown under a keyboard seat's table while the console
// offers profiles; players number from 0.

void draw_kb_profile_row(LauncherModel* model, const LauncherTheme* theme, int player);
void draw_kb_load_file_button(LauncherModel* model, int player);
// The row's result line and the file import's, for three seconds each; after the view's status line.
void draw_kb_profile_notes(LauncherModel* model, const LauncherTheme* theme);

// --- Host shortcuts and Assist Tools (assist_tools.cpp)

struct AssistOffer {
    bool tools_mode;
    const char* note; // never null
    int32_t ff_min, ff_max, ff_scale;
    int32_t* ff_speed;  // null: the port keeps no speed
    int32_t* ff_toggle; // null: no shortcut mode
};
AssistOffer assist_offer(const LauncherModel* model);
// Stores a typed or slid fast-forward speed (in x): ignored unless finite, else clamped into the range.
void assist_set_fast_forward(const AssistOffer& offer, double speed);

void assist_pad_text(const LauncherModel* model, int row, char* out, size_t size);
bool assist_pad_column_available(const LauncherModel* model);
void draw_assist_pad_chord_hint(LauncherModel* model, const LauncherTheme* theme);
void draw_assist_binds_box(LauncherModel* model, const LauncherTheme* theme);
void draw_assist_binding_editor(LauncherModel* model, const LauncherTheme* theme, const char* table_id);

// --- N64 paks (paks.cpp)

// The kinds in picker order; the picker lists None and the kinds whose bit (kind - 1) the host offers.
struct LauncherPakKind {
    int32_t kind; // 0 None, 1 Transfer Pak, 2 Rumble Pak
    const char* label;
    void (*body)(LauncherModel* model, const LauncherTheme* theme, int port); // null: none
};
extern const LauncherPakKind kPakKinds[3];

void pak_kind_picker(LauncherModel* model, int port, float width);
void draw_pak_card(LauncherModel* model, const LauncherTheme* theme, int port, float width);
void pak_body_transfer(LauncherModel* model, const LauncherTheme* theme, int port);
// A pak card's title: "PLAYER %d - %s" with the kind's label, in capitals.
void pak_card_title(const LauncherModel* model, int port, char* out, size_t size);
// The "tpak" panel's columns: as many 300-wide cards as fit with `gap` between, 1 to `cards`.
int pak_panel_columns(float available, float gap, int cards);

// --- The built-in controller and the peripheral slots (fixed_controller.cpp)

// The box of a controller built into one port, which replaces that port's player panel; a slot tied to the
// port is drawn inside it. A slot with a ROM device gives the box the card reader's layout.
void draw_fixed_controller(LauncherModel* model, const ZorvatLauncherCFixedController* controller,
                           const LauncherTheme* theme, float width);
// One peripheral slot: its device choice, the storage image or the ROM file, its hint and its error.
void draw_peripheral_slot(LauncherModel* model, const LauncherTheme* theme, int row);
// The chosen ROM file of a slot's ROM device: attached with the slot's other choices kept; a null or empty
// path does nothing, one of 1,024 bytes or more is refused in the slot's error.
void reader_file(LauncherModel* model, int row, const char* path);
// The ROM button's text: the file name, shortened at its end by whole UTF-8 characters and followed by
// "..." when it is wider than `width`.
void reader_rom_label(const char* name, float width, char* out, size_t size);

// --- What the lobby and the card pages add

int np_guess_local_seat(const LauncherModel* model);
