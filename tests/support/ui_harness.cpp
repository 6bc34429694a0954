/*
 * Feeds scripted SDL input to ImGui, draws one frame at a time and keeps what the frame showed:
 * its logged texts, its looked-up texts, its pixels and where an item lies. Input calls queue
 * batches, and a frame delivers one batch before drawing, so cause and effect can be stepped frame
 * by frame. In the modes that own a window, run_frame starts the back ends, draws, closes the
 * texts and renders. In Attached mode it delivers the batch and hands over to the outer loop's
 * callback. The text log passes through file-level globals, so only one harness can log at a time.
 */
#include "tests/support/ui_harness.h"

#include <SDL_opengl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>

#include "launcher/run/launcher_run.h"

// The names are the mangled forms of ImGui::End, EndPopup and EndTooltip. With the linker's wrap
// option a call from another object file reaches the __wrap_ function, and __real_ names the
// library's own; without that option the __real_ symbols stay unresolved.
extern "C" void __real__ZN5ImGui3EndEv();
extern "C" void __wrap__ZN5ImGui3EndEv();
extern "C" void __real__ZN5ImGui8EndPopupEv();
extern "C" void __wrap__ZN5ImGui8EndPopupEv();
extern "C" void __real__ZN5ImGui10EndTooltipEv();
extern "C" void __wrap__ZN5ImGui10EndTooltipEv();

namespace test {

namespace {

// Both the frames drawn here and an attached loop's frames use this step, so a count of frames
// means the same ImGui time in every mode.
constexpr float kFrame = 1.0f / 60.0f;

// The texts of the frame being drawn. 1.86 ends a log at the end of every top-level window, popups and
// tooltips included, and EndPopup and EndTooltip end their windows inside the library, so the harness wraps
// ImGui::End, ImGui::EndPopup and ImGui::EndTooltip (the link options of ui_test_support) to keep what was
// logged and log on.
bool g_logging = false;
// Holds the text already taken out of ImGui's log buffer; the newest part of a frame may still be
// in that buffer, so the full text is this plus the buffer.
std::string g_frame_texts;
// The texts looked up while the frame logs, each with where the log then stood.
std::vector<std::pair<size_t, std::string>> g_looked_up;

// The observer that begin_texts installs. The position counts the kept text and the live buffer
// together: with 40 bytes kept and 12 in the buffer, the lookup is noted at 52. Moving the buffer
// into the kept text leaves that sum unchanged, so positions do not go backwards within a frame.
void note_looked_up(const char* text) {
    if (!g_logging || !GImGui) return;
    const size_t at = g_frame_texts.size() + (GImGui->LogEnabled ? size_t(GImGui->LogBuffer.size()) : 0);
    g_looked_up.emplace_back(at, text);
}

// Before a call that may end the log: keeps what it holds. True when the harness is logging this frame.
bool keep_log() {
    if (!g_logging) return false;
    ImGuiContext& g = *GImGui;
    if (g.LogEnabled) {
        g_frame_texts += g.LogBuffer.c_str();
        // A child window's end leaves the log running, so without this the same text would be read
        // again by the next keep_log or by finish_texts.
        g.LogBuffer.clear();
    }
    return true;
}

// After it: logs on where the log has ended (a new line in the texts).
void log_on() {
    // Past the frame's last window (the end of a loop's frame that someone else renders) nothing is drawn.
    if (GImGui->LogEnabled || !GImGui->CurrentWindow) return;
    g_frame_texts += "\n";
    ImGui::LogToBuffer();
}

// At "/"; a part with "##" after its first character is a label with a hidden identifier, which keeps any
// "/" after it ("moss.nes##/games/moss.nes").
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        // The search starts one character in, so a part that begins with "##" is still cut at its
        // slash: "##list/row" gives "##list" and "row". In "a/b##/x/y" the second part has its
        // "##" before the next slash, so the result is "a" and "b##/x/y".
        const size_t hidden = path.find("##", start + 1);
        if (hidden != std::string::npos && hidden < slash) break;
        parts.push_back(path.substr(start, slash - start));
    }
    parts.push_back(path.substr(start));
    return parts;
}

} // namespace

