// The BIOS a game needs, the system files a port declares and the console key file. The launcher reads none
// of them: every verdict comes from the port's checks (without any, it only tests that a chosen BIOS opens).
// A BIOS that must first be built into the game is switched to with an undo path, so that a build that
// cannot run or fails puts the previous choice back.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "util/file.h"

namespace {

// A provider that reports more entries than this is treated as invalid as a whole; it is not cut
// down to the first sixteen.
constexpr int kSystemFileLimit = 16;

bool opens(const char* path) {
    return lm_file_opens(path);
}

// check() returns false both when the port has no check and when its check did not run. Callers
// that must tell the two apart ask here first.
bool any_check(const LauncherModel* m) {
    return m->bios_check || m->bios_verify;
}

// Runs the port's check of one BIOS path ("" asks about the built-in one); false when none ran.
bool check(const LauncherModel* m, const char* bios, ZorvatLauncherCBiosStatus* status) {
    *status = {};
    int ran = 0;
    // With both callbacks set, only bios_check runs. It also gets the game's path, or "" while no
    // game is selected. With neither set, ran stays 0 and the cleared status stands.
    if (m->bios_check)
        ran = m->bios_check(m->bios_check_user, bios, m->rom_selected ? m->rom_path : "", status);
    else if (m->bios_verify)
        ran = m->bios_verify(bios, status);
    // The port fills this fixed buffer, so the last byte is cleared before anything here reads the
    // message as a string.
    status->message[sizeof status->message - 1] = 0;
    return ran != 0;
}

void set_status(LauncherModel* m, const char* text) {
    lm_copy(m->modals.bios_status, text);
}

// Normalising works on the text alone and looks up no links: with /games as the working directory,
// "bios/../x.bin" becomes "/games/x.bin". If the absolute path cannot be formed, the path is
// returned as it was given.
std::string absolute(const char* path) {
    std::error_code error;
    std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
    return error || full.empty() ? std::string(path) : full;
}

// Ends a pending switch in both its forms: the path waiting for confirmation and the path to go
// back to. It belongs wherever a choice becomes final; an undo path left behind would later bring
// back an outdated BIOS.
void clear_switch(LauncherModel* m) {
    m->modals.requested_bios[0] = 0;
    m->bios_undo_valid = 0;
    m->bios_undo_path[0] = 0;
}

// Call this only once settings.bios_path holds its final value, because the refresh judges the
// path it finds there.
void settle(LauncherModel* m) {
    launcher_model_refresh_bios_status(m);
    lm_persist_setup_sidecars(m);
}

bool provider_complete(const LauncherModel* m) {
    const ZorvatLauncherCSystemFileProvider* p = m->system_files;
    return p && p->count && p->get && p->set;
}

} // namespace

