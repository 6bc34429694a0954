// The records a port hands to the launcher library, and the port's netplay and save-import tables. Both sides
// are compiled separately, so every layout here is fixed: widths as written, fields in this order, and each
// table checked below. Texts are NUL-terminated bytes (normally UTF-8). A zero switch means "not offered", a
// null pointer "absent"; everything a pointer reaches belongs to the port and outlives the launcher run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "mods/mod_provider.h"

// Port tables that the game-setup, input, settings and online pages read. The launcher core keeps the
// pointers only.
struct ZorvatCardServiceApi;
struct ZorvatLauncherCBiosStatus;
struct ZorvatLauncherCCustomContentImporter;
struct ZorvatLauncherCMusicProvider;
struct ZorvatLauncherCRomSourceProvider;
struct ZorvatLauncherCSystemFileProvider;
struct ZorvatLauncherCNetplayCallbacks;
struct ZorvatLauncherCSaveImportProvider;

// Declares one field of a record that an X(type, name) list below gives: the list is the record's layout,
// which the checks at the end of this header and the launcher's copies walk.
#define ZORVAT_LAUNCHER_DECLARE(type, name) std::type_identity_t<type> name;

// One dump of the game that the port knows by its digests: texts of hexadecimal digits in any case, null or
// empty where not given. `accepted` is non-zero when the game runs on this dump; `note` (or null) is one more
// sentence for the image report.
struct KnownDumpRow {
    const char* label;
    const char* sha256; // 64 digits
    const char* sha1;   // 40 digits
    const char* crc32;  // 8 digits
    int32_t accepted;
    const char* note;
};

// What the port's disc check says of a disc image; zeroed before the call. Texts are cut to their fields.
struct ZorvatLauncherCDiscCheckResult {
    char serial[16];
    char region[8];
    int32_t region_ok;
    int32_t verdict; // 0 not recognised, 1 verified, 2 verified with warnings, 3 failed
    int32_t track_count;
    int32_t tracks_ok;
    char layout_id[65];
    char layout_note[160];
    int32_t sbi_state;      // 1 the SBI file is missing, 2 present
    int32_t close_launcher; // non-zero: the launcher closes at once
    int32_t serial_state;   // 2: the serial is not this build's
    char expected_serial[96];
};

// The callbacks of a port's background preparation job. They run on the job's thread; `job` is handed back
// to the progress function, which takes a fraction 0..1 (or -1 when none is known) and a label. The
// answering form returns 0 once the player cancelled, and the work then stops.
using ZorvatLauncherCPrepProgress = void (*)(void* job, float fraction, const char* label);
using ZorvatLauncherCPrepReport = int (*)(void* job, float fraction, const char* label);
using ZorvatLauncherCPrepareImage = int (*)(const char* input, char* output, int output_size, char* message,
                                            int message_size);
using ZorvatLauncherCPrepareWithProgress = int (*)(const char* input, char* output, int output_size,
                                                   char* message, int message_size,
                                                   ZorvatLauncherCPrepProgress progress, void* job);
using ZorvatLauncherCPrepareWithReport = int (*)(const char* input, char* output, int output_size,
                                                 char* message, int message_size,
                                                 ZorvatLauncherCPrepReport report, void* job);
using ZorvatLauncherCBiosPrepare = int (*)(const char* bios_path, char* message, int message_size,
                                           ZorvatLauncherCPrepProgress progress, void* job);
using ZorvatLauncherCDlcImport = int (*)(void* user, const char* path, char* result, int result_size);

// What a BIOS check says of one BIOS file (or, for an empty path, of the built-in or automatic one); zeroed
// before every check.
struct ZorvatLauncherCBiosStatus {
    int32_t usable;      // it can be used as it is
    int32_t notice;      // `message` is a warning
    char message[160];   // for the player, may be empty
    int32_t needs_build; // acceptable, once built into the game
    int32_t not_needed;  // this game image needs no BIOS
};

// One system file the port declares; zeroed before `get`.
struct ZorvatLauncherCSystemFile {
    char id[64]; // unique; empty makes the entry invalid
    char label[128];
    char path[1024];
    char note[512];     // the status, also the reason of a refused `set`
    char patterns[256]; // for the picker, separated by "," or ";"
    int32_t required;
    int32_t present;
};

// The port's system files; used only when all three operations are there.
struct ZorvatLauncherCSystemFileProvider {
    void* user_data;
    int (*count)(void* user);
    int (*get)(void* user, int index, ZorvatLauncherCSystemFile* entry);
    int (*set)(void* user, const char* id, const char* path);
};

// One source image of a game built from several; zeroed before `get` fills it.
struct ZorvatLauncherCRomSource {
    char label[128];
    char path[1024];
    char message[256];
    char art[1024];
    int32_t required; // Play needs this source
    int32_t primary;  // this source is the game image itself
    int32_t state;    // 0 not chosen, 1 verified, 2 not supported
    // The picker's filter for this source; null patterns: the game image's own.
    const char* const* patterns;
    int32_t pattern_count;
    const char* file_type;
};

// The port's source images. `count`, `get` and `set` are all needed; `error` (may be null) says why the last
// `set` was refused.
struct ZorvatLauncherCRomSourceProvider {
    void* user_data;
    int (*count)(void* user);
    int (*get)(void* user, int index, ZorvatLauncherCRomSource* entry);
    int (*set)(void* user, int index, const char* path);
    const char* (*error)(void* user);
};

// A device a peripheral slot accepts.
struct ZorvatLauncherCPeripheralDevice {
    const char* label;
    int32_t needs_image; // it mounts a storage image
};

// What is plugged into a peripheral slot.
struct ZorvatLauncherCPeripheralConfig {
    int32_t device; // index into the slot's devices; 0 is the empty slot
    int32_t read_only;
    char image[1024]; // the storage image, or the ROM file of the slot's ROM device; terminated
};

// One peripheral slot. The port owns the table; the launcher writes `current`, `ready` and `error`.
struct ZorvatLauncherCPeripheralSlot {
    const char* label; // null: "Type" for a slot with a ROM device, else "Device"
    const ZorvatLauncherCPeripheralDevice* devices;
    int32_t device_count;
    ZorvatLauncherCPeripheralConfig current;
    int32_t ready; // the slot is usable; Play needs every slot ready
    char hint[160];
    char error[256];
    int32_t owner_port; // 1-based port whose built-in controller shows the slot; 0 the Peripherals box
    int32_t rom_device; // the device that needs a separate ROM image; 0 none
};

// Plugs `choice` into slot `row`; non-zero when attached, else a reason in `error`.
using ZorvatLauncherCPeripheralAttach = int (*)(void* user, int row,
                                                const ZorvatLauncherCPeripheralConfig* choice, char* error,
                                                int error_size);

// --- Memory cards and paks

// What the port's card inspection reads from a card file; zeroed before the call.
struct CardInspection {
    int32_t formatted; // non-zero: a formatted card
    int32_t reserved;  // not read
    uint8_t used[15];  // per block 0..14, non-zero: in use
    uint8_t spare;
};

// How the save panel shows one host-card slot.
struct HostCardSlotDesc {
    const char* label;
    const char* empty_text; // shown while the slot has no card
    const char* const* patterns;
    int32_t pattern_count;
    const char* file_type;
};

// What the host-card service says of one slot's card; zeroed before `inspect`.
struct HostCardInfo {
    int32_t present; // 0 or 1 once normalised
    int32_t total;   // blocks
    int32_t used;    // blocks, 0..total
    char text[160];
};

// The port's own memory cards. Every callback answers 0 on success and may leave a reason in `error`
// (256 bytes); `path` outputs hold 512 bytes. Counts as offered only with `slots`, `select` and a count
// of 1 or 2.
struct ZorvatLauncherCHostCards {
    const HostCardSlotDesc* slots;
    int32_t count;
    void* user;
    int (*select)(void* user, int slot, const char* path, char* error, int error_size);
    int (*create)(void* user, int slot, const char* path, char* error, int error_size);
    int32_t switch_offered; // each slot has an on/off switch (`memcard_enabled` above 0: on)
    int (*inspect)(void* user, int slot, const char* path, HostCardInfo* info);
    int (*prepare_default)(void* user, int slot, char* path, int path_size, char* error, int error_size);
    int (*import)(void* user, int slot, const char* source, char* path, int path_size, char* error,
                  int error_size);
};

// What the port's Transfer Pak inspection says of a cartridge and its save; zeroed before the call.
struct TpakInfo {
    int32_t reserved; // not read
    char name[96];    // the cartridge's name
    char title[32];   // its header title
    char id[16];
    int32_t art;          // picture kind 0..4
    int32_t rom_refused;  // the cartridge may not be used
    int32_t save_refused; // the save may not be used
    char message[192];
};

