// The consoles' remembered gamepads: seat matching and labels every pass, and the save, rename, delete and
// apply operations of the controller pages.
#include "launcher/bindings/pad_profiles.h"

#include <cstdio>
#include <cstring>

#include <string>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/bindings/pad_binds.h"
#include "launcher/bindings/psx_binds.h"
#include "launcher/bindings/snes_pad_profiles.h"
#include "launcher/model/launcher_seats.h"

namespace {

constexpr int kNoPad = -1; // a seat's pad instance when it has none this pass

// A null model, profile or id counts as no match, so the public functions can use this as their
// only null check before they read the settings.
bool on(const LauncherModel* m, const char* id) {
    return m && m->profile && m->profile->id && strcmp(m->profile->id, id) == 0;
}
// Looks at the kind of binding file, not the profile id, so it holds for each profile that uses
// that file. `on` is the narrower test, for one profile.
bool file_is(const LauncherModel* m, int32_t binding_file) {
    return m && m->profile && m->profile->binding_file == binding_file;
}
bool psx_family(const LauncherModel* m) {
    return file_is(m, kBindingFilePsx);
}

// Source 2 is a gamepad. Source 1 is the keyboard, which `delete_gamepad` falls back to.
bool gamepad_seat(const LauncherModel* m, int s) {
    return m->settings.input_source[s] == 2;
}
// Points into the live settings and is not a copy, so the text can change once the seat is given
// another source. An empty string means the seat has no pad yet.
const char* guid_of(const LauncherModel* m, int s) {
    return m->settings.pad_guid[s];
}
// Null matches nothing, not even another null, but two empty strings do match. Callers that
// compare GUIDs have to rule out the empty one themselves.
bool same(const char* a, const char* b) {
    return a && b && strcmp(a, b) == 0;
}
void set_label(LauncherModel* m, int s, const char* text) {
    snprintf(m->seat_labels[s], sizeof m->seat_labels[s], "%s", text ? text : "");
}
int clamp_percent(int value) {
    return value < 0 ? 0 : value > 100 ? 100 : value;
}

// "input.ini" beside the keybinds file the port named.
const char* psx_store() {
    // One static buffer, filled again on each call, so a changed keybinds path takes effect at the
    // next store operation. The pointer stays valid, but its text is that of the latest call.
    static char path[1024];
    zui_pad_binds_sibling_path(g_launcher_keybinds_path[0] ? g_launcher_keybinds_path : "keybinds.ini",
                               "input.ini", path, sizeof path);
    return path;
}
const char* n64_store() {
    static char path[1024];
    zui_n64_pad_binds_path(g_launcher_keybinds_path[0] ? g_launcher_keybinds_path : "input.cfg", path,
                           sizeof path);
    return path;
}

// The store operations of one console.
struct PadStore {
    // A function and not a fixed string, because the path depends on `g_launcher_keybinds_path` at
    // the moment of the call.
    const char* (*path)();
    void (*save_profile)(const char* path, const char* guid, const char* name, int custom, int deadzone);
    void (*rename)(const char* path, const char* guid, const char* name);
    void (*remove)(const char* path, const char* guid);
    int (*name_is_custom)(const char* path, const char* guid);
};
// The initialisers follow the field order. The PS1 and N64 functions have identical signatures, so
// the compiler would accept an entry from the wrong console, and that operation would then write
// to the other store.
const PadStore kPsxStore = {psx_store, zui_psx_pad_binds_save_profile, zui_psx_pad_binds_rename,
                            zui_psx_pad_binds_delete, zui_psx_pad_binds_name_is_custom};
const PadStore kN64Store = {n64_store, zui_n64_pad_binds_save_profile, zui_n64_pad_binds_rename,
                            zui_n64_pad_binds_delete, zui_n64_pad_binds_name_is_custom};

// Reads the PS1 store only. The buffer has the 64 bytes of a device's name in the store, and the
// result is an own copy that outlives it.
std::string stored_name(const char* guid) {
    char name[64];
    zui_psx_pad_binds_name(psx_store(), guid, name, sizeof name);
    return name;
}

// The seat index of a player whose seat is a gamepad seat with a GUID, or -1.
int profile_seat(const LauncherModel* m, int player) {
    // Players count from 1 and seats from 0, so player 3 is seat 2. Numbers outside 1 to 8 are
    // refused before they can index the settings arrays.
    if (player < 1 || player > 8) return -1;
    int s = player - 1;
    return gamepad_seat(m, s) && guid_of(m, s)[0] ? s : -1;
}

// Refreshes all eight players, because several seats can use the same pad and a change to its
// record then shows on each. Does nothing when `host_array_bindings` holds.
void reload_all(LauncherModel* m) {
    if (host_array_bindings(m)) return;
    for (int player = 1; player <= 8; ++player)
        reload_player_display(m, player);
}

// Stores the seat's label as the pad's name, or a placeholder when the label is empty or the
// generic "Gamepad". The label is then set to the stored name, so the page and the file agree.
void save_gamepad(LauncherModel* m, int s, const PadStore& store) {
    char name[64];
    if (launcher_pad_name_usable(m->seat_labels[s]))
        snprintf(name, sizeof name, "%s", m->seat_labels[s]);
    else
        launcher_pad_placeholder_label(guid_of(m, s), name, sizeof name);
    // The custom flag is read back and passed on unchanged, so that saving a profile does not turn
    // a name the user chose into an automatic one, or the reverse.
    int custom = store.name_is_custom(store.path(), guid_of(m, s));
    store.save_profile(store.path(), guid_of(m, s), name, custom, clamp_percent(m->settings.deadzone[s]));
    set_label(m, s, name);
}

// A null or empty name is ignored, which leaves both the stored name and the label as they were.
void rename_gamepad(LauncherModel* m, int s, const char* name, const PadStore& store) {
    if (!name || !*name) return;
    store.rename(store.path(), guid_of(m, s), name);
    set_label(m, s, name);
}

// Every gamepad seat of the forgotten pad falls back to the keyboard.
void delete_gamepad(LauncherModel* m, int s, const PadStore& store) {
    // The GUID is copied first because `guid_of` points into the seat's own settings. The loop
    // below changes the source of that very seat, and later seats must still be compared with the
    // forgotten GUID.
    char guid[40];
    snprintf(guid, sizeof guid, "%s", guid_of(m, s));
    store.remove(store.path(), guid);
    for (int other = 0; other < 8; ++other)
        if (gamepad_seat(m, other) && same(guid_of(m, other), guid))
            launcher_model_set_source(m, other, 1, kNoPad, nullptr, nullptr);
    reload_all(m);
}

// Returns a pointer into the caller's array, or null for no array, an empty GUID or no match.
// Controllers of the same model can report the same GUID, in which case the first in the list is
// returned.
const LauncherGamepadInfo* connected(const LauncherGamepadInfo* pads, int count, const char* guid) {
    for (int i = 0; pads && i < count; ++i)
        if (guid && guid[0] && same(pads[i].guid, guid)) return &pads[i];
    return nullptr;
}

// Whether a gamepad seat other than `s` holds that GUID.
bool held_elsewhere(const LauncherModel* m, int s, const char* guid) {
    // Looks at all eight seats, including those beyond the current player count, so a pad
    // remembered by a hidden seat still counts as held.
    for (int other = 0; other < 8; ++other)
        if (other != s && gamepad_seat(m, other) && same(guid_of(m, other), guid)) return true;
    return false;
}

// A null array or a negative count gives 0. The upper limit matters because `taken` in the SNES
// matching has `kLauncherMaxPads` entries and is indexed by pad.
int pad_count(const LauncherGamepadInfo* pads, int count) {
    return pads ? (count < 0 ? 0 : count > kLauncherMaxPads ? kLauncherMaxPads : count) : 0;
}

} // namespace

