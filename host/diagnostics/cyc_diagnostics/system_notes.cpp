// The lines at the head of the log that describe the computer.
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_diagnostics/internal.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace session_log {
namespace {

constexpr int kMaxDisplayAdapters = 8;

// From a file of the kernel: what follows the separator on the first line that begins with `key`.
std::string kernel_value(const fs::path& path, std::string_view key) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(key)) continue;
        const size_t value = line.find_first_not_of(" \t:=", key.size());
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

void note_processor() {
    const std::string model = kernel_value("/proc/cpuinfo", "model name");
    if (!model.empty())
        cyc_diagnostics_note("CPU=%s SSE2=%d", model.c_str(), __builtin_cpu_supports("sse2") != 0);
}

void note_executable() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    cyc_diagnostics_note("executable=%s module_base=%p", executable.filename().c_str(),
                         static_cast<const void*>(__executable_start));
}

void note_kernel() {
    utsname kernel;
    if (uname(&kernel) != 0) return;
    unsigned long major = 0, minor = 0, build = 0;
    std::sscanf(kernel.release, "%lu.%lu.%lu", &major, &minor, &build);
    cyc_diagnostics_note("Linux version=%lu.%lu build=%lu", major, minor, build);
}

// An adapter is named by its driver and PCI id; its flags are 1 for the one that the computer booted with.
void note_display_adapters() {
    // The numbers have gaps: the firmware's framebuffer takes card0 and gives it up to the real driver.
    for (int card = 0; card < kMaxDisplayAdapters; ++card) {
        const fs::path device = text_format("/sys/class/drm/card%d/device", card);
        const std::string driver = kernel_value(device / "uevent", "DRIVER");
        if (driver.empty()) continue;
        cyc_diagnostics_note("display adapter=%s [%s] flags=%d", driver.c_str(),
                             kernel_value(device / "uevent", "PCI_ID").c_str(),
                             kernel_value(device / "boot_vga", "") == "1");
    }
}

} // namespace

void note_system(bool crash_handling_ready) {
    // The dump writer ("dbghelp") is built in, so it is there whenever the handler is.
    const char* readiness = crash_handling_ready ? "ready" : "unavailable";
    cyc_diagnostics_note("Linux pid=%d minidump_handler=%s dbghelp=%s processors=%ld", getpid(), readiness,
                         readiness, sysconf(_SC_NPROCESSORS_ONLN));
    note_processor();
    note_executable();
    note_kernel();
    note_display_adapters();
}

} // namespace session_log
