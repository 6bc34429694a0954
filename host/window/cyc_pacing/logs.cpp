// The two pacing logs: one line per pass with the raw counter, and one per present with where the time went.
#include <cinttypes>
#include <cstdlib>

#include "host/window/cyc_pacing.h"
#include "util/file.h"

namespace {

constexpr size_t kPassLogBuffer = 64 * 1024;

double milliseconds(const CycPacer& pacer, uint64_t from, uint64_t to) {
    return static_cast<double>(static_cast<int64_t>(to - from)) * 1000.0 /
           static_cast<double>(pacer.frequency);
}

} // namespace

void cyc_pacing_logs_open(CycPacingLogs* logs, const CycPacer* pacer, double frame_seconds) {
    const char* path = std::getenv("NESZORVAT_PACING_LOG");
    if (!path || !*path) return;
    logs->pass = file_open_any_kind(path, "wb");
    if (!logs->pass) return;
    std::setvbuf(logs->pass.get(), nullptr, _IOFBF, kPassLogBuffer);
    std::fprintf(logs->pass.get(), "frequency,%" PRIu64 ",seconds,%.12f\n", pacer->frequency, frame_seconds);
}

void cyc_pacing_log_pass(CycPacingLogs* logs, const CycPacer* pacer, long frames, uint64_t now) {
    if (logs->pass)
        std::fprintf(logs->pass.get(), "%ld,%" PRIu64 ",%" PRIu64 "\n", frames, now, pacer->last_present);
}

void cyc_pacing_log_present(CycPacingLogs* logs, const CycPacer* pacer, long frames,
                            const CycPaceMarks& marks, uint64_t present_start, bool vsync_active) {
    if (!logs->present_looked_up) {
        logs->present_looked_up = true;
        const char* path = std::getenv("CYC_PACING_LOG");
        if (path && *path) logs->present = file_open_any_kind(path, "w");
    }
    if (!logs->present) return;
    const CycPacer& p = *pacer;
    std::fprintf(
        logs->present.get(),
        "\n%ld frame: work %.2f present %.2f vsync %d (late %.2f emu+ib %.2f extras %.2f draw+hold %.2f) |",
        frames, milliseconds(p, p.base, present_start), milliseconds(p, present_start, p.last_present),
        vsync_active ? 1 : 0, milliseconds(p, p.base, marks.frame_start),
        milliseconds(p, marks.frame_start, marks.emulation_done),
        milliseconds(p, marks.emulation_done, marks.extras_done),
        milliseconds(p, marks.extras_done, present_start));
    std::fflush(logs->present.get());
}

void cyc_pacing_logs_close(CycPacingLogs* logs) {
    logs->present.reset();
    logs->pass.reset();
    logs->present_looked_up = false;
}
