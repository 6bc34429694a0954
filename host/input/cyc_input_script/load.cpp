// The grammar of the input script.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <span>
#include <sstream>

#include "hardware/cyc_machine.h"
#include "host/base/script_text.h"
#include "host/game/cyc_host_disk.h"
#include "host/input/cyc_input_script.h"
#include "mods/cyc_cheat.h"
#include "util/text.h"

namespace {

using Kind = InputStep::Kind;

// `name` has to be lower case: parse_pad_step lowers the command before it is looked up here, and
// the comparison is exact.
struct NamedBit {
    std::string_view name;
    uint32_t bit;
};

// Words are matched in lower case.
constexpr NamedBit kPadButtons[] = {
    {"a", kButtonA},   {"b", kButtonB},       {"select", kButtonSelect}, {"start", kButtonStart},
    {"up", kButtonUp}, {"down", kButtonDown}, {"left", kButtonLeft},     {"right", kButtonRight},
};
constexpr NamedBit kGameButtons[] = {{"l", kGameButtonL}, {"r", kGameButtonR}};
constexpr std::string_view kCheatWords[] = {"poke", "hold", "hold_max", "hold_min", "unhold"};

// The bits that a list such as "a+right start" names. Unknown words are ignored.
uint32_t parse_bits(std::string_view list, std::span<const NamedBit> names) {
    uint32_t bits = 0;
    while (!list.empty()) {
        // Up to the next separator, or the whole rest if there is none. Two separators in a row
        // give an empty word, which matches no name.
        const std::string_view word = list.substr(0, list.find_first_of(" \t+"));
        const auto named = std::ranges::find(names, word, &NamedBit::name);
        if (named != names.end()) bits |= named->bit;
        // Drops the word and its separator. The last word has none, and removing more than is left
        // would be undefined.
        list.remove_prefix(std::min(word.size() + 1, list.size()));
    }
    return bits;
}

// Takes "1:" to "4:", with `letter` before it, off the front of `text`.
bool take_port_prefix(std::string_view* text, std::string_view letter, uint8_t* port) {
    // Ports are counted from 1 in the text and from 0 in the step: "2:start" sets port 1. Without
    // a match both `text` and `*port` stay as they are.
    for (uint8_t candidate = 0; candidate < kScriptPorts; ++candidate) {
        const std::string prefix = std::string(letter) + std::to_string(candidate + 1) + ':';
        if (!text->starts_with(prefix)) continue;
        text->remove_prefix(prefix.size());
        *port = candidate;
        return true;
    }
    return false;
}

Kind take_prefix(std::string_view* text, uint8_t* port) {
    if (take_port_prefix(text, "l", port))
        return text->starts_with('=') ? Kind::kClearLogical : Kind::kSetLogical;
    if (take_port_prefix(text, "x", port)) return Kind::kGameWord;
    // The answer is not needed: without a prefix the port keeps the caller's 0, which is
    // controller 1.
    take_port_prefix(text, "", port);
    return Kind::kHeld;
}

InputStep parse_pad_step(int32_t frame, std::string_view command) {
    // Cutting at the carriage return lets files with CRLF line ends work; otherwise "start\r"
    // would match no button. `text` points into `lowered`, which therefore has to stay alive until
    // the step is built.
    const std::string lowered = text_lower(command.substr(0, command.find('\r')));
    std::string_view text = lowered;

    // The fields not named start at zero. take_prefix relies on that for the port, and "-" relies
    // on it for a step that holds no buttons.
    InputStep step{.frame = frame};
    step.kind = take_prefix(&text, &step.port);
    if (step.kind == Kind::kGameWord)
        step.value = parse_bits(text, kGameButtons);
    else if (step.kind != Kind::kClearLogical && !text.starts_with('-'))
        step.buttons = parse_bits(text, kPadButtons);
    return step;
}

bool is_cheat(std::string_view command) {
    const std::string lowered = text_lower(command);
    // Takes the whole leading word, so "HOLD_MAX 75 09" is compared as "hold_max" and not as
    // "hold".
    const std::string word = lowered.substr(0, lowered.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"));
    return std::ranges::count(kCheatWords, word) != 0;
}

bool load_cheat(InputScript& script, const char* path, int32_t frame, const std::string& command) {
    CycCheat cheat{};
    char error[96] = "out of memory"; // a failure to schedule leaves no reason of its own
    // Only a cheat that parsed is scheduled, and only a scheduled one is counted below.
    if (!cyc_cheat_parse(command.c_str(), &cheat, error, sizeof error) ||
        !cyc_cheat_schedule(frame, &cheat)) {
        std::fprintf(stderr, "%s: %s: %s\n", path, error, command.c_str());
        return false;
    }
    ++script.cheat_count;
    return true;
}

bool load_disk_event(const char* path, int32_t frame, const std::string& command) {
    std::string action, argument;
    // A command without an argument passes an empty text on, not null.
    std::istringstream(command) >> action >> argument;
    if (add_disk_event(frame, action, argument.c_str())) return true;
    std::fprintf(stderr, "%s: bad disk command: %s\n", path, command.c_str());
    return false;
}

bool load_line(InputScript& script, const char* path, std::string_view line) {
    const std::optional<int32_t> frame = script_take_number(&line);
    // A line without a frame number is skipped and loading goes on.
    if (!frame) return true; // comments and blank lines among them

    const std::string command(script_skip_blanks(line));
    // Cheats and disk events are tested first because parse_pad_step never fails: it would turn
    // any leftover text into a step. DISK_ must be in capitals, while cheat words may be in either
    // case.
    if (is_cheat(command)) return load_cheat(script, path, *frame, command);
    if (command.starts_with("DISK_")) return load_disk_event(path, *frame, command);
    script.input_steps.push_back(parse_pad_step(*frame, command));
    return true;
}

} // namespace

bool load_input(InputScript* script, const char* path) {
    const auto lines = script_read_lines(path);
    // errno has to be read before another library call can change it.
    if (!lines && errno == EFBIG) {
        std::fprintf(stderr, "--input %s: larger than the %zu MB that a script may have\n", path,
                     kScriptSizeLimit >> 20);
        return false;
    }
    if (!lines) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    // Stops at the first bad line; the steps, cheats and disk events taken before it stay loaded.
    for (const std::string& line : *lines)
        if (!load_line(*script, path, line)) return false;

    // The counts are totals, including what earlier loads added.
    std::printf("input: %zu steps, %zu disk events, %d cheat commands from %s\n", script->input_steps.size(),
                host_disk.events.size(), script->cheat_count, path);
    return true;
}

bool load_window_input(InputScript* script, const char* path) {
    // A failed load also switches the replay off, even if an earlier one had switched it on.
    script->window_scripted_input = load_input(script, path);
    return script->window_scripted_input;
}
