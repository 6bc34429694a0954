// The home page's controller panel: the player tabs, the selected player's panel (or card) with the pad
// picture, the controller types, the device list and the Configure button, the built-in controller of a
// port and the Peripherals box; and the device list that the configuration view shares. Every choice goes
// through the model, which settles what it changes in the other seats; the lists are rebuilt from
// `g_pads` every frame, so a pad plugged in or pulled out shows on the next one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <SDL.h>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

constexpr float kColumnGap = 16, kPadMedium = 8;

// Gives an empty string when the model, its profile or the profile's id is missing, so callers can
// compare the result without testing for null.
const char* system_id(const LauncherModel* m) {
    return m && m->profile && m->profile->id ? m->profile->id : "";
}
bool on(const LauncherModel* m, const char* id) {
    return lps_streq_ci(system_id(m), id);
}
int32_t pad_seats(const LauncherModel* m) {
    return m && m->profile ? m->profile->pad_seats : kPadSeatsByProfile;
}
// The reload is limited to the PS1, so code shared by several consoles can call this after any
// change of source.
void psx_refresh(LauncherModel* m) {
    if (!strcmp(system_id(m), "psx")) launcher_binds_refresh(m);
}
const char* tr(const char* text) {
    return launcher_i18n_text(text);
}
void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}
// On the same line at `x`, as GetCursorPosX gives it: SameLine's own offset counts from a table cell or a
// group, not from the window.
void same_line_at(float x) {
    ImGui::SameLine(0, 0);
    ImGui::SetCursorPosX(x);
}
// Brings a seat number into 0 to 7 before it indexes the per-seat arrays: -1 becomes 0 and 9
// becomes 7. Most entry points pass their player through here first.
int seat_of(int p) {
    return p < 0 ? 0 : p > 7 ? 7 : p;
}

// A button drawn in one of three looks: the current entry, an unavailable one, or an ordinary one.
void push_type_colours(const LauncherTheme* th, bool current, bool unavailable) {
    // Each branch pushes exactly four colours, because type_buttons pops four without knowing
    // which look was chosen. Unavailable is tested first, so a current type that cannot be used is
    // drawn as unavailable.
    if (unavailable) {
        for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
            ImGui::PushStyleColor(c, th->control);
        ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    } else if (current) {
        for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
            ImGui::PushStyleColor(c, th->accent);
        ImGui::PushStyleColor(ImGuiCol_Text, th->accent_text);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, th->control);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, th->control_hovered);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, th->accent);
        ImGui::PushStyleColor(ImGuiCol_Text, th->text);
    }
}

// Choosing a controller type; on the PS1 a change to or from a pointer device reloads the bindings.
void choose_port_type(LauncherModel* m, int p, int index) {
    // The pointer state is read before and after the change, since leaving a pointer device
    // matters as much as choosing one and the first reading is lost once the type is set.
    const int before = launcher_model_port_type_pointer(m, p);
    launcher_model_set_port_type(m, p, index);
    if (!strcmp(system_id(m), "psx") && (before || launcher_model_port_type_pointer(m, p)))
        launcher_binds_refresh(m);
}

void type_buttons(LauncherModel* m, const LauncherTheme* th, int p, float h) {
    PortTypeItem items[kPortTypeItemsMax];
    const int n =
        std::min(launcher_model_player_port_types(m, p, items, kPortTypeItemsMax), kPortTypeItemsMax);
    // With one type or none there is nothing to choose, so neither buttons nor the gap below them
    // is drawn.
    if (n <= 1) return;
    const float w = player_type_button_width(h, n);
    const int current = launcher_model_port_type_index(m, p);
    for (int i = 0; i < n; ++i) {
        if (i) ImGui::SameLine(0, 4);
        const char* reason = launcher_model_port_type_unavailable(m, p, i);
        ImGui::PushID(i);
        push_type_colours(th, i == current, reason != nullptr);
        ImGui::BeginDisabled(reason != nullptr);
        if (ImGui::Button(tr(items[i].label ? items[i].label : ""), ImVec2(w, 28))) choose_port_type(m, p, i);
        ImGui::EndDisabled();
        // The colours are popped before the tooltip is drawn, so it keeps the normal text colour.
        // The hover test still refers to the button, which is the last item.
        ImGui::PopStyleColor(4);
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            if (reason)
                ImGui::SetTooltip("%s", tr(reason));
            else if (items[i].description && items[i].description[0])
                ImGui::SetTooltip("%s", tr(items[i].description));
        }
        ImGui::PopID();
    }
    gap(6);
}

const char* source_preview(LauncherModel* m, int p) {
    // When the host supplies the input choice, seat 0 shows the host's selection and not the
    // model's; the other seats use the model.
    if (p == 0 && host_controls_present()) return host_source_label(m);
    return tr(launcher_model_player_src_label(m, p));
}

void device_combo(LauncherModel* m, int p, float w) {
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##src", source_preview(m, p))) {
        draw_source_selectables(m, p);
        ImGui::EndCombo();
    }
}

// The status text and dot, centred in a column `column` wide and in the 32-pixel row.
void status_line(const LauncherModel* m, const LauncherTheme* th, int p, float column, bool centred) {
    const PlayerStatus status = player_panel_status(m, p);
    const char* text = tr(status.text);
    const float line = ImGui::GetTextLineHeight();
    if (centred) {
        // The 18 is the width draw_dot takes up, 10 for the dot and 8 after it. Text wider than
        // the column starts at the left edge, because the offset is applied only when it is
        // positive.
        const float room = column - (ImGui::CalcTextSize(text).x + 18);
        if (room > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + room / 2);
    }
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (32 - line) / 2);
    draw_dot(status.on, th->good, th->text_muted);
    ImGui::TextColored(status.on ? th->good : th->text_muted, "%s", text);
}

