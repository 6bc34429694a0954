// The launcher's whole state for one run: filled from the port's records by `launcher_model_init`, edited by
// the pages through the operations below, handed back by `launcher_model_commit`. Setters of options that the
// port does not offer do nothing; labels are constant texts or one buffer per label operation, overwritten
// by its next call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/model/launcher_view.h"
#include "launcher/port/launcher_content_capi.h"
#include "launcher/port/launcher_ng_capi.h"
#include "launcher/window/launcher_texture.h"

struct LauncherLobbyFilesPopup;
struct LauncherModIntegerEdits;
namespace card_manager_ui {
struct Manager;
}

// --- Console profiles (launcher_model/profiles.cpp)

struct LauncherModel;

struct LauncherPadButton {
    const char* name;
    int32_t row; // the action row it binds
};
extern const LauncherPadButton kNesPadButtons[8];

// A controller type of the console (settings `PadMode` holds its id), with the action rows it has.
struct LauncherPadMode {
    int32_t id;
    const char* label;
    const char* description;
    int32_t button_count; // replaces the profile's count while the mode is chosen; 0 keeps it
};
// A type the port may fix a seat to without offering it for choice.
struct LauncherLockedPadMode {
    int32_t id;
    const char* label; // null: shown as a dash
    const char* description;
};
extern const LauncherPadButton kPsxPadButtons[24];

struct LauncherSystemProfile {
    const char* id;
    const char* name;
    const char* art_key;
    const char* media_noun;
    const LauncherPadButton* buttons;
    int32_t button_count;
    const char* pad_picture;
    const char* pad_picture_analog;
    const char* pad_picture_digital;
    int32_t players;
    int32_t second_players; // 1 where a second pad layout applies (Genesis, both PlayStations)
    int32_t input_mode;
    const LauncherPadMode* pad_modes;
    int32_t pad_mode_count;
    int32_t pad_mode_default;
    const int32_t* bind_order;
    int32_t bind_order_rows;
    int32_t bind_order_columns;
    const LauncherLockedPadMode* locked_pad_modes;
    int32_t locked_pad_mode_count;
    int32_t tpak;      // the controller ports take N64 paks
    int32_t card_tabs; // the console has memory cards (the save panel shows card tabs)
    int32_t card_kind; // save kind: 2 card files, 3 host memory cards, else no cards
    int32_t card_slots;
    // Fills a card-file slot's `card_block_mask`; true when it could. Null in every profile.
    bool (*card_block_count)(LauncherModel* model, int slot);
    int32_t ws_cells;
    int32_t display_controls;
    int32_t artwork_gallery; // the game panel shows the artwork gallery and the disc verdict
    const void* verify;
    int32_t disc_region_check; // the disc checklist shows Region and Disc image rows
    int32_t hotkey_mask;       // bit n offers host hotkey n
    const char* const* home_panels;
    int32_t home_panel_count;
    const char* const* settings_panels;
    int32_t settings_panel_count;
    const char* const* controller_panels;
    int32_t controller_panel_count;
    const char* const* screen_kinds;
    int32_t screen_kind_count;
    const char* const* patterns;
    int32_t pattern_count;
    const char* file_type;
    const char* const* renderer_labels;
    int32_t renderer_label_count;
    int32_t audio_panel_switch;
    const char* brand;
    const char* wordmark;
    int32_t start_from;
    // What the binding layer and the controller pages ask of the console, so that they test what it offers
    // rather than its id.
    int32_t binding_file;       // LauncherBindingFile: the binding file the port keeps outside the settings
    int32_t key_slots;          // keys per action row in that file: 2 primary and alternate, else 1
    int32_t edits_pad_bindings; // in file mode the binding table edits gamepad inputs too
    int32_t pad_seats;          // LauncherPadSeats: how a gamepad seat holds its pad
    int32_t seat_pad_capture;   // a pad capture listens to the seat's own pad only
    int32_t pad_moves_seat; // a pad chosen for a seat leaves the seat that had it (else it is not offered)
    int32_t covers;         // the game panel offers the downloaded cover, with its line and buttons
    int32_t port_devices;   // the ports take the devices the game offers: mouse, GunCon, NeGcon, analog hold,
                            // multitap
    int32_t media_kind;     // LauncherMediaKind
    int32_t map_all_pads;   // "ps2": Auto Map All runs over the PS1-style tables (no profile sets it)
};

// What a console's game image is (`media_kind`). A disc image is never read whole by the launcher: only its
// size is taken, and the port's disc check verifies it.
enum LauncherMediaKind : int32_t {
    kMediaCartridge = 0, // a ROM, cartridge or executable, read and identified by its bytes
    kMediaDisc = 1,
};

// The binding file of a console (`binding_file`). The first four are the generic keybinds file, under the
// row table of the console; the SNES one adds the pad profile in config.ini, the GBA one its gamepad store.
enum LauncherBindingFile : int32_t {
    kBindingFileKeybinds = 0,
    kBindingFileKeybinds3do = 1,
    kBindingFileKeybindsGba = 2,
    kBindingFileKeybindsSnes = 3,
    kBindingFileNes = 4,     // keybinds.ini of the NES, with the Zapper and camera keys
    kBindingFilePsx = 5,     // the PS1/PS2 keybinds.ini, two keys per row, and input.ini beside it
    kBindingFileN64 = 6,     // input.cfg and its gamepad store
    kBindingFileGenesis = 7, // inside settings.ini
    kBindingFileGb = 8,      // inside runtime_prefs.ini, one player
};

// How a gamepad seat holds its pad (`pad_seats`).
enum LauncherPadSeats : int32_t {
    kPadSeatsByProfile = 0,  // by the pad's GUID and saved profile
    kPadSeatsPhysical = 1,   // by the connected pad's name, bindings in the host's arrays (Wii, GameCube)
    kPadSeatsByInstance = 2, // by the pad's instance, shown as gone when it leaves (Saturn)
};

// The 24 constant profiles in table order, then the run-time "SEGA CD" one.
int launcher_system_profile_count();
const LauncherSystemProfile* launcher_system_profile_at(int index);
// The profile a game description asks for, by its system name and the fallback switches.
const LauncherSystemProfile* launcher_system_profile_for(const ZorvatLauncherCGameInfo* game);
bool is_ps2_host(const LauncherModel* model);
// The profile's system id ("" without one), and whether it is `id` in any case; the model must be given.
const char* launcher_system_id(const LauncherModel* model);
bool launcher_system_is(const LauncherModel* model, const char* id);