// --- Captures

uint32_t UiCapture::pixel(int x, int y) const {
    // Packs as 0xRRGGBBAA, so bytes 12 34 56 FF (hex) give 0x123456FF. A point outside gives 0,
    // which differs from opaque black, 0x000000FF.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// `rgb` is 0xRRGGBB and the tolerance applies to each channel by itself, inclusive: with 0x204060
// and tolerance 2, 0x22405E passes and 0x234060 fails. An empty region, or one reaching outside
// the capture, is false rather than trivially true.
bool UiCapture::region_is(int x, int y, int w, int h, uint32_t rgb, int tolerance) const {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return false;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) {
            uint32_t p = pixel(column, row) >> 8;
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 255) - int((rgb >> shift) & 255)) > tolerance) return false;
        }
    return true;
}

// Gives one character per pixel, the index of the palette colour with the smallest sum of channel
// differences. With black and white as palette, 0x808080 is 384 from the first and 381 from the
// second, so it gives '1'. On a tie the earlier colour stays, and indices above 9 run on into the
// characters after '9'.
std::string UiCapture::row_pattern(int y, int x, int w, const std::vector<uint32_t>& palette) const {
    std::string pattern;
    for (int column = x; column < x + w; ++column) {
        uint32_t p = pixel(column, y) >> 8;
        size_t best = 0;
        int best_distance = 1 << 30;
        for (size_t i = 0; i < palette.size(); ++i) {
            int distance = 0;
            for (int shift : {0, 8, 16})
                distance += std::abs(int((p >> shift) & 255) - int((palette[i] >> shift) & 255));
            if (distance < best_distance) best_distance = distance, best = i;
        }
        pattern += char('0' + best);
    }
    return pattern;
}

// --- Set-up

UiHarness::UiHarness(UiMode mode, int width, int height) : mode_(mode) {
    if (mode == UiMode::Attached) return; // attach() gives the window
    // SDL chooses its video driver in SDL_Init, so this has to be set first; it replaces a value
    // already in the environment.
    if (mode == UiMode::Offscreen) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    if (mode == UiMode::Windowed) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("ui test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (window_) gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) {
            error_ = std::string("no GL 3.3 window: ") + SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window_, gl_);
        // Swaps do not wait for the display's refresh, so the frame rate of a test is not tied to
        // the monitor.
        SDL_GL_SetSwapInterval(0);
    } else {
        window_ = SDL_CreateWindow("ui test", 0, 0, width, height, 0);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error_ = std::string("no software renderer: ") + SDL_GetError();
            return;
        }
    }
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    // With no ini file ImGui neither loads nor saves window positions, so one run's layout cannot
    // carry over into the next.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsDark();
    imgui_compat_reset_input();
    bool ready =
        mode == UiMode::Windowed
            ? ImGui_ImplSDL2_InitForOpenGL(window_, gl_) && ImGui_ImplOpenGL3_Init("#version 330 core")
            : ImGui_ImplSDL2_InitForSDLRenderer(window_) && ImGui_ImplSDLRenderer_Init(renderer_);
    if (!ready) error_ = "the ImGui back ends did not start";
}

