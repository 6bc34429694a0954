// The shader row: the ".glsl" and ".glslp" presets under the assets' "shaders" folder, listed by a readable
// name and read again on every draw so that files added there show at once, and any other shader file
// through a file picker. A stored path matches a preset when both name the same file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"
#include "launcher/window/launcher_widgets.h"

namespace fs = std::filesystem;

// Scans the presets folder and lets the user pick a preset, browse for another file or clear the
// choice. draw_shader_row refreshes this list, looks for the entry that names the stored file to
// find its label, and passes a chosen preset to the model through shader_stored_path. The scan
// rewrites the shared list in place, so references and indices into it hold only until the next
// refresh_shader_presets. Listed paths are UTF-8 text and turn into filesystem paths for work on
// the disk.
std::vector<ShaderPresetEntry> g_shader_presets;

namespace {

constexpr float kButtonHeight = 30, kBrowseWidth = 78, kFolderWidth = 72, kClearWidth = 64, kMinCombo = 120;

// Avoids path::string(), whose narrow encoding on Windows may not hold every character. The
// generic form uses "/" everywhere, which preset_label relies on to split folders.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// The reverse of utf8: a path built from a plain std::string would read the bytes in the
// platform's narrow encoding.
fs::path from_utf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Lowers ASCII letters only, whatever the locale, so "CRT.GLSLP" is accepted.
bool preset_extension(const fs::path& path) {
    std::string ext = utf8(path.extension());
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext == ".glsl" || ext == ".glslp";
}

// "crt/easy-mode.glslp" gives "Crt Easy Mode".
std::string preset_label(const fs::path& relative) {
    fs::path stem = relative;
    // Drops the last extension only: "a.b.glsl" keeps "a.b".
    stem.replace_extension();
    std::string label = utf8(stem);
    for (char& c : label)
        if (c == '-' || c == '_' || c == '/') c = ' ';
    bool after_space = true;
    for (char& c : label) {
        // Any character that is not a blank ends the word start, so "2xsai" stays as it is.
        if (after_space && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        after_space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    return label;
}

// One component starting with "_" or "." hides the entry: "_inc/blur.glsl" is left out. The path
// must be relative to the root, or a dotted folder above the root would hide every preset.
bool hidden_component(const fs::path& relative) {
    for (const fs::path& part : relative) {
        const std::string name = utf8(part);
        if (!name.empty() && (name[0] == '_' || name[0] == '.')) return true;
    }
    return false;
}

// For a link, status() follows it to the target, so a link to a regular file counts and a broken
// one does not.
bool regular_file(const fs::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_symlink(ec) && !ec) return entry.is_regular_file(ec) && !ec;
    return fs::is_regular_file(entry.status(ec)) && !ec;
}

// Compares the files on disk, not the spelling, so "x/../a.glsl" and "a.glsl" match when x exists.
// A missing file gives an error and therefore no match.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return same && !ec;
}

// The consoles whose hosts look for presets under "assets/shaders/".
bool assets_relative_storage(const LauncherModel* m) {
    const bool nes = m->profile && m->profile->id && std::string(m->profile->id) == "nes";
    const bool snes = m->system_name && std::string(m->system_name) == "SUPER NINTENDO";
    return nes || snes;
}

void open_presets_folder() {
    std::error_code ec;
    // Created first so that the button has a folder to open before any preset was added.
    fs::create_directories(from_utf8(shader_presets_root()), ec);
    std::string url, error;
    // A folder the desktop cannot open is no error of the launcher's: nothing more happens.
    if (launcher_directory_url(shader_presets_root().c_str(), &url, &error)) launcher_open_url(url.c_str());
}

} // namespace

const std::string& shader_presets_root() {
    // A local static delays asset() until the first call instead of program start, and the
    // returned reference stays valid afterwards.
    static const std::string root = asset("assets/shaders");
    return root;
}

void refresh_shader_presets() {
    g_shader_presets.clear();
    const fs::path root = from_utf8(shader_presets_root());
    std::error_code ec;
    // A missing folder leaves the list empty and is not reported.
    if (!fs::exists(fs::status(root, ec)) || ec) return;
    fs::recursive_directory_iterator walk(root, fs::directory_options::none, ec);
    // increment(ec) reports errors where ++ would throw. An error ends the walk and keeps the
    // entries found so far.
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        const fs::directory_entry& entry = *walk;
        if (!regular_file(entry) || !preset_extension(entry.path())) continue;
        // Works on the text alone, which is enough because the walk builds each entry's path from
        // this same root.
        const fs::path relative = entry.path().lexically_relative(root);
        if (relative.empty() || hidden_component(relative)) continue;
        g_shader_presets.push_back({preset_label(relative), utf8(entry.path())});
    }
    std::sort(g_shader_presets.begin(), g_shader_presets.end(),
              [](const ShaderPresetEntry& a, const ShaderPresetEntry& b) { return a.label < b.label; });
}

