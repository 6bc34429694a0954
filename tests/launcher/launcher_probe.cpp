// Prints what the launcher library holds, as plain text for checks from the shell and the tests.
//   launcher_probe layout                          record field offset size, one line per field
//   launcher_probe profiles                        one tab-separated line per console profile
//   launcher_probe password SAVE TEXT [SIZE OFFSET]  stores a game password, prints it as read back
//   launcher_probe emoji-scan HEX                   "offset length" of every emoji sequence in the bytes
//   launcher_probe handoff [--parse N TEXT] [--settle N] [--last-error TEXT] [--no-table] CONTENT
//                                                  the launch-record hand-off of ZORVAT_NETPLAY_LAUNCH with a
//                                                  fake netplay table; prints the outcome, the out buffer
//                                                  and the match block in hexadecimal
//   launcher_probe np-error CODE [GUEST_UNCONNECTED]
//                                                  what the service's error CODE leaves in the model, read
//                                                  from a fake netplay table: "FIELD: MESSAGE" lines for
//                                                  texts and flags that it set, "player_name: (cleared)",
//                                                  and "clear_last_error: N"
//   launcher_probe np-command NAME CMD...           runs each CMD through the script driver's netplay
//                                                  commands over a fake netplay table of script NAME
//                                                  ("room", "signed-in", ... or "all"): "CMD -> N" per
//                                                  command, then "  call: SLOT ARGS" for each slot it
//                                                  called but poll
//   launcher_probe ini-set FILE SECTION KEY VALUE   sets one key of an INI file as the launcher does; exit 1
//                                                  when the file could not be written
//   launcher_probe keymap CONFIG [--system ID] [--assist N]
//                                                  loads the bindings of a game of that profile id ("nes"
//                                                  by default) with N assist rows over CONFIG; prints
//                                                  "hotkey_texts[N]=" and "HostShortcutKeys[N]=" lines
//   launcher_probe store ID FILE [OP ARGS]...      loads the binding file of system ID ("nes", "psx",
//                                                  "n64" (devices as players), "genesis", "gb", else the
//                                                  generic one) from FILE, applies "set P A CODE",
//                                                  "zapper M C" (NES) and "reset P", and prints
//                                                  "player action slot code" lines (players from 0, the
//                                                  generic file's from 1; the NES ends in "zapper M C")
//   launcher_probe kbp --system ID --keybinds FILE OP ARGS
//                                                  the keyboard profiles of a file-mode game of that id
//                                                  (the folder from ZORVAT_UI_KEYBOARD_PROFILES_DIR):
//                                                  "list", "save P NAME [--overwrite]", "load P NAME",
//                                                  "in-use P", "stamp P", "rename OLD NEW", "delete NAME";
//                                                  prints "result=CODE", "name=NAME" and "stamp=0x%08x"
//   launcher_probe card --system ID SLOT PATH      creates a memory card in SLOT (0 or 1) at PATH as a game
//   of
//                                                  that profile id does; prints "MemcardPath[N]=",
//                                                  "card_fresh[N]=" and "card_messages[N]=" lines
//   launcher_probe start-from SAVES ROOT [--select N | --plain]
//                                                  the start-from list of a disc game's save folder SAVES,
//                                                  its hash header under ROOT: "info hash_known=..
//                                                  other_states=.. states_dropped=.. replays_dropped=..",
//                                                  then one tab-separated "entry" line per entry; with
//                                                  --select N (entry N chosen) or --plain the hand-over is
//                                                  applied and "env PSX_LOAD_SLOT=.. PSX_REPLAY_FILE=.."
//                                                  printed, "(unset)" for a missing variable
//   launcher_probe read KIND PATH                 one file the launcher reads, as it reads it: "theme"
//                                                  (a game's theme_game.ini), "moderation" (the folder of
//                                                  moderation.ini, which is then saved once), "flags" (the
//                                                  flag sheet), "emoji-font", "image" (the game image it was
//                                                  given); prints "loaded=N" or the chosen "rom_path="
//   launcher_probe window | theme | backdrop ...    the window and the look (launcher_probe_look.cpp)
//   launcher_probe run [OPTIONS] CONFIG              one launcher run (launcher_probe_run.cpp)
//   launcher_probe identify ... | port DESC ...     the chosen image, and a run for a described port
//                                                  (launcher_probe_media.cpp)
//   launcher_probe pick [OPTIONS]                  one file request in a window (launcher_probe_pick.cpp)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/bindings/console_files.h"
#include "launcher/bindings/kb_profiles.h"
#include "launcher/bindings/keyboard_files.h"
#include "launcher/bindings/launcher_binds.h"
#include "launcher/bindings/pad_binds.h"
#include "launcher/bindings/psx_binds.h"
#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/start_from/psx_start_from.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_ini.h"
#include "launcher/services/launcher_netplay_handoff.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/ui_fakes.h"