extern const char* const kHotkeyNames[21];
extern const char* const kScreenKindNames[4];
extern const char* const kP1Defaults[12];
extern const int32_t kInterpFpsTable[7];

// --- The model

// The online pages' own state. The open requests and fields of the join, network-settings, moderation,
// room-settings and lobby-mods dialogs are in LauncherModalRequests.
struct LauncherLobbyState {
    char np_status[160]; // the status line of the browser and the lobby room
    int32_t np_mode;     // 0 none chosen, 1 LAN or direct IP, 2 online
    uint8_t np_listing;  // a lobby list was asked for the current mode
    int32_t np_selected_lobby;
    uint8_t np_lan_session;  // the current room is a LAN or direct room
    uint8_t settings_synced; // the match settings were read from the session since the room was entered
    bool rom_dismissed;      // "Game ROM needed" was answered with Later in this room
    // The guest's "Lobby Mods" plan: the last download refusal shown under the list, and whether "Download
    // All" failed to start.
    char mod_plan_line[160];
    bool mod_download_failed;
    char np_lan_endpoint[96]; // its address and port, after "lan:"
    int32_t np_room_players;  // the room's seats when the service has no room size
    uint8_t name_modal_open;  // "Player Name" is asked for
    uint8_t name_prompted;    // the browser asked for a name once
    char name_error[128];
    char name_edit[64];
    char lobby_url[256]; // the lobby server, edited by Network Settings
    uint8_t host_modal_open;
    char host_name_error[128];
    char host_lobby_name[96];
    char host_password[64]; // never logged
    char host_port[16];
    char host_address[64];
    char preferred_address[64]; // the address the player picked
    int32_t host_address_count;
    NetplayHostAddress host_addresses[8];
    uint8_t host_lan_only;
    int32_t host_players;
    uint8_t report_open;
    char report_message_id[40];
    char report_name[64];
    int32_t report_reason;
    char report_note[512];
    char report_error[160];
    uint8_t automatch_open;
    uint8_t match_found_shown;
    char public_address[64];
    uint8_t public_address_fetched;
    char relay_text[200];
    int32_t input_delay; // 2..20 frames
    uint8_t manual_delay;
    int32_t prediction; // 2..16 frames
    uint8_t manual_prediction;
    uint8_t rollback;
    int32_t lobby_side_tab; // 0 cartridges, 1 chat
    char lobby_chat_input[256];
    int32_t lobby_chat_serial;
    LauncherLobbyFilesPopup* files_popup; // launcher_page_records.h; null until the popup is first asked
    uint8_t lobby_chat_refocus;
    char server_chat_input[256];
    int32_t server_chat_serial;
    uint8_t server_chat_refocus;
    int32_t chat_seen_serial;     // the last lobby chat line the player saw
    int32_t chat_last_serial;     // the newest lobby chat line of the previous frame
    uint8_t notice_shown;         // the port's netplay notice waits to be shown
    double swap_decline_until;    // until this ImGui time, seat-swap requests are declined without asking
    char host_create_status[160]; // the status line of "Host Lobby"; emptied while the dialog is closed
    double quiet_signin_since;    // the mode page's wait for a saved sign-in, 0 none
    double signin_waiting_since;  // the sign-in page's wait for the browser, 0 none
};

// One way to start a disc game from the start-from list, copied whole between the scan, the model and the
// callers of the shared library: a save state (kind 1) or a replay (kind 2).
struct LauncherStartEntry {
    int32_t kind;          // 1 save-state slot, 2 replay file
    int32_t slot;          // 0..11; -1 for a replay
    int32_t disc;          // the disc a save state was made on (1 and above), 0 when its name has none
    int32_t match;         // 0 unknown, 1 made by the running game's code build, 2 by another build
    int32_t from_power_on; // replays: 1 when the recording starts from power-on
    int32_t frames;        // replays: recorded frames
    int64_t modified;      // modification time in seconds since the epoch; the sort key
    char label[96];        // "Slot 3", the replay's title, "Replay from power-on" or "Replay"
    char path[512];        // UTF-8
    char thumb_path[512];  // UTF-8 file holding the thumbnail pixels; empty when there is none
    uint32_t thumb_offset; // byte offset of the pixels (32-bit words, row after row) in that file
    uint32_t thumb_width;
    uint32_t thumb_height;
    uint32_t reserved; // zero
};
static_assert(sizeof(LauncherStartEntry) == 1168);
static_assert(offsetof(LauncherStartEntry, slot) == 4);
static_assert(offsetof(LauncherStartEntry, disc) == 8);
static_assert(offsetof(LauncherStartEntry, match) == 12);
static_assert(offsetof(LauncherStartEntry, from_power_on) == 16);
static_assert(offsetof(LauncherStartEntry, frames) == 20);
static_assert(offsetof(LauncherStartEntry, modified) == 24);
static_assert(offsetof(LauncherStartEntry, label) == 32);
static_assert(offsetof(LauncherStartEntry, path) == 128);
static_assert(offsetof(LauncherStartEntry, thumb_path) == 640);
static_assert(offsetof(LauncherStartEntry, thumb_offset) == 1152);
static_assert(offsetof(LauncherStartEntry, thumb_width) == 1156);
static_assert(offsetof(LauncherStartEntry, thumb_height) == 1160);
static_assert(offsetof(LauncherStartEntry, reserved) == 1164);

// What a scan of the save folder found besides its entries.
struct PsxStartScanInfo {
    int32_t hash_known;      // 1 when the running game's code-generation hash was found
    int32_t other_states;    // save states of another game or BIOS than the newest state, left out
    int32_t states_dropped;  // save states beyond the 24 kept
    int32_t replays_dropped; // replays beyond the 24 kept
};
static_assert(sizeof(PsxStartScanInfo) == 16);

// What the launcher's modal dialogs are asked to show; an action clears its request.
struct LauncherModalRequests {
    uint8_t custom_content, bios_confirm, bios_play, pgo_confirm, fmv_timing_confirm;
    uint8_t mod_change, mod_change_enable, builtin_picker, skip_confirm;
    uint8_t network_settings, join_lobby, join_direct, moderation, save_import;
    const struct ZorvatLauncherCModFeature* mod_change_feature;
    // The naming prompt of a picked import ("Import custom content"): the type, the path and the name.
    char custom_content_type[96], custom_content_path[1024], custom_content_name[128];
    char requested_bios[512], bios_status[256];
    char save_change_notice[512]; // the port's save warning; "Confirm save change" shows while it is set
    char mod_change_title[128], mod_change_text[512];
    char join_password[64], join_error[256];
    char direct_ip[64], direct_port[16], direct_password[64];
    uint8_t room_info, lobby_mods; // the lobby's room and mods dialogs
};