// The Game Boy cartridges the port knows. `entry` fills the name (96 bytes) and, when the port already has
// the file, its path (4,096 bytes) and a non-zero `found`; `verify` answers non-zero when a chosen file is
// that cartridge.
struct ZorvatLauncherCTpakCatalog {
    void* user;
    int32_t count;
    int (*entry)(void* user, int index, char* name, int name_size, char* path, int path_size, int* found);
    int (*verify)(void* user, int index, const char* path);
    void* unused[4];
    int (*ready)(void* user);
    const char* (*last_error)(void* user);
};

// The game description's Transfer Pak table: the inspection of a cartridge (ROM path, save path or null),
// whether both files must be readable before Play, and the catalog (or null).
struct ZorvatLauncherCTpakSupport {
    int (*inspect)(const char* rom, const char* save, TpakInfo* info);
    int32_t file_checks;
    const ZorvatLauncherCTpakCatalog* catalog;
};

// One named disc of a game that spans several.
struct ZorvatLauncherCDisc {
    int32_t number;
    const char* label;
    const char* path;
};

// --- Settings

// The launcher works on a copy and hands it back once, at the end of its run. The netplay match block is
// the one part it writes outside that copy.
// clang-format off
#define ZORVAT_LAUNCHER_SETTINGS_FIELDS(X) \
    X(int32_t, output_method) /* 0 SDL renderer, 1 SDL software renderer, 2 OpenGL */ \
    X(int32_t, window_scale) \
    X(int32_t, fullscreen) /* 0 off, 1 borderless, 2 exclusive */ \
    X(int32_t, ignore_aspect_ratio) \
    X(int32_t, linear_filtering) \
    X(int32_t, widescreen_fixed) /* the 16:9 fixed view */ \
    X(int32_t, audio_enabled) \
    X(int32_t, audio_rate) /* in Hz */ \
    X(int32_t, volume) /* 0..100 */ \
    X(int32_t[8], input_source) /* per player: 0 none, 1 keyboard, 2 gamepad, higher kinds of the controller pages */ \
    X(int32_t[8], deadzone) /* per player, in percent */ \
    X(int32_t, skip_launcher) \
    X(int32_t, msu1_enabled) \
    X(char[512], msu1_dir) \
    X(int32_t[8], port_type) \
    X(int32_t, display_aspect) /* index into the aspect choice or the port's view-mode list */ \
    X(int32_t, window_width) /* 960, 1280, 1600 or 1920 */ \
    X(int32_t, renderer_index) \
    X(int32_t, supersampling) /* 1..4 */ \
    X(int32_t, anti_aliasing) /* 0, 2, 4, 8 */ \
    X(int32_t, texture_filter) \
    X(int32_t, screen_kind) \
    X(int32_t, frame_interpolation) \
    X(int32_t, interpolation_target) /* 0 the display's refresh, else frames per second */ \
    X(int32_t, spu_hq) \
    X(int32_t, skip_fmv) \
    X(int32_t, turbo_loads) \
    X(int32_t, game_language) \
    X(char[512], bios_path) \
    X(char[2][512], memcard_path) \
    X(int32_t[2], memcard_enabled) \
    X(char[128], audio_device) /* empty: the system's default */ \
    X(char[4][512], tpak_rom) \
    X(char[4][512], tpak_save) \
    X(int32_t[4], tpak_enabled) /* above 0 on, below 0 off, 0 on exactly when a cartridge image is set */ \
    /* The mouse as a controller. */ \
    X(int32_t, mouse_mode) \
    X(float, mouse_sensitivity) /* 0.01..0.5 */ \
    X(int32_t[4], mouse_options) \
    X(int32_t, mouse_last) \
    X(int32_t, integer_scale) \
    X(int32_t, hdpack_enabled) \
    X(char[512], hdpack_dir) \
    X(int32_t, ws_cells) /* 1..16, 0 meaning 8 */ \
    X(int32_t, adaptive_view) \
    X(char[64], netplay_name) \
    /* Written by the launch-record hand-off: a non-zero first int marks a settled match, the second int is */ \
    /* the local seat, the int at byte 140 the session number. The rest belongs to the port's netplay layer. */ \
    X(uint8_t[248], netplay_match) \
    X(char[8][40], pad_guid) \
    X(float, gyro_sensitivity) /* 0.25..4 */ \
    X(int32_t, sharp_fractional) \
    X(int32_t, affine_filter) \
    X(char[16], solar_zip) \
    X(char[8], solar_country) \
    X(int32_t, solar_source) /* 0 live, 1 fixed */ \
    X(int32_t, solar_fixed_level) /* 0..8 */ \
    X(int32_t, solar_full_sun) /* in W/m2, 300..1200 */ \
    X(int32_t, display_layout) \
    X(int32_t, multitap) \
    X(int32_t, multitap_analog) \
    X(int32_t, assist_tools) \
    X(int32_t[8][24], key_bindings) /* SDL scancode, 0 none, 513..517 mouse buttons 1..5 */ \
    X(int32_t[8][24], pad_bindings) /* 0 none, 1..32 button n-1, 100 + 2 x axis (+1 positive) */ \
    X(int32_t, player_count) \
    X(int32_t[16], shortcut_keys) \
    X(int32_t[16], shortcut_pads) \
    X(int32_t, rewind_depth) /* snapshots: 50, 100, 150 or 200 */ \
    X(int32_t, rewind_interval) /* frames between snapshots: 1, 4, 8, 12, 15 or 30 */ \
    X(char[64], console_nickname) \
    X(char[512], shader_path) \
    X(int32_t, fmv_filter) /* 1 nearest, 2 bilinear, 3 sharp, 4 bicubic */ \
    X(int32_t, vsync) /* 1 on, 2 off, 3 adaptive, 4 VRR */ \
    X(int32_t, image_patch_enabled) \
    X(char[512], image_patch_path) \
    X(char[512], prepared_patch_path) \
    X(char[41], prepared_patch_digest) \
    X(char[11], prepared_patch_note) \
    X(int32_t, rewind_enabled) \
    X(int32_t, selected_disc) /* 1-based */ \
    X(int32_t, virtual_stylus) \
    X(int32_t, frame_blend) \
    X(int32_t, run_ahead) /* frames, 0..4 */ \
    X(char[64], renderer_id) \
    X(int32_t[8], secondary_source) \
    X(int32_t, scanlines) \
    X(int32_t, scanline_strength) /* percent, 1..100 */ \
    X(int32_t, netplay_list_index) \
    X(int32_t, internal_resolution) \
    X(int32_t, zapper_mouse) /* -1 off, 1 on */ \
    X(int32_t, zapper_crosshair) /* -1 off, 1 on */ \
    X(int32_t, render_pipeline) \
    X(int32_t[2], render_pipeline_options) \
    X(int32_t, controller_view) \
    X(int32_t, automatic_quality) \
    X(int32_t, record_replay) \
    X(char[8][65], pad_identity) \
    X(char[8][64], pad_name) \
    X(char[64], msu1_pack) \
    X(int32_t[8], pad_slot) /* per seat: SDL instance id + 1 of the remembered gamepad, 0 none */
// clang-format on
struct ZorvatLauncherCSettings {
    ZORVAT_LAUNCHER_SETTINGS_FIELDS(ZORVAT_LAUNCHER_DECLARE)
};

// --- Fixed controller

// What the microphone test says of itself; zeroed before each call.
struct ZorvatLauncherCFixedControllerStatus {
    int32_t active; // a test is running
    float level;    // input level, 0..1
    char message[512];
    char detail[128]; // a muted status line
};

// One row of the port's own controller-type table.
struct PortTypeRow {
    int32_t id;
    uint32_t player_mask; // bit n: player n may use it
    int32_t player_limit; // chosen on seat 1: at most this many seats show; 0 no limit
    const char* label;
    const char* description;
    const char* art; // its picture under the assets folder, or null
};

// The cartridges a port passes around an online room. Every function slot may be null.
struct ZorvatLauncherCRoomCartridges {
    void* user;
    int32_t cart_count;
    int (*cart_get)(void* user, int index, char* name, int name_size, char* path, int path_size,
                    int* verified);
    void (*cart_set_path)(void* user, int index, const char* path);
    int (*cart_selected)(void* user); // 0 none, n: cartridge n - 1
    void (*cart_select)(void* user, int n);
    const char* (*cart_save_path)(void* user);
    void (*cart_set_save_path)(void* user, const char* path); // 56: where a dropped save goes
    int (*cart_ready)(void* user);
    const char* (*cart_footer)(void* user);
    int (*cart_busy)(void* user); // 80
    const char* cart_note;
    int32_t cart_transfer_pak;
    const char* (*cart_summary)(void* user); // 104
};

