/*
 * Turns a theme and a content scale into what ImGui needs to draw a frame: a font atlas with emoji
 * pictures in it, a style, and a display size and mouse position in logical units. Building the
 * atlas has a fixed order: fonts first, then reserved rectangles for the emoji sprites, then the
 * build that places them, then the sprite pixels, then the upload by the active renderer backend.
 * Display size and mouse are set separately from the platform's window. The mouse source is a
 * replaceable pair of functions, and file paths are resolved against the assets folder or, without
 * one, the program's own folder.
 */
#include "launcher/window/launcher_ui_scale.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "launcher/services/launcher_boot.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/zorvat_emoji_input.h"

std::string s_assets_directory;

// The second pair takes in dashes, curly quotes and the ellipsis U+2026. ImGui keeps only a
// pointer to a range list until the atlas is built, so these arrays have static storage.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
const ImWchar kSymbolRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x25A0,
                                 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0x2B00, 0x2BFF, 0};
// ImGui 1.86 keeps 16-bit glyphs: these ranges need a 32-bit ImWchar build and are skipped otherwise.
const ImWchar kEmojiRanges[] = {
#if IM_UNICODE_CODEPOINT_MAX > 0xFFFF
    ImWchar(0x1F300),
    ImWchar(0x1F5FF),
    ImWchar(0x1F600),
    ImWchar(0x1F64F),
    ImWchar(0x1F680),
    ImWchar(0x1F6FF),
    ImWchar(0x1F900),
    ImWchar(0x1F9FF),
#endif
    0};

namespace {

// Keeps the backend line to one per process, although the atlas may be rebuilt many times.
bool s_backend_line_printed = false;

uint32_t sdl_global_mouse(int* x, int* y) {
    return SDL_GetGlobalMouseState(x, y);
}

LauncherGlobalMouse s_mouse = {sdl_global_mouse, SDL_GetCurrentVideoDriver};

// A merged font adds its glyphs to the font added before it instead of becoming a font of its own.
// Snapping rounds glyph advances to whole pixels.
ImFontConfig font_config(bool merge, bool snap) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    config.MergeMode = merge;
    config.PixelSnapH = snap;
    return config;
}

} // namespace

// Each null member falls back to the SDL function on its own, so a source of two nulls restores
// the defaults. The returned pair can be passed back later to undo the change.
LauncherGlobalMouse launcher_set_global_mouse(LauncherGlobalMouse source) {
    LauncherGlobalMouse previous = s_mouse;
    s_mouse.state = source.state ? source.state : sdl_global_mouse;
    s_mouse.driver = source.driver ? source.driver : SDL_GetCurrentVideoDriver;
    return previous;
}

// Starts from a fresh style each time and assigns it whole, so repeated calls never add up and
// colours not set here come from the dark preset. Sizes are copied unscaled because the layout
// works in logical units.
void launcher_style_from_theme(const LauncherTheme& t, ImGuiStyle* style) {
    ImGuiStyle s;
    ImGui::StyleColorsDark(&s);
    ImVec4* c = s.Colors;
    c[ImGuiCol_WindowBg] = t.background;
    c[ImGuiCol_ChildBg] = c[ImGuiCol_PopupBg] = c[ImGuiCol_ScrollbarBg] = t.panel;
    c[ImGuiCol_FrameBg] = c[ImGuiCol_Button] = t.control;
    c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = c[ImGuiCol_ButtonHovered] = t.control_hovered;
    c[ImGuiCol_Header] = c[ImGuiCol_HeaderHovered] = c[ImGuiCol_ScrollbarGrabHovered] = t.control_hovered;
    c[ImGuiCol_Border] = c[ImGuiCol_Separator] = c[ImGuiCol_ScrollbarGrab] = t.border;
    c[ImGuiCol_CheckMark] = c[ImGuiCol_ButtonActive] = c[ImGuiCol_HeaderActive] = t.accent;
    c[ImGuiCol_Text] = t.text;
    c[ImGuiCol_TextDisabled] = t.text_muted;
    c[ImGuiCol_NavCursor] = t.focus_ring;
    s.WindowPadding = ImVec2(t.space_l, t.space_l);
    s.WindowRounding = s.ChildRounding = t.radius_panel;
    s.FramePadding = ImVec2(t.space_m, t.space_s);
    s.ItemSpacing = ImVec2(t.space_m, t.space_s);
    s.FrameRounding = s.GrabRounding = t.radius_control;
    s.ChildBorderSize = s.FrameBorderSize = 1;
    *style = s;
}

