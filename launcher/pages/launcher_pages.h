// What the launcher's run asks of its pages: the game-setup and media pages, the input pages, the settings
// pages and the mods and online pages. What the pages call of the model is declared in the model's headers
// (model/launcher_model/media.h, prep_job.h, launcher_seats.h); the provider jobs the pages run are
// model/launcher_provider_jobs.h.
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
#include "launcher/model/launcher_provider_jobs.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/cards/card_manager.h"
#include "launcher/pages/cards/card_picker.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/pages/settings/settings_view.h"

struct LauncherTheme;
struct LauncherGamepadInfo;
union SDL_Event;
struct ZorvatLauncherCHostControls;

// --- What the run hands the pages (launcher/run/)

// The port's host controls, as zorvat_launcher_set_host_controls was given them (or null).
extern const ZorvatLauncherCHostControls* s_host_controls;
// Whether a script drives the launcher (LNG_SCRIPT): the pages then log what a script checks.
bool launcher_debug_active();

// --- Game setup and media

// The page of the model's view (launcher_views.cpp).
void launcher_view_draw(LauncherModel* model, const LauncherTheme* theme, float width);
void draw_dashboard(LauncherModel* model, const LauncherTheme* theme, float width);
void draw_credits(LauncherModel* model, const LauncherTheme* theme);
void draw_custom_content(LauncherModel* model, const LauncherTheme* theme);
void draw_footer(LauncherModel* model, const LauncherTheme* theme);
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme* theme);
void cover_show(LauncherModel* model);
// Loads the launcher's pictures (launcher/window/launcher_texture.h) for the model's game and profile, in
// table order (launcher_pictures.cpp).
void launcher_pictures_load(LauncherModel* model);

// The port's source record, with the picker filter of its own that a source may give.
using LauncherRomSource = ZorvatLauncherCRomSource;

// --- Input ports and bindings

bool try_capture(LauncherModel* model, const SDL_Event* event);
int selected_capture_pad_instance(const LauncherModel* model);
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

void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool closing);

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
// The automatch queue as the table reports it: state 1 queued, 2 and 3 an offer awaits an answer.
struct LauncherAutomatchState {
    bool supported;     // the build has automatch
    bool server_offers; // the lobby server offers it
    int32_t state;
    int32_t waiting;
    int32_t seconds; // queued for
};
void np_automatch_state(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table,
                        LauncherAutomatchState* state);
// Joins the queue; on failure shows the table's error text or "Could not join the automatch queue.".
bool np_automatch_queue(LauncherModel* model, const char* text);
void np_automatch_leave(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);
