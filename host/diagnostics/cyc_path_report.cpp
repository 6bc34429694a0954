// Gathers the path report from the machine's counters, the fallbacks taken and the registered providers.
#include "host/diagnostics/cyc_path_report.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "mods/cyc_mod.h"
#include "native/cyc_run.h"
#include "util/percent.h"
#include "util/text.h"

namespace {

// Builds the report as one string: each put function reads its counters at that moment and appends
// its lines, and the result is cut to the caller's buffer. The CPU, clock and wait lines appear
// only in an exit report. Between reports s_report keeps the fallback texts, the registered line
// providers and whether a report has been printed. A fallback is printed when it happens and
// listed again by later reports.
constexpr size_t kMaxReportSize = 16 * 1024;
constexpr size_t kMaxKeptFallbacks = 16;
constexpr size_t kMaxFallbackLength = 159;
constexpr size_t kMaxProviders = 32;
constexpr size_t kProviderLineSize = 512;
constexpr size_t kMaxClockReasons = 6;
constexpr char kEngineDefault[] = "engine default";

struct LineProvider {
    const char* name;
    CycPathReportLine line;
    void* user;
};

// What the report gathers between its lines. Providers register from static constructors, before anything
// could hand them a record, so the program has one, initialised before any constructor runs.
struct PathReport {
    // Set only by cyc_path_report_print; fetching the text through cyc_path_report_text does not
    // count as a report.
    bool started;
    // Counts every fallback, also those that came after the list below was full.
    uint32_t fallback_count;
    std::vector<std::string> fallback;
    std::array<LineProvider, kMaxProviders> lines; // a fixed array, so that static constructors may register
    size_t line_count;
};
// With constinit the build fails if a member ever needs a run-time constructor, which could run
// after a registration and wipe it out.
constinit PathReport s_report = {};

// Only the slots in use. The rest hold null names and functions, which must be neither compared
// nor called.
std::span<LineProvider> providers() {
    return {s_report.lines.data(), s_report.line_count};
}

[[gnu::format(printf, 2, 3)]] void put(std::string& report, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    report += text_vformat(format, arguments);
    va_end(arguments);
}

CycNativeWaitStats wait_stats() {
    CycNativeWaitStats stats;
    cyc_native_wait_stats(&stats);
    return stats;
}

// A null block reason means that native intervals can run. The wait field has three outcomes:
// built and active gives "native-wait", built but inactive gives "cpu-loop" with the deselection
// as its reason, and not built gives "cpu-loop" as the engine default.
void put_implementations(std::string& report) {
    const char* block_reason = cyc_native_interval_block_reason();
    const CycNativeWaitStats wait = wait_stats();
    put(report, "[path] providers picture=%s (%s) audio=%s (%s) synthesis=%s clock=%s (%s) wait=%s (%s)\n",
        cyc_ppu_implementation(), kEngineDefault,
        cyc_apu_operation_available() ? "apu-operation" : "apu-cycle", kEngineDefault,
        cyc_audio_synthesis() == kSynthesisBandLimited ? "band-limited" : "legacy",
        block_reason ? "full-clock" : "native-intervals", block_reason ? block_reason : kEngineDefault,
        wait.built && wait.active ? "native-wait" : "cpu-loop",
        wait.built && !wait.active ? "built, deselected by the session profile" : kEngineDefault);
}

const char* cartridge_condition() {
    if (cyc_prg_code_modified())
        return cyc_prg_data_modified() ? "code-overlay+data-overlay" : "code-overlay";
    return cyc_prg_data_modified() ? "data-overlay" : "stock";
}

void put_image(std::string& report) {
    put(report, "[path] image mapper=%u region=%s cpu=%s cartridge=%s%s cheats=%u\n", cyc_cart_mapper(),
        cyc_region() == kRegionPal ? "pal" : "ntsc",
        cyc_run_native ? "zorvatiled+interpreter" : "interpreter-only", cartridge_condition(),
        cyc_extra_scanlines() != 0 ? " extra-scanlines" : "", cyc_mod_rom_read_override_count());
}

void put_picture(std::string& report) {
    uint64_t native, emulated;
    cyc_picture_execution_counts(&native, &emulated);
    put(report,
        "[path] picture unit=completed-picture-frames native=%" PRIu64 " emulated=%" PRIu64
        " native_pct=%.6f emulated_pct=%.6f\n",
        native, emulated, percent_of(native, native + emulated), percent_of(emulated, native + emulated));
}

// All samples count as emulated, so the same number serves as part and whole, and the native
// fields are constants.
void put_audio(std::string& report) {
    const uint64_t samples = cyc_audio_synthesis_samples();
    put(report,
        "[path] audio synthesis=emulated unit=synthesized-mono-samples native=0 emulated=%" PRIu64
        " native_pct=0.000000 emulated_pct=%.6f scheduling=separate\n",
        samples, percent_of(samples, samples));
}

void put_prg_guards(std::string& report) {
    HrPrgGuardStats guard;
    hr_prg_guard_stats(&guard);
    put(report,
        "[path] prg_guards engine_default=on built=1 calls=%" PRIu64 " rechecks=%" PRIu64 " rejected=%" PRIu64
        " timing_samples=%" PRIu64 " sampled_elapsed_ns=%" PRIu64 " clock_errors=%" PRIu64
        " clock=%s cost=%s scope=modified-image-validation-only\n",
        guard.calls, guard.rechecks, guard.rejected, guard.timing_samples, guard.sampled_elapsed_ns,
        guard.clock_errors, hr_prg_guard_clock(),
        guard.timing_samples != 0 ? "sampled-host-elapsed" : "unmeasured");
}

void put_cpu(std::string& report) {
    const uint64_t native = cyc_run_native_cycles;
    const uint64_t interpreted = cyc_run_interp_rom_cycles + cyc_run_interp_ram_cycles +
                                 cyc_run_interp_prg_ram_cycles + cyc_run_interp_other_cycles;
    // The shares refer to the cycles that the run loop counted, not to the machine's cycle count
    // printed at the start of the line. With 900 native and 100 interpreted cycles they are 90%
    // and 10%, whatever cyc_cycle_count() says.
    const uint64_t counted = native + interpreted;
    const auto share = [counted](uint64_t cycles) { return percent_of(cycles, counted); };

    // One line in several pieces: only the last piece ends it with a line feed.
    put(report, "[path] cpu cycles=%" PRIu64 " zorvatiled=%.1f%% interpreted=%.1f%%", cyc_cycle_count(),
        share(native), share(interpreted));
    put(report, " (rom %.2f%% in %" PRIu64 " dispatch misses, ram %.2f%% in %" PRIu64 " instructions,",
        share(cyc_run_interp_rom_cycles), cyc_run_interp_rom_instructions, share(cyc_run_interp_ram_cycles),
        cyc_run_interp_ram_instructions);
    put(report, " $6000+ %.2f%%, $2000-$5FFF %.2f%%)", share(cyc_run_interp_prg_ram_cycles),
        share(cyc_run_interp_other_cycles));
    put(report,
        " native_cycles=%" PRIu64 " interpreted_cycles=%" PRIu64 " unit=guest-cycles counted_cycles=%" PRIu64
        " native_percent=%.6f interpreted_percent=%.6f\n",
        native, interpreted, counted, share(native), share(interpreted));
}

uint64_t native_interval_cycles() {
    CycFastPathCounts counts;
    cyc_fast_path_counts(&counts);
    return counts.native_interval_cycles;
}

// Unlike the shares in put_cpu, these are measured against the machine's whole cycle count.
double share_of_run(uint64_t cycles) {
    return percent_of(cycles, cyc_cycle_count());
}

void put_clock(std::string& report) {
    HrClockReason reasons[kMaxClockReasons];
    uint64_t full_clock, dma;
    const size_t count = hr_clock_reasons(reasons, kMaxClockReasons, &full_clock, &dma);
    put(report,
        "[path] clock frames=%" PRIu64
        " native_interval=%.1f%% full_clock=%.1f%% dma=%.1f%% full-clock reasons:",
        hr_frames, share_of_run(native_interval_cycles()), share_of_run(full_clock), share_of_run(dma));
    // Only the entries that were filled are read; the rest of the array is uninitialised.
    for (const HrClockReason& reason : std::span(reasons, count))
        put(report, " %s=%.1f%%", reason.name, share_of_run(reason.cycles));
    report += count != 0 ? "\n" : " none\n";
}

void put_waits(std::string& report) {
    const CycNativeWaitStats wait = wait_stats();
    if (!wait.built) {
        report += "[path] wait native waits not built: idle loops run as CPU instructions\n";
        return;
    }
    // Declined entries are the difference: 10 candidates with 8 entries give 2 declined. The
    // subtraction is unsigned, so entries must not exceed attempts.
    put(report,
        "[path] wait native=%.1f%% of cycles, %" PRIu64 " loop entries of %" PRIu64 " candidates (%" PRIu64
        " declined)%s\n",
        share_of_run(wait.cycles), wait.entries, wait.attempts, wait.attempts - wait.entries,
        wait.active ? "" : ", deselected");
}

std::string fallback_line(const std::string& text) {
    return "[path] fallback " + text + "\n";
}

void put_fallbacks(std::string& report) {
    uint64_t picture_count;
    const char* picture = cyc_picture_fallback(&picture_count);
    // The picture fallback adds one, however often it happened. After 20 other fallbacks the
    // header says 21, but 17 lines follow: the 16 kept texts and the picture's.
    const uint64_t count = s_report.fallback_count + (picture ? 1 : 0);
    if (count == 0)
        report += "[path] fallbacks none\n";
    else
        put(report, "[path] fallbacks %" PRIu64 "\n", count);
    for (const std::string& text : s_report.fallback)
        report += fallback_line(text);
    if (picture)
        report += fallback_line(
            text_format("picture on the dot-exact PPU (%s), %" PRIu64 " times", picture, picture_count));
}

void put_provider_lines(std::string& report, bool is_exit) {
    for (const LineProvider& provider : providers()) {
        // Starts empty, so a provider that returns true without writing anything adds no line. The
        // precision in the format below stops at the buffer's end even if the provider left no
        // terminator.
        char text[kProviderLineSize] = "";
        if (provider.line(provider.user, is_exit, text, sizeof text) && text[0] != '\0')
            put(report, "[path] %s %.*s\n", provider.name, int{sizeof text}, text);
    }
}

} // namespace