// Must run outside an ImGui frame, since the atlas is locked between NewFrame and Render. Clearing
// it frees the fonts, so any ImFont pointer kept from before is invalid afterwards.
void apply_scale(const LauncherTheme& theme, float scale, const char* ui_font, const char* japanese_font,
                 const char* symbols_font, const char* emoji_font) {
    // Written as a negated test so that NaN also becomes 1, along with zero and negative scales.
    if (!(scale > 0)) scale = 1;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();

    // Each file is checked before the atlas gets it; one that is missing or does not pass is left out.
    float size = theme.font_size;
    ImFont* font = imgui_compat_add_font_file(ui_font, size, scale, font_config(false, false), kRanges);
    // The merges below need a font to merge into, so a UI font that fails is replaced by ImGui's
    // built-in one.
    if (!font) font = imgui_compat_add_default_font(size, scale, font_config(false, false));

    imgui_compat_add_font_file(japanese_font, size, scale, font_config(true, false),
                               atlas->GetGlyphRangesJapanese());
    imgui_compat_add_font_file(symbols_font, size, scale, font_config(true, true), kSymbolRanges);
    // Without 32-bit glyphs the list holds only its terminator, and the font is then not merged at
    // all.
    if (kEmojiRanges[0])
        imgui_compat_add_font_file(emoji_font, size, scale, font_config(true, true), kEmojiRanges);

    // Adding 0.5 before the cut rounds to the nearest pixel: 15.5 gives 16 and 15.4 gives 15.
    emoji_set_pixel_size(int(size + 0.5f));
    bool any_glyph = false;
    for (EmojiSprite& sprite : g_emoji_sprites) {
        // Indices from the previous atlas are dropped first; a sprite skipped below keeps -1,
        // which the copy loop tests.
        sprite.atlas_glyph = -1;
        const uint32_t glyph = emoji_atlas_code_point(sprite.code_point);
        if (!sprite.rendered || glyph > IM_UNICODE_CODEPOINT_MAX) continue;
        // Only reserves a rectangle; its place is known after the build. The offset centres the
        // picture in the line: size 16 with a sprite 12 high gives 2 above it. The advance leaves
        // one unit after the picture.
        sprite.atlas_glyph = imgui_compat_add_custom_glyph(
            font, ImWchar(glyph), sprite.width, sprite.height, float(sprite.width + 1),
            ImVec2(0, (size - float(sprite.height)) / 2), scale);
        any_glyph = true;
    }

    atlas->Build();
    if (any_glyph) {
        unsigned char* pixels = nullptr;
        int atlas_w = 0, atlas_h = 0;
        // Returns the atlas's own RGBA buffer, which the backend uploads further down, so the
        // sprites have to be written into it before that.
        atlas->GetTexDataAsRGBA32(&pixels, &atlas_w, &atlas_h);
        for (const EmojiSprite& sprite : g_emoji_sprites) {
            if (!sprite.rendered || sprite.atlas_glyph < 0) continue;
            const ImFontAtlasCustomRect* rect = atlas->GetCustomRectByIndex(sprite.atlas_glyph);
            if (!rect || !rect->IsPacked()) continue;
            int w = sprite.width < rect->Width ? sprite.width : rect->Width;
            int h = sprite.height < rect->Height ? sprite.height : rect->Height;
            // Copies row by row because sprite and atlas have different strides, at 4 bytes a
            // pixel. In an atlas 512 wide, a rectangle at x 10, y 2 starts at byte (2 * 512 + 10)
            // * 4 = 4136. Width and height are held to the smaller of sprite and rectangle, so no
            // neighbouring glyph is overwritten.
            for (int row = 0; row < h; ++row)
                memcpy(pixels + (size_t(rect->Y + row) * size_t(atlas_w) + rect->X) * 4,
                       sprite.pixels.data() + size_t(row) * size_t(sprite.width) * 4, size_t(w) * 4);
        }
    }

    g_emoji_atlas_dirty = false;
    if (!s_backend_line_printed) {
        s_backend_line_printed = true;
        fprintf(stderr, "[zui] color emoji backend: %s; flags: %s\n", zorvat_emoji_backend_name(),
                zorvat_emoji_flags_available() ? "bundled sheet" : "provider");
    }

    // The old texture still shows the previous atlas, so it is destroyed and created anew. With no
    // backend name, or another one, nothing is uploaded here.
    const char* renderer = ImGui::GetIO().BackendRendererName;
    if (renderer && strcmp(renderer, "imgui_impl_opengl3") == 0) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    } else if (renderer && strcmp(renderer, "imgui_impl_sdlrenderer") == 0) {
        ImGui_ImplSDLRenderer_DestroyFontsTexture();
        ImGui_ImplSDLRenderer_CreateFontsTexture();
    }

    launcher_style_from_theme(theme, &ImGui::GetStyle());
    imgui_compat_link_color() = theme.accent2;
}

