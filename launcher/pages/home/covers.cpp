// Covers and artwork: the downloaded cover that replaces the box art, the cover message, and the gallery.
#include "launcher/pages/home/covers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/services/launcher_cover.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"

// Fetches a cover for a game that has no picture, swaps it in for the box art, and draws the
// gallery of local pictures with its enlarged popup. draw_cover_buttons drives the download: it
// polls the job, hands a finished one to cover_show, and posts a message that draw_cover_line
// paints until its time runs out. draw_artwork_gallery reloads g_artwork when the disc serial
// changes and shows the box art when the gallery is empty, so a fetched cover appears there
// without a reload. The download state is global to the process, while the message lives in the
// model.
ArtworkGallery g_artwork;

namespace {

// Where the job writes the cover and cover_show reads it. draw_cover_buttons fills it from the
// user folder only while it is empty.
std::string g_cover_path;
// Cached so that draw_cover_buttons asks once, until cover_reset sets it back to -1.
int g_cover_tool = -1; // -1 not asked yet, 0 no downloader, 1 one
LauncherCoverFetch g_cover_fetch = nullptr;
void* g_cover_fetch_context = nullptr;

// The file name is appended without a separator, so the user folder has to end in one: "/games/x/"
// gives "/games/x/launcher-cover.jpg". A null model or an empty folder gives an empty string,
// which callers take as no place to save.
std::string cover_file_in(const LauncherModel* m) {
    const char* dir = m ? launcher_model_user_dir(m) : nullptr;
    return dir && dir[0] ? std::string(dir) + "launcher-cover.jpg" : std::string();
}

// Uses ImGui's clock because draw_cover_line compares the end time with the same clock.
void cover_line_code(LauncherModel* m, int code) {
    cover_line_set(m, launcher_i18n_text(launcher_cover_state_text(code)), ImGui::GetTime());
}

} // namespace

void cover_set_fetch(LauncherCoverFetch fetch, void* context) {
    g_cover_fetch = fetch;
    g_cover_fetch_context = context;
}

// Leaves the fetch from cover_set_fetch and the loaded box art alone. A null model resets just the
// global state.
void cover_reset(LauncherModel* m) {
    g_cover_path.clear();
    if (m) {
        m->home_page.cover_line[0] = 0;
        m->home_page.cover_line_until = 0;
    }
    g_cover_tool = -1;
}

const char* cover_line_text(const LauncherModel* m) {
    return m->home_page.cover_line;
}

void cover_show(LauncherModel* m) {
    g_cover_path = cover_file_in(m);
    int w = 0, h = 0;
    // The size is required by the call but not used here; a missing path or a file that fails the
    // check keeps the present box art.
    if (g_cover_path.empty() || !launcher_cover_check_file(g_cover_path.c_str(), &w, &h)) return;
    LauncherTexture cover{};
    launcher_texture_load(&cover, g_cover_path.c_str());
    if (!cover.name) return;
    // The old texture is freed only once the new one has a name, so a failed load never leaves the
    // game without its picture. The assignment hands the new texture to the model.
    launcher_texture_free(&m->pictures.boxart);
    m->pictures.boxart = cover;
}

// Null text empties the line, which hides it, and text longer than the buffer is cut. With now =
// 100 the message lasts until 108.
void cover_line_set(LauncherModel* m, const char* text, double now) {
    snprintf(m->home_page.cover_line, sizeof m->home_page.cover_line, "%s", text ? text : "");
    m->home_page.cover_line_until = now + 8;
}

