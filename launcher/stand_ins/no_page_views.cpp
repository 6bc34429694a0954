// The least the launcher shows until its pages exist: empty bodies, and Play, whose launch commits the mod
// selection through the provider and starts the game.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"
#include "mods/mod_provider.h"

void draw_custom_content(LauncherModel*, const LauncherTheme*) {}
void draw_setup_wizard_modal(LauncherModel*, const LauncherTheme*) {}
void draw_settings(LauncherModel*, const LauncherTheme*) {}
void panel_hotkeys_draw(LauncherModel*, const LauncherTheme*) {}
// The panel of the save page, until it exists.
void draw_save_row(LauncherModel*, const LauncherTheme*) {}
// The DLC row and the console-keys row of the content page, until it exists.
void draw_dlc_import(LauncherModel*, const LauncherTheme*, float) {}
void draw_system_media_keys(LauncherModel*, const LauncherTheme*, float) {}
void media_help(const char* text) {
    ImGui::SameLine();
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", launcher_i18n_text(text));
}
void draw_netplay(LauncherModel*, const LauncherTheme*) {}
void draw_lobby(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_mode_page(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_signin_page(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_player_modal(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_host_modal(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_automatch_modal(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_report_modal(LauncherModel*, const LauncherTheme*) {}

void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool cancelling) {
    if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(420, 0));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove)) return;
    float progress;
    char message[1024];
    {
        std::lock_guard<std::mutex> hold(job->lock);
        progress = job->progress;
        snprintf(message, sizeof message, "%s", job->message);
    }
    ImGui::TextUnformatted(launcher_i18n_text(text));
    ImGuiCompat::ProgressBar(progress < 0 ? -1.0f : progress, ImVec2(-1, 0));
    if (message[0]) ImGui::TextColored(theme->text_muted, "%s", message);
    if (cancelling || job->cancel) {
        ImGui::TextColored(theme->warn, "%s", launcher_i18n_text("Canceling preparation..."));
    } else if (job->cancel_step && ImGui::Button(launcher_i18n_text("Cancel"), ImVec2(120, 0))) {
        job->cancel = 1;
    }
    ImGui::EndPopup();
}

int press_play(LauncherModel* m) {
    if (!m || launcher_model_launch_announced(m) || !launcher_model_rom_sources_ready(m) ||
        !launcher_model_system_files_ready(m))
        return 0;
    // A chosen BIOS that must be built first asks what to do instead of launching.
    if (launcher_model_bios_blocks_play(m)) {
        launcher_model_bios_play_prompt(m);
        return 0;
    }
    if (!launcher_model_can_launch(m)) return 0;
    // The port may warn that its save will change; "Confirm save change" then asks, and goes on from there.
    if (!m->resume_mode && m->play_check) {
        const char* warning = m->play_check(launcher_model_native_save_path(m), 0);
        if (warning && warning[0]) {
            snprintf(m->modals.save_change_notice, sizeof m->modals.save_change_notice, "%.*s",
                     int(sizeof m->modals.save_change_notice - 1), warning);
            return 0;
        }
    }
    launcher_model_launch_request(m);
    return 1;
}

void mod_note_error(LauncherModel* m) {
    if (!m) return;
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    const char* e = t && t->error ? t->error(t->user) : nullptr;
    snprintf(m->mod_status, sizeof m->mod_status, "%s", e && e[0] ? e : "The mod operation failed.");
}

// The mod selection committed for the chosen image; a refusal's text goes to the mod status.
bool mod_commit_launch(LauncherModel* m) {
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    if (!t || !t->commit) return true;
    if (t->commit(t->user, launcher_model_effective_rom_path(m))) return true;
    mod_note_error(m);
    return false;
}

// The settings rows, until the Settings view exists: the label on the left, the control at the right edge.
bool g_psx_compact_settings = false;
void row_label_right(const char* label, const LauncherTheme* theme, float control_width) {
    const float start = ImGui::GetCursorPosX();
    const float avail = ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme ? theme->text_muted : ImGui::GetStyle().Colors[ImGuiCol_Text], "%s",
                       launcher_i18n_text(label));
    ImGui::SameLine();
    const float gap = theme ? theme->space_m : 16;
    ImGui::SetCursorPosX(
        start + std::max(ImGui::CalcTextSize(launcher_i18n_text(label)).x + gap, avail - control_width));
}
float settings_fit_w(const char* label, const LauncherTheme* theme, float content_width, bool with_arrow) {
    const float avail = ImGui::GetContentRegionAvail().x;
    if (g_psx_compact_settings) return std::min(avail - std::min(0.48f * avail, 190.0f), 230.0f);
    float w =
        content_width + 2 * ImGui::GetStyle().FramePadding.x + (with_arrow ? ImGui::GetFrameHeight() : 0);
    w = std::max(w, 150.0f);
    const float room =
        avail - ImGui::CalcTextSize(launcher_i18n_text(label)).x - (theme ? theme->space_m : 16);
    return w <= room ? w : std::max(room, 150.0f);
}
bool draw_audio_buffer_slider(const char* name, int* ms) {
    int position = *ms < 20 ? 0 : *ms > 180 ? 32 : *ms / 5 - 4;
    char text[96];
    snprintf(text, sizeof text, "%d ms", *ms);
    if (!ImGui::SliderInt(name, &position, 0, 32, text,
                          ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput))
        return false;
    *ms = position * 5 + 20;
    return true;
}

bool launch_play_now(LauncherModel* m) {
    if (!launcher_model_prepare_rom_patch(m)) {
        snprintf(m->mod_status, sizeof m->mod_status, "%s", m->rom_patch_status);
        return false;
    }
    if (!mod_commit_launch(m)) return false;
    m->mod_status[0] = 0;
    m->exit_request = 1;
    return true;
}