void player_title(const LauncherModel* m, int p, char* out, size_t size) {
    // In netplay the first panel stands for this machine's player, so its title carries the seat
    // guessed for it and not simply 1.
    if (p == 0 && m->netplay_enabled)
        snprintf(out, size, "%s %d / %s", tr("PLAYER"), np_guess_local_seat(m) + 1, tr("NETPLAY"));
    else
        snprintf(out, size, "%s %d", tr("PLAYER"), p + 1);
}

// A tab without a peripheral row of its own is live with a built-in controller, or with a source whose pad
// is here when the port's controller types tell pads apart.
bool tab_live(const LauncherModel* m, int port) {
    // A built-in controller makes the tab live without looking at the source. Otherwise source 0
    // is not live, and source 2, a gamepad, also needs a pad instance when the console has a table
    // of controller types.
    if (m->fixed_controller && launcher_model_fixed_controller(m, port)) return true;
    const int kind = m->settings.input_source[port];
    return kind != 0 && (kind != 2 || !m->port_types || m->seat_pad_instance[port] >= 0);
}

// Shoulder presses of any open pad since the last frame; ImGui 1.86 has no gamepad keys, so SDL is asked.
int shoulder_step(const LauncherModel* m, uint32_t* held_before) {
    uint32_t held = 0;
    bool face_left = false;
    for (int i = 0; i < std::min(m->pad_count, kLauncherMaxPads); ++i) {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(g_pads[i].instance_id);
        // A listed pad that SDL does not have open gives null here and is passed over.
        if (!pad) continue;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) held |= 1;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) held |= 2;
        face_left |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X) != 0;
    }
    // Only a button that was up on the previous call counts, so holding a shoulder moves one tab
    // and not one per frame. With 1 held before and 3 held now, `pressed` is 2 and the step is +1.
    const uint32_t pressed = held & ~*held_before;
    *held_before = held;
    const ImGuiIO& io = ImGui::GetIO();
    // The held buttons are stored before this test. A shoulder pressed while text is typed or a
    // popup is open is thus used up, and does not switch the tab once the popup closes. Holding
    // the pad's X button blocks the step too.
    if (io.WantTextInput || ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) ||
        face_left)
        return 0;
    // Right gives +1 and left -1, so pressing both in the same frame cancels to 0.
    return ((pressed & 2) ? 1 : 0) - ((pressed & 1) ? 1 : 0);
}

void add_item(SourceItem* items, int* n, const char* label, const char* name, const char* guid,
              int32_t instance, int pad_index, bool connected) {
    // A full list drops further entries without a message, so `items` must have room for
    // kSourceItemsMax.
    if (*n >= kSourceItemsMax) return;
    SourceItem& it = items[(*n)++];
    // The caller's array may hold anything, so the entry is reset first; the rules applied later
    // combine into `disabled` and expect it to start as false.
    it = SourceItem{};
    snprintf(it.label, sizeof it.label, "%s", label);
    snprintf(it.name, sizeof it.name, "%.63s", name);
    snprintf(it.guid, sizeof it.guid, "%s", guid ? guid : "");
    it.instance = instance;
    it.pad_index = pad_index;
    it.connected = connected;
}

int detected(const LauncherModel* m) {
    return std::min(m->pad_count, kLauncherMaxPads);
}

const char* controller_label(const char* name) {
    // An empty name and SDL's neutral "Gamepad" both become "Controller"; any other name is
    // returned as the same pointer.
    return !name[0] || !strcmp(name, "Gamepad") ? "Controller" : name;
}

// Lists (c) and (d): the taken, selected and disabled rules over the merged entries.
void merged_rules(const LauncherModel* m, int p, SourceItem* items, int n, bool merged) {
    const ZorvatLauncherCSettings& s = m->settings;
    const bool snes = m->profile && m->profile->pad_moves_seat;
    const int visible = launcher_model_visible_player_count(m);
    for (int i = 0; i < n; ++i) {
        SourceItem& it = items[i];
        bool taken = false;
        for (int o = 0; o < visible && o < 8; ++o) {
            if (o == p || s.input_source[o] != 2) continue;
            // A pad slot holds the instance id plus one, so 0 can mean that no particular pad is
            // recorded: slot 4 is instance 3. With a slot and a connected pad, two pads of the
            // same model are told apart. Otherwise the GUID decides, and then all pads with that
            // GUID count as taken.
            if (!merged && it.connected && s.pad_slot[o])
                taken |= s.pad_slot[o] == it.instance + 1;
            else
                taken |= s.pad_guid[o][0] && !strcmp(s.pad_guid[o], it.guid);
        }
        if (s.input_source[p] == 2) {
            // The player's own entry follows the same split. Where a pad moves between seats, a
            // connected pad is matched by its slot alone, so with slot 0 none of the connected
            // entries is selected.
            if ((!merged || snes) && it.connected && (s.pad_slot[p] || snes))
                it.selected = s.pad_slot[p] == it.instance + 1;
            else
                it.selected = s.pad_guid[p][0] && !strcmp(s.pad_guid[p], it.guid);
        }
        if (snes) {
            // Where choosing a pad moves it from its seat, a taken pad stays selectable and gets a
            // tooltip saying what will happen. A disconnected one cannot be moved, so it is
            // disabled. On the other consoles a taken entry is disabled outright.
            it.disabled = taken && !it.connected;
            if (taken && it.connected)
                it.tooltip = "Move this controller to this player. Its current player will be unassigned.";
        } else {
            it.disabled = taken;
        }
        if (!it.connected) snprintf(it.label, sizeof it.label, "%.63s %s", it.name, tr("(disconnected)"));
    }
}

