#include "launcher/window/imgui_compat.h"

#include <algorithm>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "launcher/services/launcher_font_file.h"

namespace {

// --- The input queue

struct QueuedInput {
    enum Kind { Pos, Button, Wheel, Key, Text } kind;
    float x = 0, y = 0;
    int code = 0; // button 0..4 or scancode
    bool down = false;
    std::string text;
};

struct InputState {
    std::deque<QueuedInput> queue;
    ImVec2 mouse{-FLT_MAX, -FLT_MAX};
    bool buttons[5] = {};
    float scale_x = 1, scale_y = 1;
    float frame_time = 0;              // a fixed frame length, 0 for the back end's measure
    ImVector<ImGuiID> popups_at_start; // the popups open when the frame began
    bool pressed[512] = {};            // by scancode: the last event taken in was a press
    bool spent[512] = {}; // by scancode: held when its press was used up; its events wait for the release
};
static_assert(sizeof InputState::pressed == sizeof ImGuiIO::KeysDown, "one entry per key of ImGui's");

InputState& input() {
    static InputState state;
    return state;
}

// SDL numbers left, middle, right, X1, X2 from 1; ImGui left, right, middle, X1, X2 from 0.
int button_of(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return ImGuiMouseButton_Left;
    case SDL_BUTTON_RIGHT: return ImGuiMouseButton_Right;
    case SDL_BUTTON_MIDDLE: return ImGuiMouseButton_Middle;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// --- Child heights, by id, from the previous frame

struct ChildRecord {
    float content_height = -1;
    float padding = 0;
};
std::unordered_map<ImGuiID, ChildRecord>& children() {
    static std::unordered_map<ImGuiID, ChildRecord> records;
    return records;
}
ImVector<ImGuiID>& open_children() {
    static ImVector<ImGuiID> stack;
    return stack;
}

ImVec4 g_link_color(0.26f, 0.59f, 0.98f, 1.00f);

bool g_open_failed = false;
void open_with_sdl(const char* url) {
    g_open_failed = SDL_OpenURL(url) != 0;
}
LauncherOpenUrl g_open_url = open_with_sdl;

// --- Tooltips: the item that is hovered and since when, for items that take no hovered id.
ImGuiID g_hover_item = 0;
double g_hover_since = 0;

} // namespace

bool imgui_compat_check_version() {
    return ImGui::DebugCheckVersionAndDataLayout(IMGUI_VERSION, sizeof(ImGuiIO), sizeof(ImGuiStyle),
                                                 sizeof(ImVec2), sizeof(ImVec4), sizeof(ImDrawVert),
                                                 sizeof(ImDrawIdx));
}

// --- Input

bool imgui_compat_process_event(const SDL_Event* event) {
    if (!event) return false;
    InputState& s = input();
    switch (event->type) {
    case SDL_MOUSEMOTION:
        ImGuiCompat::AddMousePosEvent(float(event->motion.x), float(event->motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = button_of(event->button.button);
        if (button < 0) return false;
        // A click also says where it happened.
        ImGuiCompat::AddMousePosEvent(float(event->button.x), float(event->button.y));
        ImGuiCompat::AddMouseButtonEvent(button, event->type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEWHEEL:
        ImGuiCompat::AddMouseWheelEvent(float(event->wheel.x), float(event->wheel.y));
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        ImGuiCompat::AddKeyEvent(event->key.keysym.scancode, event->type == SDL_KEYDOWN);
        return true;
    case SDL_TEXTINPUT: ImGuiCompat::AddInputCharactersUTF8(event->text.text); return true;
    default: (void)s; return ImGui_ImplSDL2_ProcessEvent(event);
    }
}

void ImGuiCompat::AddMousePosEvent(float x, float y) {
    InputState& s = input();
    s.queue.push_back({QueuedInput::Pos, x * s.scale_x, y * s.scale_y});
}

void ImGuiCompat::AddMouseButtonEvent(int button, bool down) {
    if (button >= 0 && button < 5) input().queue.push_back({QueuedInput::Button, 0, 0, button, down});
}

void ImGuiCompat::AddMouseWheelEvent(float x, float y) {
    input().queue.push_back({QueuedInput::Wheel, x, y});
}

void ImGuiCompat::AddKeyEvent(int scancode, bool down) {
    if (scancode <= 0 || scancode >= IM_ARRAYSIZE(ImGuiIO::KeysDown)) return;
    InputState& s = input();
    s.pressed[scancode] = down;
    if (s.spent[scancode]) {
        if (!down) s.spent[scancode] = false;
        return; // the system's repeats and the release of a press that something else used up
    }
    s.queue.push_back({QueuedInput::Key, 0, 0, scancode, down});
}

void ImGuiCompat::AddInputCharactersUTF8(const char* text) {
    if (text && *text) input().queue.push_back({QueuedInput::Text, 0, 0, 0, false, text});
}

void imgui_compat_set_mouse_scale(float x, float y) {
    input().scale_x = x > 0 ? x : 1;
    input().scale_y = y > 0 ? y : 1;
}

void imgui_compat_set_frame_time(float seconds) {
    input().frame_time = seconds > 0 ? seconds : 0;
}

void imgui_compat_reset_input() {
    InputState& s = input();
    s.queue.clear();
    s.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& held : s.buttons)
        held = false;
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        for (bool& down : io.KeysDown)
            down = false;
    }
}

void imgui_compat_spend_held_keys() {
    imgui_compat_reset_input();
    InputState& s = input();
    for (size_t i = 0; i < sizeof s.pressed; ++i)
        s.spent[i] = s.spent[i] || s.pressed[i];
}

// Takes events from the front of the queue until one would change a key or button a second time, or move
// the pointer after a button changed: those wait for the next frame, so every change is seen by one frame.
void imgui_compat_new_frame() {
    InputState& s = input();
    ImGuiIO& io = ImGui::GetIO();
    bool button_changed[5] = {};
    bool any_button_changed = false;
    std::unordered_map<int, bool> key_changed;
    while (!s.queue.empty()) {
        QueuedInput& e = s.queue.front();
        if (e.kind == QueuedInput::Pos) {
            if (any_button_changed) break;
            s.mouse = ImVec2(e.x, e.y);
        } else if (e.kind == QueuedInput::Button) {
            if (button_changed[e.code]) break;
            if (s.buttons[e.code] != e.down) button_changed[e.code] = any_button_changed = true;
            s.buttons[e.code] = e.down;
        } else if (e.kind == QueuedInput::Wheel) {
            io.MouseWheelH += e.x;
            io.MouseWheel += e.y;
        } else if (e.kind == QueuedInput::Key) {
            if (key_changed[e.code]) break;
            if (io.KeysDown[e.code] != e.down) key_changed[e.code] = true;
            io.KeysDown[e.code] = e.down;
        } else {
            io.AddInputCharactersUTF8(e.text.c_str());
        }
        s.queue.pop_front();
    }
    if (s.frame_time > 0) io.DeltaTime = s.frame_time;
    // The popups as this frame finds them, before NewFrame's navigation closes one on Escape.
    s.popups_at_start.clear();
    for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
        s.popups_at_start.push_back(popup.PopupId);
    // What the back end polled from the system is replaced by what the events said.
    io.MousePos = s.mouse;
    for (int i = 0; i < 5; ++i)
        io.MouseDown[i] = s.buttons[i];
    const SDL_Keymod mods =
        SDL_Keymod((io.KeysDown[SDL_SCANCODE_LSHIFT] || io.KeysDown[SDL_SCANCODE_RSHIFT] ? KMOD_SHIFT : 0) |
                   (io.KeysDown[SDL_SCANCODE_LCTRL] || io.KeysDown[SDL_SCANCODE_RCTRL] ? KMOD_CTRL : 0) |
                   (io.KeysDown[SDL_SCANCODE_LALT] || io.KeysDown[SDL_SCANCODE_RALT] ? KMOD_ALT : 0) |
                   (io.KeysDown[SDL_SCANCODE_LGUI] || io.KeysDown[SDL_SCANCODE_RGUI] ? KMOD_GUI : 0));
    io.KeyShift = mods & KMOD_SHIFT;
    io.KeyCtrl = mods & KMOD_CTRL;
    io.KeyAlt = mods & KMOD_ALT;
    io.KeySuper = mods & KMOD_GUI;
    // 1.86 activates the focused item with Space only; later versions also take Enter and keypad Enter. The
    // back end clears the navigation inputs before every frame, so this only adds to what it set.
    if ((io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) &&
        (io.KeysDown[SDL_SCANCODE_RETURN] || io.KeysDown[SDL_SCANCODE_KP_ENTER]))
        io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
}

bool imgui_compat_key_down(ImGuiKey key) {
    return ImGui::IsKeyDown(ImGui::GetKeyIndex(key));
}

namespace {

// Whether this frame's key press has done something already: navigation pressed an item, or the open
// popups are no longer those the frame began with.
bool key_press_used() {
    const ImGuiContext& g = *GImGui;
    if (g.NavActivateId != 0) return true;
    const ImVector<ImGuiID>& before = input().popups_at_start;
    if (before.Size != g.OpenPopupStack.Size) return true;
    for (int i = 0; i < before.Size; ++i)
        if (before[i] != g.OpenPopupStack[i].PopupId) return true;
    return false;
}

} // namespace

bool imgui_compat_key_pressed(ImGuiKey key, bool repeat) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat) && !key_press_used();
}