// The order matters: the back ends keep their state in the ImGui context and so shut down before
// it, and the renderer or GL context goes before its window. In Attached mode the window and SDL
// itself are left running.
UiHarness::~UiHarness() {
    if (context_) {
        if (mode_ == UiMode::Windowed) {
            ImGui_ImplOpenGL3_Shutdown();
        } else {
            ImGui_ImplSDLRenderer_Shutdown();
        }
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (mode_ == UiMode::Attached) return; // the loop's own
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// `event_scale` turns the coordinates given to the input calls into those of the window's events;
// zero or less counts as 1. `run_outer` is called once for each frame asked for.
void UiHarness::attach(SDL_Window* window, float event_scale, std::function<void()> run_outer) {
    window_ = window;
    event_scale_ = event_scale > 0 ? event_scale : 1;
    run_outer_ = std::move(run_outer);
    // The loop's frames last 1/60 s on ImGui's clock however long a loaded machine takes to draw them, so
    // a key or pad button held for a few frames is neither repeated nor passed over.
    imgui_compat_set_frame_time(kFrame);
}

// --- Input

void UiHarness::push(SDL_Event event) {
    if (batches_.empty()) batches_.emplace_back();
    batches_.back().push_back(event);
}

void UiHarness::move(float x, float y) {
    batches_.emplace_back();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = int(x);
    e.motion.y = int(y);
    push(e);
}

// A press or release of `button` at (x, y) in `window`.
static SDL_Event button_event(SDL_Window* window, float x, float y, int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = uint8_t(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(x);
    e.button.y = int(y);
    return e;
}

// Motion, press and release share one batch, because only move opens one; all three reach ImGui
// before a single frame is drawn.
void UiHarness::click(float x, float y, int button) {
    move(x, y);
    push(button_event(window_, x, y, button, true));
    push(button_event(window_, x, y, button, false));
}

// Queues just one half of a click, so that frames can pass between press and release, as a drag or
// a hold needs.
void UiHarness::press(float x, float y, bool down, int button) {
    move(x, y);
    push(button_event(window_, x, y, button, down));
}

// The modifier field of the key symbol stays 0; a modifier shows only through its own key events,
// which is why key() sends the held key too.
SDL_Event key_event_for(SDL_Window* window, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

// The held key goes down first and comes up last, so it covers the whole stroke: Ctrl with A
// queues Ctrl down, A down, A up, Ctrl up, all for one frame.
void UiHarness::key(SDL_Scancode scancode, SDL_Scancode held) {
    batches_.emplace_back();
    if (held != SDL_SCANCODE_UNKNOWN) push(key_event_for(window_, held, true));
    push(key_event_for(window_, scancode, true));
    push(key_event_for(window_, scancode, false));
    if (held != SDL_SCANCODE_UNKNOWN) push(key_event_for(window_, held, false));
}

void UiHarness::key_event(SDL_Scancode scancode, bool down) {
    batches_.emplace_back();
    push(key_event_for(window_, scancode, down));
}

void UiHarness::text(const char* utf8) {
    batches_.emplace_back();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_);
    // The event was zeroed and the last byte is never written, so the text stays terminated;
    // whatever does not fit SDL's fixed array is cut.
    strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    push(e);
}

void UiHarness::wheel(float dy) {
    batches_.emplace_back();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window_);
    // Only whole steps are sent: 1.9 becomes 1 and 0.5 becomes 0.
    e.wheel.y = int(dy);
    push(e);
}

// One batch goes through SDL's own queue and the launcher's path, as the frame loop drains it.
void UiHarness::deliver() {
    // Takes one batch per call, so three queued clicks need three frames. With nothing queued,
    // events already waiting in SDL's queue are still handled below.
    if (!batches_.empty()) {
        for (SDL_Event& e : batches_.front()) {
            if (e.type == SDL_MOUSEMOTION) {
                // Scaled at delivery, not when queued, so the scale given to attach counts. With a
                // scale of 2, (100, 40) is sent as (200, 80).
                e.motion.x = int(e.motion.x * event_scale_);
                e.motion.y = int(e.motion.y * event_scale_);
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                e.button.x = int(e.button.x * event_scale_);
                e.button.y = int(e.button.y * event_scale_);
            }
            SDL_PushEvent(&e);
        }
        batches_.erase(batches_.begin());
    }
    if (mode_ == UiMode::Attached) return; // the loop drains the queue
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (backend_only_)
            ImGui_ImplSDL2_ProcessEvent(&e);
        else
            imgui_compat_process_event(&e);
    }
}

// --- Frames

void UiHarness::set_time(double seconds) {
    // Holds for the next begin_frame only. A negative value means no request and leaves the clock
    // alone.
    next_time_ = seconds;
}

void UiHarness::begin_frame() {
    deliver();
    if (!backend_only_) imgui_compat_new_frame();
    ImGuiIO& io = ImGui::GetIO();
    // Replaces the step the SDL back end measured, so this must run after that back end's NewFrame
    // and before ImGui::NewFrame.
    io.DeltaTime = kFrame;
    if (next_time_ >= 0) {
        // ImGui::NewFrame adds the step to the clock, so one step is taken off here: a request for
        // 5.0 stores about 4.983 and the frame being drawn sees 5.0.
        GImGui->Time = next_time_ - kFrame;
        next_time_ = -1;
    }
}

// Needs a started ImGui frame, since logging begins at the current window. The leftovers of the
// frame before are dropped first.
void UiHarness::begin_texts() {
    g_frame_texts.clear();
    g_looked_up.clear();
    launcher_i18n_set_observer(note_looked_up);
    g_logging = true;
    ImGui::LogToBuffer();
}

// What the frame logged: its windows' ends kept it, what the last one left is still in the buffer.
void UiHarness::finish_texts() {
    // Must come before LogFinish, which empties the buffer.
    g_frame_texts += GImGui->LogBuffer.c_str();
    g_logging = false;
    ImGui::LogFinish();
    texts_ = std::move(g_frame_texts);
    looked_up_ = std::move(g_looked_up);
    g_looked_up.clear();
    launcher_i18n_set_observer(nullptr);
}

// Merges both lists by position: "T " lines are drawn texts, "I " lines looked-up ones. For
// "Play\nQuit\n" with lookups at 0 and 5, the order is I, T Play, I, T Quit. A lookup noted in the
// middle of a line comes after that line, and empty lines are left out.
std::string UiHarness::dump() const {
    std::string out;
    size_t next = 0; // of looked_up_
    auto looked_up_until = [&](size_t at) {
        for (; next < looked_up_.size() && looked_up_[next].first <= at; ++next) {
            out += "I ";
            // Line breaks inside a looked-up text are written as a backslash and an n, so each
            // entry stays on one line of the dump.
            for (char c : looked_up_[next].second)
                out += c == '\n' ? std::string("\\n") : std::string(1, c);
            out += '\n';
        }
    };
    for (size_t start = 0; start < texts_.size();) {
        size_t end = texts_.find('\n', start);
        if (end == std::string::npos) end = texts_.size();
        looked_up_until(start);
        if (end > start) out += "T " + texts_.substr(start, end - start) + "\n";
        start = end + 1;
    }
    // Writes out the lookups noted after the start of the last line, which the loop has not
    // reached.
    looked_up_until(SIZE_MAX);
    return out;
}

// Closes a frame that the harness did not render itself. With a capture pending it reads the GL
// back buffer, so it has to run after the drawing and before the swap.
void UiHarness::end_frame() {
    finish_texts();
    if (pending_capture_) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        read_back(pending_capture_, w, h);
        pending_capture_ = nullptr;
    }
}