// Recomputes every BIOS flag from settings.bios_path. The flags are cleared first, so no early
// exit can leave a verdict about the previous path behind. It also empties the status line, so a
// caller that wants to keep its own message must save it before the call.
void launcher_model_refresh_bios_status(LauncherModel* m) {
    if (!m) return;
    m->modals.bios_status[0] = 0;
    m->bios_ok = m->bios_notice = m->bios_needs_build = m->bios_not_needed = m->bios_rejected = 0;
    // The built-in BIOS counts as good until a check that really ran says otherwise, so a missing
    // or failing check does not withdraw the offer to use it.
    m->builtin_bios_ok = 1;
    m->bios_applies = 0;
    if (!m->bios_required) {
        m->bios_ok = 1;
        return;
    }
    ZorvatLauncherCBiosStatus status;
    // The built-in BIOS is asked about even when a file is chosen, because
    // launcher_model_bundled_bios_offered needs the answer. With no file chosen, the same status
    // is used again below as the verdict on the current choice.
    const bool built_in_ran = check(m, "", &status);
    if (built_in_ran) m->builtin_bios_ok = status.usable || status.not_needed;
    const char* path = m->settings.bios_path;
    if (!path[0]) {
        if (!any_check(m)) {
            m->bios_ok = 1;
            set_status(m, "Using OpenBIOS.");
        } else if (!built_in_ran) {
            set_status(m, "BIOS verification failed.");
        } else {
            m->bios_ok = status.usable || status.not_needed;
            m->bios_not_needed = status.not_needed != 0;
            m->bios_notice = status.notice != 0;
            // The port's message comes first. "Using OpenBIOS." stands in only when the BIOS is
            // accepted and the port gave no bios_label; in the other cases the line stays empty.
            set_status(m, status.message[0]                       ? status.message
                          : m->bios_ok && lm_empty(m->bios_label) ? "Using OpenBIOS."
                                                                  : "");
        }
    } else if (!any_check(m)) {
        // bios_needs_build stays 0 on this path, so without a port check a chosen file never leads
        // to a build.
        m->bios_ok = opens(path);
        if (!m->bios_ok) set_status(m, "BIOS file not found.");
    } else if (!check(m, path, &status)) {
        set_status(m, "BIOS verification failed.");
    } else {
        m->bios_not_needed = status.not_needed != 0;
        m->bios_ok = status.usable || status.not_needed;
        m->bios_notice = status.notice != 0;
        m->bios_needs_build = status.needs_build != 0;
        set_status(m, status.message);
    }
    m->bios_applies = m->bios_required && !m->bios_not_needed;
}

// Ends in one of four ways: nothing changes, the path is adopted at once, it is rejected and the
// old one stays, or it needs a build. In the last case it waits for confirmation while the setup
// is closed, and is switched to with an undo path while the setup is open.
void launcher_model_request_bios_path(LauncherModel* m, const char* path) {
    if (!m) return;
    char candidate[512] = "";
    if (!lm_empty(path)) {
        if (strlen(path) >= sizeof candidate) {
            // Cut, it would name another file.
            set_status(m, "The BIOS path is too long.");
            return;
        }
        std::string full = absolute(path);
        lm_copy(candidate, full.size() < sizeof candidate ? full.c_str() : path);
    }
    char* current = m->settings.bios_path;
    // Choosing the current path again is no change: no check runs, and a pending undo path stays
    // as it is.
    if (lps_streq_ci(candidate, current) || (!candidate[0] && !current[0])) return;
    if (!any_check(m)) {
        lm_copy(m->settings.bios_path, candidate);
        clear_switch(m);
        return settle(m);
    }
    ZorvatLauncherCBiosStatus status;
    // A check that did not run is no rejection. A file is then treated as needing a build, which
    // keeps the way back open through the undo path.
    if (!check(m, candidate, &status)) {
        status = {};
        status.needs_build = candidate[0] != 0;
        lm_copy(status.message, "BIOS verification failed.");
    }
    // Going back to the built-in BIOS is accepted whatever the check answered, so a bad verdict
    // cannot tie the player to the file chosen before.
    if (!candidate[0]) {
        current[0] = 0;
        clear_switch(m);
        return settle(m);
    }
    if (status.usable && !status.needs_build) {
        lm_copy(m->settings.bios_path, absolute(candidate).c_str());
        clear_switch(m);
        return settle(m);
    }
    // Only the message and bios_rejected change here; the current path and any undo path stay. The
    // next refresh clears both the flag and the message.
    if (!status.usable && !status.needs_build) {
        set_status(m, status.message[0] ? status.message : "That file is not a usable BIOS.");
        m->bios_rejected = 1;
        return;
    }
    lm_copy(m->modals.requested_bios, candidate);
    set_status(m, status.message[0]
                      ? status.message
                      : "This retail BIOS is not compiled into the current build. Generate & rebuild "
                        "to add it (or Use OpenBIOS).");
    // With the setup closed, settings.bios_path is not touched yet. The candidate waits in
    // requested_bios until launcher_model_bios_confirm_accept or
    // launcher_model_bios_confirm_cancel takes it up.
    if (!m->setup_open) {
        m->modals.bios_confirm = 1;
        return;
    }
    // Only the first of several switches stores the way back. Starting from the built-in BIOS,
    // choosing a.bin and then b.bin keeps "" as the undo path, not a.bin. This must come before
    // the next copy, because current points into settings.bios_path itself.
    if (!m->bios_undo_valid) lm_copy(m->bios_undo_path, current);
    lm_copy(m->settings.bios_path, candidate);
    m->bios_undo_valid = 1;
    char said[256];
    // The refresh empties the status line, so the message set above is saved here and put back if
    // the refresh leaves none of its own.
    lm_copy(said, m->modals.bios_status);
    launcher_model_refresh_bios_status(m);
    if (!m->modals.bios_status[0]) set_status(m, said);
}

