// Runs self-checking test ROMs by hand and prints what they report.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "hardware/hw_apu.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "tests/console/console.h"

namespace {

constexpr char kUsage[] =
    "usage: rom_runner [--frames N] [--align N] [--pal] [--pad FRAME:HEX]... [--ppu MODE] [--hash-out FILE]"
    " IMAGE...\n"
    "  MODE: picture-native, dot-exact, per-dot, handover, no-tiles or tile-check\n";

constexpr const char* kPpuModes[] = {"picture-native", "dot-exact", "per-dot",
                                     "handover",       "no-tiles",  "tile-check"};

struct Options {
    int frames = 3600;
    test::PowerOn power_on;
    test::PadScript pads;
    std::string hash_out; // empty: run to the verdict
    std::vector<std::string> images;
};

// Throws on a missing or malformed value.
Options parse(const std::vector<std::string>& words) {
    Options options;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--frames") {
            options.frames = std::stoi(words.at(++i));
        } else if (words[i] == "--align") {
            options.power_on.alignment = std::stoi(words.at(++i));
        } else if (words[i] == "--pal") {
            options.power_on.region = kRegionPal;
        } else if (words[i] == "--ppu") {
            const std::string& mode = words.at(++i);
            if (std::ranges::find(kPpuModes, mode) == std::end(kPpuModes))
                throw std::invalid_argument("unknown PPU mode " + mode);
            // Read by the console at its first power-on.
            setenv("NESZORVAT_TEST_PPU", mode.c_str(), 1);
        } else if (words[i] == "--hash-out") {
            options.hash_out = words.at(++i);
        } else if (words[i] == "--pad") {
            const std::string& step = words.at(++i);
            options.pads[std::stoi(step)] = std::stoi(step.substr(step.find(':') + 1), nullptr, 16);
        } else {
            options.images.push_back(words[i]);
        }
    }
    return options;
}

// The three frame outputs as one hash.
uint64_t picture_hash() {
    uint64_t hash = cyc_hash_fold_all(0, std::span(hw_frame_index));
    const auto* lines = reinterpret_cast<const uint8_t*>(hw_frame_lines);
    hash = cyc_trace_mix(hash, cyc_hash_fold_all(0, std::span(lines, sizeof hw_frame_lines)));
    return cyc_trace_mix(hash, cyc_hash_fold_all(0, std::span(hw_frame_bg)));
}

void write_hash_line(FILE* file, int frame) {
    CycCpuState cpu_state;
    cyc_cpu_state(&cpu_state);
    std::fprintf(file,
                 "%d pic=%016" PRIX64 " trace=%016" PRIX64 " mem=%016" PRIX64 " cart=%016" PRIX64
                 " apu=%016" PRIX64 " ppu=%016" PRIX64
                 " cpu=%04X.%02X.%02X.%02X.%02X.%02X.%u%u cycles=%" PRIu64 "\n",
                 frame, picture_hash(), cyc_trace_hash, cyc_mem_state_hash(), hw_cart_state_hash(0),
                 apu_state_hash(0), ppu_state_hash(0), cpu_state.pc, cpu_state.a, cpu_state.x, cpu_state.y,
                 cpu_state.s, cpu_state.p, cpu_state.nmi_pending, cpu_state.irq_pending, cyc_cycle_count());
}

// Exactly `frames` frames, traced, with a line of hashes after each.
void run_hashed(const std::string& image, const Options& options) {
    static bool first_image = true; // the file is started afresh, and then the images follow one another
    FILE* file = std::fopen(options.hash_out.c_str(), first_image ? "w" : "a");
    first_image = false;
    if (!file) throw std::runtime_error("cannot write " + options.hash_out);
    test::boot(test::with_work_ram(test::read_bytes(image)), options.power_on);
    cyc_trace_enabled = true;
    for (int frame = 0; frame < options.frames; ++frame) {
        test::run_frames(1, options.pads);
        write_hash_line(file, frame);
    }
    cyc_trace_enabled = false;
    uint64_t native = 0, emulated = 0;
    cyc_picture_execution_counts(&native, &emulated);
    std::fprintf(file, "ppu native_frames=%" PRIu64 " emulated_frames=%" PRIu64 " handovers=%" PRIu64 "\n",
                 native, emulated, ppu_handovers);
    std::fclose(file);
    std::printf("RAN %s frames=%d\n", image.c_str(), options.frames);
}

bool run(const std::string& image, const Options& options) {
    if (!options.hash_out.empty()) {
        run_hashed(image, options);
        return true;
    }
    test::boot(test::with_work_ram(test::read_bytes(image)), options.power_on);
    const test::RomVerdict verdict = test::run_to_verdict(options.frames, options.pads);
    const char* result = verdict.passed ? "PASS" : verdict.finished ? "FAIL" : "NO RESULT";
    std::printf("%s %s frames=%u state=%016llX\n", result, image.c_str(), cyc_ring_frame,
                static_cast<unsigned long long>(cyc_hw_state_hash()));
    if (!verdict.passed) std::printf("%s\n", verdict.text.c_str());
    return verdict.passed;
}

} // namespace

int main(int argc, char** argv) try {
    const Options options = parse({argv + 1, argv + argc});
    if (options.images.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool all_passed = true;
    for (const std::string& image : options.images)
        all_passed &= run(image, options);
    return all_passed ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "rom_runner: %s\n%s", error.what(), kUsage);
    return 2;
}