// The GL back buffer as drawn.
void UiHarness::read_back(UiCapture* capture, int w, int h) {
    capture->width = w;
    capture->height = h;
    capture->rgba.assign(size_t(w) * size_t(h) * 4, 0);
    // GL's rows are read here first and then copied in reverse, so that row 0 of the capture is
    // the top one: with three rows it comes from GL row 2.
    std::vector<uint8_t> flipped(capture->rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    for (int row = 0; row < h; ++row) // GL's rows start at the bottom
        memcpy(&capture->rgba[size_t(row) * size_t(w) * 4], &flipped[size_t(h - 1 - row) * size_t(w) * 4],
               size_t(w) * 4);
}

void UiHarness::render(UiCapture* capture) {
    ImGui::Render();
    if (mode_ == UiMode::Windowed) {
        int w, h;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // Read before the swap, after which the back buffer's contents are undefined.
        if (capture) read_back(capture, w, h);
        SDL_GL_SwapWindow(window_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        if (capture) {
            SDL_GetRendererOutputSize(renderer_, &capture->width, &capture->height);
            capture->rgba.assign(size_t(capture->width) * size_t(capture->height) * 4, 0);
            // On a little-endian machine this format lies in memory as R, G, B, A, the byte order
            // that pixel() reads and the GL path also delivers.
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, capture->rgba.data(),
                                 capture->width * 4);
        }
        SDL_RenderPresent(renderer_);
    }
}

void UiHarness::run_frame(const std::function<void()>& draw, UiCapture* capture) {
    if (frame_delay_ms_ > 0) SDL_Delay(Uint32(frame_delay_ms_));
    // Here `draw` is not called; the outer loop draws its own content.
    if (mode_ == UiMode::Attached) {
        deliver();
        // Set before the loop runs, because end_frame fills and clears it during that call. It
        // points at the caller's object, which only has to outlive this frame.
        pending_capture_ = capture;
        run_outer_();
        return;
    }
    if (mode_ == UiMode::Windowed) {
        ImGui_ImplOpenGL3_NewFrame();
    } else {
        ImGui_ImplSDLRenderer_NewFrame();
    }
    ImGui_ImplSDL2_NewFrame();
    begin_frame();
    ImGui::NewFrame();
    // Logging starts after NewFrame and stops before Render, so the texts are exactly those
    // submitted by `draw`.
    begin_texts();
    draw();
    finish_texts();
    render(capture);
}

void UiHarness::frame(const std::function<void()>& draw) {
    run_frame(draw, nullptr);
}

void UiHarness::frames(int count, const std::function<void()>& draw) {
    for (int i = 0; i < count; ++i)
        frame(draw);
}

UiCapture UiHarness::frame_and_capture(const std::function<void()>& draw) {
    UiCapture capture;
    run_frame(draw, &capture);
    return capture;
}

ImVec2 UiHarness::drawable_size() const {
    int w = 0, h = 0;
    // Without a GL window the size comes from the software renderer's output.
    if (mode_ != UiMode::Offscreen)
        SDL_GL_GetDrawableSize(window_, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return ImVec2(float(w), float(h));
}

bool UiHarness::write_png(const UiCapture& capture, const std::filesystem::path& path) {
    return stbi_write_png(path.c_str(), capture.width, capture.height, 4, capture.rgba.data(),
                          capture.width * 4) != 0;
}

// --- Items

ImGuiWindow* drawn_window(const char* part, bool last) {
    // Matches any window whose name contains `part` and that was submitted in the latest frame.
    // ImGui lists windows from back to front, so `last` gives the match nearest the front and
    // otherwise the rearmost wins.
    ImGuiWindow* found = nullptr;
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && strstr(w->Name, part)) {
            found = w;
            if (!last) break;
        }
    return found;
}

ImGuiWindow* drawn_child(const char* name) {
    const std::string tail = std::string("/") + name + "_";
    ImGuiWindow* found = nullptr;
    for (ImGuiWindow* w : GImGui->Windows) {
        const std::string n = w->Name;
        const size_t at = n.rfind(tail);
        // A child's full name is its parent's name, a slash, its own name, an underscore and eight
        // hex digits. For "Main/list_0012ABCD" the tail "/list_" is at 4 and 4 + 6 + 8 is the
        // length, 18. The length test rejects windows nested further inside that child.
        if (w->Active && at != std::string::npos && n.size() == at + tail.size() + 8) found = w;
    }
    return found;
}

// Reads a path as window, then child windows, then item label. Each name is hashed with the
// enclosing window's ID as seed, as ImGui does outside any pushed ID, and the child's window name
// is rebuilt from that hash. The windows must have been drawn before. A missing window or a path
// without an item gives 0.
ImGuiID UiHarness::id_of(const std::string& path) const {
    std::vector<std::string> parts = split(path);
    ImGuiWindow* window = ImGui::FindWindowByName(parts[0].c_str());
    if (!window || parts.size() < 2) return 0;
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        ImGuiID child_id = ImHashStr(parts[i].c_str(), 0, window->ID);
        char name[512];
        ImFormatString(name, sizeof name, "%s/%s_%08X", window->Name, parts[i].c_str(), child_id);
        window = ImGui::FindWindowByName(name);
        if (!window) return 0;
    }
    return ImHashStr(parts.back().c_str(), 0, window->ID);
}

