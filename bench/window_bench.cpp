// The window's pacing, measured on the program itself: 601 paced frames of the demonstration cartridge with
// vsync off and on, cut into periods of one NTSC frame from the first present, then the same run uncapped.
// Prints figures only. Run it with an X server: tools/with_xvfb.sh build/bench/window_bench
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrameHz = 60.0988;
// 601 frames give 600 intervals, about 9.98 s at kFrameHz.
constexpr int kFrames = 601;

struct PacingLog {
    // Counter ticks per second; it stays 0 when the log could not be opened.
    uint64_t frequency = 0;
    std::vector<uint64_t> presents; // the counter after each present, in order
};

// The log has a header line, then rows of three numbers. Reading stops at the first row that does
// not parse.
PacingLog read_pacing_log(const fs::path& path) {
    PacingLog log;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return log;
    double seconds = 0;
    if (std::fscanf(file, "frequency,%" SCNu64 ",seconds,%lf\n", &log.frequency, &seconds) != 2) {
        std::fclose(file);
        return log;
    }
    long frames;
    uint64_t now, last_present;
    // Not every row brings a new present: 0 is skipped, and so is a value equal to the one stored
    // last. Rows ending in 0, 500, 500, 900 leave 500 and 900.
    while (std::fscanf(file, "%ld,%" SCNu64 ",%" SCNu64 "\n", &frames, &now, &last_present) == 3)
        if (last_present != 0 && (log.presents.empty() || log.presents.back() != last_present))
            log.presents.push_back(last_present);
    std::fclose(file);
    return log;
}

// Nearest rank: the value at position ceil(fraction * size), counted from 1. With 600 values and
// 0.50 that is the 300th, index 299. It takes its own copy because sorting would disturb the
// caller's order.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(std::ceil(fraction * values.size())) - 1);
    return values[index];
}

void report(const char* what, const PacingLog& log) {
    // A single present has no interval, and the figures below divide by the frequency and by the
    // span between first and last.
    if (log.frequency == 0 || log.presents.size() < 2) {
        std::printf("%s: no pacing log\n", what);
        return;
    }
    const double f = static_cast<double>(log.frequency);
    const double period = f / kFrameHz;
    const uint64_t first = log.presents.front();
    const double span = static_cast<double>(log.presents.back() - first);
    // Counts the period that holds the last present too. Presents at 0, 0.9 and 2.1 periods make 3
    // periods with the counts 2, 0 and 1: one duplicated, one dropped.
    const size_t periods = static_cast<size_t>(span / period) + 1;
    std::vector<int> per_period(periods, 0);
    for (uint64_t present : log.presents)
        ++per_period[std::min(periods - 1, static_cast<size_t>((present - first) / period))];
    long duplicated = 0, dropped = 0;
    for (int count : per_period) {
        if (count == 0) ++duplicated;
        if (count > 1) dropped += count - 1;
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < log.presents.size(); ++i)
        intervals.push_back((log.presents[i] - log.presents[i - 1]) * 1000.0 / f);
    std::printf("%s: presents=%zu mean_hz=%.4f (target %.4f) duplicated=%ld dropped=%ld interval_ms p50=%.3f "
                "p99=%.3f max=%.3f\n",
                what, log.presents.size(), (log.presents.size() - 1) * f / span, kFrameHz, duplicated,
                dropped, percentile(intervals, 0.50), percentile(intervals, 0.99),
                *std::max_element(intervals.begin(), intervals.end()));
}

} // namespace

int main() {
    if (!std::getenv("DISPLAY")) {
        std::fputs("window_bench: no X display; run it through tools/with_xvfb.sh\n", stderr);
        return 1;
    }
    const test::TempDir folder;
    fs::create_directory(folder / "bin");
    // The program runs from a copy, so the config.ini written next to it below leaves the build
    // folder alone.
    fs::copy_file(test::build_path("neszorvat"), folder / "bin/neszorvat");
    fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    const std::vector<std::string> environment = {"NESZORVAT_NO_LAUNCHER=1", "SDL_AUDIODRIVER=dummy",
                                                  "NESZORVAT_DIAGNOSTICS_DIR=" + (folder / "logs").string(),
                                                  "NESZORVAT_PACING_LOG=" + (folder / "pacing.csv").string()};
    const std::string program = (folder / "bin/neszorvat").string();
    const std::string frames = std::to_string(kFrames);

    for (int vsync : {0, 1}) {
        // Written before the start of each run, as every pass launches a new process with its own
        // setting.
        test::write_text(folder / "bin/config.ini", "[Display]\nVSync = " + std::to_string(vsync) + "\n");
        const test::ProcessResult run = test::run_process(
            {program, "lantern.nes", "--hidden", "--exit-after", frames}, {folder.path(), environment});
        if (run.exit_code != 0) std::fprintf(stderr, "window_bench: the run failed: %s", run.err.c_str());
        report(vsync ? "paced, vsync 1" : "paced, vsync 0", read_pacing_log(folder / "pacing.csv"));
    }

    // This run still finds the config.ini of the loop's last pass, with VSync = 1.
    const test::ProcessResult uncapped =
        test::run_process({program, "lantern.nes", "--hidden", "--uncapped", "--exit-after", frames},
                          {folder.path(), environment});
    std::smatch fps;
    // The dot does not match a line break, so the label and fps= must stand on one line of the
    // output; the group takes the digits and points that follow.
    if (std::regex_search(uncapped.out, fps, std::regex(R"(window benchmark: .* fps=([0-9.]+))")))
        std::printf("uncapped: fps=%s\n", fps[1].str().c_str());
    else
        std::printf("uncapped: no figure (%s)\n", uncapped.err.c_str());
    return 0;
}