// The one key-binding capture of the Mods page's widgets: armed by a widget's click, filled by the frame
// loop's next key or click, let go when its widget stops drawing or the window loses the keyboard.
struct LauncherModBindingCapture {
    int armed;
    uint8_t wheel_allowed;
    uint8_t focus_lost; // the window did not have the keyboard at the last frame's end
    char result[64];    // "key:N", "mouse:N", "wheel:up", "wheel:down"; empty when cancelled
    uint32_t owner;     // the ImGui id of the key-binding widget that captures; 0 none
    int32_t slot;       // its entry 0..2
    int32_t frame;      // the ImGui frame in which the owner last drew
};

// The preset dialogs: the name being typed, the preset chosen under "Manage presets", and whether its delete
// button waits for the second click.
struct LauncherModPresetDialogs {
    char name[96];
    char editing_id[64];
    bool confirm_delete;
};

// The Mods page's own state (launcher/pages/mods/): its selection, its search, the copy of the feature
// whose change "Confirm mod change" asks about (`modals.mod_change_feature` points here) and the capture.
struct LauncherModsPage {
    int32_t selected_feature; // a provider index
    int32_t selected_package; // a provider index
    uint8_t mode;             // 0 features, 1 installed packages
    uint8_t quick_mods_offered;
    char search[96];
    ZorvatLauncherCModFeature pending_feature;
    LauncherModBindingCapture binding_capture;
    LauncherModPresetDialogs presets;
    char text_edit[128];                    // what is typed into the one text option with the keyboard
    uint32_t text_owner;                    // that option's ImGui id, 0 none
    LauncherModIntegerEdits* integer_edits; // launcher_page_records.h; null until an integer option draws
};

// The controller pages' own state (launcher/pages/controllers/). `launcher_model_init` sets it to these
// defaults.
struct LauncherAutoMap { // the configuration view's Auto Map All: position and player, -1 / -1 idle
    int32_t i = -1;
    int32_t player = -1;
};
// What the keyboard-profile row read of the profile folder, and its dialogs; the dialogs and the edit buffer
// are shared by all players. A new ImGui context (a later launcher window) starts the row afresh.
struct LauncherKbProfileRow {
    const void* context = nullptr; // the ImGui context it belongs to
    int32_t read_player = -1;      // 0-based, the player whose list was read last
    uint32_t keys_stamp = 0;
    bool stale = true;
    char names[64][33] = {}; // entries of kKbpEntrySize: the name and its zero
    int32_t name_count = 0;
    char selected[33] = {};
    char in_use[33] = {}; // the profile equal to the keys in use, empty when none
    char edit[33] = {};
    bool save_open = false, rename_open = false, delete_open = false;
    char note[200] = {};
    bool note_is_error = false;
    double note_until = 0;
    bool file_load_ok = false; // "Load from file": whether the file was a keybinds profile, shown until
    double file_loaded_until = 0;
};
struct LauncherControllersPage {
    LauncherAutoMap auto_map;
    double profile_saved_until = 0, n64_saved_until = 0; // "Input Profile Saved!" shows until then
    char rename_buf[64] = {}, n64_rename_buf[64] = {}, snes_rename_buf[64] = {};
    bool rename_open = false, n64_rename_open = false, snes_rename_open = false;
    int32_t capture_view = -1;   // the view a binding capture was armed in, -1 none
    uint32_t shoulders_held = 0; // the pad shoulders held at the player tabs' last look: bit 0 left, 1 right
    LauncherKbProfileRow kb_profiles;
    char host_source_name[256] = {}; // the host's player 1 controller as its label last showed it
};

// The Settings view's own state (launcher/pages/settings/).
struct LauncherSettingsPage {
    uint8_t two_columns;     // the last layout the view chose; the video and audio panels read it
    int32_t psx_tabs_frame;  // the ImGui frame of the last disc-console tab bar drawn, -2 none
    char solar_zip_edit[16]; // the solar panel's postal code while it is typed
    bool solar_zip_editing;
    char solar_country_edit[8];
    bool solar_country_editing;
    bool media_options_refused; // the port could not save "Show original system options"
};

// The home page's layout of this frame (launcher/pages/home/), written by the dashboard and read by the
// panels: the height the page may fill, whether the game column fills it, and whether the save panel fills
// the rest of its column.
struct LauncherHomePage {
    float game_visible_h;
    bool game_fill_h;
    bool save_fill_h;
    // The disc note that asked to be scrolled into view, in window coordinates; the router scrolls once.
    bool disc_note_reveal;
    float disc_note_top, disc_note_bottom;
    // The footer: its button row's top this frame, whether it drew the home view last frame, whether Play
    // takes the focus when home shows, and whether the focus key was down at the last look.
    float footer_row_top;
    bool footer_was_home;
    bool focus_play_on_home;
    bool focus_key_was_down;
    // The cartridge layout's art in the last frame: the height and width it had room for, and what was drawn.
    float art_room_h, art_room_w;
    float art_drawn_w, art_drawn_h;
    // The selected ROM source's box art and the asset it came from (freed with the launcher's pictures).
    LauncherTexture source_boxart;
    char source_boxart_path[1024];
    // The cover message under the gallery, shown until `cover_line_until`.
    char cover_line[200];
    double cover_line_until;
};
// The save panel's password editor (launcher/pages/cards/): it lives across frames until Save or Cancel.
struct LauncherSavePanel {
    char password_edit[128];
    bool password_editing;
};
// The custom-content view (launcher/pages/content/): the pack that "Remove content" asks about, copied when
// its button was pressed.
struct LauncherContentPage {
    bool remove_open;
    ZorvatLauncherCCustomContentEntry remove_entry;
};

// The texts the label functions of launcher_model/setters.cpp and capture.cpp return: each lives here until
// the same label is asked for again. `mutable` because the labels read a const model.
struct LauncherModelLabels {
    char ws_cells[32];
    char window_size[48];
    char vsync_forced_off_by[128];
    char supersampling[16];
    char interp_fps[32];
    char rewind_depth[16];
    char rewind_interval[16];
    char deadzone_pct[16];
    char scale[16];
    char freq[16];
    char mouse_reason[96]; // launcher_model_mouse_blocked_reason's
    char netplay_name[64]; // np_effective_name's copy of the signed-in name
};

