// What the replay capture costs per frame over a minute of play (its own cost line), and how long packing
// a full history of 360 segments, about 256 MiB, takes at quit.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "state/cyc_replay.h"
#include "state/cyc_replay_archive.h"
#include "tests/console/console.h"
#include "tests/support/files.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace {

void capture_cost(const fs::path& folder) {
    // Set before the capture starts, and replacing any value already in the environment, so the
    // recording goes to the temporary folder.
    setenv("NESZORVAT_REPLAY_DIR", folder.c_str(), 1);
    test::boot(test::read_bytes(test::program_path("lantern")));
    cyc_replay_init("bench");
    // 3,600 frames are one minute at 60 frames a second.
    for (uint32_t frame = 0; frame < 3600; ++frame) {
        // The input changes every 40 frames: 0x80 for frames 0 to 39, 0x01 for 40 to 79, and so
        // on.
        const uint8_t pad = static_cast<uint8_t>((frame / 40) % 2 ? 0x01 : 0x80);
        const uint8_t first[2] = {pad, 0}, second[4] = {pad, 0, 0, 0}, third[2] = {pad, 0};
        // The frame itself is handed over as a callback, so the capture wraps the controller write
        // and the run.
        cyc_replay_frame(0, first, second, third, [&] {
            cyc_set_controller(0, pad);
            cyc_run_frame();
        });
    }
    cyc_replay_shutdown(); // prints the cost line
}

void archive_time(const fs::path& folder) {
    char name[200] = "bench-archive";
    char partial[1320];
    // name goes in as a writable buffer with its size, so the code below takes the file names from
    // it and not from the literal.
    if (!cyc_archive_begin(folder.c_str(), name, sizeof name, partial, sizeof partial)) {
        std::puts("archive: cannot begin");
        return;
    }
    // A fixed seed gives the same checkpoint bytes on every run. 360 copies of 700 KiB come to
    // about 246 MiB; the text makes up the rest.
    test::Random random(5);
    const test::Bytes checkpoint = random.bytes(700 * 1024); // stored: it does not deflate
    std::string text;
    for (int line = 0; line < 600; ++line)
        text += "I " + std::to_string(line) + " 01 00 01 00 00 00 01 00\nH " + std::to_string(line) +
                " 0123456789ABCDEF FEDCBA9876543210 C000 00 00 00 FD 24 1234567\n";
    char stem[1600];
    // Segment 7 becomes a name ending in -000007.cycreplay with a .state file beside it; the
    // numbers must cover the range 1 to 360 passed to cyc_archive_finish.
    for (uint32_t segment = 1; segment <= 360; ++segment) {
        std::snprintf(stem, sizeof stem, "%s/%s-%06u.cycreplay", partial, name, segment);
        test::write_text(stem, text);
        test::write_bytes(std::string(stem) + ".state", checkpoint);
    }
    // The clock starts after the segments are written, so only the packing is timed.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = cyc_archive_finish(partial, name, 1, 360, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mib = static_cast<double>(fs::file_size(folder / (std::string(name) + ".zip"))) / 1048576.0;
    std::printf("archive: 360 segments, %.1f MiB packed in %.2f s (%s)\n", mib, seconds,
                ok ? "ok" : "failed");
}

} // namespace

int main() {
    test::TempDir folder;
    capture_cost(folder.path());
    test::TempDir archive_folder;
    archive_time(archive_folder.path());
}