// Builds one entry per GUID in three passes: the pads the binding file knows, then the pad saved
// for this seat, then the detected pads not yet listed. The order decides which name an entry
// gets, because later passes skip a GUID that is already there.
int psx_items(const LauncherModel* m, int p, SourceItem* items) {
    int n = 0;
    // Captures the running count by reference, so entries added by an earlier pass, or earlier in
    // the same one, are seen.
    auto listed = [&](const char* guid) {
        for (int i = 0; i < n; ++i)
            if (!strcmp(items[i].guid, guid)) return true;
        return false;
    };
    auto pad_of = [&](const char* guid) -> int {
        for (int i = 0; i < detected(m); ++i)
            if (guid[0] && !strcmp(g_pads[i].guid, guid)) return i;
        return -1;
    };
    const int known = launcher_binds_psx_known_count();
    for (int k = 0; k < known; ++k) {
        LauncherKnownPad known_pad;
        if (!launcher_binds_psx_known_at(k, &known_pad)) continue;
        const char* guid = known_pad.guid;
        const char* label = known_pad.label;
        if (!guid[0] || listed(guid)) continue;
        const int pad = pad_of(guid);
        const char* name = label ? label : "";
        // A name the player gave the pad is kept. Without one, the connected pad's own name
        // replaces the stored label, unless it is empty or just "Gamepad".
        if (pad >= 0 && !launcher_binds_psx_name_is_custom(guid) && g_pads[pad].name[0] &&
            strcmp(g_pads[pad].name, "Gamepad") != 0)
            name = g_pads[pad].name;
        name = controller_label(name);
        add_item(items, &n, name, name, guid, pad >= 0 ? g_pads[pad].instance_id : -1, pad, pad >= 0);
    }
    const ZorvatLauncherCSettings& s = m->settings;
    // Keeps the seat's current pad in the list when it is unplugged and unknown to the binding
    // file; without this entry the player's own choice would not appear.
    if (s.input_source[p] == 2 && s.pad_guid[p][0] && !listed(s.pad_guid[p])) {
        const int pad = pad_of(s.pad_guid[p]);
        const char* name = controller_label(m->seat_labels[p]);
        add_item(items, &n, name, name, s.pad_guid[p],
                 pad >= 0 ? g_pads[pad].instance_id : m->seat_pad_instance[p], pad, pad >= 0);
    }
    for (int i = 0; i < detected(m); ++i) {
        if (!g_pads[i].guid[0] || listed(g_pads[i].guid)) continue;
        const char* name = controller_label(g_pads[i].name);
        add_item(items, &n, name, name, g_pads[i].guid, g_pads[i].instance_id, i, true);
    }
    merged_rules(m, p, items, n, true);
    return n;
}

int other_items(const LauncherModel* m, int p, SourceItem* items) {
    int n = 0;
    for (int i = 0; i < detected(m); ++i) {
        if (!g_pads[i].guid[0]) continue;
        // Pads are numbered by earlier ones with the same GUID. The first stays plain and the next
        // becomes "Name (2)", so plugging in a twin does not rename the first.
        int earlier = 0;
        for (int j = 0; j < i; ++j)
            earlier += g_pads[j].guid[0] && !strcmp(g_pads[j].guid, g_pads[i].guid);
        const char* name = controller_label(g_pads[i].name);
        char label[96];
        if (earlier)
            snprintf(label, sizeof label, "%.63s (%d)", name, earlier + 1);
        else
            snprintf(label, sizeof label, "%s", name);
        add_item(items, &n, label, label, g_pads[i].guid, g_pads[i].instance_id, i, true);
    }
    merged_rules(m, p, items, n, false);
    return n;
}

// Hands the chosen entry to the model in the way the console seats its pads, then reloads the
// bindings where the console needs it.
void choose_item(LauncherModel* m, int p, const SourceItem& it) {
    if (pad_seats(m) == kPadSeatsPhysical) {
        // A physical seat takes the pad record itself, so an entry without an index into `g_pads`
        // does nothing.
        if (it.pad_index >= 0) launcher_model_set_physical_source(m, p, &g_pads[it.pad_index]);
    } else if (on(m, "ps2")) {
        launcher_model_set_source(m, p, 2, it.instance, it.name, it.guid);
        launcher_binds_refresh(m);
    } else if (on(m, "nes")) {
        launcher_model_choose_source(m, p, 2, it.instance, it.name, it.guid);
    } else {
        // A disconnected entry is passed with instance -1, so the seat is bound by name and GUID
        // and not to an instance id that is no longer valid.
        launcher_model_choose_source(m, p, 2, it.connected ? it.instance : -1, it.name, it.guid);
        // The pad's saved profile in the console's binding file.
        const int32_t file = m->profile ? m->profile->binding_file : kBindingFileKeybinds;
        if (file == kBindingFilePsx) {
            // The profile is applied before the refresh, so the refresh reads the bindings that
            // belong to the new pad. The PS1 call takes the seat from 0 and the SNES one from 1.
            launcher_binds_apply_psx_pad_profile(m, p);
            launcher_binds_refresh(m);
        } else if (file == kBindingFileKeybindsSnes) {
            launcher_binds_apply_snes_pad_profile(m, p + 1);
            launcher_binds_refresh(m);
        } else if (file == kBindingFileN64) {
            launcher_binds_refresh(m);
        }
    }
}