// Sets the path without judging it first and drops any pending switch; the verdict is still worked
// out afterwards by settle(). Null or "" selects the built-in BIOS.
void launcher_model_set_bios_path(LauncherModel* m, const char* path) {
    if (!m) return;
    lm_copy(m->settings.bios_path, lm_empty(path) ? "" : absolute(path).c_str());
    clear_switch(m);
    settle(m);
}

// Does nothing without a stored undo path, so failure paths may call it unconditionally. The path
// is copied back before clear_switch(), which empties it.
void lm_bios_switch_undo(LauncherModel* m) {
    if (!m || !m->bios_undo_valid) return;
    lm_copy(m->settings.bios_path, m->bios_undo_path);
    clear_switch(m);
    settle(m);
}

// Makes the switch permanent: settings.bios_path stays, and a later lm_bios_switch_undo finds
// nothing to restore.
void lm_bios_undo_drop(LauncherModel* m) {
    if (!m) return;
    m->bios_undo_valid = 0;
    m->bios_undo_path[0] = 0;
}

namespace {

// Tries the port's BIOS preparation first, then the preparation of the selected game's image. If
// neither applies, the previous BIOS comes back and the setup opens again. While a job is running
// nothing changes, the undo path included.
void start_build(LauncherModel* m) {
    if (m->prep_running) return;
    if (!m->setup_wizard_enabled) {
        lm_bios_switch_undo(m);
        m->bios_build_from_setup = 0;
        return;
    }
    // This loses whether the setup was open, so a caller that needs to return there must set
    // bios_build_from_setup beforehand.
    m->setup_open = m->modals.bios_confirm = m->modals.bios_play = 0;
    if (m->bios_prepare_callback && m->settings.bios_path[0]) return launcher_model_begin_bios_prepare(m);
    if (m->rom_selected && m->rom_path[0] && launcher_model_image_prepare_offered(m)) {
        lm_persist_setup_sidecars(m);
        // The job gets a copy, so a change to rom_path during the call cannot alter the argument
        // it is reading.
        char image[1024];
        lm_copy(image, m->rom_path);
        return launcher_model_start_prepare_disc(m, image);
    }
    lm_bios_switch_undo(m);
    m->setup_open = m->setup_step_reset = 1;
    m->bios_build_from_setup = 0;
}

} // namespace

// Completes the choice that launcher_model_request_bios_path left waiting. The old path is saved
// before it is overwritten, and the refresh runs before the build so that the flags already
// describe the new BIOS.
void launcher_model_bios_confirm_accept(LauncherModel* m) {
    if (!m || m->prep_running) return;
    m->modals.bios_confirm = 0;
    lm_copy(m->bios_undo_path, m->settings.bios_path);
    lm_copy(m->settings.bios_path, m->modals.requested_bios);
    m->bios_undo_valid = 1;
    launcher_model_refresh_bios_status(m);
    start_build(m);
}

// The waiting choice never reached settings.bios_path, so forgetting it is enough. The refresh
// then replaces the message about it with the verdict on the path still in use.
void launcher_model_bios_confirm_cancel(LauncherModel* m) {
    if (!m) return;
    m->modals.bios_confirm = 0;
    m->modals.requested_bios[0] = 0;
    if (m->bios_build_from_setup) {
        m->bios_build_from_setup = 0;
        m->setup_open = 1;
    }
    launcher_model_refresh_bios_status(m);
}

