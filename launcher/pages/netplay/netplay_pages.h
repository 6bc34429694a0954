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
// Reads the file into the model; false when it cannot be read, with a line on standard error that says why
// when it is there (a FIFO, a device, a folder, no permission).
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

// A text of the service or of a player as ImGui draws it (emoji through the atlas, at most `size` bytes); it
// is always passed as an argument, never as a format.
std::string np_shown(const char* text, size_t size = 128);

// --- The lobby room

// One frame's copy of the room, rebuilt every frame and never kept.
struct LobbySnapshot {
    NetplayMemberRow players[8]; // by seat
    uint8_t player_present[8];   // the row's name is not empty
    NetplayMemberRow spectators[4];
    uint8_t spectator_present[4];
    int32_t seats;            // 2..8
    int32_t spectator_places; // 0..4
    int32_t spectator_base;   // the seat number of spectator place 0
    int32_t seated;           // present players among the seats
    int32_t not_ready;        // guests without a ready copy of the game or with mods missing
    char not_ready_names[160];
    int32_t need_files; // other guests who lack files for the lobby's mods
    char need_files_text[256];
    int32_t local_missing; // files the local player lacks
    char local_missing_text[160];
    uint8_t local_not_ready; // the launch gate refuses
    uint8_t host;            // the local player hosts
    uint8_t link_lobby;      // two linked consoles
};

// One seat table: its rows, their present flags, the seat number of row 0 and its label prefix.
struct LobbySeatView {
    const NetplayMemberRow* rows;
    const uint8_t* present;
    int32_t count;
    int32_t base;
    bool spectators;
    const char* prefix; // "P" or "S"
};

void np_lobby_snapshot(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table,
                       LobbySnapshot* snapshot);
void draw_lobby_seat_row(LauncherModel* model, const LauncherTheme* theme,
                         const ZorvatLauncherCNetplayCallbacks* table, const LobbySeatView& view, int row,
                         const LobbySeatView* views, int view_count, bool local_is_host, float line_height);
// -1 outside the disc console's profile, 0 the slot-1 card is off, else whether the card is usable.
int np_local_memcard_has_card(const LauncherModel* model);
// Whether the local player is in a room: `in_lobby`, or without it a LAN or direct room.
bool np_in_room(const LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);

// --- The room's side panel and room information

// The game description's room-cartridge table, or null.
const ZorvatLauncherCRoomCartridges* np_room_cartridges(const LauncherModel* model);
// The side panel has the Cartridges and Chat tabs: a cartridge table with `cart_transfer_pak`.
bool np_side_panel_has_tabs(const LauncherModel* model);
// The side panel: the chat alone, or the two tabs.
void draw_lobby_side_panel(LauncherModel* model, const LauncherTheme* theme,
                           const ZorvatLauncherCNetplayCallbacks* table);
void draw_lobby_chat(LauncherModel* model, const LauncherTheme* theme,
                     const ZorvatLauncherCNetplayCallbacks* table, bool compact);
// Whether the lobby chat holds lines the player has not seen; keeps `chat_last_serial`.
bool np_lobby_chat_unseen(LauncherModel* model, const ZorvatLauncherCNetplayCallbacks* table);
// A cartridge table without `cart_transfer_pak` shows its library above the seats instead.
void draw_lobby_unlisted_library(LauncherModel* model, const LauncherTheme* theme);
void draw_cartridge_library(LauncherModel* model, bool open);
// A room's "address:port" split at the last ':'; the port is "7777" without one.
void np_endpoint_parts(const char* endpoint, std::string* address, std::string* port);
// A read-only field whose text can be selected and copied.
void np_copyable_readonly_input(const char* id, const char* text, float width, const LauncherTheme* theme);
// "Lobby Settings" and "Game ROM needed".
void draw_lobby_room_prompts(LauncherModel* model, const LauncherTheme* theme,
                             const ZorvatLauncherCNetplayCallbacks* table, const LobbySnapshot& snapshot);

// --- Netplay dialogs and script commands

// The report reasons: the key sent, the label shown.
struct NetplayReportReason {
    const char* key;
    const char* label;
};
extern const NetplayReportReason kReasons[7];

// --- Views

// The browser reads the network settings file, and opens the service's browser, once in a run.
extern bool g_np_network_settings_loaded;

void draw_netplay(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_mode_page(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_signin_page(LauncherModel* model, const LauncherTheme* theme);
void draw_netplay_player_modal(LauncherModel* model, const LauncherTheme* theme);
