// Players, controller ports and input sources: how many seats show, which port each player tab stands for,
// each seat's source and gamepad, its controller type, and the matching of connected pads to the seats.
//
// The PS1 rules (multitap, NeGcon, DualShock held in analog mode, PS1 Mouse, GunCon, one-player mouse
// pairing) apply only on the "psx" profile and only where the game offers the feature. A seat without a pad
// this pass has `seat_pad_instance` -1: SDL numbers its joysticks from 0, so 0 is a real pad.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_seats.h"

// Turns the game's offers and the player's choices into per-seat state on one LauncherModel, split
// between the `settings` arrays and run-time arrays such as `seat_pad_instance`. The record copied
// by lm_init_seats supplies the offers that the later queries and setters test. A source change
// normally goes through launcher_model_set_source, which fills or wipes the device fields and then
// fits the pad mode; launcher_model_sync_physical_sources afterwards ties gamepad seats to
// connected pads. Controller-type lists are rebuilt on each call, so an index holds only while the
// offers stay the same. Source kinds run from 0 to 4 and index the names below.
const char* const kSrcNames[5] = {"None", "Keyboard", "Gamepad", "Mouse", "Mouse"};

namespace {

constexpr int kNoPad = -1;
const char* const kDash = "\xE2\x80\x94";

// The PS1's port devices (mouse, GunCon, NeGcon, analog hold, multitap) where the game offers them.
bool psx(const LauncherModel* m) {
    // A model without a profile has no port devices. The model itself is not checked here, so
    // callers test it for null first.
    return m->profile && m->profile->port_devices;
}
int seat_of(int seat) {
    // The seat arrays are indexed 0 to 7, so a seat out of range lands on the nearest one instead
    // of being refused: 9 becomes 7 and -1 becomes 0.
    return lm_clamp(seat, 0, 7);
}
// Returns a reference so that callers can assign through it. The index is used as given, so it
// must already have gone through seat_of or a bounded loop.
int32_t& source(LauncherModel* m, int s) {
    return m->settings.input_source[s];
}
int32_t source(const LauncherModel* m, int s) {
    return m->settings.input_source[s];
}
// Pad modes and the ids of a game's own port-type table share this one field, so what a number
// means depends on whether `port_types` is set.
int32_t& pad_mode(LauncherModel* m, int s) {
    return m->settings.port_type[s];
}

// A pointer kind the game offers: 3 with the PS1 Mouse, 4 with the GunCon, both on "psx" only.
bool pointer_offered(const LauncherModel* m, int kind) {
    // Kind 0 is never offered, which lets callers pass a `seat_pointer_kind` of 0 without a test
    // of their own.
    return psx(m) && ((kind == 3 && m->mouse_port_offered) || (kind == 4 && m->guncon_offered));
}

// The one-player PS1 mouse pairing: the mouse on one of the first two seats, the pad on the other.
bool pairing(const LauncherModel* m) {
    // Tests the game's own `player_count`, not the visible count, because the visible count rises
    // to 2 once the mouse sits on the second seat.
    return psx(m) && m->mouse_port_offered && m->player_count == 1;
}

bool selectable(const LauncherModel* m) {
    // With modes offered but not selectable, the type is fixed and the setters leave the mode
    // alone.
    return m->pad_modes_offered && m->pad_mode_selectable;
}
bool profile_has_modes(const LauncherModel* m) {
    return m->profile && m->profile->pad_modes && m->profile->pad_mode_count > 0;
}
// Returns null both for an id that is not listed and for a profile without a mode list, so one
// check by the caller covers both.
const LauncherPadMode* profile_mode(const LauncherModel* m, int id) {
    if (!profile_has_modes(m)) return nullptr;
    for (int i = 0; i < m->profile->pad_mode_count; ++i)
        if (m->profile->pad_modes[i].id == id) return &m->profile->pad_modes[i];
    return nullptr;
}
// A separate table from the selectable modes, consulted when the game fixes the controller type.
const LauncherLockedPadMode* profile_locked_mode(const LauncherModel* m, int id) {
    if (!m->profile || !m->profile->locked_pad_modes) return nullptr;
    for (int i = 0; i < m->profile->locked_pad_mode_count; ++i)
        if (m->profile->locked_pad_modes[i].id == id) return &m->profile->locked_pad_modes[i];
    return nullptr;
}

// Leaves `pad_identity` and `pad_name` untouched; callers that drop the pad for good empty those
// two themselves.
void clear_device(LauncherModel* m, int s) {
    m->seat_pad_instance[s] = kNoPad;
    m->settings.pad_slot[s] = 0;
    m->seat_labels[s][0] = 0;
    m->settings.pad_guid[s][0] = 0;
}

// Device names come from SDL or the player: a control character would break the lines they are stored in.
void copy_name(char* out, size_t capacity, const char* text) {
    lm_copy(out, capacity, text);
    // The cast keeps UTF-8 names whole: where char is signed, bytes from 0x80 up would be negative
    // and count as below 0x20.
    for (char* c = out; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) *c = ' ';
}
// Takes the capacity from the array type, so a caller cannot pass a size that differs from the
// buffer.
template <size_t N>
void copy_name(char (&out)[N], const char* text) {
    copy_name(out, N, text);
}

// A keyboard seat drives the D-pad, a gamepad seat the analog sticks, unless the seat holds a NeGcon.
void adjust_pad_mode(LauncherModel* m, int s) {
    // Profiles with their own mode list are left alone, since 1 and 2 need not mean analog and
    // D-pad there. Mode 3 is the only one kept: a seat on 4 goes to 2 with a keyboard and to 1
    // with a gamepad.
    if (!selectable(m) || profile_has_modes(m) || pad_mode(m, s) == 3) return;
    if (source(m, s) == 1) pad_mode(m, s) = 2;
    if (source(m, s) == 2) pad_mode(m, s) = 1;
}

// The first visible seat other than `s` on a pointer source, or -1.
int mouse_taker(const LauncherModel* m, int s) {
    int visible = launcher_model_visible_player_count(m);
    for (int j = 0; j < visible; ++j) {
        // In the one-player pairing the first seat may take the mouse over from the second, so
        // that holder is not counted. The reverse is not exempt: the second seat asking still
        // finds the first.
        if (j == s || (pairing(m) && s == 0 && j == 1)) continue;
        if (launcher_model_source_is_pointer(source(m, j))) return j;
    }
    return -1;
}

const char* mouse_reason(const LauncherModel* m, int taker) {
    // The text lives in a buffer of the model, so the returned pointer stays good but its words
    // change with the next call. Seats count from 0 and players from 1, hence the added one.
    snprintf(m->labels.mouse_reason, sizeof m->labels.mouse_reason, "Player %d's %s already uses the mouse.",
             taker + 1, source(m, taker) == 4 ? "GunCon" : "PS1 Mouse");
    return m->labels.mouse_reason;
}

// The seat's pointer kind for the device options: its pointer source, or the one it had before None.
int seat_pointer(const LauncherModel* m, int s) {
    int kind = source(m, s);
    if ((kind == 3 || kind == 4) && pointer_offered(m, kind)) return kind;
    // A pointer seat switched to None keeps its device options, because the remembered kind still
    // stands for what is plugged into the port.
    if (kind == 0 && pointer_offered(m, m->seat_pointer_kind[s])) return m->seat_pointer_kind[s];
    return 0;
}

} // namespace

