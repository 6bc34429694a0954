// Chooses the log's folder and name.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "host/diagnostics/cyc_diagnostics/internal.h"
#include "util/file.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace session_log {
namespace {

constexpr const char* kFolderName = "diagnostics";
constexpr mode_t kFolderPermissions = 0777; // less the umask

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string log_name(unsigned attempt) {
    constexpr long kNanosecondsPerMillisecond = 1'000'000;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc;
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", gmtime_r(&now.tv_sec, &utc));
    return text_format("neszorvat-%s-%03ld-%d-%u.log", date, now.tv_nsec / kNanosecondsPerMillisecond,
                       getpid(), attempt);
}

// The log of a process that still runs, by the process number in its name: another run sharing the folder
// still writes it, and packs it into its replay archive at the end.
bool is_live(const std::string& name) {
    int pid = 0;
    unsigned attempt = 0;
    char date[16], time[16];
    int milliseconds = 0;
    if (std::sscanf(name.c_str(), "neszorvat-%8[0-9]-%6[0-9]-%d-%d-%u.log", date, time, &milliseconds, &pid,
                    &attempt) != 5 ||
        pid <= 0)
        return false;
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Keeps the newest logs and their dumps, and every log of a live process. Names begin with the time, so they
// sort by age; nothing else in the folder is touched (replay archives and bug reports live there too).
void remove_old_logs(const fs::path& folder) {
    constexpr size_t kKeptLogs = 100;
    std::vector<std::string> logs;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename();
        if (name.starts_with("neszorvat-") && name.ends_with(".log") && entry.is_regular_file(error))
            logs.push_back(name);
    }
    if (logs.size() <= kKeptLogs) return;
    std::ranges::sort(logs);
    for (const std::string& name : std::span(logs).first(logs.size() - kKeptLogs)) {
        if (is_live(name)) continue;
        file_remove(folder / name);
        file_remove((folder / name).replace_extension(".dmp"));
    }
}

std::optional<LogFile> create_in(const fs::path& folder, unsigned attempt) {
    if (mkdir(folder.c_str(), kFolderPermissions) != 0 && errno != EEXIST) return std::nullopt;
    // Absolute, because the dump is created later, perhaps from another working folder.
    std::error_code error;
    const fs::path path = fs::absolute(folder / log_name(attempt), error);
    FileDescriptor descriptor = file_create_new(path, kFileOwnerOnly);
    if (!descriptor) return std::nullopt;
    remove_old_logs(folder);
    return LogFile{std::move(descriptor), path};
}

std::optional<LogFile> create_in_user_folder(unsigned attempt) {
    const fs::path ours = user_folder(UserFolder::kState);
    if (ours.empty()) return std::nullopt;
    std::error_code ignored; // the next step fails with the reason
    fs::create_directories(ours, ignored);
    return create_in(ours / kFolderName, attempt);
}

} // namespace

std::optional<LogFile> create_log_file(unsigned attempt) {
    const std::string chosen = environment("NESZORVAT_DIAGNOSTICS_DIR");
    if (!text_is_utf8(chosen)) {
        errno = EILSEQ;
        return std::nullopt;
    }
    if (!chosen.empty()) return create_in(chosen, attempt);
    // An installed copy keeps its logs in the user's folder, as it does its settings (program_folder).
    const fs::path program = executable_folder();
    if (!program_folder_is_installed(program))
        if (auto beside_executable = create_in(program / kFolderName, attempt)) return beside_executable;
    return create_in_user_folder(attempt);
}

} // namespace session_log