// What the model takes from the game description. copy_game walks these lists; what it derives (defaults,
// clamps, the interpolation targets, the user folder) it reads by hand.
// clang-format off
// Fields kept as the port gave them, under the description's name.
#define LAUNCHER_MODEL_GAME_COPIES(X) \
    X(system_name) X(msu1_patch_prompt) X(msu1_packs) X(msu1_pack_switch) X(music) X(native_save_path) \
    X(save_path) X(save_path_context) X(play_check) X(password_text_path) X(save_row_text) X(password_save_path) \
    X(password_name) X(password_save_size) X(password_record_offset) X(card_service) X(host_cards) \
    X(bios_prepare_callback) X(rebuild_callback) X(pgo_callback) X(video_timing_callback) X(bios_prepare_title) \
    X(aspect_bits) X(record_replay_tooltip) X(view_modes) X(display_layouts) X(languages) X(renderer_labels) \
    X(renderer_ids) X(renderer_count) X(renderer_note) X(internal_resolution_note) X(netplay_mode) X(netplay_list) \
    X(netplay) X(mod_provider) X(content_importer) X(expected_crc32) X(known_dumps) X(bios_label) X(bios_verify) \
    X(system_files) X(image_file_type) X(bios_file_type) X(rom_sources) X(peripheral_attach) X(rom_patch_note) \
    X(peripherals_title)
// Fields kept as the port gave them, under a name of the model's own: X(model's name, description's name).
#define LAUNCHER_MODEL_GAME_RENAMES(X) \
    X(rom_cfg_name, rom_cfg_path) X(msu1_patch_path, msu1_patch) X(save_import_provider, save_import) \
    X(prepare_image_cb, image_preparation) X(prepare_image_progress_cb, preparation_2) \
    X(prepare_image_report_cb, preparation_3) X(prepare_label, preparation_text) \
    X(prepare_success_text, preparation_result_text) X(bios_prepare_label, bios_prepare_note) \
    X(rom_patch_cache_dir, image_patch_1) X(rom_patch_expected_sha1, image_patch_2) \
    X(expected_sha256, sha256_digests) X(expected_sha1, sha1_texts) X(identity_note, identify_text) \
    X(identify_unknown_cb, identify_callback) X(identify_unknown_user, identify_context) \
    X(image_accepted_cb, image_adopt_callback) X(disc_check_cb, image_verify) X(disc_set, discs) \
    X(store_setup_cb, sidecar_callback) X(store_disc_setup_cb, sidecar_pointer_2) X(setup_cb_user, sidecar_pointer) \
    X(assist_labels, shortcut_labels) X(card_inspect_cb, card_check) X(card_slot_limit, card_slots)
// Switches, kept as 0 or 1, under the description's name ...
#define LAUNCHER_MODEL_GAME_SWITCHES(X) \
    X(widescreen_offered) X(resume_mode) X(integer_scale_offered) X(hdpack_offered) \
    X(pipeline_offered) X(gyro_offered) X(sharp_fractional_offered) X(affine_filter_offered) \
    X(frame_blend_offered) X(run_ahead_offered) X(record_replay_offered) X(shader_offered) X(fmv_filter_offered) \
    X(vsync_offered) X(vrr_offered) X(rewind_offered) X(solar_offered) X(mouse_offered) X(adaptive_view_offered) \
    X(scanlines_offered) X(automatic_quality_offered) X(screen_kind_offered) X(texture_filter_offered) \
    X(interpolation_offered) X(window_size_offered) X(renderer_choice_offered) X(internal_resolution_offered) \
    X(virtual_stylus_offered) X(display_aspect_key) X(deadzone_step) X(bios_required) X(port_types_offered) \
    X(bindings_in_settings) X(bios_entry_given)
// ... and under a name of the model's own.
#define LAUNCHER_MODEL_GAME_RENAMED_SWITCHES(X) \
    X(msu1_available, msu1_offered) X(open_launcher_hotkey, open_launcher_hotkey_offered) \
    X(screenshot_hotkey, screenshot_hotkey_offered) X(host_prepares_image, preparation_switch_2) \
    X(rebuild_after_prepare, preparation_switch_3) X(rom_patch_offered, image_patch_offered) \
    X(has_expected_crc32, crc32_given) X(image_pinned, external_image) X(setup_wizard_enabled, setup_wizard_switch) \
    X(zapper_offered, light_gun_offered) X(mouse_buttons_as_keys, capture_switch) \
    X(bindings_hidden, controller_view_switch) X(assist_tools_mode, assist_switch)
// The length of a list, 0 when the list is absent or its count below 1: X(model's count, list, count).
#define LAUNCHER_MODEL_GAME_COUNTS(X) \
    X(msu1_pack_count, msu1_packs, msu1_pack_count) X(view_mode_count, view_modes, view_mode_count) \
    X(display_layout_count, display_layouts, display_layout_count) X(language_count, languages, language_count) \
    X(known_dump_count, known_dumps, known_dump_count) X(expected_sha256_count, sha256_digests, sha256_count) \
    X(expected_sha1_count, sha1_texts, sha1_count)
// A list and its count, taken together only when the list is there and not empty, else both stay 0.
#define LAUNCHER_MODEL_GAME_LISTS(X) \
    X(image_patterns, image_pattern_count) X(bios_patterns, bios_pattern_count) X(peripherals, peripheral_count)
// clang-format on
#define LAUNCHER_MODEL_COPIED_FIELD(name) decltype(ZorvatLauncherCGameInfo::name) name;
#define LAUNCHER_MODEL_SWITCH_FIELD(name) uint8_t name;
#define LAUNCHER_MODEL_RENAMED_FIELD(name, given) decltype(ZorvatLauncherCGameInfo::given) name;
#define LAUNCHER_MODEL_RENAMED_SWITCH_FIELD(name, given) uint8_t name;
#define LAUNCHER_MODEL_COUNT_FIELD(name, list, count) decltype(ZorvatLauncherCGameInfo::count) name;
#define LAUNCHER_MODEL_LIST_FIELD(list, count)                                                               \
    decltype(ZorvatLauncherCGameInfo::list) list;                                                            \
    decltype(ZorvatLauncherCGameInfo::count) count;

struct LauncherModel {
    // From the game description, as the lists above say.
    LAUNCHER_MODEL_GAME_COPIES(LAUNCHER_MODEL_COPIED_FIELD)
    LAUNCHER_MODEL_GAME_SWITCHES(LAUNCHER_MODEL_SWITCH_FIELD)
    LAUNCHER_MODEL_GAME_RENAMES(LAUNCHER_MODEL_RENAMED_FIELD)
    LAUNCHER_MODEL_GAME_RENAMED_SWITCHES(LAUNCHER_MODEL_RENAMED_SWITCH_FIELD)
    LAUNCHER_MODEL_GAME_COUNTS(LAUNCHER_MODEL_COUNT_FIELD)
    LAUNCHER_MODEL_GAME_LISTS(LAUNCHER_MODEL_LIST_FIELD)

