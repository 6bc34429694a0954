// The model's life cycle: init from the port's records, the view switch, restore-defaults and commit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_page_records.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/services/launcher_ini.h"

namespace {

// Builds a usable model from the port's description and saved settings, then handles view changes,
// restored defaults and the final write-back. Init clears the model and works in dependent steps:
// offers and counts are copied first, settings are brought into range against them, the system
// profile then shapes seats and players, and the starting image is chosen before anything that
// inspects it. Settings live in the model as a private copy until commit writes them out. Release
// ends the cycle by freeing what the model owns, so a model in use must be released before it is
// initialised again.
template <typename Count>
Count count_of(const void* list, Count count) {
    return list && count > 0 ? count : 0;
}

// The folder part of the config path, with its separator. Without a separator, the working folder.
void take_user_dir(LauncherModel* m, const char* config_path) {
    m->user_dir[0] = 0;
    if (lm_empty(config_path)) return;
    const char* slash = strrchr(config_path, '/');
    const char* backslash = strrchr(config_path, '\\');
    // The later separator wins, so a path mixing both kinds is cut at its last folder. For
    // "saves/game.ini" the slash is at index 5, the length becomes 6 and the result is "saves/".
    const char* last = slash > backslash ? slash : backslash;
    if (last) {
        size_t length = static_cast<size_t>(last - config_path) + 1;
        // 511 characters plus the terminator is the limit. A longer folder leaves user_dir empty,
        // because a shortened path would name a different place.
        if (length <= 511) {
            memcpy(m->user_dir, config_path, length);
            m->user_dir[length] = 0;
        }
        return;
    }
    char folder[512];
    if (!getcwd(folder, sizeof folder)) return;
    size_t length = strlen(folder);
    // The root folder already ends in a separator, so one is added just when it is missing, and
    // the length test below counts that extra character.
    bool ends = length && (folder[length - 1] == '/' || folder[length - 1] == '\\');
    if (length + (ends ? 0 : 1) > 511) return;
    memcpy(m->user_dir, folder, length);
    if (!ends) m->user_dir[length++] = '/';
    m->user_dir[length] = 0;
}

void copy_game(LauncherModel* m, const ZorvatLauncherCGameInfo* g) {
    m->game = g;
// Each macro here says how one kind of field is taken over, and the field lists below are expanded
// with them. A field added to a list is therefore copied without a new line here. The undefs keep
// these short names from leaking into the rest of the code.
#define COPY(name) m->name = g->name;
#define RENAME(name, given) m->name = g->given;
#define SWITCH(name) m->name = g->name != 0;
#define RENAMED_SWITCH(name, given) m->name = g->given != 0;
#define COUNT(name, list, count) m->name = count_of(g->list, g->count);
// Pointer and count are taken together or not at all, so a count above zero from this macro has a
// list behind it. An incomplete pair leaves the model's fields at their earlier values.
#define LIST(list, count)                                                                                    \
    if (g->list && g->count > 0) {                                                                           \
        m->list = g->list;                                                                                   \
        m->count = g->count;                                                                                 \
    }
    LAUNCHER_MODEL_GAME_COPIES(COPY)
    LAUNCHER_MODEL_GAME_RENAMES(RENAME)
    LAUNCHER_MODEL_GAME_SWITCHES(SWITCH)
    LAUNCHER_MODEL_GAME_RENAMED_SWITCHES(RENAMED_SWITCH)
    LAUNCHER_MODEL_GAME_COUNTS(COUNT)
    LAUNCHER_MODEL_GAME_LISTS(LIST)
#undef LIST
#undef COUNT
#undef RENAMED_SWITCH
#undef SWITCH
#undef RENAME
#undef COPY
    m->title = g->title ? g->title : "Unknown Game";
    m->second_text = g->second_text ? g->second_text : "";
    m->save_known = g->save_path || !lm_empty(g->native_save_path);
    m->mods_page.quick_mods_offered = g->quick_mods_offered != 0;
    m->host_owns_setup_files = g->host_owns_setup_files != 0;
    if (g->internal_resolution_labels && g->internal_resolution_values && g->internal_resolution_count > 0) {
        m->internal_resolution_labels = g->internal_resolution_labels;
        m->internal_resolution_values = g->internal_resolution_values;
        m->internal_resolution_count = g->internal_resolution_count;
    }
    if (g->texture_filter_values && g->texture_filter_names && g->texture_filter_count > 0) {
        m->texture_filter_values = g->texture_filter_values;
        m->texture_filter_names = g->texture_filter_names;
        m->texture_filter_count = g->texture_filter_count;
    }
    int rate = g->display_refresh_rate;
    // The number of leading kInterpFpsTable entries offered for this display. A 60 Hz display gets
    // 1, a 120 Hz one 3, a 144 Hz one 4; a rate below 1, meaning none was given, gets 6.
    m->interp_target_count = rate < 1     ? 6
                             : rate < 90  ? 1
                             : rate < 120 ? 2
                             : rate < 144 ? 3
                             : rate < 165 ? 4
                             : rate < 240 ? 5
                             : rate < 360 ? 6
                                          : 7;
    m->assist_count = lm_clamp(g->shortcut_count, 0, 16);
    // Shortcuts are numbered from 1 here, so 0 means that none is highlighted. A number above the
    // clamped count also becomes 0.
    m->highlighted_shortcut = g->highlighted_shortcut >= 1 && g->highlighted_shortcut <= m->assist_count
                                  ? g->highlighted_shortcut
                                  : 0;
    // The minimum is settled first because the maximum is measured against it: given 0 and 1, the
    // minimum becomes 2 and the maximum is raised to 2. That keeps the range valid for clamping
    // the saved player count.
    m->min_players = g->min_players < 1 ? 2 : g->min_players;
    m->max_players = g->max_players < m->min_players ? m->min_players : g->max_players;
    m->player_limit = g->player_limit >= 1 && g->player_limit <= 1000 ? g->player_limit : 1;

    m->netplay_enabled = g->netplay_offered && g->netplay;
    m->netplay_list_count =
        g->netplay_offered ? lm_clamp(count_of(g->netplay_list, g->netplay_list_count), 0, 16) : 0;

    // Zero means the port named no number and gives 2. Other values are clamped, so -1 becomes 1
    // and 12 becomes 8.
    m->player_count = g->players == 0 ? 2 : lm_clamp(g->players, 1, 8);

    // Reader and release function are accepted as a pair, so an image is not loaded through the
    // port without a way to give it back.
    if (g->image_read && g->image_release) {
        m->load_image_cb = g->image_read;
        m->free_image_cb = g->image_release;
        m->image_cb_user = g->image_reader_context;
    }
    m->media_noun = g->media_noun && g->media_noun[0] ? g->media_noun : "ROM";
    m->region = "";
    // Counts the discs up to the first empty path, at most 8. With paths in places 0, 1 and 3 but
    // none in 2, the count is 2, so each counted disc has a path.
    if (g->discs)
        for (int i = 0; i < g->disc_count && i < 8 && !lm_empty(g->discs[i].path); ++i)
            m->disc_count = i + 1;
    take_user_dir(m, g->config_path);
}

void normalise_settings(LauncherModel* m, const ZorvatLauncherCGameInfo* g) {
    ZorvatLauncherCSettings& s = m->settings;
    // Needs the counts and offers from copy_game, so it must run after it. An index outside the
    // current list falls back to the first entry, since the port's list may have changed since the
    // settings were saved.
    if (s.netplay_list_index < 0 || s.netplay_list_index >= m->netplay_list_count) s.netplay_list_index = 0;
    s.msu1_pack[sizeof s.msu1_pack - 1] = 0;
    // The saved disc number starts at 1 and the model's at 0. A saved 3 with two discs gives index
    // 1, a saved 0 gives index 0, and with no discs the index is -1.
    m->selected_disc = m->disc_count ? lm_clamp(s.selected_disc - 1, 0, m->disc_count - 1) : -1;
    s.rewind_depth = lm_normal_rewind_depth(s.rewind_depth);
    s.rewind_interval = lm_normal_rewind_interval(s.rewind_interval);
    // A patch counts as enabled only if the game offers patching and a path is known. The choice
    // then moves into the model's own fields, which commit writes back to the settings.
    if (!m->rom_patch_offered) {
        s.image_patch_enabled = 0;
        s.image_patch_path[0] = 0;
    } else if (!s.image_patch_path[0]) {
        s.image_patch_enabled = 0;
    }
    // The prepared patch belongs to one session, so its old path, digest and note are dropped at
    // the start. Commit fills in path and digest again from the model.
    s.prepared_patch_path[0] = s.prepared_patch_digest[0] = s.prepared_patch_note[0] = 0;
    m->rom_patch_enabled = s.image_patch_enabled;
    lm_copy(m->rom_patch_path, s.image_patch_path);
    s.controller_view = s.controller_view != 0;
    if (s.player_count <= 0) s.player_count = m->min_players;
    s.player_count = lm_clamp(s.player_count, m->min_players, m->max_players);
    // A zero binding means none was saved and takes the port's default. Without default tables
    // from the port, the settings as loaded serve as the defaults.
    if (g && g->shortcut_default_keys && g->shortcut_default_pads) {
        for (int i = 0; i < m->assist_count; ++i) {
            m->assist_default_keys[i] = g->shortcut_default_keys[i];
            m->assist_default_pads[i] = g->shortcut_default_pads[i];
            if (!s.shortcut_keys[i]) s.shortcut_keys[i] = m->assist_default_keys[i];
            if (!s.shortcut_pads[i]) s.shortcut_pads[i] = m->assist_default_pads[i];
        }
    } else {
        memcpy(m->assist_default_keys, s.shortcut_keys, sizeof s.shortcut_keys);
        memcpy(m->assist_default_pads, s.shortcut_pads, sizeof s.shortcut_pads);
    }
    if (m->sharp_fractional_offered) {
        s.linear_filtering = s.linear_filtering != 0;
        // The two filters exclude each other; if both were saved, linear filtering wins.
        if (s.linear_filtering) s.sharp_fractional = 0;
    }
    if (m->frame_blend_offered) s.frame_blend = s.frame_blend != 0;
    if (m->run_ahead_offered) s.run_ahead = lm_clamp(s.run_ahead, 0, 4);
    // Replay recording stays on only when it is offered, the launcher is not in resume mode and
    // the saved value is above zero.
    s.record_replay = m->record_replay_offered && !m->resume_mode && s.record_replay > 0;
    memset(s.netplay_match, 0, sizeof s.netplay_match);
}

void start_lobby(LauncherModel* m) {
    ZorvatLauncherCSettings& s = m->settings;
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay_enabled ? m->netplay : nullptr;
    // A saved name takes precedence; the service's own name fills an empty one. The name edit and
    // the lobby title below are made from the result, so this has to come first.
    if (!s.netplay_name[0] && np && np->local_name) lm_copy(s.netplay_name, np->local_name(np->user_data));
    LauncherLobbyState& lobby = m->lobby;
    lm_copy(lobby.name_edit, s.netplay_name);
    if (np && np->get_lobby_url) lm_copy(lobby.lobby_url, np->get_lobby_url(np->user_data));
    if (s.netplay_name[0])
        snprintf(lobby.host_lobby_name, sizeof lobby.host_lobby_name, "%s's Lobby", s.netplay_name);
    lm_copy(lobby.host_port, "7777");
    lm_copy(lobby.host_address, "Detecting...");
    lm_copy(m->modals.direct_ip, "127.0.0.1");
    lm_copy(m->modals.direct_port, "7777");
    lobby.np_selected_lobby = -1;
    // Starting values. choose_players may replace rollback with the service's answer, and an
    // automatic connection may replace both delay and rollback.
    lobby.input_delay = 6;
    lobby.prediction = 10;
    lobby.rollback = 1;
}

// The player count, and the room's players as the service answers for them.
void choose_players(LauncherModel* m, const ZorvatLauncherCGameInfo* g) {
    // An explicit override beats the profile and is limited to 8. Otherwise the profile can lower
    // the count but not raise it: 4 players on a system for 2 become 2, while 1 stays 1.
    if (g && g->player_override >= 1) {
        m->player_count = g->player_override > 8 ? 8 : g->player_override;
    } else if (m->profile && m->profile->players > 0 && m->player_count > m->profile->players) {
        m->player_count = m->profile->players;
    }
    m->lobby.host_players = launcher_model_netplay_room_max_players(m, 0);
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay_enabled ? m->netplay : nullptr;
    if (np && np->set_room_players) {
        // A negative answer means the service has no say, and the rollback setting stays; 0 turns
        // it off and a positive answer turns it on.
        int answer = np->set_room_players(np->user_data, m->lobby.host_players);
        if (answer >= 0) m->lobby.rollback = answer != 0;
    }
}

// Aspect 0 is accepted whatever the bits say. Aspects 1 and 2 need bit values 2 and 4: with
// aspect_bits at 5, aspect 2 is offered and aspect 1 is not.
bool offered_aspect(const LauncherModel* m, int aspect) {
    return aspect == 0 || (aspect == 1 && (m->aspect_bits & 2)) || (aspect == 2 && (m->aspect_bits & 4));
}

void clamp_choices(LauncherModel* m) {
    ZorvatLauncherCSettings& s = m->settings;
    // A port's own list of view modes takes priority over the aspect bits, because display_aspect
    // is then an index into that list. With neither, the saved value is left alone.
    if (m->view_mode_count > 0)
        s.display_aspect = lm_clamp(s.display_aspect, 0, m->view_mode_count - 1);
    else if (m->aspect_bits && !offered_aspect(m, s.display_aspect))
        s.display_aspect = 0;
    s.display_layout =
        m->display_layout_count ? lm_clamp(s.display_layout, 0, m->display_layout_count - 1) : 0;
    if (m->window_size_offered && s.window_width != 960 && s.window_width != 1280 && s.window_width != 1600 &&
        s.window_width != 1920)
        s.window_width = 960;
    s.supersampling = lm_clamp(s.supersampling, 1, 4);
    if (m->internal_resolution_offered) launcher_model_apply_internal_resolution_settings(m);
    if (m->screen_kind_offered)
        s.screen_kind = lm_clamp(s.screen_kind, 0, launcher_model_screen_kind_count(m) - 1);
    if (m->texture_filter_offered)
        s.texture_filter = launcher_model_normalize_texture_filter(m, s.texture_filter);
    if (m->fmv_filter_offered && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
    launcher_model_apply_renderer_settings(m);
    bool offered_target = false;
    // Looks only at the entries offered for this display, so a target saved on a faster screen
    // falls back to 0 if it lies beyond them.
    for (int i = 0; i < m->interp_target_count; ++i)
        offered_target |= s.interpolation_target == kInterpFpsTable[i];
    if (!offered_target) s.interpolation_target = 0;
    // The fourth vsync choice exists only with variable refresh rate, so a saved 4 returns to 1 on
    // a setup without it.
    if (m->vsync_offered && (s.vsync < 1 || s.vsync > (m->vrr_offered ? 4 : 3))) s.vsync = 1;
    s.game_language = m->language_count ? lm_clamp(s.game_language, 0, m->language_count - 1) : 0;
    if (m->deadzone_step) {
        // Both sticks take the first one's value, limited to 50 and rounded down to a multiple of
        // 5: 23 becomes 20 and 57 becomes 50.
        int deadzone = lm_clamp(s.deadzone[0], 0, 50);
        s.deadzone[0] = s.deadzone[1] = deadzone - deadzone % 5;
    }
    if (m->mouse_offered) {
        // A sensitivity of 0 or less marks mouse settings that were never filled in, so the whole
        // group gets its defaults, input source included. As 0.06 is then stored, later starts
        // with the saved settings take the other branch and keep the player's choices.
        if (s.mouse_sensitivity <= 0) {
            s.mouse_mode = 1;
            s.mouse_sensitivity = 0.06f;
            s.mouse_options[0] = 0;
            s.mouse_options[1] = 1;
            s.mouse_options[2] = 0;
            s.mouse_options[3] = 2;
            s.mouse_last = -1;
            s.input_source[0] = 1;
        } else {
            s.mouse_sensitivity = s.mouse_sensitivity < 0.01f  ? 0.01f
                                  : s.mouse_sensitivity > 0.5f ? 0.5f
                                                               : s.mouse_sensitivity;
        }
    }
    // Zero or less means unset and gives 1.0, whereas a small positive value is a choice and is
    // raised to the minimum: 0.1 becomes 0.25.
    s.gyro_sensitivity = s.gyro_sensitivity <= 0      ? 1.0f
                         : s.gyro_sensitivity < 0.25f ? 0.25f
                         : s.gyro_sensitivity > 4.0f  ? 4.0f
                                                      : s.gyro_sensitivity;
    // Zero again stands for unset and gives 8; other values are held between 1 and 16.
    if (m->profile && m->profile->ws_cells) s.ws_cells = s.ws_cells == 0 ? 8 : lm_clamp(s.ws_cells, 1, 16);
}

bool readable(const char* path) {
    return !lm_empty(path) && launcher_input_open(path, "[Launcher]") != nullptr;
}

void choose_image(LauncherModel* m, const ZorvatLauncherCGameInfo* g, const char* content_path) {
    ZorvatLauncherCRomSource source{};
    // The sources are tried in order of authority: a primary source with a path, the content path
    // given at start, a remembered image, and at last no image. The first that fits ends the
    // search.
    for (int i = 0, n = launcher_model_rom_source_count(m); i < n; ++i) {
        if (launcher_model_rom_source_get(m, i, &source) && source.primary && source.path[0]) {
            launcher_model_set_rom(m, source.path);
            return;
        }
    }
    // With external_image the content path is taken without trying to open it; otherwise it must
    // open.
    if ((g && g->external_image) || readable(content_path)) {
        launcher_model_set_rom(m, content_path ? content_path : "");
        return;
    }
    char cached[1024] = "";
    const char* name = lm_empty(m->rom_cfg_name) ? "rom.cfg" : m->rom_cfg_name;
    const char* const sidecars[] = {name, "rom.cfg", "disc.cfg"};
    for (size_t i = 0; i < std::size(sidecars); ++i) {
        // The configured name comes first and may equal one of the two standard names, which is
        // then skipped so that the same file is not read twice.
        if (i > 0 && lm_same_cache_name(name, sidecars[i])) continue;
        if (!lm_try_cached_rom_name(sidecars[i], cached, sizeof cached)) continue;
        // The image is set before it is judged, because both checks below read the model. If it is
        // turned down, the next name is tried, and the empty path after the loop clears the last
        // rejected one.
        launcher_model_set_rom(m, cached);
        // A cartridge that this game would not have remembered was chosen by another program that shares
        // the file: it is no choice of the player's here.
        if (lm_disc_system(m) || lm_cart_rom_rememberable(m)) return;
    }
    launcher_model_set_rom(m, "");
}

void enter_online(LauncherModel* m) {
    // The flag is set before the port hears of the change. Callers check that netplay is enabled
    // or that the model is not yet online.
    m->online_mode = 1;
    if (m->netplay_mode) m->netplay_mode(1);
}

// Until the bindings are loaded: player 1's keyboard defaults, the other rows of players 1 and 2 unbound.
void set_bind_texts(LauncherModel* m) {
    // Each player has 24 rows but the default table covers the first 12, so the row test also
    // keeps the read within kP1Defaults.
    for (int p = 0; p < 2; ++p)
        for (int row = 0; row < 24; ++row) {
            const char* text = p == 0 && row < 12 ? kP1Defaults[row] : "(unbound)";
            lm_copy(m->key_texts[p][row], text);
            lm_copy(m->key2_texts[p][row], "(unbound)");
            lm_copy(m->pad_texts[p][row], "(unbound)");
            lm_copy(m->pad2_texts[p][row], "(unbound)");
        }
    for (char* text : m->hotkey_texts)
        text[0] = 0;
}

} // namespace

int lm_normal_rewind_depth(int depth) {
    // A depth that is not one of the four choices becomes 50, so a saved 75 is not rounded to a
    // neighbour.
    return depth == 50 || depth == 100 || depth == 150 || depth == 200 ? depth : 50;
}

// 30 is one of the setter's choices, so it survives a restart.
int lm_normal_rewind_interval(int interval) {
    switch (interval) {
    case 1:
    case 4:
    case 8:
    case 12:
    case 15:
    case 30: return interval;
    default: return 15;
    }
}

void launcher_model_init(LauncherModel* m, const ZorvatLauncherCSettings* settings,
                         const ZorvatLauncherCGameInfo* g, const char* content_path) {
    if (!m) return;
    // The memset wipes pointers without freeing them and also clears values that should not start
    // at zero. The controllers page and the frame marker after it are therefore set again right
    // away.
    memset(static_cast<void*>(m), 0, sizeof *m);
    m->controllers_page = LauncherControllersPage{};
    m->settings_page.psx_tabs_frame = -2;
    if (g) {
        copy_game(m, g);
        m->credits_text = static_cast<const char*>(g->credits);
    } else {
        m->title = "Unknown Game";
        m->second_text = "";
        m->media_noun = "ROM";
        m->player_count = 2;
        m->min_players = m->max_players = 2;
        m->player_limit = 1;
        m->interp_target_count = 6;
    }
    if (settings) memcpy(&m->settings, settings, sizeof m->settings);
    normalise_settings(m, g);
    start_lobby(m);
    if (g && g->defaults) {
        memcpy(&m->defaults, g->defaults, sizeof m->defaults);
        m->defaults_present = 1;
    }

    // The profile has to be in place before seats, players and clamping, which take their limits
    // from it.
    m->profile = launcher_system_profile_for(g);
    if (g) m->start_from_offered = g->start_from_offered != 0;
    if (m->bindings_in_settings && g && m->profile->start_from) m->start_from_offered = 1;
    m->start_from_selected = -1;
    lm_init_seats(m, g);
    choose_players(m, g);
    clamp_choices(m);
    choose_image(m, g, content_path);
    // Cleared after choose_image, since the images set there came from the startup search.
    m->rom_chosen = 0; // what it opens on is no choice of the player's

    launcher_model_password_reload(m);
    lm_init_memcards(m);
    lm_init_paks(m, g);
    lm_inspect_host_card(m, 0);
    lm_inspect_host_card(m, 1);
    m->prep_running = 0;
    m->prep_progress = -1;
    m->relaunch_path[0] = 0;
    launcher_model_refresh_bios_status(m);
    lm_dlc_copy(m, g);
    // A model without an importer never gets a status from the poll, so the "no progress" value is
    // set here. The poll follows choose_image on purpose: an import already completed at startup
    // replaces the image just chosen.
    m->content_status.progress = -1;
    launcher_model_custom_content_poll(m);
    // The first-run setup opens when the game still lacks its media or BIOS.
    if (m->setup_wizard_enabled && !launcher_model_can_finish_setup(m))
        m->setup_open = m->setup_step_reset = 1;

    // netplay_enabled is set from the description alone, so g is not null here. Going online
    // directly also starts the lobby listing that the netplay page would show.
    if (m->netplay_enabled && g->netplay_auto_connect) {
        enter_online(m);
        m->lobby.np_listing = 1;
        m->lobby.notice_shown = !lm_empty(g->netplay_notice);
        const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
        if (np->get_rollback) m->lobby.rollback = np->get_rollback(np->user_data) != 0;
        if (np->get_input_delay) {
            int delay = np->get_input_delay(np->user_data);
            // A delay below 2 from the service is not used as it is but replaced with the default
            // of 6, so an answer of 0 or 1 gives 6.
            m->lobby.input_delay = delay < 2 ? 6 : delay;
        }
    }
    set_bind_texts(m);
}

void launcher_model_commit(LauncherModel* m, ZorvatLauncherCSettings* settings) {
    if (!m) return;
    ZorvatLauncherCSettings& s = m->settings;
    // The patch choice was kept in the model's own fields during the session, so it must return to
    // the settings before they are copied out. With a null target the copy is skipped, but the
    // cartridge is still remembered.
    s.image_patch_enabled = m->rom_patch_enabled;
    lm_copy(s.image_patch_path, m->rom_patch_path);
    lm_copy(s.prepared_patch_path, m->rom_patch_output);
    lm_copy(s.prepared_patch_digest, m->rom_patch_output_sha1);
    if (settings) memcpy(settings, &m->settings, sizeof *settings);
    lm_persist_cart_rom(m);
}

void launcher_model_release(LauncherModel* m) {
    if (!m) return;
    // The release call has to match how each block was made: the arrays come from the C allocator,
    // the two popup helpers from new, and the card manager has its own function. Pointers are
    // cleared afterwards, so a second release finds nothing to free.
    free(m->start_from);
    free(m->discs);
    free(m->scratch);
    free(m->dlc_report);
    m->dlc_report = nullptr;
    lm_content_drop_review(m);
    delete m->mods_page.integer_edits;
    delete m->lobby.files_popup;
    if (m->card_manager && m->card_manager_free) m->card_manager_free(m->card_manager);
    m->card_manager = nullptr;
    m->mods_page.integer_edits = nullptr;
    m->lobby.files_popup = nullptr;
    m->start_from = nullptr;
    m->discs = nullptr;
    m->scratch = nullptr;
    m->start_from_count = m->disc_entry_count = 0;
}

// Created on first use and owned by the model, so the reference is good until
// launcher_model_release. The model itself must not be null.
LauncherModIntegerEdits& launcher_mods_page_integer_edits(LauncherModel* m) {
    if (!m->mods_page.integer_edits) m->mods_page.integer_edits = new LauncherModIntegerEdits;
    return *m->mods_page.integer_edits;
}

LauncherLobbyFilesPopup& launcher_lobby_files_popup(LauncherModel* m) {
    if (!m->lobby.files_popup) m->lobby.files_popup = new LauncherLobbyFilesPopup;
    return *m->lobby.files_popup;
}

// A cartridge library with the transfer-pak switch gives the lobby page its Cartridges tab, which the view
// switch returns to once the room is gone.
bool launcher_model_cartridge_lobby_switch(const LauncherModel* m) {
    const ZorvatLauncherCRoomCartridges* library = m && m->game ? m->game->cartridge_library : nullptr;
    return library && library->cart_transfer_pak;
}

void launcher_model_set_view(LauncherModel* m, int view) {
    const LauncherViewRow* row = launcher_view_row(view);
    // Unknown views and an unavailable content page are turned down before anything is changed, so
    // a refused switch leaves the current view and online mode as they were.
    if (!m || !row) return;
    if (row->id == kViewCustomContent && !launcher_model_custom_content_available(m)) return;
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    // Outside a room the side tab and both chat counters return to zero, so the next room does not
    // open on the state of the last one.
    if (launcher_model_cartridge_lobby_switch(m) && np && np->in_lobby && !np->in_lobby(np->user_data)) {
        m->lobby.lobby_side_tab = 0;
        m->lobby.lobby_chat_serial = m->lobby.server_chat_serial = 0;
    }
    // The dashboard is the one view that leaves online mode here. Other offline views keep it, so
    // a visit to a settings page does not take the player offline.
    if (row->id == kViewDashboard && m->online_mode) {
        m->online_mode = 0;
        if (m->netplay_mode) m->netplay_mode(0);
    } else if (row->online && m->netplay_enabled && !m->online_mode) {
        enter_online(m);
    }
    // Must come before the view is overwritten, because it compares the old view with the new one
    // to stop the listing when the netplay page is left.
    if (m->view == kViewNetplay && row->id != kViewNetplay) m->lobby.np_listing = 0;
    m->view = row->id;
}

const char* launcher_view_name(int view) {
    const LauncherViewRow* row = launcher_view_row(view);
    return row ? row->name : "?";
}

void launcher_model_open_config(LauncherModel* m, int player) {
    if (!m) return;
    // The player index is held between 0 and 7 before the page opens, so a number out of range
    // selects the nearest seat.
    m->config_player = lm_clamp(player, 0, 7);
    launcher_model_set_view(m, kViewController);
}

bool launcher_model_can_restore_defaults(const LauncherModel* m) {
    return m && m->defaults_present;
}

void launcher_model_request_restore_defaults(LauncherModel* m) {
    // Restoring takes two steps: this raises the confirmation flag, and either the restore or the
    // cancel lowers it. Without defaults from the port the question is not raised.
    if (launcher_model_can_restore_defaults(m)) m->restore_confirm = 1;
}

void launcher_model_restore_defaults(LauncherModel* m) {
    if (!launcher_model_can_restore_defaults(m)) return;
    // The replay choice is set aside and outlives the reset. The patch choice does too, because it
    // sits in the model's own fields, which commit writes over the defaults.
    int32_t record_replay = m->settings.record_replay;
    memcpy(&m->settings, &m->defaults, sizeof m->settings);
    ZorvatLauncherCSettings& s = m->settings;
    s.record_replay = record_replay;
    // The port's defaults are copied raw, so these values pass the same limits as at init.
    s.rewind_depth = lm_normal_rewind_depth(s.rewind_depth);
    s.rewind_interval = lm_normal_rewind_interval(s.rewind_interval);
    s.run_ahead = lm_clamp(s.run_ahead, 0, 4);
    // With host cards of kind 3, a negative default switches the card off and any other value, 0
    // included, switches it on.
    if (m->profile && m->profile->card_kind == 3 && m->host_cards)
        for (int32_t& enabled : s.memcard_enabled)
            enabled = enabled < 0 ? 0 : 1;
    // The settings now hold the default cards, so both slots are inspected again to keep the
    // model's view of them current.
    lm_inspect_host_card(m, 0);
    lm_inspect_host_card(m, 1);
    m->restore_confirm = 0;
}

void launcher_model_cancel_restore_defaults(LauncherModel* m) {
    if (m) m->restore_confirm = 0;
}

const char* launcher_model_user_dir(const LauncherModel* m) {
    return m ? m->user_dir : "";
}
