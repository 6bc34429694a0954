// The "First-run setup" modal: what the game still needs, in numbered steps (the BIOS, the image or every
// disc of the set, an optional preparation), the result of the last action, and a footer that finishes the
// setup, starts a BIOS rebuild or quits. Its wording follows the console family's four groups. It cannot be
// dismissed: it opens again every frame while the launch gate keeps `setup_open` set.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/setup/setup_wizard.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Polls the preparation job each frame, then draws either the progress modal or the wizard popup.
// The wizard's page first gathers its facts into one Wizard struct, which the header, the steps
// and the footer read; what the user does goes back into the model. File choices are requests to a
// picker, and while an inline picker is open the same popup shows the file browser in place of the
// page. The page returns false once it has closed the popup, and the caller then looks at the
// model to tell a started job from a finished setup.
constexpr const char* kWizardPopup = "First-run setup";
constexpr const char* kDumpToolUrl = "https://github.com/superg/redumper";
constexpr const char* kDiscHelp =
    "The PlayStation games of this family need a .cue + .bin dump, a .chd compressed dump or an official "
    "re-release image (.car). A single-track .bin or .iso cannot be converted to multitrack. Redump-style "
    "dumps are the usual source; you can dump the disc yourself with redumper (https://github.com/superg/"
    "redumper). Always point Generate at the .cue when one exists.";
constexpr const char* kPs1ImageNote =
    "The PlayStation games of this family need a .cue + .bin dump, a .chd compressed dump or an official "
    "re-release image (.car). The number of tracks matters: multitrack discs are often Redump-formatted. You "
    "can dump the disc yourself with redumper. A single-track .bin or .iso cannot be converted to "
    "multitrack.";

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// ImGui reports a disabled item as not hovered unless this flag is given, and the tooltips that
// explain why a button is off depend on it.
bool hovered() {
    return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
}

void gap(float height) {
    ImGui::Dummy(ImVec2(0, height));
}

// A button with the wizard's frame padding, at least as wide as its label needs at the font in use;
// disabled ones still answer hovering.
bool button(const char* label, ImVec2 size, bool enabled = true) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 6));
    // The 24 is the horizontal frame padding of 12 on both sides, so the two numbers must change
    // together. The true argument leaves out everything after "##", so "Browse BIOS##setup" is
    // measured as "Browse BIOS".
    size.x = std::max(size.x, ImGui::CalcTextSize(label, nullptr, true).x + 24);
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label, size);
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    return pressed && enabled;
}

