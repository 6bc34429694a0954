// The dialog window. It keeps the caller's ImGui context and GL context and gives them back when it closes,
// so it can be opened from inside the launcher's frame loop, which waits meanwhile.
#include "launcher/window/launcher_dialog_window.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_platform.h"

namespace {

namespace fs = std::filesystem;

LauncherDialogBackend g_backend = launcher_dialog_window;
LauncherDialogFrameHook g_frame_hook = nullptr;

bool any_pattern(const std::string& p) {
    return p == "*" || p == "*.*";
}

std::string parent_of(const std::string& folder) {
    fs::path path(folder);
    fs::path parent = path.parent_path();
    return parent.empty() ? folder : parent.string();
}

std::string joined(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return (fs::path(folder) / name).lexically_normal().string();
}

bool is_folder(const std::string& path) {
    std::error_code code;
    return fs::is_directory(path, code);
}

// Every GL, SDL and ImGui object the window made, and what it found current.
class DialogWindow {
public:
    explicit DialogWindow(const LauncherDialogRequest& request) : request_(request) {}
    ~DialogWindow() { close(); }

    bool open() {
        // The press that opened the dialog is used up: the caller's frames see it released, and its release
        // (and the system's repeats while it is held) reach neither window.
        imgui_compat_spend_held_keys();
        previous_imgui_ = ImGui::GetCurrentContext();
        previous_window_ = SDL_GL_GetCurrentWindow();
        previous_gl_ = SDL_GL_GetCurrentContext();
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
            started_video_ = true;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        const bool message = request_.kind == LauncherDialogKind::Message;
        window_ = SDL_CreateWindow(request_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   message ? 480 : 640, message ? 180 : 460,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!window_) return false;
        gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) return false;
        SDL_GL_MakeCurrent(window_, gl_);
        SDL_GL_SetSwapInterval(1);
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        ImGui::StyleColorsDark();
        backends_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_) && ImGui_ImplOpenGL3_Init("#version 330");
        return backends_;
    }

    // 1 with the answer (empty: cancelled).
    int run(std::string* answer) {
        std::error_code code;
        folder_ = request_.start.empty() || !fs::is_directory(request_.start, code)
                      ? fs::current_path().string()
                      : request_.start;
        name_ = request_.name;
        if (request_.kind == LauncherDialogKind::Message)
            ring_at_ = 0; // on OK
        else
            refresh();
        for (int frame = 0;; ++frame) {
            bool ok = false, cancel = false;
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) cancel = true;
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                    event.window.windowID == SDL_GetWindowID(window_))
                    cancel = true;
                // Keys and text through the launcher's queue, which lets every press and release be seen by
                // one frame: 1.86's back end sets a key as its event comes, so a key pressed and released
                // between two frames would be lost. The pointer counts over this window only.
                if (!pointer_elsewhere(event)) imgui_compat_process_event(&event);
            }
            // The port's stop answers as a cancel; the launcher then ends too.
            if (launcher_platform_stop_requested()) cancel = true;
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            imgui_compat_new_frame();
            ImGui::NewFrame();
            draw(ok, cancel);
            ImGui::Render();
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(window_, &width, &height);
            glViewport(0, 0, width, height);
            glClearColor(0.09f, 0.09f, 0.11f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            if (g_frame_hook) {
                LauncherDialogView view{&request_, folder_, entries_, name_, frame,
                                        false,     false,   window_,  ring_};
                g_frame_hook(view);
                if (view.folder != folder_) {
                    folder_ = view.folder;
                    refresh();
                }
                name_ = view.name;
                ok |= view.ok;
                cancel |= view.cancel;
            }
            SDL_GL_SwapWindow(window_);
            if (cancel) {
                answer->clear();
                return 1;
            }
            if (ok && accept(answer)) return 1;
        }
    }