bool imgui_compat_key_released(ImGuiKey key) {
    return ImGui::IsKeyReleased(ImGui::GetKeyIndex(key));
}

// --- Lists

namespace {

// The entry just drawn, when it is the chosen one of a popup's list and can take the cursor, is where the
// cursor starts: 1.86 only asks while the list is opening, and it scrolls the entry into view.
void start_on_chosen(bool selected) {
    const ImGuiContext& g = *GImGui;
    if (selected && g.CurrentWindow && (g.CurrentWindow->Flags & ImGuiWindowFlags_Popup) &&
        !(g.LastItemData.InFlags & (ImGuiItemFlags_Disabled | ImGuiItemFlags_NoNav)))
        ImGui::SetItemDefaultFocus();
}

} // namespace

bool ImGuiCompat::Selectable(const char* label, bool selected, ImGuiSelectableFlags flags,
                             const ImVec2& size) {
    const bool pressed = ImGui::Selectable(label, selected, flags, size);
    start_on_chosen(selected);
    return pressed;
}

bool ImGuiCompat::Selectable(const char* label, bool* selected, ImGuiSelectableFlags flags,
                             const ImVec2& size) {
    const bool chosen = selected && *selected;
    const bool pressed = ImGui::Selectable(label, selected, flags, size);
    start_on_chosen(chosen);
    return pressed;
}