// The host controls' pads: an open controller with a device path, a 32-digit GUID and a short name.
bool host_pad(int index, const char** path) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(g_pads[index].instance_id);
    if (!pad) return false;
    const char* p = SDL_GameControllerPath(pad);
    // The length limits turn away a pad whose details would be too long to record. `path` is set
    // only when every test has passed, and it points to text owned by SDL, so callers copy what
    // they keep.
    if (!p || !p[0] || strlen(p) > 1024 || strlen(g_pads[index].guid) != 32 ||
        strlen(g_pads[index].name) >= 256)
        return false;
    *path = p;
    return true;
}

} // namespace

// Four pixels lie between neighbouring buttons: three in a width of 300 get (300 - 8) / 3, about
// 97 each. A count of 0 returns the width unchanged and avoids the division.
float player_type_button_width(float width, int count) {
    return count > 0 ? (width - 4 * float(count - 1)) / float(count) : width;
}

bool player_card_wide(float width) {
    return width >= kPlayerCardWideFrom;
}

PlayerStatus player_panel_status(const LauncherModel* m, int player) {
    const int p = seat_of(player);
    const bool by_instance = pad_seats(m) != kPadSeatsByProfile;
    // Where seats hold particular pads, a gamepad seat without an instance reads as disconnected.
    // Seat 0 with a live instance goes on to the tests below, because a host that supplies the
    // input may have the last word on it.
    if (by_instance && m->settings.input_source[p] == 2) {
        if (m->seat_pad_instance[p] < 0) return {false, "disconnected"};
        if (p != 0) return {true, "connected"};
    }
    if (p != 0 || !host_controls_present())
        return m->settings.input_source[p] != 0 ? PlayerStatus{true, "connected"}
                                                : PlayerStatus{false, "not assigned"};
    return host_selected_pad_live(m) ? PlayerStatus{true, "connected"} : PlayerStatus{false, "not assigned"};
}

void draw_dot(bool lit, const ImVec4& on_colour, const ImVec4& off_colour) {
    const float line = ImGui::GetTextLineHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 centre(at.x + 5, at.y + line / 2);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (lit)
        list->AddCircleFilled(centre, 5, ImGui::GetColorU32(on_colour));
    else
        list->AddCircle(centre, 5, ImGui::GetColorU32(off_colour), 0, 1.5f);
    // The draw list does not move the cursor, so an empty item reserves the dot's space. SameLine
    // then leaves the cursor 8 pixels to the right, ready for the text the caller draws next.
    ImGui::Dummy(ImVec2(10, line));
    ImGui::SameLine(0, 8);
}

const LauncherTexture& player_pad_art(const LauncherModel* m, int player) {
    const int p = seat_of(player);
    if (m->port_types)
        for (int i = 0; i < m->port_type_count && i < kLauncherTypeArtSlots; ++i) {
            // Table row i and art slot i belong together. The mask has one bit per seat, so seat 2
            // tests the value 4. A row without art falls through to the general pictures below.
            const PortTypeRow& row = m->port_types[i];
            if ((row.player_mask & (1u << p)) && row.id == m->settings.port_type[p] &&
                m->pictures.type_art[i].name)
                return m->pictures.type_art[i];
        }
    if (!m->profile || !m->profile->pad_picture_analog) return m->pictures.pad;
    const bool modes = m->profile->pad_modes && m->profile->pad_mode_count > 0;
    // On a console without selectable pad modes the keyboard stands for a digital pad. Where there
    // are modes, the port type decides for every source.
    if (m->settings.input_source[p] == 1 && !modes) return m->pictures.pad_digital;
    return m->settings.port_type[p] == 2 ? m->pictures.pad_digital : m->pictures.pad_analog;
}

void pad_mode_combo(LauncherModel* m, int player, float width) {
    const int p = seat_of(player);
    PortTypeItem items[kPortTypeItemsMax];
    const int n = launcher_model_player_port_types(m, p, items, kPortTypeItemsMax);
    const int c = launcher_model_port_type_index(m, p);
    const char* preview = tr(launcher_model_port_type_label(m, p));
    // The field has three forms of the same width: a working combo for several types, plain text
    // for a single type from the table, and otherwise a greyed combo. Callers can place the next
    // item beside it in each case.
    if (n > 1) {
        ImGui::SetNextItemWidth(width);
        if (ImGui::BeginCombo("##padtype", preview)) {
            // The model can report more types than the array holds, so the loop stops at the
            // array's size.
            for (int i = 0; i < std::min(n, kPortTypeItemsMax); ++i) {
                ImGui::PushID(i);
                const char* reason = launcher_model_port_type_unavailable(m, p, i);
                if (reason) {
                    ImGuiCompat::Selectable(tr(items[i].label), i == c, ImGuiSelectableFlags_Disabled);
                    // The hover flag is needed because the entry is disabled, and the tooltip is
                    // what tells the player why.
                    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                        ImGui::SetTooltip("%s", tr(reason));
                } else {
                    if (ImGuiCompat::Selectable(tr(items[i].label), i == c)) choose_port_type(m, p, i);
                    if (ImGui::IsItemHovered() && items[i].description && items[i].description[0])
                        ImGui::SetTooltip("%s", tr(items[i].description));
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        return;
    }
    if (m->port_types && c == 0 && n == 1) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The empty item takes the same height as a combo, and the text is drawn with the frame's
        // top padding, so it lines up with the device combo beside it. It also gives the hover
        // test below an item to refer to.
        ImGui::Dummy(ImVec2(width, ImGui::GetFrameHeight()));
        ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, at.y + ImGui::GetStyle().FramePadding.y),
                                            ImGui::GetColorU32(ImGuiCol_Text), tr(items[0].label));
        if (ImGui::IsItemHovered() && items[0].description && items[0].description[0])
            ImGui::SetTooltip("%s", tr(items[0].description));
        return;
    }
    ImGui::SetNextItemWidth(width);
    ImGui::BeginDisabled();
    if (ImGui::BeginCombo("##padtype", preview)) {
        if (n == 1) ImGuiCompat::Selectable(tr(items[0].label), true);
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) && c >= 0 && c < std::min(n, 12) &&
        items[c].description && items[c].description[0])
        ImGui::SetTooltip("%s", tr(items[c].description));
}