bool launcher_model_bios_blocks_play(const LauncherModel* m) {
    if (!m || !m->bios_required || m->prep_running || !m->rom_selected || !strcmp(m->rom_size_text, "--"))
        return false;
    if (m->profile && m->profile->artwork_gallery && (m->disc_verdict == 0 || m->disc_verdict == 3))
        return false;
    // With no file chosen the built-in BIOS is in use, and it never blocks here, even when bios_ok
    // is 0.
    if (!m->settings.bios_path[0]) return false;
    // With a label or a needed build, only the build decides. For example, a labelled port with
    // bios_ok 0 and bios_needs_build 0 does not block, while the same flags without a label do.
    if (!lm_empty(m->bios_label) || m->bios_needs_build) return m->bios_needs_build;
    return !m->bios_ok;
}

void launcher_model_bios_play_prompt(LauncherModel* m) {
    if (m) m->modals.bios_play = 1;
}

void launcher_model_bios_play_use_openbios(LauncherModel* m) {
    if (!m) return;
    m->modals.bios_play = 0;
    // An empty request takes the branch that is adopted without a build, which also drops any
    // pending switch.
    launcher_model_request_bios_path(m, "");
}

void launcher_model_bios_play_cancel(LauncherModel* m) {
    if (m) m->modals.bios_play = 0;
}

// Stores no undo path of its own. If no build can start, the path changes back only when an
// earlier switch left an undo path.
void launcher_model_bios_play_generate(LauncherModel* m) {
    if (!m) return;
    m->modals.bios_play = 0;
    start_build(m);
}

void launcher_model_setup_start_bios_regen(LauncherModel* m) {
    if (!m || !m->setup_wizard_enabled || !m->bios_required || !m->settings.bios_path[0] ||
        !m->bios_needs_build || launcher_model_setup_bios_regen_blocker(m))
        return;
    // Noted before start_build() closes the setup.
    if (m->setup_open) m->bios_build_from_setup = 1;
    start_build(m);
}

bool launcher_model_bios_prepare_available(const LauncherModel* m) {
    return m && m->setup_wizard_enabled && m->bios_prepare_callback;
}

const char* launcher_model_bios_prepare_title(const LauncherModel* m) {
    return m && !lm_empty(m->bios_prepare_title) ? m->bios_prepare_title : "Prepare this BIOS";
}

const char* launcher_model_bios_prepare_note(const LauncherModel* m) {
    return m && !lm_empty(m->bios_prepare_label)
               ? m->bios_prepare_label
               : "This BIOS is not part of the build yet. Preparing it compiles a backend from your own "
                 "image on "
                 "this machine, once; no disc or rebuild is needed. Or switch back to OpenBIOS to play now.";
}

const char* launcher_model_bios_prepare_button(const LauncherModel*) {
    return "Prepare BIOS";
}

// Like the two questions below, this reads what the last refresh stored and does not ask the port
// again.
bool launcher_model_bundled_bios_offered(const LauncherModel* m) {
    return m && m->builtin_bios_ok;
}

// The gate's BIOS questions.
bool launcher_model_bios_ready(const LauncherModel* m) {
    return m && m->bios_ok;
}

bool launcher_model_bios_needs_build(const LauncherModel* m) {
    return m && m->bios_needs_build;
}

// --- System files

int launcher_model_system_file_count(const LauncherModel* m) {
    if (!m || !m->system_files) return 0;
    if (!provider_complete(m)) return -1;
    int count = m->system_files->count(m->system_files->user_data);
    return count < 0 || count > kSystemFileLimit ? -1 : count;
}