void apply_logical_display(const LauncherPlatform* p) {
    if (!p || !p->window) return;
    ImGuiIO& io = ImGui::GetIO();
    // A minimized window gets an empty display, and the scale and the mouse keep their last
    // values.
    if (SDL_GetWindowFlags(p->window) & SDL_WINDOW_MINIMIZED) {
        io.DisplaySize = ImVec2(0, 0);
        return;
    }
    io.DisplaySize = ImVec2(float(p->logical_width), float(p->logical_height));
    io.DisplayFramebufferScale = ImVec2(p->content_scale, p->content_scale);

    static const char* const kWhitelist[] = {"windows", "cocoa", "x11", "DIVE", "VMAN"};
    const char* driver = s_mouse.driver();
    bool global = false;
    // Names are compared as prefixes. A driver that matches none, such as "wayland", leaves the
    // mouse to the ordinary window events.
    for (const char* name : kWhitelist)
        if (driver && strncmp(driver, name, strlen(name)) == 0) global = true;
    if (!global || !(SDL_GetWindowFlags(p->window) & SDL_WINDOW_INPUT_FOCUS)) return;
    int wx = 0, wy = 0, mx = 0, my = 0;
    SDL_GetWindowPosition(p->window, &wx, &wy);
    s_mouse.state(&mx, &my);
    float scale = p->window_scale;
    // Global coordinates become window coordinates, then logical ones: a pointer at x 300 over a
    // window at x 100 with scale 2 gives 100.
    ImGuiCompat::AddMousePosEvent(float(mx - wx) / scale, float(my - wy) / scale);
}

std::string asset(const char* path) {
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\') c = '/';
    // Absolute means a leading slash or a drive such as "C:/"; such a path is returned with only
    // its slashes changed.
    bool absolute = (!p.empty() && p[0] == '/') ||
                    (p.size() > 2 && isalpha((unsigned char)p[0]) && p[1] == ':' && p[2] == '/');
    if (absolute) return p;
    if (!s_assets_directory.empty()) {
        char resolved[4096];
        if (!launcher_assets_dir_resolve(s_assets_directory.c_str(), resolved, sizeof resolved)) return p;
        std::filesystem::path folder = std::filesystem::u8path(resolved);
        // The "assets/" prefix stands for the configured folder, whatever its name: with
        // "/data/pack", "assets/img/a.tga" becomes "/data/pack/img/a.tga". Any other relative path
        // is looked up beside that folder, so "x.ini" becomes "/data/x.ini".
        std::filesystem::path joined = p.rfind("assets/", 0) == 0
                                           ? folder / std::filesystem::u8path(p.substr(7))
                                           : folder.parent_path() / std::filesystem::u8path(p);
        std::u8string text = joined.u8string();
        return std::string(text.begin(), text.end());
    }
    std::string base;
    // SDL allocates this string and the caller frees it. If it is null, the base stays empty and
    // the path remains relative to the working directory.
    if (char* sdl_base = SDL_GetBasePath()) {
        base = sdl_base;
        SDL_free(sdl_base);
    }
    for (char& c : base)
        if (c == '\\') c = '/';
    if (!base.empty() && base.back() != '/') base += '/';
    return base + p;
}