// --- Child windows

bool ImGuiCompat::BeginChild(const char* id, ImVec2 size, ImGuiChildFlags child_flags,
                             ImGuiWindowFlags window_flags) {
    ImGuiWindow* parent = ImGui::GetCurrentWindow();
    ImGuiID key = parent->GetID(id);
    if (child_flags & ImGuiChildFlags_AlwaysUseWindowPadding)
        window_flags |= ImGuiWindowFlags_AlwaysUseWindowPadding;
    if (child_flags & ImGuiChildFlags_AutoResizeY) {
        auto found = children().find(key);
        // At least one pixel: a height of 0 would make ImGui fill the rest of the parent.
        if (found != children().end() && found->second.content_height >= 0)
            size.y = std::max(1.0f, found->second.content_height + 2 * found->second.padding);
        else
            size.y = 1; // nothing measured yet: the next frame has the height
        window_flags |= ImGuiWindowFlags_NoScrollbar;
    }
    window_flags |= ImGuiWindowFlags_NavFlattened;
    bool open = ImGui::BeginChild(id, size, (child_flags & ImGuiChildFlags_Borders) != 0, window_flags);
    open_children().push_back(key);
    return open;
}

void ImGuiCompat::EndChild() {
    ImGuiWindow* child = ImGui::GetCurrentWindow();
    if (!open_children().empty()) {
        ChildRecord& record = children()[open_children().back()];
        // The cursor's furthest point is this frame's content height; ContentSize lags one frame behind it.
        record.content_height = child->DC.CursorMaxPos.y - child->DC.CursorStartPos.y;
        record.padding = child->WindowPadding.y;
        open_children().pop_back();
    }
    ImGui::EndChild();
}

// --- Font density

ImFont* imgui_compat_add_default_font(float size, float density) {
    if (density <= 0) density = 1;
    ImFontConfig config;
    config.SizePixels = size * density;
    ImFont* font = ImGui::GetIO().Fonts->AddFontDefault(&config);
    font->Scale = 1.0f / density;
    return font;
}