// Fills `items`, which must hold kSourceItemsMax entries, and returns how many were written. The
// console decides how pads are listed, named, marked as selected and blocked; the result describes
// `g_pads` at this moment, so `pad_index` should not be kept beyond the frame.
int player_source_items(const LauncherModel* m, int player, SourceItem* items) {
    const int p = seat_of(player);
    const char* id = system_id(m);
    const ZorvatLauncherCSettings& s = m->settings;
    int n = 0;
    if (pad_seats(m) == kPadSeatsPhysical) {
        const int visible = launcher_model_visible_player_count(m);
        for (int i = 0; i < detected(m); ++i) {
            const char* name = g_pads[i].name[0] ? g_pads[i].name : "Gamepad";
            int same = 0, ordinal = 0;
            for (int j = 0; j < detected(m); ++j) {
                const char* other = g_pads[j].name[0] ? g_pads[j].name : "Gamepad";
                if (!strcmp(other, name)) {
                    ++same;
                    // `same` counts every pad of this name and `ordinal` those up to this one. Two
                    // called "Pad" become "Pad (1)" and "Pad (2)", while a name that occurs once
                    // gets no number. Unlike the GUID-based list, the first of a pair is numbered
                    // too.
                    if (j <= i) ++ordinal;
                }
            }
            char label[96];
            if (same >= 2)
                snprintf(label, sizeof label, "%.63s (%d)", name, ordinal);
            else
                snprintf(label, sizeof label, "%s", name);
            add_item(items, &n, label, name, g_pads[i].guid, g_pads[i].instance_id, i, true);
            SourceItem& it = items[n - 1];
            it.selected = s.input_source[p] == 2 && m->seat_pad_instance[p] == it.instance;
            // A pad held by another visible seat is disabled, matched by slot, which is the
            // instance id plus one.
            for (int o = 0; o < visible && o < 8; ++o)
                it.disabled |= o != p && s.input_source[o] == 2 && s.pad_slot[o] == it.instance + 1;
        }
        return n;
    }
    if (on(m, "nes") || on(m, "ps2")) {
        const bool ps2 = on(m, "ps2");
        for (int i = 0; i < detected(m); ++i) {
            add_item(items, &n, g_pads[i].name, g_pads[i].name, g_pads[i].guid, g_pads[i].instance_id, i,
                     true);
            SourceItem& it = items[n - 1];
            if (s.input_source[p] == 2) {
                // The PS2 compares the seat's live instance. The NES uses the saved slot when
                // there is one and falls back to the GUID, in which case pads sharing that GUID
                // are all marked.
                if (ps2)
                    it.selected = m->seat_pad_instance[p] == it.instance;
                else if (s.pad_slot[p])
                    it.selected = s.pad_slot[p] == it.instance + 1;
                else
                    it.selected = s.pad_guid[p][0] && !strcmp(s.pad_guid[p], it.guid);
            }
            // Only the PS2 blocks a pad that its other seat holds, among its two seats; on the NES
            // such a pad stays selectable.
            if (ps2)
                for (int o = 0; o < 2; ++o)
                    it.disabled |= o != p && s.input_source[o] == 2 && m->seat_pad_instance[o] == it.instance;
        }
        return n;
    }
    if (!strcmp(id, "psx")) return psx_items(m, p, items);
    return other_items(m, p, items);
}

void draw_source_selectables(LauncherModel* m, int player) {
    const int p = seat_of(player);
    // Seat 0 leaves the whole list to the host when it supplies input, so none of the model's
    // entries below appear for it.
    if (p == 0 && host_controls_present()) return draw_host_sources(m);
    const ZorvatLauncherCSettings& s = m->settings;
    // For a pointer device, `k` is the source number its mouse entry stands for. The list is then
    // just None, Mouse and a line of explanation, and it returns before any keyboard or gamepad is
    // offered.
    if (const int k = launcher_model_port_type_pointer(m, p)) {
        if (ImGuiCompat::Selectable(tr("None"), s.input_source[p] == 0)) {
            launcher_model_choose_source(m, p, 0, -1, nullptr, nullptr);
            launcher_binds_refresh(m);
        }
        // The mouse can serve one seat, so the entry is greyed while another player's device uses
        // it and the tooltip gives the reason.
        const bool free = launcher_model_pointer_free_for(m, p);
        if (ImGuiCompat::Selectable(tr("Mouse"), s.input_source[p] == k,
                                    free ? 0 : ImGuiSelectableFlags_Disabled)) {
            launcher_model_choose_source(m, p, k, -1, nullptr, nullptr);
            launcher_binds_refresh(m);
        }
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", tr(free ? "Your mouse drives this device."
                                            : "Another player's device already uses the mouse."));
        ImGuiCompat::Selectable(tr(k == 4 ? "A GunCon is aimed with the mouse only."
                                          : "A PS1 Mouse is driven by the mouse only."),
                                false, ImGuiSelectableFlags_Disabled);
        return;
    }
    if (ImGuiCompat::Selectable(tr("None"), s.input_source[p] == 0)) {
        launcher_model_choose_source(m, p, 0, -1, nullptr, nullptr);
        psx_refresh(m);
    }
    // Only seat 0, and only when mouse input is offered, has two keyboard entries. Both mean
    // source 1 and differ in `mouse_mode`, so each one tests it as well and only one of them is
    // marked.
    if (!m->mouse_input_offered || p != 0) {
        if (ImGuiCompat::Selectable(tr("Keyboard"), s.input_source[p] == 1)) {
            launcher_model_choose_source(m, p, 1, -1, nullptr, nullptr);
            psx_refresh(m);
        }
    } else {
        if (ImGuiCompat::Selectable(tr("Keyboard + Mouse"), s.input_source[0] == 1 && s.mouse_mode))
            launcher_model_set_mouse_source(m, 1);
        if (ImGuiCompat::Selectable(tr("Keyboard"), s.input_source[0] == 1 && !s.mouse_mode))
            launcher_model_set_mouse_source(m, 0);
    }
    SourceItem items[kSourceItemsMax];
    const int n = player_source_items(m, p, items);
    for (int i = 0; i < n; ++i) {
        // The index serves as the id because two entries can have the same label, for instance two
        // pads of one model on the NES.
        ImGui::PushID(i);
        if (ImGuiCompat::Selectable(items[i].label, items[i].selected,
                                    items[i].disabled ? ImGuiSelectableFlags_Disabled : 0))
            choose_item(m, p, items[i]);
        if (items[i].tooltip && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr(items[i].tooltip));
        ImGui::PopID();
    }
    if (!n) ImGuiCompat::Selectable(tr("(no gamepad connected)"), false, ImGuiSelectableFlags_Disabled);
}

