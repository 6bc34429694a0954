// Who plays with what: the seats shown, the controller port of each player tab, each seat's input source
// and gamepad, its controller type, and the capture of a binding into a seat's rows (launcher_model/seats.cpp
// and launcher_model/capture.cpp).
//
// Source kinds are those of the settings' `input_source`: 0 None, 1 Keyboard, 2 Gamepad, 3 PS1 Mouse,
// 4 GunCon. The pointer sources (3, 4) are both driven by the host mouse, so one seat at most holds one.
// Seats number from 0 and are clamped to 0..7; a missing model gives the neutral answer.
#pragma once

#include <cstdint>

#include "launcher/model/launcher_model.h"
#include "launcher/window/launcher_input.h"

// One entry of a player's controller-type list.
struct PortTypeItem {
    int32_t id;           // -1 for pointer entries
    int32_t pointer_kind; // 0, 3 PS1 Mouse, 4 GunCon
    const char* label;
    const char* description;
};
inline constexpr int kPortTypeItemsMax = 12;

// What a mod's device option asks of the seat's controller type.
struct LauncherDeviceOption {
    uint8_t filtered_by_type; // the option applies to some controller types only
    int32_t pointer_kind;     // 0 any, 3 PS1 Mouse, 4 GunCon
    int32_t pad_mode;         // 0 any
};

extern const char* const kSrcNames[5];

// --- Seats (launcher_model/seats.cpp)

int launcher_model_visible_player_count(const LauncherModel* model);
int launcher_model_player_tabs(const LauncherModel* model);
int launcher_model_player_tab(const LauncherModel* model);
void launcher_model_set_player_tab(LauncherModel* model, int tab);
int launcher_model_controller_port(const LauncherModel* model, int tab);
const ZorvatLauncherCFixedController* launcher_model_fixed_controller(const LauncherModel* model, int player);
bool launcher_model_dashboard_tabbed(const LauncherModel* model);
int launcher_model_active_button_count(const LauncherModel* model, int player);
const char* launcher_model_button_label(const LauncherModel* model, int row);
int launcher_model_netplay_room_max_players(const LauncherModel* model, int lan);
bool launcher_model_multitap_available(const LauncherModel* model);
bool launcher_model_multitap_enabled(const LauncherModel* model);
void launcher_model_toggle_multitap(LauncherModel* model);
bool launcher_model_multitap_analog_available(const LauncherModel* model);
bool launcher_model_multitap_analog_enabled(const LauncherModel* model);
void launcher_model_toggle_multitap_analog(LauncherModel* model);
bool launcher_model_virtual_stylus_available(const LauncherModel* model);
bool launcher_model_virtual_stylus_enabled(const LauncherModel* model);
void launcher_model_toggle_virtual_stylus(LauncherModel* model);
bool launcher_model_mouse_source_available(const LauncherModel* model);
bool launcher_model_guncon_source_available(const LauncherModel* model);
bool launcher_model_negcon_mode_available(const LauncherModel* model);
bool launcher_model_analog_hold_mode_available(const LauncherModel* model);
bool launcher_model_source_is_pointer(int kind);
void launcher_model_set_pad_mode(LauncherModel* model, int seat, int mode);
// Fills at most `capacity` items and returns the whole list's length.
int launcher_model_player_port_types(const LauncherModel* model, int player, PortTypeItem* items,
                                     int capacity);
int launcher_model_port_types(const LauncherModel* model, PortTypeItem* items, int capacity);
int launcher_model_port_type_pointer(const LauncherModel* model, int seat);
int launcher_model_port_type_index(const LauncherModel* model, int player);
const char* launcher_model_port_type_label(const LauncherModel* model, int player);
// Why an entry cannot be chosen, or null. The text stays valid until the next call.
const char* launcher_model_port_type_unavailable(const LauncherModel* model, int player, int index);
bool launcher_model_pointer_free_for(const LauncherModel* model, int seat);
void launcher_model_set_port_type(LauncherModel* model, int player, int index);
bool launcher_model_device_option_shown(const LauncherModel* model, int seat,
                                        const LauncherDeviceOption* option);