bool shader_path_matches(const std::string& preset_path, const char* stored) {
    // An empty setting means no shader and must not be resolved as a path.
    if (!stored || !stored[0]) return false;
    const fs::path preset = from_utf8(preset_path);
    // Tried as stored first, which covers full paths and those from the working folder, then as a
    // path below the assets.
    return same_file(preset, from_utf8(stored)) || same_file(preset, from_utf8(asset(stored)));
}

std::string shader_stored_path(const LauncherModel* m, const std::string& preset_path) {
    const fs::path preset = from_utf8(preset_path);
    std::error_code ec;
    if (assets_relative_storage(m)) {
        // For "crt/easy.glslp" under the root this stores "assets/shaders/crt/easy.glslp".
        const fs::path relative = fs::relative(preset, from_utf8(shader_presets_root()), ec);
        if (!ec && !relative.empty()) return "assets/shaders/" + utf8(relative);
        return preset_path;
    }
    const fs::path here = fs::current_path(ec);
    if (ec) return preset_path;
    // From /opt/app, the file /opt/app/assets/shaders/crt.glsl becomes "assets/shaders/crt.glsl".
    // The result is empty when no relative path exists, as between two Windows drives.
    const fs::path relative = fs::relative(preset, here, ec);
    return !ec && !relative.empty() ? utf8(relative) : preset_path;
}

void draw_shader_row(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !m->shader_offered) return;
    const char* stored = m->settings.shader_path;
    const bool has_stored = stored[0] != 0;
    row_label("Shader", th);
    refresh_shader_presets();
    const char* custom = launcher_i18n_text("Custom");
    // "Custom" stands until a listed preset turns out to be the stored file.
    std::string preview = has_stored ? custom : launcher_i18n_text("None");
    bool matched = false;
    for (const ShaderPresetEntry& preset : g_shader_presets)
        if (shader_path_matches(preset.path, stored)) {
            preview = preset.label;
            matched = true;
            break;
        }
    const float gaps = 3 * th->space_s;
    // Keeps room for the three buttons and their gaps: with 500 available and a gap of 8, the
    // combo gets 500 - 214 - 24 = 262.
    ImGui::SetNextItemWidth(std::max(kMinCombo, ImGui::GetContentRegionAvail().x - kBrowseWidth -
                                                    kFolderWidth - kClearWidth - gaps));
    if (ImGui::BeginCombo("##shader_preset", preview.c_str())) {
        // Has to run before the loop below, because it clears the list that the loop holds
        // references into.
        refresh_shader_presets();
        if (ImGuiCompat::Selectable(launcher_i18n_text("None"), !has_stored))
            launcher_model_clear_shader_path(m);
        for (size_t i = 0; i < g_shader_presets.size(); ++i) {
            const ShaderPresetEntry& preset = g_shader_presets[i];
            // Labels can repeat, since "crt.glsl" and "crt.glslp" both read "Crt"; the index keeps
            // their IDs apart, and the tooltip shows which file is which.
            ImGui::PushID(int(i));
            if (ImGuiCompat::Selectable(preset.label.c_str(), shader_path_matches(preset.path, stored)))
                launcher_model_set_shader_path(m, shader_stored_path(m, preset.path).c_str());
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", preset.path.c_str());
            ImGui::PopID();
        }
        // A stored file outside the list appears as a selected entry that cannot be clicked, so
        // the open list still shows what is in effect.
        if (has_stored && !matched) {
            ImGui::BeginDisabled();
            ImGuiCompat::Selectable(custom, true);
            ImGui::EndDisabled();
        }
        ImGui::EndCombo();
    } else if (has_stored && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", stored);
    }
    ImGui::SameLine(0, th->space_s);
    // The callback keeps the model pointer, so the model must outlive the pick. A null choice
    // changes nothing; a chosen path goes to the model as given, without shader_stored_path.
    if (ImGui::Button(launcher_i18n_text("Browse"), ImVec2(kBrowseWidth, kButtonHeight)))
        ui_pick_file(m, launcher_i18n_text("Select GLSL shader"), {"*.glsl", "*.glslp"},
                     launcher_i18n_text("GLSL shader (.glsl .glslp)"), [m](const char* chosen) {
                         if (chosen) launcher_model_set_shader_path(m, chosen);
                     });
    ImGui::SameLine(0, th->space_s);
    if (ImGui::Button(launcher_i18n_text("Folder"), ImVec2(kFolderWidth, kButtonHeight)))
        open_presets_folder();
    if (ImGuiCompat::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        ImGui::SetTooltip("%s", launcher_i18n_text("Open assets/shaders to add presets."));
    ImGui::SameLine(0, th->space_s);
    // has_stored was read at the top of the function, so the button follows a change made in this
    // frame on the next one.
    ImGui::BeginDisabled(!has_stored);
    if (ImGui::Button(launcher_i18n_text("Clear"), ImVec2(kClearWidth, kButtonHeight)))
        launcher_model_clear_shader_path(m);
    ImGui::EndDisabled();
}
