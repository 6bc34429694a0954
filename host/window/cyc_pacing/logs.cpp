// The two pacing logs: one line per pass with the raw counter, and one per present with where the time went.
#include <cinttypes>
#include <cstdlib>

#include "host/window/cyc_pacing.h"
#include "util/file.h"

FILE* cyc_pacing_log_file = nullptr;

namespace {

constexpr size_t kPassLogBuffer = 64 * 1024;

FileHandle s_pass_log;
FileHandle s_present_log;
bool s_present_log_looked_up = false;

double milliseconds(const CycPacer& pacer, uint64_t from, uint64_t to) {
    return static_cast<double>(static_cast<int64_t>(to - from)) * 1000.0 /
           static_cast<double>(pacer.frequency);
}

} // namespace

void cyc_pacing_logs_open(const CycPacer* pacer, double frame_seconds) {
    const char* path = std::getenv("NESZORVAT_PACING_LOG");
    if (!path || !*path) return;
    s_pass_log = file_open(path, "wb");
    if (!s_pass_log) return;
    std::setvbuf(s_pass_log.get(), nullptr, _IOFBF, kPassLogBuffer);
    std::fprintf(s_pass_log.get(), "frequency,%" PRIu64 ",seconds,%.12f\n", pacer->frequency, frame_seconds);
}

void cyc_pacing_log_pass(const CycPacer* pacer, long frames, uint64_t now) {
    if (s_pass_log)
        std::fprintf(s_pass_log.get(), "%ld,%" PRIu64 ",%" PRIu64 "\n", frames, now, pacer->last_present);
}

void cyc_pacing_log_present(const CycPacer* pacer, long frames, const CycPaceMarks& marks,
                            uint64_t present_start, bool vsync_active) {
    if (!s_present_log_looked_up) {
        s_present_log_looked_up = true;
        const char* path = std::getenv("CYC_PACING_LOG");
        if (path && *path) s_present_log = file_open(path, "w");
        cyc_pacing_log_file = s_present_log.get();
    }
    if (!s_present_log) return;
    const CycPacer& p = *pacer;
    std::fprintf(
        s_present_log.get(),
        "\n%ld frame: work %.2f present %.2f vsync %d (late %.2f emu+ib %.2f extras %.2f draw+hold %.2f) |",
        frames, milliseconds(p, p.base, present_start), milliseconds(p, present_start, p.last_present),
        vsync_active ? 1 : 0, milliseconds(p, p.base, marks.frame_start),
        milliseconds(p, marks.frame_start, marks.emulation_done),
        milliseconds(p, marks.emulation_done, marks.extras_done),
        milliseconds(p, marks.extras_done, present_start));
    std::fflush(s_present_log.get());
}

void cyc_pacing_logs_close() {
    cyc_pacing_log_file = nullptr;
    s_present_log.reset();
    s_pass_log.reset();
    s_present_log_looked_up = false;
}