// "Gamepad" is treated as a generic label that tells nothing about the device. The comparison is
// exact, so "gamepad" would count as a real name.
bool launcher_pad_name_usable(const char* name) {
    return name && *name && strcmp(name, "Gamepad") != 0;
}

// Shows only the end of a long GUID: with 32 characters, those from index 24 to 31. One shorter
// than eight is shown whole, and null is treated as empty.
void launcher_pad_placeholder_label(const char* guid, char* out, size_t size) {
    if (!out || !size) return;
    guid = guid ? guid : "";
    size_t length = strlen(guid);
    if (length < 8)
        snprintf(out, size, "Controller %s", guid);
    else
        snprintf(out, size, "Controller \xE2\x80\xA6%s", guid + length - 8);
}

// --- SNES

void launcher_binds_hydrate_snes_pad_names(LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
    // Three passes over the seats, in a fixed order. All seats keep their present pads before any
    // seat looks for a new one; otherwise seat 0 without a pad could take the one seat 1 is using.
    if (!file_is(m, kBindingFileKeybindsSnes)) return;
    count = pad_count(pads, count);
    int seats = m->player_count < 1 ? 1 : m->player_count > 8 ? 8 : m->player_count;
    bool taken[kLauncherMaxPads] = {};
    const LauncherGamepadInfo* took[8] = {};
    ZorvatLauncherCSettings& st = m->settings;
    // Keep: a seat holds on to the pad it had, while that pad is still plugged in under the same GUID.
    for (int s = 0; s < seats; ++s) {
        if (!gamepad_seat(m, s)) continue;
        int kept = -1;
        // `pad_slot` holds the instance id plus one, so that 0 can mean no pad: slot 4 stands for
        // instance 3. The GUID must match as well, so a different device under that id is not
        // mistaken for the old one.
        for (int i = 0; i < count && st.pad_slot[s] > 0 && guid_of(m, s)[0] && kept < 0; ++i)
            if (!taken[i] && pads[i].instance_id == st.pad_slot[s] - 1 && same(pads[i].guid, guid_of(m, s)))
                kept = i;
        if (kept >= 0) {
            taken[kept] = true;
            took[s] = &pads[kept];
            st.pad_slot[s] = pads[kept].instance_id + 1;
            m->seat_pad_instance[s] = pads[kept].instance_id;
        } else {
            // Only the link to the plugged-in device is dropped. The GUID stays, so the next pass
            // below accepts nothing but a pad with that GUID.
            st.pad_slot[s] = 0;
            m->seat_pad_instance[s] = kNoPad;
        }
    }
    // Find: a seat without a pad takes the first free one, of its own GUID when it remembers one.
    for (int s = 0; s < seats; ++s) {
        if (!gamepad_seat(m, s) || took[s]) continue;
        for (int i = 0; i < count; ++i) {
            if (taken[i] || !pads[i].guid[0] || (guid_of(m, s)[0] && !same(pads[i].guid, guid_of(m, s))))
                continue;
            taken[i] = true;
            took[s] = &pads[i];
            // A seat that remembers its pad only gets the new instance id, and its settings stay
            // as they are. A seat without a GUID takes on the pad's identity and then loads its
            // profile, by player number, hence `s + 1`.
            if (guid_of(m, s)[0]) {
                st.pad_slot[s] = pads[i].instance_id + 1;
                m->seat_pad_instance[s] = pads[i].instance_id;
            } else {
                launcher_model_set_source(m, s, 2, pads[i].instance_id, pads[i].name, pads[i].guid);
                launcher_binds_apply_snes_pad_profile(m, s + 1);
            }
            break;
        }
    }
    // Label: the profile's name, else the pad's own.
    for (int s = 0; s < seats; ++s) {
        // With neither a profile name nor a plugged-in pad that has one, the label is left as it
        // was.
        if (!gamepad_seat(m, s) || !guid_of(m, s)[0]) continue;
        char name[64];
        if (snes_profile_get(guid_of(m, s), "Name", name, sizeof name))
            set_label(m, s, name);
        else if (took[s] && took[s]->name[0])
            set_label(m, s, took[s]->name);
    }
}

