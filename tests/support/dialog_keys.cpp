/*
 * Plays a list of scripted steps into launcher dialogs and judges what they show. The constructor
 * splits the script into a global Script and installs a frame hook; each hooked frame then either
 * waits, runs steps until one needs frames to pass, or cancels the dialog. Key and text steps only
 * queue SDL events, so their effect is seen in later frames, while the checking steps read the
 * view directly. Verdicts gather in the shared Script, which the DialogKeys methods read, so only
 * one DialogKeys may live at a time.
 */
#include "tests/support/dialog_keys.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/window/launcher_dialog_window.h"
#include "tests/support/ui_harness.h"
#include "tests/support/ui_steps.h"

namespace test {

namespace {

// The position is kept here and not per dialog, so a script runs on from one dialog into the next.
// The verdict only ever turns from true to false.
struct Script {
    std::vector<std::string> steps;
    size_t next = 0;
    int wait = 0;         // frames before the next step
    int frames_after = 0; // frames of a dialog since the steps ran out
    bool ok = true, echo = false;
    std::string log;
};
// The hook is a plain function without a context argument and finds its script here. Set only
// while a DialogKeys lives.
Script* g_script = nullptr;

void note(const std::string& line) {
    g_script->log += "dialog: " + line + "\n";
    if (g_script->echo) {
        printf("dialog: %s\n", line.c_str());
        fflush(stdout);
    }
}

void push_key(SDL_Window* window, SDL_Scancode code, bool down) {
    SDL_Event e = key_event_for(window, code, down);
    SDL_PushEvent(&e);
}

bool shoot(SDL_Window* window, const std::string& file) {
    int width = 0, height = 0;
    // The drawable size is in pixels, which can exceed the window size on a high-density display.
    SDL_GL_GetDrawableSize(window, &width, &height);
    UiCapture capture;
    UiHarness::read_back(&capture, width, height);
    return UiHarness::write_png(capture, file);
}

// "ok" when `seen` is `wanted` (or nothing is wanted: then `seen` itself), else "elsewhere: " and `seen`.
std::string judged(const std::string& seen, const std::string& wanted, bool* ok) {
    // The verdict is left untouched, so a bare "ring" reports the holder and cannot fail. "name:"
    // with nothing after the colon does the same as "name".
    if (wanted.empty()) return seen;
    *ok = seen == wanted;
    return *ok ? "ok" : "elsewhere: " + seen;
}

// Runs steps until one needs frames to pass.
void hook(LauncherDialogView& view) {
    Script& s = *g_script;
    if (view.frame == 0) {
        note(std::string("open ") + dialog_kind_name(view.request->kind) + " " + view.request->title + " | " +
             (view.request->kind == LauncherDialogKind::Message ? view.request->message
                                                                : view.request->filter));
        s.wait = 1; // the ring the window placed is drawn from the next frame on
    }
    // A wait of 3 set in frame 10 is used up in frames 11, 12 and 13, and the next step runs in
    // frame 14.
    if (s.wait > 0) {
        --s.wait;
        return;
    }
    while (s.next < s.steps.size()) {
        const std::string step = s.steps[s.next++];
        const size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        // Only the first colon separates, so "name:a:b" looks for the name "a:b".
        const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
        bool ok = true;
        std::string shown = "ok";
        SDL_Scancode code = SDL_SCANCODE_UNKNOWN, held = SDL_SCANCODE_UNKNOWN;
        if (verb == "key" || verb == "down" || verb == "up") {
            ok = key_of_name(arg, &code, &held);
            if (ok) {
                // The held key goes down first and up last, for "down" and "up" steps too:
                // "down:Left Shift+Tab" leaves only Tab pressed.
                if (held != SDL_SCANCODE_UNKNOWN) push_key(view.window, held, true);
                if (verb != "up") push_key(view.window, code, true);
                if (verb != "down") push_key(view.window, code, false);
                if (held != SDL_SCANCODE_UNKNOWN) push_key(view.window, held, false);
                s.wait = 3;
            }
        } else if (verb == "type") {
            // One event per char. The zeroed event supplies the null that ends each text.
            for (char c : arg) {
                SDL_Event e{};
                e.type = SDL_TEXTINPUT;
                e.text.windowID = SDL_GetWindowID(view.window);
                e.text.text[0] = c;
                SDL_PushEvent(&e);
            }
            s.wait = 3;
        } else if (verb == "wait") {
            s.wait = atoi(arg.c_str());
        } else if (verb == "ring") {
            shown = judged(view.ring.empty() ? "none" : view.ring, arg, &ok);
        } else if (verb == "name") {
            shown = judged(view.name, arg, &ok);
        } else if (verb == "folder") {
            shown = judged(view.folder, arg, &ok);
        } else if (verb == "filter") {
            shown = judged(view.request->filter, arg, &ok);
        } else if (verb == "shot") {
            ok = shoot(view.window, arg);
        } else {
            ok = false;
            shown = "unknown step";
        }
        // Only a bad key name or a failed picture gets here with "ok" still in place; the other
        // failures have set their own text.
        if (!ok && shown == "ok") shown = "failed";
        s.ok &= ok;
        note(step + " " + shown);
        if (s.wait > 0) return;
    }
}

// Once the steps are done, a dialog nobody asked for, or one still open 30 frames after the last step, is
// closed rather than left waiting.
void hook_or_cancel(LauncherDialogView& view) {
    Script& s = *g_script;
    if (view.frame == 0) s.wait = 0; // what a key step left to wait belonged to the dialog it closed
    const bool finished = s.next >= s.steps.size() && s.wait == 0;
    if (finished && view.frame == 0) {
        note(std::string("unasked, cancelled: ") + dialog_kind_name(view.request->kind) + " " +
             view.request->title);
        s.ok = false;
        view.cancel = true;
        return;
    }
    // The 31st idle frame cancels. Without this a dialog that the script failed to close would
    // hang the run.
    if (finished && ++s.frames_after > 30) {
        note("still open after the steps, cancelled");
        s.ok = false;
        view.cancel = true;
        return;
    }
    hook(view);
    if (s.next < s.steps.size()) s.frames_after = 0;
}

} // namespace

const char* dialog_kind_name(LauncherDialogKind kind) {
    switch (kind) {
    case LauncherDialogKind::Open: return "open";
    case LauncherDialogKind::Save: return "save";
    case LauncherDialogKind::Folder: return "folder";
    case LauncherDialogKind::Message: return "message";
    }
    return "?";
}

DialogKeys::DialogKeys(std::string script, bool echo) {
    g_script = new Script;
    g_script->steps = split_steps(script);
    g_script->echo = echo;
    // Installed last, because the hook uses the script without checking for null. The destructor
    // goes the other way round for the same reason.
    launcher_dialog_set_frame_hook(hook_or_cancel);
}

DialogKeys::~DialogKeys() {
    launcher_dialog_set_frame_hook(nullptr);
    delete g_script;
    g_script = nullptr;
}

bool DialogKeys::ok() const {
    // Steps that never ran count as a failure, as when an expected dialog did not open.
    return g_script->ok && done();
}

bool DialogKeys::done() const {
    return g_script->next >= g_script->steps.size();
}

const std::string& DialogKeys::log() const {
    return g_script->log;
}

} // namespace test
