// The results of an AccuracyCoin run, under the names that the program itself gives its tests.
#include "host/run/cyc_accuracycoin.h"
#include "host/run/cyc_accuracycoin/program.h"
#include "util/text.h"

using namespace acccoin;

namespace {

struct Verdict {
    const char* label;
    int32_t AcccoinResult::*counter;
    bool always_listed;
    std::string suffix;
};

// As on the program's screen: 0 to 9, then letters.
std::string code_suffix(const char* meaning, uint8_t value) {
    const unsigned code = result_code(value);
    return text_format(" (%s %c)", meaning, code < 10 ? '0' + code : 'A' + code - 10);
}

Verdict judge(uint8_t value) {
    const Verdict not_run = {"----", &AcccoinResult::not_run, true};
    if (value == kResultSkipped) return {"SKIP", &AcccoinResult::skipped, false};
    if (value == kResultRunning) return not_run; // it has the passed bit, but the test never came back
    if (value & kResultPassed)
        return {"PASS", &AcccoinResult::passed, false, result_code(value) ? code_suffix("code", value) : ""};
    if (value & kResultFailed) return {"FAIL", &AcccoinResult::failed, true, code_suffix("error", value)};
    return not_run;
}

void report_test(AcccoinResult* result, const MenuEntry& test, const uint8_t* cpu_ram, FILE* stream,
                 bool verbose) {
    const uint8_t value = read_result(cpu_ram, test.result_address);
    const Verdict verdict = judge(value);
    ++result->total;
    ++(result->*verdict.counter);
    if (verbose || verdict.always_listed)
        std::fprintf(stream, "  [%s] %-28s $%03X=%02X%s\n", verdict.label, test.name.c_str(),
                     test.result_address, value, verdict.suffix.c_str());
}

} // namespace

// Another program's bytes read as a table give pages without names or tests, names of bytes that are no
// text, or results outside the console's memory, so that a run would only wait for the driver to give up.
bool acccoin_recognised(std::span<const uint8_t> prg) {
    constexpr int kMostPages = 64;
    constexpr uint16_t kCpuRamSize = 0x800;
    const auto is_name = [](const std::string& name) {
        return !name.empty() && name.find('?') == std::string::npos;
    };
    const int pages = page_count(prg);
    if (pages <= 0 || pages > kMostPages) return false;
    for (int number = 0; number < pages; ++number) {
        const MenuPage page = read_page(prg, number);
        if (!is_name(page.name) || page.entries.empty()) return false;
        for (const MenuEntry& entry : page.entries)
            if (!is_name(entry.name) || entry.result_address >= kCpuRamSize) return false;
    }
    return true;
}

void acccoin_report(AcccoinResult* result, std::span<const uint8_t> prg, const uint8_t* cpu_ram, FILE* stream,
                    bool verbose) {
    *result = {};
    for (int number = 0; number < page_count(prg); ++number) {
        const MenuPage page = read_page(prg, number);
        if (verbose) std::fprintf(stream, "Page %d: %s\n", number + 1, page.name.c_str());
        for (const MenuEntry& entry : page.entries)
            if (entry.is_test()) report_test(result, entry, cpu_ram, stream, verbose);
    }
    std::fprintf(stream, "AccuracyCoin: %d/%d passed, %d failed, %d skipped, %d not run\n", result->passed,
                 result->total, result->failed, result->skipped, result->not_run);
}
