// The capture of a binding: arming it for a player row, an assist row, a host hotkey or an NES camera row,
// Auto Map All through the PS1 rows, storing what was captured into the settings record, the resets, the
// skip-the-launcher confirmation and the small labels of the controller pages. Which event completes a
// capture is the controller page's business; it calls the setters here.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_seats.h"

// Maps the Auto Map All step to a row: step 8, for example, captures row 6. Each row from 0 to 23
// appears exactly once. launcher_model_begin_map_all arms row 0 directly, so the first entry must
// stay 0 or change in both places.
const int32_t kPsxGamepadBindOrder[24] = {0,  1,  2,  3,  16, 17, 18, 19, 6,  5,  7,  4,
                                          20, 21, 22, 23, 8,  9,  10, 11, 14, 15, 12, 13};
const char* const kButtonNames[12] = {"Up", "Down", "Left", "Right", "A",     "B",
                                      "X",  "Y",    "L",    "R",     "Start", "Select"};

namespace {

// The rows a capture may target: the profile's buttons and the port's extra rows.
int capture_rows(const LauncherModel* m) {
    // Without a profile 12 buttons are assumed. The total is capped at the 24 rows the order table
    // covers: 20 buttons and 6 extra rows give 24, not 26.
    int n = (m->profile ? m->profile->button_count : 12) + m->host_button_count;
    return n > 24 ? 24 : n;
}

// Starts a player-row capture and ends the camera, assist and hotkey ones, so that the next input
// has a single target. It leaves map_all alone, which lets Auto Map All arm row after row through
// it.
void arm(LauncherModel* m, int row, int slot, bool pad) {
    m->capture_row = row;
    m->capturing = 1;
    m->capture_slot = slot;
    m->capture_mouse_ok = 1;
    m->camera_capture = m->assist_capture = m->hotkey_capture = 0;
    m->capture_pad = pad;
}

// One flag locks every row, otherwise the row's bit does: a mask of 5 locks rows 0 and 2. The row
// is used as a shift count, so callers check it against assist_count first.
bool row_locked(const LauncherModel* m, int row) {
    return m->assist_keys_locked || (m->assist_locked_mask & (1u << row));
}

// A gamepad source alone is not enough; a device must be chosen too. Without one, Auto Map All
// captures keys for this seat.
bool gamepad_seat(const LauncherModel* m, int p) {
    return m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0];
}

const char* system_id(const LauncherModel* m) {
    return m->profile && m->profile->id ? m->profile->id : "";
}

} // namespace

void launcher_model_begin_capture(LauncherModel* m, int row) {
    launcher_model_begin_capture_slot(m, row, 0);
}

// Any slot other than 1 becomes 0. A row out of range is ignored and leaves a capture already
// running as it was.
void launcher_model_begin_capture_slot(LauncherModel* m, int row, int slot) {
    if (m && row >= 0 && row < capture_rows(m)) arm(m, row, slot == 1 ? 1 : 0, false);
}

void launcher_model_begin_pad_capture(LauncherModel* m, int row) {
    if (!m) return;
    // A row out of range does not arm anything, but it turns a running capture into a pad capture
    // on its present row. launcher_model_map_all_advance passes -1 for this.
    if (row >= 0 && row < capture_rows(m))
        arm(m, row, 0, true);
    else if (m->capturing)
        m->capture_pad = 1;
}

// Auto Map All visits the PS1 rows in the order of `kPsxGamepadBindOrder`.
void launcher_model_begin_map_all(LauncherModel* m) {
    if (!m) return;
    // Reading the profile here needs no null test: system_id() returns "" without a profile, so
    // the "ps2" comparison has already failed.
    if (strcmp(system_id(m), "psx") != 0 && !(strcmp(system_id(m), "ps2") == 0 && m->profile->map_all_pads))
        return;
    int p = lm_clamp(m->config_player, 0, 7);
    m->map_all_step = 0;
    m->map_all = 1;
    m->wait_release = 0;
    if (capture_rows(m) >= 1) arm(m, 0, 0, gamepad_seat(m, p));
}

