// Every option of the host: its name, where its value goes and what it says to a bad one.
#include "host/run/cyc_host/option_table.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "host/game/cyc_host_disk.h"
#include "host/run/cyc_host/option_values.h"

namespace {

using Values = const char* const*;

// --- The kinds of option

// One that cannot be refused.
template <typename Action>
Option action(const char* name, int value_count, Action act) {
    // The wrapper supplies the `true` that `apply` must return, so `act` can be a plain statement.
    // The complaint stays empty because it can never be needed.
    return {name, value_count, [act](Values values) {
                act(values);
                return true;
            }};
}

// One with a value that `accept` stores or refuses.
template <typename Accept>
Option checked(const char* name, Accept accept, std::string complaint) {
    // Takes exactly one argument. `accept` does both jobs, storing a good value and returning
    // false for a bad one, and `complaint` is what the user then reads.
    return {name, 1, [accept](Values values) { return accept(values[0]); }, std::move(complaint)};
}

Option flag(const char* name, bool& field) {
    // The lambda holds a reference to the field, so the field must outlive the option. The option
    // can only switch it on; giving it twice changes nothing.
    return action(name, 0, [&field](Values) { field = true; });
}

Option text(const char* name, const char*& field) {
    // Keeps the pointer and copies no text, so the argument strings must live as long as the field
    // is read. Given twice, the last one wins.
    return action(name, 1, [&field](Values values) { field = values[0]; });
}

constexpr char kWholeNumber[] = "expected a whole number from 0 to 2147483647";

// Digits only: junk, a sign or a number too large is refused, never read as 0.
Option number(const char* name, int32_t& field) {
    // The field is written only after a successful parse, so a refused value leaves its earlier
    // content in place.
    return {name, 1,
            [&field](Values values) {
                const std::optional<int32_t> value = parse_frame_count(values[0]);
                if (value) field = *value;
                return value.has_value();
            },
            kWholeNumber};
}

Option number(const char* name, uint32_t& field) {
    return {name, 1,
            [&field](Values values) {
                const std::optional<uint32_t> value = parse_whole_unsigned(values[0]);
                if (value) field = *value;
                return value.has_value();
            },
            "expected a whole number from 0 to 4294967295"};
}

// The general case assigns, which also fills a std::optional field from a plain value. A repeated
// option therefore replaces what came before.
template <typename Field, typename Value>
void store(Field& field, const Value& value) {
    field = value;
}

// A list collects what a single field would overwrite.
template <typename Value>
void store(std::vector<Value>& list, const Value& value) {
    // Overload resolution prefers this more specialized template when the field is a vector, so an
    // option given twice leaves two entries, in command-line order.
    list.push_back(value);
}

template <typename Field, typename Parse>
Option parsed(const char* name, Field& field, Parse parse, std::string complaint) {
    // `parse` is held by value and the field by reference. `parse` must return an optional, whose
    // content may differ in type from the field as long as `store` can take it.
    const auto accept = [&field, parse](const char* value) {
        const auto result = parse(value);
        if (result) store(field, *result);
        return result.has_value();
    };
    return checked(name, accept, std::move(complaint));
}

template <typename Value>
struct Word {
    // A view, not a copy: the text must outlive the option. The table passes string literals,
    // which last for the whole program.
    std::string_view text;
    Value value;
};

// Its complaint lists the words: "a, b or c".
template <typename Value>
Option choice(const char* name, Value& field, std::vector<Word<Value>> words) {
    // Starts from the first word, so `words` must not be empty. Each later word gets a comma
    // before it, except the last, which gets "or": zeros, ones and pattern become "zeros, ones or
    // pattern".
    std::string list(words.front().text);
    for (size_t i = 1; i < words.size(); ++i)
        list.append(i + 1 < words.size() ? ", " : " or ").append(words[i].text);

    // Captures a copy of the words, because the parameter is gone by the time the option is
    // applied.
    const auto look_up = [words](std::string_view value) {
        // Compares the `text` member of each entry with the whole argument, so case counts and an
        // abbreviation is not found.
        const auto word = std::ranges::find(words, value, &Word<Value>::text);
        return word != words.end() ? std::optional(word->value) : std::nullopt;
    };
    return parsed(name, field, look_up, list);
}

// One that only means something to hardware or tools that this program is built without.
Option inert(const char* name) {
    // Still declares one value, so the argument after the name is consumed with it and not taken
    // for an option of its own.
    return action(name, 1, [](Values) {});
}

Option refused(const char* name, std::string reason) {
    // Turns down whatever value follows, so the reason is always reported. Like any `checked`
    // option it expects one argument after the name.
    const auto refuse = [](const char*) { return false; };
    return checked(name, refuse, std::move(reason));
}

Option for_window(const char* name, int value_count, RunOptions& run) {
    // Queues the name and value in command-line order for the window instead of setting a field
    // here. An option without a value passes an empty string; values[0] must not be read then, as
    // it would belong to whatever follows on the command line.
    return action(name, value_count, [name, value_count, &run](Values values) {
        run.window_options.push_back({name, value_count != 0 ? values[0] : ""});
    });
}

Option headless(Option option) {
    // Works on its own copy of the option and returns it, so it can wrap the result of any builder
    // here without changing how the value is read.
    option.selects_headless = true;
    return option;
}

} // namespace

