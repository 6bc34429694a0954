// The road from Play to the game: the checks that may refuse the press, the launch the frame loop runs two
// frames later, and the mod commit or preparation that the port's provider asks for on the way. A provider
// without preparation slots (this program's) is committed directly on the UI thread.
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/launcher_pages.h"
#include "mods/mod_provider.h"
#include "util/text.h"

namespace {

constexpr const char* kModFailed = "The mod operation failed.";

template <size_t N>
void copy_text(char (&out)[N], const char* text) {
    text_copy_utf8(out, N, text);
}

// The provider's error text, or the fixed one when it has none.
const char* provider_error(const ZorvatLauncherCModProvider* t) {
    const char* e = t && t->error ? t->error(t->user) : nullptr;
    return e && e[0] ? e : kModFailed;
}

void start_game(LauncherModel* m) {
    m->mod_status[0] = 0;
    m->exit_request = 1;
}

// A failure of the preparation shows on the Mods page.
void report(LauncherModel* m, const LauncherModPreparation& prep) {
    copy_text(m->mod_status, prep.error_text[0] ? prep.error_text : prep.job.error);
    launcher_model_set_view(m, kViewMods);
}

enum class Route { Direct, Queue, Request };

Route route_of(const LauncherModel* m, const ZorvatLauncherCModProvider* t) {
    if (m->resume_mode) return Route::Direct;
    if (t->prepare_async) return t->prepare ? Route::Request : Route::Queue;
    if (!t->prepare_supported) return Route::Direct;
    return t->prepare && t->revision ? Route::Request : Route::Queue;
}

} // namespace

void mod_note_error(LauncherModel* m) {
    if (!m) return;
    copy_text(m->mod_status, provider_error(m->mod_provider));
}

int press_play(LauncherModel* m) {
    if (launcher_model_missing_controller(m) != 0 || !m || launcher_model_launch_announced(m)) return 0;
    if (launcher_save_jobs_running()) return 0;
    if (m->save_import_request != 0 || m->modals.save_import) return 0;
    if (!launcher_model_rom_sources_ready(m) || !launcher_model_system_files_ready(m)) return 0;
    // A chosen BIOS that must be built first asks what to do instead of launching.
    if (launcher_model_bios_blocks_play(m)) {
        launcher_model_bios_play_prompt(m);
        return 0;
    }
    if (!launcher_model_can_launch(m)) return 0;
    if (m->resume_mode) return launch_play_now(m) ? 1 : 0;
    // The port may warn that its save will change; "Confirm save change" then asks, and goes on from there.
    if (m->play_check) {
        const char* warning = m->play_check(launcher_model_native_save_path(m), 0);
        if (warning && warning[0]) {
            copy_text(m->modals.save_change_notice, warning);
            return 0;
        }
    }
    launcher_model_launch_request(m);
    return 1;
}

bool mod_commit_launch(LauncherModel* m) {
    if (!m) return true;
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    if (t && t->commit && !t->commit(t->user, launcher_model_effective_rom_path(m))) {
        mod_note_error(m);
        return false;
    }
    if (!m->bios_required || !m->bios_check) return true;
    launcher_model_refresh_bios_status(m);
    if (!m->bios_ok) copy_text(m->mod_status, m->modals.bios_status);
    return m->bios_ok != 0;
}

bool launch_play_now(LauncherModel* m) {
    if (!m || launcher_model_missing_controller(m) != 0) return false;
    launcher_model_refresh_tpak_files(m);
    if (launcher_model_tpak_blocking_port(m) >= 0) return false;
    launcher_model_refresh_host_cards(m);
    if (launcher_model_host_card_blocking_slot(m) >= 0) return false;
    if (!launcher_model_prepare_rom_patch(m)) {
        // The Mods page's ROM patch row shows why.
        if (m->rom_patch_offered && m->rom_patch_enabled) launcher_model_set_view(m, kViewMods);
        return false;
    }
    LauncherModPreparation* prep = s_launch_commit;
    if (!prep) {
        if (!mod_commit_launch(m)) return false;
        m->exit_request = 1;
        return true;
    }
    const char* image = launcher_model_effective_rom_path(m);
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    if (prep->job.active) {
        // A background preparation runs: it now belongs to this press, and starts the game when it ends well.
        prep->commit_wanted = 1;
    } else {
        prep->error_text[0] = 0;
        prep->failed = 0;
        if (!t || !t->commit) {
            start_game(m);
            return true;
        }
        switch (route_of(m, t)) {
        case Route::Direct:
            if (t->commit(t->user, image ? image : "")) {
                start_game(m);
            } else {
                copy_text(prep->error_text, provider_error(t));
                report(m, *prep);
            }
            break;
        case Route::Queue:
            if (prep->queue(t, image, true) == 3) report(m, *prep);
            break;
        case Route::Request: {
            bool observed = true;
            if (t->revision) {
                uint64_t revision = 0;
                observed = prep->read_revision(t, &revision) && prep->observe(t, image, revision);
            }
            if (!observed) {
                report(m, *prep);
                break;
            }
            const int answer = prep->request(t, image, true);
            if (answer == 1)
                start_game(m);
            else if (answer == 3)
                report(m, *prep);
            break;
        }
        }
    }
    return m->exit_request == 1 || prep->job.active;
}
