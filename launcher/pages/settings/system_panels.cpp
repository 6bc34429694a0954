// The system panel (the port's system files, the console keys, a host's ROM-source folders and the BIOS),
// the input panel (multitap and stylus switches), the hotkeys panel and the solar-sensor panel.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/content/content_page.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// A row's button width goes to path_line, which leaves that much room beside the text, to
// at_right, which places the button, and to the button itself. The three have to agree, or the
// text runs under the button or the button misses the right edge.
constexpr float kSelectWidth = 104, kBiosButtonWidth = 120, kBrowseWidth = 96, kTallButton = 34;
constexpr float kHotkeyColumn = 280, kHotkeyButton = 130, kHotkeyNameGap = 16;
constexpr float kSolarButtonWidth = 96, kSolarButtonHeight = 28, kSolarSlider = 200, kEditWidth = 78;
constexpr int kMaxRomRows = 16;

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}

// The translated text with its one "%s" replaced by `value` (the value is data, never a format).
std::string with_value(const char* text, const char* value) {
    // Only the first "%s" is replaced, by position and not through printf, so a percent sign in
    // the value stays as it is. "Also assigned to %s" with "Pause" gives "Also assigned to Pause".
    // A translation without "%s" comes back unchanged, and a null value leaves the place empty.
    std::string out = tr(text);
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value ? value : "");
    return out;
}

void warn_text(const LauncherTheme* th, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, th->warn);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// Looks at the item drawn just before the call, so it has to follow its widget directly. ImGui
// does not report a disabled item as hovered unless asked, which is why tooltips that explain a
// greyed-out button pass when_disabled.
void hover_text(const char* text, bool when_disabled = false) {
    if (ImGui::IsItemHovered(when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0))
        ImGui::SetTooltip("%s", text);
}

// A path shortened from the left to fit beside a button of `button` width.
void path_line(const LauncherTheme* th, const char* text, bool stored, float button, const char* tooltip) {
    // With 400 available, a button of 104 and a gap of 8, the text gets 288. In a very narrow
    // panel the width stops at 50 and never reaches zero or less. The `stored` flag changes only
    // the colour: a real path is bright, a placeholder muted.
    char shown[256];
    elide_left(text, std::max(50.0f, ImGui::GetContentRegionAvail().x - button - th->space_s), shown,
               sizeof shown);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(stored ? th->text : th->text_muted, "%s", shown);
    if (tooltip && tooltip[0]) hover_text(tooltip);
}

// Puts the next item at the right edge for its width, on the line just drawn.
void at_right(float row_x, float avail, float width) {
    ImGui::SameLine();
    // With row_x 10, avail 400 and width 104 the item starts at 306. If the text already ends
    // further right, the item follows the text instead of covering it. row_x and avail must be
    // measured before the text is drawn, because drawing moves the cursor.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row_x + avail - width));
}

// rom_rows dereferences s_host_controls without a test of its own, so it may be called only after
// this has returned true.
bool rom_rows_installed() {
    return s_host_controls && s_host_controls->rom_rows && s_host_controls->rom_row_count > 0;
}

// The lower bound leaves room for one character and its terminator. It also turns away zero and
// negative sizes, so the later casts to size_t cannot become huge lengths.
bool rom_row_valid(const ZorvatLauncherCHostRomRow& row) {
    return row.label && row.buffer && row.buffer_size >= 2 && row.buffer_size <= 65536;
}