namespace {

template <typename Record>
void print_field(const char* record, const char* field, size_t offset, size_t size) {
    printf("%s %s %zu %zu\n", record, field, offset, size);
}

int layout() {
#define FIELD(field) print_field<RECORD>(NAME, #field, offsetof(RECORD, field), sizeof(RECORD::field));
#define TYPED_FIELD(type, field) FIELD(field)
#define RECORD ZorvatLauncherCSettings
#define NAME "ZorvatLauncherCSettings"
    ZORVAT_LAUNCHER_SETTINGS_FIELDS(TYPED_FIELD)
#undef RECORD
#undef NAME
#define RECORD ZorvatLauncherCGameInfo
#define NAME "ZorvatLauncherCGameInfo"
    ZORVAT_LAUNCHER_GAME_INFO_FIELDS(TYPED_FIELD)
#undef RECORD
#undef NAME
#define RECORD ZorvatLauncherCFixedController
#define NAME "ZorvatLauncherCFixedController"
    ZORVAT_LAUNCHER_FIXED_CONTROLLER_FIELDS(FIELD)
#undef RECORD
#undef NAME
#define RECORD ZorvatLauncherCFixedControllerStatus
#define NAME "ZorvatLauncherCFixedControllerStatus"
    ZORVAT_LAUNCHER_FIXED_CONTROLLER_STATUS_FIELDS(FIELD)
#undef RECORD
#undef NAME
#define RECORD ZorvatLauncherCNetplayCallbacks
#define NAME "ZorvatLauncherCNetplayCallbacks"
    ZORVAT_LAUNCHER_NETPLAY_CALLBACKS_FIELDS(FIELD)
#undef RECORD
#undef NAME
#define RECORD NetplayLobbyRow
#define NAME "NetplayLobbyRow"
    ZORVAT_LAUNCHER_LOBBY_ROW_FIELDS(FIELD)
#undef RECORD
#undef NAME
#define RECORD SaveImportChoice
#define NAME "SaveImportChoice"
    ZORVAT_LAUNCHER_SAVE_IMPORT_CHOICE_FIELDS(FIELD)
#undef RECORD
#undef NAME
#define RECORD SaveImportEntry
#define NAME "SaveImportEntry"
    ZORVAT_LAUNCHER_SAVE_IMPORT_ENTRY_FIELDS(FIELD)
#undef RECORD
#undef NAME
#undef TYPED_FIELD
#undef FIELD
    printf("sizes settings=%zu game=%zu fixed=%zu status=%zu netplay=%zu\n", sizeof(ZorvatLauncherCSettings),
           sizeof(ZorvatLauncherCGameInfo), sizeof(ZorvatLauncherCFixedController),
           sizeof(ZorvatLauncherCFixedControllerStatus), sizeof(ZorvatLauncherCNetplayCallbacks));
    return 0;
}

std::string joined(const char* const* list, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(list[i]);
    return text;
}

// A panel list as its readers walk it, up to its null; "!" when that differs from its count.
std::string walked(const char* const* list, int count) {
    std::string text;
    int i = 0;
    for (; list && list[i] && i <= count; ++i)
        text += (i ? "," : "") + std::string(list[i]);
    return i == count ? text : text + "!";
}

int profiles() {
    for (int i = 0; i < launcher_system_profile_count(); ++i) {
        const LauncherSystemProfile& p = *launcher_system_profile_at(i);
        printf("%s\t%s\t%s\t%d\t%d\t%s\t%s\t%s\t%s\t0x%x\n", p.id, p.name, p.media_noun, p.button_count,
               p.players, p.file_type, joined(p.patterns, p.pattern_count).c_str(),
               walked(p.home_panels, p.home_panel_count).c_str(),
               walked(p.settings_panels, p.settings_panel_count).c_str(),
               static_cast<unsigned>(p.hotkey_mask));
    }
    return 0;
}

int password(int argc, char** argv) {
    if (argc != 4 && argc != 6) return 2;
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.password_save_path = argv[2];
    if (argc == 6) {
        game.password_save_size = atoi(argv[4]);
        game.password_record_offset = atoi(argv[5]);
    }
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    bool stored = launcher_model_password_commit(model.get(), argv[3]);
    printf("%s\n", model->password);
    return stored ? 0 : 1;
}

int emoji_scan(const char* hex) {
    std::string bytes;
    for (const char* c = hex; c[0] && c[1]; c += 2)
        bytes += char(std::stoi(std::string(c, 2), nullptr, 16));
    size_t at = 0, offset, length;
    while (zorvat_emoji_scan(bytes.data(), bytes.size(), at, &offset, &length)) {
        printf("%zu %zu\n", offset, length);
        at = offset + length;
    }
    return 0;
}

int ini_set(int argc, char** argv) {
    if (argc != 6) return 2;
    return launcher_ini_kv_write(argv[2], argv[3], argv[4], argv[5]) ? 0 : 1;
}

int keymap(int argc, char** argv) {
    const char* id = "nes";
    int assist = 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--system"))
            id = argv[i + 1];
        else if (!strcmp(argv[i], "--assist"))
            assist = atoi(argv[i + 1]);
        else
            return 2;
    }
    ZorvatLauncherCGameInfo game{};
    for (int i = 0; i < launcher_system_profile_count(); ++i)
        if (!strcmp(launcher_system_profile_at(i)->id, id))
            game.system_name = launcher_system_profile_at(i)->name;
    if (!game.system_name) return 2;
    game.shortcut_count = assist;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    // The console's own binding files, if it opens any, go beside CONFIG.
    char keybinds[1024];
    zui_pad_binds_sibling_path(argv[2], "keybinds.ini", keybinds, sizeof keybinds);
    launcher_binds_load(model.get(), argv[2], keybinds);
    for (int row = 0; row < 21; ++row)
        printf("hotkey_texts[%d]=%s\n", row, model->hotkey_texts[row]);
    for (int row = 0; row < model->assist_count; ++row)
        printf("HostShortcutKeys[%d]=%d\n", row, model->settings.shortcut_keys[row]);
    launcher_model_release(model.get());
    return 0;
}

