// Costs of a diagnostic session's bug report: what the caller's thread pays to ask for one, and what the
// writer's thread spends packing it.
#include <benchmark/benchmark.h>

#include <vector>

#include "state/session.h"
#include "state/session/report.h"
#include "tests/support/files.h"
#include "util/text.h"

namespace {

using zorvat::diagnostics::DiagnosticSession;

constexpr uint32_t kSide = 4096; // the largest picture a report takes

// The picture is converted on the caller's thread. Three bytes a pixel make 48 MiB, more than any writer
// queue holds, so a report of this size is refused after the conversion: the figure is the conversion and
// the refusal.
void report_request(benchmark::State& state) {
    const test::TempDir folder;
    DiagnosticSession session(DiagnosticSession::gba_profile(folder.path(), "bench"));
    const std::vector<uint32_t> pixels(uint64_t(kSide) * kSide, 0x00FF8040);
    for (auto _ : state)
        benchmark::DoNotOptimize(session.report({}, pixels.data(), pixels.size(), kSide, kSide, "note"));
    state.SetBytesProcessed(int64_t(state.iterations() * pixels.size() * sizeof(uint32_t)));
}

// Six segments of 600 short lines with a 1 MiB checkpoint each, as a recording leaves them.
void report_job(benchmark::State& state) {
    const test::TempDir folder;
    DiagnosticSession::Impl session(DiagnosticSession::gba_profile(folder.path(), "bench"));
    zorvat::diagnostics::ReportJob job{.session = &session,
                                       .path = folder / "bug-report-bench-000000000001.zip",
                                       .state = std::vector<uint8_t>(256 * 1024, 7),
                                       .note = "note"};
    uint64_t bytes = job.state.size();
    for (int segment = 1; segment <= 6; ++segment) {
        std::string text = text_format("SEGMENT %d\n", segment);
        for (int frame = 0; frame < 600; ++frame)
            text += text_format("I %d 0000 0000\nH %d 4d406d7a5eb2181b\n", frame, frame);
        const std::filesystem::path file = folder / text_format("bench-%06d.replay", segment);
        test::write_text(file, text);
        test::write_bytes(file.string() + ".state", std::vector<uint8_t>(1024 * 1024, uint8_t(segment)));
        job.files.push_back(file);
        job.files.emplace_back(file.string() + ".state");
        bytes += text.size() + 1024 * 1024;
    }
    for (auto _ : state)
        job();
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

BENCHMARK(report_request)->Unit(benchmark::kMillisecond);
BENCHMARK(report_job)->Unit(benchmark::kMillisecond);

} // namespace