// --- Host controls

bool host_controls_present() {
    // Both callbacks are required: a choice that can be read but not stored would be of no use to
    // the list.
    return s_host_controls && s_host_controls->input_source_get && s_host_controls->input_source_set;
}

// Reads the host's choice, and may write it too: kinds 0 and 2 are turned into the keyboard, kind
// 1, and stored. If the host refuses, the choice is returned as it was read. Without host controls
// the result is all zero.
HostInputChoice host_input() {
    HostInputChoice choice{};
    if (!host_controls_present()) return choice;
    s_host_controls->input_source_get(s_host_controls->user, &choice);
    // The strings are filled by the host, so the last byte of each is forced to zero before they
    // are compared or printed.
    choice.guid[sizeof choice.guid - 1] = choice.path[sizeof choice.path - 1] =
        choice.name[sizeof choice.name - 1] = 0;
    if (choice.kind == 0 || choice.kind == 2) {
        HostInputChoice keyboard = choice;
        keyboard.kind = 1;
        if (s_host_controls->input_source_set(s_host_controls->user, &keyboard)) choice = keyboard;
    }
    return choice;
}

void draw_host_sources(LauncherModel* m) {
    const HostInputChoice c = host_input();
    // The host and the model number their sources differently: None is 3 for the host and 0 for
    // the model, while a gamepad is 4 and 2. The model changes only once the host has accepted the
    // choice, so the two stay in step.
    auto offer = [&](const char* label, int kind, int source) {
        if (!ImGuiCompat::Selectable(tr(label), c.kind == kind)) return;
        HostInputChoice fresh = host_input();
        fresh.kind = kind;
        if (host_controls_present() && s_host_controls->input_source_set(s_host_controls->user, &fresh))
            launcher_model_set_source(m, 0, source, -1, nullptr, nullptr);
    };
    offer("None", 3, 0);
    offer("Keyboard", 1, 1);
    int listed = 0;
    for (int i = 0; i < detected(m); ++i) {
        const char* path = nullptr;
        if (!host_pad(i, &path)) continue;
        ++listed;
        // The device path is used as the id because pads of one model share both name and GUID.
        ImGui::PushID(path);
        // Path and GUID both have to match, so a different pad found at the same path is not shown
        // as the chosen one.
        const bool selected = c.kind == 4 && !strcmp(c.path, path) && !strcmp(c.guid, g_pads[i].guid);
        if (ImGuiCompat::Selectable(g_pads[i].name, selected)) {
            HostInputChoice chosen = c;
            chosen.kind = 4;
            snprintf(chosen.guid, sizeof chosen.guid, "%s", g_pads[i].guid);
            snprintf(chosen.path, sizeof chosen.path, "%s", path);
            snprintf(chosen.name, sizeof chosen.name, "%s", g_pads[i].name);
            if (s_host_controls->input_source_set(s_host_controls->user, &chosen))
                launcher_model_set_source(m, 0, 2, g_pads[i].instance_id, g_pads[i].name, g_pads[i].guid);
        }
        ImGui::PopID();
    }
    if (!listed) ImGuiCompat::Selectable(tr("(no gamepad connected)"), false, ImGuiSelectableFlags_Disabled);
}

const char* host_source_label(LauncherModel* m) {
    const HostInputChoice value = host_input();
    if (value.kind == 3) return "None";
    if (value.kind != 4) return "Keyboard";
    if (!value.name[0]) return "Selected controller";
    // The choice is a local copy, so its name is moved into the model before a pointer to it is
    // returned. The text holds until the next call that writes a name there.
    char* name = m->controllers_page.host_source_name;
    snprintf(name, sizeof m->controllers_page.host_source_name, "%s", value.name);
    return name;
}

bool host_selected_pad_live(const LauncherModel* m) {
    const HostInputChoice c = host_input();
    // The keyboard counts as live without a further check and None does not; only kind 4 has to be
    // found among the open pads.
    if (c.kind != 4) return c.kind != 3;
    for (int i = 0; i < detected(m); ++i) {
        const char* path = nullptr;
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(g_pads[i].instance_id);
        if (pad && (path = SDL_GameControllerPath(pad)) && !strcmp(path, c.path) &&
            !strcmp(g_pads[i].guid, c.guid))
            return true;
    }
    return false;
}

