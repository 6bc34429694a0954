// The headless frame loop: what happens before the first frame, around every frame and after the last.
#include "host/run/cyc_host/headless_run.h"
#include "host/base/cyc_stop_signals.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/game/cyc_host_disk.h"
#include "host/game/cyc_session.h"
#include "host/input/cyc_input_script.h"
#include "host/input/cyc_zapper_schedule.h"
#include "host/run/cyc_accuracycoin.h"
#include "host/run/cyc_host.h"
#include "host/run/cyc_host/host_state.h"
#include "host/run/cyc_host/machine_setup.h"
#include "host/run/cyc_host/run_outputs.h"
#include "host/run/cyc_host/run_summary.h"
#include "mods/cyc_cheat.h"
#include "native/cyc_run.h"
#include "state/cyc_state.h"

namespace {

constexpr size_t kStateErrorSize = 256;

// A sleep may overrun, so it ends early and the last stretch is spun.
constexpr double kSpinSeconds = 0.002;
constexpr double kSleepMarginSeconds = 0.001;

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void wait_until(double deadline) {
    for (double left = deadline - wall_seconds(); left > 0; left = deadline - wall_seconds()) {
        if (left <= kSpinSeconds) continue;
        const std::chrono::duration<double> sleep(left - kSleepMarginSeconds);
        std::this_thread::sleep_for(std::chrono::floor<std::chrono::milliseconds>(sleep));
    }
}

void feed_scripted_input(InputScript* script, int32_t frame) {
    ScriptedPads pads = input_tick(script, frame);
    cyc_session_logical_input(pads.logical.data(), pads.logical.size());
    cyc_session_game_input(pads.game.data(), pads.game.size());
    cyc_session_input(pads.held.data());
    // That made the held buttons the logical input of two seats, which must not undo the script's overrides.
    cyc_session_logical_input(pads.logical.data(), pads.logical.size());
    cyc_set_controller(0, pads.held[0]);
    cyc_set_controller(1, pads.held[1]);
}

class HeadlessRun {
public:
    HeadlessRun(const RunOptions& options, std::span<const uint8_t> prg)
        : options_(options), prg_(prg), outputs_(options) {}

    // These three return false for a failure that ends the run at once.
    bool set_up();
    bool run_frames();
    bool finish();

    // Prints the AccuracyCoin report, if that is what ran.
    int verdict() const;

private:
    bool load_state();
    bool requests_in_range() const;
    bool finished() const;
    void feed_controllers();
    void run_frame();
    bool save_due_states() const;

