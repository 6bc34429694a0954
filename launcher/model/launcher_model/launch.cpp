// Whether the game may start, the launch that a press of Play turns into one frame later, the completion of
// the first-run setup, and the one-line sidecars ("rom.cfg", "disc.cfg", "bios.cfg") that remember the
// player's media between runs.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/services/launcher_ini.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

// Counts the terminator, so the longest sidecar path is 1099 characters. Reading, writing and the
// path buffers share this bound, so no sidecar is written under a path too long to be read back.
constexpr size_t kSidecarPathLimit = 1100;
// Bound in bytes for the joined disc list in "disc.cfg", newlines between the paths included. A
// longer list is not cut: lm_persist_setup_sidecars writes the single image path instead.
constexpr size_t kDiscLineLimit = 4159;

bool opens(const char* path) {
    return lm_file_opens(path);
}

std::string executable_dir() {
    return executable_folder().string();
}

// Fills `out` only on success. A sidecar whose line no longer opens as a file counts as no
// sidecar, so lm_try_cached_rom_name goes on to its next candidate.
bool read_first_line(const char* candidate, char* out, size_t capacity) {
    if (strlen(candidate) >= kSidecarPathLimit) return false;
    FileHandle file = launcher_input_open(candidate, "[launcher]");
    char line[1024];
    if (!file || !fgets(line, sizeof line, file.get())) return false;
    size_t length = strlen(line);
    // Strips either line ending, so "a.sfc\r\n" and "a.sfc" give the same path; a "\r" left in
    // place would become part of the file name.
    while (length && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = 0;
    // `>=` leaves room for the terminator: a capacity of 1024 takes at most 1023 characters. An
    // empty first line is refused here too.
    if (!length || length >= capacity || !opens(line)) return false;
    memcpy(out, line, length + 1);
    return true;
}

// The folder part of a path, up to its last separator; "" when it has none or starts with it.
std::string folder_of(const char* path) {
    if (lm_empty(path)) return "";
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    // "/games/run" gives "/games", while "/run" gives "" because its separator is the first
    // character. A folder part of 1024 characters or more also gives "", which
    // lm_persist_setup_sidecars takes as no folder.
    if (!last || last == path || static_cast<size_t>(last - path) >= 1024) return "";
    return std::string(path, static_cast<size_t>(last - path));
}

const char* disc_path_of(const LauncherModel* m, int index) {
    return launcher_model_disc_path(m, index);
}

bool every_disc_opens(const LauncherModel* m) {
    // True for a model with no discs, so callers ask only when `disc_count` is at least 2. A disc
    // with an empty path fails, as lm_file_opens refuses one.
    for (int i = 0; i < m->disc_count; ++i)
        if (!opens(disc_path_of(m, i))) return false;
    return true;
}

const char* bios_line(const LauncherModel* m) {
    // "" is meaningful to the sidecar writer: it removes "bios.cfg", so a path remembered earlier
    // does not outlive the choice.
    return m->bios_applies && m->settings.bios_path[0] ? m->settings.bios_path : "";
}

bool image_ready(const LauncherModel* m) {
    return m->rom_selected && m->rom_path[0] && strcmp(m->rom_size_text, "--") != 0;
}

bool disc_refused_verdict(const LauncherModel* m) {
    // Only 0 and 3 refuse. Another verdict, such as 2, passes the launch and setup gates, yet mods
    // and netplay ask for exactly 1.
    return m->disc_verdict == 0 || m->disc_verdict == 3;
}

} // namespace

// --- Launch states

void launcher_model_launch_request(LauncherModel* m) {
    // `launch_state` runs 0 idle, 1 requested, 2 announced, 3 launched. Only an idle model takes a
    // request, so a second press during the wait does not restart it.
    if (m && m->launch_state == 0) m->launch_state = 1;
}

bool launcher_model_launch_announced(const LauncherModel* m) {
    return m && m->launch_state != 0;
}

// A launch waits one pass after its announcement, so that the frame showing it is drawn first; an exit
// request that arrives meanwhile holds it back.
bool launcher_model_launch_due(LauncherModel* m) {
    if (!m) return false;
    // After a request, the first call moves 1 to 2 and returns false, the second moves 2 to 3 and
    // returns true, and later calls return false. The caller thus sees true once per request and
    // must act on it then. While `exit_request` is set the state stays 2, so the launch goes ahead
    // if the request is withdrawn.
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
    // A failure goes back to 0, so that Play can be pressed again. State 3 is also what
    // lm_persist_cart_rom reads as proof that the game was played.
    if (m) m->launch_state = ok ? 3 : 0;
}