// A new memory card through the model, as the save panel's "New" makes one.
int card(int argc, char** argv) {
    if (argc != 6 || strcmp(argv[2], "--system") != 0) return 2;
    ZorvatLauncherCGameInfo game{};
    for (int i = 0; i < launcher_system_profile_count(); ++i)
        if (!strcmp(launcher_system_profile_at(i)->id, argv[3]))
            game.system_name = launcher_system_profile_at(i)->name;
    if (!game.system_name) return 2;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    launcher_model_new_memcard(model.get(), atoi(argv[4]), argv[5]);
    for (int slot = 0; slot < 2; ++slot) {
        printf("MemcardPath[%d]=%s\n", slot, model->settings.memcard_path[slot]);
        printf("card_fresh[%d]=%d\n", slot, model->card_fresh[slot]);
        printf("card_messages[%d]=%s\n", slot, model->card_messages[slot]);
    }
    launcher_model_release(model.get());
    return 0;
}

// The start-from list as a disc game's launcher fills it, and the environment its hand-over leaves.
int start_from(int argc, char** argv) {
    bool apply = false, plain = false;
    int select = -1;
    if (argc == 5 && !strcmp(argv[4], "--plain")) {
        apply = plain = true;
    } else if (argc == 6 && !strcmp(argv[4], "--select")) {
        // Digits only, with an optional minus: no blanks or plus signs.
        const char* digits = argv[5][0] == '-' ? argv[5] + 1 : argv[5];
        if (!digits[0] || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 4) return 2;
        const long n = strtol(argv[5], nullptr, 10);
        apply = true;
        select = int(n);
    } else if (argc != 4) {
        return 2;
    }
    ZorvatLauncherCGameInfo game{};
    for (int i = 0; i < launcher_system_profile_count(); ++i)
        if (!strcmp(launcher_system_profile_at(i)->id, "psx"))
            game.system_name = launcher_system_profile_at(i)->name;
    auto model = std::make_unique<LauncherModel>();
    LauncherModel* m = model.get();
    launcher_model_init(m, nullptr, &game, nullptr);
    m->start_from_offered = 1; // as a port that offers the list sets it up
    psx_start_from_load(m, argv[3], argv[2]);
    const PsxStartScanInfo& info = *launcher_model_start_scan_info(m);
    printf("info hash_known=%d other_states=%d states_dropped=%d replays_dropped=%d\n", info.hash_known,
           info.other_states, info.states_dropped, info.replays_dropped);
    for (int i = 0; i < launcher_model_start_count(m); ++i) {
        const LauncherStartEntry& e = *launcher_model_start_entry(m, i);
        printf("entry\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%u\t%u\t%u\n", e.kind, e.slot, e.disc, e.match,
               e.frames, e.from_power_on, e.label, e.path, e.thumb_path, e.thumb_offset, e.thumb_width,
               e.thumb_height);
    }
    if (apply) {
        if (!plain) launcher_model_select_start(m, select);
        psx_start_from_apply(m, plain ? 1 : 0);
        const char* slot = getenv("PSX_LOAD_SLOT");
        const char* replay = getenv("PSX_REPLAY_FILE");
        printf("env PSX_LOAD_SLOT=%s PSX_REPLAY_FILE=%s\n", slot ? slot : "(unset)",
               replay ? replay : "(unset)");
    }
    launcher_model_release(m);
    return 0;
}

