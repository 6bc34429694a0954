// Plays the steps of the input script back, frame by frame.
#include <algorithm>

#include "host/game/cyc_host_disk.h"
#include "host/input/cyc_input_script.h"

namespace {

// Moves a cursor through the script's steps and keeps the result per port in the InputScript: held
// buttons, an optional logical override and an optional game word. Both input_tick and
// cyc_host_window_replay first apply the steps that are due and then hand out the state.
// cyc_host_window_game_input applies nothing, so it sees a frame's words only after one of those
// two has run for it.
void apply_step(InputScript& script, const InputStep& step) {
    switch (step.kind) {
    case InputStep::Kind::kHeld: script.input_held[step.port] = step.buttons; break;
    case InputStep::Kind::kSetLogical: script.input_logical[step.port] = step.buttons; break;
    case InputStep::Kind::kClearLogical: script.input_logical[step.port].reset(); break;
    case InputStep::Kind::kGameWord: script.input_game[step.port] = step.value; break;
    }
}

// File order wins over frame order: a step waits for those written above it.
void apply_due_steps(InputScript& script, int32_t frame) {
    const std::vector<InputStep>& steps = script.input_steps;
    size_t& next = script.input_next;
    // With steps for frames 5, 3 and 9, nothing runs at frame 4; frame 5 then runs the first two.
    for (; next < steps.size() && steps[next].frame <= frame; ++next)
        apply_step(script, steps[next]);
}

} // namespace

ScriptedPads input_tick(InputScript* script, int32_t frame) {
    apply_due_steps(*script, frame);
    ScriptedPads pads{.held = script->input_held};
    for (size_t port = 0; port < kScriptPorts; ++port) {
        // An override with no buttons still counts as set; only a cleared one falls back to the
        // held buttons.
        pads.logical[port] = script->input_logical[port].value_or(pads.held[port]);
        pads.game[port] = script->input_game[port].value_or(0);
    }
    return pads;
}

bool cyc_host_window_replay(InputScript* script, int32_t frame, uint8_t* pads, size_t count) {
    if (!script->window_scripted_input) return false;
    apply_due_steps(*script, frame);
    std::copy_n(script->input_held.begin(), std::min(count, kScriptPorts), pads);
    disk_tick(frame);
    return true;
}

void cyc_host_window_game_input(const InputScript* script, uint32_t* words, size_t count) {
    // A port without a word keeps the caller's value here, where input_tick answers 0.
    for (size_t port = 0; port < std::min(count, kScriptPorts); ++port)
        words[port] = script->input_game[port].value_or(words[port]);
}