bool launcher_model_system_file_get(const LauncherModel* m, int index, ZorvatLauncherCSystemFile* entry) {
    // The count is 0 or -1 for a null model and for an absent or incomplete provider, so this one
    // comparison also guards the callback call below.
    if (!entry || index < 0 || index >= launcher_model_system_file_count(m)) return false;
    *entry = {};
    if (!m->system_files->get(m->system_files->user_data, index, entry)) return false;
    // The port writes these texts, so each is ended inside its buffer before use.
    entry->id[sizeof entry->id - 1] = entry->label[sizeof entry->label - 1] = 0;
    entry->path[sizeof entry->path - 1] = entry->note[sizeof entry->note - 1] = 0;
    entry->patterns[sizeof entry->patterns - 1] = 0;
    // The id is the key by which launcher_model_set_system_file finds an entry, so an entry
    // without one counts as unreadable.
    return entry->id[0] != 0;
}

// One bad entry fails the whole set: one that cannot be read, a required one without a path or not
// present, or an id used twice. An optional file may be missing.
bool launcher_model_system_files_ready(const LauncherModel* m) {
    if (!m || !m->system_files) return true;
    const int count = launcher_model_system_file_count(m);
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCSystemFile entry, earlier;
        if (!launcher_model_system_file_get(m, i, &entry)) return false;
        if (entry.required && (!entry.path[0] || !entry.present)) return false;
        // Each entry is compared with all earlier ones, which are read again from the provider.
        // The limit of 16 entries keeps this to 120 pairs at most.
        for (int k = 0; k < i; ++k)
            if (!launcher_model_system_file_get(m, k, &earlier) || !strcmp(earlier.id, entry.id))
                return false;
    }
    return true;
}

bool launcher_model_set_system_file(LauncherModel* m, const char* id, const char* path) {
    if (!m || !id || !path || m->resume_mode || m->prep_running || m->launch_state != 0) return false;
    const int count = launcher_model_system_file_count(m);
    if (count < 1) return false;
    int match = -1;
    // The loop goes on after a match so that a duplicate id is noticed before the port is asked to
    // change anything.
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCSystemFile entry;
        if (!launcher_model_system_file_get(m, i, &entry)) return false;
        if (strcmp(entry.id, id) != 0) continue;
        if (match >= 0) return false;
        match = i;
    }
    if (match < 0) return false;
    m->system_file_error[0] = 0;
    const bool accepted = m->system_files->set(m->system_files->user_data, id, path) != 0;
    // The entry is read again after the refusal because the port may have put its reason into the
    // note.
    if (!accepted) {
        ZorvatLauncherCSystemFile entry{};
        launcher_model_system_file_get(m, match, &entry);
        lm_copy(m->system_file_error, entry.note[0] ? entry.note : "This system file was not accepted.");
    }
    // Both verdicts are renewed after a refusal too, so they reflect whatever state the port's
    // callback left.
    if (m->profile && m->profile->artwork_gallery) run_verify(m);
    if (m->bios_required) launcher_model_refresh_bios_status(m);
    return accepted;
}

// --- Console key

bool launcher_model_set_system_media_key_path(LauncherModel* m, const char* path) {
    if (!m || m->prep_running || !m->media_key_path) return false;
    m->media_key_error[0] = 0;
    if (!path) path = "";
    // With a check callback the launcher does not copy the path itself; the code below goes by
    // what media_key_path holds after the call.
    if (m->media_key_check) {
        if (!m->media_key_check(path, m->media_key_error, sizeof m->media_key_error)) return false;
    } else {
        // The length must leave room for the terminator: a field of 512 bytes takes at most 511
        // characters. A longer path is refused, not cut.
        if (strlen(path) >= m->media_key_path_size) return false;
        memcpy(m->media_key_path, path, strlen(path) + 1);
    }
    m->media_key_present = m->media_key_path[0] != 0;
    // A disc image that was waiting for the key is prepared as soon as a key path is set.
    if (m->media_key_present && m->media_key_waiting_image[0]) {
        char image[512];
        lm_copy(image, m->media_key_waiting_image);
        launcher_model_start_prepare_disc(m, image);
    }
    return true;
}

bool launcher_model_media_key_missing(const LauncherModel* m) {
    return m && m->media_key_required && !m->media_key_present;
}