void launcher_model_map_all_advance(LauncherModel* m) {
    if (!m || !m->map_all) return;
    // Steps run from 0 to 23, so the advance after step 23 ends the sequence and disarms the
    // capture.
    if (++m->map_all_step > 23) {
        m->map_all = m->wait_release = 0;
        m->map_all_step = 0;
        m->capturing = m->capture_pad = 0;
        return;
    }
    int row = kPsxGamepadBindOrder[m->map_all_step];
    bool in_range = row < capture_rows(m);
    if (gamepad_seat(m, lm_clamp(m->config_player, 0, 7))) {
        m->wait_release = 1;
        launcher_model_begin_pad_capture(m, in_range ? row : -1);
    } else {
        m->wait_release = 0;
        if (in_range) arm(m, row, 0, false);
    }
}

void launcher_model_begin_assist_capture(LauncherModel* m, int row, int pad) {
    if (!m || row < 0 || row >= m->assist_count) return;
    // A lock fixes only the key of an assist row; its pad button may still be captured.
    if (!pad && row_locked(m, row)) return;
    m->capturing = 1;
    m->assist_capture = 1;
    m->hotkey_capture = 0;
    m->capture_mouse_ok = 1;
    m->capture_pad = pad != 0;
    m->capture_row = row;
    m->capture_slot = 0;
}

// Also ends Auto Map All. Rows captured so far keep their new bindings, because the setters write
// straight into the settings.
void launcher_model_cancel_capture(LauncherModel* m) {
    if (!m) return;
    m->capturing = m->assist_capture = m->capture_pad = m->map_all = m->wait_release = 0;
    m->map_all_step = 0;
}

// Hotkey capture works without the capturing flag, so launcher_model_set_captured_key and
// launcher_model_set_captured_pad ignore input meant for it. Rows 0 to 20 match the 21 names that
// launcher_hotkey_name accepts.
void launcher_model_begin_hk_capture(LauncherModel* m, int row) {
    if (!m || row < 0 || row > 20) return;
    m->capturing = m->camera_capture = 0;
    m->hotkey_capture = 1;
    m->hotkey_row = row;
}

void launcher_model_cancel_hk_capture(LauncherModel* m) {
    if (m) m->hotkey_capture = 0;
}

// Clears capturing as the hotkey capture does, so the player-row setters stay out of the way while
// a camera row waits.
void launcher_model_begin_camera_capture(LauncherModel* m, int row) {
    if (!m || row < 0 || row > 11) return;
    m->capturing = m->capture_pad = m->hotkey_capture = 0;
    m->camera_capture = 1;
    m->camera_row = row;
}

void launcher_model_cancel_camera_capture(LauncherModel* m) {
    if (m) m->camera_capture = 0;
}

// Stores the key but leaves the capture armed; ending it or moving on is up to the caller. A pad
// capture is turned away here, as a key capture is in launcher_model_set_captured_pad.
void launcher_model_set_captured_key(LauncherModel* m, int32_t code) {
    if (!m || !m->capturing || m->capture_pad) return;
    int row = m->capture_row;
    // This branch always returns, even when nothing was stored. Otherwise a key for a locked
    // assist row would land in the player's binding with the same row number.
    if (m->assist_capture) {
        if (row >= 0 && row < m->assist_count && !row_locked(m, row)) m->settings.shortcut_keys[row] = code;
        return;
    }
    // There are eight seats, so the player is forced into 0 to 7 before it is used as an index.
    // The row is tested against this seat's active buttons, a different limit from the one used
    // when arming.
    int p = lm_clamp(m->config_player, 0, 7);
    if (row >= 0 && row < launcher_model_active_button_count(m, p)) m->settings.key_bindings[p][row] = code;
}

void launcher_model_set_captured_pad(LauncherModel* m, int32_t code) {
    if (!m || !m->capturing || !m->capture_pad) return;
    int row = m->capture_row;
    if (m->assist_capture) {
        if (row < 0 || row >= m->assist_count) return;
        // A locked row's key is fixed; clearing its pad must say so, or the default would come back at start.
        m->settings.shortcut_pads[row] = code == 0 && row_locked(m, row) ? -1 : code;
        return;
    }
    int p = lm_clamp(m->config_player, 0, 7);
    if (row >= 0 && row < launcher_model_active_button_count(m, p)) m->settings.pad_bindings[p][row] = code;
}

// Button codes start at 1, because 0 stands for a cleared binding. The select row stores a bit
// above 1000 instead: button 4 gives 5 on an ordinary row and 1000 + 16 = 1016 on the select row.
int32_t launcher_model_assist_pad_button_capture_binding(const LauncherModel* m, int row, int button) {
    if (!m || button < 0 || button > 31) return 0;
    if (row == m->assist_select_row) return 1000 + static_cast<int32_t>(1u << button);
    return button + 1;
}