void system_files(LauncherModel* m, const LauncherTheme* th) {
    const int count = launcher_model_system_file_count(m);
    // A negative count means that the list could not be read. Returning here comes before
    // BeginDisabled, so there is nothing to close. A count of zero is no error and simply draws no
    // rows.
    if (count < 0) {
        warn_text(th, tr("System file information is unavailable."));
        return;
    }
    // Files cannot be changed while a preparation job runs, in resume mode or once the launch is
    // announced. One disabled block covers all rows, Clear buttons included, and is closed after
    // the loop.
    ImGui::BeginDisabled(m->prep_running || m->resume_mode || launcher_model_launch_announced(m));
    for (int i = 0; i < count; ++i) {
        ImGui::PushID(i);
        ZorvatLauncherCSystemFile file{};
        // An entry that cannot be read costs only its own row. The ID pushed above has to be
        // popped before `continue`, or the ImGui ID stack would stay one level too deep for the
        // rest of the frame.
        if (!launcher_model_system_file_get(m, i, &file)) {
            warn_text(th, tr("System file information is unavailable."));
            ImGui::PopID();
            continue;
        }
        // An entry without a label gets a general name, which then serves as the heading, in the
        // picker's title and as the name of its file filter.
        const std::string name = file.label[0] ? file.label : tr("System file");
        ImGui::TextWrapped("%s", name.c_str());
        const float row_x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
        const bool has_path = file.path[0] != 0;
        path_line(th, has_path ? file.path : tr("Not selected"), has_path, kSelectWidth,
                  has_path ? file.path : "");
        at_right(row_x, avail, kSelectWidth);
        if (ImGui::Button(tr("Select..."), ImVec2(kSelectWidth, kTallButton))) {
            PickRequest request;
            request.kind = PickOpenFile;
            request.title = std::string(tr("Select ")) + name;
            request.patterns = system_file_patterns(file.patterns);
            request.filter_label = name;
            request.start_path = file.path;
            // The callback keeps its own copy of the id, since `file` is a local of this loop pass
            // and the answer may arrive later. A null path changes nothing, so the stored file
            // stays.
            const std::string id = file.id;
            request.on_pick = [m, id](const char* path) {
                if (path) launcher_model_set_system_file(m, id.c_str(), path);
            };
            ui_pick(m, std::move(request));
        }
        // The entry's own note, if it has one, replaces the standard word in either case, and only
        // the colour still shows the state. Green needs a path and a file that is present. A path
        // whose file is absent is shown as a warning even for an optional entry; muted is left for
        // an optional entry with no path.
        if (has_path && file.present)
            text_wrapped_coloured(th->good, file.note[0] ? file.note : tr("Ready"));
        else
            text_wrapped_coloured(file.required || has_path ? th->warn : th->text_muted,
                                  file.note[0] ? file.note : tr(file.required ? "Required" : "Optional"));
        // An empty path is how a selection is removed. The button appears only when there is a
        // path to remove.
        if (has_path && ImGui::SmallButton(tr("Clear"))) launcher_model_set_system_file(m, file.id, "");
        ImGui::Dummy(ImVec2(0, 8));
        ImGui::PopID();
    }
    ImGui::EndDisabled();
    if (m->system_file_error[0]) warn_text(th, m->system_file_error);
}

void media_keys(LauncherModel* m, const LauncherTheme* th) {
    ImGui::BeginDisabled(m->prep_running || m->resume_mode);
    draw_system_media_keys(m, th, ImGui::GetContentRegionAvail().x);
    if (m->system_media_info) {
        ImGui::Dummy(ImVec2(0, 12));
        // The tick is read afresh from the shared value on each frame, so after a click the next
        // frame shows whatever that value then holds, not what was clicked.
        bool on = *m->system_media_info != 0;
        // Lives in the settings page state and not in a local, so the warning below stays on
        // screen in later frames until another change is accepted.
        bool& refused = m->settings_page.media_options_refused;
        if (ImGui::Checkbox("Show original system options", &on)) {
            // When the game description brings a media_options function, that function decides,
            // and a return of 0 counts as refused.
            if (m->game && m->game->media_options) {
                refused = m->game->media_options(on ? 1 : 0) == 0;
            } else {
                *const_cast<int32_t*>(m->system_media_info) = on ? 1 : 0;
                refused = false;
            }
        }
        media_help("Show the original system-data import controls and file details. This is optional; a "
                   "standalone game needs only its WAD and common key.");
        if (refused) warn_text(th, tr("This setting could not be saved."));
    }
    ImGui::EndDisabled();
}

// Asks the host for the image of a row and adopts a non-empty answer.
void adopt_rom_row(LauncherModel* m, int row) {
    // The rom_path function is optional: without it a row can still be edited, but no image is
    // looked up. A null or empty answer leaves the current ROM selection as it was.
    // s_host_controls itself must be set here.
    if (!s_host_controls->rom_path) return;
    const char* path = s_host_controls->rom_path(s_host_controls->user, row);
    if (path && path[0]) launcher_model_set_rom(m, path);
}

