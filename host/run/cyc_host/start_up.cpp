// The start-up sequence, from the command line to the hand-over to the headless run or the window.
#include <vector>

#include "host/base/cyc_stop_signals.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_path_report.h"
#include "host/game/cyc_session.h"
#include "host/input/cyc_input_script.h"
#include "host/picture/cyc_video.h"
#include "host/run/cyc_host.h"
#include "host/run/cyc_host/battery_saves.h"
#include "host/run/cyc_host/command_line.h"
#include "host/run/cyc_host/headless_run.h"
#include "host/run/cyc_host/image_check.h"
#include "host/run/cyc_host/machine_setup.h"
#include "host/run/cyc_host/output_checks.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_ui.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"

namespace {

constexpr size_t kModsErrorSize = 512;

bool open_headless_mod_catalog(const char* root) {
    char error[kModsErrorSize];
    if (cyc_session_mods_init(root, error, sizeof error)) return true;
    cyc_diagnostics_error("%s\n", error);
    return false;
}

// The launcher may choose another image.
CycPrelaunchResult prepare_window(RunOptions& run) {
    for (const WindowOption& option : run.window_options)
        cyc_sdl_option(option.name, option.value);
    cyc_sdl_set_region(run.machine.region);
    int16_t disk_setting;
    const char* bios_path;
    return cyc_sdl_prelaunch(&run.image_path, run.disk_bios, &disk_setting, &bios_path);
}

bool start_mods(const RunOptions& run) {
    char error[kModsErrorSize];
    if (cyc_session_mods_start(run.image_path, false, error, sizeof error)) return true;
    cyc_diagnostics_error("%s\n", error);
    if (!run.headless) cyc_sdl_error_box("Mods", error);
    return false;
}

// Only an exact replay may put the view back as it was recorded.
bool restore_replay_presentation(const RunOptions& run) {
    if (run.replay_view && !(run.replay_exact && cyc_session_set_view_mode(*run.replay_view))) {
        std::fputs("--replay-view: unavailable view mode\n", stderr);
        return false;
    }
    const std::optional<ReplayVideo>& video = run.replay_video;
    if (video && !(run.replay_exact && cyc_video_restore(video->mode, video->width, video->drawable.width,
                                                         video->drawable.height))) {
        std::fputs("--replay-video: invalid geometry\n", stderr);
        return false;
    }
    return true;
}

bool start_game(const RunOptions& run) {
    if (!check_barcode(run.barcode) || !start_mods(run) || !power_on_machine(run.machine)) return false;
    if (run.present_size) cyc_video_window_resized(run.present_size->width, run.present_size->height);
    if (!cyc_session_start() || !apply_extra_scanlines(run.machine)) return false;

    cyc_diagnostics_note("initializing game presentation");
    if (!restore_replay_presentation(run)) return false;
    cyc_diagnostics_note("game presentation ready");
    cyc_path_report_print(stdout, "startup");
    return true;
}

const char* window_title(const char* image_path) {
    if (cyc_native_display_name) return cyc_native_display_name;
    return cyc_native_program_name ? cyc_native_program_name : image_path;
}

int run_in_window(const RunOptions& run, const BatterySaves& saves) {
    if (run.input_script && !cyc_sdl_input_script(run.input_script)) return kExitError;
    cyc_sdl_present_out(run.outputs.presented.path, run.outputs.presented.every);
    cyc_sdl_image_path(run.image_path);
    // A signal during the start-up ends the run before its window opens; no frame ran to be saved.
    if (cyc_host_stop_signal() != 0) return kExitSignalled + cyc_host_stop_signal();
    const int code = cyc_sdl_main(window_title(run.image_path), run.scale);
    const bool saved = write_battery_saves(saves);
    if (cyc_host_stop_signal() != 0) return kExitSignalled + cyc_host_stop_signal();
    return saved ? code : kExitError;
}

int play(const RunOptions& run) {
    if (run.machine.interp_only) cyc_run_native = false;
    const std::optional<CartridgeImage> image =
        load_checked_image(run, {cyc_native_program_name, cyc_native_prg_hash, cyc_native_cart_hash});
    if (!image) return kExitError;

    const std::optional<BatterySaves> saves = load_battery_saves(run, image->content_crc());
    cyc_sdl_image_crc(image->content_crc());
    if (!saves || !check_run_files(run, *saves) || !start_game(run)) return kExitError;
    return run.headless ? run_headless(run, image->prg(), *saves) : run_in_window(run, *saves);
}

int play_image(const RunOptions& run, const char* program) {
    if (!run.image_path) {
        print_usage(stderr, program);
        return kExitError;
    }
    return play(run);
}

int start_window_run(RunOptions& run, const char* program) {
    if (!check_settings_file(run)) return kExitError;
    if (const CycPrelaunchResult result = prepare_window(run); result != kPrelaunchPlay) {
        if (result == kPrelaunchNoDisplay) return kExitFailed;
        return result == kPrelaunchClosed ? kExitOk : kExitError;
    }
    // A launcher that a signal ended starts no game.
    if (cyc_host_stop_signal() != 0) return kExitOk;
    return play_image(run, program);
}

} // namespace

int host_main(int argc, const char* const* argv) {
    cyc_host_ignore_file_size_signal();
    // The launcher's own switches go before the options are read; "--launcher" opens it this once.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(const_cast<char*>(argv[i])); // only the vector's order changes
    arguments.push_back(nullptr);
    const int switches = cyc_ui_slots.launcher_switches(&argc, arguments.data());
    cyc_sdl_launcher_switches(switches);
    argv = arguments.data();

    std::optional<RunOptions> run = parse_command_line(argc, argv);
    if (!run) return kExitError;
    if (run->help) {
        print_usage(stdout, argc > 0 ? argv[0] : "neszorvat");
        return kExitOk;
    }

    const char* program = argc > 0 ? argv[0] : "neszorvat";
    if (run->headless) {
        if (!open_headless_mod_catalog(run->mods_root)) return kExitError;
        return play_image(*run, program);
    }
    // A window run ends on SIGINT, SIGTERM and SIGHUP in every state, the launcher, its dialogs and the
    // error boxes included, with the signal's code, also after a failure whose box the signal took away.
    cyc_host_catch_stop_signals();
    const int code = start_window_run(*run, program);
    return cyc_host_stop_signal() != 0 ? kExitSignalled + cyc_host_stop_signal() : code;
}