    const RunOptions& options_;
    std::span<const uint8_t> prg_;
    RunOutputs outputs_;
    AcccoinDriver driver_{};
    AcccoinSpam spam_{};
    ZapperSchedule zapper_;
    InputScript script_; // --input
    int32_t frame_ = 0;  // the one being run, or next to run
};

bool HeadlessRun::set_up() {
    if (options_.acccoin && !acccoin_recognised(prg_)) {
        std::fprintf(stderr, "--acccoin: %s is not AccuracyCoin: it has no menu of tests\n",
                     options_.image_path);
        return false;
    }
    if (!outputs_.open()) return false;

    acccoin_driver_init(&driver_);
    if (const SpamOptions& spam = options_.spam; spam.enabled())
        acccoin_spam_init(&spam_, prg_, spam.page, spam.row, spam.seed, !spam.no_dpad);

    if (options_.input_script && !load_input(&script_, options_.input_script)) return false;
    if (options_.load_state && !load_state()) return false;
    if (!requests_in_range()) return false;
    if (options_.zapper_input && !load_zapper_input(&zapper_, options_.zapper_input, frame_)) return false;
    return apply_extra_scanlines(options_.machine);
}

bool HeadlessRun::load_state() {
    char error[kStateErrorSize];
    if (!cyc_state_load_file(options_.load_state, error, sizeof error)) {
        std::fprintf(stderr, "--load-state %s: %s\n", options_.load_state, error);
        return false;
    }
    cyc_session_state_loaded();
    frame_ = host_state_loaded_frame();
    disk_seek(frame_);
    cyc_cheat_seek(frame_);
    std::printf("state: loaded %s, continuing at frame %d\n", options_.load_state, frame_);
    return true;
}

// A run resumed from a state never reaches the frames before it, and a file due there would be missing
// without a word. Those after the last were refused before power-on.
bool HeadlessRun::requests_in_range() const {
    const auto reached = [&](const char* option, const FileAtFrame& request) {
        if (!request.path || request.frame < 0 || request.frame >= frame_) return true;
        std::fprintf(stderr, "%s %s: frame %d comes before the first frame of the run (%d)\n", option,
                     request.path, request.frame, frame_);
        return false;
    };
    const OutputOptions& outputs = options_.outputs;
    if (!reached("--state-out", outputs.state_dump) || !reached("--mem-out", outputs.memory_dump))
        return false;
    return std::ranges::all_of(options_.state_saves,
                               [&](const FileAtFrame& request) { return reached("--save-state", request); });
}

bool HeadlessRun::run_frames() {
    // Never reset: a run that falls behind catches up.
    double deadline = wall_seconds();
    for (; !finished() && cyc_host_stop_signal() == 0; ++frame_) {
        run_frame();
        if (options_.realtime) {
            deadline += cyc_frame_seconds();
            wait_until(deadline);
        }
        outputs_.end_frame(frame_);
        if (!save_due_states()) return false;
    }
    return true;
}

bool HeadlessRun::finished() const {
    if (!options_.acccoin) return frame_ >= options_.frames.value_or(kDefaultHeadlessFrames);
    return driver_.done || (options_.frames && frame_ >= *options_.frames);
}

void HeadlessRun::feed_controllers() {
    if (options_.spam.enabled())
        cyc_set_controller(0, acccoin_spam_tick(&spam_, cyc_cpu_ram(), stdout));
    else if (options_.acccoin)
        cyc_set_controller(0, acccoin_driver_tick(&driver_, cyc_cpu_ram()));
    else
        feed_scripted_input(&script_, frame_);
}

void HeadlessRun::run_frame() {
    if (const BarcodeOptions& barcode = options_.barcode; barcode.digits && barcode.frame == frame_)
        cyc_scan_barcode(barcode.digits, barcode.module_cycles);
    feed_controllers();
    outputs_.begin_frame(frame_);
    zapper_tick(&zapper_, frame_);
    disk_tick(frame_);
    cyc_host_disk_frame(cyc_host_frame_milliseconds(frame_), frame_);
    if (script_.cheat_count > 0) cyc_cheat_frame(frame_);

    cyc_session_frame_begin();
    cyc_run_frame();
    cyc_session_frame_end();
}

// Taken after the frame, so that loading one continues with the next.
bool HeadlessRun::save_due_states() const {
    for (const FileAtFrame& request : options_.state_saves) {
        if (!request.due(frame_)) continue;
        char error[kStateErrorSize];
        if (!cyc_state_save_file(request.path, error, sizeof error)) {
            std::fprintf(stderr, "--save-state %s: %s\n", request.path, error);
            return false;
        }
        std::printf("state: saved %s after frame %d\n", request.path, frame_);
    }
    return true;
}

bool HeadlessRun::finish() {
    if (options_.spam.enabled()) acccoin_spam_summary(&spam_, stdout);
    print_run_summary(frame_, driver_.timed_out);
    if (options_.outputs.presented.path) print_presentation_summary();
    return outputs_.finish();
}

int HeadlessRun::verdict() const {
    AcccoinResult result{};
    if (options_.acccoin) acccoin_report(&result, prg_, cyc_cpu_ram(), stdout, false);
    // The driver gives up on a page that never reports, on a PAL console for one.
    if (options_.acccoin && (driver_.timed_out || result.total == 0)) {
        std::fputs("--acccoin: the test ROM never reported its results\n", stderr);
        return kExitError;
    }
    return outputs_.all_written() ? result.exit_code() : kExitError;
}

} // namespace

int run_headless(const RunOptions& run, std::span<const uint8_t> prg, const BatterySaves& saves) {
    cyc_host_catch_stop_signals();
    HeadlessRun headless(run, prg);
    // The machine stays sound whatever failed, so the battery save is written on every way out.
    const bool ran = headless.set_up() && headless.run_frames() && headless.finish();
    const bool saved = write_battery_saves(saves);
    if (cyc_host_stop_signal() != 0) return kExitSignalled + cyc_host_stop_signal();
    if (!ran || !saved) return kExitError;
    return headless.verdict();
}