    // Game texts.
    const char* title;
    const char* second_text;

    // Game switches and port pointers.
    uint8_t msu1_offered;         // the game panel offers the MSU-1 patch of the chosen image
    uint64_t native_save_size;    // what a native save must hold, 0 any
    char save_import_status[256]; // the last native-save import's result
    uint8_t save_known;
    // The import the pages ask the frame loop to run through `save_import_provider`: 1 check a chosen file,
    // 2 import the chosen save of a source. The source and choice are also what the open confirmation
    // ("Import save?", `modals.save_import`) is about.
    int32_t save_import_request;
    int32_t save_import_request_source;
    int32_t save_import_request_choice;
    char save_import_file[1024];
    int32_t save_import_choice[8];  // the choice id picked per source, 0 none
    uint8_t save_import_scroll;     // the confirmation opens again once the running import is done
    char save_import_message[1024]; // the worker's error text, or why a request was refused

    // Password.
    char password[128];

    // The background preparation job (launcher_model/prep_job.cpp) and the host's work it runs, beside
    // `prepare_image_cb` and its two other forms.
    ZorvatLauncherCDlcImport dlc_import_cb;
    void* dlc_user;
    // The host's texts, with `prepare_label`, `prepare_success_text` and `bios_prepare_label`; null or ""
    // gives the launcher's own.
    const char* rebuild_label;
    const char* build_complete_text;
    const char* fmv_optimize_label;
    const char* fmv_optimize_text;
    const char* fmv_timing_label;
    const char* fmv_timing_text;
    const char* bios_prepare_text;
    const char* system_media_title; // non-null selects the system-media layout
    uint8_t restart_after_build;
    uint8_t bios_regen_requested; // the setup asked for a build with the chosen BIOS
    uint8_t prep_start_pending;   // a mod-resource import waits for its thread
    uint8_t media_key_required, media_key_present;
    char media_key_waiting_image[512];
    // DLC (launcher_model/content.cpp), from the description's DLC fields: the picker's patterns and file
    // type, the port's own texts and its count of installed files, read at start and after each job.
    const char* const* dlc_patterns;
    int32_t dlc_pattern_count;
    const char* dlc_file_type;
    const char* dlc_path;
    const char* dlc_summary;
    const size_t* dlc_installed_count;
    size_t dlc_installed;
    uint8_t dlc_running; // from the start of a DLC job to its completion
    uint8_t dlc_failed;  // some files of the last job were not added
    char* dlc_report;    // heap, one line per file of the last job; freed by release
    float prep_progress; // 0..1 of the preparation job, -1 idle or unknown
    float prep_pulse;    // 0..1, for a bar without a fraction
    char prep_title[128];
    char relaunch_path[512];
    uint8_t early_exit;
    char user_dir[512];

    // Offered features.
    uint8_t start_from_offered;
    // Features of the settings panels that the game description has no field for; a port of the family that
    // offers them sets them after init.
    uint8_t supersampling_offered, antialiasing_offered, skip_fmv_offered, spu_hq_offered;
    uint8_t hide_linear_filter, hide_smooth_motion;
    const char* aspect_label_text; // the aspect row's label; null or "": "Aspect ratio"
    const char* aspect_tooltip;
    uint8_t aspect_experimental;
    const char* msu1_help; // the "(?)" beside the MSU-1 switch
    const char* const* internal_resolution_labels;
    const int32_t* internal_resolution_values;
    int32_t internal_resolution_count;
    const int32_t* texture_filter_values;
    const char* const* texture_filter_names;
    int32_t texture_filter_count;
    int32_t interp_target_count; // offered entries of kInterpFpsTable
    // The assist rows (`assist_labels`): the port's own shortcuts, kept in `shortcut_keys` and
    // `shortcut_pads`.
    int32_t assist_count;         // 0..16
    int32_t highlighted_shortcut; // 0 none
    int32_t assist_default_keys[16];
    int32_t assist_default_pads[16];
    int32_t run_ahead_default;
    int32_t min_players, max_players, player_limit;

    // Online.
    uint8_t netplay_enabled, online_mode;
    int32_t netplay_list_count;

    // Players and ports (launcher_model/seats.cpp). Seats number from 0; `seat_pad_instance` is an SDL
    // joystick instance, -1 when the seat has no pad this pass.
    int32_t player_count; // 1..8
    uint32_t port_mask;   // bit n: controller port n is a player tab; 0: the first visible seats
    uint8_t player_tabs_hidden;
    int (*player_limit_cb)(void* user);
    int (*missing_controller_cb)(void* user, uint32_t seats_with_device);
    void* host_input_user;
    const char* assist_note; // the port's note on the assist rows, or null
    const PortTypeRow* port_types;
    int32_t port_type_count; // at most 12
    const ZorvatLauncherCFixedController* fixed_controller;
    uint8_t pad_modes_offered, pad_mode_selectable;
    int32_t fixed_pad_mode; // 0..2, when not selectable
    uint8_t mouse_input_offered, mouse_port_offered, guncon_offered, negcon_offered, analog_hold_offered;
    const char* const* host_button_labels;
    int32_t host_button_count; // extra action rows after the profile's buttons
    int32_t config_player;     // 0..7, the player the controller view edits
    int32_t player_tab;        // 0..7
    int32_t seat_pad_instance[8];
    int32_t pad_count; // the gamepads the frame loop polled into g_pads this frame (launcher_input.h)
    char seat_labels[8][64];
    int32_t seat_pointer_kind[8]; // 3 or 4: the pointer source a seat had before it was set to None

    // Memory cards (launcher_model/cards.cpp), slots 0 and 1: what the launcher last learnt of each slot's
    // card file or host card. The paths and switches are the settings' `memcard_path` and `memcard_enabled`.
    uint16_t card_block_mask[2]; // bit n: block n (0..14) in use
    uint8_t card_fresh[2];       // the launcher created this blank card file
    uint8_t card_formatted[2];
    uint8_t card_blocks_known[2]; // the mask comes from `card_inspect_cb`
    char card_messages[2][256];   // the host-card service's last refusal or error
    HostCardInfo host_card_info[2];
    uint8_t host_card_info_valid[2];
    int32_t card_tab; // 0 or 1
    // N64 paks (launcher_model/paks.cpp), ports 0..3. The kinds and files are the settings' `tpak_enabled`
    // (the automatic / on / off setting), `tpak_rom` and `tpak_save`, or the host's pak array.
    int32_t pak_port_limit; // 0..4
    int (*tpak_inspect_cb)(const char* rom, const char* save, TpakInfo* info);
    const ZorvatLauncherCTpakCatalog* tpak_catalog;
    uint8_t tpak_file_checks; // both files must be readable before Play
    TpakInfo tpak_info[4];
    uint8_t tpak_info_valid[4];
    char tpak_refusal[4][192];
    uint8_t tpak_rom_readable[4], tpak_save_readable[4];