// Keyboard profiles of one console in file mode, its binding file FILE: prints result=CODE, the names of the
// list (name=...), the profile in use or the keys stamp.
int kbp(int argc, char** argv) {
    const char* id = nullptr;
    const char* keybinds = nullptr;
    int i = 2;
    for (; i + 1 < argc && !strncmp(argv[i], "--", 2); i += 2) {
        if (!strcmp(argv[i], "--system"))
            id = argv[i + 1];
        else if (!strcmp(argv[i], "--keybinds"))
            keybinds = argv[i + 1];
        else
            return 2;
    }
    if (!id || !keybinds || i >= argc) return 2;
    ZorvatLauncherCGameInfo game{};
    for (int at = 0; at < launcher_system_profile_count(); ++at)
        if (!strcmp(launcher_system_profile_at(at)->id, id))
            game.system_name = launcher_system_profile_at(at)->name;
    if (!game.system_name) return 2;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    char config[1024];
    zui_pad_binds_sibling_path(keybinds, "config.ini", config, sizeof config);
    launcher_binds_load(model.get(), config, keybinds);
    LauncherModel* m = model.get();
    std::string op = argv[i];
    auto arg = [&](int n) { return i + n < argc ? argv[i + n] : nullptr; };
    int result = -1;
    if (op == "list") {
        char entries[kKbpMaxFiles + 1][kKbpEntrySize];
        int count = launcher_binds_kb_profile_list(m, entries, kKbpMaxFiles + 1);
        printf("result=%d\n", count > 0 ? ZUI_KBP_OK : ZUI_KBP_FAILED);
        for (int n = 0; n < count; ++n)
            printf("name=%s\n", entries[n]);
    } else if (op == "save" && arg(2)) {
        bool overwrite = arg(3) && !strcmp(arg(3), "--overwrite");
        result = launcher_binds_kb_profile_save_as(m, atoi(arg(1)), arg(2), overwrite ? 1 : 0);
    } else if (op == "load" && arg(2)) {
        result = launcher_binds_kb_profile_load(m, atoi(arg(1)), arg(2));
    } else if (op == "in-use" && arg(1)) {
        char name[kKbpEntrySize];
        printf("result=%d\n", launcher_binds_kb_profile_in_use(m, atoi(arg(1)), name, sizeof name));
        printf("name=%s\n", name);
    } else if (op == "stamp" && arg(1)) {
        printf("stamp=0x%08x\n", launcher_binds_kb_keys_stamp(m, atoi(arg(1))));
    } else if (op == "rename" && arg(2)) {
        result = launcher_binds_kb_profile_rename(m, arg(1), arg(2));
    } else if (op == "delete" && arg(1)) {
        result = launcher_binds_kb_profile_delete(m, arg(1));
    } else {
        launcher_model_release(m);
        return 2;
    }
    if (result >= 0) printf("result=%d\n", result);
    launcher_model_release(m);
    return 0;
}