private:
    // A listing opens with the ring on the proposed file when it is there, else on the first entry, else on
    // the name field, so that the keys act at once.
    void refresh() {
        entries_ =
            launcher_dialog_entries(folder_, request_.patterns, request_.kind == LauncherDialogKind::Folder);
        selected_ = -1;
        ring_at_ = entries_.empty() ? kRingOnName : 0;
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
            if (!name_.empty() && entries_[static_cast<size_t>(i)] == name_) ring_at_ = i;
    }

    bool pointer_elsewhere(const SDL_Event& event) const {
        const Uint32 here = SDL_GetWindowID(window_);
        switch (event.type) {
        case SDL_MOUSEMOTION: return event.motion.windowID != here;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID != here;
        case SDL_MOUSEWHEEL: return event.wheel.windowID != here;
        default: return false;
        }
    }

    // Gives the ring to the item just drawn when it is the one asked for.
    void ring_here(int at) {
        if (ring_at_ != at) return;
        imgui_compat_focus_last_item();
        // ImGui's own first choice for a window that just appeared (its first item, "Up") would take the
        // ring on the next frame.
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.NavInitRequest = false;
        g.NavInitResultId = 0;
        ring_at_ = kRingNone;
    }

    // What holds the ring once the frame is drawn, for the frame hook.
    void note_ring(ImGuiID id, const std::string& what) {
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        if (id && g.NavId == id && !g.NavDisableHighlight) ring_ = what;
    }

    // Enters a folder the name names; otherwise answers with the path the request asks for.
    bool accept(std::string* answer) {
        if (request_.kind == LauncherDialogKind::Message) {
            *answer = "ok";
            return true;
        }
        if (request_.kind == LauncherDialogKind::Folder) {
            *answer = name_.empty() ? folder_ : joined(folder_, name_);
            if (!is_folder(*answer)) return false;
            return true;
        }
        if (name_.empty()) return false;
        const std::string path = joined(folder_, name_);
        if (is_folder(path)) {
            folder_ = path;
            name_.clear();
            refresh();
            return false;
        }
        std::error_code code;
        if (request_.kind == LauncherDialogKind::Open && !fs::is_regular_file(path, code)) return false;
        *answer = path;
        return true;
    }

    void draw(bool& ok, bool& cancel) {
        ring_.clear();
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->Pos);
        ImGui::SetNextWindowSize(viewport->Size);
        ImGui::Begin("##dialog", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings);
        // One Escape closes the dialog, whatever holds the ring or the keyboard.
        cancel |= ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
        if (request_.kind == LauncherDialogKind::Message) {
            ImGui::TextWrapped("%s", request_.message.c_str());
            ImGui::Spacing();
            ok |=
                ImGui::Button("OK", ImVec2(96, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
            ring_here(0);
            note_ring(ImGui::GetItemID(), "OK");
            ImGui::End();
            return;
        }
        if (ImGui::Button("Up")) {
            folder_ = parent_of(folder_);
            refresh();
        }
        note_ring(ImGui::GetItemID(), "Up");
        ImGui::SameLine();
        ImGui::TextUnformatted(folder_.c_str());
        const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing();
        // Flat for the keys: the arrows go from entry to entry and out to the controls around the list,
        // instead of stopping on the list as a whole.
        ImGui::BeginChild("##entries", ImVec2(0, -footer), true, ImGuiWindowFlags_NavFlattened);
        note_ring(ImGui::GetCurrentWindow()->ChildId, "list");
        std::string enter;
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
            const std::string& entry = entries_[static_cast<size_t>(i)];
            const bool pressed =
                ImGui::Selectable(entry.c_str(), selected_ == i, ImGuiSelectableFlags_AllowDoubleClick);
            const ImGuiID id = ImGui::GetItemID();
            ring_here(i);
            note_ring(id, entry);
            if (!pressed) continue;
            selected_ = i;
            const bool folder = entry.back() == '/';
            if (!folder || request_.kind == LauncherDialogKind::Folder)
                name_ = folder ? entry.substr(0, entry.size() - 1) : entry;
            // Return or Space on an entry does what a double click does.
            const bool by_key = ImGui::GetCurrentContext()->NavActivateId == id;
            if (by_key || ImGui::IsMouseDoubleClicked(0)) {
                if (folder)
                    enter = entry.substr(0, entry.size() - 1);
                else
                    ok = true;
            }
        }
        ImGui::EndChild();
        if (!enter.empty()) {
            folder_ = joined(folder_, enter);
            name_.clear();
            refresh();
        }
        ImGui::TextDisabled("%s", request_.filter.c_str());
        char name[1024];
        snprintf(name, sizeof name, "%s", name_.c_str());
        ImGui::SetNextItemWidth(-210);
        if (ImGui::InputText("##name", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue)) ok = true;
        ring_here(kRingOnName);
        note_ring(ImGui::GetItemID(), "name");
        name_ = name;
        ImGui::SameLine();
        const char* main = request_.kind == LauncherDialogKind::Save ? "Save" : "OK";
        ok |= ImGui::Button(main, ImVec2(96, 0));
        note_ring(ImGui::GetItemID(), main);
        ImGui::SameLine();
        cancel |= ImGui::Button("Cancel", ImVec2(96, 0));
        note_ring(ImGui::GetItemID(), "Cancel");
        ImGui::End();
    }

    void close() {
        if (backends_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            backends_ = false;
        }
        if (imgui_) {
            ImGui::DestroyContext(imgui_);
            imgui_ = nullptr;
        }
        ImGui::SetCurrentContext(previous_imgui_);
        // The same for the press that closed it: the caller's frames go on with no key held.
        imgui_compat_spend_held_keys();
        if (gl_) {
            SDL_GL_DeleteContext(gl_);
            gl_ = nullptr;
        }
        if (window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (previous_window_ && previous_gl_) SDL_GL_MakeCurrent(previous_window_, previous_gl_);
        // The keyboard goes back to the window the dialog was opened over: without a window manager to hand
        // it on, the focus of a destroyed window goes nowhere and the next keys would be lost.
        if (previous_window_) SDL_SetWindowInputFocus(previous_window_);
        if (started_video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            started_video_ = false;
        }
    }

    const LauncherDialogRequest& request_;
    ImGuiContext* previous_imgui_ = nullptr;
    SDL_Window* previous_window_ = nullptr;
    SDL_GLContext previous_gl_ = nullptr;
    bool started_video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool backends_ = false;
    std::string folder_, name_;
    std::vector<std::string> entries_;
    int selected_ = -1;
    static constexpr int kRingNone = -2, kRingOnName = -1;
    int ring_at_ = kRingNone; // the entry (or the name field) the ring goes to when next drawn
    std::string ring_;        // what held the ring in the last frame drawn
};

} // namespace