// --- PS1

void launcher_binds_sync_psx_pad_sources(LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
    if (!on(m, "psx")) return;
    count = pad_count(pads, count);
    int seats = launcher_model_visible_player_count(m);
    for (int s = 0; s < seats && s < 8; ++s) {
        if (!gamepad_seat(m, s)) continue;
        // Takes the first pad with a GUID that no other seat holds. If there is none, `pick` stays
        // at the first pad, so two seats with one pad between them both get that pad.
        if (!guid_of(m, s)[0] && count > 0) {
            const LauncherGamepadInfo* pick = &pads[0];
            for (int i = 0; i < count; ++i)
                if (pads[i].guid[0] && !held_elsewhere(m, s, pads[i].guid)) {
                    pick = &pads[i];
                    break;
                }
            launcher_model_set_source(m, s, 2, pick->instance_id, pick->name, pick->guid);
        } else if (!guid_of(m, s)[0]) {
            // Nothing plugged in: the first remembered pad no other seat holds.
            int known = launcher_binds_psx_known_count();
            for (int k = 0; k < known; ++k) {
                LauncherKnownPad known_pad;
                if (!launcher_binds_psx_known_at(k, &known_pad)) continue;
                const char* guid = known_pad.guid;
                if (!guid[0] || held_elsewhere(m, s, guid)) continue;
                // The listing labels a pad by its stored name when that is usable, as here.
                std::string stored = stored_name(guid);
                char name[64];
                if (launcher_pad_name_usable(stored.c_str()))
                    snprintf(name, sizeof name, "%s", stored.c_str());
                else
                    launcher_pad_placeholder_label(guid, name, sizeof name);
                char copy[40];
                snprintf(copy, sizeof copy, "%s", guid);
                // The seat gets the remembered GUID but no instance. Once that pad is plugged in,
                // `connected` finds it by GUID and a later pass fills in the instance.
                launcher_model_set_source(m, s, 2, kNoPad, name, copy);
                break;
            }
        }
        if (!guid_of(m, s)[0]) continue;
        std::string stored = stored_name(guid_of(m, s));
        if (const LauncherGamepadInfo* pad = connected(pads, count, guid_of(m, s))) {
            m->seat_pad_instance[s] = pad->instance_id;
            // A custom name wins over what the device reports. Otherwise the reported name goes to
            // the label and the store, but only when it differs from the label: this runs every
            // pass, and each store change writes the file.
            if (launcher_binds_psx_name_is_custom(guid_of(m, s))) {
                if (!stored.empty()) set_label(m, s, stored.c_str());
            } else if (launcher_pad_name_usable(pad->name) && strcmp(m->seat_labels[s], pad->name) != 0) {
                set_label(m, s, pad->name);
                zui_psx_pad_binds_remember(psx_store(), guid_of(m, s), pad->name, -1);
            }
        } else {
            // For an unplugged pad the stored name comes first, then a usable label already on the
            // seat, and the placeholder last.
            if (launcher_pad_name_usable(stored.c_str()))
                set_label(m, s, stored.c_str());
            else if (!launcher_pad_name_usable(m->seat_labels[s]))
                launcher_pad_placeholder_label(guid_of(m, s), m->seat_labels[s], sizeof m->seat_labels[s]);
            m->seat_pad_instance[s] = kNoPad;
        }
    }
}