namespace {

// The font at `path` in the atlas once launcher_font_load has read and checked it over the glyph ranges the
// atlas will bake; null, with one line said, when it does not pass (nothing is said for a missing file).
ImFont* add_checked_font(const char* path, ImFontConfig config, const ImWchar* ranges) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const ImWchar* baked = ranges               ? ranges
                           : config.GlyphRanges ? config.GlyphRanges
                                                : atlas->GetGlyphRangesDefault();
    std::vector<LauncherFontRange> pairs;
    for (const ImWchar* range = baked; range[0]; range += 2)
        pairs.push_back({range[0], range[1]});
    std::optional<std::vector<uint8_t>> bytes =
        launcher_font_load(path, LauncherFontUse::kAtlas, pairs,
                           config.MergeMode ? "its glyphs are left out" : "using ImGui's built-in font");
    if (!bytes) return nullptr;
    // Named after the file, as AddFontFromFileTTF names it; the atlas owns and frees the copy.
    if (config.Name[0] == '\0') {
        const char* name = std::strrchr(path, '/');
        std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", name ? name + 1 : path,
                      config.SizePixels);
    }
    void* data = IM_ALLOC(bytes->size());
    std::memcpy(data, bytes->data(), bytes->size());
    config.FontDataOwnedByAtlas = true;
    return atlas->AddFontFromMemoryTTF(data, int(bytes->size()), config.SizePixels, &config, ranges);
}

} // namespace

ImFont* imgui_compat_add_font_file(const char* path, float size, float density, const ImWchar* ranges) {
    if (density <= 0) density = 1;
    ImFontConfig config;
    config.SizePixels = size * density;
    ImFont* font = add_checked_font(path, config, ranges);
    if (font) font->Scale = 1.0f / density;
    return font;
}

ImFont* imgui_compat_add_font_file(const char* path, float size, float density, ImFontConfig config,
                                   const ImWchar* ranges) {
    if (density <= 0) density = 1;
    config.SizePixels = size * density;
    ImFont* font = add_checked_font(path, config, ranges);
    if (font && !config.MergeMode) font->Scale = 1.0f / density;
    return font;
}

ImFont* imgui_compat_add_default_font(float size, float density, ImFontConfig config) {
    if (density <= 0) density = 1;
    config.SizePixels = size * density;
    ImFont* font = ImGui::GetIO().Fonts->AddFontDefault(&config);
    if (font) font->Scale = 1.0f / density;
    return font;
}

int imgui_compat_add_custom_glyph(ImFont* font, ImWchar codepoint, int width, int height, float advance,
                                  ImVec2 offset, float density) {
    if (density <= 0) density = 1;
    return ImGui::GetIO().Fonts->AddCustomRectFontGlyph(font, codepoint, int(std::lround(width * density)),
                                                        int(std::lround(height * density)), advance * density,
                                                        ImVec2(offset.x * density, offset.y * density));
}

// --- Text links

ImVec4& imgui_compat_link_color() {
    return g_link_color;
}

bool ImGuiCompat::TextLink(const char* label) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const char* end = ImGui::FindRenderedTextEnd(label);
    ImVec2 size = ImGui::CalcTextSize(label, end, false);
    ImVec2 pos = window->DC.CursorPos;
    ImRect bb(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGuiID id = window->GetID(label);
    ImGui::ItemSize(size, 0.0f);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    ImGui::RenderNavHighlight(bb, id, ImGuiNavHighlightFlags_TypeThin);
    ImU32 color = ImGui::GetColorU32(g_link_color);
    if (hovered) {
        float y = bb.Max.y - 1.0f;
        window->DrawList->AddLine(ImVec2(bb.Min.x, y), ImVec2(bb.Max.x, y), color);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::RenderText(bb.Min, label, end);
    ImGui::PopStyleColor();
    return pressed;
}

bool ImGuiCompat::TextLinkOpenURL(const char* label, const char* url) {
    bool pressed = TextLink(label);
    if (pressed) launcher_open_url(url ? url : label);
    return pressed;
}

LauncherOpenUrl launcher_set_open_url_hook(LauncherOpenUrl hook) {
    LauncherOpenUrl previous = g_open_url;
    g_open_url = hook ? hook : open_with_sdl;
    return previous;
}

bool launcher_open_url(const char* url) {
    if (!url || !*url) return false;
    g_open_failed = false;
    g_open_url(url);
    return !g_open_failed;
}

// --- Navigation cursor and progress

void imgui_compat_keep_nav_cursor_visible() {
    if (ImGuiContext* g = ImGui::GetCurrentContext()) g->NavDisableHighlight = false;
}

void imgui_compat_focus_last_item() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!g.LastItemData.ID || !g.CurrentWindow) return;
    ImGui::SetFocusID(g.LastItemData.ID, g.CurrentWindow);
    g.NavDisableHighlight = false;
}