// A controller built into one port, such as a unit with a microphone; its box replaces the port's player
// panel. Texts are translated when drawn.
// The port's Assist Tools table (the description's assist table): its note, the fast-forward range in the
// port's speed units and the two integers the port keeps the speed and the shortcut mode in.
struct ZorvatLauncherCAssistTools {
    const char* note;
    int32_t fast_forward_min;   // 2 when not above 0
    int32_t fast_forward_max;   // at least the minimum
    int32_t fast_forward_scale; // speed units per 1x, 1..1000
    int32_t* fast_forward_speed;
    int32_t* fast_forward_toggle; // 0 Hold, 1 Toggle
};

struct ZorvatLauncherCFixedController {
    int32_t port;     // 0-based
    const char* name; // heading of its box; null or empty: none
    const char* subtitle;
    const char* description;
    const char* art; // its picture under the assets folder
    const char* choice_label;
    const char* const* choices; // the device choice, for example the host's microphones
    int32_t choice_count;
    int32_t* choice; // kept by the port, written by the launcher
    void* user_data;
    // operation 0 asks for the status, 1 starts the test, 2 stops it
    void (*mic_test)(void* user_data, int operation, int choice,
                     ZorvatLauncherCFixedControllerStatus* status);
    int32_t* mic_boost; // in dB, 0..30
    const char* const* button_labels;
    int32_t button_count;
};

// --- Game description