// --- Seats, tabs and rows

int launcher_model_visible_player_count(const LauncherModel* m) {
    if (!m) return 1;
    int n = m->player_count < 1 ? 1 : m->player_count;
    if (m->player_limit_cb) {
        int answer = m->player_limit_cb(m->host_input_user);
        // The host can lower the count but not raise it: with 4 players an answer of 2 gives 2, an
        // answer of 6 gives 4, and zero or less gives 1.
        n = answer <= 0 ? 1 : n < answer ? n : answer;
    }
    for (int i = 0; m->port_types && i < m->port_type_count; ++i) {
        const PortTypeRow& row = m->port_types[i];
        // Only the type chosen on the first port can limit the players, and only if its row is
        // meant for that port. A `player_limit` of 0 means no limit.
        if ((row.player_mask & 1) && row.id == m->settings.port_type[0] && row.player_limit > 0 &&
            row.player_limit < n)
            n = row.player_limit;
    }
    if (n == 1)
        n = m->mouse_port_offered && source(m, 1) == 3 ? 2 : 1;
    else if (n > 8)
        n = 8;
    // Without the multitap the console has two ports, so a four-player game shows 2 seats until it
    // is switched on.
    if (psx(m) && m->player_count > 2 && !m->settings.multitap && n > 2) n = 2;
    return n;
}

namespace {
int tab_count(const LauncherModel* m) {
    // With a port mask the tabs follow its low eight bits and ignore the visible player count.
    if (m->port_mask) return __builtin_popcount(m->port_mask & 0xFF);
    return launcher_model_visible_player_count(m);
}
} // namespace

int launcher_model_player_tabs(const LauncherModel* m) {
    if (!m || m->player_tabs_hidden) return 0;
    int count = tab_count(m);
    // A single tab gives nothing to switch between, so it is reported as no tabs at all.
    return count < 2 ? 0 : count;
}

int launcher_model_player_tab(const LauncherModel* m) {
    int count = launcher_model_player_tabs(m);
    // The stored tab is clamped on reading, because the number of tabs can shrink after it was
    // set: a stored 3 with two tabs left reads as 1.
    return count <= 1 ? 0 : lm_clamp(m->player_tab, 0, count - 1);
}

void launcher_model_set_player_tab(LauncherModel* m, int tab) {
    // Only the array range is enforced here; launcher_model_player_tab fits the value to the tabs
    // that exist.
    if (m) m->player_tab = lm_clamp(tab, 0, 7);
}

// Without a mask, tab and port are the same number. With one, the tab counts set bits from the
// lowest: mask 0x0A gives port 1 for tab 0, port 3 for tab 1 and -1 for tab 2.
int launcher_model_controller_port(const LauncherModel* m, int tab) {
    if (!m || tab < 0) return -1;
    if (!m->port_mask) return tab < launcher_model_visible_player_count(m) ? tab : -1;
    // `seen` advances only on set bits, because the right side of && is skipped for clear ones.
    for (int bit = 0, seen = 0; bit < 8; ++bit)
        if (m->port_mask & (1u << bit) && seen++ == tab) return bit;
    return -1;
}

const ZorvatLauncherCFixedController* launcher_model_fixed_controller(const LauncherModel* m, int player) {
    const ZorvatLauncherCFixedController* fixed = m ? m->fixed_controller : nullptr;
    // A record without a name counts as no fixed controller. `port` is compared with the seat
    // number as it stands, so both count from 0.
    return fixed && fixed->port == player && !lm_empty(fixed->name) ? fixed : nullptr;
}

bool launcher_model_dashboard_tabbed(const LauncherModel* m) {
    // No profile of this library shows its dashboard in tabs.
    return m && m->profile && false;
}

// A fixed controller with its own labels decides the count alone, without host buttons. Otherwise
// the seat's mode, if it has a count, replaces the profile's number, and the host's buttons are
// added up to 24 in all.
int launcher_model_active_button_count(const LauncherModel* m, int player) {
    if (!m) return 0;
    int p = seat_of(player);
    const ZorvatLauncherCFixedController* fixed = launcher_model_fixed_controller(m, p);
    if (fixed && fixed->button_labels && fixed->button_count > 0)
        return fixed->button_count > 24 ? 24 : fixed->button_count;
    int n = m->profile ? m->profile->button_count : 12;
    if (const LauncherPadMode* mode = profile_mode(m, m->settings.port_type[p]);
        mode && mode->button_count > 0)
        n = mode->button_count;
    return lm_clamp(n + m->host_button_count, 0, 24);
}