void draw_cover_line(const LauncherModel* m, const LauncherTheme* th, float bottom, float left, float right) {
    const char* line = m->home_page.cover_line;
    if (!line[0] || ImGui::GetTime() > m->home_page.cover_line_until) return;
    // Leaves 6 pixels on each side. Measuring and drawing must use this same width, or the box
    // would not match the wrapped text.
    const float wrap = right - left - 12;
    const ImVec2 size = ImGui::CalcTextSize(line, nullptr, false, wrap);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImVec4 fill = th->panel;
    fill.w *= 0.92f;
    // The box grows upwards from a fixed bottom edge: bottom 300 and text 26 high put the top at
    // 264 and the text at 269, 5 pixels inside.
    const ImVec2 a(left, bottom - size.y - 10), b(right, bottom);
    dl->AddRectFilled(a, b, ImGui::GetColorU32(fill), 4);
    dl->AddRect(a, b, ImGui::GetColorU32(th->border), 4, 0, 1);
    dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(a.x + 6, a.y + 5),
                ImGui::GetColorU32(th->text), line, nullptr, wrap);
}

void draw_cover_buttons(LauncherModel* m, const LauncherTheme* th, ImVec2 position, float width) {
    if (!m || !th) return;
    // Restored on both ways out below, so this overlay does not shift the layout of what follows.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    if (g_cover_tool < 0) g_cover_tool = launcher_cover_tool_available() ? 1 : 0;
    // Polled before the check for offering the button, so a finished download is collected even
    // when no button is drawn. State 2 loads the picture; state 1 keeps the button disabled.
    const int polled = launcher_cover_job_poll(nullptr);
    if (launcher_cover_job_take_finished()) {
        if (polled == 2) cover_show(m);
        cover_line_code(m, polled);
    }
    const std::string user_cover = cover_file_in(m);
    if (!user_cover.empty() && g_cover_path.empty()) g_cover_path = user_cover;
    // Worked out after cover_show, so a cover loaded just now already counts as art in this frame.
    const bool have_art = m->pictures.boxart.name != 0 || !g_artwork.textures.empty();
    if (!launcher_cover_fetch_offered(m->cover_url_template, have_art)) {
        ImGui::SetCursorScreenPos(cursor);
        return;
    }
    const bool user_known = !user_cover.empty();
    const bool enabled = g_cover_tool == 1 && polled != 1 && user_known;
    ImGui::SetCursorScreenPos(ImVec2(position.x + width - 30, position.y));
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::InvisibleButton("##cover_fetch", ImVec2(30, 30));
    // A disabled button must still report hovering, since its tooltip explains why it is grey.
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = 6;
    dl->AddRectFilled(a, b, ImGui::GetColorU32(hovered && enabled ? th->control_hovered : th->control),
                      rounding);
    dl->AddRect(a, b, ImGui::GetColorU32(th->border), rounding);
    ImVec4 ink = !enabled ? th->text_muted : hovered ? th->accent : th->text;
    if (!enabled) ink.w *= 0.45f;
    // Unlike GetColorU32, this conversion ignores the style alpha that BeginDisabled lowers, so
    // the icon is dimmed by the 0.45 above and not a second time.
    const ImU32 c = ImGui::ColorConvertFloat4ToU32(ink);
    const ImVec2 o((a.x + b.x) / 2, (a.y + b.y) / 2);
    auto at = [&](float x, float y) { return ImVec2(o.x + x, o.y + y); };
    dl->AddLine(at(0, -8), at(0, 3), c, 2);     // the shaft
    dl->AddLine(at(-5, -2), at(0, 3.5f), c, 2); // the arrow head
    dl->AddLine(at(5, -2), at(0, 3.5f), c, 2);
    dl->AddLine(at(-8, 8), at(8, 8), c, 2); // the tray
    dl->AddLine(at(-8, 8), at(-8, 4), c, 2);
    dl->AddLine(at(8, 8), at(8, 4), c, 2);
    ImGui::EndDisabled();
    if (pressed && enabled) {
        // Two slots are enough: the current disc's serial and the first disc's, each cut to 15
        // characters plus the terminator.
        char serials[2][16] = {};
        int count = 0;
        if (m->disc_serial[0]) snprintf(serials[count++], 16, "%.15s", m->disc_serial);
        // When a later disc of a set is selected, the first disc's serial joins as a second
        // candidate. Disc index 1 with serial A and a first disc B gives {A, B}; disc index 0
        // gives {A}.
        if (launcher_model_disc_count(m) > 1 && launcher_model_disc_selected(m) > 0 && m->disc_identify_cb) {
            ZorvatLauncherCDiscCheckResult first{};
            if (m->disc_identify_cb(launcher_model_disc_path(m, 0), &first) && first.serial[0]) {
                first.serial[sizeof first.serial - 1] = 0;
                snprintf(serials[count++], 16, "%.15s", first.serial);
            }
        }
        // Without any serial there is nothing to look up, so only a message appears and no job
        // starts.
        if (count == 0) {
            cover_line_code(m, 6);
        } else {
            const char* list[2] = {serials[0], serials[1]};
            if (launcher_cover_job_start(m->cover_url_template, list, count, g_cover_path.c_str(),
                                         g_cover_fetch, g_cover_fetch_context))
                cover_line_code(m, 1);
        }
    }
    // Drawing to the draw list adds no item, so the last item is still the invisible button, and
    // this second test just adds ImGui's short hover delay.
    if (hovered &&
        ImGui::IsItemHovered(int(ImGuiHoveredFlags_AllowWhenDisabled) | int(ImGuiHoveredFlags_DelayShort))) {
        const char* tip =
            !user_known ? "The game folder is not known, so a cover cannot be saved."
            : g_cover_tool == 1
                ? "Downloads this game's cover and saves it in the\ngame folder (launcher-cover.jpg)."
                : launcher_cover_state_text(7);
        ImGui::SetTooltip("%s", launcher_i18n_text(tip));
    }
    ImGui::SetCursorScreenPos(cursor);
}