// The launcher only reads it, once at start-up and in the few places named in launcher_model.h.
// clang-format off
#define ZORVAT_LAUNCHER_GAME_INFO_FIELDS(X) \
    X(const char*, title) \
    X(const char*, second_text) \
    X(uint32_t, expected_crc32) \
    X(int32_t, crc32_given) \
    X(const uint8_t (*)[32], sha256_digests) \
    X(uint64_t, sha256_count) \
    X(const char* const*, sha1_texts) /* hexadecimal, any case */ \
    X(uint64_t, sha1_count) \
    X(int32_t, widescreen_offered) \
    X(int32_t, players) /* 0 means 2, else 1..8 */ \
    X(int32_t, msu1_offered) \
    X(const char*, msu1_patch_prompt) \
    X(const char*, msu1_patch) \
    X(const char*, native_save_path) \
    X(const char*, system_name) \
    X(const char*, system_id) \
    X(const char*, config_path) \
    X(const char*, keybinds_path) \
    X(int32_t, port_types_offered) \
    X(int32_t, multitap_analog_offered) \
    X(int32_t, default_port_type) /* 0..2 */ \
    X(int32_t, player_tabs) \
    X(int32_t, aspect_bits) /* non-zero offers the aspect choice; 2 adds 16:9, 4 adds 21:9 */ \
    X(int32_t, window_size_offered) \
    X(int32_t, renderer_choice_offered) \
    X(int32_t, internal_resolution_offered) \
    X(int32_t, video_option_switch) \
    X(int32_t, texture_filter_offered) \
    X(int32_t, screen_kind_offered) \
    X(int32_t, interpolation_offered) \
    X(int32_t, audio_option_switch) \
    X(int32_t, video_option_switch_2) \
    X(int32_t, further_switch) \
    X(int32_t, bios_required) \
    X(int32_t, deadzone_step) \
    X(const char*, media_noun) \
    X(const char* const*, languages) \
    X(int32_t, language_count) \
    X(int (*)(const char* path, ZorvatLauncherCDiscCheckResult* result), image_verify) /* the disc check */ \
    X(int (*)(const char* path, CardInspection* out), card_check) /* reads a card file; non-zero when it could */ \
    X(const char*, box_art) \
    X(const char* const*, view_modes) \
    X(int32_t, view_mode_count) \
    X(int32_t, aspect_row_switch) \
    X(const char* const*, audio_list) \
    X(int32_t, audio_list_count) \
    X(const char* const*, renderer_labels) \
    X(int32_t, renderer_count) \
    X(const char* const*, renderer_ids) \
    X(const char*, renderer_note) \
    X(int32_t, pak_count) /* 0..4 */ \
    X(const ZorvatLauncherCTpakSupport*, pak_table) \
    X(int32_t, controller_view_switch) \
    X(int32_t, mouse_offered) \
    X(int32_t, integer_scale_offered) \
    X(int32_t, hdpack_offered) \
    X(const char*, password_text_path) \
    X(const char*, save_row_text) /* the password row's label, or null */ \
    X(const char*, password_save_path) \
    X(const char*, password_name) /* what the game calls its password, the label when none is given */ \
    X(int32_t, password_save_size) /* 0 or less: 2,048 */ \
    X(int32_t, password_record_offset) /* of the 22-byte record in the save file */ \
    X(int32_t, light_gun_offered) \
    X(int32_t, solar_offered) \
    X(int32_t, adaptive_view_offered) \
    X(int32_t, netplay_offered) \
    X(const ZorvatLauncherCNetplayCallbacks*, netplay) \
    X(int32_t, netplay_auto_connect) \
    X(const char*, netplay_notice) \
    X(int32_t, netplay_extra_switch) \
    X(void*, card_check_context) /* not read: the card inspection takes none */ \
    X(const void*, generation_a) \
    X(const void*, setup_pointer_b) \
    X(const void*, setup_pointer_c) \
    X(const char*, rom_cfg_path) /* default "rom.cfg" */ \
    X(void*, sidecar_pointer) /* the user word of the two setup callbacks */ \
    /* Told the chosen image and BIOS when setup completes (a missing path is ""); the result is not used. */ \
    X(void (*)(void* user, const char* image_path, const char* bios_path), sidecar_callback) \
    X(const ZorvatLauncherCModProvider*, mod_provider) \
    X(int32_t, gyro_offered) \
    X(int32_t, sharp_fractional_offered) \
    X(int32_t, affine_filter_offered) \
    X(const char* const*, display_layouts) \
    X(int32_t, display_layout_count) \
    X(int32_t, setup_wizard_switch) \
    X(const void*, setup_pointer) \
    X(ZorvatLauncherCPrepareWithProgress, preparation_2) /* prepares the chosen image, telling its progress */ \
    X(ZorvatLauncherCPrepareWithReport, preparation_3) /* the same, and may be cancelled */ \
    X(const void*, generation_b) \
    X(ZorvatLauncherCPrepareWithProgress, rebuild_callback) \
    X(int32_t, preparation_switch_2) /* the host prepares every chosen image before it is adopted */ \
    X(int32_t, preparation_switch_3) /* a successful preparation goes on to a rebuild */ \
    X(const void*, rebuild_field) \
    X(const void*, setup_field) \
    X(ZorvatLauncherCPrepareWithProgress, pgo_callback) /* the FMV playback optimisation */ \
    X(const void*, pgo_field) \
    X(const void*, pgo_poll) \
    X(ZorvatLauncherCPrepareWithProgress, video_timing_callback) /* the FMV timing optimisation */ \
    X(const void*, video_timing_field) \
    X(const void*, video_timing_poll) \
    X(int32_t, setup_switch) \
    X(int32_t, rewind_offered) \
    X(int32_t, vsync_offered) \
    X(int32_t, bios_prepare_offered) \
    X(const void*, aspect_row_a) \
    X(const void*, aspect_row_b) \
    X(const ZorvatLauncherCSettings*, defaults) \
    X(int32_t, assist_switch) \
    X(const void*, assist_table) \
    X(const void*, credits) \
    X(int32_t, bindings_in_settings) \
    X(const char* const*, shortcut_labels) \
    X(int32_t, shortcut_count) /* 0..16 */ \
    X(int32_t, identity_offered) \
    X(const void*, identity_data) \
    X(int32_t, shader_offered) \
    X(int32_t, fmv_filter_offered) \
    X(const int32_t*, shortcut_default_keys) \
    X(const int32_t*, shortcut_default_pads) \
    X(int32_t, min_players) /* below 1 means 2 */ \
    X(int32_t, max_players) /* not below the minimum */ \
    X(int32_t, image_patch_offered) \
    X(const char*, image_patch_1) /* the folder of the patched-image cache */ \
    X(const char*, image_patch_2) /* the SHA-1 a patched image must have for this build, or empty */ \
    X(const void*, image_patch_3) \
    X(const ZorvatLauncherCDisc*, discs) \
    X(int32_t, disc_count) /* discs with non-empty names count, at most 8 */ \
    X(const char*, icon) \
    /* Told the disc paths (2 to 8) and BIOS when setup of a game of several discs completes. */ \
    X(void (*)(void* user, const char* const* disc_paths, int count, const char* bios_path), sidecar_pointer_2) \
    X(int32_t, virtual_stylus_offered) \
    X(const void*, image_path_callback) \
    X(int32_t, frame_blend_offered) \
    X(int32_t, run_ahead_offered) \
    X(int32_t, display_aspect_key) \
    X(int32_t, resume_mode) /* opened from a running game */ \
    X(int32_t, open_launcher_hotkey_offered) \
    X(int32_t, scanlines_offered) \
    X(const void*, netplay_list) \
    X(int32_t, netplay_list_count) /* 0..16 */ \
    X(const char* const*, image_patterns) \
    X(int32_t, image_pattern_count) \
    X(const char*, image_file_type) \
    X(const char*, bios_label) \
    X(const char* const*, bios_patterns) \
    X(int32_t, bios_pattern_count) \
    X(const char*, bios_file_type) \
    X(int (*)(const char* bios_path, ZorvatLauncherCBiosStatus* status), bios_verify) /* used without a check */ \
    X(const void*, bios_entry) \
    X(int32_t, bios_entry_given) \
    X(const char* const*, internal_resolution_labels) \
    X(const int32_t*, internal_resolution_values) \
    X(int32_t, internal_resolution_count) \
    X(const char*, internal_resolution_note) \
    X(int32_t, pipeline_offered) \
    X(void (*)(int entered), netplay_mode) \
    X(ZorvatLauncherCBiosPrepare, bios_prepare_callback) \
    X(const char*, bios_prepare_title) \
    X(const char*, bios_prepare_note) \
    X(const char*, bios_prepare_button) \
    X(const void*, bios_prepare_start) \
    X(const void*, bios_prepare_poll) \
    X(int32_t, highlighted_shortcut) /* 1-based */ \
    X(const int32_t*, texture_filter_values) \
    X(const char* const*, texture_filter_names) \
    X(int32_t, texture_filter_count) \
    X(const KnownDumpRow*, known_dumps) \
    X(int32_t, known_dump_count) \
    X(const char*, identify_text) /* one more sentence for the report of an image that is wrong or unknown */ \
    /* Names an image that matched nothing: writes a sentence into `name` and answers non-zero, or 0. */ \
    X(int (*)(void* user, const uint8_t* data, size_t size, char* name, int capacity), identify_callback) \
    X(void*, identify_context) \
    X(int32_t, player_limit) /* 1..1000 */ \
    X(int32_t, external_image) \
    X(const void*, external_image_pointer) \
    X(int32_t, external_image_value) \
    X(int32_t, display_controls_switch) \
    X(const ZorvatCardServiceApi*, card_service) \
    X(int32_t, vrr_offered) \
    X(int32_t, render_pipeline_switch) \
    X(int32_t, card_slots) \
    X(const char* (*)(void* context, const char* image_path), save_path) \
    X(void*, save_path_context) \
    X(int (*)(void* context, const char* path, void** data, size_t* size, char* error, int error_size), image_read) \
    X(void (*)(void* context, void* data), image_release) \
    X(void*, image_reader_context) \
    X(int32_t, mouse_pair_offered) \
    X(int32_t, gun_source_offered) \
    X(int32_t, pad_mode_offered) \
    X(int32_t, automatic_quality_offered) \
    X(int32_t, record_replay_offered) \
    X(const char*, record_replay_tooltip) \
    X(const void*, cover_buttons) \
    X(int32_t, shortcut_keys_fixed) \
    X(int32_t, screenshot_hotkey_offered) \
    /* Told a verified image when it is chosen, else null (with no reason buffer). Answers 0 to refuse it, */ \
    /* with why in `reason` (capacity bytes), or nothing there when it could not read the image again. */ \
    X(int (*)(const char* path, char* reason, int capacity), image_adopt_callback) \
    X(int32_t, capture_switch) \
    X(int32_t, display_refresh_rate) /* in Hz */ \
    X(int32_t, tpak_offered) \
    X(uint8_t, tab_port_mask) \
    X(const ZorvatLauncherCFixedController*, fixed_controller) \
    X(int32_t, fixed_shortcut_mask) \
    X(const ZorvatLauncherCRoomCartridges*, cartridge_library) \
    X(const void*, battery_import) \
    X(const ZorvatLauncherCHostCards*, host_cards) \
    X(const void*[2], dlc_import) \
    X(const char*, preparation_result_text) /* shown when a prepared image is ready */ \
    X(const char*, preparation_result_note) \
    X(const void*, dlc_picker_pointer) \
    X(int32_t, dlc_picker_count) \
    X(const void*, dlc_picker_pointer_2) \
    X(ZorvatLauncherCPrepareImage, image_preparation) /* prepares the chosen image */ \
    X(const void*[2], game_panel_pointers) \
    X(const void*, preparation_poll) \
    X(int32_t, game_panel_switch) \
    X(const void*[2], system_media_key_callbacks) \
    X(int32_t, game_panel_switch_2) \
    X(uint8_t[16], job_values) \
    X(int32_t, peripheral_count) \
    X(ZorvatLauncherCPeripheralSlot*, peripherals) /* written by the launcher */ \
    X(ZorvatLauncherCPeripheralAttach, peripheral_attach) \
    X(const void*, msu1_packs) /* 16-byte entries whose first word is the pack name */ \
    X(int32_t, msu1_pack_count) \
    X(int32_t, msu1_pack_switch) \
    X(const ZorvatLauncherCCustomContentImporter*, content_importer) \
    X(const ZorvatLauncherCMusicProvider*, music) \
    X(int32_t, player_override) /* 1..8 */ \
    X(const char* const*, extra_actions) \
    X(int32_t, extra_action_count) \
    X(const ZorvatLauncherCRomSourceProvider*, rom_sources) \
    X(const ZorvatLauncherCSaveImportProvider*, save_import) \
    X(const void*[3], dlc_providers) \
    X(int32_t, dlc_provider_value) \
    X(const void*, media_key_provider) \
    X(int32_t, dlc_offered) \
    X(int32_t, dlc_switch_2) \
    X(const void*, media_key_callback) \
    X(const void*, media_key_pointer) \
    X(int (*)(int value), media_options) /* stores "Show original system options"; 0 when it could not */ \
    X(const char*, preparation_text) /* the label while an image is prepared */ \
    X(const void*, preparation_value) \
    X(int32_t, cancel_switch) \
    X(const void*, cancel_callback) \
    X(const void*, game_panel_pointer) \
    X(const ZorvatLauncherCSystemFileProvider*, system_files) \
    X(int32_t, analog_hold_offered) \
    X(const PortTypeRow*, port_type_table) \
    X(int32_t, port_type_count) /* 1..12 */ \
    X(const char* (*)(const char* save_path, int flags), play_check) \
    /* How many seats show: the answer, at most the player count (0 or less shows one). */ \
    X(int (*)(void* user), player_limit_callback) \
    /* Non-zero when a shown player lacks the device its input choice needs (bit n: seat n has a device). */ \
    X(int (*)(void* user, uint32_t seats_with_device), missing_controller_callback) \
    X(void*, player_callback_user) \
    X(uint8_t, start_from_offered) /* the start-from list of recent states and boot replays */ \
    X(uint8_t, quick_mods_offered) /* the Quick Mods card and "Show in Quick Mods" */ \
    X(uint8_t, host_owns_setup_files) /* the port keeps the chosen paths itself: no sidecar file is written */ \
    X(uint8_t, negcon_offered) /* PS1: the NeGcon controller type */ \
    X(const char*, rom_patch_note) /* under the ROM patch row, or null */ \
    X(const char*, peripherals_title) /* heading of the Peripherals box; null: "Peripherals" */
// clang-format on
struct ZorvatLauncherCGameInfo {
    ZORVAT_LAUNCHER_GAME_INFO_FIELDS(ZORVAT_LAUNCHER_DECLARE)
};

// --- Save import

// One save the port found in a source and may import.
struct SaveImportChoice {
    int32_t id; // positive, unique within its entry
    int32_t enabled;
    char label[128];
    char note[256];
};

// What the port found for one content source; the launcher zeroes it before asking.
struct SaveImportEntry {
    int32_t valid;
    int32_t state; // 0..3; 2: saves were found and may be chosen
    int32_t reserved;
    char source[1024]; // the file or folder looked at; non-empty in state 2
    char note[512];
    int32_t choice_count;
    const SaveImportChoice* choices;
};