// --- Gate

bool launcher_model_can_launch(const LauncherModel* m) {
    // Each test below can only refuse, so a new condition may be added at any point before the
    // final return. While `rom_pending` is set, nothing about the image is judged yet.
    if (!m || m->rom_pending) return false;
    if (launcher_model_media_key_missing(m) || !launcher_model_rom_sources_ready(m) ||
        !launcher_model_system_files_ready(m))
        return false;
    if (m->content_importer) {
        // Only states 1 and 4 hold Play back, and the state is asked for only when the game has a
        // content importer.
        int state = launcher_model_custom_content_state(m);
        if (state == 1 || state == 4) return false;
    }
    if (!m->rom_selected || !strcmp(m->rom_size_text, "--")) return false;
    // A patch switched on without a file blocks Play; switching it off or choosing a file lifts
    // the block.
    if (m->rom_patch_offered && m->rom_patch_enabled && !m->rom_patch_path[0]) return false;
    // The conditional binds looser than `&&`: disc systems are judged by the disc verdict alone,
    // and cartridges by `rom_verdict` only when the game has a fingerprint. A cartridge game
    // without one passes with kRomNotVerified; with one, only kRomVerified passes.
    if (lm_disc_system(m) ? disc_refused_verdict(m)
                          : launcher_model_rom_has_fingerprint(m) && m->rom_verdict != kRomVerified)
        return false;
    if ((m->bios_applies && !launcher_model_bios_ready(m)) || m->prep_running) return false;
    if (!launcher_model_peripherals_allow_play(m) || !launcher_model_host_cards_allow_play(m) ||
        !launcher_model_peripherals_attached(m))
        return false;
    return m->rom_selected;
}

bool launcher_model_can_finish_setup(const LauncherModel* m) {
    if (!m || m->prep_running || !m->rom_selected || !m->rom_path[0]) return false;
    if (m->bios_applies && !launcher_model_bios_ready(m)) return false;
    // Stricter than the launch gate: a set must have each of its discs in place before the setup
    // can end.
    if (m->disc_count >= 2 && !every_disc_opens(m)) return false;
    if (m->setup_needs_prepare && !m->setup_prepared) return false;
    // Netplay adds a condition: the tracks must have been accepted as well as the disc verdict.
    if (lm_disc_system(m) && (disc_refused_verdict(m) || (m->netplay_enabled && !m->disc_tracks_ok)))
        return false;
    return true;
}

void launcher_model_finish_setup(LauncherModel* m) {
    // The gate is asked again here, so a call made too early changes nothing and writes no
    // sidecar.
    if (!launcher_model_can_finish_setup(m)) return;
    lm_persist_setup_sidecars(m);
    m->setup_open = 0;
    // Clearing `media_notice` also makes the next launcher_model_setup_error_reveal call forget
    // the last notice it showed.
    m->prep_label[0] = m->media_notice[0] = 0;
}

bool launcher_model_can_open_mods(const LauncherModel* m) {
    if (!m || m->early_exit || m->prep_running) return false;
    if (!lm_disc_system(m)) return true;
    return m->rom_selected && m->rom_path[0] && m->disc_verdict == 1;
}

bool launcher_model_netplay_disc_ok(const LauncherModel* m) {
    if (!m || !m->netplay_enabled) return false;
    if (!lm_disc_system(m)) return true;
    return m->rom_selected && m->disc_verdict == 1 && m->disc_tracks_ok && m->disc_layout_id[0];
}

bool launcher_model_disc_refused_by_setup(const LauncherModel* m) {
    return m && m->rom_selected && m->disc_refused && m->disc_verdict == 3;
}

bool launcher_model_bios_missing(const LauncherModel* m) {
    return m && m->bios_applies && !m->bios_not_needed && !launcher_model_bios_ready(m);
}

// The host prepares a chosen image when it has a preparation callback, with or without progress.
bool launcher_model_image_prepare_offered(const LauncherModel* m) {
    return m && (m->prepare_image_cb || m->prepare_image_progress_cb);
}

