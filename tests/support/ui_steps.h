// Scripted steps over a UiHarness, for probes that show a page and drive it from the command line. Steps are
// separated by ";":
//   click:ITEM   type:ITEM=TEXT (replaces the field's text)   key:NAME (an SDL key name, "Return"; "Left
//   Shift+Tab" holds the first key around the second: down for one frame, up on the next, three frames in
//   all, each 1/60 s on ImGui's clock however long it took)   down:NAME, up:NAME (the press or the release
//   alone)
//   pad:BUTTON (an SDL game controller button name, "dpdown", "a": pressed for three frames on a virtual pad
//   attached at the first pad step, then released for three)
//   hover:ITEM   wait:N (frames)   expect:TEXT (drawn in the last frame)   rect:ITEM   shot:FILE (PNG)
//   focus (after one more frame, whether the keyboard reaches the harness's window: "ok", "elsewhere" or
//   "nowhere")
//   slow:MS (from here on every frame waits MS milliseconds of wall time first, as on a loaded machine)
//   dump:FILE (the last frame's texts in draw order, UiHarness::dump)
//   window:NAME (the rectangle of the last child window drawn of that name)
//   nav[:TEXT] (after one more frame, what holds the navigation cursor: "none", "container WINDOW" (a
//   failure), or "item" and the texts drawn on it, quoted, "hidden" added when the cursor is not shown; with
//   TEXT "ok" when the item's texts are TEXT and the cursor is shown, else "elsewhere: " and the holder)
// ITEM is an ID path ("Window/child/Label", see UiHarness::id_of) or "@" and a label, looked for in every
// window drawn; rect: also takes a window's name. Each step prints one "ui: " line: "ok", "missing" or the
// item's rectangle.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ui_harness.h"

namespace test {

// The steps of a script, split at ";", empty ones dropped.
std::vector<std::string> split_steps(const std::string& script);
// "Left Shift+Tab": the held key and the pressed one; a name that is a key itself ("Keypad +") is that key.
bool key_of_name(const std::string& name, SDL_Scancode* key, SDL_Scancode* held);

// Runs the steps, drawing every frame with `draw`; false when a step was malformed or missed.
bool run_ui_steps(UiHarness& ui, const std::string& script, const std::function<void()>& draw);

// The same steps over a frame loop that someone else runs, in its window: the loop calls `after_new_frame`
// after its ImGui new frame and `after_render` once it rendered, from its frame hook. The steps run on a
// thread of their own, one side at a time: a step runs while the loop waits in `after_render`, the loop
// draws while the step waits for its frame, so ImGui, GL and SDL are never used by both at once.
class UiLoopSteps {
public:
    explicit UiLoopSteps(std::string script) : script_(std::move(script)) {}
    ~UiLoopSteps();
    UiLoopSteps(const UiLoopSteps&) = delete;
    UiLoopSteps& operator=(const UiLoopSteps&) = delete;

    void after_new_frame();
    // Runs the steps up to their next frame; true once they are all done (the loop may end).
    bool after_render(SDL_Window* window, float event_scale);
    // Every step well formed and found.
    bool ok() const { return ok_; }

private:
    void hand_over(bool to_steps);

    std::string script_;
    UiHarness ui_{UiMode::Attached};
    std::thread steps_;
    std::mutex mutex_;
    std::condition_variable turn_changed_;
    bool steps_turn_ = false, started_ = false, done_ = false, ok_ = false;
};

} // namespace test