// The port's importer of other games' saves. The launcher runs both imports on a worker thread; each
// answers non-zero on success, and `error` (may be null) says why one failed.
struct ZorvatLauncherCSaveImportProvider {
    void* user;
    int (*get_entry)(void* user, int source, SaveImportEntry* entry);
    int (*import_choice)(void* user, int source, int choice_id);
    int (*import_file)(void* user, int source, const char* path);
    const char* (*error)(void* user);
};

// The port's memory-card service: two card slots (0 and 1), each with one draft that open, discard, copy,
// delete and import change; save and save as write the draft to its file, export writes one save to a file
// of its own. Every text the service hands out belongs to it and stays valid until its next call.
enum ZorvatCardOp : int32_t {
    ZORVAT_CARD_OP_OPEN = 0,
    ZORVAT_CARD_OP_DISCARD = 1,
    ZORVAT_CARD_OP_COPY = 2,
    ZORVAT_CARD_OP_DELETE = 3,
    ZORVAT_CARD_OP_IMPORT = 4,
    ZORVAT_CARD_OP_EXPORT = 5,
    ZORVAT_CARD_OP_SAVE = 6,
    ZORVAT_CARD_OP_SAVE_AS = 7,
    ZORVAT_CARD_OP_SET_PRIMARY_BACKUP = 8,
    ZORVAT_CARD_OP_SET_SECONDARY_BACKUP = 9,
};

// One save on a card. The five texts are never null. A frame is 16 x 16 pixels row by row, red in bits
// 0..7, green 8..15, blue 16..23, alpha 24..31 (0 transparent); only the first `frame_count` are meant.
struct ZorvatCardSaveInfo {
    const char* file; // the name in the card's directory
    const char* title;
    const char* region;
    const char* game_id;
    const char* raw_title; // as stored, Shift-JIS
    uint64_t size;         // bytes
    uint32_t block_count;
    uint32_t frame_count; // 0..3
    uint32_t frames[3][256];
};

// One slot as the service sees it. Texts may be null; `used_blocks` bit i is block i+1 (bits 0..14).
struct ZorvatCardInfo {
    const char* path;    // the card file, null for none
    const char* reason;  // why the card cannot be used; null or empty when it can
    const char* problem; // one line on a fault of the card; null or empty for none
    int32_t loaded;
    int32_t valid;
    int32_t structure_ok;
    int32_t writable;
    int32_t dirty;
    int32_t free_blocks; // 0..15
    uint16_t used_blocks;
    uint64_t revision; // changes with every change of the draft
    uint64_t save_count;
    const ZorvatCardSaveInfo* saves;
};

// One operation for `run`. `confirmed` is 1 only for what a confirmation prompt sends; `path` is never null
// (empty when the operation takes none).
struct ZorvatCardRequest {
    int32_t op; // a ZorvatCardOp
    int32_t slot;
    int32_t target_slot;
    int32_t confirmed;
    uint64_t index;    // of a save in the slot's list
    uint64_t revision; // of the draft the request was made from
    const char* path;
};

// Only version 1 is known; any other hides the card manager. `run` gets a zero-filled error buffer of
// `kZorvatCardErrorSize` bytes, answers nonzero on success and leaves one English sentence there on failure.
// `card` answers null or a description valid until the next call on the handle; `backup_folder` (which 0 the
// primary, 1 the secondary folder) null or empty when none is set.
constexpr int32_t kZorvatCardServiceVersion = 1;
constexpr size_t kZorvatCardErrorSize = 1024;
struct ZorvatCardServiceApi {
    int32_t version;
    void* (*create)();
    void (*destroy)(void* handle);
    const ZorvatCardInfo* (*card)(void* handle, int slot);
    int (*run)(void* handle, const ZorvatCardRequest* request, char* error, size_t error_size);
    const char* (*backup_folder)(void* handle, int which);
};

// --- Netplay callbacks

// One lobby of the lobby list; zeroed before `lobby_get` fills it.
struct NetplayLobbyRow {
    char id[40]; // the address to join; "lan:" and an endpoint for a LAN or direct lobby
    char name[160];
    int32_t players;
    int32_t max_players;
    int32_t password_required;
    int32_t latency_ms; // negative: unknown
    int32_t kind;       // 1: a two-console link lobby
    char country[4];
    int32_t spectators_allowed;
    int32_t spectator_capacity;
    int32_t spectators;
    int32_t latency_estimated;
};

// One member of the current room.
struct NetplayMemberRow {
    int32_t seat; // negative: the row index
    char name[64];
    char account_id[40];
    int32_t ready; // a verified copy of the game is selected
    int32_t host;
    int32_t ping_ms; // negative: unknown
    int32_t local;
    int32_t bios_known;
    int32_t has_scph_bios;
    int32_t runs_openbios;
    int32_t spectator;
    int32_t can_bring_card;
    int32_t has_card;
    int32_t card_offered;
    char country[4];
    int32_t mod_check;
    int32_t missing_mods;
    int32_t missing_files;
    char missing_file_list[256]; // package id, '/', feature id; items joined by ';'
};

// One player online on the lobby server.
struct NetplayOnlinePlayer {
    char name[64];
    char account_id[40];
    char country[4];
    char lobby_name[64];
    int32_t in_lobby;
    int32_t hosting;
    int32_t local;
};

// One chat line (lobby chat or server chat).
struct NetplayChatLine {
    char sender[64];
    char message_id[40];
    char sender_account[40];
    char text[256];
    int32_t from_local;
    int32_t notice;
    int32_t serial; // changes when a line is added
};

// An address this machine can host on.
struct NetplayHostAddress {
    char address[64];
    char label[64];
};

// One mod of the host's plan, as a guest sees it.
struct NetplayModPlanRow {
    char package_id[96];
    char version[32];
    char name[64];
    int32_t present;
    char note[96];
    int32_t built_in;
    int32_t reserved;
    char host_runs[192];   // lines split by '\n'
    char needs_files[192]; // feature ids joined by ','
};

// One automatch queue.
struct NetplayQueueRow {
    char id[48];
    char label[64];
    char description[128];
    char release[52];
};

// The match the automatch found.
struct NetplayMatchOffer {
    char opponent[64];
    char handle[64];
    char country[4];
    char queue_label[64];
    int32_t latency_ms; // negative: unknown
    int32_t seconds_left;
};