void launcher_binds_hydrate_psx_pad_names(LauncherModel* m) {
    // Needs no list of plugged-in pads. It fills in only labels that are empty or generic, so a
    // name already shown is not replaced.
    if (!psx_family(m)) return;
    for (int s = 0; s < 8; ++s) {
        if (!gamepad_seat(m, s) || !guid_of(m, s)[0] || launcher_pad_name_usable(m->seat_labels[s])) continue;
        std::string stored = stored_name(guid_of(m, s));
        if (launcher_pad_name_usable(stored.c_str()))
            set_label(m, s, stored.c_str());
        else
            launcher_pad_placeholder_label(guid_of(m, s), m->seat_labels[s], sizeof m->seat_labels[s]);
    }
}

void launcher_binds_apply_psx_pad_profile(LauncherModel* m, int seat) {
    if (!psx_family(m)) return;
    // Takes a seat from 0, unlike the save, rename and delete functions, which take a player from
    // 1. Out-of-range values are moved to the nearest seat, so 9 becomes 7.
    int s = seat < 0 ? 0 : seat > 7 ? 7 : seat;
    if (!gamepad_seat(m, s) || !guid_of(m, s)[0]) return;
    std::string stored = stored_name(guid_of(m, s));
    if (launcher_pad_name_usable(stored.c_str())) set_label(m, s, stored.c_str());
    // Copies the stored dead zone into the seat's settings, replacing the value there. Saving goes
    // the other way.
    m->settings.deadzone[s] = zui_psx_pad_binds_deadzone(psx_store(), guid_of(m, s));
    reload_player_display(m, s + 1);
}

void launcher_binds_save_psx_gamepad(LauncherModel* m, int player) {
    if (!psx_family(m)) return;
    int s = profile_seat(m, player);
    if (s < 0) return;
    save_gamepad(m, s, kPsxStore);
    reload_player_display(m, player);
}

void launcher_binds_rename_psx_gamepad(LauncherModel* m, int player, const char* name) {
    if (!psx_family(m)) return;
    if (int s = profile_seat(m, player); s >= 0) rename_gamepad(m, s, name, kPsxStore);
}

void launcher_binds_delete_psx_gamepad(LauncherModel* m, int player) {
    if (!psx_family(m)) return;
    if (int s = profile_seat(m, player); s >= 0) delete_gamepad(m, s, kPsxStore);
}

