// What the launcher core asks of its pages: the game-setup and media pages, the input pages, the settings
// pages and the mods and online pages. The image, its identity,
// the sidecars, the launch gate and the patches are complete (model/launcher_model/media.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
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
#include "launcher/pages/cards/card_manager.h"
#include "launcher/pages/cards/card_picker.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/pages/settings/settings_view.h"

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

// The registry and the panels' draw functions: launcher/pages/settings/panel_registry.h.
void draw_settings(LauncherModel* model, const LauncherTheme* theme);

// The Memory Card Manager (launcher/pages/cards/card_manager.h) and its file dialogs
// (launcher/pages/cards/card_picker.h).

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

// A long provider operation on its own thread. Progress and message are guarded by `lock`; `finished` is
// set by the worker as its very last step, `cancel` by the UI thread. `run` is the operation (the job and
// `context` first), `cancel_step` marks a job that can be cancelled, `error_step` fills `error` after a
// failed run.
struct LauncherModCommitJob {
    std::thread thread;
    std::atomic<uint8_t> finished{0};
    std::atomic<uint8_t> cancel{0};
    std::mutex lock;
    float progress = -1; // -1: an endless bar
    char message[1024] = {};
    char error[1024] = {}; // why the job failed
    uint8_t active = 0, start_pending = 0, ok = 0;
    int (*run)(LauncherModCommitJob* job, void* context, const char* argument) = nullptr;
    int (*cancel_step)(LauncherModCommitJob* job, void* context) = nullptr;
    void (*error_step)(LauncherModCommitJob* job, void* context) = nullptr;
    void* context = nullptr;
    char argument[1024] = {};

    LauncherModCommitJob() = default;
    LauncherModCommitJob(const LauncherModCommitJob&) = delete;
    LauncherModCommitJob& operator=(const LauncherModCommitJob&) = delete;
    // Cancels a job that can be cancelled and waits for its worker.
    ~LauncherModCommitJob();

    // Attaches the worker; false (the job then finished and failed) when no thread could be made.
    bool start();
    // The progress function handed to the provider, with the job as its context: 0 asks it to stop.
    static int report(void* context, float fraction, const char* message);
};
void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool closing);

// The launcher's one mod preparation: for which provider, image and revision the mods were last prepared,
// and the job that prepares or commits them. With the provider's `prepare_async` (`guarded`) a successful
// job is followed by a check and a commit on the UI thread through the copies below; `commit_wanted` says
// that the job belongs to a press of Play.
struct LauncherModPreparation {
    LauncherModCommitJob job;
    const ZorvatLauncherCModProvider* provider = nullptr; // of the last observation
    char observed_path[1024] = {};
    uint64_t observed_revision = 0;
    uint8_t revision_known = 0, commit_wanted = 0, observed = 0, guarded = 0;
    // Reading the revision or the status failed for the observed image and provider: not tried again for
    // them.
    uint8_t failed = 0;
    int (*prepare)(void* user, const char* image_path) = nullptr; // the follow-up's status check
    int (*commit)(void* user, const char* image_path) = nullptr;
    const char* (*error)(void* user) = nullptr;
    void* user = nullptr;
    char path[1024] = {}; // the follow-up's image
    char error_text[1024] = {};
    // The job's operation: `commit`, or with progress the provider's prepare_async or commit_async.
    int (*progress_operation)(void* user, const char* image_path, ZorvatLauncherCModProgress progress,
                              void* context) = nullptr;

    bool observe(const ZorvatLauncherCModProvider* table, const char* image_path, uint64_t revision);
    // 2 queued, 3 refused (why in `error_text` or the job's `error`).
    int queue(const ZorvatLauncherCModProvider* table, const char* image_path, bool launch);
    // 1 ready (and committed when a launch asks for it), 2 queued, 3 failed (why in `error_text`).
    int request(const ZorvatLauncherCModProvider* table, const char* image_path, bool launch);
    bool read_revision(const ZorvatLauncherCModProvider* table, uint64_t* revision);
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
extern LauncherModPreparation* s_launch_commit;
// Whether the launch-time mod job or the save-import job is running.
bool launcher_save_jobs_running();

bool launch_play_now(LauncherModel* model);
int press_play(LauncherModel* model);
bool mod_commit_launch(LauncherModel* model);
// The provider's error text, or "The mod operation failed.", in the mod status line.
void mod_note_error(LauncherModel* model);
void apply_mod_feature(LauncherModel* model, const ZorvatLauncherCModFeature* feature, int enable);

int np_debug_lan_command(LauncherModel* model, const char* command); // 0 not yet, >0 done, <0 refused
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
void lobby_pick_game_rom(LauncherModel* model);
// The player pressed "Later" on "Game ROM needed"; cleared when ready and when leaving the room.
extern bool s_lobby_rom_dismissed;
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
