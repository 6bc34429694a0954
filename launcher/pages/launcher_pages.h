// What the launcher core asks of its pages: the game-setup and media pages, the input pages, the settings
// pages and the mods and online pages. Until a page exists, launcher/stand_ins/no_pages.cpp answers for it
// with the least its caller accepts (nothing to show, nothing ready, nothing done). The image, its identity,
// the sidecars, the launch gate and the patches are complete (model/launcher_model/media.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/bindings/pad_profiles.h"
#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/model/launcher_seats.h"

struct LauncherTheme;
struct LauncherGamepadInfo;
union SDL_Event;

// --- Game setup and media

void draw_dashboard(LauncherModel* model, const LauncherTheme* theme, float width);
void draw_credits(LauncherModel* model, const LauncherTheme* theme);
void draw_custom_content(LauncherModel* model, const LauncherTheme* theme);
void draw_footer(LauncherModel* model, const LauncherTheme* theme);
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme* theme);
void cover_show(LauncherModel* model);

void launcher_model_cancel_prepare(LauncherModel* model);
void launcher_model_start_pending_prepare(LauncherModel* model);
void launcher_model_start_pending_mod_import(LauncherModel* model);
void launcher_model_poll_prepare_disc(LauncherModel* model);
void launcher_model_start_prepare_disc(LauncherModel* model, const char* path);
bool launcher_model_set_system_media_key_path(LauncherModel* model, const char* path);
bool launcher_model_set_system_file(LauncherModel* model, const char* id, const char* path);

void launcher_model_import_mod_resource(LauncherModel* model, const char* package, const char* feature,
                                        const char* resource, const char* path);

void launcher_model_refresh_bios_status(LauncherModel* model);
bool launcher_model_bios_prepare_available(const LauncherModel* model);
const char* launcher_model_bios_prepare_note(const LauncherModel* model);
const char* launcher_model_bios_prepare_button(const LauncherModel* model);
bool launcher_model_bundled_bios_offered(const LauncherModel* model);
void launcher_model_bios_confirm_accept(LauncherModel* model);
void launcher_model_bios_confirm_cancel(LauncherModel* model);
void launcher_model_request_bios_path(LauncherModel* model, const char* path);
void launcher_model_bios_play_generate(LauncherModel* model);
void launcher_model_bios_play_use_openbios(LauncherModel* model);
void launcher_model_bios_play_cancel(LauncherModel* model);
void launcher_model_pgo_confirm_accept(LauncherModel* model);
void launcher_model_pgo_confirm_cancel(LauncherModel* model);
void launcher_model_fmv_timing_confirm_accept(LauncherModel* model);
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* model);

// The port's source record, with the picker filter of its own that a source may give.
using LauncherRomSource = ZorvatLauncherCRomSource;

void launcher_model_import_sram(LauncherModel* model, const char* source_path, const char* save_path);
const char* launcher_model_native_save_path(const LauncherModel* model);

// --- Input ports and bindings

bool try_capture(LauncherModel* model, const SDL_Event* event);
int selected_capture_pad_instance(const LauncherModel* model);
// Whether the port's cartridge library follows the lobby connection.
bool launcher_model_cartridge_lobby_switch(const LauncherModel* model);
void draw_assist_tools(LauncherModel* model, const LauncherTheme* theme);

// --- Saves, settings and start list

struct LauncherPanel;
void draw_settings(LauncherModel* model, const LauncherTheme* theme);
const LauncherPanel* find_composed(const char* const* panel_ids, const char* name,
                                   const LauncherModel* model);
void launcher_panel_draw(const LauncherPanel* panel, LauncherModel* model, const LauncherTheme* theme);
void panel_hotkeys_draw(LauncherModel* model, const LauncherTheme* theme);
// The settings rows' label column, and the compact one of the card tables.
extern bool g_psx_compact_settings;
void row_label_right(const char* label, const LauncherTheme* theme, float control_width);
float settings_fit_w(const char* label, const LauncherTheme* theme, float content_width, bool with_arrow);
bool draw_audio_buffer_slider(const char* name, int* milliseconds);

namespace card_manager_ui {
struct Card {
    uint8_t unsaved;
};
struct Picker {
    int32_t kind;
    char start_path[1024];
    void (*done)(const char* path);
};
extern Card cards[2];
extern int guard; // 4: close the launcher
extern bool open;
extern uint8_t exit_ready;
extern Picker picker;
extern char notice[256];
void draw(LauncherModel* model);
void shutdown();
void continue_guard();
} // namespace card_manager_ui

namespace cardpicker {
struct Request {
    int32_t save;
    const char* title;
    const char* start_path;
};
struct Result {
    char path[1024];
    char error[256];
};
// An empty path means cancelled.
Result choose(const Request& request, Result (*dialog)(const Request& request),
              void (*report)(const char* error));
} // namespace cardpicker

// --- Mods and online pages