bool launcher_dialog_matches(const std::string& name, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    const size_t dot = name.rfind('.');
    for (const std::string& p : patterns) {
        if (any_pattern(p)) return true;
        if (dot != std::string::npos && p.size() > 2 && p[0] == '*' && p[1] == '.' &&
            strcasecmp(p.c_str() + 1, name.c_str() + dot) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> launcher_dialog_entries(const std::string& folder,
                                                 const std::vector<std::string>& patterns,
                                                 bool folders_only) {
    std::vector<std::string> folders, files;
    std::error_code code;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code type;
        if (it->is_directory(type))
            folders.push_back(name + "/");
        else if (!folders_only && launcher_dialog_matches(name, patterns))
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

int launcher_dialog_window(const LauncherDialogRequest& request, std::string* answer) {
    answer->clear();
    if (launcher_platform_stop_requested()) return 1; // a cancel: the launcher is ending
    DialogWindow window(request);
    if (!window.open()) return 0;
    return window.run(answer);
}

int launcher_dialog_show(const LauncherDialogRequest& request, std::string* answer) {
    return g_backend(request, answer);
}

LauncherDialogBackend launcher_set_dialog_backend(LauncherDialogBackend backend) {
    LauncherDialogBackend previous = g_backend;
    g_backend = backend ? backend : launcher_dialog_window;
    return previous;
}

void launcher_dialog_set_frame_hook(LauncherDialogFrameHook hook) {
    g_frame_hook = hook;
}