// Takes the fixed controller of the seat being configured, `config_player`, as the row alone does
// not say whose list it belongs to.
const char* launcher_model_button_label(const LauncherModel* m, int row) {
    if (!m || row < 0) return "?";
    const ZorvatLauncherCFixedController* fixed = launcher_model_fixed_controller(m, m->config_player);
    if (fixed && fixed->button_labels && fixed->button_count > 0) {
        if (row < fixed->button_count) return fixed->button_labels[row] ? fixed->button_labels[row] : "?";
    }
    int count = m->profile ? m->profile->button_count : 0;
    if (row < count) return m->profile->buttons[row].name ? m->profile->buttons[row].name : "?";
    // Host buttons follow directly after the profile's: with 12 profile buttons, row 13 reads host
    // label 1.
    if (row - count < m->host_button_count && m->host_button_labels)
        return m->host_button_labels[row - count] ? m->host_button_labels[row - count] : "?";
    return "?";
}

int launcher_model_netplay_room_max_players(const LauncherModel* m, int lan) {
    if (!m) return 2;
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    if (m->netplay_enabled && np && np->room_max_players) {
        // The callback gets `lan` reduced to 0 or 1. An answer of 1 or less counts as no answer
        // and falls through to the game's player count, held between 2 and 8 because a room needs
        // a second player.
        int answer = np->room_max_players(np->user_data, lan ? 1 : 0, m->player_count);
        if (answer > 1) return answer > 8 ? 8 : answer;
    }
    return m->player_count <= 1 ? 2 : m->player_count > 8 ? 8 : m->player_count;
}

// --- PS1 multitap, virtual stylus and the offers

bool launcher_model_multitap_available(const LauncherModel* m) {
    // Two players fit the console's own ports, so the multitap matters only from three players up.
    return m && psx(m) && m->player_count > 2;
}
bool launcher_model_multitap_enabled(const LauncherModel* m) {
    return launcher_model_multitap_available(m) && m->settings.multitap;
}
void launcher_model_toggle_multitap(LauncherModel* m) {
    if (!launcher_model_multitap_available(m)) return;
    m->settings.multitap = !m->settings.multitap;
    int visible = launcher_model_visible_player_count(m);
    // Switching the multitap off can hide the seat being configured: in a four-player game
    // `config_player` 3 drops to 1 as the count falls to 2.
    if (m->config_player >= visible) m->config_player = visible > 0 ? visible - 1 : 0;
}
bool launcher_model_multitap_analog_available(const LauncherModel* m) {
    // Refused only where the game fixes the type to the D-pad, since such a pad has no sticks to
    // pass on.
    return launcher_model_multitap_available(m) && !(!m->pad_mode_selectable && m->fixed_pad_mode == 2);
}
bool launcher_model_multitap_analog_enabled(const LauncherModel* m) {
    return launcher_model_multitap_analog_available(m) && m->settings.multitap_analog;
}
void launcher_model_toggle_multitap_analog(LauncherModel* m) {
    if (launcher_model_multitap_analog_available(m))
        m->settings.multitap_analog = !m->settings.multitap_analog;
}
bool launcher_model_virtual_stylus_available(const LauncherModel* m) {
    return m && m->virtual_stylus_offered;
}
bool launcher_model_virtual_stylus_enabled(const LauncherModel* m) {
    // Zero counts as on, so a setting that was never written leaves the stylus enabled; off is any
    // negative value.
    return launcher_model_virtual_stylus_available(m) && m->settings.virtual_stylus >= 0;
}
void launcher_model_toggle_virtual_stylus(LauncherModel* m) {
    if (launcher_model_virtual_stylus_available(m))
        m->settings.virtual_stylus = m->settings.virtual_stylus >= 0 ? -1 : 1;
}
bool launcher_model_mouse_source_available(const LauncherModel* m) {
    return m && pointer_offered(m, 3);
}
bool launcher_model_guncon_source_available(const LauncherModel* m) {
    return m && pointer_offered(m, 4);
}
bool launcher_model_negcon_mode_available(const LauncherModel* m) {
    return m && psx(m) && m->negcon_offered;
}
bool launcher_model_analog_hold_mode_available(const LauncherModel* m) {
    return m && psx(m) && m->analog_hold_offered;
}
bool launcher_model_source_is_pointer(int kind) {
    // Looks at the number alone. Whether the game offers that pointer is a separate question,
    // answered by pointer_offered.
    return kind == 3 || kind == 4;
}

// --- Pad modes and the controller-type list

void launcher_model_set_pad_mode(LauncherModel* m, int seat, int mode) {
    if (!m || !selectable(m)) return;
    int s = seat_of(seat);
    bool keyboard = source(m, s) == 1;
    // Rule A: a keyboard seat only has the D-pad; a gamepad either mode. Rule B (analog held): not a
    // keyboard.
    auto rule_a = [&] {
        if (keyboard) {
            // Other modes are ignored on a keyboard, so asking for analog keeps whatever the seat
            // had.
            if (mode == 2) pad_mode(m, s) = 2;
        } else {
            // A negative mode means the default, analog; other values are pulled into range, so 0
            // becomes 1.
            pad_mode(m, s) = mode < 0 ? 1 : lm_clamp(mode, 1, 2);
        }
    };
    auto rule_b = [&] {
        if (!keyboard) pad_mode(m, s) = lm_clamp(mode, 1, 2);
    };
    if (m->profile) {
        // NeGcon and held analog come first, because a profile's own mode list need not contain 3
        // or 4 and would then turn them down.
        if ((mode == 3 && launcher_model_negcon_mode_available(m)) ||
            (mode == 4 && launcher_model_analog_hold_mode_available(m))) {
            pad_mode(m, s) = mode;
        } else if (profile_has_modes(m)) {
            if (profile_mode(m, mode)) pad_mode(m, s) = mode;
        } else if (mode == 4) {
            rule_b();
        } else if (mode != 3) {
            rule_a();
        }
    } else if (mode == 4) {
        rule_b();
    } else if (mode != 3) {
        rule_a();
    }
}