// --- The panel

int draw_player_strip(LauncherModel* m, const LauncherTheme* th) {
    const int n = launcher_model_player_tabs(m);
    // Without tabs the answer is the port of the first entry, and the shoulder buttons are not
    // polled.
    if (n == 0) return launcher_model_controller_port(m, 0);
    char labels[kZuiMaxTabs][48];
    const char* label_list[kZuiMaxTabs];
    bool marks[kZuiMaxTabs] = {};
    const int tabs = std::min(n, kZuiMaxTabs);
    for (int i = 0; i < tabs; ++i) {
        const int port = launcher_model_controller_port(m, i);
        // A port that owns a peripheral row takes its mark from the peripheral, and any other from
        // its source. Peripheral owners count from 1 here, leaving 0 for the shared box. An entry
        // without a port gets no mark.
        const int owned = port >= 0 ? launcher_model_peripheral_row_of(m, port + 1) : -1;
        marks[i] = owned >= 0 ? launcher_model_peripheral_live(m, owned) : port >= 0 && tab_live(m, port);
        snprintf(labels[i], sizeof labels[i], "%s %d", tr("Player"), port + 1);
        label_list[i] = labels[i];
    }
    const int current = launcher_model_player_tab(m);
    // The label texts live in a local array, and the list only points into it, so both have to
    // last until this call returns. A click and a shoulder press both come back as `selected`.
    const int selected = zui_tab_rows(
        "player_tabs", tabs, current, label_list, marks, ImGui::GetContentRegionAvail().x,
        dash_tabs_look(*th), 4, shoulder_step(m, &m->controllers_page.shoulders_held), nullptr, nullptr);
    if (selected != current) launcher_model_set_player_tab(m, selected);
    // Asks for the port of the new selection, so the panel below changes in the same frame as the
    // tab. The result can be negative, which the caller has to handle.
    return launcher_model_controller_port(m, selected);
}

