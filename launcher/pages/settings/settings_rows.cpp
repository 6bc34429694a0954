// The row functions of the settings panels: a label column in the theme's muted colour, controls that end
// at the right edge or fit beside their label, and the audio-buffer slider.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

// Lines up labels and controls for the settings rows. A caller asks settings_fit_w or
// settings_cycle_w for a control width and hands it to row_label_right, which draws the label and
// leaves the cursor where the control starts. Both steps read this flag, so it must keep one value
// for a whole row: when set, the label column and control widths come from shared compact formulas
// instead of the control's content. The audio buffer slider stands apart and edits a millisecond
// value owned by its caller.
bool g_psx_compact_settings = false;

namespace {

constexpr float kMinControlWidth = 150;
// With 300 pixels available the label gets 0.48 * 300 = 144 and the control the other 156. With
// 500 both caps apply: 190 and 230.
constexpr float kCompactLabelShare = 0.48f, kCompactLabelMax = 190, kCompactControlMax = 230;
constexpr int kBufferLowest = 20, kBufferHighest = 180, kBufferStep = 5, kBufferDefault = 70;
constexpr int kBufferPositions = (kBufferHighest - kBufferLowest) / kBufferStep; // 32

struct Tooltip {
    const char* label;
    const char* text;
};
constexpr Tooltip kTooltips[] = {
    {"Volume", "Adjust output volume without changing game speed."},
    {"Sample rate", "Choose the host audio output sample rate; game speed is unchanged."},
    {"High-quality SPU", "Enhanced audio processing where supported; audible differences can be subtle."},
    {"VSync", "Synchronize presentation with the display to reduce tearing. This does not increase game "
              "simulation speed."},
    {"Renderer", "Choose the graphics backend. OpenGL is needed for external texture replacements."},
    {"Internal resolution",
     "Choose the resolution used to draw the game; higher settings require more GPU work."},
    {"Dynamic resolution", "Allow internal resolution to decrease when the GPU cannot keep up."},
    {"Lowest resolution", "Lowest resolution permitted by dynamic resolution."},
    {"Antialiasing", "Smooth polygon edges; higher quality can require more GPU work."},
    {"FMV filtering", "Choose how original video frames are scaled. This does not add video detail."},
    {"Language",
     "Select the launcher interface language. The game's own language may be selected separately."},
};

// Compares the untranslated label, so a label reworded in a panel loses its tooltip unless the
// table follows. A null label matches nothing.
const char* tooltip_of(const char* label) {
    for (const Tooltip& t : kTooltips)
        if (label && strcmp(t.label, label) == 0) return t.text;
    return nullptr;
}

float compact_label_width(float avail) {
    return std::min(kCompactLabelShare * avail, kCompactLabelMax);
}

float compact_control_width(float avail) {
    return std::min(avail - compact_label_width(avail), kCompactControlMax);
}

// At least the minimum; beside the label when there is room, else what room there is (never below the
// minimum).
float fit_beside(const char* label, const LauncherTheme* theme, float w) {
    // With a minimum of 150, a request for 100 becomes 150. If the room below comes to 300, a
    // request for 250 stays and one for 360 shrinks to 300.
    w = std::max(w, kMinControlWidth);
    // The label is subtracted here because it has not been drawn yet: the width must be asked for
    // before the label row starts, while the whole row is still available.
    const float room =
        ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(launcher_i18n_text(label)).x - theme->space_m;
    return w <= room ? w : std::max(room, kMinControlWidth);
}

// Callback for launcher_model_each_cycle_label: the context points at the running maximum, which a
// label can raise but not lower.
void widest(void* context, int, const char* label) {
    auto* width = static_cast<float*>(context);
    *width = settings_measure_label(label, *width);
}

} // namespace

void row_label(const char* label, const LauncherTheme* theme) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme->text_muted, "%s", launcher_i18n_text(label));
    ImGui::SameLine(0, theme->space_m);
}