int read_input(const char* kind, const char* path) {
    if (!strcmp(kind, "theme")) {
        launcher_theme_load_game_overrides(path);
        printf("loaded=%d\n", launcher_theme_game_overrides()->mask != 0);
    } else if (!strcmp(kind, "moderation")) {
        zorvat_moderation_load(path);
        zorvat_moderation_set("probe", "Probe", 1);
        printf("loaded=%d\n", zorvat_moderation_save() == 0);
    } else if (!strcmp(kind, "flags")) {
        printf("loaded=%d\n", zorvat_emoji_flags_load(path));
    } else if (!strcmp(kind, "emoji-font")) {
        zorvat_emoji_freetype_use_font(path);
        printf("loaded=%d\n", strcmp(zorvat_emoji_freetype_name(), "none") != 0);
    } else if (!strcmp(kind, "image")) {
        ZorvatLauncherCGameInfo game{};
        game.system_name = launcher_system_profile_at(0)->name;
        auto model = std::make_unique<LauncherModel>();
        launcher_model_init(model.get(), nullptr, &game, path);
        printf("rom_path=%s\n", model->rom_path);
        launcher_model_release(model.get());
    } else {
        return 2;
    }
    return 0;
}

// One store behind one set of operations: its players, actions and slots, and how each is read and set.
struct ProbeStore {
    int first_player, players, actions, slots;
    void (*init)(const char* path);
    int32_t (*get)(const char* path, int player, int action, int slot);
    void (*set)(const char* path, int player, int action, int32_t code);
    void (*reset)(const char* path, int player);
};

const ProbeStore* probe_store(const char* id) {
    static const ProbeStore nes = {
        0,
        4,
        8,
        1,
        zui_nes_binds_init,
        [](const char* f, int p, int a, int) { return zui_nes_binds_get(f, p, a); },
        zui_nes_binds_set,
        zui_nes_binds_reset};
    static const ProbeStore generic = {
        1,
        8,
        16,
        1,
        zorvatui_keybinds_init_path,
        [](const char*, int p, int a, int) { return zorvatui_keybinds_get_button(p, a); },
        [](const char*, int p, int a, int32_t c) {
            zorvatui_keybinds_set_button(p, a, c);
            zorvatui_keybinds_save();
        },
        [](const char*, int p) {
            zorvatui_keybinds_reset_player(p);
            zorvatui_keybinds_save();
        }};
    static const ProbeStore psx = {
        0, 8, 24, 2, zui_psx_binds_init, zui_psx_binds_get_slot, zui_psx_binds_set, zui_psx_binds_reset};
    static const ProbeStore n64 = {
        0,
        2,
        18,
        2,
        zui_n64_binds_init,
        [](const char* f, int p, int a, int s) { return zui_n64_binds_get(f, p, a, s, nullptr, nullptr); },
        [](const char* f, int p, int a, int32_t c) { zui_n64_binds_set(f, p, a, 0, p ? 2 : 1, c); },
        zui_n64_binds_reset_device};
    static const ProbeStore genesis = {
        0,
        6,
        12,
        1,
        zui_genesis_binds_init,
        [](const char* f, int p, int a, int) { return zui_genesis_binds_get_key(f, p, a); },
        zui_genesis_binds_set_key,
        zui_genesis_binds_reset};
    static const ProbeStore gb = {
        0,
        1,
        8,
        2,
        zui_gb_binds_init,
        [](const char* f, int, int a, int s) { return zui_gb_binds_get_slot(f, a, s); },
        [](const char* f, int, int a, int32_t c) { zui_gb_binds_set(f, a, c); },
        [](const char* f, int) { zui_gb_binds_reset(f); }};
    if (!strcmp(id, "nes")) return &nes;
    if (!strcmp(id, "psx") || !strcmp(id, "ps2")) return &psx;
    if (!strcmp(id, "n64")) return &n64;
    if (!strcmp(id, "genesis")) return &genesis;
    if (!strcmp(id, "gb") || !strcmp(id, "gbc")) return &gb;
    return &generic;
}