// Textures go back through free_texture, so a gallery filled by another loader needs a matching
// function there. key and built stay as they are, so clearing alone does not trigger a reload.
void ArtworkGallery::clear() {
    for (LauncherTexture& t : textures)
        free_texture(&t);
    textures.clear();
    paths.clear();
    index = 0;
    large_open = false;
}

void ArtworkGallery::rebuild(const std::string& folder, const std::string& new_key,
                             LauncherTexture (*load)(LauncherTexture*, const char*)) {
    clear();
    // Set before loading, so a folder without pictures also counts as built and is not scanned
    // again on each draw.
    key = new_key;
    built = true;
    unsigned long long total = 0;
    for (const std::string& path : launcher_artwork::scan(folder, new_key)) {
        LauncherTexture t{};
        load(&t, path.c_str());
        if (!t.name || t.width <= 0 || t.height <= 0) continue;
        // Widened before multiplying, so large pictures cannot overflow int.
        const unsigned long long pixels = (unsigned long long)t.width * (unsigned long long)t.height;
        // With a budget of 10 and pictures of 6, 5 and 3 pixels, the 5 is dropped while the 6 and
        // the 3 stay.
        if (total + pixels > launcher_artwork::kPixelBudget) {
            free_texture(&t); // a later, smaller picture may still fit
            continue;
        }
        total += pixels;
        // Both lists are filled together, so one index names a picture and its path.
        paths.push_back(path);
        textures.push_back(t);
    }
}

void ArtworkGallery::step(int by) {
    const int n = int(textures.size());
    // The second modulo repairs C++'s negative remainder: index 0 stepped by -1 among 3 gives (-1
    // + 3) % 3 = 2. An empty gallery is skipped to avoid dividing by zero.
    if (n > 0) index = ((index + by) % n + n) % n;
}

std::string ArtworkGallery::counter() const {
    char text[32];
    snprintf(text, sizeof text, "%u / %u", unsigned(index + 1), unsigned(textures.size()));
    return text;
}

namespace {

void fitted(const LauncherTexture& t, float width, float height) {
    const HomeSize s = boxart_fit(float(t.width), float(t.height), height, width);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - s.w) / 2));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Image(ImTextureID(intptr_t(t.name)), ImVec2(s.w, s.h));
    ImGui::SetCursorScreenPos(p);
}

} // namespace

