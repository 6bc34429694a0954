// The capture filter: while a key, pad, assist, hotkey or camera capture is armed, every SDL event the
// frame loop polls comes here first and is consumed, whether it completes the capture or not, so that a
// press meant as a binding never also clicks a button or moves the navigation cursor. Escape ends every
// kind of capture (and so can never be bound); a Backspace that is not a key repeat clears the row.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <SDL.h>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/window/launcher_input.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// A stick or trigger counts as pushed from 20,000 of its 32,767.
constexpr int kAxisThreshold = 20000;

// The consoles whose binding files keep two keys per row.
bool two_key_slots(const LauncherModel* m) {
    return m->profile && m->profile->key_slots >= 2;
}

// Consoles whose pads are told apart by the seat: a pad capture there needs the seat's own pad.
bool requires_pad(const LauncherModel* m) {
    return m->profile && m->profile->seat_pad_capture;
}

int player(const LauncherModel* m) {
    return m->config_player < 0 ? 0 : m->config_player > 7 ? 7 : m->config_player;
}

void cancel_all(LauncherModel* m) {
    launcher_model_cancel_capture(m);
    launcher_model_cancel_hk_capture(m);
    launcher_model_cancel_camera_capture(m);
}

// A stored or cleared input ends the capture, or moves the model's Map All on to its next row.
void finish(LauncherModel* m) {
    if (m->map_all)
        launcher_model_map_all_advance(m);
    else
        launcher_model_cancel_capture(m);
}

// Whether a player pad capture listens to pad `which`.
bool pad_accepted(const LauncherModel* m, int32_t which) {
    int inst = selected_capture_pad_instance(m);
    if (inst == 0) return !requires_pad(m);
    return inst == which + 1;
}

// The capture waits for the seat's pad to come to rest before it takes anything from it.
void release_check(LauncherModel* m, int32_t which) {
    if (!m->wait_release || !pad_accepted(m, which)) return;
    if (launcher_input_gamepad_at_rest(which)) m->wait_release = 0;
}

void store_key(LauncherModel* m, int32_t code) {
    const int p = player(m) + 1;
    const int row = m->capture_row;
    if (controller_settings_mode(m) || m->assist_capture) {
        launcher_model_set_captured_key(m, code);
        if (m->assist_capture) launcher_binds_set_assist_key(m, row, code);
    } else if (two_key_slots(m)) {
        if (m->profile->binding_file == kBindingFileN64)
            launcher_binds_set_field(m, p, row, m->capture_slot, code ? 1 : 0, code ? code : -1);
        else
            launcher_binds_set_button_slot(m, p, row, m->capture_slot, code);
    } else {
        launcher_binds_set_button(m, p, row, code);
    }
}

bool key_down(LauncherModel* m, const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_ESCAPE) {
        cancel_all(m);
        imgui_compat_nav_let_go(); // as Escape anywhere: Return then plays
        return true;
    }
    const bool clear = k.keysym.sym == SDLK_BACKSPACE && !k.repeat;
    const int32_t scancode = static_cast<int32_t>(k.keysym.scancode);
    if (m->camera_capture) {
        launcher_binds_set_camera(m, m->camera_row, clear ? 0 : scancode);
        launcher_model_cancel_camera_capture(m);
        return true;
    }
    if (m->hotkey_capture && !m->capturing) {
        if (clear) {
            launcher_binds_set_hotkey(m, m->hotkey_row, 0, 0);
        } else {
            // The modifiers alone are held, not bound, so that Ctrl+K can be pressed.
            if (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) return true;
            const uint16_t mods = k.keysym.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_ALT | KMOD_GUI);
            launcher_binds_set_hotkey(m, m->hotkey_row, k.keysym.sym, mods);
        }
        launcher_model_cancel_hk_capture(m);
        return true;
    }
    if (!m->capturing) return true;
    if (clear) {
        if (m->capture_pad) {
            if (controller_settings_mode(m) || m->assist_capture)
                launcher_model_set_captured_pad(m, 0);
            else
                launcher_binds_set_pad_button_slot(m, player(m) + 1, m->capture_row, m->capture_slot, 0, 0,
                                                   0);
        } else {
            store_key(m, 0);
        }
        finish(m);
        return true;
    }
    if (m->capture_pad) return true; // a pad capture takes no keys
    if (m->map_all && k.repeat) return true;
    store_key(m, scancode);
    finish(m);
    return true;
}