    // Bindings and their texts (launcher_binds.cpp).
    uint8_t zapper_aim_mouse, zapper_crosshair; // the Zapper switches as shown
    char key_texts[8][24][32];
    char key2_texts[8][24][32];
    char pad_texts[8][24][32];
    char pad2_texts[8][24][32];
    char camera_texts[12][32];
    char hotkey_texts[21][32];

    // Capture (launcher_model/capture.cpp).
    uint8_t capturing, capture_pad, map_all, wait_release, capture_mouse_ok;
    uint8_t camera_capture, assist_capture, hotkey_capture;
    int32_t capture_row, capture_slot, map_all_step, camera_row, hotkey_row;
    uint8_t assist_keys_locked;  // every assist row's key is fixed
    uint32_t assist_locked_mask; // bit n: row n's key is fixed
    int32_t assist_select_row;   // the row whose pad buttons form chords; -1 none

    // Identification (launcher_model/identity.cpp): what the game description says the image must be
    // (`expected_crc32`, `expected_sha256`, `expected_sha1`, `known_dumps`), its optional callbacks, then the
    // chosen image and its verdict.
    int (*load_image_cb)(void* user, const char* path, void** data, size_t* size, char* error, int capacity);
    void (*free_image_cb)(void* user, void* data);
    void* image_cb_user;
    // A disc's subchannel companion: writes the image to choose into `out` (1,024 bytes).
    int (*sbi_apply)(const char* image, const char* sbi, char* out, int out_size, char* notice, int capacity);
    const char* media_noun;
    const LauncherSystemProfile* profile;
    // The game description's file patterns and filter labels of game images and of the BIOS are
    // `image_patterns` and `bios_patterns`, each null exactly when its count is 0. With `image_pinned` only a
    // re-selection of the current image is taken.
    uint8_t rom_selected;
    char rom_path[1024];
    char rom_sha1_hex[41];
    char rom_file_name[128]; // "(none)" without an image
    char rom_size_text[48];  // "--" when no size was read
    uint8_t rom_crc32_match, rom_sha256_match, rom_sha1_match;
    int32_t rom_verdict; // RomVerdict
    char rom_sha256_hex[65];
    char rom_crc32_hex[9];
    char rom_dump_label[128];
    char rom_report[1024];
    char media_notice[640]; // the one line about the media that several pages show
    // An image was chosen after the one the launcher opened on: the cartridge sidecar is written only for a
    // choice or a launch, so that a look at the launcher leaves it as another program may have left it.
    uint8_t rom_chosen;
    // An image the host prepares first waits here (the preparation job).
    uint8_t rom_pending; // when `host_prepares_image`
    char rom_pending_path[1024];
    char prep_label[256];

    // Discs: the game's set (`disc_set`), the per-disc paths chosen in this run, and the selected disc's
    // identity.
    int32_t disc_count;
    int32_t selected_disc; // -1 without discs
    int32_t disc_number;   // of the selection, from 1; 0 without discs
    char disc_paths[8][1024];
    char disc_labels[8][32];
    char disc_note_shown[256];
    int32_t disc_note_reveals;
    // The port's peripheral slots (`peripherals`, `peripheral_count`), written only through
    // `launcher_model_set_peripheral`. The game description has no user word for `peripheral_attach`, so
    // `peripheral_user` stays null unless the port's own code sets it.
    void* peripheral_user;
    char disc_serial[16];
    char disc_region[8];
    uint8_t disc_region_ok;
    int32_t disc_verdict; // 0 not recognised, 1 verified, 2 with warnings, 3 failed
    int32_t disc_track_count;
    int32_t disc_tracks_ok;
    char disc_layout_id[65];
    char disc_layout_note[160];
    int32_t disc_sbi_state;
    int32_t disc_serial_state;
    char disc_expected_serial[96];
    uint8_t disc_refused; // the last disc choice was one the disc check calls wrong
    const char* region;   // of the game description, or ""

    // Sidecars (launcher_model/launch.cpp), told through `store_setup_cb` and `store_disc_setup_cb`.
    uint8_t host_owns_setup_files;
    uint8_t setup_open, setup_step_reset, setup_needs_prepare, setup_prepared;
    uint8_t bios_applies; // BIOS selection applies to this game: required, and not exempted by the check

    // BIOS, system files and the console key (launcher_model/bios.cpp). The BIOS path is the settings'
    // `bios_path`; the "Switch BIOS?" and play prompts are `modals.bios_confirm` and `modals.bios_play`, the
    // file waiting for confirmation `modals.requested_bios` and the verdict text `modals.bios_status`.
    // `bios_label` names a BIOS the port finds by itself.
    int (*bios_check)(void* user, const char* bios_path, const char* image_path,
                      ZorvatLauncherCBiosStatus* status);
    void* bios_check_user;
    uint8_t bios_ok, bios_notice, bios_needs_build, builtin_bios_ok, bios_not_needed, bios_rejected;
    uint8_t bios_undo_valid, bios_build_from_setup;
    char bios_undo_path[512];
    char system_file_error[512];
    char* media_key_path; // the port's buffer
    size_t media_key_path_size;
    int (*media_key_check)(const char* path, char* error, int capacity);
    // The console-keys row's texts and picker filter; null or "" gives the launcher's own.
    const char* media_key_title;
    const char* media_key_help;
    const char* media_key_file_type;
    const char* const* media_key_patterns;
    int32_t media_key_pattern_count;
    char media_key_error[256];
    char notice_seen[640];
    int32_t notice_reveal;

    // ROM patch and MSU-1 (launcher_model/rom_patch.cpp). The chosen patch and the prepared image reach the
    // port through the settings record at the end of the run.
    uint8_t msu1_applied;
    char rom_patch_status[256];
    char rom_patch_output[512];
    char rom_patch_output_sha1[41];
    int32_t rom_patch_enabled;
    char rom_patch_path[512];
    char rom_patch_source[512];
    char rom_patch_result_sha1[41];
    char rom_patch_result_crc32[9];