void row_label_right(const char* label, const LauncherTheme* theme, float control_width) {
    if (g_psx_compact_settings) {
        // Taken before the label is drawn: a long label wraps over several lines and moves the
        // cursor, yet the control must start level with the first line.
        const float start = ImGui::GetCursorPosX(), top = ImGui::GetCursorPosY();
        const float w = compact_label_width(ImGui::GetContentRegionAvail().x);
        // The wrap limit is a window-local x, hence start + w. Ending space_s early keeps wrapped
        // text off the control.
        ImGui::PushTextWrapPos(start + w - theme->space_s);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(theme->text_muted, "%s", launcher_i18n_text(label));
        ImGui::PopTextWrapPos();
        ImGui::SameLine();
        ImGui::SetCursorPos(ImVec2(start + w, top));
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme->text_muted, "%s", launcher_i18n_text(label));
    if (const char* tip = tooltip_of(label); tip && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", launcher_i18n_text(tip));
    // No spacing here, so the width read next begins right at the label's end; the gap comes from
    // the max below.
    ImGui::SameLine(0, 0);
    const float avail = ImGui::GetContentRegionAvail().x;
    // With 300 left and a control of 200 the cursor moves on by 100. A control too wide for the
    // rest still starts one gap after the label.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(theme->space_m, avail - control_width));
}

float settings_fit_w(const char* label, const LauncherTheme* theme, float content_width, bool with_arrow) {
    if (g_psx_compact_settings) return compact_control_width(ImGui::GetContentRegionAvail().x);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The arrow button is a square of the frame's height, so a combo needs that much on top of the
    // padding at both sides.
    const float w = content_width + 2 * style.FramePadding.x + (with_arrow ? ImGui::GetFrameHeight() : 0);
    return fit_beside(label, theme, w);
}

float settings_cycle_w(LauncherModel* model, const char* label, const LauncherTheme* theme,
                       void (*cycle)(LauncherModel*), const char* (*label_of)(const LauncherModel*)) {
    if (g_psx_compact_settings) return compact_control_width(ImGui::GetContentRegionAvail().x);
    float width = 0;
    // `width` grows label by label. If no label is reported it stays 0 and fit_beside raises it to
    // the minimum.
    launcher_model_each_cycle_label(model, cycle, label_of, widest, &width);
    return fit_beside(label, theme, width + 2 * ImGui::GetStyle().FramePadding.x);
}

float settings_measure_label(const char* text, float max_width) {
    return std::max(max_width, ImGui::CalcTextSize(launcher_i18n_text(text)).x);
}

// --- Audio buffer

int audio_buffer_position(int ms) {
    // Values outside the range pin the handle to an end, while the text beside it still follows
    // the real value.
    if (ms < kBufferLowest) return 0;
    if (ms > kBufferHighest) return kBufferPositions;
    // 70 gives 14 - 4 = 10. The division truncates, so a value between two steps takes the lower
    // position: 73 also gives 10.
    return ms / kBufferStep - kBufferLowest / kBufferStep;
}

const char* audio_buffer_word(int ms) {
    if (ms < kBufferLowest) return "Experimental";
    if (ms > kBufferHighest) return "More reserve";
    if (ms == kBufferLowest) return "Experimental / Unstable";
    if (ms < kBufferDefault) return "Experimental";
    return ms == kBufferDefault ? "Recommended" : "More reserve";
}

bool draw_audio_buffer_slider(const char* name, int* milliseconds) {
    // Only this copy is snapped to a step. A stored 73 reads "73 ms" and stays 73 until the user
    // moves the slider or resets it.
    int position = audio_buffer_position(*milliseconds);
    char shown[96];
    snprintf(shown, sizeof shown, "%d ms - %s", *milliseconds,
             launcher_i18n_text(audio_buffer_word(*milliseconds)));
    // The shown text is the slider's format: a "%" in it is a literal one.
    char format[192];
    size_t out = 0;
    // A "%" takes two bytes. `out` is at most 189 on entry, so it ends at 191 at most and leaves
    // room for the terminator.
    for (const char* c = shown; *c && out + 2 < sizeof format; ++c) {
        if (*c == '%') format[out++] = '%';
        format[out++] = *c;
    }
    format[out] = 0;
    bool changed = false;
    // The format is finished text without a number specifier; NoInput turns off typing a value
    // into the slider.
    if (ImGui::SliderInt(name, &position, 0, kBufferPositions, format,
                         ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput)) {
        *milliseconds = position * kBufferStep + kBufferLowest;
        changed = true;
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip(
            "%s", launcher_i18n_text("20-180 ms target in 5 ms steps. Next game start only. 70 ms: "
                                     "Recommended/default. Below 70 ms: Experimental; 20 ms: unstable. Above "
                                     "70 ms: more buffer reserve. This is not measured speaker latency."));
    ImGui::SameLine();
    // The name scopes the button's ID, so several sliders in one window keep separate reset
    // buttons.
    ImGui::PushID(name);
    if (ImGui::SmallButton("Reset to Defaults")) {
        *milliseconds = kBufferDefault;
        changed = true;
    }
    ImGui::PopID();
    // PopID submits no item, so this still asks about the button.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", launcher_i18n_text("Reset Audio Buffer to 70 ms. Applies at the next game "
                                                   "start; other settings are unchanged."));
    return changed;
}
