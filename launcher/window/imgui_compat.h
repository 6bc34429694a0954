// The one place that knows which Dear ImGui the launcher is built against. The launcher's pages are written
// for the 1.9x interface; this build has 1.86, so everything they use that 1.86 lacks or names differently is
// given here, over 1.86's own calls. Pages include this header instead of imgui.h.
#pragma once

#include <cstdint>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>
#include <imgui_internal.h>

static_assert(IMGUI_VERSION_NUM >= 18600 && IMGUI_VERSION_NUM < 18700, "imgui_compat.h is written for 1.86");

// --- Version

// Checks the compiled headers against the library that is linked, as IMGUI_CHECKVERSION does; the pages'
// own version text does not apply to this build.
bool imgui_compat_check_version();

// --- Input
//
// 1.86's SDL2 back end polls the pointer from SDL or the X server (events pushed into SDL never move it),
// ignores motion events, knows three buttons and sets a key's state as its event arrives, so a key pressed
// and released between two frames is never seen. The launcher instead sends every input event through
// `imgui_compat_process_event`, which queues it, and `imgui_compat_new_frame` applies the queue after the
// back end's new frame: at most one down/up change per key and per button in each frame, the rest waiting for
// the next one, as 1.87 trickles its input queue.

// Queues mouse, key, wheel and text events, and hands every other event to the back end. True when the
// event was for ImGui at all.
bool imgui_compat_process_event(const SDL_Event* event);
// Call after ImGui_ImplSDL2_NewFrame and before ImGui::NewFrame.
void imgui_compat_new_frame();
// Window coordinates of pointer events are multiplied by this (the logical display's scale).
void imgui_compat_set_mouse_scale(float x, float y);
// Forgets the queue and every held key and button.
void imgui_compat_reset_input();
// With a positive `seconds`, every frame lasts that long on ImGui's clock, whatever the wall clock says: a
// key or pad button held for N frames is held for N times that, so 1.86's key repeat neither fires nor
// stays away because a loaded machine drew the frames slowly. For tests that drive the launcher's own
// loop; 0, the default, keeps the back end's measured time.
void imgui_compat_set_frame_time(float seconds);
// The same for a press that something outside ImGui's frames used up (a window of its own opened or closed
// on it): the keys still held stay silent, repeats included, until they are released.
void imgui_compat_spend_held_keys();

// The 1.87 calls, over the queue. Buttons are ImGui's 0..4 (left, right, middle, X1, X2); keys are SDL
// scancodes.
namespace ImGuiCompat {
void AddMousePosEvent(float x, float y);
void AddMouseButtonEvent(int button, bool down);
void AddMouseWheelEvent(float x, float y);
void AddKeyEvent(int scancode, bool down);
void AddInputCharactersUTF8(const char* text);
} // namespace ImGuiCompat

// Named keys, through the back end's key map. A press that has already done something in this frame is
// used up, and imgui_compat_key_pressed answers false for it: navigation pressed an item with it (Return
// picked a list entry, opened a list or pressed a button), or a popup opened or closed since the frame
// began (the press that closed a list). So the Return that picks a controller does not also start the game.
bool imgui_compat_key_down(ImGuiKey key);
bool imgui_compat_key_pressed(ImGuiKey key, bool repeat = true);
bool imgui_compat_key_released(ImGuiKey key);

// --- Lists

namespace ImGuiCompat {
// ImGui::Selectable, and an entry that is `selected` inside a popup (a combo's list) is where the navigation
// cursor starts when the list opens: 1.86 starts on the first entry unless told. Lists use these instead of
// ImGui's own.
bool Selectable(const char* label, bool selected = false, ImGuiSelectableFlags flags = 0,
                const ImVec2& size = ImVec2(0, 0));
bool Selectable(const char* label, bool* selected, ImGuiSelectableFlags flags = 0,
                const ImVec2& size = ImVec2(0, 0));
} // namespace ImGuiCompat

// --- Child windows

using ImGuiChildFlags = int;
enum ImGuiChildFlagsCompat_ : int {
    ImGuiChildFlags_None = 0,
    ImGuiChildFlags_Borders = 1 << 0,
    ImGuiChildFlags_AlwaysUseWindowPadding = 1 << 1,
    ImGuiChildFlags_AutoResizeY = 1 << 5, // 32, as in 1.9x
};

namespace ImGuiCompat {
// 1.9x's four-argument form. An auto-height child takes the content height its id had on the previous
// frame (nothing is known on the first), plus its padding. The child is flat for navigation: its controls
// are stops of its parent's, and the child itself is none (1.86 would otherwise make it a stop that Return
// enters and Escape leaves only to the child again).
bool BeginChild(const char* id, ImVec2 size = ImVec2(0, 0), ImGuiChildFlags child_flags = 0,
                ImGuiWindowFlags window_flags = 0);
void EndChild();
} // namespace ImGuiCompat

// --- Font density
//
// 1.86 has no rasteriser density: a font for a display of density D is rasterised at size x D and drawn at
// scale 1 / D, so its metrics stay in logical units. Custom glyphs follow the same rule.

ImFont* imgui_compat_add_default_font(float size, float density);
// A font file goes to the atlas only through launcher_font_load (launcher/services/launcher_font_file.h),
// checked over the ranges it bakes (ImGui's default ones when none are given): null for a file that is
// missing or does not pass, which says so in one line; the caller then has ImGui's built-in font.
ImFont* imgui_compat_add_font_file(const char* path, float size, float density,
                                   const ImWchar* ranges = nullptr);