int store(int argc, char** argv) {
    if (argc < 4) return 2;
    bool nes = !strcmp(argv[2], "nes");
    const ProbeStore& s = *probe_store(argv[2]);
    const char* path = argv[3];
    s.init(path);
    for (int i = 4; i < argc;) {
        auto number = [&](int at) { return atoi(argv[i + at]); };
        if (!strcmp(argv[i], "set") && i + 3 < argc) {
            s.set(path, number(1), number(2), number(3));
            i += 4;
        } else if (!strcmp(argv[i], "zapper") && nes && i + 2 < argc) {
            zui_nes_zapper_set(path, number(1), number(2));
            i += 3;
        } else if (!strcmp(argv[i], "reset") && i + 1 < argc) {
            s.reset(path, number(1));
            i += 2;
        } else {
            return 2;
        }
    }
    fflush(stdout);
    for (int p = s.first_player; p < s.first_player + s.players; ++p)
        for (int a = 0; a < s.actions; ++a)
            for (int slot = 0; slot < s.slots; ++slot)
                printf("%d %d %d %d\n", p, a, slot, s.get(path, p, a, slot));
    if (nes) {
        int mouse = 0, crosshair = 0;
        zui_nes_zapper_get(path, &mouse, &crosshair);
        printf("zapper %d %d\n", mouse, crosshair);
    }
    return 0;
}

int np_error(int argc, char** argv) {
    test::FakeNetplay netplay;
    netplay.texts["last_error"] = argv[2];
    netplay.answers["relay_guest_unconnected"] = argc > 3 ? atoi(argv[3]) : 0;
    ZorvatLauncherCGameInfo game{};
    game.netplay = &netplay.table;
    game.netplay_offered = 1;
    auto settings = std::make_unique<ZorvatLauncherCSettings>();
    snprintf(settings->netplay_name, sizeof settings->netplay_name, "Ana");
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), settings.get(), &game, nullptr);
    np_ingest_last_error(model.get(), model->netplay);
    const LauncherLobbyState& lobby = model->lobby;
    const std::pair<const char*, const char*> texts[] = {{"np_status", lobby.np_status},
                                                         {"name_error", lobby.name_error},
                                                         {"host_name_error", lobby.host_name_error}};
    for (auto [field, text] : texts)
        if (text[0]) printf("%s: %s\n", field, text);
    const std::pair<const char*, int> flags[] = {{"name_modal_open", lobby.name_modal_open},
                                                 {"name_prompted", lobby.name_prompted},
                                                 {"host_modal_open", lobby.host_modal_open}};
    for (auto [field, flag] : flags)
        if (flag) printf("%s: %d\n", field, flag);
    if (!model->settings.netplay_name[0]) printf("player_name: (cleared)\n");
    int cleared = 0;
    for (const std::string& slot : netplay.log.slots())
        cleared += slot == "clear_last_error";
    printf("clear_last_error: %d\n", cleared);
    launcher_model_release(model.get());
    return 0;
}

int np_command(int argc, char** argv) {
    test::FakeNetplay netplay;
    if (strcmp(argv[2], "all") != 0 && !netplay.script(argv[2])) {
        fprintf(stderr, "unknown netplay script %s\n", argv[2]);
        return 2;
    }
    ZorvatLauncherCGameInfo game{};
    game.title = "Probe";
    game.system_id = "nes";
    game.players = 2;
    game.netplay = &netplay.table;
    game.netplay_offered = 1;
    auto settings = std::make_unique<ZorvatLauncherCSettings>();
    snprintf(settings->netplay_name, sizeof settings->netplay_name, "Ana");
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), settings.get(), &game, nullptr);
    for (int i = 3; i < argc; ++i) {
        netplay.log.clear();
        const int result = np_debug_lan_command(model.get(), argv[i]);
        fflush(stderr);
        printf("%s -> %d\n", argv[i], result);
        for (const test::FakeCall& call : netplay.log.calls())
            if (call.slot != "poll") printf("  call: %s %s\n", call.slot.c_str(), call.arguments.c_str());
        fflush(stdout);
    }
    launcher_model_release(model.get());
    return 0;
}

