// What the replay capture reads of the host.
#include "host/window/cyc_replay_host.h"

#include <SDL.h>

#include <string>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_fds.h"
#include "host/game/cyc_host_disk.h"
#include "host/game/cyc_session.h"
#include "host/picture/cyc_video.h"
#include "host/settings/cyc_settings.h"
#include "state/cyc_replay.h"

// Read by the replay host's table, whose calls carry no user pointer.
uint32_t cyc_host_settings_revision;

namespace {

// The per-user folder, looked up once for the replay host's table, whose calls carry no user pointer.
std::string s_user_folder;

const CycReplayHost kReplayHost = {
    .note = [](const char* text) { cyc_diagnostics_note("%s", text); },
    .error = [](const char* text) { cyc_diagnostics_error("%s\n", text); },
    .log_path = cyc_diagnostics_log_path,
    .settings_path = cyc_settings_default_path,
    .mods_state_path = cyc_session_mods_state_path,
    .mods_enabled = cyc_session_mods_enabled,
    .mods_revision = cyc_session_mods_revision,
    .settings_revision = [] { return cyc_host_settings_revision; },
    .taken_options = cyc_session_taken_options,
    .view_mode =
        [](int32_t* mode) {
            const CycHostExtras* extras = cyc_session_extras();
            if (!extras || !extras->view_mode) return false;
            *mode = extras->view_mode(extras->user);
            return true;
        },
    .hle_plan =
        [](uint8_t* auto_swap, uint8_t* fast_load) {
            const CycHlePlan* plan = cyc_host_hle_plan();
            *auto_swap = plan && plan->auto_swap;
            *fast_load = plan && plan->fast_load;
        },
    .game_input =
        [](uint32_t words[4]) {
            for (int seat = 0; seat < 4; ++seat)
                words[seat] = nes_input_game_buttons(seat + 1);
        },
    .video_mode = [] { return static_cast<int32_t>(cyc_video_mode()); },
    .video_width = [] { return cyc_video_width(); },
    .drawable_size = cyc_video_drawable_size,
    .set_disk_hook = [](void (*hook)(char, uint32_t)) { cyc_fds_change_hook = hook; },
    .user_folder = []() -> const char* {
        if (s_user_folder.empty()) {
            if (char* folder = SDL_GetPrefPath("NESZorvat", "diagnostics")) {
                s_user_folder = folder;
                SDL_free(folder);
            }
        }
        return s_user_folder.empty() ? nullptr : s_user_folder.c_str();
    },
};

} // namespace

void cyc_replay_install_host() {
    cyc_replay_set_host(&kReplayHost);
}