// Builds the type list in a fixed order, and the position in it is the index that the other
// port-type functions take. The return value is the full count even when it exceeds `capacity`, so
// callers must clamp it before walking their array.
int launcher_model_player_port_types(const LauncherModel* m, int player, PortTypeItem* items, int capacity) {
    if (!m) return 0;
    int count = 0;
    auto add = [&](int32_t id, int32_t pointer, const char* label, const char* description) {
        // Null `items` turns the call into a plain count, and entries past the capacity are
        // counted but not written.
        if (items && count < capacity) items[count] = {id, pointer, label, description ? description : ""};
        ++count;
    };
    int p = seat_of(player);
    if (m->port_types) {
        if (p >= m->player_count) return 0;
        for (int i = 0; i < m->port_type_count; ++i) {
            const PortTypeRow& row = m->port_types[i];
            // Rows left out here take no index, so a list index is not a row number of the table.
            if ((row.player_mask & (1u << p)) && row.label) add(row.id, 0, row.label, row.description);
        }
        return count;
    }
    const char* const negcon_text = "Namco neGcon racing pad; twist with the left stick.";
    if (m->pad_modes_offered && m->pad_mode_selectable) {
        if (profile_has_modes(m)) {
            for (int i = 0; i < m->profile->pad_mode_count; ++i) {
                const LauncherPadMode& mode = m->profile->pad_modes[i];
                add(mode.id, 0, mode.label ? mode.label : kDash, mode.description);
            }
        } else {
            add(1, 0, "Analog", "");
            add(2, 0, "D-Pad", "");
        }
        if (psx(m) && m->analog_hold_offered)
            add(4, 0, "DualShock (Analog)", "DualShock held in analog mode; F3 does not switch it.");
        if (psx(m) && m->negcon_offered) add(3, 0, "NeGcon", negcon_text);
    } else if (m->pad_modes_offered) {
        int f = m->fixed_pad_mode;
        if (const LauncherLockedPadMode* locked = profile_locked_mode(m, f)) {
            add(f, 0, locked->label ? locked->label : kDash, locked->description);
        } else if (f == 3 && psx(m) && m->negcon_offered) {
            add(3, 0, "NeGcon", negcon_text);
        } else if (profile_has_modes(m)) {
            const LauncherPadMode* mode = profile_mode(m, f);
            add(f, 0, mode && mode->label ? mode->label : kDash, "");
        } else {
            add(f, 0, f == 1 ? "Analog" : f == 2 ? "D-Pad" : kDash, "");
        }
    }
    // Pointer entries come last and carry id -1, as they are told apart by `pointer_kind`. They
    // appear even where the game offers no pad modes.
    if (psx(m) && m->mouse_port_offered) add(-1, 3, "PS1 Mouse", "Sony PS1 Mouse, driven by your mouse.");
    if (psx(m) && m->guncon_offered) add(-1, 4, "GunCon", "Namco GunCon, aimed and fired with your mouse.");
    return count;
}

int launcher_model_port_types(const LauncherModel* m, PortTypeItem* items, int capacity) {
    return launcher_model_player_port_types(m, 0, items, capacity);
}

int launcher_model_port_type_pointer(const LauncherModel* m, int seat) {
    if (!m) return 0;
    int s = seat_of(seat);
    int kind = source(m, s);
    if (kind == 3 || kind == 4) return pointer_offered(m, kind) ? kind : 0;
    // A seat on None still reports the pointer it had, so its controller type stays selected while
    // the input is switched off.
    if (kind == 0 && pointer_offered(m, m->seat_pointer_kind[s])) return m->seat_pointer_kind[s];
    return 0;
}

int launcher_model_port_type_index(const LauncherModel* m, int player) {
    if (!m) return -1;
    int p = seat_of(player);
    PortTypeItem items[kPortTypeItemsMax];
    int count = launcher_model_player_port_types(m, p, items, kPortTypeItemsMax);
    // The list may be longer than the local array; without this the loops below would read past
    // its end.
    if (count > kPortTypeItemsMax) count = kPortTypeItemsMax;
    // A pointer decides before the pad mode does, because the seat keeps its old mode number while
    // it holds a mouse or GunCon.
    if (int pointer = launcher_model_port_type_pointer(m, p)) {
        for (int i = 0; i < count; ++i)
            if (items[i].pointer_kind == pointer) return i;
        return -1;
    }
    int mode = m->settings.port_type[p];
    if (m->port_types) {
        for (int i = 0; i < count; ++i)
            if (items[i].id == mode) return i;
        return -1;
    }
    if (selectable(m)) {
        // A keyboard seat with a stored analog mode is shown as D-pad. Only the local copy
        // changes; the setting stays as it is.
        if (source(m, p) == 1 && mode == 1 && !profile_has_modes(m)) mode = 2;
        for (int i = 0; i < count; ++i)
            if (items[i].pointer_kind == 0 && items[i].id == mode) return i;
        return -1;
    }
    // With a fixed type the single pad entry sits at the front of the list, so no search is
    // needed.
    if (m->pad_modes_offered && count > 0 && items[0].pointer_kind == 0) return 0;
    return -1;
}