void rom_rows(LauncherModel* m) {
    const ZorvatLauncherCHostControls& host = *s_host_controls;
    if (host.title && host.title[0]) ImGui::TextUnformatted(host.title);
    if (host.description && host.description[0]) ImGui::TextWrapped("%s", host.description);
    int shown = 0;
    // The limit counts rows that are drawn, not rows that are looked at, so invalid rows do not
    // use up any of the 16 places.
    for (int i = 0; i < host.rom_row_count && shown < kMaxRomRows; ++i) {
        const ZorvatLauncherCHostRomRow& row = host.rom_rows[i];
        if (!rom_row_valid(row)) continue;
        ++shown;
        // `i` stays the index in the host's own array even when rows are skipped, and the same
        // number goes back to the host through adopt_rom_row. With row 1 invalid, the second row
        // on screen is still row 2.
        ImGui::PushID(i);
        if (row.help && row.help[0]) ImGui::TextWrapped("%s", row.help);
        ImGui::BeginDisabled(row.disabled != 0);
        // Typing edits the host's own buffer directly, but the host is asked for an image only
        // when Enter is pressed.
        if (ImGui::InputText(row.label, row.buffer, size_t(row.buffer_size),
                             ImGuiInputTextFlags_EnterReturnsTrue))
            adopt_rom_row(m, i);
        ImGui::EndDisabled();
        if (ImGui::Button("Choose folder")) {
            PickRequest request;
            request.kind = PickFolder;
            request.title = row.label;
            // The picker opens one level above the current folder, so that folder can be seen
            // among its neighbours: "/roms/gba" opens "/roms".
            request.start_path = std::filesystem::path(row.buffer).parent_path().string();
            // The callback holds the host's buffer by address, so the buffer has to stay valid and
            // keep its size until the picker has answered.
            char* buffer = row.buffer;
            const size_t size = size_t(row.buffer_size);
            request.on_pick = [m, buffer, size, i](const char* folder) {
                // A folder that does not fit the row is not cut into another one.
                if (!folder || strlen(folder) >= size) return;
                // The copy includes the terminator. The check above needs a length below the size:
                // a row of 8 bytes takes a folder of 7 characters and turns away one of 8, leaving
                // the old text in place. Only after the copy is the host asked, so it sees the new
                // folder.
                memcpy(buffer, folder, strlen(folder) + 1);
                adopt_rom_row(m, i);
            };
            ui_pick(m, std::move(request));
        }
        ImGui::PopID();
    }
}

// Used when the model names the BIOS it wants. Without a stored path the row still tells an image
// that was found automatically from none at all, by bios_ok.
void bios_named(LauncherModel* m, const LauncherTheme* th) {
    const char* stored = m->settings.bios_path;
    const bool has_path = stored[0] != 0;
    const float row_x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
    path_line(th, has_path ? stored : tr(m->bios_ok ? "Found automatically" : "Not selected"), has_path,
              kBiosButtonWidth, nullptr);
    at_right(row_x, avail, kBiosButtonWidth);
    if (ImGui::Button(tr("Select BIOS..."), ImVec2(kBiosButtonWidth, kTallButton))) {
        char title[160];
        // A label too long for the title is cut at 159 characters; snprintf always ends the text.
        snprintf(title, sizeof title, "%s%s", tr("Select "), m->bios_label);
        request_bios_picker(m, title, false);
    }
    // A status message from the model takes precedence. Otherwise the line is built from the label
    // and bios_ok, as in "<label> OK" or "<label> required". The colour follows bios_ok either
    // way.
    if (m->modals.bios_status[0]) {
        text_wrapped_coloured(m->bios_ok ? th->good : th->warn, m->modals.bios_status);
    } else {
        char line[256];
        snprintf(line, sizeof line, "%s %s", m->bios_label, tr(m->bios_ok ? "OK" : "required"));
        text_wrapped_coloured(m->bios_ok ? th->good : th->warn, line);
    }
    if (has_path) {
        // Clearing sends an empty path, which gives up the stored file and returns to the
        // automatic search that the tooltip describes.
        if (ImGui::Button(tr("Clear"), ImVec2(0, kTallButton))) launcher_model_request_bios_path(m, "");
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "%s",
                with_value("Forget this file and look for %s automatically (beside the game, then in bios/).",
                           m->bios_label)
                    .c_str());
    }
}