// Only the path is folded to lower case, so ext must be given in lower case: "DISC.BIN" ends with
// ".bin", but nothing would end with ".BIN".
bool ends_with_ci(const char* path, const char* ext) {
    const size_t n = strlen(path), e = strlen(ext);
    // Keeps n - e from wrapping around, since both are unsigned.
    if (n < e) return false;
    for (size_t i = 0; i < e; ++i) {
        char c = path[n - e + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// The format with each "%s" or "%d" replaced by the next value, for the wording tables below.
std::string subst(const char* format, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (const char* c = format; *c; ++c) {
        // A placeholder with no value left stays in the output as it is, so a translated format
        // with one too many cannot read a missing argument as printf would. Inserted values are
        // not scanned again, and a "%s" inside a game title is plain text.
        if (c[0] == '%' && (c[1] == 's' || c[1] == 'd') && next != values.end()) {
            out += *next++;
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

// What a page of the wizard reads once a frame.
struct Wizard {
    LauncherModel* m;
    const LauncherTheme* th;
    SetupPlatform platform;
    // Neither noun nor game is null or empty, because page() puts in "ROM" and "this game". Both
    // can point into the model's strings, so the struct must not outlive the frame.
    const char* noun;
    const char* game;
    bool confirm_only, regen, has_prepare, bundled;
    // A number of 0 marks a step that this page does not have.
    SetupSteps steps;
};

// A BIOS that needs a rebuild comes first and hides the confirm-only wording; the general "Setup
// required" text is what remains when neither applies.
void header(const Wizard& w) {
    const LauncherModel* m = w.m;
    char text[1024];
    if (w.regen) {
        if (launcher_model_bios_prepare_available(m)) {
            ImGui::TextColored(w.th->accent, "%s", T(launcher_model_bios_prepare_title(m)));
            text_wrapped_coloured(w.th->text_muted, T(launcher_model_bios_prepare_note(m)));
        } else {
            ImGui::TextColored(w.th->accent, "%s", T("Rebuild required for this BIOS"));
            snprintf(text, sizeof text,
                     w.bundled
                         ? "%s was built against a different BIOS. Keep your selection below and choose "
                           "Generate & rebuild to compile this one in (you need a disc image for that), or "
                           "switch back to OpenBIOS to play now."
                         : "%s was built against a different BIOS. Keep your selection below and choose "
                           "Generate & rebuild to compile this one in (you need a disc image for that).",
                     w.game);
            text_wrapped_coloured(w.th->text_muted, text);
        }
    } else if (w.confirm_only) {
        if (m->bios_required)
            ImGui::TextColored(w.th->accent, "Confirm BIOS and %s", w.noun);
        else
            ImGui::TextColored(w.th->accent, "Confirm %s", w.noun);
        // This format takes two values, the optional OpenBIOS phrase and then the game; the two
        // below take only the noun.
        if (w.platform == kSetupPs1 && m->bios_required)
            snprintf(
                text, sizeof text,
                "This build is already generated. Select a PlayStation BIOS%s and a Redump-style .cue with "
                "sibling .bin tracks so %s can launch. Your previous disc/BIOS picks were cleared from "
                "settings.",
                w.bundled ? " (or keep OpenBIOS)" : "", w.game);
        else if (m->bios_required)
            snprintf(text, sizeof text,
                     "This build is already ready. Confirm a BIOS image and a playable %s below \xe2\x80\x94 "
                     "previous picks were cleared from settings.",
                     w.noun);
        else
            snprintf(
                text, sizeof text,
                "This build is already ready. Confirm a playable %s below \xe2\x80\x94 the previous pick "
                "was cleared from settings.",
                w.noun);
        text_wrapped_coloured(w.th->text_muted, text);
    } else {
        ImGui::TextColored(w.th->accent, "%s", T("Setup required"));
        // Every format here takes the game first and the noun second, the order in which subst
        // fills them. The Super Nintendo case is tested before the BIOS flag, so its text never
        // mentions a BIOS. For a PlayStation game with the default names, the result starts "this
        // game needs a ROM to launch."
        const char* format =
            w.platform == kSetupSnes
                ? "%s needs a playable Super Nintendo %s before you can launch. Pick your file "
                  "below (you must legally own this dump)."
            : !m->bios_required
                ? "%s needs a playable %s before you can launch. Pick your file below (you must "
                  "legally own this dump)."
            : w.platform == kSetupPs1 ? "%s needs a %s to launch. You must legally own the dumps."
            : w.platform == kSetupGba
                ? "%s needs a Game Boy Advance BIOS dump and a playable %s before you can "
                  "launch. Pick both below (you must legally own these dumps)."
                : "%s needs a BIOS image and a playable %s before you can launch. Pick both "
                  "below (you must legally own these dumps).";
        text_wrapped_coloured(w.th->text_muted, subst(format, {w.game, w.noun}).c_str());
    }
    gap(10);
}

// page() calls this only when a BIOS is required, the same condition under which setup_steps hands
// out its number, so the title never shows 0.
void bios_step(const Wizard& w) {
    LauncherModel* m = w.m;
    const LauncherTheme* th = w.th;
    const bool ps1 = w.platform == kSetupPs1;
    const char *title, *note, *empty, *picker;
    // Only the PlayStation wording depends on the bundled BIOS; the other groups present the BIOS
    // as something the user has to supply.
    if (ps1) {
        title = w.bundled ? "%d. PlayStation BIOS (optional)" : "%d. PlayStation BIOS";
        note = w.bundled
                   ? "Optional \xe2\x80\x94 OpenBIOS is used unless you browse for a retail dump (exactly "
                     "512 KB)."
                   : "This build needs a PlayStation BIOS image (exactly 512 KB). Select your own dump.";
        empty = w.bundled ? "OpenBIOS" : "(none selected)";
        picker = "Select PlayStation BIOS";
    } else if (w.platform == kSetupGba) {
        title = "%d. GBA BIOS (required)";
        note = "Select your own dump of gba_bios.bin (16 KB, SHA-1 starting 300c20df). Setup packages do not "
               "ship a "
               "redistributable GBA BIOS.";
        empty = "(none selected)";
        picker = "Select GBA BIOS (gba_bios.bin)";
    } else {
        title = "%d. BIOS";
        note = "Browse for a BIOS image required by this console.";
        empty = "(none selected)";
        picker = "Select BIOS file";
    }
    // The title is translated first and the number filled in afterwards, so the lookup sees the
    // fixed text "%d. BIOS" and not "1. BIOS".
    ImGui::TextUnformatted(subst(T(title), {std::to_string(w.steps.bios)}).c_str());
    text_wrapped_coloured(th->text_muted, T(note));
    const char* path = m->settings.bios_path;
    ImGui::AlignTextToFramePadding();
    // The status word follows the model's bios_ok and not the path, so it can differ from what the
    // path beside it suggests.
    if (m->bios_ok)
        ImGui::TextColored(th->good, "%s", T("OK"));
    else
        ImGui::TextColored(th->warn, "%s", T("Needed"));
    ImGui::SameLine();
    char shown[1024];
    elide_left(path[0] ? path : T(empty), 300, shown, sizeof shown);
    ImGui::TextColored(path[0] ? th->text : th->text_muted, "%s", shown);
    ImGui::SameLine();
    if (button(T("Browse BIOS##setup"), ImVec2(120, 32))) request_bios_picker(m, picker, true);
    if (ps1 && w.bundled) {
        ImGui::SameLine();
        // Off while no path is set, because OpenBIOS is then already in use; the tooltip explains
        // that state too.
        if (button(T("Use OpenBIOS##setup"), ImVec2(128, 32), path[0] != 0))
            launcher_model_request_bios_path(m, "");
        if (hovered())
            tooltip_text(path[0] ? T("Switch to bundled OpenBIOS (no rebuild).")
                                 : T("OpenBIOS is already selected."));
    }
    // The same status text turns to the warning colour when the model has a notice about the BIOS
    // or the BIOS needs a build.
    if (m->modals.bios_status[0])
        text_wrapped_coloured(m->bios_notice || m->bios_needs_build ? th->warn : th->text_muted,
                              m->modals.bios_status);
    gap(12);
}

// Shown in place of image_step for a set of two or more discs, and uses the same step number.
void discs_step(const Wizard& w) {
    LauncherModel* m = w.m;
    const LauncherTheme* th = w.th;
    const int count = launcher_model_disc_count(m);
    const int ready = launcher_model_discs_ready_count(m);
    ImGui::Text("%d. Disc images (%d)", w.steps.image, count);
    ImGui::SameLine();
    ImGui::TextColored(ready < count ? th->warn : th->good, "%d of %d located", ready, count);
    ImGui::SameLine();
    ImGui::TextColored(th->text_muted, "%s", T("- all discs are required."));
    ImGui::SameLine();
    ImGui::TextColored(th->text_muted, "(?)");
    if (ImGui::IsItemHovered()) tooltip_text(T(kDiscHelp), true);

    const ImGuiStyle& style = ImGui::GetStyle();
    // One row per disc plus the padding at top and bottom. With a padding of 8 and rows of 27,
    // three discs need 16 + 81 = 97. The child has no scrollbar, so a height that is too small
    // would hide the last rows.
    const float height =
        style.WindowPadding.y * 2 + ImGui::GetFrameHeightWithSpacing() * static_cast<float>(count);
    if (ImGui::BeginChild("##setup_discs", ImVec2(0, height), true, ImGuiWindowFlags_NoScrollbar)) {
        // The paths start at 72, or after the widest label when the font makes one wider.
        float column = 72;
        for (int k = 0; k < count; ++k)
            column = std::max(column, ImGui::CalcTextSize(launcher_model_disc_label(m, k)).x +
                                          style.ItemSpacing.x + style.WindowPadding.x);
        for (int k = 0; k < count; ++k) {
            // Every row has a button with the same "Browse" label; the index keeps their ImGui ids
            // apart.
            ImGui::PushID(k);
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(th->text, "%s", launcher_model_disc_label(m, k));
            ImGui::SameLine(column);
            // Leaves room for the 88 wide button at the right edge and a gap of 12 before it.
            const float free = ImGui::GetContentRegionAvail().x - 100;
            char shown[1024];
            // A ready disc shows its path and one that is not ready shows the file name to look
            // for. With neither, the row says that nothing is selected.
            if (launcher_model_disc_ready(m, k)) {
                const char* path = launcher_model_disc_path(m, k);
                elide_left(path, free, shown, sizeof shown);
                ImGui::TextColored(th->text, "%s", shown);
                if (ImGui::IsItemHovered()) tooltip_text(path);
            } else if (const char* name = launcher_model_disc_suggested_name(m, k); name && name[0]) {
                elide_left(name, free, shown, sizeof shown);
                ImGui::TextColored(th->text_muted, "%s", shown);
                if (ImGui::IsItemHovered()) {
                    char look[1100];
                    snprintf(look, sizeof look, "Look for a file named:\n%s", name);
                    tooltip_text(look);
                }
            } else {
                ImGui::TextColored(th->text_muted, "%s", T("(not selected)"));
            }
            // Places the button by the right edge and not after the text, so the buttons line up
            // whatever the length of the paths.
            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 88);
            if (ImGui::Button(T("Browse"), ImVec2(88, 0))) {
                char title[160];
                snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)",
                         launcher_model_disc_label(m, k));
                // The row index goes along with the request, so the chosen file lands in this
                // disc's slot. The 6 accompanies kDiscPatterns as its length and must follow any
                // change to that table.
                request_disc_slot_picker(m, k, title, kDiscPatterns, 6, kDiscFileType, true);
            }
            ImGui::PopID();
        }
    }
    // Needed whether or not BeginChild returned true.
    ImGui::EndChild();

    // The search starts from a disc already picked, so it needs at least one, and it has no
    // purpose once all are there: with four discs the button is on for one to three.
    if (button(T("Find other discs"), ImVec2(150, 28), ready > 0 && ready < count)) {
        const int found = launcher_model_autofill_sibling_discs(m);
        // The outcome goes into prep_label, which page() prints after the steps, so the message
        // appears in this same frame. It replaces whatever the last job left there.
        if (found > 0)
            snprintf(m->prep_label, sizeof m->prep_label, "Located %d more disc image(s).", found);
        else
            snprintf(m->prep_label, sizeof m->prep_label, "%s",
                     "No sibling disc images found next to the one you picked -- browse for them.");
    }
    // Explains only the case with no disc; when all are located the button is off without a
    // tooltip.
    if (ready == 0 && hovered()) tooltip_text(T("Pick one disc first, then this looks for the rest."));
}

// The single-image form of the step, for fewer than two discs.
void image_step(const Wizard& w) {
    LauncherModel* m = w.m;
    const LauncherTheme* th = w.th;
    ImGui::Text("%d. %s image", w.steps.image, w.noun);
    if (w.platform == kSetupPs1) {
        text_wrapped_coloured(th->text_muted, T(kPs1ImageNote));
        ImGuiCompat::TextLinkOpenURL(T("Open redumper"), kDumpToolUrl);
        if (ImGui::IsItemHovered()) tooltip_text(kDumpToolUrl);
    } else {
        text_wrapped_coloured(th->text_muted,
                              T(w.platform == kSetupGba ? "Select your verified Game Boy Advance ROM (.gba)."
                                : w.platform == kSetupSnes ? "Select your Super Nintendo ROM (.sfc / .smc)."
                                                           : "Select your game ROM file."));
    }
    const bool gallery = m->profile && m->profile->artwork_gallery;
    // A size text of "--" counts as no usable image even when one is marked as selected. The disc
    // verdict matters only for profiles with an artwork gallery; for others it is ignored here.
    const bool needed = !m->rom_selected || !strcmp(m->rom_size_text, "--") ||
                        (gallery && (m->disc_verdict == 0 || m->disc_verdict == 3));
    ImGui::AlignTextToFramePadding();
    if (needed)
        ImGui::TextColored(th->warn, "%s", T("Needed"));
    else
        ImGui::TextColored(th->good, "%s", T("OK"));
    ImGui::SameLine();
    char shown[1024];
    elide_left(m->rom_path[0] ? m->rom_path : T("(none selected)"), 360, shown, sizeof shown);
    ImGui::TextColored(th->text, "%s", shown);
    ImGui::SameLine();
    char label[96];
    // The noun becomes part of the label, and button() widens past 128 when it needs more room.
    // The part after "##" is not displayed.
    snprintf(label, sizeof label, "Browse %s##setup", w.noun);
    if (button(label, ImVec2(128, 32))) {
        char title[128];
        snprintf(title, sizeof title,
                 w.platform == kSetupPs1 ? "Select %s (.cue/.bin/.car/.chd)" : "Select %s", w.noun);
        // The model's own patterns take precedence over the profile's. The count below repeats the
        // same conditions so that pointer and length come from the same source; change both
        // together, or the picker could read past the shorter table.
        const char* const* patterns = m->image_pattern_count > 0                    ? m->image_patterns
                                      : m->profile && m->profile->pattern_count > 0 ? m->profile->patterns
                                                                                    : nullptr;
        const int count = m->image_pattern_count > 0                    ? m->image_pattern_count
                          : m->profile && m->profile->pattern_count > 0 ? m->profile->pattern_count
                                                                        : 0;
        // Chosen on its own: the file type can come from the profile while the patterns come from
        // the model, and it is null when there is neither.
        const char* type = m->image_file_type && m->image_file_type[0] ? m->image_file_type
                           : m->profile                                ? m->profile->file_type
                                                                       : nullptr;
        request_rom_picker(m, title, patterns, count, type, true);
    }
    if (gallery) draw_verdict_block(m, th, ImGui::GetContentRegionAvail().x, true, false);
    if (w.platform == kSetupPs1 && m->rom_path[0] &&
        (ends_with_ci(m->rom_path, ".bin") || ends_with_ci(m->rom_path, ".img"))) {
        char text[256];
        // Both accepted extensions are four characters long and the test above has matched one, so
        // stepping back four stays inside the path. "GAME.BIN" shows ".BIN", in the user's own
        // spelling.
        snprintf(text, sizeof text,
                 "You picked a track image (%s). Prefer the matching .cue in the same folder so multitrack "
                 "discs are "
                 "handled correctly.",
                 m->rom_path + strlen(m->rom_path) - 4);
        text_wrapped_coloured(th->warn, text);
    }
}

// The preparation step; true when the press started a job.
bool prepare_step(const Wizard& w) {
    // Reached only when setup_steps gave this step a number, that is, with a prepare callback and
    // not in confirm-only mode.
    LauncherModel* m = w.m;
    const LauncherTheme* th = w.th;
    const bool ps1 = w.platform == kSetupPs1;
    gap(12);
    char heading[192];
    // The port's own heading replaces the default, but the step number stays in front of either.
    if (m->prepare_title && m->prepare_title[0])
        snprintf(heading, sizeof heading, "%d. %s", w.steps.prepare, m->prepare_title);
    else
        snprintf(heading, sizeof heading, ps1 ? "%d. Generate from disc" : "%d. Convert raw dump (optional)",
                 w.steps.prepare);
    ImGui::TextUnformatted(heading);
    text_wrapped_coloured(
        th->text_muted,
        m->prepare_note && m->prepare_note[0] ? m->prepare_note
        : ps1
            ? T("Uses the selected disc image (.cue + track .bin files, or a single-file .bin/.car) with the "
                "local SDK, then verifies digests against the game identity. Always point Generate at the "
                ".cue when one exists.")
            : T("If your disc image is a raw dump that this game cannot boot directly, convert it here. "
                "Output is written next to the game."));
    // The port's label comes first, then the rebuild wording, which needs both the offer and a
    // callback, and last the default for the console.
    const char* label = m->prepare_button_label && m->prepare_button_label[0] ? m->prepare_button_label
                        : m->rebuild_offered && m->rebuild_callback ? "Generate & rebuild\xe2\x80\xa6"
                        : ps1                                       ? "Prepare disc\xe2\x80\xa6"
                                                                    : "Convert raw dump\xe2\x80\xa6";
    // Two ways to get the input: the job takes the image chosen in the step above, or the button
    // asks for a separate file first.
    if (m->prepare_uses_selected_image) {
        const bool bios_blocks = launcher_model_setup_bios_blocks_generate(m);
        const bool off =
            !m->rom_selected || !m->rom_path[0] || !strcmp(m->rom_size_text, "--") || bios_blocks;
        if (button(T(label), ImVec2(240, 32), !off)) launcher_model_start_prepare_disc(m, m->rom_path);
        if (off && hovered()) {
            char why[128];
            // When the BIOS and the image are both missing, the tooltip names the BIOS first.
            if (bios_blocks)
                snprintf(why, sizeof why, "%s", T("Select a PlayStation BIOS first"));
            else
                snprintf(why, sizeof why, "Select a verified %s first", w.noun);
            tooltip_text(why);
        }
    } else if (button(T(label), ImVec2(240, 32))) {
        PickRequest r;
        r.kind = PickOpenFile;
        r.title = ps1 ? "Select disc (.cue/.bin/.car)" : "Select raw disc dump to convert";
        if (ps1)
            r.patterns.assign(std::begin(kSetupPs1PreparePatterns), std::end(kSetupPs1PreparePatterns));
        else
            r.patterns.assign(std::begin(kSetupOtherPreparePatterns), std::end(kSetupOtherPreparePatterns));
        r.filter_label = ps1 ? "PlayStation disc (.cue/.bin/.car)" : "Disc dump";
        r.inline_view = true;
        // Captures the model pointer alone. The pick is answered in a later frame, when the Wizard
        // struct behind w is gone.
        r.on_pick = [m](const char* path) {
            if (path && path[0]) launcher_model_start_prepare_disc(m, path);
        };
        ui_pick(m, std::move(r));
    }
    // Reads the job state and not the button, so a start that did not take leaves the page open.
    // After a file request this is normally still false, and the progress modal takes over once
    // the pick has started the job.
    return m->prep_running;
}

// Returns the first reason that applies, or null when none of these does. The result may point
// into text, so the caller's buffer must live until the tooltip is drawn.
const char* confirm_blocker(const Wizard& w, char (&text)[128]) {
    const LauncherModel* m = w.m;
    if (!m->rom_path[0]) {
        snprintf(text, sizeof text, "Select a %s first", w.noun);
        return text;
    }
    if (m->prep_running) return T("Wait for the current job to finish");
    // A BIOS that was accepted can still need a build, so this is tested apart from bios_ok below,
    // and the advice depends on whether a preparation can replace the full rebuild.
    if (m->bios_applies && launcher_model_bios_needs_build(m)) {
        const bool prepare = launcher_model_bios_prepare_available(m);
        if (w.bundled)
            return T(prepare ? "Prepare this BIOS first, or switch to OpenBIOS"
                             : "Generate & rebuild with this BIOS first, or switch to OpenBIOS");
        return T(prepare ? "Prepare this BIOS first" : "Generate & rebuild with this BIOS first");
    }
    if (m->bios_required && !m->bios_ok) return T("BIOS check required");
    // The track layout counts only when netplay is on and the profile has an artwork gallery.
    if (m->netplay_enabled && m->profile && m->profile->artwork_gallery && !m->disc_tracks_ok)
        return T("Disc mount / track layout not accepted");
    return nullptr;
}

// The footer; true when the setup finished and the popup closed.
bool footer(const Wizard& w) {
    LauncherModel* m = w.m;
    // This is the exact opposite of the condition for a prepare step: with that step on the page,
    // its button does the generating and the footer does not offer a second one.
    if (w.regen && (w.confirm_only || !w.has_prepare)) {
        const char* label = launcher_model_bios_prepare_available(m) ? launcher_model_bios_prepare_button(m)
                                                                     : "Generate & rebuild";
        // Null means that nothing blocks the rebuild; otherwise the same text disables the button
        // and serves as its tooltip.
        const char* blocker = launcher_model_setup_bios_regen_blocker(m);
        if (button(T(label), ImVec2(220, 34), !blocker)) launcher_model_setup_start_bios_regen(m);
        if (blocker && hovered()) tooltip_text(T(blocker));
        if (w.bundled) {
            ImGui::SameLine();
            if (button(T("Use OpenBIOS"), ImVec2(130, 34))) launcher_model_request_bios_path(m, "");
            if (hovered()) tooltip_text(T("Play now with the bundled OpenBIOS (no rebuild)."));
        }
        ImGui::SameLine();
    } else if (m->setup_needs_prepare &&
               (!m->setup_prepared || !(launcher_console_is_gamecube(m->profile ? m->profile->id : nullptr) ||
                                        launcher_console_is_wii(m->profile ? m->profile->id : nullptr)))) {
        // The setup closes by itself once the preparation made it complete.
        if (launcher_model_can_finish_setup(m) && m->exit_request != 3) {
            // This branch has no confirm button. While the setup cannot finish, or while the exit
            // request is 3, only Quit is drawn and the check runs again in the next frame.
            launcher_model_finish_setup(m);
            ImGui::CloseCurrentPopup();
            return true;
        }
    } else {
        // GameCube and Wii also get here once their preparation is done, so for them the setup
        // waits for a press and does not close by itself.
        char label[64];
        if (!w.confirm_only)
            snprintf(label, sizeof label, "%s", T("Continue to launcher"));
        else if (m->bios_required)
            snprintf(label, sizeof label, "Confirm BIOS and %s", w.noun);
        else
            snprintf(label, sizeof label, "Confirm %s", w.noun);
        // The model decides, and confirm_blocker only puts the reason into words. If it finds
        // none, the button stays off without a tooltip.
        const bool ready = launcher_model_can_finish_setup(m);
        if (button(label, ImVec2(220, 34), ready)) {
            launcher_model_finish_setup(m);
            ImGui::CloseCurrentPopup();
            return true;
        }
        if (!ready && hovered()) {
            char blocker[128];
            if (const char* why = confirm_blocker(w, blocker)) tooltip_text(why);
        }
        ImGui::SameLine();
    }
    // Records the request and leaves the popup open; closing the launcher is up to the code that
    // reads exit_request.
    if (button(T("Quit"), ImVec2(100, 34))) m->exit_request = 2;
    return false;
}

// The page; false when it closed the popup (a job started or the setup finished).
bool page(LauncherModel* m, const LauncherTheme* th) {
    // Filled once before anything is drawn, so all parts of the page agree within a frame. A
    // change made by a button shows in these fields from the next frame on.
    Wizard w{};
    w.m = m;
    w.th = th;
    w.platform = setup_platform(m->system_name);
    w.noun = m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
    w.game = m->title && m->title[0] ? m->title : "this game";
    w.confirm_only = launcher_model_setup_media_confirm_only(m);
    w.regen = launcher_model_setup_needs_bios_regen(m);
    w.has_prepare = m->prepare_image_cb || m->prepare_image_progress_cb;
    w.bundled = launcher_model_bundled_bios_offered(m);
    w.steps = setup_steps(m);

    header(w);
    // Must test the same flag as setup_steps, or the step would appear with the number 0.
    if (m->bios_required) bios_step(w);
    // A set of two or more discs gets one row per disc; a single image, or no disc list at all,
    // gets the plain step.
    if (launcher_model_disc_count(m) >= 2)
        discs_step(w);
    else
        image_step(w);
    if (w.steps.prepare && prepare_step(w)) {
        // CloseCurrentPopup acts on the popup being drawn, so it has to be called in here, before
        // draw_wizard ends it. The rest of the page is skipped.
        ImGui::CloseCurrentPopup();
        return false;
    }
    // Holds the message of the last action, such as the result of the disc search made a few lines
    // above.
    if (m->prep_label[0]) {
        gap(8);
        text_wrapped_coloured(th->good, m->prep_label);
    }
    if (m->media_notice[0]) {
        gap(6);
        text_wrapped_coloured(th->warn, m->media_notice);
    }
    gap(14);
    if (footer(w)) return false;
    // Has to stay behind the footer: the scroll target is the current cursor position, which is
    // now the end of the page, and 1.0 puts it at the bottom edge of the window.
    if (launcher_model_setup_error_reveal(m)) ImGui::SetScrollHereY(1.0f);
    return true;
}

void draw_wizard(LauncherModel* m, const LauncherTheme* th) {
    // Read once before the window is set up, so width and content match even if the page opens a
    // picker during this frame.
    const bool inline_browser = g_picker.open && g_picker.inline_view;
    if (!ImGui::IsPopupOpen(kWizardPopup)) ImGui::OpenPopup(kWizardPopup);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(inline_browser ? 720.0f : 640.0f, 0), ImGuiCond_Always);
    // The height follows the content up to 92 percent of the work area, 920 of 1000 pixels; a
    // longer page scrolls.
    ImGui::SetNextWindowSizeConstraints(ImVec2(520, 0), ImVec2(FLT_MAX, 0.92f * vp->WorkSize.y));
    bool job_started = false;
    if (ImGui::BeginPopupModal(kWizardPopup, nullptr,
                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) {
        if (inline_browser)
            draw_builtin_rom_picker_contents(m, *th, false);
        else
            job_started = !page(m, th) && m->prep_running;
        // EndPopup belongs only to a BeginPopupModal that returned true.
        ImGui::EndPopup();
    }
    // Drawn after EndPopup so that the progress modal is opened at the same level as on later
    // frames and not nested inside the wizard. Doing it now avoids a frame with neither popup. A
    // finished setup also makes page() return false, which is why prep_running is tested with it.
    if (job_started) {
        draw_setup_progress_modal(m, th);
        return;
    }
    // Covers a popup that was closed during this frame while the setup is still due; a running job
    // is left to the progress modal.
    if (m->setup_open && !m->prep_running && !ImGui::IsPopupOpen(kWizardPopup))
        ImGui::OpenPopup(kWizardPopup);
}

} // namespace

void draw_setup_wizard_modal(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    // A running job passes even when the wizard is disabled or already closed, so its progress is
    // shown in those cases too.
    if (!((m->setup_wizard_enabled && m->setup_open) || m->prep_running)) return;
    // Polled before the flag is read again, because the poll may end the job; the wizard can then
    // return in this same frame with the result.
    launcher_model_poll_prepare_disc(m);
    if (m->prep_running)
        draw_setup_progress_modal(m, th);
    else if (m->setup_open && m->setup_wizard_enabled)
        draw_wizard(m, th);
}