// The same with the caller's settings (oversampling, merging, pixel snapping); its size is replaced.
ImFont* imgui_compat_add_font_file(const char* path, float size, float density, ImFontConfig config,
                                   const ImWchar* ranges);
ImFont* imgui_compat_add_default_font(float size, float density, ImFontConfig config);
// Returns the custom rectangle's index; width, height and advance are logical.
int imgui_compat_add_custom_glyph(ImFont* font, ImWchar codepoint, int width, int height, float advance,
                                  ImVec2 offset, float density);

// --- Text links

// The colour of links; 1.86 has no such style colour.
ImVec4& imgui_compat_link_color();
namespace ImGuiCompat {
// Selectable text in the link colour, underlined while hovered. True when clicked.
bool TextLink(const char* label);
// The same; a click opens the address through `launcher_open_url`.
bool TextLinkOpenURL(const char* label, const char* url = nullptr);
} // namespace ImGuiCompat

// Every address the launcher opens goes here; the default hands it to SDL_OpenURL. Returns the previous hook.
using LauncherOpenUrl = void (*)(const char* url);
LauncherOpenUrl launcher_set_open_url_hook(LauncherOpenUrl hook);
// False for an empty address, or when SDL's opener failed (SDL_GetError says why, when it knows).
bool launcher_open_url(const char* url);

// --- Navigation cursor and progress

inline constexpr ImGuiCol ImGuiCol_NavCursor = ImGuiCol_NavHighlight;
// Shows the keyboard navigation cursor even after the mouse moved; call once per frame, after NewFrame.
void imgui_compat_keep_nav_cursor_visible();
// Gives the keyboard focus to the item just drawn, with the navigation cursor shown, so that Space and Enter
// activate it.
void imgui_compat_focus_last_item();
// Whether no item holds the keyboard focus: there is no focused item, or the one that had it has not been
// drawn so far in this frame (it went away). Items drawn later in the frame are not known yet.
bool imgui_compat_focus_is_free();

// While no popup is open, the navigation cursor goes from control to control in the order they are drawn,
// which on a page is its reading order: Down, Right and Tab (and a pad's down and right) to the next one, Up,
// Left and Shift+Tab to the one before, round at either end; with no control shown under the cursor, forward
// starts at the first and back at the last. Child windows are never stops (ImGuiCompat::BeginChild makes them
// flat for navigation), and a disabled control is passed over, a frame each. Tab into a text field or slider
// starts typing there, as 1.86's own tabbing does; an arrow only lands on it. Inside a popup the moves stay
// 1.86's own. Escape, once no popup is left open and no item is active, takes the cursor off, so that
// nothing holds the keyboard. Call imgui_compat_nav_new_frame right after ImGui::NewFrame and
// imgui_compat_nav_end_frame once the frame's windows are drawn, before ImGui::Render.
void imgui_compat_nav_new_frame();
void imgui_compat_nav_end_frame();
// Takes the navigation cursor off, as Escape does: for an Escape that something else took (a binding
// capture it ended).
void imgui_compat_nav_let_go();

namespace ImGuiCompat {
// A negative fraction draws the endless bar, moving with ImGui's time.
void ProgressBar(float fraction, const ImVec2& size = ImVec2(-FLT_MIN, 0), const char* overlay = nullptr);
} // namespace ImGuiCompat
// Where the endless bar's moving part lies at `time`, as fractions 0..1 of the bar.
void imgui_compat_indeterminate_span(double time, float* start, float* end);

// --- Tooltips and overlap

// 1.9x's delay flags, in bits that 1.86's hovered flags leave free.
enum ImGuiHoveredFlagsCompat_ : int {
    ImGuiHoveredFlags_DelayShort = 1 << 20,  // 0.15 s
    ImGuiHoveredFlags_DelayNormal = 1 << 21, // 0.40 s
    ImGuiHoveredFlags_ForTooltip = ImGuiHoveredFlags_DelayNormal,
};
inline constexpr float kImGuiCompatDelayShort = 0.15f;
inline constexpr float kImGuiCompatDelayNormal = 0.40f;

inline constexpr ImGuiSelectableFlags ImGuiSelectableFlags_AllowOverlap =
    ImGuiSelectableFlags_AllowItemOverlap;
inline constexpr ImGuiTreeNodeFlags ImGuiTreeNodeFlags_AllowOverlap = ImGuiTreeNodeFlags_AllowItemOverlap;

namespace ImGuiCompat {
// The delays count from the moment the item became the hovered id.
bool IsItemHovered(int flags = 0);
// Shows a tooltip for the last item once it has been hovered for the normal delay.
void SetItemTooltip(const char* format, ...) IM_FMTARGS(1);
// 1.9x asks before the item (SetNextItemAllowOverlap); 1.86 after it. Call right after the item.
void SetItemAllowOverlap();
} // namespace ImGuiCompat

// --- Input text
//
// The edit callback's flag differs between the versions (0x800000 in 1.9x); use the name only.
inline constexpr ImGuiInputTextFlags kImGuiCompatCallbackEdit = ImGuiInputTextFlags_CallbackEdit;