bool imgui_compat_focus_is_free() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    return !g || g->NavId == 0 || !g->NavIdIsAlive || g->NavDisableHighlight;
}

namespace {

// A move this file asked for, seen again on the next frame: a stop on a disabled control is passed over in
// the same direction, and an arrow's stop on a text field does not start typing.
struct ReadingMove {
    int direction = 0; // -1 back, +1 forward, 0 none under way
    bool tab = false;
    int passed = 0; // disabled controls passed over since the key
};
ReadingMove g_reading_move;
ImGuiID g_shown_nav_id = 0; // the item the last frame drew with the cursor shown, 0 for none

constexpr int kMostPassed = 256;

// 1.86's tabbing request with the flag its SetKeyboardFocusHere uses, which stops on every item rather than
// on text fields alone. Forward it counts to the item after the current one, or from the first when its
// direction is 0, and takes the first as the way round; back it keeps the last item before the current
// one, or the last of all.
void submit_reading_move(ImGuiContext& g, int direction, bool from_control) {
    g.NavInitRequest = g.NavInitRequestFromMove = false; // 1.86 asks for one when a move starts from nothing
    g.NavInitResultId = 0;
    ImGui::NavMoveRequestSubmit(ImGuiDir_None, direction < 0 ? ImGuiDir_Up : ImGuiDir_Down,
                                ImGuiNavMoveFlags_Tabbing | ImGuiNavMoveFlags_FocusApi,
                                ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY);
    g.NavTabbingDir = direction > 0 && !from_control ? 0 : direction;
    g.NavTabbingCounter = 0;
    g.NavTabbingResultFirst.Clear();
}

// The direction of the move 1.86 made of this frame's keys or pad buttons, with `tab` set for Tab; 0 for
// none, for one inside a popup, and for one that is not from control to control (Page Up and Down, Home and
// End, a move a menu forwarded).
int reading_direction(const ImGuiContext& g, bool* tab) {
    *tab = false;
    if (!g.NavMoveSubmitted || !g.NavWindow || g.OpenPopupStack.Size > 0) return 0;
    const ImGuiNavMoveFlags flags = g.NavMoveFlags;
    if (flags & ImGuiNavMoveFlags_Tabbing) {
        *tab = true;
        return g.IO.KeyShift ? -1 : 1;
    }
    if (flags & (ImGuiNavMoveFlags_Forwarded | ImGuiNavMoveFlags_ScrollToEdgeY |
                 ImGuiNavMoveFlags_AlsoScoreVisibleSet | ImGuiNavMoveFlags_FocusApi))
        return 0;
    switch (g.NavMoveDir) {
    case ImGuiDir_Left:
    case ImGuiDir_Up: return -1;
    case ImGuiDir_Right:
    case ImGuiDir_Down: return 1;
    default: return 0;
    }
}

} // namespace

void imgui_compat_nav_new_frame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    ImGuiContext& g = *context;
    ReadingMove& move = g_reading_move;
    // This frame's NewFrame put the cursor where the last move asked.
    const bool arrived = move.direction != 0 && g.NavJustMovedToId != 0 && g.NavJustMovedToId == g.NavId;
    // 1.86 has a text field or slider that tabbing reaches take typed input from this frame on; an arrow
    // only lands on it, with the cursor shown.
    if (arrived && !move.tab && g.NavActivateInputId == g.NavId) {
        g.NavActivateInputId = 0;
        g.NavActivateFlags = ImGuiActivateFlags_None;
        g.NavDisableHighlight = false;
        g.NavDisableMouseHover = true;
    }
    bool tab = false;
    if (const int direction = reading_direction(g, &tab)) {
        // A key while disabled controls are still being passed over counts from the one reached so far.
        const bool from_control = g.NavId != 0 && (g.NavId == g_shown_nav_id || move.direction != 0);
        move = ReadingMove{direction, tab, 0};
        submit_reading_move(g, direction, from_control);
        return;
    }
    // The item as the move found it, with its flags.
    const ImGuiNavItemData& landed = g.NavMoveResultLocal;
    if (arrived && landed.ID == g.NavId &&
        (landed.InFlags & (ImGuiItemFlags_Disabled | ImGuiItemFlags_NoNav)) && ++move.passed < kMostPassed) {
        g.NavDisableHighlight = true; // no ring on the control passed over
        submit_reading_move(g, move.direction, true);
        return;
    }
    move = ReadingMove{};
}

