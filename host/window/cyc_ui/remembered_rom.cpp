// The remembered image of "rom.cfg", read as the launcher writes it.
#include <cstdio>
#include <cstring>

#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"
#include "util/file.h"

// The first line of "rom.cfg" beside the settings file, without its line end. A line that does not fit
// the buffer is no path: a cut one would name another file.
bool cyc_ui_cached_rom(const char* settings_path, char* buffer, size_t capacity) {
    if (!buffer) return false;
    if (capacity) buffer[0] = '\0';
    if (capacity < 2) return false;
    char path[1200];
    if (!cyc_settings_beside(settings_path && *settings_path ? settings_path : "config.ini", "rom.cfg", path,
                             sizeof path))
        return false;
    FILE* file = file_open(path, "rb").release();
    if (!file) return false;
    const bool read = std::fgets(buffer, static_cast<int>(capacity), file) != nullptr;
    const size_t length = read ? std::strlen(buffer) : 0;
    const bool ended = length && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r');
    // A line that fills the buffer exactly still fits when its line end comes next.
    const int next = read && !ended ? std::fgetc(file) : EOF;
    const bool more = next != EOF && next != '\n' && next != '\r';
    std::fclose(file);
    if (!read || more) {
        buffer[0] = '\0';
        return false;
    }
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    return buffer[0] != '\0';
}