void mouse_down(LauncherModel* m, const SDL_MouseButtonEvent& b) {
    if (!m->capturing || m->capture_pad || !m->capture_mouse_ok) return;
    const bool one_slot = !two_key_slots(m);
    if (one_slot && !m->mouse_buttons_as_keys) return;
    // A touch also arrives as a mouse click; only a real mouse button is bound.
    if (b.which == SDL_TOUCH_MOUSEID && (one_slot || m->mouse_buttons_as_keys)) return;
    if (b.button < 1 || b.button > 5) return;
    const int32_t code = kBindingMouseFirst - 1 + b.button;
    if (m->assist_capture) {
        launcher_model_set_captured_key(m, code);
        launcher_binds_set_assist_key(m, m->capture_row, code);
    } else if (controller_settings_mode(m)) {
        // In settings mode the click belongs in the settings record like any key, not in a binding file.
        launcher_model_set_captured_key(m, code);
    } else if (one_slot) {
        launcher_binds_set_button(m, player(m) + 1, m->capture_row, code);
    } else {
        launcher_binds_set_button_slot(m, player(m) + 1, m->capture_row, m->capture_slot, code);
    }
    finish(m);
}

// An assist row takes any pad: a button alone, a chord of held buttons, or an axis direction.
void assist_pad_event(LauncherModel* m, const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        const int button = e.cbutton.button;
        if (button > 31) return;
        const uint32_t mask = launcher_input_gamepad_button_mask(e.cbutton.which) | (1u << button);
        if (__builtin_popcount(mask) >= 2) {
            // A chord's code is 1000 + its mask; buttons past 30 would not fit the code.
            if (mask <= 0x7FFFFFFFu - 1000u) {
                launcher_model_set_captured_pad(m, 1000 + static_cast<int32_t>(mask));
                launcher_model_cancel_capture(m);
            }
            return;
        }
        // Select may be held as the first half of a chord, except on the row where it stands alone.
        if (!strcmp(settings_pad_button_label(button), "select") && m->capture_row != m->assist_select_row)
            return;
        launcher_model_set_captured_pad(
            m, launcher_model_assist_pad_button_capture_binding(m, m->capture_row, button));
        launcher_model_cancel_capture(m);
    } else if (e.type == SDL_CONTROLLERAXISMOTION) {
        const int value = e.caxis.value;
        if (value > -kAxisThreshold && value < kAxisThreshold) return;
        launcher_model_set_captured_pad(m, binding_pad_axis(e.caxis.axis, value > 0 ? 1 : -1));
        launcher_model_cancel_capture(m);
    }
}

void player_pad_event(LauncherModel* m, const SDL_Event& e) {
    const int p = player(m) + 1;
    const int row = m->capture_row;
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN: {
        if (m->wait_release) return release_check(m, e.cbutton.which);
        if (!pad_accepted(m, e.cbutton.which)) return;
        const int button = e.cbutton.button;
        if (button > 31) return;
        // The PS1 d-pad rows take their own direction only, and no other row takes a direction.
        if (launcher_system_is(m, "psx")) {
            const bool dpad =
                button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
            if (row <= 3 ? button != SDL_CONTROLLER_BUTTON_DPAD_UP + row : dpad) return;
        }
        if (controller_settings_mode(m))
            launcher_model_set_captured_pad(m, binding_pad_button(button));
        else
            launcher_binds_set_pad_button_slot(m, p, row, m->capture_slot, 1, button, 0);
        return finish(m);
    }
    case SDL_CONTROLLERBUTTONUP: return release_check(m, e.cbutton.which);
    case SDL_CONTROLLERAXISMOTION: {
        if (!pad_accepted(m, e.caxis.which)) return;
        if (m->wait_release) return release_check(m, e.caxis.which);
        const int value = e.caxis.value;
        if (value > -kAxisThreshold && value < kAxisThreshold) return;
        const int axis = e.caxis.axis;
        // On the PS1 the sticks bind only the stick rows; the triggers bind any row.
        if (launcher_system_is(m, "psx") && axis <= SDL_CONTROLLER_AXIS_RIGHTY && (row < 16 || row > 23))
            return;
        const int direction = value > 0 ? 1 : -1;
        if (controller_settings_mode(m))
            launcher_model_set_captured_pad(m, binding_pad_axis(axis, direction));
        else
            launcher_binds_set_pad_button_slot(m, p, row, m->capture_slot, 2, axis, direction);
        return finish(m);
    }
    default: return;
    }
}

} // namespace

