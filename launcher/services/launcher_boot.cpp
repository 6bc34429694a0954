#include "launcher/services/launcher_boot.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int s_on = -1;
uint64_t s_freq = 0;
uint64_t s_t0 = 0;
uint64_t s_prev = 0;

bool s_have = false;
char s_key[4096];
char s_val[4096];

const char* env_value(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

void launcher_boot_timing_mark(const char* label) {
    if (s_on < 0) {
        const char* value = env_value("PSX_LAUNCHER_BOOT_TIMING");
        if (!value) value = env_value("LNG_BOOT_TIMING");
        s_on = 0;
        if (value && value[0] != '0') {
            s_freq = SDL_GetPerformanceFrequency();
            if (s_freq) {
                s_on = 1;
                s_t0 = s_prev = SDL_GetPerformanceCounter();
            }
        }
    }
    if (s_on != 1) return;
    uint64_t now = SDL_GetPerformanceCounter();
    double since_prev = double(now - s_prev) * 1000.0 / double(s_freq);
    double since_first = double(now - s_t0) * 1000.0 / double(s_freq);
    fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", since_prev, since_first,
            label && *label ? label : "?");
    fflush(stderr);
    s_prev = now;
}

size_t launcher_assets_dir_resolve(const char* folder, char* out, size_t size) {
    if (!out || !size) return 0;
    out[0] = 0;
    if (!folder || !*folder) return 0;
    if (!s_have || strcmp(s_key, folder) != 0) {
        size_t length = strlen(folder);
        if (length > 4095) return 0;
        char trimmed[4096];
        memcpy(trimmed, folder, length + 1);
        while (length > 1 && (trimmed[length - 1] == '/' || trimmed[length - 1] == '\\'))
            trimmed[--length] = 0;
        snprintf(s_val, sizeof s_val, "%s", trimmed);
        constexpr char kNested[] = "/assets";
        if (length + sizeof kNested <= 4095) {
            // Copied: the length is known here, which a format would hide from the compiler.
            char nested[4096];
            memcpy(nested, trimmed, length);
            memcpy(nested + length, kNested, sizeof kNested);
            struct stat info;
            if (stat(nested, &info) == 0 && S_ISDIR(info.st_mode))
                snprintf(s_val, sizeof s_val, "%s", nested);
        }
        snprintf(s_key, sizeof s_key, "%s", folder);
        s_have = true;
    }
    size_t length = strlen(s_val);
    if (length >= size) return 0;
    memcpy(out, s_val, length + 1);
    return length;
}