// The port's netplay service: a user word, then 125 pointer-sized slots. Every slot may be null and is
// tested before each call; every slot receives `user_data` first. Texts the slots return are borrowed and
// may be null. Slots that nothing here calls keep their byte position as `slot_NNN`.
struct ZorvatLauncherCNetplayCallbacks {
    void* user_data;
    const char* (*get_lobby_url)(void* ud);                      // 8: the lobby server in use
    void (*set_lobby_url)(void* ud, const char* url);            // 16
    void (*connect)(void* ud);                                   // 24: its presence offers online play
    int (*is_connected)(void* ud);                               // 32
    void (*poll)(void* ud);                                      // 40
    void (*set_player_name)(void* ud, const char* name);         // 48
    const char* (*local_name)(void* ud);                         // 56
    void (*request_lobby_list)(void* ud);                        // 64
    int (*lobby_count)(void* ud);                                // 72
    int (*lobby_get)(void* ud, int index, NetplayLobbyRow* out); // 80
    int (*local_address)(void* ud, char* out, int size);         // 88
    int (*public_address)(void* ud, char* out, int size);        // 96
    // 104: 0 created, -4 port in use or no free port, else failure.
    int (*create_lobby)(void* ud, const char* name, const char* endpoint, const char* password,
                        ZorvatLauncherCSettings* settings, int lan_only, int max_players);
    // 112: 0 joined, -2 wrong password, -3 no LAN or direct lobby at that address, else failure.
    int (*join_lobby)(void* ud, const char* lobby_id, const char* password, const char* local_bind);
    void (*leave_lobby)(void* ud, int value);                      // 120
    int (*in_lobby)(void* ud);                                     // 128
    int (*is_host)(void* ud);                                      // 136
    int (*member_count)(void* ud);                                 // 144
    int (*member_get)(void* ud, int index, NetplayMemberRow* out); // 152
    int (*host_move_member)(void* ud, int from_seat, int to_seat); // 160: 0 moved
    void* slot_168;
    void* slot_176;
    void (*set_mods_present)(void* ud, int every_lobby_mod_present);   // 184
    int (*start_match)(void* ud, ZorvatLauncherCSettings* settings);   // 192: 0 started
    int (*match_ready)(void* ud);                                      // 200
    void (*match_taken)(void* ud);                                     // 208
    int (*take_match)(void* ud, void* match_block);                    // 216: into 248 bytes
    int (*host_address)(void* ud, int index, NetplayHostAddress* out); // 224
    void (*kick_member)(void* ud, int seat);                           // 232
    const char* (*last_error)(void* ud);                               // 240
    void (*clear_last_error)(void* ud);                                // 248
    int (*get_input_delay)(void* ud);                                  // 256
    void (*set_input_delay)(void* ud, int frames);                     // 264
    int (*match_switch_a)(void* ud);                                   // 272
    void* slot_280;
    int (*room_size)(void* ud); // 288: the seats when above 1
    int (*match_switch_b)(void* ud);
    void* slot_304;
    int (*get_rollback)(void* ud); // 312
    void (*set_rollback)(void* ud, int on);
    int (*get_prediction)(void* ud); // 328
    void (*set_prediction)(void* ud, int frames);
    int (*get_multitap_analog)(void* ud); // 344
    void (*set_multitap_analog)(void* ud, int on);
    int (*is_connecting)(void* ud); // 360
    void* slot_368;
    void* slot_376;
    void* slot_384;
    void* slot_392;
    void (*cancel_mod_downloads)(void* ud);                   // 400
    int (*mod_download_progress)(void* ud);                   // 408: 0..99 while a Download All runs
    int (*mod_transfer_error)(void* ud, char* out, int size); // 416
    int (*link_capable)(void* ud);                            // 424
    int (*lobby_kind)(void* ud);                              // 432: 1 two-console link lobby
    void (*set_lobby_kind)(void* ud, int kind);
    void (*lobby_mods_changed)(void* ud); // 448
    int (*mod_plan_count)(void* ud);
    int (*mod_plan_get)(void* ud, int index, NetplayModPlanRow* out); // 464
    int (*mod_plan_missing)(void* ud);
    int (*download_all_mods)(void* ud);                              // 480: 0 started
    int (*mod_downloads_offered)(void* ud);                          // 488
    int (*download_mod)(void* ud, int index);                        // 496: 0 started, -2 already downloading
    int (*mod_download_state)(void* ud, int index);                  // 504: -2 failed, 0..99 percent
    int (*move_self)(void* ud, int seat);                            // 512: 0 moved
    int (*request_swap)(void* ud, int seat);                         // 520: 0 asked
    int (*incoming_swap)(void* ud, char* name, int size, int* seat); // 528
    void (*answer_swap)(void* ud, int accept);
    int (*swap_state)(void* ud); // 544: 1 waiting, -1 refused, 2 done
    void (*swap_state_seen)(void* ud);
    int (*spectators_allowed)(void* ud); // 560
    void (*set_spectators_allowed)(void* ud, int on);
    int (*spectators_offered)(void* ud); // 576
    int (*spectator_capacity)(void* ud);
    void* slot_592;
    void* slot_600;
    int (*spectator_base)(void* ud, int value);                   // 608
    void (*offer_memory_card)(void* ud, int has_card, int offer); // 616
    int (*guest_cards_allowed)(void* ud);
    void (*set_guest_cards_allowed)(void* ud, int on);  // 632
    int (*lobby_chat_send)(void* ud, const char* text); // 640: 0 sent
    int (*lobby_chat_count)(void* ud);
    int (*lobby_chat_get)(void* ud, int index, NetplayChatLine* out); // 656
    int (*host_may_spectate)(void* ud);
    int (*online_count)(void* ud); // 672
    int (*online_get)(void* ud, int index, NetplayOnlinePlayer* out);
    int (*server_chat_send)(void* ud, const char* text); // 688: 0 sent
    int (*server_chat_count)(void* ud);
    int (*server_chat_get)(void* ud, int index, NetplayChatLine* out); // 704
    int (*name_refused)(void* ud, const char* name);
    int (*signin_available)(void* ud); // 720
    int (*begin_signin)(void* ud);     // 728: 0 started
    int (*signin_state)(void* ud);     // 736: 1 waiting, 2 signed in, 3 not signed in
    const char* (*signed_in_name)(void* ud);
    const char* (*signed_in_handle)(void* ud); // 752
    const char* (*signin_message)(void* ud);
    void (*sign_out)(void* ud); // 768
    int (*display_name_refused)(void* ud, const char* name);
    int (*report_message)(void* ud, const char* const* message_ids, int count, const char* reason,
                          const char* note); // 784: 0 sent
    void (*push_blocked)(void* ud, const char* account_ids);
    void (*set_list_scope)(void* ud, int scope); // 800: 1 LAN and direct, 2 online
    int (*automatch_offered)(void* ud);
    int (*queue_count)(void* ud); // 816
    int (*queue_get)(void* ud, int index, NetplayQueueRow* out);
    int (*join_queue)(void* ud, const char* queue_id); // 832: 0 queued
    void (*leave_queue)(void* ud);
    int (*automatch_state)(void* ud); // 848: 0 idle, 1 queued, 2 offer, 3 waiting for the other player
    int (*queue_seconds)(void* ud);
    int (*queue_waiting)(void* ud); // 864
    int (*match_offer_get)(void* ud, NetplayMatchOffer* out);
    void (*answer_offer)(void* ud, int accept); // 880
    const char* (*automatch_message)(void* ud);
    int (*connection_type_count)(void* ud); // 896
    const char* (*connection_type_get)(void* ud, int index, int* id);
    int (*connection_type)(void* ud); // 912
    void (*set_connection_type)(void* ud, int id);
    int (*room_max_players)(void* ud, int lan, int profile_players); // 928: valid above 1
    int (*set_room_players)(void* ud, int players); // 936: below 0 unknown, else whether rollback stays on
    int (*parse_launch_record)(void* ud, const char* record, char* error, int error_size); // 944: 0 accepted
    void* slot_952;
    void (*browser_open_b)(void* ud, int value);         // 960
    int (*relay_info)(void* ud, char* out, int size);    // 968
    void (*set_local_ready)(void* ud, int ready);        // 976
    int (*relay_guest_unconnected)(void* ud, int value); // 984
    void (*browser_open_a)(void* ud, int value);         // 992: before browser_open_b, once a run
    const char* (*connection_type_label)(void* ud);      // 1000
};

// --- Layouts

static_assert(sizeof(ZorvatLauncherCFixedControllerStatus) == 648);
static_assert(offsetof(ZorvatLauncherCGameInfo, start_from_offered) == 1736 &&
              offsetof(ZorvatLauncherCGameInfo, quick_mods_offered) == 1737 &&
              offsetof(ZorvatLauncherCGameInfo, negcon_offered) == 1739 &&
              offsetof(ZorvatLauncherCGameInfo, rom_patch_note) == 1744 &&
              offsetof(ZorvatLauncherCGameInfo, peripherals_title) == 1752 &&
              sizeof(ZorvatLauncherCGameInfo) == 1760);
static_assert(sizeof(KnownDumpRow) == 48 && offsetof(KnownDumpRow, accepted) == 32);
static_assert(sizeof(ZorvatLauncherCBiosStatus) == 176 && sizeof(ZorvatLauncherCSystemFile) == 1992);
static_assert(sizeof(ZorvatLauncherCDiscCheckResult) == 376);
static_assert(offsetof(ZorvatLauncherCDiscCheckResult, layout_note) == 105 &&
              offsetof(ZorvatLauncherCDiscCheckResult, sbi_state) == 268);
static_assert(sizeof(ZorvatLauncherCRoomCartridges) == 112);
static_assert(offsetof(ZorvatLauncherCRoomCartridges, user) == 0 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_count) == 8 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_get) == 16 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_set_path) == 24 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_selected) == 32 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_select) == 40 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_save_path) == 48);
static_assert(offsetof(ZorvatLauncherCRoomCartridges, cart_set_save_path) == 56 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_ready) == 64 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_footer) == 72 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_busy) == 80 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_note) == 88 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_transfer_pak) == 96 &&
              offsetof(ZorvatLauncherCRoomCartridges, cart_summary) == 104);
static_assert(sizeof(ZorvatLauncherCNetplayCallbacks) == 126 * 8);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, get_lobby_url) == 8);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, is_host) == 136 &&
              offsetof(ZorvatLauncherCNetplayCallbacks, member_count) == 144);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, start_match) == 192);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, match_taken) == 208 &&
              offsetof(ZorvatLauncherCNetplayCallbacks, take_match) == 216);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, clear_last_error) == 248);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, get_rollback) == 312);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, cancel_mod_downloads) == 400);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, spectator_base) == 608);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, room_max_players) == 928 &&
              offsetof(ZorvatLauncherCNetplayCallbacks, set_room_players) == 936 &&
              offsetof(ZorvatLauncherCNetplayCallbacks, parse_launch_record) == 944);
