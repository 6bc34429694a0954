// The progress modal of the background job, the wording groups of the wizard and the step numbers. The job's
// label can be a sentence of several hundred bytes from the port; the modal keeps it to two lines so that
// the window does not grow with it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/pages/setup/setup_wizard.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Groups the console name, numbers the steps and shortens the job label for the setup screens,
// then draws the modal that shows a running job. The modal holds no state of its own: each frame
// it reads heading, label, progress and notice from the model, and a cancel goes back through a
// model call. The label passes through a binary search whose test is the real text measurement, so
// what is drawn is what was measured. The wizard page takes its wording group and step numbers
// from here as well.
const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// Folds ASCII letters only, whatever the locale; bytes of multi-byte UTF-8 characters come back
// unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Tries each start in text in turn. A null argument gives 0, while an empty part matches, even in
// an empty text, which the last line covers because the loop body never runs.
int setup_plat_contains_ci(const char* text, const char* part) {
    if (!text || !part) return 0;
    const size_t n = strlen(part);
    for (const char* t = text; *t; ++t) {
        size_t i = 0;
        while (i < n && t[i] && lower(t[i]) == lower(part[i]))
            ++i;
        if (i == n) return 1;
    }
    return n == 0;
}

// The first group with a matching part wins, so the order of the loops decides for a name that
// fits two. A null name matches nothing and ends as generic.
SetupPlatform setup_platform(const char* name) {
    for (const char* part : {"PLAYSTATION", "PSX", "PS1"})
        if (setup_plat_contains_ci(name, part)) return kSetupPs1;
    for (const char* part : {"GAME BOY ADVANCE", "GBA"})
        if (setup_plat_contains_ci(name, part)) return kSetupGba;
    for (const char* part : {"SUPER NINTENDO", "SNES"})
        if (setup_plat_contains_ci(name, part)) return kSetupSnes;
    return kSetupGeneric;
}

// A step left at 0 does not exist. With a required BIOS and a callback the numbers are 1, 2, 3;
// without the BIOS the image becomes 1 and the preparation 2.
SetupSteps setup_steps(const LauncherModel* m) {
    SetupSteps s{};
    if (!m) return s;
    int next = 1;
    if (m->bios_required) s.bios = next++;
    s.image = next++;
    const bool confirm_only = launcher_model_setup_media_confirm_only(m);
    if (!confirm_only && (m->prepare_image_cb || m->prepare_image_progress_cb)) s.prepare = next;
    return s;
}

// The search relies on fits being monotonic: if a prefix fits, every shorter one must fit too. A
// null text is treated as empty.
void setup_fit_label(const char* text, const std::function<bool(const char*)>& fits,
                     char (&out)[kSetupLabelSize]) {
    const char* t = text ? text : "";
    const size_t length = strlen(t);
    // The size test comes first, so a text too long for the buffer is not measured whole.
    if (length < kSetupLabelSize && fits(t)) {
        snprintf(out, sizeof out, "%s", t);
        return;
    }
    // The lengths a prefix may have: those that end between characters, and leave room for "…" in the
    // buffer.
    std::vector<size_t> ends;
    // The 4 bytes are the three of the ellipsis and the terminator: a buffer of 100 would take 96
    // bytes of text.
    const size_t most = length < kSetupLabelSize - 4 ? length : kSetupLabelSize - 4;
    // A byte of the form 10xxxxxx continues a UTF-8 character, and cutting in front of it would
    // split that character.
    for (size_t i = 0; i <= most; ++i)
        if (i == length || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) ends.push_back(i);
    size_t low = 0, high = ends.size() - 1; // ends[low] always fits (the bare "…" is taken when none does)
    while (low < high) {
        // Rounding up is what ends the loop: with low 3 and high 4, rounding down would give 3
        // again and low = mid would change nothing.
        const size_t mid = (low + high + 1) / 2;
        char candidate[kSetupLabelSize];
        snprintf(candidate, sizeof candidate, "%.*s\xe2\x80\xa6", static_cast<int>(ends[mid]), t);
        if (fits(candidate))
            low = mid;
        else
            high = mid - 1;
    }
    snprintf(out, sizeof out, "%.*s\xe2\x80\xa6", static_cast<int>(ends[low]), t);
}

void draw_setup_progress_modal(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    const char* title =
        m->host_prepares_image ? "Preparing game image###Setup progress" : "Setup progress###Setup progress";
    // Both titles end in the same "###" part, so they name one popup.
    if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // The width is fixed and a height of 0 lets the window fit its content.
    ImGui::SetNextWindowSize(ImVec2(480, 0), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::BeginPopupModal(title, nullptr, flags)) {
        const char* heading = m->prep_title[0] ? m->prep_title
                              : m->prepare_button_label && m->prepare_button_label[0]
                                  ? m->prepare_button_label
                                  : "Setup";
        ImGui::TextColored(th->accent, "%s", T(heading));
        const bool cancellable = launcher_model_prepare_can_cancel(m);
        if (cancellable) {
            text_wrapped_coloured(th->text_muted, T("Preparing your original game image."));
        } else {
            char text[512];
            snprintf(text, sizeof text, "Please wait \xe2\x80\x94 %s is working. Do not close this window.",
                     m->title && m->title[0] ? m->title : "this game");
            text_wrapped_coloured(th->text_muted, text);
        }
        ImGui::Dummy(ImVec2(0, 14));

        // The label area: exactly two lines, whatever the label's length.
        const char* label = m->prep_label[0] ? m->prep_label : "Working\xe2\x80\xa6";
        const bool warning =
            !strncmp(label, "WARNING", 7) || strstr(label, "Do not close") || strstr(label, "DO NOT");
        // The extra pixel absorbs rounding in the measured height and is far too little to let a
        // third line in.
        const float area = 2 * ImGui::GetTextLineHeight() + 1;
        const float width = ImGui::GetContentRegionAvail().x;
        char shown[kSetupLabelSize];
        // Measures with the same width and height that the child window below gets, so a label
        // that passes is not clipped there.
        setup_fit_label(
            label,
            [&](const char* text) { return ImGui::CalcTextSize(text, nullptr, false, width).y <= area; },
            shown);
        if (ImGui::BeginChild("##setup_label", ImVec2(width, area), false,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground))
            text_wrapped_coloured(warning ? th->warn : th->accent, shown);
        // ImGui wants EndChild even when BeginChild returned false, unlike EndPopup.
        ImGui::EndChild();
        ImGui::Dummy(ImVec2(0, 8));

        // A negative progress means that no fraction is known, and the pulse value moves the bar
        // instead. The empty overlay suppresses the percentage text.
        ImGui::ProgressBar(m->prep_progress >= 0 ? m->prep_progress : m->prep_pulse, ImVec2(-FLT_MIN, 14),
                           "");
        if (cancellable) {
            // Once a cancel is requested the text replaces the button, so it cannot be pressed
            // twice.
            if (launcher_model_prepare_cancel_requested(m))
                ImGui::TextColored(th->text_muted, "%s", T("Canceling preparation..."));
            else if (ImGui::Button(T("Cancel"), ImVec2(120, 0)))
                launcher_model_cancel_prepare(m);
        }
        if (m->media_notice[0]) {
            ImGui::Dummy(ImVec2(0, 8));
            text_wrapped_coloured(th->warn, m->media_notice);
        }
        ImGui::EndPopup();
    }
    // Opens the popup again in the same frame if it got closed while the job still runs.
    if (m->prep_running && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
}