UiItem UiHarness::item(const std::string& path, const std::function<void()>& draw) {
    std::vector<std::string> parts = split(path);
    const ImGuiID id = id_of(path);
    // ImGui::SetFocusID, which item_in calls, asserts a nonzero ID, so an unresolved path ends
    // here without drawing a frame.
    if (!id) return UiItem();
    // The window that holds the item: the last window named on the path.
    ImGuiWindow* window = ImGui::FindWindowByName(parts[0].c_str());
    for (size_t i = 1; i + 1 < parts.size() && window; ++i) {
        ImGuiID child_id = ImHashStr(parts[i].c_str(), 0, window->ID);
        char name[512];
        ImFormatString(name, sizeof name, "%s/%s_%08X", window->Name, parts[i].c_str(), child_id);
        window = ImGui::FindWindowByName(name);
    }
    if (!window) return UiItem();
    return item_in(window, id, draw);
}

UiItem UiHarness::item_labelled(const std::string& label, const std::function<void()>& draw) {
    ImGuiContext& g = *GImGui;
    // Gathered before the search because every try draws a frame, which may add or reorder windows
    // in the context's list. The front window comes first, so it wins when several hold the same
    // label.
    std::vector<ImGuiWindow*> windows;
    for (int i = g.Windows.Size - 1; i >= 0; --i)
        if (g.Windows[i]->WasActive && !g.Windows[i]->Hidden) windows.push_back(g.Windows[i]);
    for (ImGuiWindow* window : windows) {
        UiItem found = item_in(window, ImHashStr(label.c_str(), 0, window->ID), draw);
        if (found.found) return found;
    }
    return UiItem();
}