void cyc_path_report_print(FILE* stream, const char* tag) {
    if (!tag) tag = "";
    const bool is_exit = std::string_view(tag) == "exit";
    if (is_exit && !s_report.started) return;
    s_report.started = true;

    char text[kMaxReportSize];
    cyc_path_report_text(text, sizeof text, is_exit);
    // The text is passed as an argument, not as the format, because it contains percent signs.
    std::fprintf(stream, "[path] report %s\n%s", tag, text);
    std::fflush(stream);
}

size_t cyc_path_report_text(char* buffer, size_t capacity, bool is_exit) {
    if (!buffer || capacity == 0) return 0;

    std::string report;
    put_implementations(report);
    put_image(report);
    put_picture(report);
    put_audio(report);
    put_prg_guards(report);
    if (is_exit) {
        put_cpu(report);
        put_clock(report);
        put_waits(report);
    }
    put_fallbacks(report);
    put_provider_lines(report, is_exit);

    // copy() writes no terminator, so one byte is held back for it. A capacity of 16 leaves room
    // for 15 characters, and the cut may fall in the middle of a line.
    const size_t length = report.copy(buffer, capacity - 1);
    buffer[length] = '\0';
    return length;
}

void cyc_path_report_fallback(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = text_vformat(format, arguments).substr(0, kMaxFallbackLength);
    va_end(arguments);

    // The first 16 texts are kept rather than the latest; later ones are still counted and printed
    // here.
    if (s_report.fallback.size() < kMaxKeptFallbacks) s_report.fallback.push_back(text);
    ++s_report.fallback_count;
    std::fputs(fallback_line(text).c_str(), stdout);
    std::fflush(stdout);
}

bool cyc_path_report_register(const char* name, CycPathReportLine line, void* user) {
    if (!name || !line) return false;
    const std::span<LineProvider> known = providers();
    // Names are compared by content, not by address. An unknown name yields the end of the used
    // slots, which is the next free one: with three providers a new name gets slot 3 and the count
    // becomes 4, while the second provider's name gets slot 1 and the count stays 3.
    const size_t slot = std::ranges::find(known, std::string_view(name), &LineProvider::name) - known.begin();
    // Reached only by a new name when all 32 slots are taken; replacing a known provider still
    // works then.
    if (slot == kMaxProviders) return false;

    s_report.lines[slot] = {name, line, user};
    s_report.line_count = std::max(s_report.line_count, slot + 1);
    return true;
}