// `instance` is the gamepad's SDL instance id for a Gamepad source, else ignored.
void launcher_model_set_source(LauncherModel* model, int seat, int kind, int instance, const char* name,
                               const char* guid);
void launcher_model_choose_source(LauncherModel* model, int seat, int kind, int instance, const char* name,
                                  const char* guid);
void launcher_model_cycle_player_src(LauncherModel* model, int seat);
void launcher_model_set_primary_source(LauncherModel* model, int kind, int instance, const char* name,
                                       const char* guid);
bool launcher_model_mouse_pair_available(const LauncherModel* model);
int launcher_model_mouse_pair_port(const LauncherModel* model);
int launcher_model_mouse_pair_pad_seat(const LauncherModel* model);
void launcher_model_set_mouse_pair_port(LauncherModel* model, int port);
void swap_seats_0_1(LauncherModel* model);
void launcher_model_set_physical_source(LauncherModel* model, int seat, const LauncherGamepadInfo* pad);
void launcher_model_sync_physical_sources(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
// The host's answer about the seats' devices, 0 without its callback or when resuming a game.
int launcher_model_missing_controller(const LauncherModel* model);
void launcher_model_set_deadzone(LauncherModel* model, int seat, int value);
void launcher_model_deadzone_delta(LauncherModel* model, int seat, int delta);
void launcher_model_set_mouse_source(LauncherModel* model, int with_mouse);
void launcher_model_set_mouse_sensitivity(LauncherModel* model, float value);
void launcher_model_toggle_mouse_invert_x(LauncherModel* model);
void launcher_model_toggle_mouse_invert_y(LauncherModel* model);
void launcher_model_set_mouse_bind(LauncherModel* model, int button, int action);
void launcher_model_set_gyro_sensitivity(LauncherModel* model, float value);
// The seat fields of the port's records: every seat -1 ("no pad"), the controller types checked.
void lm_init_seats(LauncherModel* model, const ZorvatLauncherCGameInfo* game);

// --- Capture (launcher_model/capture.cpp)

void launcher_model_begin_capture(LauncherModel* model, int row);
void launcher_model_begin_capture_slot(LauncherModel* model, int row, int slot);
void launcher_model_begin_pad_capture(LauncherModel* model, int row);
void launcher_model_begin_map_all(LauncherModel* model);
void launcher_model_map_all_advance(LauncherModel* model);
void launcher_model_begin_assist_capture(LauncherModel* model, int row, int pad);
void launcher_model_cancel_capture(LauncherModel* model);
void launcher_model_begin_hk_capture(LauncherModel* model, int row);
void launcher_model_cancel_hk_capture(LauncherModel* model);
void launcher_model_begin_camera_capture(LauncherModel* model, int row);
void launcher_model_cancel_camera_capture(LauncherModel* model);
void launcher_model_set_captured_key(LauncherModel* model, int32_t code);
void launcher_model_set_captured_pad(LauncherModel* model, int32_t code);
int32_t launcher_model_assist_pad_button_capture_binding(const LauncherModel* model, int row, int button);
void launcher_model_reset_player_bindings(LauncherModel* model, int player);
void launcher_model_reset_assist_bindings(LauncherModel* model);
void launcher_model_request_skip_toggle(LauncherModel* model);
void launcher_model_skip_confirm(LauncherModel* model);
void launcher_model_skip_cancel(LauncherModel* model);
const char* launcher_model_scale_label(const LauncherModel* model);
const char* launcher_model_freq_label(const LauncherModel* model);
const char* launcher_model_player_src_label(const LauncherModel* model, int seat);
// Whether the port's cartridge library follows the lobby connection: the game's cartridge library has the
// transfer-pak switch (launcher/model/launcher_model/core.cpp).
bool launcher_model_cartridge_lobby_switch(const LauncherModel* model);
const char* launcher_button_name(int index);
const char* launcher_hotkey_name(int index);

extern const int32_t kPsxGamepadBindOrder[24];
extern const char* const kButtonNames[12];
