// N64 controller paks: each port's kind (from the settings' automatic / on / off setting, or from the host's
// array of kinds), the Transfer Pak's cartridge and battery save, the port's inspection and refusals, and
// the play check, which needs both files readable while the port asks for file checks.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_seats.h"

namespace {

// The host's array of one kind per port (0 none, 1 Transfer Pak, 2 Rumble Pak), or null, and the kinds it
// offers (bit 0 Transfer Pak, bit 1 Rumble Pak); 1 while it gives no array.
int32_t* n64_pak_choices = nullptr;
int n64_pak_options = 1;

// A pak path must fit the settings' 512-byte field whole: a cut one names another file.
constexpr size_t kPakPathLimit = sizeof(ZorvatLauncherCSettings::tpak_rom[0]);

bool pak_port(const LauncherModel* m, int port) {
    return m && port >= 0 && port < launcher_model_pak_ports(m);
}

bool too_long(LauncherModel* m, int port, const char* path) {
    if (!path || strnlen(path, kPakPathLimit) < kPakPathLimit) return false;
    lm_copy(m->tpak_refusal[port], "The file path is too long.");
    return true;
}

template <size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = 0;
}

void terminate(TpakInfo& info) {
    terminate(info.name);
    terminate(info.title);
    terminate(info.id);
    terminate(info.message);
}

} // namespace

extern "C" int zorvat_launcher_set_n64_pak_options(int offered, int32_t* kinds) {
    n64_pak_choices = kinds;
    n64_pak_options = kinds ? offered : 1;
    return 1;
}

int launcher_model_n64_pak_options() {
    return n64_pak_options;
}

int launcher_model_pak_ports(const LauncherModel* m) {
    if (!m) return 0;
    const int visible = launcher_model_visible_player_count(m);
    const int ports = visible < 4 ? visible : 4;
    if (m->profile && m->profile->tpak) {
        if (n64_pak_choices) return n64_pak_options ? ports : 0;
        return m->pak_port_limit > 0 ? ports : 0;
    }
    return m->pak_port_limit < ports ? m->pak_port_limit : ports;
}

int launcher_model_n64_pak_kind(const LauncherModel* m, int port) {
    if (!pak_port(m, port)) return 0;
    if (n64_pak_choices) {
        const int32_t kind = n64_pak_choices[port];
        return kind >= 0 && kind <= 2 ? kind : 0;
    }
    const int32_t setting = m->settings.tpak_enabled[port];
    if (setting != 0) return setting > 0 ? 1 : 0;
    return m->settings.tpak_rom[port][0] ? 1 : 0;
}

bool launcher_model_tpak_enabled(const LauncherModel* m, int port) {
    return launcher_model_n64_pak_kind(m, port) == 1;
}

void launcher_model_set_n64_pak_kind(LauncherModel* m, int port, int kind) {
    if (!pak_port(m, port) || kind < 0 || kind > 2) return;
    if (n64_pak_choices) {
        if (n64_pak_choices[port] == kind) return;
        n64_pak_choices[port] = kind;
    } else {
        if (kind == (launcher_model_tpak_enabled(m, port) ? 1 : 0)) return;
        m->settings.tpak_enabled[port] = kind ? 1 : -1;
        if (!kind) return;
    }
    if (kind == 1 && m->tpak_file_checks) lm_refresh_tpak_files(m, port);
}

void launcher_model_toggle_tpak(LauncherModel* m, int port) {
    if (!pak_port(m, port)) return;
    m->settings.tpak_enabled[port] = launcher_model_tpak_enabled(m, port) ? -1 : 1;
}

void launcher_model_set_tpak_rom(LauncherModel* m, int port, const char* path) {
    if (!pak_port(m, port) || too_long(m, port, path)) return;
    if (!lm_empty(path) && lm_tpak_refused(m, port, path, nullptr)) return;
    char* rom = m->settings.tpak_rom[port];
    // Another cartridge's save would be read as this one's.
    if (m->tpak_file_checks && rom[0] && (!path || strcmp(path, rom) != 0))
        m->settings.tpak_save[port][0] = 0;
    lm_copy(m->settings.tpak_rom[port], path);
    if (rom[0]) m->settings.tpak_enabled[port] = 1;
    lm_inspect_tpak(m, port);
}

void launcher_model_set_tpak_save(LauncherModel* m, int port, const char* path) {
    if (!pak_port(m, port) || too_long(m, port, path)) return;
    if (lm_empty(path)) {
        m->tpak_refusal[port][0] = 0;
        m->settings.tpak_save[port][0] = 0;
    } else {
        if (lm_tpak_refused(m, port, m->settings.tpak_rom[port], path)) return;
        lm_copy(m->settings.tpak_save[port], path);
    }
    lm_inspect_tpak(m, port);
}

