// A room's match: its settings, the host's start with the input delay chosen from the largest peer round
// trip, taking a started match over, and the lobby's mods (the summary, the host's and the guest's "Lobby
// Mods", and the game files the mods need).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace {

// Shorthand for the translation lookup, used for literal text only; text held in data is passed
// through formatting instead.
const char* T(const char* text) {
    return launcher_i18n_text(text);
}

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// Belongs to the item submitted just before it, so it must be called directly after that item.
// AllowWhenDisabled keeps the help readable inside the greyed-out blocks guests see. A wrap of 0
// leaves line breaks to the text itself.
void tooltip(const char* text, float wrap = 0) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    if (wrap > 0) ImGui::PushTextWrapPos(wrap);
    ImGui::TextUnformatted(T(text));
    if (wrap > 0) ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// An integer field that clamps every change and the end of an edit, stores the value and sends it.
void frames_field(const char* id, int32_t* value, int low, int high, void (*send)(void*, int), void* ud) {
    ImGui::SetNextItemWidth(140);
    // The widget edits a copy, so a raw entry never reaches the stored value: typing 50 into the
    // delay field, whose range is 2 to 20, stores and sends 20.
    int shown = *value;
    const bool changed = ImGui::InputInt(id, &shown, 1);
    if (changed || ImGui::IsItemDeactivatedAfterEdit()) {
        *value = clamp(shown, low, high);
        // The stored value is updated even when the table has no setter, so the field still works
        // locally.
        if (send) send(ud, *value);
    }
}

} // namespace

// --- Match settings