bool controller_settings_mode(const LauncherModel* m) {
    return m && m->bindings_in_settings && !launcher_system_is(m, "psx");
}

int selected_capture_pad_instance(const LauncherModel* m) {
    if (!m) return 0;
    const int p = player(m);
    if (m->seat_pad_instance[p] >= 0) return m->seat_pad_instance[p] + 1;
    if (m->settings.input_source[p] != 2) return 0;
    const int count = m->pad_count < kLauncherMaxPads ? m->pad_count : kLauncherMaxPads;
    const int32_t slot = m->settings.pad_slot[p];
    if (slot != 0)
        for (int i = 0; i < count; ++i)
            if (g_pads[i].instance_id + 1 == slot) return slot;
    const char* guid = m->settings.pad_guid[p];
    if (!guid[0]) return 0;
    for (int i = 0; i < count; ++i)
        if (!strcmp(g_pads[i].guid, guid)) return g_pads[i].instance_id + 1;
    return 0;
}

bool try_capture(LauncherModel* m, const SDL_Event* event) {
    if (!m || !event || (!m->capturing && !m->hotkey_capture && !m->camera_capture)) return false;
    const SDL_Event& e = *event;
    if (e.type == SDL_KEYDOWN) return key_down(m, e.key);
    // Hotkeys and camera rows are keys only; everything else waits with them.
    if (m->camera_capture || m->hotkey_capture || !m->capturing) return true;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouse_down(m, e.button);
    } else if (m->capture_pad) {
        if (m->assist_capture)
            assist_pad_event(m, e);
        else
            player_pad_event(m, e);
    }
    return true;
}

void launcher_capture_follow_view(LauncherModel* m) {
    if (!m) return;
    if (!m->capturing && !m->hotkey_capture && !m->camera_capture) {
        m->controllers_page.capture_view = -1;
    } else if (m->controllers_page.capture_view < 0) {
        m->controllers_page.capture_view = m->view;
    } else if (m->view != m->controllers_page.capture_view) {
        cancel_all(m);
        m->controllers_page.capture_view = -1;
    }
}

const char* settings_pad_button_label(int button) {
    const char* name =
        button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX
            ? SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button))
            : nullptr;
    if (!name || !name[0]) return "button";
    static const char* const kRenames[][2] = {{"back", "select"},
                                              {"leftstick", "l3"},
                                              {"rightstick", "r3"},
                                              {"leftshoulder", "l1"},
                                              {"rightshoulder", "r1"}};
    for (const auto& rename : kRenames)
        if (!strcmp(name, rename[0])) return rename[1];
    return name;
}

void settings_pad_label(int32_t code, char* out, size_t size) {
    if (!out || !size) return;
    char text[96] = "(unbound)";
    if (code >= 1 && code < kBindingPadAxisFirst) {
        snprintf(text, sizeof text, "%s", settings_pad_button_label(code - 1));
    } else if (code >= kBindingPadAxisFirst && code < kBindingPadChord) {
        const int axis = (code >> 1) - kBindingPadAxisFirst / 2;
        const char* name = axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX
                               ? SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis))
                               : nullptr;
        snprintf(text, sizeof text, "%s%c", name && name[0] ? name : "axis", code & 1 ? '+' : '-');
    } else if (code >= kBindingPadChord) {
        const uint32_t mask = static_cast<uint32_t>(code - kBindingPadChord);
        size_t used = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (!(mask & (1u << bit))) continue;
            int n = snprintf(text + used, sizeof text - used, "%s%s", used ? " + " : "",
                             settings_pad_button_label(bit));
            if (n < 0 || used + static_cast<size_t>(n) >= sizeof text) {
                used = sizeof text - 1; // the rest of a long chord is cut
                break;
            }
            used += static_cast<size_t>(n);
        }
        if (!used) snprintf(text, sizeof text, "(unbound)");
    }
    snprintf(out, size, "%s", text);
}