// Restores the keys and pad buttons of one seat only. Without loaded defaults, or when the
// bindings are not kept in the settings, it changes nothing.
void launcher_model_reset_player_bindings(LauncherModel* m, int player) {
    if (!m || !m->bindings_in_settings || !m->defaults_present) return;
    int p = lm_clamp(player, 0, 7);
    memcpy(m->settings.key_bindings[p], m->defaults.key_bindings[p], sizeof m->settings.key_bindings[p]);
    memcpy(m->settings.pad_bindings[p], m->defaults.pad_bindings[p], sizeof m->settings.pad_bindings[p]);
}

// Locked rows keep their present key, but the pad table is copied whole, so a locked row gets its
// default pad button back, even if that had been cleared to -1.
void launcher_model_reset_assist_bindings(LauncherModel* m) {
    if (!m) return;
    if (!m->assist_keys_locked)
        for (int row = 0; row < m->assist_count; ++row)
            if (!(m->assist_locked_mask & (1u << row)))
                m->settings.shortcut_keys[row] = m->assist_default_keys[row];
    memcpy(m->settings.shortcut_pads, m->assist_default_pads, sizeof m->settings.shortcut_pads);
}

// Turning the skip off takes effect at once; turning it on only opens the confirmation, and
// launcher_model_skip_confirm sets it.
void launcher_model_request_skip_toggle(LauncherModel* m) {
    if (!m) return;
    if (m->settings.skip_launcher)
        m->settings.skip_launcher = 0;
    else
        m->modals.skip_confirm = 1;
}

void launcher_model_skip_confirm(LauncherModel* m) {
    if (!m) return;
    m->settings.skip_launcher = 1;
    m->modals.skip_confirm = 0;
}

void launcher_model_skip_cancel(LauncherModel* m) {
    if (m) m->modals.skip_confirm = 0;
}

// The text lives in the model's label buffer, so the next call overwrites it. A scale of 0 or less
// is shown as "1x".
const char* launcher_model_scale_label(const LauncherModel* m) {
    if (!m) return "1x";
    int scale = m ? m->settings.window_scale : 1;
    snprintf(m->labels.scale, sizeof m->labels.scale, "%dx", scale <= 0 ? 1 : scale);
    return m->labels.scale;
}

const char* launcher_model_freq_label(const LauncherModel* m) {
    if (!m) return "0 Hz";
    snprintf(m->labels.freq, sizeof m->labels.freq, "%d Hz", m ? m->settings.audio_rate : 0);
    return m->labels.freq;
}

const char* launcher_model_player_src_label(const LauncherModel* m, int seat) {
    if (!m) return "None";
    int s = lm_clamp(seat, 0, 7);
    int kind = m->settings.input_source[s];
    bool psx = m->profile && m->profile->port_devices;
    if (kind < 0) return "None";
    // The mouse and the light gun need both a profile with port devices and the port's offer;
    // without them a stored source shows as "None".
    if (kind == 3) return psx && m->mouse_port_offered ? kSrcNames[3] : "None";
    if (kind >= 4) return psx && m->guncon_offered ? kSrcNames[4] : "None";
    if (kind == 2) {
        const char* label = m->seat_labels[s];
        // A seat label wins unless it is just "Gamepad". After that, profiles with physical seats
        // show the device name and the others its guid.
        if (*label && strcmp(label, "Gamepad") != 0) return label;
        if (m->profile && m->profile->pad_seats == kPadSeatsPhysical)
            return m->settings.pad_name[s][0] ? m->settings.pad_name[s] : "Gamepad (choose device)";
        return m->settings.pad_guid[s][0] ? m->settings.pad_guid[s] : "Gamepad";
    }
    if (kind == 1)
        return m->mouse_input_offered && seat <= 0 && m->settings.mouse_mode ? "Keyboard + Mouse"
                                                                             : "Keyboard";
    return "None";
}

const char* launcher_button_name(int index) {
    return index >= 0 && index < 12 ? kButtonNames[index] : "?";
}

const char* launcher_hotkey_name(int index) {
    return index >= 0 && index < 21 ? kHotkeyNames[index] : "?";
}
