// Keyboard profiles: one player's keyboard keys saved under a name, as "<name>.ini" in a folder per console
// that every game of that console shares. The engine (`zui_kbp_`) knows the folders, the names, the file
// format and how keys are matched against the files; an adapter per console connects it to that console's
// keyboard binding store. Profiles exist only while a port keeps its bindings in files: with
// `bindings_in_settings` on there is no adapter and every model-level operation answers as without one.
//
// Players are 0-based in the engine and the adapters, 1-based in the model-level operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/model/launcher_model.h"

enum : int32_t {
    ZUI_KBP_OK = 0,
    ZUI_KBP_BAD_NAME = 1,  // not a valid profile name
    ZUI_KBP_RESERVED = 2,  // "Default": built in, never saved over, renamed or deleted
    ZUI_KBP_EXISTS = 3,    // a profile of that name exists
    ZUI_KBP_NOT_FOUND = 4, // no profile of that name (or its path is too long)
    ZUI_KBP_NO_KEYS = 5,   // the file holds no keys for the player; keys unchanged
    ZUI_KBP_FAILED = 6,    // bad arguments, a path too long, or a file not read or written
};

inline constexpr int kKbpNameMax = 32;    // bytes of a profile name
inline constexpr int kKbpEntrySize = 33;  // a list entry: the name and its zero
inline constexpr int kKbpMaxFiles = 128;  // files one listing holds
inline constexpr int kKbpMaxActions = 32; // action rows of one adapter
inline constexpr int kKbpMaxPlayers = 8;

struct zui_kbp_adapter {
    const char* system_id;         // also the profile subfolder and the word in the file header
    const char* dir_env;           // variable naming the profile folder outright, or null
    const char* appdata_subdir;    // folder below the user's settings folder, or null
    const int32_t* store_index;    // generic store: the store button of each action row
    int32_t players;               // profiles are offered for players 0..min(players, 8) - 1
    int32_t actions;               // 1..32
    int32_t slots;                 // 1 or 2 (the second is the alternate key)
    const char* const* action_ids; // key names of the action rows in a profile file
    int32_t (*get)(const zui_kbp_adapter* a, const char* store, int player, int action, int slot);
    int32_t (*def)(const zui_kbp_adapter* a, int player, int action, int slot);
    // Writes actions x slots values (action, then slot) and persists the store.
    void (*apply)(const zui_kbp_adapter* a, const char* store, int player, const int32_t* values);
    void (*reset)(const zui_kbp_adapter* a, const char* store, int player);
    int (*save_file)(const zui_kbp_adapter* a, const char* store, int player, const char* file);
    int (*load_file)(const zui_kbp_adapter* a, const char* store, int player, const char* file);
    int (*matches_file)(const zui_kbp_adapter* a, const char* store, int player, const char* file);
    int (*is_default)(const zui_kbp_adapter* a, const char* store, int player);
};

extern const char* const kb_nes_ids[8];
extern const char* const kb_gb_ids[8];
extern const char* const kb_gen_ids[12];
extern const char* const kPsxKbpIds[24];
extern const zui_kbp_adapter kKbNes;
extern const zui_kbp_adapter kKbGenesis;
extern const zui_kbp_adapter kKbGb;
extern const zui_kbp_adapter kKbGbc;
extern const zui_kbp_adapter kPsxAdapter;
extern const zui_kbp_adapter kPs2Adapter;

// --- Engine

// Action ids made from a profile's button labels, and where they are kept.
struct LauncherKbLabelIds {
    char ids[kKbpMaxActions][24];
    const char* list[kKbpMaxActions]; // ids[i], as an adapter's action_ids
};
// The adapter built from the model's profile (the N64's and the generic keyboard consoles') with the texts
// it points to; the caller keeps it while it uses the adapter.
struct LauncherKbBuiltAdapter {
    zui_kbp_adapter adapter;
    char system_id[24];
    LauncherKbLabelIds labels;
};

// The adapter of the model's console and the store path its functions take (1,024 bytes), or null. The N64
// and generic adapters are built in `built`.
const zui_kbp_adapter* kb_adapter(const LauncherModel* model, LauncherKbBuiltAdapter* built, char* store_path,
                                  size_t size);
const zui_kbp_adapter* zui_psx_kb_adapter(const char* system_id);
// Fills `out` from the profile's button labels; answers out->list.
const char* const* kb_label_ids(const LauncherSystemProfile* profile, LauncherKbLabelIds* out);
int zui_kbp_dir(const zui_kbp_adapter* a, char* out, int size);
// 0 valid, 1 invalid, 2 "Default".
int kbp_check_name(const char* name);
int zui_kbp_check_name(const char* name);
// Letters compared without case, then plain byte order.
int kbp_order(const char* a, const char* b);
int zui_kbp_list(const char* folder, char (*out)[kKbpEntrySize], int capacity);
int zui_kbp_save_as(const zui_kbp_adapter* a, const char* folder, const char* name, const char* store,
                    int player, int overwrite);
int zui_kbp_load(const zui_kbp_adapter* a, const char* folder, const char* name, const char* store,
                 int player);
int zui_kbp_load_file(const zui_kbp_adapter* a, const char* store, int player, const char* file);
int zui_kbp_rename(const char* folder, const char* old_name, const char* new_name);
int zui_kbp_delete(const char* folder, const char* name);
void zui_kbp_invalidate();
int zui_kbp_in_use(const zui_kbp_adapter* a, const char* folder, const char* store, int player, char* out,
                   int size);
// FNV-1a over the player's keys in use, each value's four bytes lowest first.
uint32_t zui_kbp_keys_hash(const zui_kbp_adapter* a, const char* store, int player);

// --- Model-level operations (players 1-based)

int launcher_binds_kb_profiles_supported(const LauncherModel* model, int player);
void launcher_binds_kb_profiles_dir(const LauncherModel* model, char* out, size_t size);
int launcher_binds_kb_profile_list(const LauncherModel* model, char (*out)[kKbpEntrySize], int capacity);
int launcher_binds_kb_profile_in_use(const LauncherModel* model, int player, char* out, int size);
uint32_t launcher_binds_kb_keys_stamp(const LauncherModel* model, int player);
int launcher_binds_kb_profile_save_as(LauncherModel* model, int player, const char* name, int overwrite);
int launcher_binds_kb_profile_load(LauncherModel* model, int player, const char* name);
int launcher_binds_kb_profile_rename(LauncherModel* model, const char* old_name, const char* new_name);
int launcher_binds_kb_profile_delete(LauncherModel* model, const char* name);
int launcher_binds_load_keyboard_file(LauncherModel* model, int player, const char* path);