    ZorvatLauncherCSettings settings;
    ZorvatLauncherCSettings defaults;
    uint8_t defaults_present;
    uint8_t port_settings_file;

    LauncherView view;    // a row of kLauncherViews (launcher_view.h)
    int32_t exit_request; // 0 none, 1 play, 2 close, 3 relaunch

    // Heap blocks, freed by release.
    LauncherStartEntry* start_from; // at most 48 rows
    int32_t start_from_count;
    int32_t start_from_selected;      // -1 none
    PsxStartScanInfo start_scan_info; // what the last scan found besides the entries
    void* discs;
    int32_t disc_entry_count;
    char* scratch;

    int32_t launch_state; // 0 idle, 1 requested, 2 announced, 3 launching
    uint8_t prep_running; // the one background preparation job runs
    LauncherLobbyState lobby;
    uint8_t restore_confirm;
    char mod_status[256];
    uint8_t settings_note; // the Settings view says when changes are kept; nothing in this build sets it
    LauncherModsPage mods_page;
    LauncherControllersPage controllers_page;
    LauncherSettingsPage settings_page;
    LauncherHomePage home_page;
    LauncherSavePanel save_panel;
    // The Memory Card Manager (launcher/pages/cards/card_manager.h), null until its first use; its maker
    // sets the function that frees it, for `launcher_model_release`.
    card_manager_ui::Manager* card_manager;
    void (*card_manager_free)(card_manager_ui::Manager* manager);
    LauncherContentPage content_page;
    mutable LauncherModelLabels labels;
    LauncherPictures pictures; // loaded by launcher_pictures_load, freed at the frame loop's end
    LauncherModalRequests modals;

    // What the game panel shows besides the image. The game description of this build names none of them
    // but the credits; a port of the family that has them sets them after init.
    const char* credits_text;
    const char* extracted_image_name; // the image's file name inside an extracted game folder
    uint8_t save_panel_wanted;        // the game keeps saves that the save row can show
    uint8_t disc_locked;              // the disc was chosen before the game started
    char dlc_path_shown[512];         // the last DLC file installed, or the port's `dlc_path`
    char dlc_summary_shown[256];      // the last DLC job's summary, or the port's `dlc_summary`
    // The custom-content importer's state (launcher_model/content.cpp): its last status, the last error or
    // refusal of the content view, and the review questions with their answers, which exist only while the
    // importer waits for a review.
    ZorvatLauncherCCustomContentStatus content_status; // progress -1 when none is known
    char content_message[256];
    uint8_t content_review_ready;
    int32_t content_review_count;
    ZorvatLauncherCCustomContentDetail* content_review_details; // heap
    ZorvatLauncherCCustomContentAnswer* content_review_answers; // heap, one per detail
    const void* rom_source_save_hook;                           // the sources keep their own save row
    int32_t rom_source_selected;                                // the source tab shown
    // The system-media layout, for a game that comes from an imported system backup.
    const char* system_media_status;
    const char* system_media_help;
    uint8_t system_media_folder_import, system_media_art;
    const int32_t* system_media_info; // "Original system data" shows while it points to non-zero
    char wad_import_path[1024];
    const char* prepare_title;
    const char* prepare_button_label;
    // The setup wizard's preparation step: its note, whether it works on the chosen image instead of asking
    // for a file, and whether the port can generate a rebuild of the game (with `rebuild_callback`).
    const char* prepare_note;
    uint8_t prepare_uses_selected_image;
    uint8_t rebuild_offered;
    // Covers: where they are fetched from ("{serial}" placeholders), the folder of the artwork folders, and
    // the reader of a disc image's serial.
    const char* cover_url_template;
    const char* artwork_folder;
    int (*disc_identify_cb)(const char* path, ZorvatLauncherCDiscCheckResult* result);

    const ZorvatLauncherCGameInfo* game; // for the few reads after init
};

// --- Life cycle (launcher_model/core.cpp)

void launcher_model_init(LauncherModel* model, const ZorvatLauncherCSettings* settings,
                         const ZorvatLauncherCGameInfo* game, const char* content_path);
void launcher_model_commit(LauncherModel* model, ZorvatLauncherCSettings* settings);
void launcher_model_release(LauncherModel* model);
void launcher_model_set_view(LauncherModel* model, int view);
const char* launcher_view_name(int view);
void launcher_model_open_config(LauncherModel* model, int player);
bool launcher_model_can_restore_defaults(const LauncherModel* model);
void launcher_model_request_restore_defaults(LauncherModel* model);
void launcher_model_restore_defaults(LauncherModel* model);
void launcher_model_cancel_restore_defaults(LauncherModel* model);
const char* launcher_model_user_dir(const LauncherModel* model);

// --- Option setters (launcher_model/setters.cpp)

