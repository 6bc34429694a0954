/*
 * Turns a step script into harness input and frames, and prints a result line for each step.
 * run_ui_steps cuts the script up, chooses a branch by the verb and lets frames pass after sending
 * input, because queued input takes effect in the frames that follow. Focus, scroll positions, a
 * key held down and the frame delay carry over from one step to later ones, so their order
 * matters. UiLoopSteps runs the same function on a second thread and passes a turn flag to and
 * fro, so that the outer loop draws the frames the steps ask for.
 */
#include "tests/support/ui_steps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui_internal.h>
#include <vector>

#include "tests/support/text_layout.h"
#include "tests/support/virtual_pad.h"

namespace test {

// "a;;b" gives "a", then end equals start at 2 and nothing is added, then the tail "b" is taken
// after the loop. There is no escape, so an argument cannot hold a ";".
std::vector<std::string> split_steps(const std::string& script) {
    std::vector<std::string> steps;
    size_t start = 0;
    for (size_t end; (end = script.find(';', start)) != std::string::npos; start = end + 1)
        if (end > start) steps.push_back(script.substr(start, end - start));
    if (start < script.size()) steps.push_back(script.substr(start));
    return steps;
}

bool key_of_name(const std::string& name, SDL_Scancode* key, SDL_Scancode* held) {
    *held = SDL_SCANCODE_UNKNOWN;
    *key = SDL_GetScancodeFromName(name.c_str());
    // The whole name was tried first, so "Keypad +" is not cut at its plus. "Left Shift+Tab" is no
    // key name, so it is cut at index 10 into "Left Shift" and "Tab". Cutting at the first plus
    // also lets "Left Shift+Keypad +" work.
    const size_t plus = name.find('+');
    if (*key == SDL_SCANCODE_UNKNOWN && plus != std::string::npos) {
        *held = SDL_GetScancodeFromName(name.substr(0, plus).c_str());
        *key = SDL_GetScancodeFromName(name.substr(plus + 1).c_str());
        // An unknown held key fails the whole name; otherwise the second key would be pressed
        // without its modifier.
        if (*held == SDL_SCANCODE_UNKNOWN) *key = SDL_SCANCODE_UNKNOWN;
    }
    return *key != SDL_SCANCODE_UNKNOWN;
}

namespace {

UiItem find(UiHarness& ui, const std::string& item, const std::function<void()>& draw) {
    if (!item.empty() && item[0] == '@') return ui.item_labelled(item.substr(1), draw);
    return ui.item(item, draw);
}

ImVec2 centre(const UiItem& item) {
    return ImVec2((item.rect.Min.x + item.rect.Max.x) / 2, (item.rect.Min.y + item.rect.Max.y) / 2);
}

// The virtual pad of the pad steps, attached at the first; null when SDL has none to give.
SDL_Joystick* step_pad() {
    // Kept for the whole process, so later pad steps use the same pad. It stays null after a
    // failure, and the next pad step tries again.
    static SDL_Joystick* pad = nullptr;
    if (!pad && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        const int index = attach_virtual_pad();
        if (index >= 0) pad = SDL_JoystickOpen(index);
    }
    return pad;
}

// What holds the navigation cursor after one more frame: "none", "container WINDOW" (a child window or a
// window itself), or "item" and the texts drawn on it ("item \"Configure\""), with " hidden" while the cursor
// is not shown.
std::string nav_holder(UiHarness& ui, const std::function<void()>& draw) {
    record_texts(true);
    ui.frames(1, draw);
    record_texts(false);
    const ImGuiContext& g = *GImGui;
    if (!g.NavId) return "none";
    // Windows are tested before items, because the cursor can rest on a window's own ID or on the
    // ID a child window has as an item in its parent.
    for (const ImGuiWindow* w : g.Windows)
        if (w->WasActive && (w->ID == g.NavId || w->ChildId == g.NavId))
            return std::string("container ") + w->Name;
    std::string label;
    // An item that was not submitted in this frame has no current rectangle to match, so its label
    // stays empty and the result is marked hidden.
    if (g.NavIdIsAlive && g.NavWindow) {
        // 1.86 keeps the item's rectangle relative to where its window's content starts.
        const ImGuiWindow& w = *g.NavWindow;
        const ImRect& at = w.NavRectRel[0];
        const ImVec2 o = w.DC.CursorStartPos;
        // With a content start of (100, 50), a relative corner of (8, 4) becomes (108, 54), the
        // same space as the recorded texts.
        const ImRect item(at.Min.x + o.x, at.Min.y + o.y, at.Max.x + o.x, at.Max.y + o.y);
        // A text belongs to the item when its centre lies inside, so one that sticks out a little
        // still counts. The root window must match too, or text of another window overlapping the
        // item would join the label.
        for (const DrawnText& t : drawn_texts())
            if (t.root == w.RootWindow && item.Contains(t.rect.GetCenter()))
                label += (label.empty() ? "" : " ") + t.text;
    }
    return "item \"" + label + "\"" + (g.NavIdIsAlive && !g.NavDisableHighlight ? "" : " hidden");
}

} // namespace

bool run_ui_steps(UiHarness& ui, const std::string& script, const std::function<void()>& draw) {
    bool all = true;
    ui.frames(2, draw); // every window has been drawn once before the first look-up
    for (const std::string& step : split_steps(script)) {
        const size_t colon = step.find(':');
        // The first colon ends the verb and later ones stay in the argument: "expect:Time: 5"
        // looks for "Time: 5". Without a colon the whole step is the verb.
        const std::string verb = step.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
        bool ok = true;
        std::string shown = "ok";
        if (verb == "wait") {
            ui.frames(atoi(arg.c_str()), draw);
        } else if (verb == "slow") {
            ui.set_frame_delay(atoi(arg.c_str()));
        } else if (verb == "expect") {
            ok = ui.texts().find(arg) != std::string::npos;
        } else if (verb == "key") {
            SDL_Scancode code, held;
            ok = key_of_name(arg, &code, &held);
            if (ok) {
                ui.key(code, held);
                ui.frames(3, draw);
            }
        } else if (verb == "down" || verb == "up") {
            const SDL_Scancode code = SDL_GetScancodeFromName(arg.c_str());
            ok = code != SDL_SCANCODE_UNKNOWN;
            if (ok) {
                // The key stays down over the following steps until an "up" step names it.
                ui.key_event(code, verb == "down");
                ui.frames(3, draw);
            }
        } else if (verb == "pad") {
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(arg.c_str());
            // A wrong button name is refused before step_pad is called, so it does not attach a
            // pad.
            SDL_Joystick* pad = button == SDL_CONTROLLER_BUTTON_INVALID ? nullptr : step_pad();
            ok = pad != nullptr;
            if (ok) {
                SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
                // SDL passes on a virtual button's state when it updates the joysticks, so frames
                // must run before the release or the press would be overwritten unseen.
                ui.frames(3, draw);
                SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
                ui.frames(3, draw);
            }
        } else if (verb == "nav") {
            shown = nav_holder(ui, draw);
            ok = shown.rfind("container", 0) != 0;
            if (!arg.empty()) {
                // The comparison is exact, so a trailing " hidden" fails it as well as a different
                // text.
                ok = shown == "item \"" + arg + "\"";
                shown = ok ? "ok" : "elsewhere: " + shown;
            }
        } else if (verb == "focus") {
            // Whether the keyboard reaches the harness's window, after a frame has taken the system's events.
            ui.frames(1, draw);
            ok = ui.window() && SDL_GetKeyboardFocus() == ui.window();
            shown = ok ? "ok" : SDL_GetKeyboardFocus() ? "elsewhere" : "nowhere";
        } else if (verb == "dump") {
            FILE* file = fopen(arg.c_str(), "wb");
            const std::string dumped = ui.dump();
            ok = file && fwrite(dumped.data(), 1, dumped.size(), file) == dumped.size();
            // Buffered data may reach the disk as late as the close, so a failed close fails the
            // step too.
            if (file) ok &= fclose(file) == 0;
        } else if (verb == "window") {
            // The last window drawn whose name holds "/ARG_" (a child: "dash_l" in ".../dash_l_1A2B3C4D").
            const ImGuiWindow* window = drawn_window(("/" + arg + "_").c_str(), true);
            ok = window != nullptr;
            if (ok) {
                char text[96];
                snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", window->Pos.x, window->Pos.y,
                         window->Size.x, window->Size.y);
                shown = text;
            } else {
                shown = "missing";
            }
        } else if (verb == "scroll") {
            // The wheel turned N notches down over the middle of the child window whose own name (the last
            // part of its path) begins with NAME and "_".
            const size_t equals = arg.find('=');
            const std::string part = "/" + arg.substr(0, equals) + "_";
            ImGuiWindow* window = nullptr;
            for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
                const std::string name = w->Name;
                const size_t at = name.rfind('/');
                // Comparing from the last "/" tests the window's own name and not its ancestors':
                // for "dash", "Main/dash_1A2B3C4D" matches but "Main/dash_1A2B3C4D/row_5E6F7A8B"
                // does not. If several match, the last in ImGui's list is used.
                if (w->WasActive && at != std::string::npos && name.compare(at, part.size(), part) == 0)
                    window = w;
            }
            ok = window != nullptr && equals != std::string::npos;
            if (ok) {
                // The wheel goes to the window under the mouse, so the move gets its own frames
                // before the wheel is turned.
                ui.move(window->Pos.x + window->Size.x / 2, window->Pos.y + window->Size.y / 2);
                ui.frames(2, draw);
                // A positive wheel value scrolls up, hence the sign: "dash=3" sends -3. The result
                // then shows the offset reached and its maximum.
                ui.wheel(-strtof(arg.c_str() + equals + 1, nullptr));
                ui.frames(3, draw);
                char text[64];
                snprintf(text, sizeof text, "%.0f of %.0f", window->Scroll.y, window->ScrollMax.y);
                shown = text;
            }
        } else if (verb == "layout") {
            record_texts(true);
            ui.frames(1, draw);
            record_texts(false);
            for (const std::string& fault : text_layout_faults(drawn_texts()))
                printf("ui: layout fault: %s\n", fault.c_str());
            // A frame without any recorded text fails, since nothing was checked.
            ok = !drawn_texts().empty() && text_layout_faults(drawn_texts()).empty();
            if (!ok) shown = "faults";
            // layout:FILE also writes "X0 Y0 X1 Y1 TEXT" for each text.
            if (!arg.empty()) {
                FILE* file = fopen(arg.c_str(), "wb");
                for (const DrawnText& t : drawn_texts())
                    if (file)
                        fprintf(file, "%.1f %.1f %.1f %.1f %s\n", t.rect.Min.x, t.rect.Min.y, t.rect.Max.x,
                                t.rect.Max.y, t.text.c_str());
                ok &= file && fclose(file) == 0;
            }
        } else if (verb == "shot") {
            ok = UiHarness::write_png(ui.frame_and_capture(draw), arg);
        } else if (verb == "click" || verb == "hover" || verb == "rect" || verb == "type") {
            // Just "type" splits at "=", so the labels of the other verbs may contain one.
            const size_t equals = verb == "type" ? arg.find('=') : std::string::npos;
            const std::string name = arg.substr(0, equals);
            ImGuiWindow* window = verb == "rect" ? ImGui::FindWindowByName(name.c_str()) : nullptr;
            // A drawn window of that name wins for "rect", and the item search is skipped, which
            // would move the focus and run frames.
            const UiItem item = window && window->WasActive ? UiItem() : find(ui, name, draw);
            ok = item.found || (window && window->WasActive);
            if (window && window->WasActive) {
                char text[96];
                snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", window->Pos.x, window->Pos.y,
                         window->Size.x, window->Size.y);
                shown = text;
            } else if (!ok) {
                shown = "missing";
            } else if (verb == "rect") {
                char text[96];
                snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", item.rect.Min.x, item.rect.Min.y,
                         item.rect.GetWidth(), item.rect.GetHeight());
                shown = text;
            } else if (verb == "hover") {
                ui.move(centre(item).x, centre(item).y);
                ui.frames(2, draw);
            } else if (verb == "click") {
                ui.click(centre(item).x, centre(item).y);
                ui.frames(3, draw);
            } else {
                ui.click(centre(item).x, centre(item).y);
                ui.frames(3, draw);
                // ImGui keeps one text state, for the field being edited, and returns it when the
                // ID matches. The click before has to activate the field; null means that it did
                // not become one.
                ImGuiInputTextState* state = ImGui::GetInputTextState(item.id);
                ok = state != nullptr;
                if (ok) {
                    state->SelectAll();
                    const std::string text = equals == std::string::npos ? "" : arg.substr(equals + 1);
                    // Typed text replaces the selection, but an empty text has no character to do
                    // so, so Delete clears the field.
                    if (text.empty()) ui.key(SDL_SCANCODE_DELETE);
                    // An SDL text event holds 32 bytes with its terminator, so pieces of 24 fit.
                    // 50 bytes go as 24, 24 and 2, followed by 50 / 24 + 3 = 5 frames.
                    for (size_t at = 0; at < text.size(); at += 24)
                        ui.text(text.substr(at, 24).c_str());
                    ui.frames(int(text.size() / 24) + 3, draw);
                } else {
                    shown = "not a text field";
                }
            }
        } else {
            ok = false;
            shown = "unknown step";
        }
        // Branches that set no message of their own end up here, so a failed step never prints
        // "ok".
        if (!ok && shown == "ok") shown = "missing";
        printf("ui: %s %s\n", step.c_str(), shown.c_str());
        fflush(stdout);
        // A failure is remembered but the remaining steps still run.
        all &= ok;
    }
    return all;
}