const char* launcher_model_port_type_label(const LauncherModel* m, int player) {
    PortTypeItem items[kPortTypeItemsMax];
    int index = launcher_model_port_type_index(m, player);
    if (index < 0) return kDash;
    launcher_model_player_port_types(m, player, items, kPortTypeItemsMax);
    // The label points into the profile, the port table or a literal, not into the local array, so
    // it outlives this call.
    return items[index].label ? items[index].label : kDash;
}

bool launcher_model_pointer_free_for(const LauncherModel* m, int seat) {
    return !m || mouse_taker(m, seat_of(seat)) < 0;
}

// Null means the entry can be chosen; otherwise the text is the reason to show.
// launcher_model_set_port_type refuses on the same conditions, so a change to one belongs in the
// other too.
const char* launcher_model_port_type_unavailable(const LauncherModel* m, int player, int index) {
    if (!m) return nullptr;
    int p = seat_of(player);
    PortTypeItem items[kPortTypeItemsMax];
    int count = launcher_model_player_port_types(m, p, items, kPortTypeItemsMax);
    if (index < 0 || index >= count || index >= kPortTypeItemsMax) return "Not offered for this game.";
    if (m->port_types) return p < launcher_model_visible_player_count(m) ? nullptr : "This port is disabled.";
    const PortTypeItem& item = items[index];
    if (item.pointer_kind == 0) {
        bool keyboard_analog =
            item.id == 1 && source(m, p) == 1 && m->pad_mode_selectable && !profile_has_modes(m);
        return keyboard_analog ? "A keyboard has no analog sticks." : nullptr;
    }
    int taker = mouse_taker(m, p);
    return taker < 0 ? nullptr : mouse_reason(m, taker);
}

void launcher_model_set_port_type(LauncherModel* m, int player, int index) {
    if (!m) return;
    int p = seat_of(player);
    PortTypeItem items[kPortTypeItemsMax];
    int count = launcher_model_player_port_types(m, p, items, kPortTypeItemsMax);
    if (index < 0 || index >= count || index >= kPortTypeItemsMax) return;
    const PortTypeItem& item = items[index];
    if (m->port_types) {
        if (p >= launcher_model_visible_player_count(m)) return;
        pad_mode(m, p) = item.id;
        // The new type may carry a player limit that removes tabs. With tabs following the visible
        // seats, a limit of 2 moves the selected tab from 3 to 1.
        m->player_tab = launcher_model_player_tab(m);
        return;
    }
    if (item.pointer_kind) {
        int taker = mouse_taker(m, p);
        if (taker >= 0) {
            // Called for its effect on the label buffer: the choice is dropped, but the reason is
            // left there to be shown.
            mouse_reason(m, taker);
            return;
        }
        if (source(m, p) != item.pointer_kind) {
            // When the first seat takes the mouse in a pairing, the second must let go first, or
            // both seats would hold a pointer.
            if (p == 0 && pairing(m) && launcher_model_source_is_pointer(source(m, 1)))
                launcher_model_set_source(m, 1, 0, kNoPad, nullptr, nullptr);
            launcher_model_set_source(m, p, item.pointer_kind, kNoPad, nullptr, nullptr);
        }
        m->seat_pointer_kind[p] = item.pointer_kind;
        return;
    }
    // Leaves before the pointer state is touched, so a refused analog choice changes nothing.
    if (item.id == 1 && source(m, p) == 1 && m->pad_mode_selectable && !profile_has_modes(m)) return;
    if (launcher_model_port_type_pointer(m, p)) {
        m->seat_pointer_kind[p] = 0;
        // A pad type cannot stay on a pointer source, so the seat falls back to the keyboard; a
        // seat on None stays on None. This precedes the mode change, which reads the source.
        if (launcher_model_source_is_pointer(source(m, p))) source(m, p) = 1;
    }
    if (selectable(m)) launcher_model_set_pad_mode(m, p, item.id);
}

bool launcher_model_device_option_shown(const LauncherModel* m, int seat,
                                        const LauncherDeviceOption* option) {
    // Options that are not filtered by type also give false, so a caller has to handle those
    // itself.
    if (!m || !option || !option->filtered_by_type) return false;
    int s = seat_of(seat);
    int pointer = seat_pointer(m, s);
    if (option->pointer_kind) return option->pointer_kind == pointer;
    if (pointer) return false;
    // A `pad_mode` of 0 fits any pad type. Pointer seats were turned away above, as the mode they
    // still store does not describe their device.
    return option->pad_mode == 0 || option->pad_mode == m->settings.port_type[s];
}

// --- Sources

void launcher_model_set_source(LauncherModel* m, int seat, int kind, int instance, const char* name,
                               const char* guid) {
    if (!m) return;
    int s = seat_of(seat);
    ZorvatLauncherCSettings& st = m->settings;
    // Kinds past the GunCon are refused rather than taken as one without asking whether it is offered.
    if (kind >= 5) return;
    if (kind == 3 || kind == 4) {
        if (pointer_offered(m, kind)) {
            source(m, s) = kind;
            m->seat_pointer_kind[s] = kind;
        } else {
            // A pointer the game does not offer is treated as None, and the block below then
            // finishes the change.
            kind = 0;
        }
    }
    if (kind <= 0) {
        // Must run before the source is overwritten. The remembered kind lets the seat return to
        // its pointer and keeps its type selected meanwhile.
        if (launcher_model_source_is_pointer(source(m, s))) m->seat_pointer_kind[s] = source(m, s);
        source(m, s) = 0;
    }
    if (kind == 1) {
        source(m, s) = 1;
        m->seat_pointer_kind[s] = 0;
    }
    if (kind != 2) {
        // A seat that leaves the gamepad forgets its pad completely, so later matching cannot
        // bring it back.
        st.pad_identity[s][0] = st.pad_name[s][0] = 0;
        clear_device(m, s);
    } else {
        // On such profiles a pad belongs to one seat, so the seat that held it goes to None. The
        // inner call passes kind 0 and so never reaches this branch again.
        if (m->profile && m->profile->pad_moves_seat)
            for (int other = 0; other < 8; ++other)
                if (other != s && source(m, other) == 2 && st.pad_slot[other] == instance + 1)
                    launcher_model_set_source(m, other, 0, kNoPad, nullptr, nullptr);
        source(m, s) = 2;
        m->seat_pointer_kind[s] = 0;
        // The identity of the previous pad would make matching look for the wrong device.
        // launcher_model_set_physical_source writes the new one after this call.
        st.pad_identity[s][0] = 0;
        copy_name(st.pad_name[s], name);
        m->seat_pad_instance[s] = instance;
        // Slots are instance numbers plus one, which frees 0 for "no slot": instance 0 is stored
        // as 1 and instance 2 as 3.
        st.pad_slot[s] = instance >= 0 ? instance + 1 : 0;
        copy_name(m->seat_labels[s], lm_empty(name) ? "Gamepad" : name);
        copy_name(st.pad_guid[s], guid);
    }
    // Comes last because it reads the new source.
    adjust_pad_mode(m, s);
}