// --- The table

std::vector<Option> option_table(RunOptions& run) {
    // These references, and those inside the lambdas, point into `run`. The returned table may be
    // used only while that same object exists and has not moved.
    MachineOptions& machine = run.machine;
    OutputOptions& outputs = run.outputs;
    CycFdsOptions& disk = run.disk;

    const auto set_spam = [&run](Values values) {
        // Both numbers are parsed before either is stored, so a good page with a bad row changes
        // neither.
        const std::optional<int32_t> page = parse_frame_count(values[0]), row = parse_frame_count(values[1]);
        if (!page || !row) return false;
        run.spam.page = *page;
        run.spam.row = *row;
        return true;
    };
    // Its own check names the range of the region.
    const auto set_alignment = [&machine](Values values) {
        // The region may come later on the command line, so the upper limit can't be tested yet.
        // Unreadable text becomes -1, which parse_frame_count never returns for a real value, and
        // is left for the check at power-on to refuse.
        machine.alignment = parse_frame_count(values[0]).value_or(-1);
    };
    const auto set_exit_after = [&run](Values values) {
        // The number serves only as a test; what is passed on is the original text.
        if (!parse_frame_count(values[0])) return false;
        run.window_options.push_back({"--exit-after", values[0]});
        return true;
    };
    // The folder is needed twice: in `run` itself and, under the option's name, among the window's
    // options. Both must be set together or the two would disagree.
    const auto set_mods_root = [&run](Values values) {
        run.mods_root = values[0];
        run.window_options.push_back({"--mods-root", values[0]});
    };
    const auto set_config = [&run](Values values) {
        run.config = values[0];
        run.window_options.push_back({"--config", values[0]});
    };
    // Checks the form of --ring-frames and stores nothing, so a malformed range is still reported
    // although the value has no further use here.
    const auto is_frame_range = [](const char* value) { return parse_frame_range(value).has_value(); };

    // Two names may share a field: --input and --window-input both write `input_script`, and only
    // the first selects a headless run. If both are given, the later one's script stays.
    return {
        headless(Option{"--spam", 2, set_spam, "expected PAGE and ROW, whole numbers"}),
        number("--spam-seed", run.spam.seed),
        flag("--spam-no-dpad", run.spam.no_dpad),
        headless(text("--input", run.input_script)),
        text("--window-input", run.input_script),
        text("--datach-save-file", run.saves.datach),
        headless(text("--barcode", run.barcode.digits)),
        number("--barcode-frame", run.barcode.frame),
        number("--barcode-module-cycles", run.barcode.module_cycles),
        text("--save-file", run.saves.cartridge),
        action("--align", 1, set_alignment),
        choice("--ram-init", machine.ram_init,
               {{"zeros", kRamInitZeros}, {"ones", kRamInitOnes}, {"pattern", kRamInitPattern}}),
        number("--scale", run.scale),
        flag("--headless", run.headless),
        headless(parsed("--frames", run.frames, parse_frame_count, kWholeNumber)),
        choice("--zapper-port", machine.zapper_port, {{"0", 0}, {"1", 1}, {"2", 2}}),
        headless(text("--zapper-input", run.zapper_input)),
        choice("--region", machine.region, {{"ntsc", kRegionNtsc}, {"pal", kRegionPal}}),
        parsed("--extra-scanlines", machine.extra_scanlines, parse_extra_scanlines, "0..262"),
        headless(flag("--acccoin", run.acccoin)),

        headless(text("--hash-out", outputs.hashes)),
        headless(number("--trace-frame", outputs.trace.frame)),
        headless(text("--trace-out", outputs.trace.path)),
        headless(text("--screenshot", outputs.screenshots.path)),
        headless(number("--shot-every", outputs.screenshots.every)),
        headless(number("--state-frame", outputs.state_dump.frame)),
        headless(text("--state-out", outputs.state_dump.path)),
        headless(text("--wav-out", outputs.wav)),
        choice("--console", machine.console,
               {{"nes", kConsoleNes}, {"famicom", kConsoleFamicom}, {"default", kConsoleDefault}}),
        headless(number("--mem-frame", outputs.memory_dump.frame)),
        headless(text("--mem-out", outputs.memory_dump.path)),
        flag("--interp-only", machine.interp_only),
        refused("--ring-out", "this is a player build without the event ring; use a development build"),
        headless(text("--frame-log", outputs.frame_log)),
        choice("--frame-log-at", outputs.frame_log_at,
               {{"vblank", FrameLogMoment::kVblankStart}, {"mesen", FrameLogMoment::kPostRender}}),
        checked("--ring-frames", is_frame_range, "expected FIRST:LAST"),
        parsed("--frame-log-frames", outputs.frame_log_frames, parse_frame_range, "expected FIRST:LAST"),

        text("--fds-bios", run.disk_bios),
        parsed("--fds-boot-disk", disk.boot_side, parse_boot_side, "none or a side"),
        checked("--fds-event", add_disk_event_option,
                "FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE"),
        choice(
            "--fds-profile", disk.profile,
            {{"mesen", kFdsProfileMesen}, {"mesen2", kFdsProfileMesen2}, {"hardware", kFdsProfileHardware}}),
        choice("--fds-crc", disk.crc, {{"computed", kFdsCrcComputed}, {"mesen", kFdsCrcMesen}}),
        flag("--fds-crc-check", disk.crc_check),
        flag("--fds-write-protect", disk.write_protect),
        choice("--fds-write-at", disk.write_at, {{"head", kFdsWriteAtHead}, {"mesen", kFdsWriteAtMesen}}),
        inert("--fds-import-ips"),
        inert("--fds-export-ips"),
        flag("--no-save", run.saves.no_save),
        inert("--fds-hle"),

        headless(flag("--realtime", run.realtime)),
        text("--present-out", outputs.presented.path),
        number("--present-every", outputs.presented.every),
        parsed("--present-size", run.present_size, parse_pixel_size, "WxH"),
        parsed("--replay-video", run.replay_video, parse_replay_video, "MODE,WIDTH,DRAWABLE_W,DRAWABLE_H"),
        parsed("--replay-view", run.replay_view, parse_view_mode, "nonnegative view mode"),
        headless(parsed("--save-state", run.state_saves, parse_file_at_frame, "FRAME:FILE")),
        headless(text("--load-state", run.load_state)),
        headless(flag("--replay-exact", run.replay_exact)),
        action("--mods-root", 1, set_mods_root),
        refused("--tcp", "this build has no TCP debug server; use a development build"),

        for_window("--virtual-pad", 1, run),
        Option{"--exit-after", 1, set_exit_after, kWholeNumber},
        action("--config", 1, set_config),
        for_window("--hidden", 0, run),
        for_window("--uncapped", 0, run),
        for_window("--pause-unfocused", 0, run),
        for_window("--paused", 0, run),

        headless(text("--miss-log", outputs.miss_log)),
        headless(text("--capture-log", outputs.capture_log)),
        headless(text("--ram-view-list", outputs.ram_view_list)),
    };
}
