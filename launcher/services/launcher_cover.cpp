// Cover download. The destination is only ever replaced by a file that passed the picture check; the part
// file and curl's status file are removed on every path.
#include "launcher/services/launcher_cover.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "util/file.h"

// The child started by run_tool is handed this environment unchanged, so settings that curl takes
// from the environment, such as a proxy, still apply.
extern char** environ;

namespace {

// The length test against this is strict, so 399 characters is the longest template accepted and a
// copy with its terminator still fits CoverJob's array.
constexpr size_t kTemplateLimit = 400;
// Counted without the terminator and inclusive. With ".part" added the longest path has 1029
// characters, which stays under the 1040 that launcher_cover_fetch_curl allows, so raising one
// means checking the other.
constexpr size_t kDestinationLimit = 1024;
constexpr size_t kAddressLimit = 448;
constexpr size_t kCommandLimit = 4096;
constexpr int kJobSerials = 4;
constexpr size_t kPictureMin = 1024;
constexpr size_t kPictureMax = 8388608;

// A plain string without a lock, while the job's thread reads it, so it has to be set before a job
// starts. The two timeouts are atomic and may change at any time.
std::string g_tool = "/usr/bin/curl";
// Longer than the 20 seconds curl is given by --max-time, so normally curl ends by itself and the
// kill is for one that hangs.
std::atomic<int> g_run_ms{30000};
std::atomic<int> g_kill_ms{5000};

// The set leaves out '?', '%', '&' and spaces, and also the braces and brackets that curl would
// expand as a pattern into several addresses.
bool address_char(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '/' || c == '_';
}

bool starts_https(const char* text) {
    return strncmp(text, "https://", 8) == 0;
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}

// stat follows links, so a link to a program passes and a dangling one does not. Anything but a
// folder is accepted here; whether it can be executed is tested by the caller.
bool is_regular_or_link_to_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The length a Windows command line would give the argument, with its quotes, as the budget counts it.
bool fits(size_t& used, const std::string& argument) {
    // The test wants room for twice the argument plus 4, but the total then grows by its length
    // plus 3: an argument of 100 characters needs 204 free and uses up 103. A refusal leaves
    // `used` as it was.
    if (used + 2 * argument.size() + 4 > kCommandLimit) return false;
    used += argument.size() + 3;
    return true;
}

// Runs the program with stdout into `status_path`; its exit code, or -1 when it could not run or be waited
// for. A run that outlives the timeout is killed and counts as failed.
int run_tool(const std::vector<std::string>& arguments, const std::string& status_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input is empty and messages are dropped, so the child can neither wait for a terminal nor
    // write to the launcher's. Only its standard output is kept, in a file just this user can
    // read.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, status_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the list by this null. The other pointers borrow from
    // `arguments`, which has to outlive the spawn call.
    argv.push_back(nullptr);
    pid_t child = 0;
    // The path is used as given, without a search through PATH, and no shell is involved, so no
    // argument needs quoting.
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;

    // True once the child has been reaped and `status` is filled in. It polls every 5 ms instead
    // of blocking, since waitpid has no timeout of its own, and an interrupted call is simply
    // tried again until the deadline.
    auto wait_for = [child](int ms, int& status) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) return true;
            if (done < 0 && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    int status = 0;
    if (!wait_for(g_run_ms.load(), status)) {
        // SIGKILL cannot be ignored, but the child stays a zombie until it is waited for, hence
        // the second wait with its own limit.
        kill(child, SIGKILL);
        wait_for(g_kill_ms.load(), status);
        return 1;
    }
    // A child ended by a signal has no exit code and is reported as 1, a failure like any other.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Big-endian read that leaves `out` untouched when the two bytes are not both inside the data.
bool be16(const std::vector<uint8_t>& data, size_t at, uint32_t& out) {
    if (at + 2 > data.size()) return false;
    out = static_cast<uint32_t>(data[at] << 8 | data[at + 1]);
    return true;
}

uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Walks the segments after the two-byte start marker until a frame header gives the size. The
// outputs are set only when it returns true.
bool jpeg_size(const std::vector<uint8_t>& data, uint32_t& width, uint32_t& height) {
    size_t at = 2;
    // The cap bounds the work on a file made of endless fill bytes or tiny segments; each of them
    // costs one step.
    for (int step = 0; step < 4096; ++step) {
        if (at >= data.size() || data[at] != 0xFF) return false;
        if (at + 1 < data.size() && data[at + 1] == 0xFF) { // a fill byte
            ++at;
            continue;
        }
        if (at + 1 >= data.size()) return false;
        uint8_t marker = data[at + 1];
        at += 2;
        // These markers stand alone, without a length field, so reading one here would take the
        // next marker for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // A stuffed zero, a second start, the end of the image or the start of scan data before
        // any frame header means no size can be found.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return false;
        uint32_t length;
        // The length counts its own two bytes, so less than 2 is impossible and would also stall
        // the walk.
        if (!be16(data, at, length) || length < 2 || at + length > data.size()) return false;
        // Baseline, extended and progressive frames. From the length field on, height is at 3,
        // width at 5 and the component count at 7; three components make a length of 8 + 3 * 3 =
        // 17, and any other length is refused.
        if (marker >= 0xC0 && marker <= 0xC2) {
            if (length < 8) return false;
            uint32_t components = data[at + 7];
            if (components < 1 || components > 4 || length != 8 + 3 * components) return false;
            be16(data, at + 3, height);
            be16(data, at + 5, width);
            return true;
        }
        // The remaining frame types are refused. C4, C8 and CC lie in the same range but are not
        // frame headers, so they are skipped by length like any other segment.
        if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return false;
        at += length;
    }
    return false;
}

// The single background job, both its input and its result. Everything here is read and written
// under job_lock; the worker copies the whole record so that it can fetch without the lock.
struct CoverJob {
    char cover_template[kTemplateLimit] = {};
    char serials[kJobSerials][11] = {};
    int count = 0;
    std::string destination;
    LauncherCoverFetch fetch = nullptr;
    void* context = nullptr;
    char serial[16] = {};
    int state = 0;
    int phase = 0; // 0 never run, 1 running, 2 finished
    // Set together with phase 2 and cleared by launcher_cover_job_take_finished, so the end can be
    // announced once while the phase and state stay readable.
    bool finished = false;
};

CoverJob& job() {
    static CoverJob record;
    return record;
}
std::mutex& job_lock() {
    static std::mutex lock;
    return lock;
}

} // namespace

int launcher_cover_template_ok(const char* t) {
    if (!t || !starts_https(t) || strlen(t) >= kTemplateLimit) return 0;
    const char* p = t + 8;
    if (!isalnum(static_cast<unsigned char>(*p))) return 0;
    bool placeholder = false;
    while (*p) {
        if (strncmp(p, "{serial}", 8) == 0) {
            placeholder = true;
            p += 8;
        } else if (address_char(*p)) {
            ++p;
        } else {
            return 0;
        }
    }
    return placeholder;
}

int launcher_cover_fetch_offered(const char* cover_template, int already_fetched) {
    return !already_fetched && launcher_cover_template_ok(cover_template);
}

// Accepts either case, an optional '-' or '_' after the letters and an optional '.' after the
// third digit: "slus_012.34" becomes "SLUS-01234". A short input fails at its terminator before
// anything past it is read, and `out` is written only on success.
int launcher_cover_serial(const char* serial, char* out) {
    if (!serial || !out) return 0;
    char result[11];
    const char* p = serial;
    for (int i = 0; i < 4; ++i, ++p) {
        if (!isalpha(static_cast<unsigned char>(*p))) return 0;
        result[i] = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    }
    if (*p == '-' || *p == '_') ++p;
    result[4] = '-';
    for (int i = 0; i < 5; ++i) {
        if (i == 3 && *p == '.') ++p;
        if (!isdigit(static_cast<unsigned char>(*p))) return 0;
        result[5 + i] = *p++;
    }
    if (*p) return 0;
    result[10] = 0;
    memcpy(out, result, sizeof result);
    return 1;
}

// Leaves an empty string in `out` on failure. Each placeholder of 8 characters becomes a serial of
// 10, so a template that is itself short enough can still give an address too long for the buffer.
int launcher_cover_url(const char* cover_template, const char* serial, char* out, size_t out_size) {
    if (!out || out_size == 0) return 0;
    *out = 0;
    char normal[11];
    if (!launcher_cover_template_ok(cover_template) || !launcher_cover_serial(serial, normal)) return 0;
    std::string address;
    for (const char* p = cover_template; *p;) {
        if (strncmp(p, "{serial}", 8) == 0) {
            address += normal;
            p += 8;
        } else {
            address += *p++;
        }
    }
    if (address.size() + 1 > out_size) return 0;
    memcpy(out, address.c_str(), address.size() + 1);
    return 1;
}

void launcher_cover_set_tool(const char* path) {
    g_tool = path ? path : "";
}

void launcher_cover_set_timeouts(int run_ms, int kill_ms) {
    g_run_ms = run_ms;
    g_kill_ms = kill_ms;
}

int launcher_cover_tool_available() {
    return !g_tool.empty() && is_regular_or_link_to_file(g_tool) && access(g_tool.c_str(), X_OK) == 0;
}

int launcher_cover_fetch_curl(void*, const char* address, const char* output_path) {
    if (!launcher_cover_tool_available()) return 3;
    if (!address || !starts_https(address) || !output_path) return 2;
    size_t rest = strlen(address + 8);
    if (rest < 1 || rest > 439) return 2;
    for (const char* p = address + 8; *p; ++p)
        if (!address_char(*p)) return 2;
    size_t output_length = strlen(output_path);
    if (output_length == 0 || output_length >= 1040) return 2;

    std::string output = output_path;
    std::string status = output + ".code";
    // An old file at this path must not be mistaken for the result of this run.
    remove_file(output);
    // -L follows redirects, and --proto-redir holds them to HTTPS as --proto does the first
    // request. With -w, the status code goes to standard output, which run_tool sends to the
    // status file, apart from the picture.
    std::vector<std::string> arguments = {
        g_tool,          "-s",     "-S", "-L",   "--max-time", "20",           "--proto", "=https",
        "--proto-redir", "=https", "-o", output, "-w",         "%{http_code}", address};
    size_t used = 0;
    for (const std::string& argument : arguments)
        if (!fits(used, argument)) return 2;
    int exit_code = run_tool(arguments, status);

    char code[9] = {};
    size_t got = 0;
    if (FILE* file = fopen(status.c_str(), "rb")) {
        got = fread(code, 1, 8, file);
        fclose(file);
    }
    bool digits = got >= 3 && isdigit(static_cast<unsigned char>(code[0])) &&
                  isdigit(static_cast<unsigned char>(code[1])) &&
                  isdigit(static_cast<unsigned char>(code[2]));
    // Exactly three leading digits are wanted. A missing or empty status file leaves `got` at 0
    // and ends here; curl's "000" for no answer passes and becomes a failure below.
    if (!digits || (got >= 4 && isdigit(static_cast<unsigned char>(code[3])))) {
        remove_file(output);
        remove_file(status);
        return 2;
    }
    int http = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    remove_file(status);
    if (exit_code == 0 && http == 200) return 0;
    remove_file(output);
    // A 404 counts as "not found" only when curl itself ended well; a timeout or a spawn that
    // failed is 2 whatever the code says.
    return exit_code == 0 && http == 404 ? 1 : 2;
}

int launcher_cover_check_file(const char* path, int* width, int* height) {
    if (!path) return 0;
    std::optional<std::vector<uint8_t>> read = file_read_all(path, kPictureMax);
    // The minimum size also guarantees the bytes that the signature and PNG size reads below touch
    // without checks of their own.
    if (!read || read->size() < kPictureMin) return 0;
    const std::vector<uint8_t>& data = *read;

    // The PNG signature, then the length 13 and the name of the header chunk, which has to come
    // first. That fixes width at byte 16 and height at byte 20.
    static const uint8_t kPng[16] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    uint32_t w = 0, h = 0;
    if (memcmp(data.data(), kPng, sizeof kPng) == 0) {
        w = be32(&data[16]);
        h = be32(&data[20]);
    } else if (data[0] == 0xFF && data[1] == 0xD8) {
        if (!jpeg_size(data, w, h)) return 0;
    } else {
        return 0;
    }
    if (w < 64 || w > 4096 || h < 64 || h > 4096) return 0;
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return 1;
}

int launcher_cover_fetch_sync(const char* cover_template, const char* const* serials, int count,
                              const char* destination, LauncherCoverFetch fetch, void* context,
                              char* out_serial) {
    if (!destination || !*destination || strlen(destination) > kDestinationLimit) return 8;
    if (!launcher_cover_template_ok(cover_template)) return 9;
    if (!serials || count <= 0) return 6;
    if (!fetch) fetch = launcher_cover_fetch_curl;
    // It sits in the destination's own folder, so the final rename stays on one file system and
    // replaces the old picture in one step.
    std::string part = std::string(destination) + ".part";
    std::vector<std::string> seen;
    bool attempted = false, failed = false, bad = false;
    for (int i = 0; i < count; ++i) {
        char normal[11];
        if (!serials[i] || !launcher_cover_serial(serials[i], normal)) continue;
        bool again = false;
        for (const std::string& earlier : seen)
            again |= earlier == normal;
        seen.push_back(normal);
        char address[kAddressLimit];
        // Duplicates are compared in normal form, so "slus_01234" and "SLUS-01234" are asked for
        // once. A skipped serial does not count as attempted.
        if (again || !launcher_cover_url(cover_template, normal, address, sizeof address)) continue;

        remove_file(part);
        attempted = true;
        int answer = fetch(context, address, part.c_str());
        if (answer == 3) {
            remove_file(part);
            // Without a program no later serial can do better, so the loop ends. An earlier bad
            // picture or failure is still the more telling answer.
            return bad ? 5 : failed ? 4 : 7;
        }
        if (answer != 0) {
            remove_file(part);
            if (answer != 1) failed = true; // 1 is "not found"; anything else failed
            continue;
        }
        if (!launcher_cover_check_file(part.c_str(), nullptr, nullptr)) {
            remove_file(part);
            bad = true;
            continue;
        }
        // A destination that cannot be replaced is kept as it was.
        if (rename(part.c_str(), destination) != 0) {
            remove_file(part);
            return 8;
        }
        // Writes 11 bytes, and only for the serial whose cover was saved.
        if (out_serial) memcpy(out_serial, normal, sizeof normal);
        return 2;
    }
    if (!attempted) return 6;
    // The worst finding wins: answers of 1 and 2 followed by a broken picture give 5, and only
    // plain "not found" answers give 3.
    return bad ? 5 : failed ? 4 : 3;
}

int launcher_cover_job_start(const char* cover_template, const char* const* serials, int count,
                             const char* destination, LauncherCoverFetch fetch, void* context) {
    if (!destination || !*destination || strlen(destination) > kDestinationLimit) return 0;
    {
        std::lock_guard<std::mutex> hold(job_lock());
        CoverJob& j = job();
        // One job at a time: a running one is never replaced, and the caller sees 0.
        if (j.phase == 1) return 0;
        j.count = 0;
        // Keeps the first four distinct valid serials. With none left the job still starts and
        // ends in state 6.
        for (int i = 0; serials && i < count && j.count < kJobSerials; ++i) {
            char normal[11];
            if (!serials[i] || !launcher_cover_serial(serials[i], normal)) continue;
            bool again = false;
            for (int k = 0; k < j.count; ++k)
                again |= strcmp(j.serials[k], normal) == 0;
            if (!again) memcpy(j.serials[j.count++], normal, sizeof normal);
        }
        // A null or overlong template is stored as empty, which the worker's own template check
        // turns into state 9 instead of a refusal here.
        size_t length = cover_template ? strlen(cover_template) : kTemplateLimit;
        if (length < kTemplateLimit)
            memcpy(j.cover_template, cover_template, length + 1);
        else
            j.cover_template[0] = 0;
        j.destination = destination;
        j.fetch = fetch ? fetch : launcher_cover_fetch_curl;
        // Only the pointer is kept and it is used on the worker's thread, so what it points to has
        // to live until the job finishes.
        j.context = context;
        j.serial[0] = 0;
        j.state = 0;
        // Set before the thread exists, so a second start is refused and a poll says "running"
        // from this moment on.
        j.phase = 1;
        j.finished = false;
    }
    try {
        std::thread([] {
            CoverJob snapshot;
            const char* list[kJobSerials];
            {
                std::lock_guard<std::mutex> hold(job_lock());
                // The copy lets the download run without the lock, so polls do not wait for the
                // network. `list` points into it, so it stays in scope for the whole fetch.
                snapshot = job();
            }
            for (int i = 0; i < snapshot.count; ++i)
                list[i] = snapshot.serials[i];
            char serial[16] = {};
            int state = launcher_cover_fetch_sync(snapshot.cover_template, list, snapshot.count,
                                                  snapshot.destination.c_str(), snapshot.fetch,
                                                  snapshot.context, serial);
            std::lock_guard<std::mutex> hold(job_lock());
            CoverJob& j = job();
            memcpy(j.serial, serial, sizeof serial);
            j.state = state;
            j.phase = 2;
            j.finished = true;
        }).detach();
    } catch (...) {
        std::lock_guard<std::mutex> hold(job_lock());
        // No thread was started, so nothing would ever end phase 1. Going back to "never run"
        // allows another try, though an earlier job's result is gone.
        job().phase = 0;
        return 0;
    }
    return 1;
}

// Can be called any number of times after the end with the same answer. `out_serial` is written
// only for a finished job and is empty when no cover was saved.
int launcher_cover_job_poll(char* out_serial) {
    std::lock_guard<std::mutex> hold(job_lock());
    const CoverJob& j = job();
    if (j.phase == 0) return 0;
    if (j.phase == 1) return 1;
    if (out_serial) memcpy(out_serial, j.serial, sizeof j.serial);
    return j.state;
}

int launcher_cover_job_take_finished() {
    std::lock_guard<std::mutex> hold(job_lock());
    CoverJob& j = job();
    if (!j.finished) return 0;
    j.finished = false;
    return 1;
}

const char* launcher_cover_state_text(int state) {
    switch (state) {
    case 1: return "Fetching the cover...";
    case 2: return "Cover saved.";
    case 3: return "No cover for this disc at the source.";
    case 4: return "The cover could not be fetched (no network?).";
    case 5: return "The file that came back is not a picture.";
    case 6: return "This disc has no serial to look up.";
    case 7: return "This system has no curl to fetch the cover with.";
    case 8: return "The cover could not be saved in the game folder.";
    case 9: return "This game does not name a place to fetch covers from.";
    default: return "";
    }
}