void bios_generic(LauncherModel* m, const LauncherTheme* th) {
    const char* stored = m->settings.bios_path;
    const bool has_path = stored[0] != 0;
    const bool gba = m->profile && m->profile->id && !strcmp(m->profile->id, "gba");
    const bool bundled = launcher_model_bundled_bios_offered(m);
    // The order matters: a stored path wins, then the demand for a retail image on "gba", and only
    // then the bundled BIOS. A "gba" profile therefore never reads "OpenBIOS" here, even if a
    // bundled one is offered.
    const char* shown = has_path  ? stored
                        : gba     ? tr("Retail GBA BIOS required")
                        : bundled ? "OpenBIOS"
                                  : tr("(none selected)");
    const float row_x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
    path_line(th, shown, has_path, kBrowseWidth, shown);
    at_right(row_x, avail, kBrowseWidth);
    const bool gba_needed = gba && !has_path;
    if (ImGui::Button(tr("Browse"), ImVec2(kBrowseWidth, kTallButton)))
        request_bios_picker(
            m, tr(gba_needed ? "Select Game Boy Advance BIOS (gba_bios.bin)" : "Select BIOS file"), false);
    const bool psx = m->profile && m->profile->id && !strcmp(m->profile->id, "psx");
    // With a bundled BIOS on "psx" the button stays visible and is merely disabled while no path
    // is stored, so the row shows which BIOS is in use. In the other cases a Clear button appears
    // only once there is a path. Both send the same empty path.
    if (psx && bundled) {
        ImGui::SetCursorPosX(row_x);
        ImGui::BeginDisabled(!has_path);
        if (ImGui::Button(tr("Use OpenBIOS"), ImVec2(0, kTallButton)))
            launcher_model_request_bios_path(m, "");
        ImGui::EndDisabled();
        hover_text(
            tr(has_path ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected."),
            true);
        // The optimization button exists only when a callback for it is installed, and only within
        // this "psx" branch with a bundled BIOS.
        if (m->pgo_callback) {
            ImGui::Dummy(ImVec2(0, 14));
            text_wrapped_coloured(th->text_muted,
                                  tr("Train this PC on the intro FMV, then rebuild with profile-guided "
                                     "optimization. Safe for rollback netplay — each peer may optimize "
                                     "independently."));
            ImGui::Dummy(ImVec2(0, 8));
            // The tooltip below tests the same two conditions in the same order. While a job runs
            // and no disc is selected, it names the running job first. A new reason for blocking
            // has to be added in both places.
            const bool blocked = m->prep_running || !m->rom_selected;
            ImGui::BeginDisabled(blocked);
            if (ImGui::Button(tr("Optimize FMV Playback"), ImVec2(0, kTallButton)))
                launcher_model_request_pgo_optimize(m);
            ImGui::EndDisabled();
            hover_text(tr(m->prep_running    ? "A build job is already running."
                          : !m->rom_selected ? "Select a disc image first."
                                             : "Instrument → play intro (~3 min) → rebuild with PGO. Uses "
                                               "existing generated C (no setup wizard)."),
                       true);
        }
    } else if (has_path) {
        ImGui::SetCursorPosX(row_x);
        if (ImGui::Button(tr("Clear"), ImVec2(0, kTallButton))) launcher_model_request_bios_path(m, "");
        hover_text(tr(gba ? "Remove this selection. A retail GBA BIOS is required before the game can launch."
                          : "Stop using this BIOS and go back to the one included with this build."));
    }
}

void bios_row(LauncherModel* m, const LauncherTheme* th) {
    eyebrow_tracked(tr("SYSTEM"));
    // The larger padding applies to the buttons and text of either BIOS variant, and the matching
    // pop at the end keeps it from leaking into later panels.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14, 8));
    row_label("BIOS", th);
    ImGui::NewLine();
    if (m->bios_label && m->bios_label[0])
        bios_named(m, th);
    else
        bios_generic(m, th);
    ImGui::PopStyleVar();
}

void input_checkbox(const char* label, bool on, void (*toggle)(LauncherModel*), LauncherModel* m,
                    const char* tooltip, bool* first) {
    // The gap goes before each row but the first one drawn. The flag belongs to the caller because
    // any of the rows may be missing: if Multitap is not offered, the next row starts without a
    // gap.
    if (!*first) ImGui::Dummy(ImVec2(0, 8));
    *first = false;
    // ImGui changes only this local copy. The model is told through `toggle`, which takes no
    // value, so it must be called once per change and never just to repeat the current state.
    bool value = on;
    if (ImGui::Checkbox(label, &value) && value != on) toggle(m);
    if (tooltip && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(320);
        ImGui::TextUnformatted(tooltip);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

// One text of the solar settings: shown with "Edit", or edited with Save and Cancel (Enter saves).
void solar_text(const LauncherTheme* th, const char* label, const char* id, char* buffer, size_t size,
                bool* editing, const char* stored, const char* empty_text, bool empty_muted, float min_width,
                const char* suffix, void (*store)(LauncherModel*, const char*), LauncherModel* m) {
    row_label(label, th);
    // The suffix becomes part of the ImGui IDs. The postal code and the country can be edited at
    // the same time in one window, and without "##cc" on one of them their Save and Cancel buttons
    // would share IDs.
    const std::string save = std::string("Save") + suffix, cancel = std::string("Cancel") + suffix,
                      edit = std::string("Edit") + suffix;
    if (*editing) {
        // 156 is the width of the two buttons of 78 each, and two gaps are added to it. With 400
        // available and a gap of 8 the field gets 228, but it never falls below min_width.
        const float w = std::max(min_width, ImGui::GetContentRegionAvail().x - 156 - 2 * th->space_s);
        ImGui::SetNextItemWidth(w);
        bool done = ImGui::InputText(id, buffer, size, ImGuiInputTextFlags_EnterReturnsTrue);
        ImGui::SameLine(0, th->space_s);
        // The button stands to the left of `||` so that it is drawn in every frame. The other way
        // round, pressing Enter would short-circuit the expression and Save would vanish for that
        // frame.
        done = ImGui::Button(save.c_str(), ImVec2(kEditWidth, kSolarButtonHeight)) || done;
        ImGui::SameLine(0, th->space_s);
        if (done) {
            store(m, buffer);
            *editing = false;
        }
        // Cancel only leaves the editing state. The text left in the buffer does no harm, since
        // Edit fills the buffer again from the stored value.
        if (ImGui::Button(cancel.c_str(), ImVec2(kEditWidth, kSolarButtonHeight))) *editing = false;
        return;
    }
    const float row_x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    if (stored[0])
        ImGui::TextColored(th->text, "%s", stored);
    else
        ImGui::TextColored(empty_muted ? th->text_muted : th->text, "%s", empty_text);
    at_right(row_x, avail, kEditWidth);
    if (ImGui::Button(edit.c_str(), ImVec2(kEditWidth, kSolarButtonHeight))) {
        snprintf(buffer, size, "%s", stored);
        *editing = true;
    }
}

void right_aligned(float width) {
    // Moves the cursor and sets a width for the next item only, so it has to come directly before
    // the widget. With 300 available and a width of 200 the cursor moves by 100; with less room
    // than the width it stays put.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - width));
    ImGui::SetNextItemWidth(width);
}

} // namespace

// Splits at commas and semicolons, trims blanks and tabs around each piece and drops empty pieces.
// "*.bin; *.rom,," gives "*.bin" and "*.rom". Blanks inside a piece are kept.
std::vector<std::string> system_file_patterns(const char* text) {
    std::vector<std::string> patterns;
    std::string piece;
    auto flush = [&] {
        const size_t begin = piece.find_first_not_of(" \t"), end = piece.find_last_not_of(" \t");
        if (begin != std::string::npos) patterns.push_back(piece.substr(begin, end - begin + 1));
        piece.clear();
    };
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == ',' || *c == ';')
            flush();
        else
            piece += *c;
    }
    // The last piece has no separator after it and would be lost without this call. Null, empty or
    // blank text leaves no piece at all and falls back to "*", so the list returned is never
    // empty.
    flush();
    if (patterns.empty()) patterns.push_back("*");
    return patterns;
}

