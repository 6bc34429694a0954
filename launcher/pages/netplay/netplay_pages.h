// The online pages: the mode and sign-in pages, "Player Name", the lobby browser with its chat, the match
// settings and start, the lobby's mods, and what they share. Every call into the port's netplay table goes
// through `np_table` and a test of the slot: netplay on, a table, the slot present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "mods/mod_provider.h"

struct LauncherTheme;

// The port's table while netplay is on, else null.
const ZorvatLauncherCNetplayCallbacks* np_table(const LauncherModel* model);
// A borrowed text of the service, copied at once and cut to the buffer (empty for null).
template <size_t N>
void np_copy(char (&out)[N], const char* text) {
    size_t n = 0;
    if (text)
        while (n + 1 < N && text[n])
            ++n;
    for (size_t i = 0; i < n; ++i)
        out[i] = text[i];
    out[n] = 0;
}

// --- Names, errors and shared pieces

const char* np_effective_name(const LauncherModel* model);
void np_open_name_modal(LauncherModel* model);
// Reads the service's last error code once, turns it into a message and clears it.
void np_ingest_last_error(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);
bool np_mode_card(const LauncherTheme* theme, const char* id, const char* title, const char* description,
                  float width, bool online);
void np_draw_country_flag(const LauncherTheme* theme, const char* code);
void np_display_size_combo(LauncherModel* model);
void np_player_menu(LauncherModel* model, const LauncherTheme* theme, const char* account_id,
                    const char* name, const char* message_id);
void np_push_blocks(LauncherModel* model);
void panel_identity_draw(LauncherModel* model, const LauncherTheme* theme);

// --- Network settings, listing and joining

inline constexpr const char* kNpNetworkSettingsPath = "saves/netplay/network settings";
// Reads the file into the model; false when it cannot be read.
bool np_load_network_settings(LauncherModel* model, const char* path = kNpNetworkSettingsPath);
// 1 written, 0 not.
int np_save_network_settings(LauncherModel* model, const char* path = kNpNetworkSettingsPath);
void np_connect_and_list(LauncherModel* model);
void np_refresh_host_ip(LauncherModel* model);
bool np_valid_port(const char* text);
void np_join_selected(LauncherModel* model);
void footer_host_action(LauncherModel* model);

// The three chat slots of one chat.
struct ChatPanelIo {
    void* user_data;
    int (*send)(void* ud, const char* text);
    int (*count)(void* ud);
    int (*get)(void* ud, int index, NetplayChatLine* out);
};
void draw_chat_panel(LauncherModel* model, const LauncherTheme* theme, const ChatPanelIo& io, const char* id,
                     const char* title, const char* hint, const char* placeholder, const char* unavailable,
                     char (&input)[256], int32_t* last_serial, uint8_t* refocus);

// --- Match settings, start and lobby mods

extern uint8_t g_lobby_settings_synced;
void draw_lobby_match_settings(LauncherModel* model, const LauncherTheme* theme,
                               const ZorvatLauncherCNetplayCallbacks* table, bool local_is_host);
int np_lobby_max_peer_rtt_ms(const ZorvatLauncherCNetplayCallbacks* table);
// The input delay chosen at the start for the largest peer round trip R (ms).
int np_auto_input_delay(int rtt_ms, bool rollback);
bool np_lobby_start(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);
void np_try_launch(LauncherModel* model);
bool np_lobby_mods_summary(const LauncherModel* model, char* out, size_t capacity);

struct LobbyMissingFile {
    std::string package_id, feature_id, mod_name;
    ZorvatLauncherCModResource resource;
};
std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel* model,
                                                        const ZorvatLauncherCNetplayCallbacks* table);
std::string lobby_files_labels(const LauncherModel* model, const char* items);
void draw_lobby_mod_files_popup(LauncherModel* model, const LauncherTheme* theme,
                                const ZorvatLauncherCNetplayCallbacks* table, bool local_is_host);
void draw_lobby_mods_modal(LauncherModel* model, const LauncherTheme* theme,
                           const ZorvatLauncherCNetplayCallbacks* table, bool local_is_host);

// --- Views

// The browser reads the network settings file, and opens the service's browser, once in a run.
extern bool g_np_network_settings_loaded;

void draw_netplay(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_mode_page(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_signin_page(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_player_modal(LauncherModel* model, const LauncherTheme* theme);
