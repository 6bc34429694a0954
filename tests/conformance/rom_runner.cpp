// Runs self-checking test ROMs by hand and prints what they report.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "native/cyc_run.h"
#include "tests/console/console.h"

namespace {

constexpr char kUsage[] =
    "usage: rom_runner [--frames N] [--align N] [--pal] [--pad FRAME:HEX]... IMAGE...\n";

struct Options {
    int frames = 3600;
    test::PowerOn power_on;
    test::PadScript pads;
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
        } else if (words[i] == "--pad") {
            const std::string& step = words.at(++i);
            options.pads[std::stoi(step)] = std::stoi(step.substr(step.find(':') + 1), nullptr, 16);
        } else {
            options.images.push_back(words[i]);
        }
    }
    return options;
}

bool run(const std::string& image, const Options& options) {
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