bool launcher_model_setup_media_confirm_only(const LauncherModel* m) {
    return m && m->setup_wizard_enabled && !m->setup_needs_prepare && launcher_model_image_prepare_offered(m);
}

bool launcher_model_setup_needs_bios_regen(const LauncherModel* m) {
    return m && m->setup_wizard_enabled && m->bios_applies && m->settings.bios_path[0] &&
           launcher_model_bios_needs_build(m);
}

const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* m) {
    // Null means either that nothing needs building or that nothing stands in the way.
    // launcher_model_can_start_bios_regen therefore asks launcher_model_setup_needs_bios_regen
    // first.
    if (!launcher_model_setup_needs_bios_regen(m)) return nullptr;
    if (m->prep_running) return "Wait for the current job to finish";
    // With a BIOS callback of its own the host needs no game image, so the image and disc checks
    // below apply only when the image preparation has to do the work. The order decides which
    // single reason the player reads.
    if (m->bios_prepare_callback) return nullptr;
    if (!launcher_model_image_prepare_offered(m)) return "Generate is unavailable (project/SDK not found)";
    if (!image_ready(m)) return "Select a disc image first";
    if (m->disc_count >= 2 && !every_disc_opens(m)) return "Locate every disc of the set first";
    if (lm_disc_system(m) && disc_refused_verdict(m)) return "Disc image not accepted";
    return nullptr;
}

// A BIOS that is missing, not one that only needs building, blocks the wizard's generate step.
bool launcher_model_setup_bios_blocks_generate(const LauncherModel* m) {
    return m && m->bios_applies && !m->bios_not_needed && !launcher_model_bios_ready(m) &&
           !m->bios_needs_build;
}

bool launcher_model_can_start_bios_regen(const LauncherModel* m) {
    return launcher_model_setup_needs_bios_regen(m) && !launcher_model_setup_bios_regen_blocker(m);
}

void launcher_model_request_pgo_optimize(LauncherModel* m) {
    // Only opens the confirmation; no job starts here.
    if (m && !m->prep_running && m->pgo_callback) m->modals.pgo_confirm = 1;
}

void launcher_model_request_fmv_timing_optimize(LauncherModel* m) {
    if (m && !m->prep_running && m->video_timing_callback) m->modals.fmv_timing_confirm = 1;
}

// A new notice is revealed once: true on the frame it appears and the one after.
bool launcher_model_setup_error_reveal(LauncherModel* m) {
    if (!m) return false;
    // Forgetting the last text lets the same notice be revealed again when it returns after being
    // cleared.
    if (!m->media_notice[0]) {
        m->notice_seen[0] = 0;
        m->notice_reveal = 0;
        return false;
    }
    // A new text returns true and sets the counter to 1, the next call returns true and brings it
    // to 0, and the third returns false. The count is in calls, so this belongs in the frame loop
    // once per frame.
    if (strcmp(m->media_notice, m->notice_seen) != 0) {
        lm_copy(m->notice_seen, m->media_notice);
        m->notice_reveal = 1;
        return true;
    }
    if (m->notice_reveal > 0) {
        --m->notice_reveal;
        return true;
    }
    return false;
}

// --- Sidecars

// Whether a regular file stands there that can be read; the file layer never waits on a pipe or a device.
bool lm_file_opens(const char* path) {
    return !lm_empty(path) && file_open(path, "rb") != nullptr;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly. Null equals nothing, not
// even another null.
bool lps_streq_ci(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    // Equal only when both strings ended together: "rom" against "rom2" compares the terminator
    // with '2' and fails.
    return *a == *b;
}

int lm_remove_utf8(const char* path) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // The file layer takes bytes; the check keeps the contract that a name is UTF-8.
    const unsigned char* c = reinterpret_cast<const unsigned char*>(path);
    // The lead byte tells how many continuation bytes follow. For 0xC3 0xA9, `extra` is 1 and 0xA9
    // & 0xC0 is 0x80, so the pair passes. A stray continuation byte such as 0xA9 in the lead
    // position gives -1.
    while (*c) {
        int extra = *c < 0x80             ? 0
                    : (*c & 0xE0) == 0xC0 ? 1
                    : (*c & 0xF0) == 0xE0 ? 2
                    : (*c & 0xF8) == 0xF0 ? 3
                                          : -1;
        // Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, a form UTF-8 forbids.
        if (extra < 0 || (extra == 1 && *c < 0xC2)) {
            errno = EINVAL;
            return -1;
        }
        ++c;
        // The string's terminator fails the continuation test, so a sequence cut short ends the
        // loop there and nothing past the end is read.
        for (int i = 0; i < extra; ++i, ++c)
            if ((*c & 0xC0) != 0x80) {
                errno = EINVAL;
                return -1;
            }
    }
    return file_remove(path) ? 0 : -1;
}

