// Walks the arguments against the option table, and the usage text.
#include "host/run/cyc_host/command_line.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "host/game/cyc_session.h"
#include "host/run/cyc_host/option_table.h"
#include "native/game_cyc.h"

namespace {

// Turns the arguments into a RunOptions, or into one complaint and no result, and prints the usage
// text. parse_command_line offers each argument to the option table, then to --help, the image
// path and the shortcut names, and last to the session's own options; the first that takes it
// wins. Whoever takes values also moves the index past them.
constexpr char kUsage[] = R"(usage: %s <rom.nes | disk.fds> [--interp-only] [--align N] [--scale N]
       [--save-file FILE] (raw battery RAM/EEPROM, loaded and atomically saved)
       [--datach-save-file FILE] (shared internal EEPROM)
       [--barcode DIGITS --barcode-frame N --barcode-module-cycles N]
       headless: [--frames N] [--acccoin] [--hash-out FILE]
       [--spam PAGE ROW] [--spam-seed N] [--spam-no-dpad] [--input FILE]
       [--trace-frame N --trace-out FILE] [--state-frame N --state-out FILE]
       [--miss-log FILE] [--capture-log FILE] [--ram-view-list FILE]
       [--screenshot FILE [--shot-every N]] [--wav-out FILE]
       [--console nes|famicom|default]
       [--frame-log FILE [--frame-log-frames A:B] [--frame-log-at vblank|mesen]]
       FDS: [--fds-bios FILE] [--fds-boot-disk none|SIDE] [--fds-event F:ACTION]
            [--fds-profile mesen|mesen2|hardware] [--fds-crc computed|mesen]
            [--fds-crc-check] [--fds-write-protect] [--fds-write-at head|mesen]
            [--save-file FILE | --no-save] [--fds-import-ips FILE] [--fds-export-ips FILE]
            [--fds-hle auto-swap,fast-load|all|off] [--realtime]
       [--save-state F:FILE] [--load-state FILE] [--mods-root DIR]
       [--region ntsc|pal] (game default, or NES 2.0 header)
       [--extra-scanlines N] MMC1/UxROM/MMC3 CPU budget enhancement, 0..262 (0: stock)
       [--zapper-port N] [--zapper-input FILE] FRAME X Y TRIGGER schedule
       window: [--pause-unfocused] [--config FILE]
       [--present-out FILE [--present-every N] [--present-size WxH]]
       [--headless] [--ram-init zeros|ones|pattern] [--mem-frame N --mem-out FILE]
       [--replay-exact] [--replay-view N] [--replay-video MODE,WIDTH,DRAWABLE_W,DRAWABLE_H]
       window: [--no-launcher | --launcher] [--hidden] [--paused] [--uncapped] [--exit-after N]
       [--window-input FILE] [--virtual-pad FILE]
       [--help] this text, on standard output
)";

// An option whose values are missing does not match.
const Option* find_option(const std::vector<Option>& table, std::string_view argument, int arguments_after) {
    // With argc 4 and index 2 one argument is left, so an option with two values is not found and
    // its name goes on to the later branches.
    const auto match = std::ranges::find_if(table, [&](const Option& option) {
        return argument == option.name && option.value_count <= arguments_after;
    });
    // Points into `table`, so it is valid only while the table lives unchanged.
    return match != table.end() ? &*match : nullptr;
}

bool take_game_option(int argc, const char* const* argv, int* index) {
    // Kept for the messages, because the session may move the index.
    const char* argument = argv[*index];
    bool value_missing = false;
    if (!cyc_session_take_option(argc, argv, index, &value_missing)) {
        std::fprintf(stderr, "unknown argument: %s\n", argument);
        return false;
    }
    // The session knew the option but found no value for it, which is a failure although the call
    // returned true.
    if (value_missing) std::fprintf(stderr, "%s needs a value\n", argument);
    return !value_missing;
}

} // namespace

std::optional<RunOptions> parse_command_line(int argc, const char* const* argv) {
    RunOptions run;
    // The defaults go in before any argument is read; set later, they would overwrite what the
    // user chose.
    cyc_fds_default_options(&run.disk);
    const std::vector<Option> table = option_table(run);
    bool shortcut_requested = false;

    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (const Option* option = find_option(table, argument, argc - 1 - index)) {
            // Starts at the option's first value; find_option has checked that enough arguments
            // follow.
            if (!option->apply(argv + index + 1)) {
                std::fprintf(stderr, "%s: %s\n", option->name, option->complaint.c_str());
                return std::nullopt;
            }
            // Once an option has selected a headless run, no later table entry can undo it here.
            run.headless |= option->selects_headless;
            // Skips the values only, as the loop steps over the name: an option at index 3 with
            // two values leaves 5, and the loop goes on at 6.
            index += option->value_count;
        } else if (argument == "--help") {
            // Parsing goes on, so a bad argument after --help still fails the command line.
            run.help = true;
        } else if (!argument.starts_with('-') && !run.image_path) {
            // Only the first argument without a dash is the image; a second one falls through to
            // the session's options.
            run.image_path = argv[index];
        } else if (argument == "--desktop-shortcut" || argument == "--steam-shortcut") {
            // Refused after the loop, so a bad argument anywhere on the line is reported first.
            shortcut_requested = true;
        } else if (!take_game_option(argc, argv, &index)) {
            return std::nullopt;
        }
    }

    if (shortcut_requested) {
        std::fputs("This launcher build does not provide shortcut creation.\n", stderr);
        return std::nullopt;
    }
    // Used only when the command line named no image.
    if (!run.image_path) run.image_path = cyc_native_fds_image_path;
    return run;
}

void print_usage(FILE* stream, const char* program) {
    // The text is itself the format: its one %s takes the program's name, and a percent sign added
    // to it would have to be doubled.
    std::fprintf(stream, kUsage, program);
    cyc_session_print_options(stream);
}
