// Drives Dear ImGui frames for tests: a real window (GL 3.3 core, under tools/with_xvfb.sh) or an offscreen
// SDL software renderer, a fixed clock of 1/60 s per frame, scripted input through the launcher's own input
// path (SDL events into imgui_compat_process_event), items found by their ID path and read back from
// ImGui's own bookkeeping, the texts a frame drew, and captures of what it showed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/window/imgui_compat.h"
#include "tests/support/test_data.h"

namespace test {

enum class UiMode {
    Windowed,  // SDL window, OpenGL 3.3 core, the SDL2 and OpenGL 3 back ends
    Offscreen, // no display: SDL's software renderer and the SDL_Renderer back end
    Attached,  // the window and ImGui context of a frame loop that someone else runs: see attach()
};

struct UiItem {
    bool found = false;
    ImGuiID id = 0;
    ImRect rect;          // in window coordinates of the display
    bool hovered = false; // during the last frame
    bool active = false;
    bool pressed = false; // released this frame after being active the frame before
    bool visible = false; // submitted in the last frame
};

struct UiCapture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the top

    uint32_t pixel(int x, int y) const; // 0xRRGGBBAA
    // Whether every pixel of the rectangle is within `tolerance` (per channel, of 255) of `rgb` (0xRRGGBB).
    bool region_is(int x, int y, int w, int h, uint32_t rgb, int tolerance = 1) const;
    // One character per pixel of row y from x to x + w: the index of the nearest of `palette`.
    std::string row_pattern(int y, int x, int w, const std::vector<uint32_t>& palette) const;
    bool operator==(const UiCapture& other) const = default;
};

// A key's press or release as the system would queue it for `window`.
SDL_Event key_event_for(SDL_Window* window, SDL_Scancode code, bool down);

// The window drawn in the last frame whose name holds `part` (a child: "/dash_l_" in "Main/dash_l_1A2B3C4D"),
// the first of ImGui's list (a parent before its children) when several do, or with `last` the last one (the
// newest of windows of one name under different parents); null when none does.
ImGuiWindow* drawn_window(const char* part, bool last = false);
// The child window drawn in the last frame whose name is `name` under some parent ("parent/name_XXXXXXXX").
ImGuiWindow* drawn_child(const char* name);

class UiHarness {
public:
    explicit UiHarness(UiMode mode, int width = 640, int height = 480);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Sends the scripted input straight to 1.86's back end instead of the compatibility queue.
    void set_backend_only(bool raw) { backend_only_ = raw; }

    // One frame: the pending input batch, the new frame, `draw`, rendering and the drawn texts.
    void frame(const std::function<void()>& draw);
    void frames(int count, const std::function<void()>& draw);
    // The same frame, read back from the renderer before it is shown.
    UiCapture frame_and_capture(const std::function<void()>& draw);
    // Sets ImGui's clock so that the next frame runs at `seconds`.
    void set_time(double seconds);
    // Waits `milliseconds` of wall time before each frame from now on, as a loaded machine would take.
    void set_frame_delay(int milliseconds) { frame_delay_ms_ = milliseconds; }

    // Input, each call one batch of SDL events delivered before the next frame (and trickled from there).
    void move(float x, float y);
    void click(float x, float y, int button = 1);
    // The button's press (down) or release alone, after a move there: a drag is a press, moves, a release.
    void press(float x, float y, bool down, int button = 1);
    // A key's press and release, with `held` (a modifier such as Left Shift) down around them.
    void key(SDL_Scancode scancode, SDL_Scancode held = SDL_SCANCODE_UNKNOWN);
    // The key's press or release alone: a key held while something else takes the keyboard.
    void key_event(SDL_Scancode scancode, bool down);
    void text(const char* utf8);
    void wheel(float dy);

    // "Window/child/Label": the first part names a window, the middle ones child windows, the last an item
    // label, hashed as ImGui hashes it ("##" and "###" included; a "/" after a label's "##" is its own).
    ImGuiID id_of(const std::string& path) const;
    // Focuses the item, runs a frame of `draw` and reads the item's rectangle from the window's navigation
    // rectangle, with the states of that frame.
    UiItem item(const std::string& path, const std::function<void()>& draw);
    // The item of that label in whichever window drawn last frame holds it, the top-most first (a frame for
    // every window tried).
    UiItem item_labelled(const std::string& label, const std::function<void()>& draw);

    const std::string& texts() const { return texts_; }
    // What the last frame showed, in draw order: a "T " line for each line of ImGui's log (texts()) and an
    // "I " line for each text the pages looked up through launcher_i18n_text (a heading drawn letter by
    // letter is whole there), line breaks in it written as "\\n".
    std::string dump() const;
    ImVec2 drawable_size() const;
    static bool write_png(const UiCapture& capture, const std::filesystem::path& path);
    // The current GL context's back buffer as drawn, `width` by `height`.
    static void read_back(UiCapture* capture, int width, int height);

    // For a frame loop that someone else runs (UiMode::Attached): `frame` calls `run_outer`, which lets the
    // loop draw one frame; the loop calls `begin_texts` after its new frame and `end_frame` after it
    // rendered (texts and a capture asked for), both from its own thread. Scripted input goes to SDL's queue
    // for the loop's own event path, coordinates times `event_scale` (its window's scale). The loop's
    // frames then last 1/60 s on ImGui's clock (imgui_compat_set_frame_time), as the harness's own do.
    void attach(SDL_Window* window, float event_scale, std::function<void()> run_outer);
    void begin_texts();
    void end_frame();
    SDL_Window* window() const { return window_; }

    // The item of that id in that window, for ids a page pushes itself.
    UiItem item_in(ImGuiWindow* window, ImGuiID id, const std::function<void()>& draw);

private:
    void begin_frame();
    void push(SDL_Event event);
    void finish_texts();
    void deliver();
    void render(UiCapture* capture);
    void run_frame(const std::function<void()>& draw, UiCapture* capture);

    UiMode mode_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* context_ = nullptr;
    bool backend_only_ = false;
    std::vector<std::vector<SDL_Event>> batches_;
    std::string texts_;
    std::vector<std::pair<size_t, std::string>> looked_up_; // the log's length at each look-up, the text
    double next_time_ = -1;
    int frame_delay_ms_ = 0;
    float event_scale_ = 1;
    std::function<void()> run_outer_;
    UiCapture* pending_capture_ = nullptr;
};

} // namespace test