// Finds an item by making it the navigation target and drawing a frame: if an item with that ID is
// submitted, ImGui marks the target as alive and stores its rectangle. A lookup therefore costs a
// frame, delivers a queued batch and leaves the navigation focus moved.
UiItem UiHarness::item_in(ImGuiWindow* window, ImGuiID id, const std::function<void()>& draw) {
    UiItem found;
    found.id = id;
    ImGuiContext& g = *GImGui;
    ImGui::SetFocusID(found.id, window);
    // Keeps the navigation highlight from being drawn around the item by the probe.
    g.NavDisableHighlight = true;
    frame(draw);
    found.visible = g.NavId == found.id && g.NavIdIsAlive;
    if (!found.visible) return found;
    found.found = true;
    // 1.86 keeps navigation rectangles relative to where the window's content starts.
    const ImRect& relative = window->NavRectRel[0];
    const ImVec2 origin = window->DC.CursorStartPos;
    // A stored corner of (8, 20) with content starting at (100, 50) gives (108, 70) on screen.
    found.rect = ImRect(relative.Min.x + origin.x, relative.Min.y + origin.y, relative.Max.x + origin.x,
                        relative.Max.y + origin.y);
    found.hovered = g.HoveredId == found.id;
    found.active = g.ActiveId == found.id;
    // True when the item was active as the probe's frame began and no longer is at its end, as
    // when the mouse is released in that frame.
    found.pressed = g.ActiveIdPreviousFrame == found.id && g.ActiveId != found.id;
    return found;
}

} // namespace test

// The text is taken before the real call, which may finish the log and empty its buffer, and
// logging restarts only after it, once the enclosing window is current again. Outside a logged
// frame the call passes straight through.
extern "C" void __wrap__ZN5ImGui3EndEv() {
    const bool logged = test::keep_log();
    __real__ZN5ImGui3EndEv();
    if (logged) test::log_on();
}

extern "C" void __wrap__ZN5ImGui8EndPopupEv() {
    const bool logged = test::keep_log();
    __real__ZN5ImGui8EndPopupEv();
    if (logged) test::log_on();
}

extern "C" void __wrap__ZN5ImGui10EndTooltipEv() {
    const bool logged = test::keep_log();
    __real__ZN5ImGui10EndTooltipEv();
    if (logged) test::log_on();
}
