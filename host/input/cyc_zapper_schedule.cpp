// Reads the light gun's schedule and plays it back.
#include "host/input/cyc_zapper_schedule.h"

#include <cstdio>

#include "hardware/cyc_machine.h"
#include "host/base/script_text.h"

namespace {

// Turns a text file into a list of gun steps and feeds them to the machine as frames pass.
// load_zapper_input refuses to work without a gun, then parses and checks the lines and sets the
// cursor past the steps before the start frame. zapper_tick moves the same cursor on, so it must
// be called with rising frames.
bool zapper_is_attached() {
    CycZapperState zapper;
    cyc_zapper_state(&zapper);
    return zapper.port != 0;
}

std::optional<ZapperStep> parse_step(std::string_view text) {
    const auto frame = script_take_number(&text);
    const auto x = script_take_number(&text);
    const auto y = script_take_number(&text);
    const auto trigger = script_take_number(&text);
    // A missing trigger fails too, since an empty optional equals neither 0 nor 1.
    if (!frame || !x || !y || (trigger != 0 && trigger != 1)) return std::nullopt;
    if (!script_skip_blanks(text).empty()) return std::nullopt;
    return ZapperStep{*frame, *x, *y, trigger == 1};
}

} // namespace

bool load_zapper_input(ZapperSchedule* schedule, const char* path, int32_t start_frame) {
    if (!zapper_is_attached()) {
        std::fputs("--zapper-input needs a Zapper port\n", stderr);
        return false;
    }
    const auto lines = script_read_lines(path);
    if (!lines) {
        std::fprintf(stderr, "cannot read Zapper input %s\n", path);
        return false;
    }

    *schedule = {};
    int32_t previous_frame = 0;
    for (const std::string_view line : *lines) {
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string_view text = script_skip_blanks(line.substr(0, line.find('#')));
        if (text.empty()) continue;

        const std::optional<ZapperStep> step = parse_step(text);
        // Equal frames are allowed, but a negative first frame is refused because previous_frame
        // starts at 0.
        if (!step || step->frame < previous_frame) {
            std::fprintf(stderr, "%s: Zapper input is ordered lines of FRAME X Y TRIGGER(0|1)\n", path);
            return false;
        }
        previous_frame = step->frame;
        schedule->zapper_steps.push_back(*step);
        // Counting is enough to skip them: the frames never fall, so the early steps are all at
        // the front.
        if (step->frame < start_frame) ++schedule->zapper_next;
    }
    return true;
}

void zapper_tick(ZapperSchedule* schedule, int32_t frame) {
    const std::vector<ZapperStep>& steps = schedule->zapper_steps;
    // When several steps are due they are all applied in order, and the last one stands.
    for (size_t& next = schedule->zapper_next; next < steps.size() && steps[next].frame <= frame; ++next)
        cyc_set_zapper(steps[next].x, steps[next].y, steps[next].trigger);
}