namespace {

// Opens the bordered box of one player with its title on top and returns the seat; the caller pops the id and
// ends the child.
int begin_player_box(const LauncherModel* m, int player, float width) {
    const int p = seat_of(player);
    char title[40], id[16];
    player_title(m, p, title, sizeof title);
    snprintf(id, sizeof id, "player%d", p);
    ImGuiCompat::BeginChild(id, ImVec2(width, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    // The id is pushed inside the child window, so it has to be popped before the child is ended:
    // PopID first, then EndChild.
    ImGui::PushID(p);
    eyebrow_tracked(title);
    return p;
}

} // namespace

void draw_player_panel(LauncherModel* m, const LauncherTheme* th, int player, float width) {
    const int p = begin_player_box(m, player, width);
    const float h = ImGui::GetContentRegionAvail().x;
    const LauncherTexture& art = player_pad_art(m, p);
    // Where the system's media already serves as a title, a missing pad picture leaves no empty
    // space; otherwise the space is kept.
    if (!(m->system_media_title && !art.name)) {
        image_fit_centered(art, 120, 78, h);
        gap(6);
    }
    type_buttons(m, th, p, h);
    device_combo(m, p, h);
    // Concerns seat 0 alone, and 0 from the model means there is no keyboard and mouse pair to
    // place. Otherwise the player picks which of the two ports the mouse uses.
    if (p == 0 && launcher_model_mouse_pair_port(m) != 0) {
        const int port = launcher_model_mouse_pair_port(m);
        ImGui::SetNextItemWidth(h);
        if (ImGui::BeginCombo("##mouse_port", tr(port == 1 ? "Mouse in port 1" : "Mouse in port 2"))) {
            if (ImGuiCompat::Selectable(tr("Mouse in port 1"), port == 1))
                launcher_model_set_mouse_pair_port(m, 1);
            if (ImGuiCompat::Selectable(tr("Mouse in port 2"), port == 2))
                launcher_model_set_mouse_pair_port(m, 2);
            ImGui::EndCombo();
        }
    }
    gap(4);
    const float button = (h - kPadMedium) / 2;
    if (ImGui::Button(tr("Configure"), ImVec2(button, 32))) launcher_model_open_config(m, p);
    ImGui::SameLine(0, kPadMedium);
    status_line(m, th, p, button, true);
    // The first ports, as many as the model reports, can hold a pak. The picker comes last in the
    // box, so the other fields stay where they are on ports without one.
    if (p < launcher_model_pak_ports(m)) {
        gap(6);
        pak_kind_picker(m, p, h);
    }
    ImGui::PopID();
    ImGuiCompat::EndChild();
}

void draw_player_card(LauncherModel* m, const LauncherTheme* th, int player, float width) {
    const int p = begin_player_box(m, player, width);
    const float a = ImGui::GetContentRegionAvail().x;
    const float medium = kPadMedium;
    const bool wide = player_card_wide(a);
    float v = a, top = 0;
    const LauncherTexture& art = player_pad_art(m, p);
    if (wide) {
        top = ImGui::GetCursorPosY();
        const float left = ImGui::GetCursorPosX();
        image_fit(art, 132, 86);
        // In the wide form the fields stand 150 to the right of the box's left edge, beside a
        // picture 132 wide, and `v` shrinks by the same 150. The group keeps the lines that follow
        // at this indent.
        ImGui::SetCursorPos(ImVec2(left + 150, top));
        ImGui::BeginGroup();
        v = a - 150;
    } else {
        image_fit_centered(art, 120, 78, a);
        gap(6);
    }
    PortTypeItem items[kPortTypeItemsMax];
    const int n =
        std::min(launcher_model_player_port_types(m, p, items, kPortTypeItemsMax), kPortTypeItemsMax);
    float w;
    if (n == 0) {
        ImGui::TextColored(th->text_muted, "%s", tr("Input"));
        w = wide ? 300 : v;
    } else {
        const ImGuiStyle& style = ImGui::GetStyle();
        float widest = 0;
        for (int i = 0; i < n; ++i)
            widest = std::max(widest, ImGui::CalcTextSize(tr(items[i].label)).x);
        const float frame = widest + ImGui::GetFrameHeight() + 2 * style.FramePadding.x;
        float t;
        if (m->port_types) {
            // The type field is at least 128 wide, grows with its longest label and stops at half
            // the space. With v = 400 and a frame of 100 it takes 128, leaving 400 - 8 - 128 = 264
            // for the input.
            t = std::min(std::max(128.0f, frame), (v - medium) / 2);
            w = (v - medium) - t;
            if (wide) w = std::min(w, 300.0f);
        } else if (wide) {
            // Without a type table the wide form keeps at least 150 for the type and caps the
            // input at 300: v = 550 with short labels gives 150 and 300. The narrow form splits 40
            // to 60, so v = 400 gives about 157 and 235.
            t = std::max(150.0f, std::min((v - medium) / 2, frame + 2 * style.WindowPadding.x));
            w = std::min(300.0f, (v - medium) - t);
        } else {
            t = 0.4f * (v - medium);
            w = (v - medium) - t;
        }
        const float x = ImGui::GetCursorPosX();
        ImGui::TextColored(th->text_muted, "%s", tr("Type"));
        // The second caption starts where the device combo will, one type width and one gap
        // further on. Position and widths have to change together, or the captions drift away from
        // their fields.
        same_line_at(x + t + medium);
        ImGui::TextColored(th->text_muted, "%s", tr("Input"));
        pad_mode_combo(m, p, t);
        ImGui::SameLine(0, medium);
    }
    device_combo(m, p, w);
    gap(6);
    const float button_w = wide ? 150 : (v - medium) / 2;
    if (ImGui::Button(tr("Configure"), ImVec2(button_w, 32))) launcher_model_open_config(m, p);
    ImGui::SameLine(0, wide ? 16 : medium);
    status_line(m, th, p, button_w, !wide);
    if (p < launcher_model_pak_ports(m)) {
        gap(6);
        pak_kind_picker(m, p, v);
    }
    if (wide) {
        ImGui::EndGroup();
        // The fields can be shorter than the picture, which is 86 high. The cursor then goes to
        // the picture's lower edge, and the empty item makes the automatic height of the box
        // include it.
        if (ImGui::GetCursorPosY() < top + 86) {
            ImGui::SetCursorPosY(top + 86);
            ImGui::Dummy(ImVec2(0, 0));
        }
    }
    ImGui::PopID();
    ImGuiCompat::EndChild();
}

void panel_controller_draw(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    const bool tabbed = launcher_model_dashboard_tabbed(m);
    if (!m->player_tabs_hidden) {
        int b = draw_player_strip(m, th);
        // A negative port from the strip falls back to the first seat, so the calls below get an
        // index they can use.
        if (b < 0) b = 0;
        const int paks = launcher_model_pak_ports(m);
        const float d = ImGui::GetContentRegionAvail().x;
        // Two columns need 616 in all: 300 for each and the gap of 16 between them.
        const bool two = d >= 600 + kColumnGap;
        if (const ZorvatLauncherCFixedController* fixed = launcher_model_fixed_controller(m, b)) {
            if (!tabbed) gap(kPadMedium);
            draw_fixed_controller(m, fixed, th, !tabbed && b < paks && two ? (d - kColumnGap) / 2 : d);
        } else if (tabbed) {
            begin_container("pc_tab", ImGui::GetContentRegionAvail());
            draw_player_card(m, th, b, ImGui::GetContentRegionAvail().x);
            ImGuiCompat::EndChild();
        } else {
            if (launcher_model_player_tabs(m) != 0) gap(kPadMedium);
            const float column = two ? (d - kColumnGap) / 2 : d;
            // A port that can hold a pak keeps the half width even when no card is shown, so the
            // panel does not change size when the player switches the pak kind. Other ports use
            // the full width.
            const float panel = b < paks ? column : d;
            begin_container("pc", ImVec2(panel, 0), ImGuiChildFlags_AutoResizeY);
            draw_player_panel(m, th, b, panel);
            ImGuiCompat::EndChild();
            // Asked after the panel, which contains the pak picker, so a Transfer Pak chosen in
            // this frame gets its card at once.
            if (b < paks && launcher_model_n64_pak_kind(m, b) == 1) {
                if (two)
                    ImGui::SameLine(0, kColumnGap);
                else
                    gap(kColumnGap);
                draw_pak_card(m, th, b, column);
            }
        }
    }
    // Owner 0 stands for peripherals that belong to no player's tab. This box is drawn even when
    // the player tabs are hidden, and left out when there is no such row.
    if (launcher_model_peripheral_row_of(m, 0) >= 0) {
        gap(kColumnGap);
        ImGuiCompat::BeginChild("peripherals", ImVec2(ImGui::GetContentRegionAvail().x, 0),
                                ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
        ImGui::TextColored(th->accent, "%s", m->peripherals_title ? m->peripherals_title : tr("Peripherals"));
        // The model links the rows of one owner, and a negative number ends the walk.
        for (int row = launcher_model_peripheral_row_of(m, 0); row >= 0;
             row = launcher_model_peripheral_next_row_of(m, 0, row))
            draw_peripheral_slot(m, th, row);
        ImGuiCompat::EndChild();
    }
}