UiLoopSteps::~UiLoopSteps() {
    // Not joinable means that the steps never started or that after_render has already joined
    // them.
    if (!steps_.joinable()) return;
    // The loop ended before the steps did: their thread waits for a frame that never comes, over a context
    // that is gone, and cannot be stopped halfway through a step.
    fprintf(stderr, "ui: the frame loop ended before the steps did\n");
    // _Exit does not flush stdio, so the step lines printed so far are written out first.
    fflush(stdout);
    _Exit(1);
}

// Gives the turn to the steps or back to the loop and waits until it comes back.
void UiLoopSteps::hand_over(bool to_steps) {
    std::unique_lock<std::mutex> lock(mutex_);
    steps_turn_ = to_steps;
    turn_changed_.notify_all();
    // The lock is held from setting the flag until the wait releases it, so the other side's
    // answer cannot be missed. The loop waits for false or done_, the steps wait for true.
    turn_changed_.wait(lock, [&] { return steps_turn_ != to_steps || (to_steps && done_); });
}

void UiLoopSteps::after_new_frame() {
    if (started_ && !done_) ui_.begin_texts();
}

bool UiLoopSteps::after_render(SDL_Window* window, float event_scale) {
    // done_ can be read without the lock here: the loop runs while the steps wait or after they
    // have ended, and the mutex in hand_over orders the accesses.
    if (done_) return true;
    if (!started_) {
        started_ = true;
        // Attached before the thread exists, so the steps find the harness ready. The callback
        // runs on the steps' thread and returns once the loop has rendered a frame.
        ui_.attach(window, event_scale, [this] { hand_over(false); });
        steps_ = std::thread([this] {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The thread may start before or after hand_over(true) below; testing the flag
                // makes both orders work.
                turn_changed_.wait(lock, [&] { return steps_turn_; });
            }
            // The draw function is empty because the loop draws its own pages.
            const bool all = run_ui_steps(ui_, script_, [] {});
            std::lock_guard<std::mutex> lock(mutex_);
            ok_ = all;
            done_ = true;
            // Giving the turn back under the same lock as the result wakes the loop with ok_ and
            // done_ already set.
            steps_turn_ = false;
            turn_changed_.notify_all();
        });
    } else {
        // Completes the texts and any capture of the frame just rendered before the waiting step
        // reads them. The first call skips this, as no step had asked for that frame.
        ui_.end_frame();
    }
    hand_over(true);
    // Joining here leaves the thread not joinable, so the destructor returns normally.
    if (done_) steps_.join();
    return done_;
}

} // namespace test