static_assert(offsetof(ZorvatLauncherCNetplayCallbacks, connection_type_label) == 1000);
static_assert(sizeof(NetplayLobbyRow) == 240);
static_assert(offsetof(NetplayLobbyRow, players) == 200 && offsetof(NetplayLobbyRow, country) == 220 &&
              offsetof(NetplayLobbyRow, latency_estimated) == 236);
static_assert(sizeof(NetplayMemberRow) == 424);
static_assert(offsetof(NetplayMemberRow, account_id) == 68 && offsetof(NetplayMemberRow, ready) == 108 &&
              offsetof(NetplayMemberRow, ping_ms) == 116 && offsetof(NetplayMemberRow, spectator) == 136 &&
              offsetof(NetplayMemberRow, country) == 152 && offsetof(NetplayMemberRow, mod_check) == 156 &&
              offsetof(NetplayMemberRow, missing_file_list) == 168);
static_assert(sizeof(NetplayOnlinePlayer) == 184);
static_assert(offsetof(NetplayOnlinePlayer, country) == 104 &&
              offsetof(NetplayOnlinePlayer, lobby_name) == 108 &&
              offsetof(NetplayOnlinePlayer, in_lobby) == 172 && offsetof(NetplayOnlinePlayer, local) == 180);
static_assert(sizeof(NetplayChatLine) == 412);
static_assert(offsetof(NetplayChatLine, message_id) == 64 &&
              offsetof(NetplayChatLine, sender_account) == 104 && offsetof(NetplayChatLine, text) == 144 &&
              offsetof(NetplayChatLine, from_local) == 400 && offsetof(NetplayChatLine, serial) == 408);
static_assert(sizeof(NetplayHostAddress) == 128 && offsetof(NetplayHostAddress, label) == 64);
static_assert(sizeof(NetplayModPlanRow) == 684);
static_assert(offsetof(NetplayModPlanRow, version) == 96 && offsetof(NetplayModPlanRow, name) == 128 &&
              offsetof(NetplayModPlanRow, present) == 192 && offsetof(NetplayModPlanRow, note) == 196 &&
              offsetof(NetplayModPlanRow, built_in) == 292 && offsetof(NetplayModPlanRow, host_runs) == 300 &&
              offsetof(NetplayModPlanRow, needs_files) == 492);
static_assert(sizeof(NetplayQueueRow) == 292);
static_assert(offsetof(NetplayQueueRow, label) == 48 && offsetof(NetplayQueueRow, description) == 112 &&
              offsetof(NetplayQueueRow, release) == 240);
static_assert(sizeof(NetplayMatchOffer) == 204);
static_assert(offsetof(NetplayMatchOffer, handle) == 64 && offsetof(NetplayMatchOffer, country) == 128 &&
              offsetof(NetplayMatchOffer, queue_label) == 132 &&
              offsetof(NetplayMatchOffer, latency_ms) == 196 &&
              offsetof(NetplayMatchOffer, seconds_left) == 200);
static_assert(sizeof(ZorvatLauncherCPeripheralDevice) == 16 &&
              sizeof(ZorvatLauncherCPeripheralConfig) == 1032);
static_assert(offsetof(ZorvatLauncherCPeripheralSlot, current) == 20 &&
              offsetof(ZorvatLauncherCPeripheralSlot, ready) == 1052 &&
              offsetof(ZorvatLauncherCPeripheralSlot, hint) == 1056 &&
              offsetof(ZorvatLauncherCPeripheralSlot, error) == 1216 &&
              offsetof(ZorvatLauncherCPeripheralSlot, owner_port) == 1472 &&
              offsetof(ZorvatLauncherCPeripheralSlot, rom_device) == 1476 &&
              sizeof(ZorvatLauncherCPeripheralSlot) == 1480);
static_assert(sizeof(CardInspection) == 24 && offsetof(CardInspection, used) == 8);
static_assert(sizeof(HostCardSlotDesc) == 40 && sizeof(HostCardInfo) == 172);
static_assert(offsetof(ZorvatLauncherCHostCards, select) == 24 &&
              offsetof(ZorvatLauncherCHostCards, switch_offered) == 40 &&
              offsetof(ZorvatLauncherCHostCards, import) == 64 && sizeof(ZorvatLauncherCHostCards) == 72);
static_assert(offsetof(TpakInfo, title) == 100 && offsetof(TpakInfo, art) == 148 &&
              offsetof(TpakInfo, message) == 160 && sizeof(TpakInfo) == 352);
static_assert(offsetof(ZorvatLauncherCTpakCatalog, verify) == 24 &&
              offsetof(ZorvatLauncherCTpakCatalog, ready) == 64 &&
              offsetof(ZorvatLauncherCTpakCatalog, last_error) == 72 &&
              sizeof(ZorvatLauncherCTpakCatalog) == 80);
static_assert(sizeof(ZorvatLauncherCTpakSupport) == 24);
static_assert(sizeof(SaveImportChoice) == 392);
static_assert(offsetof(SaveImportEntry, note) == 1036 && offsetof(SaveImportEntry, choice_count) == 1548 &&
              offsetof(SaveImportEntry, choices) == 1552 && sizeof(SaveImportEntry) == 1560);
static_assert(sizeof(ZorvatLauncherCSaveImportProvider) == 5 * 8);
static_assert(sizeof(ZorvatCardSaveInfo) == 3128 && offsetof(ZorvatCardSaveInfo, size) == 40 &&
              offsetof(ZorvatCardSaveInfo, frame_count) == 52 && offsetof(ZorvatCardSaveInfo, frames) == 56);
static_assert(sizeof(ZorvatCardSaveInfo::frames) == 3 * 256 * 4);
static_assert(sizeof(ZorvatCardInfo) == 80 && offsetof(ZorvatCardInfo, loaded) == 24 &&
              offsetof(ZorvatCardInfo, used_blocks) == 48 && offsetof(ZorvatCardInfo, revision) == 56 &&
              offsetof(ZorvatCardInfo, saves) == 72);
static_assert(sizeof(ZorvatCardRequest) == 40 && offsetof(ZorvatCardRequest, index) == 16 &&
              offsetof(ZorvatCardRequest, revision) == 24 && offsetof(ZorvatCardRequest, path) == 32);
static_assert(sizeof(ZorvatCardServiceApi) == 6 * 8 && offsetof(ZorvatCardServiceApi, create) == 8 &&
              offsetof(ZorvatCardServiceApi, run) == 32 &&
              offsetof(ZorvatCardServiceApi, backup_folder) == 40);
static_assert(sizeof(ZorvatCardOp) == 4 && ZORVAT_CARD_OP_SET_SECONDARY_BACKUP == 9);
static_assert(offsetof(ZorvatLauncherCSettings, netplay_match) % 4 == 0);
static_assert(offsetof(ZorvatLauncherCSettings, pad_slot) + 32 == sizeof(ZorvatLauncherCSettings));

// Every field in order, for the layout checks below and the probe's dump.
// clang-format off
#define ZORVAT_LAUNCHER_LOBBY_ROW_FIELDS(X) \
    X(id) X(name) X(players) X(max_players) X(password_required) X(latency_ms) X(kind) X(country) \
    X(spectators_allowed) X(spectator_capacity) X(spectators) X(latency_estimated)
#define ZORVAT_LAUNCHER_SAVE_IMPORT_CHOICE_FIELDS(X) X(id) X(enabled) X(label) X(note)
#define ZORVAT_LAUNCHER_SAVE_IMPORT_ENTRY_FIELDS(X) \
    X(valid) X(state) X(reserved) X(source) X(note) X(choice_count) X(choices)
#define ZORVAT_LAUNCHER_SAVE_IMPORT_PROVIDER_FIELDS(X) X(user) X(get_entry) X(import_choice) X(import_file) X(error)
#define ZORVAT_LAUNCHER_CARD_SAVE_INFO_FIELDS(X) \
    X(file) X(title) X(region) X(game_id) X(raw_title) X(size) X(block_count) X(frame_count) X(frames)
#define ZORVAT_LAUNCHER_CARD_INFO_FIELDS(X) \
    X(path) X(reason) X(problem) X(loaded) X(valid) X(structure_ok) X(writable) X(dirty) X(free_blocks) \
    X(used_blocks) X(revision) X(save_count) X(saves)