// The fake settles a match whose every byte is known: a settled flag, seat 2, session 77 at byte 140.
int handoff(int argc, char** argv) {
    test::FakeNetplay netplay;
    bool table = true;
    int i = 2;
    for (; i < argc - 1; ++i) {
        std::string option = argv[i];
        if (option == "--parse" && i + 2 < argc) {
            netplay.answers["parse_launch_record"] = atoi(argv[++i]);
            netplay.parse_error = argv[++i];
        } else if (option == "--settle" && i + 1 < argc) {
            netplay.answers["take_match"] = atoi(argv[++i]);
        } else if (option == "--last-error" && i + 1 < argc) {
            netplay.texts["last_error"] = argv[++i];
        } else if (option == "--no-table") {
            table = false;
        } else {
            return 2;
        }
    }
    if (i != argc - 1) return 2;
    for (size_t b = 0; b < sizeof netplay.match; ++b)
        netplay.match[b] = static_cast<uint8_t>(b * 7 + 3);
    const int32_t settled = 1, seat = 2;
    const uint32_t session = 77;
    memcpy(netplay.match, &settled, 4);
    memcpy(netplay.match + 4, &seat, 4);
    memcpy(netplay.match + 140, &session, 4);

    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    if (table) game.netplay = &netplay.table;
    ZorvatLauncherCSettings settings{};
    char out[256];
    memset(out, '?', sizeof out);
    out[sizeof out - 1] = 0;
    int result = -1;
    int named = netplay_handoff(&settings, &game, argv[argc - 1], out, sizeof out, &result);
    const char* variable = getenv("ZORVAT_NETPLAY_LAUNCH");
    printf("handoff=%d result=%d variable=%s\n", named, result,
           variable ? (*variable ? variable : "(empty)") : "(unset)");
    printf("out=%s\n", out);
    printf("match=");
    for (uint8_t byte : settings.netplay_match)
        printf("%02x", byte);
    printf("\n");
    printf("settled=%d\n", memcmp(settings.netplay_match, netplay.match, sizeof netplay.match) == 0);
    return 0;
}

} // namespace

int look_main(int argc, char** argv);
int run_main(int argc, char** argv);
int media_main(int argc, char** argv);
int pick_main(int argc, char** argv);

int main(int argc, char** argv) {
    if (int look = look_main(argc, argv); look >= 0) return look;
    if (int media = media_main(argc, argv); media >= 0) return media;
    if (argc >= 2 && !strcmp(argv[1], "layout")) return layout();
    if (argc >= 2 && !strcmp(argv[1], "profiles")) return profiles();
    if (argc >= 2 && !strcmp(argv[1], "password")) return password(argc, argv);
    if (argc == 3 && !strcmp(argv[1], "emoji-scan")) return emoji_scan(argv[2]);
    if (argc >= 3 && !strcmp(argv[1], "handoff")) return handoff(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "np-error")) return np_error(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "np-command")) return np_command(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "run")) return run_main(argc, argv);
    if (argc >= 2 && !strcmp(argv[1], "pick")) return pick_main(argc, argv);
    if (argc >= 2 && !strcmp(argv[1], "ini-set")) return ini_set(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "keymap")) return keymap(argc, argv);
    if (argc >= 2 && !strcmp(argv[1], "store")) return store(argc, argv);
    if (argc >= 2 && !strcmp(argv[1], "kbp")) return kbp(argc, argv);
    if (argc >= 2 && !strcmp(argv[1], "card")) return card(argc, argv);
    if (argc == 4 && !strcmp(argv[1], "read")) return read_input(argv[2], argv[3]);
    if (argc >= 2 && !strcmp(argv[1], "start-from")) return start_from(argc, argv);
    fprintf(stderr,
            "usage: launcher_probe layout | profiles | password SAVE TEXT [SIZE OFFSET] | emoji-scan HEX | "
            "handoff [OPTIONS] CONTENT | np-error CODE [GUEST_UNCONNECTED] | np-command NAME CMD... | run "
            "[OPTIONS] CONFIG | ini-set "
            "FILE SECTION KEY VALUE | "
            "keymap CONFIG [--system ID] [--assist N] | store ID FILE [OP ARGS]... | "
            "kbp --system ID --keybinds FILE OP ARGS | card --system ID SLOT PATH | read KIND PATH | "
            "start-from SAVES ROOT [--select N | --plain] | window W H | theme ID | "
            "backdrop ID W H T OUT.png\n");
    return 2;
}
