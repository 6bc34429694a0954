// The scripted virtual controller of --virtual-pad: a game controller of SDL's own that the script's steps
// press, read back through the same devices and bindings as a real one.
#include <cstdio>

#include "host/base/script_text.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"

namespace {

// Turns a text script into timed controller states and feeds them to an SDL virtual joystick.
// vpad_start parses the script before it attaches the device, vpad_pass applies the steps that
// have fallen due, and vpad_stop lets go of both. They share the vpad fields of CycWindow: the
// step list, the index of the next step, the joystick handle and the device index. While the
// handle is null, vpad_pass does nothing.
constexpr size_t kFirstCapacity = 32;
constexpr int32_t kButtonCodeLast = 99;
constexpr int32_t kAxisCodeLast = 999;
constexpr int32_t kAxisFirst = 50; // code / 2 of the first axis
constexpr const char* kVirtualName = "NESZorvat virtual controller";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Adds what one pad code presses to the step; false for a code that names nothing of a controller.
void press(int32_t code, CycPadStep* step) {
    if (code >= 1 && code <= kButtonCodeLast) {
        if (code - 1 < 32) step->buttons |= 1u << (code - 1);
    } else if (code > kAxisCodeLast) {
        step->buttons |= static_cast<uint32_t>(code - kCycPadChordBase);
    } else if (code >= kCycPadAxisFirst) {
        // Two codes share an axis, the odd one for its positive end: 103 / 2 - 50 is axis 1, and
        // 103 is odd, so that axis goes to 32767. A later token for the same axis replaces an
        // earlier one, whereas buttons add up.
        const int axis = code / 2 - kAxisFirst;
        if (axis >= 0 && axis < kCycPadAxes) step->axes[axis] = code % 2 ? 32767 : -32768;
    }
}

} // namespace

// Each line gives a frame number and then the inputs held from that frame on. A line that does not
// start with a number is passed over, but one unknown input empties the list and fails the whole
// script.
bool cyc_vpad_parse(const std::vector<std::string>& lines, const char* file, std::vector<CycPadStep>* steps) {
    steps->clear();
    steps->reserve(kFirstCapacity);
    for (const std::string& whole : lines) {
        std::string_view text = script_skip_blanks(whole);
        if (text.empty() || text.front() == '#') continue;
        const std::optional<int32_t> frame = script_take_number(&text);
        if (!frame) continue;
        CycPadStep step = {};
        step.frame = *frame;
        while (true) {
            while (!text.empty() && is_blank(text.front()))
                text.remove_prefix(1);
            if (text.empty()) break;
            size_t length = 0;
            while (length < text.size() && !is_blank(text[length]))
                ++length;
            const std::string token(text.substr(0, length));
            text.remove_prefix(length);
            // The rest of the line is ignored after "-", so "120 -" is a step with nothing
            // pressed, which releases whatever was held before.
            if (token == "-") break;
            int32_t code = 0;
            if (!cyc_pad_parse(token.c_str(), &code)) {
                std::fprintf(stderr, "%s: unknown controller input %s\n", file, token.c_str());
                steps->clear();
                return false;
            }
            press(code, &step);
        }
        steps->push_back(step);
    }
    return true;
}

void vpad_start(CycWindow* w) {
    w->vpad.clear();
    w->vpad_next = 0;
    if (!w->vpad_path) return;
    const std::optional<std::vector<std::string>> lines = script_read_lines(w->vpad_path);
    if (!lines) {
        std::fprintf(stderr, "cannot read %s\n", w->vpad_path);
        return;
    }
    if (!cyc_vpad_parse(*lines, w->vpad_path, &w->vpad)) return;

    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kCycPadAxes;
    desc.nbuttons = kCycPadButtons;
    desc.name = kVirtualName;
    w->vpad_index = SDL_JoystickAttachVirtualEx(&desc);
    if (w->vpad_index >= 0) w->vpad_joy = SDL_JoystickOpen(w->vpad_index);
    if (!w->vpad_joy) {
        std::fprintf(stderr, "virtual controller: %s\n", SDL_GetError());
        // Opening can fail after the attach has worked, and the device is then taken off again.
        // Index 0 is a valid device, so -1 stands for none.
        if (w->vpad_index >= 0) SDL_JoystickDetachVirtual(w->vpad_index);
        w->vpad_index = -1;
        w->vpad.clear();
        return;
    }
    std::printf("[cyc input] virtual controller attached (%d steps)\n", static_cast<int>(w->vpad.size()));
}

void vpad_pass(CycWindow* w) {
    if (!w->vpad_joy) return;
    bool applied = false;
    // Steps run in list order, and the loop stops at the first one still ahead, so no step
    // overtakes the one before it.
    while (w->vpad_next < static_cast<int32_t>(w->vpad.size()) &&
           w->vpad[w->vpad_next].frame <= w->frames_done) {
        const CycPadStep& step = w->vpad[w->vpad_next++];
        // A step is the whole state, not a change: buttons it does not name are released and axes
        // go back to 0.
        for (int button = 0; button < kCycPadButtons; ++button)
            SDL_JoystickSetVirtualButton(w->vpad_joy, button, (step.buttons >> button) & 1);
        for (int axis = 0; axis < kCycPadAxes; ++axis)
            SDL_JoystickSetVirtualAxis(w->vpad_joy, axis, step.axes[axis]);
        applied = true;
    }
    if (!applied) return;
    std::printf("[cyc input] f=%ld virtual controller step %d\n", static_cast<long>(w->frames_done),
                static_cast<int>(w->vpad_next));
    std::fflush(stdout);
}

void vpad_stop(CycWindow* w) {
    // The handle is closed while its device is still attached.
    if (w->vpad_joy) SDL_JoystickClose(w->vpad_joy);
    w->vpad_joy = nullptr;
    if (w->vpad_index >= 0) SDL_JoystickDetachVirtual(w->vpad_index);
    w->vpad_index = -1;
    w->vpad.clear();
    w->vpad.shrink_to_fit();
    w->vpad_next = 0;
}