bool lm_cache_candidate_path(const char* folder, const char* name, char* buffer, size_t size) {
    if (lm_empty(name) || !buffer || !size) return false;
    // A name that carries a separator or a drive prefix stands on its own and ignores `folder`.
    // With folder "/opt/game", "rom.cfg" becomes "/opt/game/rom.cfg" while "cfg/rom.cfg" stays as
    // it is.
    const bool own_path = strchr(name, '/') || strchr(name, '\\') || (strlen(name) > 2 && name[1] == ':');
    int length = own_path || lm_empty(folder) ? snprintf(buffer, size, "%s", name)
                                              : snprintf(buffer, size, "%s/%s", folder, name);
    // snprintf returns the length it needed, so a result equal to `size` already lost its last
    // character. The buffer is emptied rather than left with a cut path that names another file.
    if (length <= 0 || static_cast<size_t>(length) >= size) {
        buffer[0] = 0;
        return false;
    }
    return true;
}

void lm_write_sidecar_in_dir(const char* folder, const char* name, const char* line) {
    if (lm_empty(name)) return;
    std::string path;
    if (!lm_empty(folder)) {
        path = folder;
        // Avoids a doubled separator when the folder already ends in one, as "/" does.
        if (path.back() != '/' && path.back() != '\\') path += '/';
    }
    path += name;
    if (path.size() >= kSidecarPathLimit || !launcher_output_replaceable(path.c_str(), "[launcher]")) return;
    if (lm_empty(line)) {
        // A sidecar that was not there is already in the wanted state, so ENOENT is not reported.
        if (lm_remove_utf8(path.c_str()) != 0 && errno != ENOENT)
            fprintf(stderr, "[launcher] Could not save %s: %s\n", path.c_str(), strerror(errno));
        return;
    }
    // A file that cannot be created is told apart from one whose writing failed.
    errno = 0;
    // `errno` was zeroed just before so that an older error is not printed as the cause; ENOTDIR
    // stands in when the check fails without setting one.
    if (!file_can_create(path)) {
        fprintf(stderr, "[launcher] Could not save %s: %s\n", path.c_str(),
                strerror(errno ? errno : ENOTDIR));
        return;
    }
    // Replaced whole, so that a crash leaves the old line or the new one.
    std::string text = std::string(line) + "\n";
    errno = 0;
    if (!zorvat_atomic_file_store(path.c_str(), text.data(), text.size()))
        fprintf(stderr, "[launcher] Could not finish saving %s: %s\n", path.c_str(),
                errno ? strerror(errno) : "write failed");
}

void lm_persist_setup_sidecars(LauncherModel* m) {
    if (!m) return;
    const char* image = m->rom_path;
    const char* bios = bios_line(m);
    std::string discs = image;
    // "disc.cfg" holds one path per line in disc order, such as "a.cue\nb.cue". One disc that
    // opens is enough to keep the list; when none does, the file gets the same single path as
    // "rom.cfg".
    if (m->disc_count >= 2) {
        std::string joined;
        for (int i = 0; i < m->disc_count; ++i)
            joined += std::string(i ? "\n" : "") + disc_path_of(m, i);
        bool any_opens = false;
        for (int i = 0; i < m->disc_count; ++i)
            any_opens |= opens(disc_path_of(m, i));
        if (joined.size() <= kDiscLineLimit && any_opens) discs = joined;
    }
    if (!m->host_owns_setup_files) {
        const std::string folders[] = {"", executable_dir(), folder_of(m->relaunch_path)};
        for (size_t i = 0; i < 3; ++i) {
            // The first folder is empty on purpose and means the current directory. An empty one
            // later means that the folder is not known, and writing it would only repeat the
            // first.
            if (i > 0 && folders[i].empty()) continue;
            lm_write_sidecar_in_dir(folders[i].c_str(), "rom.cfg", image);
            lm_write_sidecar_in_dir(folders[i].c_str(), "disc.cfg", discs.c_str());
            lm_write_sidecar_in_dir(folders[i].c_str(), "bios.cfg", bios);
        }
    }
    // The callbacks run even when the host owns the setup files. A set goes to the disc callback
    // if there is one, otherwise only the main image is reported.
    if (m->disc_count >= 2 && m->store_disc_setup_cb) {
        const char* paths[8];
        // `paths` has eight slots, so a ninth disc is not passed on. The array lives only until
        // this call returns.
        int count = m->disc_count < 8 ? m->disc_count : 8;
        for (int i = 0; i < count; ++i)
            paths[i] = disc_path_of(m, i);
        m->store_disc_setup_cb(m->setup_cb_user, paths, count, bios);
    } else if (m->store_setup_cb) {
        m->store_setup_cb(m->setup_cb_user, image, bios);
    }
}