void draw_lobby_match_settings(LauncherModel* m, const LauncherTheme* th,
                               const ZorvatLauncherCNetplayCallbacks* t, bool host) {
    // Draws the same panel for host and guest. The guest's version is a greyed-out view of what
    // the callbacks report; the host's edits go into the lobby state and out through the setters.
    if (!m || !t) return;
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    ImGui::TextColored(th->accent2, "%s", T("MATCH SETTINGS"));
    if (!host) {
        ImGui::SameLine(0, 0);
        ImGui::TextColored(th->text_muted, "%s", T(" (set by the host)"));
    }
    ImGui::Spacing();
    // A guest reads the values again on every frame. The host reads them once, until
    // settings_synced is cleared, because reading on each frame would overwrite edits held in the
    // lobby state.
    if (!host || !m->lobby.settings_synced) {
        if (t->get_input_delay) l.input_delay = t->get_input_delay(ud);
        // Clamped even without a getter, so a zero left in the lobby state becomes 2 and stays
        // within the range the field below accepts.
        l.input_delay = clamp(l.input_delay, 2, 20);
        if (t->get_prediction) l.prediction = t->get_prediction(ud);
        l.prediction = clamp(l.prediction, 2, 16);
        if (t->get_rollback) l.rollback = t->get_rollback(ud) != 0;
        if (!l.np_lan_session) {
            if (t->match_switch_a) t->match_switch_a(ud);
            if (t->match_switch_b) t->match_switch_b(ud);
        }
        m->lobby.settings_synced = 1;
    }
    // Covers everything down to the last EndDisabled. The disabled blocks nested inside can only
    // restrict further, never enable a control for a guest.
    ImGui::BeginDisabled(!host);

    // The count, the entry getter and the current id are all needed to draw the list. The label
    // and the setter are optional, and without a setter a choice has no effect.
    if (t->connection_type_count && t->connection_type_get && t->connection_type) {
        const int count = t->connection_type_count(ud);
        char label[128];
        np_copy(label, t->connection_type_label ? t->connection_type_label(ud) : nullptr);
        if (count >= 1) {
            const int current = t->connection_type(ud);
            char preview[128] = "";
            for (int i = 0; i < count; ++i) {
                int id = 0;
                const char* name = t->connection_type_get(ud, i, &id);
                // Entries are matched by id, not by position. If no entry has the current id, the
                // preview stays empty and the box shows the unsupported text.
                if (name && id == current) {
                    np_copy(preview, name);
                    break;
                }
            }
            // ImGui hides what follows ## but hashes the whole string, so the suffix gives the box
            // an ID apart from other widgets with the same visible label.
            std::string combo = std::string(label[0] ? label : T("Connection type")) + "##connection_type";
            if (ImGui::BeginCombo(combo.c_str(), preview[0] ? preview : T("Unsupported connection type"))) {
                for (int i = 0; i < count; ++i) {
                    int id = 0;
                    char name[128];
                    np_copy(name, t->connection_type_get(ud, i, &id));
                    if (!name[0]) continue;
                    // The index goes into the ID, so two entries with the same name remain
                    // separately selectable.
                    ImGui::PushID(i);
                    if (ImGuiCompat::Selectable(name, id == current) && t->set_connection_type)
                        t->set_connection_type(ud, id);
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
        }
    }

    ImGui::TextUnformatted(T("Manual Input Delay"));
    ImGui::SameLine();
    ImGui::TextColored(th->text_muted, "%s", T("(frames)"));
    // The checkbox needs a bool, so the flag goes through a local. Nothing is sent here:
    // np_lobby_start reads the flag to decide whether to compute the delay.
    bool manual = l.manual_delay;
    if (ImGui::Checkbox("##manual_input_delay", &manual)) l.manual_delay = manual;
    tooltip("Off (default): at match start the host sets input delay from the highest peer latency in the "
            "lobby.\n\nOn: use the frame value to the right for every player.",
            360);
    ImGui::SameLine();
    ImGui::BeginDisabled(!l.manual_delay);
    frames_field("##lobby_input_delay", &l.input_delay, 2, 20, t->set_input_delay, ud);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SmallButton("?##input_delay_help");
    // The literal is split after each run of hex escapes because \x takes in every hex digit that
    // follows; joined up, "\xA7" and "59" would become one oversized escape. No wrap width is
    // given, since the text has its own line breaks.
    tooltip(
        "Committed input delay D (send lead / buffer).\n\nWith rollback (Disable Rollback off), auto D from "
        "max "
        "peer RTT (\xC2\xA7"
        "59/\xC2\xA7"
        "60 WAN-aware):\n  0\xE2\x80\x93"
        "50 ms \xE2\x86\x92 4, 50\xE2\x80\x93"
        "80 \xE2\x86\x92 5, 80\xE2\x80\x93"
        "120 \xE2\x86\x92 7,\n  120\xE2\x80\x93"
        "160 \xE2\x86\x92 8, 160\xE2\x80\x93"
        "200 \xE2\x86\x92 9, 200+ \xE2\x86\x92 10.\nForced TURN floors at 6 (lobby RTT underestimates the "
        "relay path).\n\nWith delay-sync (Disable Rollback on), auto D covers the input/confirmation round "
        "trip "
        "plus a 3-frame jitter pad:\n  D = ceil(RTT_ms * 60 / 1000) + 3  (min 4, max 20)\n\nToo low stalls "
        "when "
        "packets arrive late. Too high adds input lag for everyone.");

    ImGui::TextUnformatted(T("Manual Input Prediction"));
    ImGui::SameLine();
    ImGui::TextColored(th->text_muted, "%s", T("(frames)"));
    // Prediction applies only with rollback, so the whole group is locked without it. Inside, the
    // number field also needs the manual box ticked.
    ImGui::BeginDisabled(!l.rollback);
    bool manual_prediction = l.manual_prediction;
    if (ImGui::Checkbox("##manual_input_prediction", &manual_prediction))
        l.manual_prediction = manual_prediction;
    tooltip("Rollback invent runway P. Off (default): host sets P from peer RTT at match start. On: use the "
            "frame "
            "value to the right.\n\nLocked when Disable Rollback is on (delay-sync).");
    ImGui::SameLine();
    ImGui::BeginDisabled(!l.manual_prediction);
    frames_field("##lobby_input_prediction", &l.prediction, 2, 16, t->set_prediction, ud);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SmallButton("?##input_prediction_help");
    tooltip(
        "How far ahead of the remote tip a peer may invent hold-last inputs before stalling (phase_lock).\n\n"
        "Tip: prediction should be 4 + delay.\n\nAuto (checkbox off): P = 4 + D (clamped 6..16).\nManual: "
        "keep "
        "the same relationship unless you are deliberately tuning.\n\nOutside this window the fast peer "
        "freezes "
        "until the buffer refills; sustained freezes raise delay.");
    ImGui::EndDisabled();

    if (launcher_model_multitap_analog_available(m)) {
        // The callback's value wins over the saved setting when there is a getter. A change is
        // written to both, so the two stay in step.
        bool on = t->get_multitap_analog ? t->get_multitap_analog(ud) != 0 : m->settings.multitap_analog != 0;
        if (ImGui::Checkbox(T("Multitap analog (hack)"), &on)) {
            m->settings.multitap_analog = on;
            if (t->set_multitap_analog) t->set_multitap_analog(ud, on);
        }
        tooltip("Host-enforced DualShock sticks on multitap tap seats for this match "
                "(match_caps.multitap_analog). "
                "Off = faithful digital taps. Peers apply the host setting at launch.");
    }
    ImGui::EndDisabled();
}

// --- Start

int np_lobby_max_peer_rtt_ms(const ZorvatLauncherCNetplayCallbacks* t) {
    // Returns 0 both when the member callbacks are missing and when no peer has a positive ping,
    // so 0 also means "not measured". np_auto_input_delay turns it into its lowest delay, 4.
    if (!t || !t->member_count || !t->member_get) return 0;
    int largest = 0;
    const int count = t->member_count(t->user_data);
    for (int i = 0; i < count; ++i) {
        NetplayMemberRow row{};
        // The local player's own row is skipped, as only the trip to other players matters.
        // Negative pings never exceed the starting 0.
        if (!t->member_get(t->user_data, i, &row) || row.local) continue;
        if (row.ping_ms > largest) largest = row.ping_ms;
    }
    return largest;
}

// Maps a round trip in milliseconds to frames. The rollback limits are exclusive, so 49 gives 4,
// 50 gives 5 and 200 gives 10. Without rollback the trip is converted at 60 frames a second,
// rounded up, plus 3: 100 ms is 6 + 3 = 9.
int np_auto_input_delay(int rtt, bool rollback) {
    if (rollback) return rtt < 50 ? 4 : rtt < 80 ? 5 : rtt < 120 ? 7 : rtt < 160 ? 8 : rtt < 200 ? 9 : 10;
    if (rtt <= 0) return 4;
    // Capping the trip and multiplying in 64 bits keeps the arithmetic from overflowing. The cap
    // doesn't alter the result: 300 ms already gives 18 + 3 = 21, which is cut to 20.
    const long long r = rtt < 60000 ? rtt : 60000;
    const int frames = int((r * 60 + 999) / 1000) + 3;
    return frames < 20 ? frames : 20;
}

// The order matters: rollback is settled first because it selects the delay formula, then the
// delay because prediction is built on it, and start_match comes last so that it sees all of them.
bool np_lobby_start(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    if (!m || !t || !np_table(m)) return false;
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    if (t->set_rollback) t->set_rollback(ud, l.rollback);
    // Read back after setting, so the calculations below use the value the callback reports rather
    // than the one requested.
    if (t->get_rollback) l.rollback = t->get_rollback(ud) != 0;
    const int rtt = np_lobby_max_peer_rtt_ms(t);
    int delay = l.input_delay;
    // Without a setter the computed delay could not be applied, so the lobby's value is kept and
    // prediction is based on that.
    if (!l.manual_delay && t->set_input_delay) {
        delay = np_auto_input_delay(rtt, l.rollback);
        l.input_delay = delay;
        t->set_input_delay(ud, delay);
    }
    if (l.rollback && !l.manual_prediction && t->set_prediction) {
        // Prediction is the delay plus 4, with the delay taken as at least 2 and the sum cut to
        // 16: a delay of 7 gives 11, and 13 gives 16. A manual delay feeds this too.
        const int p = (delay > 2 ? delay : 2) + 4;
        l.prediction = p < 16 ? p : 16;
        t->set_prediction(ud, l.prediction);
    }
    // Reports 1 when the plan lacks nothing, or when there is no callback to count what is
    // missing.
    if (t->set_mods_present) t->set_mods_present(ud, t->mod_plan_missing ? t->mod_plan_missing(ud) == 0 : 1);
    // A non-zero answer is a failure. The settings sent above are not rolled back.
    if (!t->start_match || t->start_match(ud, &m->settings) != 0) {
        np_copy(l.np_status,
                T("Could not start lobby (need at least two players, or server rejected start)."));
        return false;
    }
    l.np_status[0] = 0;
    // If the match is ready already, it is taken over at once. The result is still true if
    // np_try_launch then refuses, because it means the start was accepted, not that the game is
    // launching.
    if (t->match_ready && t->match_ready(ud))
        np_try_launch(m);
    else
        np_copy(l.np_status, T("Starting match\xE2\x80\xA6"));
    return true;
}

void np_try_launch(LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    // Has three outcomes: nothing to take yet, a refusal with a status text, or a launch that
    // stores the match block and requests exit. Having no match is normal and leaves the status
    // alone.
    if (!t || !t->take_match) return;
    void* ud = t->user_data;
    uint8_t block[248] = {};
    if (!t->take_match(ud, block)) return;
    int32_t started, seat, delay;
    // Fields are copied out by byte offset, as a byte array has no guaranteed alignment for
    // int32_t. The offsets 0, 4 and 144 must agree with what take_match writes.
    memcpy(&started, block, 4);
    memcpy(&seat, block + 4, 4);
    memcpy(&delay, block + 144, 4);
    if (!started) return;
    LauncherLobbyState& l = m->lobby;
    const char* noun = m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
    if (!launcher_model_can_launch(m)) {
        fprintf(stderr, "netplay: launch refused: no verified %s selected\n", noun);
        snprintf(l.np_status, sizeof l.np_status, "Cannot start: select your %s first.", noun);
        // The match is acknowledged although it isn't launched, unlike the mod failure below,
        // which returns without this call.
        if (t->match_taken) t->match_taken(ud);
        return;
    }
    const ZorvatLauncherCModProvider* mods = m->mod_provider;
    // Mods are committed before the match is stored or acknowledged, so a failure here leaves the
    // settings untouched.
    if (mods && mods->commit_netplay &&
        !mods->commit_netplay(mods->user, launcher_model_effective_rom_path(m))) {
        mod_note_error(m);
        // The provider's text is data: it goes in as an argument.
        if (m->mod_status[0])
            np_copy(l.np_status, (std::string("Cannot start: ") + m->mod_status).c_str());
        else
            np_copy(l.np_status, T("Cannot start: this lobby's mods could not be applied on this machine."));
        return; // not acknowledged: the next frame tries again
    }
    // The whole block is stored before the acknowledgement and the exit request, so the settings
    // are complete by the time either takes effect.
    memcpy(m->settings.netplay_match, block, sizeof block);
    if (launcher_debug_active())
        fprintf(stderr, "[dbg] netplay-launch delay=%d slot=%d enabled=%d\n", delay, seat, started);
    if (t->match_taken) t->match_taken(ud);
    m->exit_request = 1;
}

// --- The lobby's mods

bool np_lobby_mods_summary(const LauncherModel* m, char* out, size_t capacity) {
    // The output is emptied first, so a false return still leaves a valid string whenever there is
    // room for one. False means no provider or no buffer, not "no mods".
    if (out && capacity) out[0] = 0;
    if (!m || !m->mod_provider || !out || !capacity) return false;
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    if (!p->feature_count || !p->feature_get) {
        snprintf(out, capacity, "%s", T("Mods: vanilla match"));
        return true;
    }
    int shown = 0;
    char first[128] = "";
    const int count = p->feature_count(p->user);
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCModFeature f{};
        // Counts only features that are enabled and that the visibility rule lists, so hidden ones
        // affect neither the name nor the number.
        if (!p->feature_get(p->user, i, &f) || !f.enabled || !launcher_mod_feature_listed(p, &f)) continue;
        // Only the first name is kept, with the id standing in for an empty name. Three listed
        // features give "Mods: A +2 more".
        if (!shown++) np_copy(first, f.feature_name[0] ? f.feature_name : f.feature_id);
    }
    if (!shown)
        snprintf(out, capacity, "%s", T("Mods: vanilla match"));
    else if (shown == 1)
        snprintf(out, capacity, "Mods: %s", first);
    else
        snprintf(out, capacity, "Mods: %s +%d more", first, shown - 1);
    return true;
}

std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel* m,
                                                        const ZorvatLauncherCNetplayCallbacks* t) {
    // Walks the lobby's mod plan and asks the provider which required files are still unverified
    // on this machine. Any missing callback gives an empty list.
    std::vector<LobbyMissingFile> missing;
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !t || !t->mod_plan_count || !t->mod_plan_get || !p->feature_resource_count ||
        !p->feature_resource_get)
        return missing;
    const int count = t->mod_plan_count(t->user_data);
    for (int i = 0; i < count; ++i) {
        NetplayModPlanRow row{};
        if (!t->mod_plan_get(t->user_data, i, &row) || !row.present) continue;
        // The rows are filled by a callback, so termination is forced before the arrays are read
        // as strings.
        row.package_id[sizeof row.package_id - 1] = row.name[sizeof row.name - 1] = 0;
        row.needs_files[sizeof row.needs_files - 1] = 0;
        const std::string features = row.needs_files;
        size_t start = 0;
        // Splits a comma-separated list. For the last item the comma position is set to the text's
        // size, so start moves past the end and the loop stops. Empty items, as in "a,,b", are
        // skipped.
        while (start <= features.size()) {
            size_t comma = features.find(',', start);
            if (comma == std::string::npos) comma = features.size();
            const std::string feature = features.substr(start, comma - start);
            start = comma + 1;
            if (feature.empty()) continue;
            const int resources = p->feature_resource_count(p->user, row.package_id, feature.c_str());
            for (int r = 0; r < resources; ++r) {
                ZorvatLauncherCModResource res{};
                if (!p->feature_resource_get(p->user, row.package_id, feature.c_str(), r, &res)) continue;
                if (!res.required || res.verified) continue;
                bool known = false;
                // Files are told apart by label, so one needed by two features is listed once,
                // under the package and feature that were met first.
                for (const LobbyMissingFile& f : missing)
                    known |= strcmp(f.resource.label, res.label) == 0;
                if (!known) missing.push_back({row.package_id, feature, row.name, res});
            }
        }
    }
    return missing;
}

