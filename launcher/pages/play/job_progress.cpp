// The window that stands in for the pages while a provider job runs: its text, the job's progress and
// message as the worker last reported them, and Cancel for a job that can stop early.
#include <cfloat>
#include <cstdio>

#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_backdrop.h"
#include "launcher/window/launcher_theme.h"

namespace {

constexpr float kWidth = 420, kBarHeight = 12;

} // namespace

void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool closing) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    draw_crt_background(vp->Pos, vp->Size);
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, theme->background);
    const bool shown = ImGui::Begin(title, nullptr,
                                    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    if (shown) {
        ImGui::TextUnformatted(launcher_i18n_text(text));
        float progress;
        char message[1024];
        {
            std::lock_guard<std::mutex> hold(job->lock);
            progress = job->progress;
            snprintf(message, sizeof message, "%s", job->message);
        }
        // A negative fraction is the endless bar, moving with the clock.
        ImGuiCompat::ProgressBar(progress >= 0 ? progress : -static_cast<float>(ImGui::GetTime()),
                                 ImVec2(-FLT_MIN, kBarHeight), "");
        if (message[0]) ImGui::TextWrapped("%s", message);
        ImGui::TextWrapped("%s", launcher_i18n_text(closing ? "Closing when preparation finishes."
                                                            : "Please wait for this operation to finish."));
        if (job->cancel_step && !job->cancel && ImGui::Button(launcher_i18n_text("Cancel"))) job->cancel = 1;
        if (job->cancel) ImGui::TextUnformatted(launcher_i18n_text("Canceling preparation..."));
    }
    ImGui::End();
}