bool lm_same_cache_name(const char* a, const char* b) {
    if (lm_empty(a) || lm_empty(b)) return false;
    // Cuts at either kind of separator, so "/roms/Game.sfc" and "D:\old\game.SFC" have the same
    // cache name.
    auto last = [](const char* path) {
        const char* name = path;
        for (const char* c = path; *c; ++c)
            if (*c == '/' || *c == '\\') name = c + 1;
        return name;
    };
    return lps_streq_ci(last(a), last(b));
}

bool lm_try_cached_rom_name(const char* sidecar_name, char* path, size_t capacity) {
    if (!path || !capacity) return false;
    const char* name = lm_empty(sidecar_name) ? "rom.cfg" : sidecar_name;
    char candidate[kSidecarPathLimit];
    // The current directory wins over the executable's folder, which is tried only when the first
    // sidecar is missing or names a file that does not open.
    if (lm_cache_candidate_path(nullptr, name, candidate, sizeof candidate) &&
        read_first_line(candidate, path, capacity))
        return true;
    return lm_cache_candidate_path(executable_dir().c_str(), name, candidate, sizeof candidate) &&
           read_first_line(candidate, path, capacity);
}

bool lm_cart_rom_rememberable(const LauncherModel* m) {
    return !launcher_model_rom_has_fingerprint(m) || launcher_model_rom_verified(m);
}

// The cartridge is remembered by its absolute path, made lexically: a link in the path stays a link, as
// the player chose it. A run that launched nothing and chose nothing leaves the file alone: what the
// launcher opened on came from it, or from the port, and another program may share it.
void lm_persist_cart_rom(LauncherModel* m) {
    // Cartridges only. The wizard records its choice through lm_persist_setup_sidecars, and
    // writing here as well would give "rom.cfg" two writers.
    if (!m || m->host_owns_setup_files || m->setup_wizard_enabled || m->disc_count >= 2 ||
        lm_disc_system(m) || !opens(m->rom_path))
        return;
    const bool played = m->launch_state == 3 || m->exit_request == 1; // Play, a match or a resume
    if (!m->rom_chosen && !played) return;
    // Returns without touching the sidecar, so an image that may not be remembered leaves the
    // earlier one in place.
    if (!lm_cart_rom_rememberable(m)) return;
    std::error_code error;
    // A sidecar may be read by a run started from another directory, where a relative path would
    // lead elsewhere. From "/games", "roms/../a.sfc" is stored as "/games/a.sfc".
    std::string full = std::filesystem::absolute(m->rom_path, error).lexically_normal().string();
    // 1023 characters is the most that read_first_line can take into its 1024-byte line, so a
    // longer path could not be read back whole.
    if (error || full.empty() || full.size() > 1023) return;
    const char* name = lm_empty(m->rom_cfg_name) ? "rom.cfg" : m->rom_cfg_name;
    char here[kSidecarPathLimit], beside[kSidecarPathLimit];
    if (lm_cache_candidate_path(nullptr, name, here, sizeof here))
        lm_write_sidecar_in_dir(nullptr, here, full.c_str());
    // A name with its own path gives the same candidate twice, and the comparison saves the second
    // write. `here` can be compared even if its own call failed, since lm_cache_candidate_path
    // empties the buffer when a path does not fit.
    if (lm_cache_candidate_path(executable_dir().c_str(), name, beside, sizeof beside) &&
        strcmp(here, beside) != 0)
        lm_write_sidecar_in_dir(nullptr, beside, full.c_str());
}