void launcher_model_cycle_scale(LauncherModel* model);
void launcher_model_set_scale(LauncherModel* model, int scale);
void launcher_model_toggle_filter(LauncherModel* model);
void launcher_model_cycle_scaling_filter(LauncherModel* model);
const char* launcher_model_scaling_filter_label(const LauncherModel* model);
void launcher_model_toggle_affine_filter(LauncherModel* model);
void launcher_model_toggle_frame_blend(LauncherModel* model);
bool launcher_model_record_replay_available(const LauncherModel* model);
const char* launcher_model_record_replay_tooltip(const LauncherModel* model);
void launcher_model_toggle_record_replay(LauncherModel* model);
void launcher_model_set_run_ahead(LauncherModel* model, int frames);
void launcher_model_toggle_widescreen(LauncherModel* model);
void launcher_model_toggle_adaptive_view(LauncherModel* model);
void launcher_model_cycle_view_mode(LauncherModel* model);
const char* launcher_model_view_mode_label(const LauncherModel* model);
void launcher_model_cycle_display_layout(LauncherModel* model);
const char* launcher_model_display_layout_label(const LauncherModel* model);
int launcher_model_ws_cells_delta(LauncherModel* model, int step);
const char* launcher_model_ws_cells_label(const LauncherModel* model);
bool launcher_model_aspect_offered(const LauncherModel* model, int aspect);
void launcher_model_cycle_aspect(LauncherModel* model);
const char* launcher_model_aspect_label(const LauncherModel* model);
void launcher_model_cycle_freq(LauncherModel* model);
void launcher_model_volume_delta(LauncherModel* model, int step);
void launcher_model_cycle_window_size(LauncherModel* model);
const char* launcher_model_window_size_label(const LauncherModel* model);
int launcher_model_renderer_count(const LauncherModel* model);
bool launcher_model_renderer_offered(const LauncherModel* model);
const char* launcher_model_renderer_id(const LauncherModel* model);
const char* launcher_model_renderer_note(const LauncherModel* model);
const char* launcher_model_renderer_label_at(const LauncherModel* model, int index);
const char* launcher_model_renderer_label(const LauncherModel* model);
void launcher_model_toggle_renderer(LauncherModel* model);
void launcher_model_set_renderer(LauncherModel* model, int index);
void launcher_model_set_renderer_id(LauncherModel* model, const char* id);
void launcher_model_apply_renderer_settings(LauncherModel* model);
void launcher_model_set_vsync(LauncherModel* model, int vsync);
void launcher_model_cycle_vsync(LauncherModel* model);
void launcher_model_toggle_vsync(LauncherModel* model);
const char* launcher_model_vsync_label(const LauncherModel* model);
const char* launcher_model_vsync_forced_off_by(const LauncherModel* model);
void launcher_model_cycle_supersampling(LauncherModel* model);
const char* launcher_model_supersampling_label(const LauncherModel* model);
void launcher_model_toggle_automatic_quality(LauncherModel* model);
bool launcher_model_render_pipeline_offered(const LauncherModel* model);
bool launcher_model_render_pipeline_children_enabled(const LauncherModel* model);
bool launcher_model_internal_resolution_offered(const LauncherModel* model);
int launcher_model_internal_resolution_count(const LauncherModel* model);
const char* launcher_model_internal_resolution_label_at(const LauncherModel* model, int index);
int launcher_model_internal_resolution_index(const LauncherModel* model);
const char* launcher_model_internal_resolution_label(const LauncherModel* model);
const char* launcher_model_internal_resolution_note(const LauncherModel* model);
void launcher_model_set_internal_resolution(LauncherModel* model, int index);
void launcher_model_apply_internal_resolution_settings(LauncherModel* model);
// Runs `cycle` on a scratch copy of the model until its label repeats and reports each distinct label (at
// most 64, each cut to 63 bytes). Returns the count.
int launcher_model_each_cycle_label(const LauncherModel* model, void (*cycle)(LauncherModel*),
                                    const char* (*label)(const LauncherModel*),
                                    void (*report)(void* context, int index, const char* label),
                                    void* context);
void launcher_model_cycle_aa(LauncherModel* model);
const char* launcher_model_aa_label(const LauncherModel* model);
int launcher_model_normalize_texture_filter(const LauncherModel* model, int value);
void launcher_model_toggle_texture_filter(LauncherModel* model);
const char* launcher_model_texture_filter_label(const LauncherModel* model);
void launcher_model_cycle_fmv_filter(LauncherModel* model);
const char* launcher_model_fmv_filter_label(const LauncherModel* model);
void launcher_model_set_shader_path(LauncherModel* model, const char* path);
void launcher_model_clear_shader_path(LauncherModel* model);
void launcher_model_cycle_screen_kind(LauncherModel* model);
int launcher_model_screen_kind_count(const LauncherModel* model);
const char* launcher_model_screen_kind_name(const LauncherModel* model, int index);
void launcher_model_set_screen_kind(LauncherModel* model, int kind);
const char* launcher_model_screen_kind_label(const LauncherModel* model);
void launcher_model_toggle_scanlines(LauncherModel* model);
void launcher_model_set_scanline_strength_pct(LauncherModel* model, int percent);
int launcher_model_scanline_strength_pct(const LauncherModel* model);
void launcher_model_toggle_frame_interp(LauncherModel* model);
void launcher_model_cycle_interp_fps(LauncherModel* model);
const char* launcher_model_interp_fps_label(const LauncherModel* model);
void launcher_model_toggle_spu_hq(LauncherModel* model);
void launcher_model_toggle_rewind_enabled(LauncherModel* model);
void launcher_model_cycle_rewind_depth(LauncherModel* model);
const char* launcher_model_rewind_depth_label(const LauncherModel* model);
void launcher_model_cycle_rewind_interval(LauncherModel* model);
const char* launcher_model_rewind_interval_label(const LauncherModel* model);
void launcher_model_toggle_skip_fmv(LauncherModel* model);
void launcher_model_toggle_turbo_loads(LauncherModel* model);
void launcher_model_cycle_fullscreen(LauncherModel* model);
const char* launcher_model_fullscreen_label(const LauncherModel* model);
void launcher_model_set_fullscreen(LauncherModel* model, int mode);
void launcher_model_toggle_fullscreen(LauncherModel* model);
void launcher_model_cycle_language(LauncherModel* model);
const char* launcher_model_language_label(const LauncherModel* model);
void launcher_model_cycle_deadzone_pct(LauncherModel* model);
const char* launcher_model_deadzone_pct_label(const LauncherModel* model);
void launcher_model_set_audio_device(LauncherModel* model, const char* name);
const char* launcher_model_audio_device_label(const LauncherModel* model);

// --- Presets, media packs, solar sensor, light gun and game password (launcher_model/extras.cpp)

int launcher_model_preset_count(const LauncherModel* model);
bool launcher_model_preset_get(const LauncherModel* model, int index, ZorvatLauncherCModPreset* record);
int launcher_model_apply_preset(LauncherModel* model, const char* preset_id);
int launcher_model_store_preset(LauncherModel* model, const char* preset_id, const char* name,
                                int with_settings);
int launcher_model_delete_preset(LauncherModel* model, const char* preset_id);
int launcher_model_set_msu1_pack(LauncherModel* model, const char* name);
void launcher_model_toggle_msu1(LauncherModel* model);
void launcher_model_set_msu1_dir(LauncherModel* model, const char* folder);
void launcher_model_set_solar_zip(LauncherModel* model, const char* text);
void launcher_model_set_solar_country(LauncherModel* model, const char* text);
void launcher_model_set_solar_source(LauncherModel* model, int value);
void launcher_model_set_solar_manual_step(LauncherModel* model, int value);
void launcher_model_set_solar_full_sun(LauncherModel* model, int value);
void launcher_model_toggle_integer_scale(LauncherModel* model);
void launcher_model_toggle_hdpack(LauncherModel* model);
void launcher_model_set_hdpack_dir(LauncherModel* model, const char* folder);
void launcher_model_password_reload(LauncherModel* model);
// Returns false when the text was refused or the file could not be replaced.
bool launcher_model_password_commit(LauncherModel* model, const char* text);

// The 22-byte record kept in the game's save file.
constexpr size_t kPasswordRecordSize = 22;
uint8_t launcher_password_check_byte(const uint8_t digits[12]);