void launcher_model_choose_source(LauncherModel* m, int seat, int kind, int instance, const char* name,
                                  const char* guid) {
    launcher_model_set_source(m, seat, kind, instance, name, guid);
}

void launcher_model_cycle_player_src(LauncherModel* m, int seat) {
    if (!m) return;
    int s = seat_of(seat);
    int kind = source(m, s);
    // A pointer seat toggles between its pointer and None and skips keyboard and gamepad; the
    // remembered kind makes the way back possible.
    if (launcher_model_source_is_pointer(kind) && pointer_offered(m, kind))
        return launcher_model_set_source(m, s, 0, kNoPad, nullptr, nullptr);
    if (kind == 0 && pointer_offered(m, m->seat_pointer_kind[s]))
        return launcher_model_set_source(m, s, m->seat_pointer_kind[s], kNoPad, nullptr, nullptr);
    // The order is None, keyboard, gamepad, None. Writing the source directly keeps the stored
    // pad, so cycling round to the gamepad finds the same device again.
    source(m, s) = kind < 0 ? 1 : kind == 0 ? 1 : kind == 1 ? 2 : 0;
    adjust_pad_mode(m, s);
}

bool launcher_model_mouse_pair_available(const LauncherModel* m) {
    return m && pairing(m);
}
// Counts ports from 1, with 0 for no mouse, while launcher_model_mouse_pair_pad_seat returns a
// seat from 0, with -1 for none.
int launcher_model_mouse_pair_port(const LauncherModel* m) {
    if (!launcher_model_mouse_pair_available(m)) return 0;
    return source(m, 0) == 3 ? 1 : source(m, 1) == 3 ? 2 : 0;
}
int launcher_model_mouse_pair_pad_seat(const LauncherModel* m) {
    if (!launcher_model_mouse_pair_available(m)) return -1;
    return source(m, 0) == 3 ? 1 : source(m, 1) == 3 ? 0 : -1;
}
void launcher_model_set_mouse_pair_port(LauncherModel* m, int port) {
    if (!launcher_model_mouse_pair_available(m) || (port != 1 && port != 2)) return;
    int now = launcher_model_mouse_pair_port(m);
    // There are only two ports, so moving the mouse to the other one is a swap. With no mouse
    // seated there is nothing to move.
    if (now && now != port) swap_seats_0_1(m);
}

void swap_seats_0_1(LauncherModel* m) {
    if (!m) return;
    ZorvatLauncherCSettings& s = m->settings;
    auto swap = [](auto& a, auto& b) {
        auto t = a;
        a = b;
        b = t;
    };
    swap(s.input_source[0], s.input_source[1]);
    swap(s.deadzone[0], s.deadzone[1]);
    swap(s.port_type[0], s.port_type[1]);
    // Char arrays cannot be assigned, so the texts go through a buffer of the same size instead of
    // the lambda above.
    char guid[sizeof s.pad_guid[0]];
    memcpy(guid, s.pad_guid[0], sizeof guid);
    memcpy(s.pad_guid[0], s.pad_guid[1], sizeof guid);
    memcpy(s.pad_guid[1], guid, sizeof guid);
    swap(s.pad_slot[0], s.pad_slot[1]);
    swap(m->seat_pad_instance[0], m->seat_pad_instance[1]);
    char label[sizeof m->seat_labels[0]];
    memcpy(label, m->seat_labels[0], sizeof label);
    memcpy(m->seat_labels[0], m->seat_labels[1], sizeof label);
    memcpy(m->seat_labels[1], label, sizeof label);
    swap(m->seat_pointer_kind[0], m->seat_pointer_kind[1]);
}

// Outside the pairing this simply sets the first seat. Within it the second seat is managed as
// well, so that one player has at most one mouse and does not hold the same pad twice.
void launcher_model_set_primary_source(LauncherModel* m, int kind, int instance, const char* name,
                                       const char* guid) {
    if (!m) return;
    if (!pairing(m)) return launcher_model_set_source(m, 0, kind, instance, name, guid);
    if (kind == 3) {
        // The mouse keeps the port it is on; choosing it again must not undo a move to the second
        // port.
        if (source(m, 0) == 3 || source(m, 1) == 3) return;
        // Saves the current input when the second seat is free: a pad on the first seat moves to
        // the second, then the mouse takes the first. If the second seat is in use, the first
        // seat's input is replaced.
        if (source(m, 1) == 0 && source(m, 0) != 0) swap_seats_0_1(m);
        return launcher_model_set_source(m, 0, 3, kNoPad, nullptr, nullptr);
    }
    if (source(m, 1) == 3) launcher_model_set_source(m, 1, 0, kNoPad, nullptr, nullptr);
    launcher_model_set_source(m, 0, kind, instance, name, guid);
    // A pad already on the second seat under the same GUID is released, or it would drive both
    // ports.
    if (kind == 2 && !lm_empty(guid) && source(m, 1) == 2 && strcmp(m->settings.pad_guid[1], guid) == 0)
        launcher_model_set_source(m, 1, 0, kNoPad, nullptr, nullptr);
}