void draw_artwork_gallery(LauncherModel* m, float height, float width) {
    const std::string key = m ? m->disc_serial : "";
    // Compares the serial only, so the folder is scanned on the first draw and after a disc
    // change.
    if (!g_artwork.built || key != g_artwork.key) {
        std::string folder;
        if (m && m->artwork_folder && m->artwork_folder[0]) {
            folder = m->artwork_folder;
        } else {
            std::filesystem::path assets = std::filesystem::path(asset("assets")).lexically_normal();
            // A path ending in a separator has no file name: "data/assets/" becomes "data/assets",
            // and the folder "data/assets/artwork".
            if (!assets.has_filename()) assets = assets.parent_path();
            folder = (assets / "artwork").string();
        }
        g_artwork.rebuild(folder, key);
    }
    // Stays on the picture chosen at the start of the draw. The arrows below change only the
    // index, so their step shows on the next draw.
    const LauncherTexture* shown = nullptr;
    int count = int(g_artwork.textures.size());
    if (count > 0)
        shown = &g_artwork.textures[size_t(g_artwork.index)];
    else if (m->pictures.boxart.name)
        shown = &m->pictures.boxart, count = 1;
    if (!shown) {
        hero_boxart_centered(LauncherTexture{}, height, width);
        ImGui::TextDisabled("%s", launcher_i18n_text("No readable cover images in this folder."));
        return;
    }
    // Room for an arrow on both sides: a frame height of 20 gives 28, which leaves 244 of a width
    // of 300.
    const float a = count > 1 ? ImGui::GetFrameHeight() + 8 : 0;
    const ImVec2 top = ImGui::GetCursorPos();
    const float box_w = std::max(1.0f, width - 2 * a);
    const HomeSize s = boxart_fit(float(shown->width), float(shown->height), height, box_w);
    ImGui::SetCursorPos(ImVec2(top.x + a, top.y));
    fitted(*shown, box_w, height);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (box_w - s.w) / 2));
    // ImGui asserts on an invisible button with a zero side, hence the minimum of 1.
    if (ImGui::InvisibleButton("##enlarge_cover", ImVec2(std::max(1.0f, s.w), std::max(1.0f, s.h)))) {
        g_artwork.large_open = true;
        ImGui::OpenPopup("Cover gallery");
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", launcher_i18n_text("Click to enlarge"));
    if (count > 1) {
        ImGui::SetCursorPos(ImVec2(top.x, top.y + height / 2));
        if (ImGui::ArrowButton("##cover_previous", ImGuiDir_Left)) g_artwork.step(-1);
        ImGui::SetCursorPos(ImVec2(top.x + width - ImGui::GetFrameHeight(), top.y + height / 2));
        if (ImGui::ArrowButton("##cover_next", ImGuiDir_Right)) g_artwork.step(1);
        ImGui::SetCursorPos(ImVec2(top.x, top.y + height + 4));
        ImGui::TextDisabled("%s", g_artwork.counter().c_str());
    } else {
        ImGui::SetCursorPos(ImVec2(top.x, top.y + s.h));
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowSize(ImVec2(display.x * 0.8f, display.y * 0.85f), ImGuiCond_Appearing);
    // ImGui clears this when the title bar's close button is used, which the last line of the
    // function passes on to large_open.
    bool open = true;
    if (ImGui::BeginPopupModal("Cover gallery", &open, ImGuiWindowFlags_NoSavedSettings)) {
        const ImVec2 room = ImGui::GetContentRegionAvail();
        // Two rows are held back below the picture so the Close button fits without scrolling.
        const float h = std::max(1.0f, room.y - 2 * (ImGui::GetFrameHeightWithSpacing()));
        const HomeSize big = boxart_fit(float(shown->width), float(shown->height), h, room.x);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (room.x - big.w) / 2));
        const ImVec2 at = ImGui::GetCursorPos();
        ImGui::Image(ImTextureID(intptr_t(shown->name)), ImVec2(big.w, big.h));
        ImGui::SetCursorPos(at);
        ImGui::InvisibleButton("##large_cover", ImVec2(std::max(1.0f, big.w), std::max(1.0f, big.h)));
        if (ImGui::Button(launcher_i18n_text("Close"))) {
            g_artwork.large_open = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (!open) g_artwork.large_open = false;
}
