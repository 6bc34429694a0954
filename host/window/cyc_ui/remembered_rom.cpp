// The remembered image of "rom.cfg", read as the launcher writes it.
#include <cstdio>
#include <cstring>

#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"

bool cyc_ui_cached_rom(const char* settings_path, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return false;
    buffer[0] = '\0';
    if (!settings_path) return false;
    char path[1200];
    if (!cyc_settings_beside(settings_path, "rom.cfg", path, sizeof path)) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    const bool read = std::fgets(buffer, static_cast<int>(capacity), file) != nullptr;
    std::fclose(file);
    if (!read) {
        buffer[0] = '\0';
        return false;
    }
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    return buffer[0] != '\0';
}