void launcher_binds_prepare_psx_launch(LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
    // Gives pads to gamepad seats that lack one, then writes a profile for each gamepad seat with
    // a GUID, so the store matches the settings before launch.
    if (!on(m, "psx")) return;
    count = pad_count(pads, count);
    for (int s = 0; s < 8; ++s) {
        if (!gamepad_seat(m, s)) continue;
        if (!guid_of(m, s)[0] && count > 0) {
            const LauncherGamepadInfo* pick = &pads[0];
            // Only earlier seats count as holders here, and seat 0 takes the first pad without a
            // search. With pads A and B and two seats without a GUID, seat 0 gets A and seat 1
            // gets B.
            for (int i = 0; s > 0 && i < count; ++i) {
                bool earlier = false;
                for (int e = 0; e < s; ++e)
                    earlier = earlier || (gamepad_seat(m, e) && same(guid_of(m, e), pads[i].guid));
                if (!earlier) {
                    pick = &pads[i];
                    break;
                }
            }
            launcher_model_set_source(m, s, 2, pick->instance_id, pick->name, pick->guid);
        }
        if (!guid_of(m, s)[0]) continue;
        const char* guid = guid_of(m, s);
        int custom = launcher_binds_psx_name_is_custom(guid) ? 1 : 0;
        char name[64];
        // A custom name is read from the store and written back, so the device's own name cannot
        // replace it.
        if (custom) {
            std::string stored = stored_name(guid);
            if (!stored.empty())
                snprintf(name, sizeof name, "%s", stored.c_str());
            else
                launcher_pad_placeholder_label(guid, name, sizeof name);
        } else {
            if (launcher_pad_name_usable(m->seat_labels[s]))
                snprintf(name, sizeof name, "%s", m->seat_labels[s]);
            else
                launcher_pad_placeholder_label(guid, name, sizeof name);
            // For a name that is not custom, the one the plugged-in pad reports overrides the
            // label, and the seat's label and instance are brought up to date with it.
            if (const LauncherGamepadInfo* pad = connected(pads, count, guid); pad && pad->name[0]) {
                snprintf(name, sizeof name, "%s", pad->name);
                set_label(m, s, name);
                m->seat_pad_instance[s] = pad->instance_id;
            }
        }
        zui_psx_pad_binds_save_profile(psx_store(), guid, name, custom,
                                       clamp_percent(m->settings.deadzone[s]));
    }
}

void launcher_binds_save_psx_keyboard(LauncherModel* m, int player) {
    // The save call is not told the player, who only decides which display is reloaded. The
    // fallback file name is the one `psx_store` uses as its reference.
    if (!psx_family(m) || player < 1 || player > 8) return;
    zui_psx_binds_save(g_launcher_keybinds_path[0] ? g_launcher_keybinds_path : "keybinds.ini");
    reload_player_display(m, player);
}

int launcher_binds_psx_known_count() {
    return zui_psx_pad_binds_known_count(psx_store());
}

bool launcher_binds_psx_known_at(int index, LauncherKnownPad* out) {
    // `out` must not be null. The result is false when the store has no entry to give for the
    // index, and callers then skip it.
    return zui_psx_pad_binds_known_at(psx_store(), index, out->guid, sizeof out->guid, out->label,
                                      sizeof out->label) != 0;
}

bool launcher_binds_psx_name_is_custom(const char* guid) {
    // A null or empty GUID answers false without a look at the store.
    return guid && guid[0] && zui_psx_pad_binds_name_is_custom(psx_store(), guid) != 0;
}

// --- N64

void launcher_binds_save_n64_gamepad(LauncherModel* m, int player) {
    if (!file_is(m, kBindingFileN64)) return;
    int s = profile_seat(m, player);
    if (s < 0) return;
    save_gamepad(m, s, kN64Store);
    // Reloads every player, where the PS1 save reloads only the one that was saved.
    reload_all(m);
}

void launcher_binds_rename_n64_gamepad(LauncherModel* m, int player, const char* name) {
    if (!file_is(m, kBindingFileN64)) return;
    if (int s = profile_seat(m, player); s >= 0) rename_gamepad(m, s, name, kN64Store);
}

void launcher_binds_delete_n64_gamepad(LauncherModel* m, int player) {
    if (!file_is(m, kBindingFileN64)) return;
    // As on the PS1, other seats that use the same pad go back to the keyboard too, and a player
    // without a remembered pad is ignored.
    if (int s = profile_seat(m, player); s >= 0) delete_gamepad(m, s, kN64Store);
}