void imgui_compat_nav_end_frame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    ImGuiContext& g = *context;
    g_shown_nav_id = g.NavIdIsAlive && !g.NavDisableHighlight ? g.NavId : 0;
    // An Escape that closed the last popup takes the cursor off as well, so that Escape then Return plays
    // whatever was open.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) && g.OpenPopupStack.Size == 0 &&
        g.ActiveId == 0)
        imgui_compat_nav_let_go();
}

void imgui_compat_nav_let_go() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    ImGuiContext& g = *context;
    // A window that gets the focus again would give its last item the cursor back.
    for (ImGuiWindow* window = g.NavWindow; window; window = window->ParentWindow)
        window->NavLastIds[0] = 0;
    g.NavId = g.NavFocusScopeId = 0;
    g.NavIdIsAlive = false;
    g.NavDisableHighlight = true;
    g_shown_nav_id = 0;
    g_reading_move = ReadingMove{};
}

// A quarter of the bar sweeps across in one second and comes back from the left.
void imgui_compat_indeterminate_span(double time, float* start, float* end) {
    double phase = time - std::floor(time);
    double from = phase * 1.25 - 0.25;
    *start = float(from < 0 ? 0 : from);
    *end = float(from + 0.25 > 1 ? 1 : from + 0.25);
}

void ImGuiCompat::ProgressBar(float fraction, const ImVec2& size_arg, const char* overlay) {
    if (fraction >= 0) {
        ImGui::ProgressBar(fraction, size_arg, overlay);
        return;
    }
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImVec2 size = ImGui::CalcItemSize(size_arg, ImGui::CalcItemWidth(),
                                      ImGui::GetFontSize() + style.FramePadding.y * 2);
    ImRect bb(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
    ImGui::ItemSize(size, style.FramePadding.y);
    if (!ImGui::ItemAdd(bb, 0)) return;
    ImGui::RenderFrame(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), true, style.FrameRounding);
    bb.Expand(ImVec2(-style.FrameBorderSize, -style.FrameBorderSize));
    float start, end;
    imgui_compat_indeterminate_span(ImGui::GetTime(), &start, &end);
    float width = bb.GetWidth();
    window->DrawList->AddRectFilled(ImVec2(bb.Min.x + width * start, bb.Min.y),
                                    ImVec2(bb.Min.x + width * end, bb.Max.y),
                                    ImGui::GetColorU32(ImGuiCol_PlotHistogram), style.FrameRounding);
    if (overlay) ImGui::RenderTextClipped(bb.Min, bb.Max, overlay, nullptr, nullptr, ImVec2(0.5f, 0.5f), &bb);
}

// --- Tooltips and overlap

bool ImGuiCompat::IsItemHovered(int flags) {
    int delay_bits = flags & (ImGuiHoveredFlags_DelayShort | ImGuiHoveredFlags_DelayNormal);
    bool hovered = ImGui::IsItemHovered(flags & ~delay_bits);
    ImGuiContext& g = *GImGui;
    ImGuiID item = g.LastItemData.ID;
    if (!hovered) {
        if (g_hover_item == item) g_hover_item = 0;
        return false;
    }
    if (!delay_bits) return true;
    float delay =
        (delay_bits & ImGuiHoveredFlags_DelayNormal) ? kImGuiCompatDelayNormal : kImGuiCompatDelayShort;
    float waited;
    if (item && g.HoveredId == item) {
        waited = g.HoveredIdTimer;
    } else {
        if (g_hover_item != item || item == 0) {
            g_hover_item = item;
            g_hover_since = g.Time;
        }
        waited = float(g.Time - g_hover_since);
    }
    return waited >= delay;
}

void ImGuiCompat::SetItemTooltip(const char* format, ...) {
    if (!IsItemHovered(ImGuiHoveredFlags_ForTooltip)) return;
    va_list arguments;
    va_start(arguments, format);
    ImGui::SetTooltipV(format, arguments);
    va_end(arguments);
}

void ImGuiCompat::SetItemAllowOverlap() {
    ImGui::SetItemAllowOverlap();
}