void panel_system_draw(LauncherModel* m, const LauncherTheme* th) {
    // The test for a null model is inside draw_system_controls, so BeginChild always meets its
    // EndChild.
    ImGuiCompat::BeginChild("system", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    draw_system_controls(m, th);
    ImGuiCompat::EndChild();
}

void draw_system_controls(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    const bool keys = m->media_key_required, rows = rom_rows_installed();
    // System files may be followed by one further section, and of those only one is drawn: keys
    // before ROM rows, ROM rows before the BIOS. bios_applies is consulted only after a list of
    // system files, to decide whether a separator and a further section are due.
    if (m->system_files) {
        system_files(m, th);
        if (!keys && !rows && !m->bios_applies) return;
        ImGui::Separator();
    }
    if (keys) {
        media_keys(m, th);
        return;
    }
    if (rows) {
        rom_rows(m);
        return;
    }
    bios_row(m, th);
}

void panel_input_draw(LauncherModel* m, const LauncherTheme* th) {
    ImGuiCompat::BeginChild("input", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    draw_input_controls(m, th);
    ImGuiCompat::EndChild();
}

void draw_input_controls(LauncherModel* m, const LauncherTheme*) {
    if (!m) return;
    eyebrow_tracked(tr("INPUT"));
    // Shared by the calls below, each of which may be skipped on its own.
    bool first = true;
    if (launcher_model_multitap_available(m))
        input_checkbox("Multitap", launcher_model_multitap_enabled(m), launcher_model_toggle_multitap, m,
                       "Enable SCPH-1070 multitap for 3+ player seats. Off limits Play Local to two native "
                       "controller ports. Netplay lobbies with 3 or more players always use multitap.",
                       &first);
    if (launcher_model_multitap_analog_available(m))
        input_checkbox(
            "Multitap analog (hack)", launcher_model_multitap_analog_enabled(m),
            launcher_model_toggle_multitap_analog, m,
            "Allow DualShock sticks on multitap tap seats (not faithful — many titles expect digital "
            "taps). Saved to game.toml / settings. Netplay hosts can enforce this for the lobby.",
            &first);
    if (launcher_model_virtual_stylus_available(m))
        input_checkbox("Virtual Stylus", launcher_model_virtual_stylus_enabled(m),
                       launcher_model_toggle_virtual_stylus, m, nullptr, &first);
}

unsigned hotkeys_shown_mask(const LauncherModel* m) {
    // Bit i stands for hotkey row i. Without a profile rows 0 to 10 are shown; the solar sensor
    // adds rows 11 to 13, and the launcher and screenshot keys are rows 16 and 20. With no profile
    // and solar offered, 0x7FF and 0x3800 make 0x3FFF, which is 14 rows.
    unsigned mask = m->profile ? unsigned(m->profile->hotkey_mask) : 0x7FFu;
    if (m->solar_offered) mask |= 0x3800u;
    mask |= unsigned(m->open_launcher_hotkey ? 1 : 0) << 16;
    mask |= unsigned(m->screenshot_hotkey ? 1 : 0) << 20;
    // Keeps bits 0 to 20, the rows that the loops in this panel visit, whatever else a profile
    // sets.
    return mask & ((1u << 21) - 1);
}

namespace {
// hotkey_twin recognises a free row by this exact text, so the wording must be changed in both
// places or not at all.
const char* hotkey_label(const LauncherModel* m, int i) {
    return m->hotkey_texts[i][0] ? m->hotkey_texts[i] : "(unbound)";
}
} // namespace

// Finds another visible row with the same key text, or -1. Free rows do not clash with each other,
// and rows outside the mask are ignored. If rows 2, 5 and 9 share a key, row 2 reports 5, while 5
// and 9 both report 2.
int hotkey_twin(const LauncherModel* m, unsigned mask, int i) {
    const char* label = hotkey_label(m, i);
    if (!strcmp(label, "(unbound)")) return -1;
    for (int j = 0; j < 21; ++j)
        if (j != i && (mask & (1u << j)) && !strcmp(hotkey_label(m, j), label)) return j;
    return -1;
}

int hotkeys_columns(float width) {
    // One column per 280 of width: 600 gives 2, 1500 would give 5 and is held at 3. The lower
    // bound matters because a table needs at least one column, even in a panel narrower than 280.
    return std::clamp(int(width / kHotkeyColumn), 1, 3);
}

void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    ImGuiCompat::BeginChild("hotkeys", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(tr("HOTKEYS"));
    const unsigned mask = hotkeys_shown_mask(m);
    // The widest visible name is measured before the table is drawn, so that the buttons line up
    // in each column, whatever the length of the name beside them.
    float widest = 0;
    for (int i = 0; i < 21; ++i)
        if (mask & (1u << i)) widest = std::max(widest, ImGui::CalcTextSize(tr(launcher_hotkey_name(i))).x);
    if (ImGui::BeginTable("hk", hotkeys_columns(ImGui::GetContentRegionAvail().x))) {
        for (int i = 0; i < 21; ++i) {
            if (!(mask & (1u << i))) continue;
            ImGui::TableNextColumn();
            ImGui::PushID(i);
            const float cell_x = ImGui::GetCursorPosX();
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(th->text_muted, "%s", tr(launcher_hotkey_name(i)));
            ImGui::SameLine();
            ImGui::SetCursorPosX(cell_x + widest + kHotkeyNameGap);
            const bool capturing = m->hotkey_capture && m->hotkey_row == i;
            const char* label = hotkey_label(m, i);
            // A row waiting for a key is not compared, as its old binding is about to be replaced.
            // So at most one of the two colours below is pushed, and the same two constants decide
            // the pops.
            const int twin = capturing ? -1 : hotkey_twin(m, mask, i);
            if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, th->accent);
            if (twin >= 0) ImGui::PushStyleColor(ImGuiCol_Text, th->warn);
            // ImGui takes the ID from the part after "###", so the button stays the same item
            // while its text changes between the key and the prompt. The row number pushed above
            // tells the rows apart.
            const std::string text = std::string(capturing ? "[ press... ]" : label) + "###hk";
            const bool pressed = ImGui::Button(text.c_str(), ImVec2(kHotkeyButton, 0));
            if (twin >= 0) ImGui::PopStyleColor();
            if (capturing) ImGui::PopStyleColor();
            if (twin >= 0 && ImGui::IsItemHovered())
                ImGui::SetTooltip("%s",
                                  with_value("Also assigned to %s", tr(launcher_hotkey_name(twin))).c_str());
            // Capture starts only after the colours are popped. The new state shows from the next
            // frame on, since `capturing` was read before the button.
            if (pressed) launcher_model_begin_hk_capture(m, i);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGuiCompat::EndChild();
}

void panel_solar_draw(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    ImGuiCompat::BeginChild("solar", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(tr("SOLAR SENSOR"));
    ZorvatLauncherCSettings& s = m->settings;
    LauncherSettingsPage& page = m->settings_page;
    row_label("Light source", th);
    // Shifts the pair of buttons to the right edge: with 400 available and a gap of 8, two buttons
    // of 96 need 200, so the cursor moves by 200.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x -
                                                                     2 * kSolarButtonWidth - th->space_s));
    const bool fixed = s.solar_source != 0;
    // The tick moves between the two labels, but the "###" part keeps each button's ID constant,
    // so a click is not lost when the label changes.
    if (ImGui::Button(fixed ? "Live###live" : "Live ✓###live", ImVec2(kSolarButtonWidth, kSolarButtonHeight)))
        launcher_model_set_solar_source(m, 0);
    hover_text(tr("Read the current sunlight where you are."));
    ImGui::SameLine(0, th->space_s);
    if (ImGui::Button(fixed ? "Fixed ✓###fixed" : "Fixed###fixed",
                      ImVec2(kSolarButtonWidth, kSolarButtonHeight)))
        launcher_model_set_solar_source(m, 1);
    hover_text(tr("Hold a chosen level. Makes no network request."));
    ImGui::Dummy(ImVec2(0, 4));
    // Reads the setting again instead of using `fixed`, so a change made by the buttons above
    // already selects the rows in this frame.
    if (s.solar_source != 0) {
        row_label("Level", th);
        int level = s.solar_fixed_level;
        right_aligned(kSolarSlider);
        if (ImGui::SliderInt("##solarlevel", &level, 0, 8, "%d / 8"))
            launcher_model_set_solar_manual_step(m, level);
    } else {
        solar_text(th, "Postal code", "##solarzip", page.solar_zip_edit, sizeof page.solar_zip_edit,
                   &page.solar_zip_editing, s.solar_zip, tr("(not set — sensor stays dark)"), true, 80, "",
                   launcher_model_set_solar_zip, m);
        ImGui::Dummy(ImVec2(0, 4));
        // The empty country shows "us" in the normal text colour, like a value in force, whereas
        // the empty postal code is muted as missing.
        solar_text(th, "Country", "##solarcc", page.solar_country_edit, sizeof page.solar_country_edit,
                   &page.solar_country_editing, s.solar_country, "us", false, 60, "##cc",
                   launcher_model_set_solar_country, m);
    }
    ImGui::Dummy(ImVec2(0, 4));
    row_label("Full sun", th);
    // Zero or a negative value counts as not set and shows 900. That default is only displayed;
    // nothing is stored until the slider is moved.
    int full = s.solar_full_sun > 0 ? s.solar_full_sun : 900;
    right_aligned(kSolarSlider);
    if (ImGui::SliderInt("##solarfullsun", &full, 300, 1200, "%d W/m²"))
        launcher_model_set_solar_full_sun(m, full);
    hover_text(tr("Irradiance that reads as a full gauge. Lower it in winter or at high latitude."));
    ImGuiCompat::EndChild();
}