#define ZORVAT_LAUNCHER_CARD_REQUEST_FIELDS(X) X(op) X(slot) X(target_slot) X(confirmed) X(index) X(revision) X(path)
#define ZORVAT_LAUNCHER_CARD_SERVICE_FIELDS(X) X(version) X(create) X(destroy) X(card) X(run) X(backup_folder)
#define ZORVAT_LAUNCHER_FIXED_CONTROLLER_FIELDS(X) \
    X(port) X(name) X(subtitle) X(description) X(art) X(choice_label) X(choices) X(choice_count) X(choice) \
    X(user_data) X(mic_test) X(mic_boost) X(button_labels) X(button_count)
#define ZORVAT_LAUNCHER_FIXED_CONTROLLER_STATUS_FIELDS(X) \
    X(active) X(level) X(message) X(detail)
#define ZORVAT_LAUNCHER_NETPLAY_CALLBACKS_FIELDS(X) \
    X(user_data) X(get_lobby_url) X(set_lobby_url) X(connect) X(is_connected) X(poll) X(set_player_name) \
    X(local_name) X(request_lobby_list) X(lobby_count) X(lobby_get) X(local_address) X(public_address) \
    X(create_lobby) X(join_lobby) X(leave_lobby) X(in_lobby) X(is_host) X(member_count) X(member_get) \
    X(host_move_member) X(slot_168) X(slot_176) X(set_mods_present) X(start_match) X(match_ready) X(match_taken) \
    X(take_match) X(host_address) X(kick_member) X(last_error) X(clear_last_error) X(get_input_delay) \
    X(set_input_delay) X(match_switch_a) X(slot_280) X(room_size) X(match_switch_b) X(slot_304) X(get_rollback) \
    X(set_rollback) X(get_prediction) X(set_prediction) X(get_multitap_analog) X(set_multitap_analog) \
    X(is_connecting) X(slot_368) X(slot_376) X(slot_384) X(slot_392) X(cancel_mod_downloads) \
    X(mod_download_progress) X(mod_transfer_error) X(link_capable) X(lobby_kind) X(set_lobby_kind) \
    X(lobby_mods_changed) X(mod_plan_count) X(mod_plan_get) X(mod_plan_missing) X(download_all_mods) \
    X(mod_downloads_offered) X(download_mod) X(mod_download_state) X(move_self) X(request_swap) X(incoming_swap) \
    X(answer_swap) X(swap_state) X(swap_state_seen) X(spectators_allowed) X(set_spectators_allowed) \
    X(spectators_offered) X(spectator_capacity) X(slot_592) X(slot_600) X(spectator_base) X(offer_memory_card) \
    X(guest_cards_allowed) X(set_guest_cards_allowed) X(lobby_chat_send) X(lobby_chat_count) X(lobby_chat_get) \
    X(host_may_spectate) X(online_count) X(online_get) X(server_chat_send) X(server_chat_count) \
    X(server_chat_get) X(name_refused) X(signin_available) X(begin_signin) X(signin_state) X(signed_in_name) \
    X(signed_in_handle) X(signin_message) X(sign_out) X(display_name_refused) X(report_message) X(push_blocked) \
    X(set_list_scope) X(automatch_offered) X(queue_count) X(queue_get) X(join_queue) X(leave_queue) \
    X(automatch_state) X(queue_seconds) X(queue_waiting) X(match_offer_get) X(answer_offer) X(automatch_message) \
    X(connection_type_count) X(connection_type_get) X(connection_type) X(set_connection_type) \
    X(room_max_players) X(set_room_players) X(parse_launch_record) X(slot_952) X(browser_open_b) X(relay_info) \
    X(set_local_ready) X(relay_guest_unconnected) X(browser_open_a) X(connection_type_label)
// clang-format on

namespace zorvat_launcher_layout {
// True when each field starts after the previous one ends, and the last one ends the record (up to its
// closing alignment).
template <size_t N>
constexpr bool in_order(const size_t (&offsets)[N], const size_t (&sizes)[N], size_t record) {
    for (size_t i = 1; i < N; ++i)
        if (offsets[i] < offsets[i - 1] + sizes[i - 1]) return false;
    return offsets[N - 1] + sizes[N - 1] <= record && record - (offsets[N - 1] + sizes[N - 1]) < 8;
}

#define ZORVAT_LAUNCHER_OFFSET(field) offsetof(ZORVAT_LAUNCHER_RECORD, field),
#define ZORVAT_LAUNCHER_SIZE(field) sizeof(ZORVAT_LAUNCHER_RECORD::field),
#define ZORVAT_LAUNCHER_TYPED_OFFSET(type, field) ZORVAT_LAUNCHER_OFFSET(field)
#define ZORVAT_LAUNCHER_TYPED_SIZE(type, field) ZORVAT_LAUNCHER_SIZE(field)
#define ZORVAT_LAUNCHER_CHECK_WITH(name, LIST, OFFSET, SIZE)                                                 \
    constexpr size_t name##_offsets[] = {LIST(OFFSET)};                                                      \
    constexpr size_t name##_sizes[] = {LIST(SIZE)};                                                          \
    static_assert(in_order(name##_offsets, name##_sizes, sizeof(ZORVAT_LAUNCHER_RECORD)),                    \
                  #name " out of order");
#define ZORVAT_LAUNCHER_CHECK(name, LIST)                                                                    \
    ZORVAT_LAUNCHER_CHECK_WITH(name, LIST, ZORVAT_LAUNCHER_OFFSET, ZORVAT_LAUNCHER_SIZE)
#define ZORVAT_LAUNCHER_CHECK_TYPED(name, LIST)                                                              \
    ZORVAT_LAUNCHER_CHECK_WITH(name, LIST, ZORVAT_LAUNCHER_TYPED_OFFSET, ZORVAT_LAUNCHER_TYPED_SIZE)

#define ZORVAT_LAUNCHER_RECORD ZorvatLauncherCSettings
ZORVAT_LAUNCHER_CHECK_TYPED(settings, ZORVAT_LAUNCHER_SETTINGS_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatLauncherCGameInfo
ZORVAT_LAUNCHER_CHECK_TYPED(game_info, ZORVAT_LAUNCHER_GAME_INFO_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatLauncherCFixedController
ZORVAT_LAUNCHER_CHECK(fixed_controller, ZORVAT_LAUNCHER_FIXED_CONTROLLER_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatLauncherCFixedControllerStatus
ZORVAT_LAUNCHER_CHECK(fixed_controller_status, ZORVAT_LAUNCHER_FIXED_CONTROLLER_STATUS_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatLauncherCNetplayCallbacks
ZORVAT_LAUNCHER_CHECK(netplay_callbacks, ZORVAT_LAUNCHER_NETPLAY_CALLBACKS_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD NetplayLobbyRow
ZORVAT_LAUNCHER_CHECK(lobby_row, ZORVAT_LAUNCHER_LOBBY_ROW_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD SaveImportChoice
ZORVAT_LAUNCHER_CHECK(save_import_choice, ZORVAT_LAUNCHER_SAVE_IMPORT_CHOICE_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD SaveImportEntry
ZORVAT_LAUNCHER_CHECK(save_import_entry, ZORVAT_LAUNCHER_SAVE_IMPORT_ENTRY_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatLauncherCSaveImportProvider
ZORVAT_LAUNCHER_CHECK(save_import_provider, ZORVAT_LAUNCHER_SAVE_IMPORT_PROVIDER_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatCardSaveInfo
ZORVAT_LAUNCHER_CHECK(card_save_info, ZORVAT_LAUNCHER_CARD_SAVE_INFO_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatCardInfo
ZORVAT_LAUNCHER_CHECK(card_info, ZORVAT_LAUNCHER_CARD_INFO_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatCardRequest
ZORVAT_LAUNCHER_CHECK(card_request, ZORVAT_LAUNCHER_CARD_REQUEST_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#define ZORVAT_LAUNCHER_RECORD ZorvatCardServiceApi
ZORVAT_LAUNCHER_CHECK(card_service, ZORVAT_LAUNCHER_CARD_SERVICE_FIELDS)
#undef ZORVAT_LAUNCHER_RECORD
#undef ZORVAT_LAUNCHER_CHECK_TYPED
#undef ZORVAT_LAUNCHER_CHECK
#undef ZORVAT_LAUNCHER_CHECK_WITH
#undef ZORVAT_LAUNCHER_TYPED_SIZE
#undef ZORVAT_LAUNCHER_TYPED_OFFSET
#undef ZORVAT_LAUNCHER_SIZE
#undef ZORVAT_LAUNCHER_OFFSET
} // namespace zorvat_launcher_layout