void draw_netplay(LauncherModel* model, const LauncherTheme* theme);
void draw_mods(LauncherModel* model, const LauncherTheme* theme);
void draw_lobby(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_mode_page(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_signin_page(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_player_modal(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_host_modal(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_automatch_modal(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_report_modal(LauncherModel* model, const LauncherTheme* theme);

// A long provider operation on its own thread. Progress and message are guarded by `lock`.
struct LauncherModCommitJob {
    std::thread thread;
    std::atomic<uint8_t> finished{0};
    std::atomic<uint8_t> cancel{0};
    std::mutex lock;
    float progress = -1; // -1: an endless bar
    char message[1024] = {};
    char error[1024] = {};
    uint8_t active = 0, start_pending = 0, ok = 0;
    int (*run)(LauncherModCommitJob* job, void* context, const char* argument) = nullptr;
    int (*cancel_step)(LauncherModCommitJob* job, void* context) = nullptr;
    void (*error_step)(LauncherModCommitJob* job, void* context) = nullptr;
    void* context = nullptr;
    char argument[1024] = {};
};
void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool cancelling);

struct LauncherModPreparation {
    LauncherModCommitJob job;
    const ZorvatLauncherCModProvider* provider = nullptr;
    char observed_path[1024] = {};
    uint64_t observed_revision = 0;
    uint8_t revision_known = 0, commit_wanted = 0, observed = 0, guarded = 0;
    int (*prepare)(void* user, const char* image_path) = nullptr;
    int (*commit)(void* user, const char* image_path) = nullptr;
    const char* (*error)(void* user) = nullptr;
    void* user = nullptr;
    char path[1024] = {};
    char error_text[1024] = {};

    bool observe(const ZorvatLauncherCModProvider* table, const char* image_path, uint64_t revision);
    int request(const ZorvatLauncherCModProvider* table, const char* image_path,
                bool commit_too); // 1 ready, 3 failed
    static bool read_revision(const ZorvatLauncherCModProvider* table, uint64_t* revision);
};

// One import through the port's save importer, run by the frame loop's save-import job; the job is the
// context of both steps (it comes first), the argument the chosen file.
struct SaveImportState {
    LauncherModCommitJob job;
    const ZorvatLauncherCSaveImportProvider* provider = nullptr;
    int32_t source_index = 0;
    int32_t choice_id = 0;
    bool by_choice = false;

    // The provider's answer; non-zero is success.
    static int run(LauncherModCommitJob* job, void* context, const char* path);
    // Puts the provider's error text, or "The save operation failed.", into the job's error text.
    static void error(LauncherModCommitJob* job, void* context);
};
extern LauncherModCommitJob* s_save_import;
extern LauncherModCommitJob* s_launch_commit;

bool launch_play_now(LauncherModel* model);
int press_play(LauncherModel* model);
bool mod_commit_launch(LauncherModel* model);
// The provider's error text, or "The mod operation failed.", in the mod status line.
void mod_note_error(LauncherModel* model);
void apply_mod_feature(LauncherModel* model, const ZorvatLauncherCModFeature* feature, int enable);

int np_debug_lan_command(LauncherModel* model, const char* command); // 0 not yet, >0 done, <0 refused
const char* np_effective_name(const LauncherModel* model);
void np_open_name_modal(LauncherModel* model);
bool np_lobby_mods_summary(const LauncherModel* model, char* out, size_t capacity);
void np_save_network_settings(LauncherModel* model);
void np_connect_and_list(LauncherModel* model);
// What the footer reads of the lobby for one frame.
struct LauncherLobbySnapshot {
    bool is_host;
    int32_t members;
    bool game_missing;            // the local copy of the game is not chosen
    int32_t local_mods_missing;   // mod files the local player lacks
    int32_t not_ready;            // members not ready
    int32_t members_mods_missing; // members lacking mod files
};
void np_lobby_snapshot(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table,
                       LauncherLobbySnapshot* snapshot);
void np_lobby_start(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);
void lobby_pick_game_rom(LauncherModel* model);
// Checks the disc, asks for a name when none is set, connects and opens the Host Lobby dialog.
void footer_host_action(LauncherModel* model);
// The automatch queue as the table reports it: state 1 queued, 2 and 3 an offer awaits an answer.
struct LauncherAutomatchState {
    bool supported;     // the build has automatch
    bool server_offers; // the lobby server offers it
    int32_t state;
    int32_t waiting;
    int32_t seconds; // queued for
    int32_t offers;  // pending offers
};
void np_automatch_state(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table,
                        LauncherAutomatchState* state);
// Joins the queue; on failure shows the table's error text or "Could not join the automatch queue.".
bool np_automatch_queue(LauncherModel* model, const char* text);
void np_automatch_leave(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);
bool np_valid_port(const char* text);
void np_ingest_last_error(LauncherModel* model);

struct LauncherModBindingCapture {
    int armed;
    uint8_t wheel_allowed;
    char result[64]; // "key:N", "mouse:N", "wheel:up", "wheel:down"; empty when cancelled
    uint32_t owner;  // the ImGui id of the key-binding widget that captures; 0 none
    int32_t slot;    // its entry 0..2
    int32_t frame;   // the ImGui frame in which the owner last drew
};
extern LauncherModBindingCapture s_mod_binding_capture;
