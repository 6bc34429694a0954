#include "launcher/services/launcher_boot.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The timing marks and the remembered install folder. File-scope: every layer marks through the flat calls
// of launcher_boot.h, which take no user pointer, before any model exists.
struct BootState {
    int on = -1; // -1 not asked yet, 0 off, 1 marking
    uint64_t freq = 0;
    uint64_t t0 = 0;
    uint64_t prev = 0;
    bool have = false; // `val` holds the install folder read for `key`
    char key[4096];
    char val[4096];
};
BootState s_boot;

const char* env_value(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

void launcher_boot_timing_mark(const char* label) {
    if (s_boot.on < 0) {
        const char* value = env_value("PSX_LAUNCHER_BOOT_TIMING");
        if (!value) value = env_value("LNG_BOOT_TIMING");
        s_boot.on = 0;
        if (value && value[0] != '0') {
            s_boot.freq = SDL_GetPerformanceFrequency();
            if (s_boot.freq) {
                s_boot.on = 1;
                s_boot.t0 = s_boot.prev = SDL_GetPerformanceCounter();
            }
        }
    }
    if (s_boot.on != 1) return;
    uint64_t now = SDL_GetPerformanceCounter();
    double since_prev = double(now - s_boot.prev) * 1000.0 / double(s_boot.freq);
    double since_first = double(now - s_boot.t0) * 1000.0 / double(s_boot.freq);
    fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", since_prev, since_first,
            label && *label ? label : "?");
    fflush(stderr);
    s_boot.prev = now;
}

size_t launcher_assets_dir_resolve(const char* folder, char* out, size_t size) {
    if (!out || !size) return 0;
    out[0] = 0;
    if (!folder || !*folder) return 0;
    if (!s_boot.have || strcmp(s_boot.key, folder) != 0) {
        size_t length = strlen(folder);
        if (length > 4095) return 0;
        char trimmed[4096];
        memcpy(trimmed, folder, length + 1);
        while (length > 1 && (trimmed[length - 1] == '/' || trimmed[length - 1] == '\\'))
            trimmed[--length] = 0;
        snprintf(s_boot.val, sizeof s_boot.val, "%s", trimmed);
        constexpr char kNested[] = "/assets";
        if (length + sizeof kNested <= 4095) {
            // Copied: the length is known here, which a format would hide from the compiler.
            char nested[4096];
            memcpy(nested, trimmed, length);
            memcpy(nested + length, kNested, sizeof kNested);
            struct stat info;
            if (stat(nested, &info) == 0 && S_ISDIR(info.st_mode))
                snprintf(s_boot.val, sizeof s_boot.val, "%s", nested);
        }
        snprintf(s_boot.key, sizeof s_boot.key, "%s", folder);
        s_boot.have = true;
    }
    size_t length = strlen(s_boot.val);
    if (length >= size) return 0;
    memcpy(out, s_boot.val, length + 1);
    return length;
}