void launcher_model_set_physical_source(LauncherModel* m, int seat, const LauncherGamepadInfo* pad) {
    if (!m || !pad) return;
    int s = seat_of(seat);
    launcher_model_set_source(m, s, 2, pad->instance_id, pad->name, pad->guid);
    // Must follow the call above, which empties the identity. "manual" marks a pad that has none
    // and ties the seat to its slot.
    lm_copy(m->settings.pad_identity[s], pad->identity[0] ? pad->identity : "manual");
}

// --- Matching connected pads to the seats

namespace {

bool equal_or_empty(const char* want, const char* have) {
    return !*want || strcmp(want, have) == 0;
}

// The pad a gamepad seat means among those connected, or -1.
int find_pad(const LauncherModel* m, int v, const LauncherGamepadInfo* d, int count) {
    const ZorvatLauncherCSettings& st = m->settings;
    const char* guid = st.pad_guid[v];
    const char* identity = st.pad_identity[v];
    int slot = st.pad_slot[v];
    bool manual = strcmp(identity, "manual") == 0;
    if (slot != 0 && count > 0) {
        for (int i = 0; i < count; ++i)
            if (d[i].instance_id == slot - 1 && equal_or_empty(guid, d[i].guid) &&
                (manual || equal_or_empty(identity, d[i].identity)))
                return i;
        // With a real identity the search goes on, because the pad may have come back under
        // another instance number. Without one, guessing could hand the seat a different pad.
        if (manual || !*identity) return -1;
    }
    if (manual) return -1;
    int found = -1, matches = 0;
    for (int i = 0; i < count; ++i) {
        bool fits = *guid ? strcmp(guid, d[i].guid) == 0 && equal_or_empty(identity, d[i].identity)
                          : equal_or_empty(identity, d[i].identity);
        // Keeps the index of the first fit while counting the rest, so two identical pads give 2
        // and are refused below. With no GUID and no identity any pad fits, and a lone connected
        // pad is taken.
        if (fits && matches++ == 0) found = i;
    }
    if (matches != 1) return -1;
    if (slot == 0 && !*identity) {
        // Without a slot or an identity a pad is only told apart by its GUID text: another gamepad seat of
        // the same GUID makes the choice ambiguous.
        int visible = launcher_model_visible_player_count(m);
        for (int j = 0; j < visible; ++j)
            if (j != v && source(m, j) == 2 && strcmp(st.pad_guid[j], guid) == 0) return -1;
    }
    return found;
}

} // namespace

// Recomputes the pad of each visible seat from the connected list, lower seats first. Run it again
// when pads come or go, as the instances are only as fresh as the last pass; a list of more than 8
// pads is refused and changes nothing.
void launcher_model_sync_physical_sources(LauncherModel* m, const LauncherGamepadInfo* d, int count) {
    if (!m || !d || count < 0 || count > 8) return;
    ZorvatLauncherCSettings& st = m->settings;
    int visible = launcher_model_visible_player_count(m);
    for (int v = 0; v < visible; ++v) {
        m->seat_pad_instance[v] = kNoPad;
        if (source(m, v) != 2) continue;
        int found = find_pad(m, v, d, count);
        // The lower seat keeps a pad that two seats would match. Seats below this one were already
        // settled in this pass, so their instances are current.
        for (int j = 0; found >= 0 && j < v; ++j)
            if (source(m, j) == 2 && m->seat_pad_instance[j] == d[found].instance_id) found = -1;
        if (found < 0) {
            // The stored slot, GUID and identity stay, so the seat can find its pad again in a
            // later pass.
            lm_copy(m->seat_labels[v], st.pad_name[v][0] ? st.pad_name[v] : "Gamepad (choose device)");
            continue;
        }
        const LauncherGamepadInfo& pad = d[found];
        m->seat_pad_instance[v] = pad.instance_id;
        // Records the instance the pad has now, so the next pass finds it by slot without a
        // search.
        st.pad_slot[v] = pad.instance_id + 1;
        if (!st.pad_identity[v][0]) lm_copy(st.pad_identity[v], pad.identity[0] ? pad.identity : "manual");
        copy_name(st.pad_name[v], pad.name);
        // Numbers pads of the same name by their order in the list: with pads "A", "B", "A", the
        // seat holding the last one is labelled "A (2)".
        int same = 0, rank = 0;
        for (int i = 0; i < count; ++i)
            if (strcmp(d[i].name, pad.name) == 0) {
                ++same;
                if (i <= found) rank = same;
            }
        if (same >= 2)
            snprintf(m->seat_labels[v], sizeof m->seat_labels[v], "%s (%d)", st.pad_name[v], rank);
        else
            lm_copy(m->seat_labels[v], st.pad_name[v][0] ? st.pad_name[v] : "Gamepad");
    }
}

// Hands the host one bit for each seat that has a working keyboard or pad, and returns its answer.
// It relies on the instances of the last sync, so an outdated pass gives an outdated mask.
int launcher_model_missing_controller(const LauncherModel* m) {
    if (!m || !m->missing_controller_cb || m->resume_mode) return 0;
    uint32_t mask = 0;
    bool keyboard = false;
    int visible = launcher_model_visible_player_count(m);
    for (int v = 0; v < visible; ++v) {
        // There is one keyboard to share, so it serves the first seat that asks. Keyboard seats 0
        // and 1 with a connected pad on seat 2 give the mask 5.
        if (source(m, v) == 1 && !keyboard) {
            keyboard = true;
            mask |= 1u << v;
        }
        if (source(m, v) == 2 && m->seat_pad_instance[v] != kNoPad) mask |= 1u << v;
    }
    return m->missing_controller_cb(m->host_input_user, mask);
}