std::string lobby_files_labels(const LauncherModel* m, const char* items) {
    // Turns a list such as "pkg/feat;Some file" into readable labels joined by commas. Items are
    // separated by semicolons; one with a slash is looked up as package and feature.
    std::string joined;
    std::vector<std::string> seen;
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    const std::string text = items ? items : "";
    // Keeps the order of first appearance and drops repeats, so a file shared by several features
    // is named once.
    auto add = [&](const std::string& label) {
        for (const std::string& s : seen)
            if (s == label) return;
        seen.push_back(label);
        if (!joined.empty()) joined += ", ";
        joined += label;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) semicolon = text.size();
        const std::string item = text.substr(start, semicolon - start);
        start = semicolon + 1;
        if (item.empty()) continue;
        const size_t slash = item.find('/');
        // Without a slash there is nothing to look up, so the item itself is the label.
        if (slash == std::string::npos) {
            add(item);
            continue;
        }
        // Only the first slash splits: "a/b/c" is package "a" and feature "b/c".
        const std::string package = item.substr(0, slash), feature = item.substr(slash + 1);
        bool any = false;
        if (p && p->feature_resource_count && p->feature_resource_get) {
            const int n = p->feature_resource_count(p->user, package.c_str(), feature.c_str());
            for (int r = 0; r < n; ++r) {
                ZorvatLauncherCModResource res{};
                // Only required resources count. Whether they are verified here is not checked, so
                // files this machine already has are named as well.
                if (!p->feature_resource_get(p->user, package.c_str(), feature.c_str(), r, &res) ||
                    !res.required)
                    continue;
                res.label[sizeof res.label - 1] = 0;
                add(res.label);
                any = true;
            }
        }
        // If the provider yields no required resource, the feature's own name is shown so the item
        // doesn't vanish from the list.
        if (!any) add(feature);
    }
    return joined;
}
