// The launch state, the image path and the rom.cfg sidecar that remembers it between runs.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/pages/launcher_pages.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

constexpr size_t kSidecarPathLimit = 1100;

bool opens(const char* path) {
    return !lm_empty(path) && file_open(path, "rb") != nullptr;
}

// The sidecar in `folder`, or the name alone (a path of its own, or the working folder) without one.
std::string candidate(const std::string& folder, const char* name) {
    if (folder.empty() || name[0] == '/') return name;
    bool ends = folder.back() == '/' || folder.back() == '\\';
    return folder + (ends ? "" : "/") + name;
}

std::string executable_dir() {
    return executable_folder().string();
}

bool read_first_line(const std::string& path, char* out, size_t capacity) {
    if (path.size() >= kSidecarPathLimit) return false;
    FileHandle file = file_open(path, "rb");
    char line[1024];
    if (!file || !fgets(line, sizeof line, file.get())) return false;
    size_t length = strlen(line);
    while (length && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = 0;
    if (!length || length >= capacity || !opens(line)) return false;
    memcpy(out, line, length + 1);
    return true;
}

void write_sidecar(const std::string& path, const std::string& line) {
    if (path.size() >= kSidecarPathLimit) return;
    std::string text = line + "\n";
    if (!zorvat_atomic_file_store(path.c_str(), text.data(), text.size()))
        fprintf(stderr, "[launcher] Could not save %s: %s\n", path.c_str(), strerror(errno));
}

} // namespace

void launcher_model_launch_request(LauncherModel* m) {
    if (m) m->launch_state = 1;
}

bool launcher_model_launch_announced(const LauncherModel* m) {
    return m && m->launch_state != 0;
}

// A launch waits one pass after its announcement, so that the frame showing it is drawn first.
bool launcher_model_launch_due(LauncherModel* m) {
    if (!m) return false;
    if (m->launch_state == 1) {
        m->launch_state = 2;
        return false;
    }
    if (m->launch_state == 2 && m->exit_request == 0) {
        m->launch_state = 3;
        return true;
    }
    return false;
}

void launcher_model_launch_finish(LauncherModel* m, bool ok) {
    if (m) m->launch_state = ok ? 3 : 0;
}

const char* launcher_model_effective_rom_path(const LauncherModel* m) {
    if (!m) return "";
    return m->prepared_rom_path[0] ? m->prepared_rom_path : m->rom_path;
}

void launcher_model_set_rom(LauncherModel* m, const char* path) {
    if (m) lm_copy(m->rom_path, path);
}

bool lm_same_cache_name(const char* a, const char* b) {
    return strcmp(lm_empty(a) ? "rom.cfg" : a, lm_empty(b) ? "rom.cfg" : b) == 0;
}

bool lm_try_cached_rom_name(const char* sidecar_name, char* path, size_t capacity) {
    if (!path || !capacity) return false;
    const char* name = lm_empty(sidecar_name) ? "rom.cfg" : sidecar_name;
    return read_first_line(candidate("", name), path, capacity) ||
           read_first_line(candidate(executable_dir(), name), path, capacity);
}

void lm_persist_cart_rom(LauncherModel* m) {
    if (!m || m->bios_entry_given || m->disc_count >= 2 || !opens(m->rom_path)) return;
    bool fingerprint = m->crc32_given || m->sha256_count || m->sha1_count;
    if (fingerprint && !m->rom_verified) return;
    char full[PATH_MAX];
    if (!realpath(m->rom_path, full) || strlen(full) > 1023) return;
    const char* name = lm_empty(m->rom_cfg_name) ? "rom.cfg" : m->rom_cfg_name;
    write_sidecar(candidate("", name), full);
    std::string beside = candidate(executable_dir(), name);
    if (beside != candidate("", name)) write_sidecar(beside, full);
}
