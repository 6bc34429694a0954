// A build without the in-game menus: the menus do not open, and the host record is kept so that the
// quick-slot callbacks stay reachable. The remembered image of "rom.cfg" is read as the launcher writes it.
#include <cstdio>
#include <cstring>

#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"

namespace {

const CycUiHost* s_host;

} // namespace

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

bool cyc_ui_init(SDL_Window*, SDL_Renderer*, const CycUiHost* host) {
    s_host = host;
    std::fputs("cyc ui: the in-game menus are not in this build\n", stderr);
    return false;
}

const CycUiHost* cyc_ui_host() {
    return s_host;
}

void cyc_ui_shutdown() {}
void cyc_ui_process_event(const SDL_Event*) {}
bool cyc_ui_menu_open() {
    return false;
}
void cyc_ui_toggle_menu() {}
bool cyc_ui_open_states(int) {
    return false;
}
void cyc_ui_nav(int, int) {}
void cyc_ui_set_toast(const char*, const char*) {}
void cyc_ui_render() {}

void cyc_state_ui_configure(int, int, int) {}
void cyc_state_ui_reset() {}
bool cyc_state_ui_capture_due(int32_t) {
    return false;
}
void cyc_state_ui_frame(int32_t) {}
void cyc_state_ui_picture(const uint32_t*, int, int) {}