// --- Dead zone, mouse and gyro

void launcher_model_set_deadzone(LauncherModel* m, int seat, int value) {
    if (m) m->settings.deadzone[seat_of(seat)] = lm_clamp(value, 0, 100);
}
void launcher_model_deadzone_delta(LauncherModel* m, int seat, int delta) {
    // The sum is clamped by the setter, so 95 plus 10 stops at 100.
    if (m) launcher_model_set_deadzone(m, seat, m->settings.deadzone[seat_of(seat)] + delta);
}
// Always puts the first seat on the keyboard; the mouse is an extra recorded in `mouse_mode`, not
// one of the pointer sources 3 and 4.
void launcher_model_set_mouse_source(LauncherModel* m, int with_mouse) {
    if (!m || !m->mouse_input_offered) return;
    ZorvatLauncherCSettings& st = m->settings;
    source(m, 0) = 1;
    clear_device(m, 0);
    st.pad_identity[0][0] = st.pad_name[0][0] = 0;
    m->seat_pointer_kind[0] = 0;
    // The first seat is now on the keyboard, so a selectable analog mode has to give way to the
    // D-pad.
    adjust_pad_mode(m, 0);
    st.mouse_mode = with_mouse != 0;
}
// The record's mouse fields: `mouse_options[0]` inverts X, `mouse_last` inverts Y, `mouse_options[1..3]`
// are the actions of mouse buttons 1..3.
void launcher_model_set_mouse_sensitivity(LauncherModel* m, float value) {
    if (m) m->settings.mouse_sensitivity = value < 0.01f ? 0.01f : value > 0.5f ? 0.5f : value;
}
void launcher_model_toggle_mouse_invert_x(LauncherModel* m) {
    // Zero and negative values both read as off, so the first toggle from either gives 1.
    if (m) m->settings.mouse_options[0] = m->settings.mouse_options[0] > 0 ? 0 : 1;
}
void launcher_model_toggle_mouse_invert_y(LauncherModel* m) {
    if (m) m->settings.mouse_last = m->settings.mouse_last > 0 ? 0 : 1;
}
void launcher_model_set_mouse_bind(LauncherModel* m, int button, int action) {
    // Buttons 0 to 2 land in entries 1 to 3, as entry 0 holds the X inversion. Any negative action
    // is stored as -1.
    if (m && button >= 0 && button <= 2) m->settings.mouse_options[1 + button] = action < 0 ? -1 : action;
}
void launcher_model_set_gyro_sensitivity(LauncherModel* m, float value) {
    if (m && m->gyro_offered)
        m->settings.gyro_sensitivity = value < 0.25f ? 0.25f : value > 4.0f ? 4.0f : value;
}

// --- From the port's records

void lm_init_seats(LauncherModel* m, const ZorvatLauncherCGameInfo* g) {
    for (int s = 0; s < 8; ++s)
        m->seat_pad_instance[s] = kNoPad;
    if (g) {
        m->port_mask = g->tab_port_mask;
        m->player_tabs_hidden = g->player_tabs != 0;
        if (g->port_type_table && g->port_type_count > 0) {
            m->port_types = g->port_type_table;
            // Caps the table at 12 rows; later ones are ignored.
            m->port_type_count = g->port_type_count > 12 ? 12 : g->port_type_count;
        }
        m->fixed_controller = g->fixed_controller;
        // Either flag makes the pad type visible, but only `port_types_offered` lets the player
        // change it; otherwise `fixed_pad_mode` is what is shown.
        m->pad_modes_offered = g->pad_mode_offered || g->port_types_offered;
        m->pad_mode_selectable = g->port_types_offered != 0;
        m->fixed_pad_mode = lm_clamp(g->default_port_type, 0, 2);
        m->mouse_input_offered = g->mouse_offered != 0;
        m->mouse_port_offered = g->mouse_pair_offered != 0;
        m->guncon_offered = g->gun_source_offered != 0;
        m->analog_hold_offered = g->analog_hold_offered != 0;
        m->negcon_offered = g->negcon_offered != 0;
        m->player_limit_cb = g->player_limit_callback;
        m->missing_controller_cb = g->missing_controller_callback;
        m->host_input_user = g->player_callback_user;
        if (const auto* tools = static_cast<const ZorvatLauncherCAssistTools*>(g->assist_table))
            m->assist_note = tools->note;
        int buttons = m->profile ? m->profile->button_count : 12;
        // A profile with its own pad modes takes no extra host buttons.
        if (!profile_has_modes(m) && g->extra_actions && g->extra_action_count > 0) {
            m->host_button_labels = g->extra_actions;
            // Leaves room within the limit of 24 rows: a profile with 16 buttons accepts at most 8
            // more.
            m->host_button_count = lm_clamp(g->extra_action_count, 0, 24 - buttons);
        }
        m->assist_keys_locked = g->shortcut_keys_fixed != 0;
        m->assist_locked_mask = static_cast<uint32_t>(g->fixed_shortcut_mask);
    }
    // Turns a number counted from 1 into a row counted from 0, so 0 becomes -1, no row.
    m->assist_select_row = m->highlighted_shortcut - 1;
    // Runs after the offers are copied, as the lists are built from them. A stored type missing
    // from a seat's list is replaced by the first entry, unless that entry is a pointer, which is
    // a source and not a mode.
    for (int p = 0; p < 8; ++p) {
        PortTypeItem first;
        // A capacity of 1 is enough, since only the first entry is read while the return value
        // still tells whether the list is empty.
        if (launcher_model_player_port_types(m, p, &first, 1) > 0 && first.pointer_kind == 0 &&
            launcher_model_port_type_index(m, p) < 0)
            m->settings.port_type[p] = first.id;
    }
}