void launcher_model_clear_tpak(LauncherModel* m, int port) {
    if (!pak_port(m, port)) return;
    m->tpak_refusal[port][0] = 0;
    m->settings.tpak_rom[port][0] = m->settings.tpak_save[port][0] = 0;
    m->settings.tpak_enabled[port] = 0;
    lm_inspect_tpak(m, port);
}

void launcher_model_refresh_tpak_files(LauncherModel* m) {
    if (!m || !m->tpak_file_checks || m->resume_mode) return;
    for (int port = 0; port < launcher_model_pak_ports(m); ++port)
        if (launcher_model_tpak_enabled(m, port)) lm_refresh_tpak_files(m, port);
}

int launcher_model_tpak_blocking_port(const LauncherModel* m) {
    if (!m || !m->tpak_file_checks || m->resume_mode) return -1;
    for (int port = 0; port < launcher_model_pak_ports(m); ++port) {
        if (!launcher_model_tpak_enabled(m, port)) continue;
        // With a catalog a port without a cartridge simply has none plugged in.
        if (m->tpak_catalog && !m->settings.tpak_rom[port][0]) continue;
        const TpakInfo& info = m->tpak_info[port];
        if (!m->tpak_rom_readable[port] || !m->tpak_save_readable[port] ||
            (m->tpak_info_valid[port] && (info.rom_refused || info.save_refused)))
            return port;
    }
    return -1;
}

// The game description has no netplay-time peripheral hook, so the Transfer Paks alone decide.
bool launcher_model_peripherals_allow_play(const LauncherModel* m) {
    return launcher_model_tpak_blocking_port(m) < 0;
}

// A regular file with at least one byte. Opened without waiting, so that a pipe named here cannot hold the
// launcher's frame.
bool launcher_model_tpak_file_readable(const char* path) {
    if (lm_empty(path)) return false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool readable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    close(fd);
    return readable;
}

void lm_inspect_tpak(LauncherModel* m, int port) {
    if (!m || port < 0 || port > 3) return;
    m->tpak_info[port] = {};
    m->tpak_info_valid[port] = 0;
    if (m->tpak_file_checks) lm_refresh_tpak_files(m, port);
    const char* rom = m->settings.tpak_rom[port];
    const char* save = m->settings.tpak_save[port];
    if (!m->tpak_inspect_cb || !rom[0]) return;
    TpakInfo info;
    memset(&info, 0, sizeof info);
    if (!m->tpak_inspect_cb(rom, save[0] ? save : nullptr, &info)) return;
    terminate(info);
    m->tpak_info[port] = info;
    m->tpak_info_valid[port] = 1;
}

int lm_tpak_refused(LauncherModel* m, int port, const char* rom, const char* save) {
    if (!m || port < 0 || port > 3) return 0;
    m->tpak_refusal[port][0] = 0;
    if (!m->tpak_inspect_cb || lm_empty(rom)) return 0;
    TpakInfo info;
    memset(&info, 0, sizeof info);
    const bool with_save = !lm_empty(save);
    if (!m->tpak_inspect_cb(rom, with_save ? save : nullptr, &info)) return 0;
    terminate(info);
    if (!info.rom_refused && !(with_save && info.save_refused)) return 0;
    lm_copy(m->tpak_refusal[port], info.message[0] ? info.message : "This file cannot be used here.");
    return 1;
}

void lm_refresh_tpak_files(LauncherModel* m, int port) {
    if (!m || port < 0 || port > 3) return;
    m->tpak_rom_readable[port] = launcher_model_tpak_file_readable(m->settings.tpak_rom[port]);
    m->tpak_save_readable[port] = launcher_model_tpak_file_readable(m->settings.tpak_save[port]);
}

void lm_init_paks(LauncherModel* m, const ZorvatLauncherCGameInfo* game) {
    if (!m) return;
    m->pak_port_limit = game ? lm_clamp(game->pak_count, 0, 4) : 0;
    const ZorvatLauncherCTpakSupport* support = game ? game->pak_table : nullptr;
    m->tpak_inspect_cb = support ? support->inspect : nullptr;
    m->tpak_catalog = support ? support->catalog : nullptr;
    m->tpak_file_checks = support && support->file_checks;
    for (int port = 0; port < 4; ++port)
        lm_inspect_tpak(m, port);
}
