// The one background job that runs the host's long work (preparing an image, rebuilding the game, the two
// FMV optimisations, building a BIOS in, importing a mod resource or DLC files) on a thread of its own. The
// UI thread starts it, polls it every frame and concludes it by its kind; the record carries the request
// over and the result back.
//
// Lock discipline: once the thread exists, progress, label, updated, the DLC counters and done are written
// and read only under `g_prep_lock`. The output, message and result are written by the thread before it
// sets done, and read by the UI thread only after it saw done under the lock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"

// Carries one request at a time through a single global record. A starter checks the model, `fill`
// claims the record by setting its owner, and a detached thread runs the host callback that the
// kind selects. The callbacks post progress into the record, and the per-frame poll copies it into
// the model. Once done is set, the poll takes a snapshot, frees the record and hands the snapshot
// to the `conclude_*` function for that kind, which may itself start the next job. The model must
// outlive the thread, which reads its callbacks through the owner pointer.
LauncherPrepJob g_prep_job;
std::mutex* g_prep_lock = nullptr;
bool g_prep_lock_ready = false;

namespace {

bool g_fail_thread_starts = false;

std::mutex& lock() {
    // Made by the UI thread before the first job thread starts, so the thread always finds it.
    if (!g_prep_lock_ready) {
        g_prep_lock = new std::mutex;
        g_prep_lock_ready = true;
    }
    return *g_prep_lock;
}

// Lets a host-supplied text or callback message win, and falls back to the built-in wording when
// it is empty.
const char* text_or(const char* text, const char* fallback) {
    return lm_empty(text) ? fallback : text;
}

// The owner is set and cleared on the UI side only, so the UI thread can compare it without the
// lock.
bool owns(const LauncherModel* m) {
    return g_prep_job.owner == m;
}

// The common start: the record zeroed and filled, the model marked running, the thread started.
void fill(LauncherModel* m, int32_t kind, const char* input, const char* title, const char* label) {
    // Zeroing also forgets the DLC pointers of an earlier job, so `conclude_dlc` and a failed DLC
    // start must have freed or handed them over before the next fill.
    memset(static_cast<void*>(&g_prep_job), 0, sizeof g_prep_job);
    g_prep_job.owner = m;
    g_prep_job.kind = kind;
    g_prep_job.progress = -1;
    // Only a host-prepared image of kind 0 is cancellable. The flag also picks the callback in
    // `prep_thread_main` and the conclusion in the poll.
    g_prep_job.cancellable = kind == 0 && m->host_prepares_image;
    lm_copy(g_prep_job.input_path, input);
    m->prep_running = 1;
    m->prep_pulse = 0;
    m->prep_progress = -1;
    m->media_notice[0] = 0;
    lm_copy(m->prep_title, title);
    lm_copy(m->prep_label, label);
    m->notice_seen[0] = 0;
    m->notice_reveal = 0;
    // Called only to create the mutex. `prep_thread_main` dereferences `g_prep_lock` without a
    // check, and the progress functions drop their reports while it is not ready.
    lock();
}

// On failure the running flag and the owner are both taken back. If either stayed set, `busy`
// would refuse every later job that asks it, and no thread would exist to set done.
bool start_thread(LauncherModel* m) {
    if (launcher_prep_start_thread(&g_prep_job)) return true;
    m->prep_running = 0;
    lm_copy(m->media_notice, "Failed to start prepare thread.");
    m->prep_label[0] = 0;
    g_prep_job.owner = nullptr;
    return false;
}

void start(LauncherModel* m, int32_t kind, const char* input, const char* title, const char* label) {
    fill(m, kind, input, title, label);
    start_thread(m);
}

// A null model counts as busy, so callers need no separate null check. A record owned by another
// model blocks too, since there is one record for all models.
bool busy(const LauncherModel* m) {
    return !m || m->prep_running || g_prep_job.owner;
}

// Opens the setup at a reset step if it still has work. Only the BIOS request is used up here;
// `setup_needs_prepare` stays as it was.
void reopen_setup_if_asked(LauncherModel* m) {
    if (m->bios_regen_requested || m->setup_needs_prepare) {
        m->setup_open = 1;
        m->setup_step_reset = 1;
    }
    m->bios_regen_requested = 0;
}

// A prepared image counts when it would pass the launch gate's image rules.
bool prepared_image_good(const LauncherModel* m) {
    if (lm_disc_system(m)) return m->disc_verdict == 1 || m->disc_verdict == 2;
    if (launcher_model_rom_has_fingerprint(m)) return m->rom_verdict == kRomVerified;
    // Without a fingerprint there is nothing to match, so it is enough that the image is selected,
    // not judged wrong or unreadable, and has a size text other than "--".
    return m->rom_selected && m->rom_verdict != kRomWrong && m->rom_verdict != kRomUnreadable &&
           strcmp(m->rom_size_text, "--") != 0;
}

// Makes the current choice final: the BIOS undo copy is dropped, so a later `lm_bios_switch_undo`
// can no longer return to it. Nothing happens while no image is selected.
void settle_image_kept(LauncherModel* m) {
    if (m->rom_selected) {
        lm_bios_undo_drop(m);
        lm_persist_setup_sidecars(m);
    }
}

// A copy of the finished job's fields. The conclusions work on it because a chained start zeroes
// the record while the first result is still being handled.
struct Outcome {
    int32_t cancellable, kind, result, cancelled;
    char input[1024];
    char output[1024];
    char message[640];
};

// Accepts a result only if the host returned the very path it was given. With input "a.iso" and
// output "b.iso" the selection stays untouched and only a notice is shown.
void conclude_host_image(LauncherModel* m, const Outcome& o) {
    m->prep_title[0] = 0;
    // Tested before the result, so a job that succeeded after the cancel request still ends as
    // canceled.
    if (o.cancelled) {
        lm_copy(m->prep_label, "Game image preparation canceled.");
        m->media_notice[0] = 0;
        return;
    }
    if (o.result && o.output[0] && !strcmp(o.output, o.input)) {
        // Adopting the output replaces the selection, so the old path is kept to go back to if the
        // verdict is bad.
        char previous[1024];
        lm_copy(previous, m->rom_path);
        lm_adopt_rom(m, o.output);
        if (prepared_image_good(m)) {
            lm_persist_setup_sidecars(m);
            m->setup_prepared = 1;
            lm_dlc_reread(m);
            lm_copy(m->prep_label, text_or(m->prepare_success_text, "Game image ready."));
        } else {
            // Adopting the previous image again clears the notice, so the reason is kept aside first.
            char why[640];
            lm_copy(why,
                    text_or(m->rom_report,
                            "The prepared game image could not be verified; previous selection retained."));
            lm_adopt_rom(m, previous);
            lm_copy(m->media_notice, why);
            m->prep_label[0] = 0;
        }
        return;
    }
    // Reached on failure, and also when the host reported success with an empty or different
    // output path; the two cases get different texts.
    lm_copy(m->media_notice,
            o.result ? "The prepared game image did not retain its original source."
                     : text_or(o.message, "Game image preparation failed; previous selection retained."));
    m->prep_label[0] = 0;
}

void conclude_build(LauncherModel* m, const Outcome& o) {
    static const char* const kFailed[] = {"Rebuild failed.", "FMV optimize failed.",
                                          "FMV timing apply failed."};
    static const char* const kDone[] = {"Build complete.", "FMV optimize complete.", "FMV timing applied."};
    static const char* const kRestart[] = {"Build complete — restarting…",
                                           "FMV optimize complete — restarting…",
                                           "FMV timing applied — restarting…"};
    // Maps the kind to an index into the text tables: 1 gives 0, 3 gives 1, and 4 gives 2. The
    // three tables and `host_text` must keep this order.
    const int which = o.kind == 1 ? 0 : o.kind == 3 ? 1 : 2;
    const char* host_text[] = {m->build_complete_text, m->fmv_optimize_text, m->fmv_timing_text};
    // Success needs an output path as well, because that path becomes the relaunch target. A
    // result without one is handled as a failure, and the BIOS choice is taken back.
    if (!o.result || !o.output[0]) {
        lm_bios_switch_undo(m);
        m->prep_label[0] = 0;
        lm_copy(m->media_notice, text_or(o.message, kFailed[which]));
        reopen_setup_if_asked(m);
        return;
    }
    lm_copy(m->relaunch_path, o.output);
    settle_image_kept(m);
    m->bios_regen_requested = 0;
    // `settle_image_kept` does nothing without a selected image, so the sidecars are persisted
    // here for that case too.
    lm_persist_setup_sidecars(m);
    m->setup_prepared = 1;
    m->media_notice[0] = 0;
    lm_copy(m->prep_label, text_or(host_text[which], kDone[which]));
    // The restart text replaces even a host-supplied completion text, and the exit request is made
    // only after everything above has been stored.
    if (m->restart_after_build) {
        lm_copy(m->prep_label, kRestart[which]);
        m->exit_request = 3;
    }
}

void conclude_bios(LauncherModel* m, const Outcome& o) {
    m->prep_title[0] = 0;
    if (o.result) {
        settle_image_kept(m);
        launcher_model_refresh_bios_status(m);
        m->media_notice[0] = 0;
        lm_copy(m->prep_label, text_or(m->bios_prepare_text, "BIOS ready."));
    } else {
        lm_bios_switch_undo(m);
        m->prep_label[0] = 0;
        lm_copy(m->media_notice, text_or(o.message, "BIOS prepare failed."));
    }
    // Runs after success as well as failure, unlike the build conclusion, which reopens the setup
    // only when the build failed.
    reopen_setup_if_asked(m);
}

void conclude_mod_import(LauncherModel* m, const Outcome& o) {
    m->prep_title[0] = m->prep_label[0] = 0;
    if (o.result)
        lm_copy(m->mod_status, "Content imported. Changes apply on PLAY.");
    else
        lm_copy(m->mod_status, text_or(o.message, "Content import failed; previous selection retained."));
}

void conclude_dlc(LauncherModel* m, const Outcome& o) {
    m->dlc_running = 0;
    m->prep_title[0] = m->media_notice[0] = m->prep_label[0] = 0;
    // Set as soon as one file failed, because the job's result is true only when every row was
    // imported.
    m->dlc_failed = !o.result;
    free(m->dlc_report);
    // Ownership of the report text moves to the model here, and the record's pointer is cleared
    // below so that it has one owner. The counters and pointers come straight from the record, so
    // this must run before another job is filled in.
    m->dlc_report = g_prep_job.dlc_report;
    const size_t count = g_prep_job.dlc_count, done = g_prep_job.dlc_done;
    free(g_prep_job.dlc_rows);
    g_prep_job.dlc_rows = nullptr;
    g_prep_job.dlc_report = nullptr;
    if (done) {
        lm_copy(m->dlc_path_shown, o.output);
        if (m->dlc_installed_count) m->dlc_installed = *m->dlc_installed_count;
    }
    // With three files of which one failed, done is 2 and count is 3, giving "2 installed, 1
    // failed". With all three imported it reads "3 installed", plus the restart hint in resume
    // mode.
    if (done == count)
        snprintf(m->dlc_summary_shown, sizeof m->dlc_summary_shown, "%zu installed%s", count,
                 m->resume_mode ? "; restart to use" : "");
    else
        snprintf(m->dlc_summary_shown, sizeof m->dlc_summary_shown, "%zu installed%s%zu failed", done, ", ",
                 count - done);
}

void conclude_disc(LauncherModel* m, const Outcome& o) {
    if (!o.result) {
        lm_bios_switch_undo(m);
        m->prep_label[0] = 0;
        lm_copy(m->media_notice, text_or(o.message, "Disc prepare failed."));
        reopen_setup_if_asked(m);
        // Taken before `run_verify`, which may replace the verdict; an earlier refusal must
        // survive the new check.
        const bool was_refused = m->disc_refused && m->disc_verdict == 3;
        if (lm_disc_system(m)) run_verify(m);
        m->disc_refused = m->disc_verdict == 3 || was_refused;
        return;
    }
    launcher_model_set_rom(m, o.output);
    m->media_notice[0] = 0;
    lm_dlc_reread(m);
    // The chained build can start because the poll has already cleared the running flag and the
    // owner. Returning early leaves the BIOS undo copy in place until `conclude_build` knows
    // whether the build worked.
    if (m->rebuild_after_prepare && m->rebuild_callback) {
        // The build's own start label would hide the step that led to it until the build reports.
        launcher_model_start_rebuild(m);
        lm_copy(m->prep_label, text_or(m->prepare_success_text, "Sources ready — starting build…"));
        return;
    }
    settle_image_kept(m);
    m->bios_regen_requested = 0;
    m->setup_prepared = 1;
    lm_copy(m->prep_label, text_or(m->prepare_success_text, "Disc ready."));
}

} // namespace

// --- Thread side

void prep_progress_cb(void* job, float fraction, const char* label) {
    LauncherPrepJob* j = static_cast<LauncherPrepJob*>(job);
    if (!j || !g_prep_lock_ready) return;
    std::lock_guard<std::mutex> hold(*g_prep_lock);
    j->progress = fraction;
    if (!lm_empty(label)) lm_copy(j->progress_label, label);
    j->updated = 1;
}

// The return value is the answer to the host: 0 tells it to stop, 1 to go on. After a cancel
// request the record is no longer updated.
int prep_report_cb(void* job, float fraction, const char* label) {
    LauncherPrepJob* j = static_cast<LauncherPrepJob*>(job);
    if (!j || !g_prep_lock_ready) return 0;
    std::lock_guard<std::mutex> hold(*g_prep_lock);
    if (j->cancel_requested) return 0;
    // Anything outside 0 to 1, such as 1.5 or a NaN, becomes -1, meaning the fraction is unknown.
    j->progress = fraction >= 0 && fraction <= 1 ? fraction : -1;
    lm_copy(j->progress_label, label);
    j->updated = 1;
    return 1;
}

// Runs the host callback without holding the lock, because the progress functions take the same
// non-recursive mutex and the UI polls it every frame. Callback results are reduced to 0 or 1.
void prep_thread_main(LauncherPrepJob* job) {
    job->output_path[0] = job->message[0] = 0;
    job->result = 0;
    const LauncherModel* m = job->owner;
    const int out = sizeof job->output_path, msg = sizeof job->message;
    // Leaves the result at 0, so the text reaches the user as the failure message of the matching
    // conclusion.
    auto missing = [job](const char* text) { lm_copy(job->message, text); };
    switch (job->kind) {
    case 0:
    case 2:
        // The callbacks are tried from the most capable to the plainest. A cancellable job without
        // the reporting callback still runs through one of the others, but
        // `launcher_model_prepare_can_cancel` then answers false.
        if (job->cancellable && m->prepare_image_report_cb)
            job->result = m->prepare_image_report_cb(job->input_path, job->output_path, out, job->message,
                                                     msg, prep_report_cb, job) != 0;
        else if (m->prepare_image_progress_cb)
            job->result = m->prepare_image_progress_cb(job->input_path, job->output_path, out, job->message,
                                                       msg, prep_progress_cb, job) != 0;
        else if (m->prepare_image_cb)
            job->result = m->prepare_image_cb(job->input_path, job->output_path, out, job->message, msg) != 0;
        else
            missing("No prepare callback.");
        break;
    case 1:
    case 3:
    case 4: {
        ZorvatLauncherCPrepareWithProgress work = job->kind == 1   ? m->rebuild_callback
                                                  : job->kind == 3 ? m->pgo_callback
                                                                   : m->video_timing_callback;
        if (work)
            job->result =
                work(job->input_path, job->output_path, out, job->message, msg, prep_progress_cb, job) != 0;
        else
            missing(job->kind == 1   ? "No rebuild callback."
                    : job->kind == 3 ? "No PGO optimize callback."
                                     : "No FMV timing optimize callback.");
        break;
    }
    case 5:
        if (m->bios_prepare_callback) {
            job->result =
                m->bios_prepare_callback(job->input_path, job->message, msg, prep_progress_cb, job) != 0;
            // This callback has no output parameter, so a fixed non-empty text fills the path.
            // `conclude_bios` looks at the result only.
            if (job->result) lm_copy(job->output_path, "ok");
        } else {
            missing("No BIOS prepare callback.");
        }
        break;
    case 6: {
        const ZorvatLauncherCModProvider* p = m->mod_provider;
        // Without a provider both the result and the message stay empty, and `conclude_mod_import`
        // supplies its own failure text.
        if (p && p->import_resource)
            job->result = p->import_resource(p->user, "", job->mod_feature_id, job->mod_resource_id,
                                             job->mod_source_path, job->input_path, prep_progress_cb, job,
                                             job->message, msg) != 0;
        break;
    }
    case 7: {
        if (!m->dlc_import_cb) {
            missing("No DLC import callback.");
            break;
        }
        size_t done = 0;
        for (size_t i = 0; i < job->dlc_count; ++i) {
            LauncherPrepDlcRow& row = job->dlc_rows[i];
            {
                std::lock_guard<std::mutex> hold(*g_prep_lock);
                // Counts the files already handled, not the current one: with four files the
                // values are 0, 0.25, 0.5 and 0.75.
                job->progress = static_cast<float>(i) / static_cast<float>(job->dlc_count);
                snprintf(job->progress_label, sizeof job->progress_label, "Importing DLC %zu of %zu", i + 1,
                         job->dlc_count);
                job->updated = 1;
            }
            // A skipped row keeps ok at 0 from its zeroed allocation, so it counts as failed and
            // its preset text goes into the report.
            if (!row.result[0]) {
                row.ok = m->dlc_import_cb(m->dlc_user, row.path, row.result, sizeof row.result) != 0;
                // The callback may fill the whole buffer without a terminator, and the report
                // below prints this text as a string.
                row.result[sizeof row.result - 1] = 0;
                if (row.ok) {
                    ++done;
                    lm_copy(job->output_path, row.path);
                }
            }
            {
                std::lock_guard<std::mutex> hold(*g_prep_lock);
                job->dlc_done = done;
            }
            if (job->dlc_report && job->dlc_report_size) {
                const char* name = row.path;
                // Keeps what follows the last slash or backslash, so "a/b\c.bin" is reported as
                // "c.bin".
                for (const char* c = row.path; *c; ++c)
                    if (*c == '/' || *c == '\\') name = c + 1;
                const char* said = row.ok ? "Installed" : row.result[0] ? row.result : "Import failed";
                size_t used = strlen(job->dlc_report);
                // Appends only while there is room for at least one character besides the
                // terminator. `snprintf` cuts a line that does not fit and still terminates it.
                if (used + 1 < job->dlc_report_size)
                    snprintf(job->dlc_report + used, job->dlc_report_size - used, "%s: %s\n", name, said);
            }
        }
        job->result = done == job->dlc_count;
        break;
    }
    }
    // Done must be the last write to the record. Once the poll sees it, the record is released and
    // may be zeroed for another job.
    std::lock_guard<std::mutex> hold(*g_prep_lock);
    job->done = 1;
}

// The thread is detached, so nobody joins it and done is the only sign that it ended. The
// `std::thread` constructor throws when no thread can be created, which becomes a plain false
// here.
bool launcher_prep_start_thread(LauncherPrepJob* job) {
    if (g_fail_thread_starts) return false;
    try {
        std::thread(prep_thread_main, job).detach();
        return true;
    } catch (...) {
        return false;
    }
}

void launcher_prep_fail_thread_starts(bool fail) {
    g_fail_thread_starts = fail;
}

// --- Starters

void launcher_model_start_prepare_disc(LauncherModel* m, const char* path) {
    if (busy(m) || lm_empty(path)) return;
    // Accepts exactly the callbacks `prep_thread_main` can use for this kind; the reporting one
    // counts only when the host prepares the image.
    if (!m->prepare_image_progress_cb && !m->prepare_image_cb &&
        !(m->host_prepares_image && m->prepare_image_report_cb))
        return;
    // The record's path field holds 1024 bytes, so 1023 characters plus the terminator is the
    // longest path that fits. A longer one is refused rather than cut to a different path.
    if (strlen(path) >= 1024) {
        lm_copy(m->media_notice, "The system source path is too long.");
        return;
    }
    // No job starts yet; the path is only set aside until the media key is present.
    if (m->media_key_required && !m->media_key_present) {
        lm_copy(m->media_key_waiting_image, path);
        return;
    }
    m->media_key_waiting_image[0] = 0;
    if (!m->host_prepares_image && !m->system_media_title) {
        if (strcmp(path, m->rom_path) != 0) lm_adopt_rom(m, path);
        // Compared again after the adoption, so the sidecars are persisted only if the model
        // really took this path.
        if (!strcmp(path, m->rom_path)) lm_persist_setup_sidecars(m);
    }
    start(m, 0, path, m->host_prepares_image ? "Preparing game image" : "",
          text_or(m->prepare_label, "Preparing disc image…"));
}

void launcher_model_start_pending_prepare(LauncherModel* m) {
    if (!m || !m->rom_pending) return;
    // Cleared before the start, so a refused start is not tried again on a later call.
    m->rom_pending = 0;
    char path[1024];
    lm_copy(path, m->rom_pending_path);
    launcher_model_start_prepare_disc(m, path);
}

void launcher_model_start_rebuild(LauncherModel* m) {
    if (!m || !m->rebuild_callback || (m->prep_running && owns(m))) return;
    if (!m->rom_path[0]) {
        lm_copy(m->media_notice, "Select a ROM before rebuilding.");
        return;
    }
    start(m, 1, m->rom_path, "", text_or(m->rebuild_label, "Building game…"));
}

void launcher_model_begin_rebuild_locked(LauncherModel* m) {
    launcher_model_start_rebuild(m);
}

void launcher_model_pgo_confirm_accept(LauncherModel* m) {
    if (!m) return;
    // The dialog closes before the checks, so it goes away even when the job cannot start.
    m->modals.pgo_confirm = 0;
    if (busy(m) || !m->pgo_callback) return;
    if (!m->rom_path[0]) {
        lm_copy(m->media_notice, "Select a disc image before optimizing FMV.");
        return;
    }
    start(m, 3, m->rom_path, "Optimize FMV Playback",
          text_or(m->fmv_optimize_label, "Optimizing FMV (instrument → train → rebuild)…"));
}

void launcher_model_pgo_confirm_cancel(LauncherModel* m) {
    if (m) m->modals.pgo_confirm = 0;
}

void launcher_model_fmv_timing_confirm_cancel(LauncherModel* m) {
    if (m) m->modals.fmv_timing_confirm = 0;
}

void launcher_model_fmv_timing_confirm_accept(LauncherModel* m) {
    if (!m) return;
    m->modals.fmv_timing_confirm = 0;
    if (busy(m) || !m->video_timing_callback) return;
    if (!m->rom_path[0]) {
        lm_copy(m->media_notice, "Select a disc image before applying FMV timing.");
        return;
    }
    start(m, 4, m->rom_path, "Apply FMV Timing Opt",
          text_or(m->fmv_timing_label, "Regenerating sources and rebuilding…"));
}

void launcher_model_begin_bios_prepare(LauncherModel* m) {
    if (busy(m) || !m->bios_prepare_callback || !m->settings.bios_path[0]) return;
    char title[128];
    lm_copy(title, text_or(m->bios_prepare_title, "Prepare this BIOS"));
    start(m, 5, m->settings.bios_path, title,
          text_or(m->bios_prepare_label, "Compiling your BIOS for this build…"));
}

void launcher_model_import_mod_resource(LauncherModel* m, const char* feature, const char* resource,
                                        const char* kind, const char* source) {
    if (busy(m) || !m->mod_provider || !m->mod_provider->import_resource) return;
    // A patched image takes precedence over the selected one.
    const char* image = m->rom_patch_output[0] ? m->rom_patch_output : m->rom_path;
    if (!image[0]) {
        lm_copy(m->mod_status, "Select your game image before importing content.");
        return;
    }
    // The id fields hold 96 bytes, so ids of up to 95 characters fit uncut; a null id is refused.
    auto fits = [](const char* id) { return id && strlen(id) < 96; };
    if (!fits(feature) || !fits(resource) || !fits(kind) || lm_empty(source) || strlen(source) >= 1024 ||
        strlen(image) >= 1024) {
        lm_copy(m->mod_status, "The selected resource path is too long or invalid.");
        return;
    }
    // Claims the record without starting a thread, so other starts already see the model as busy.
    // The ids must follow the fill, which zeroes them. Until
    // `launcher_model_start_pending_mod_import` runs, polls find done unset and conclude nothing.
    fill(m, 6, image, "Importing game content", "Checking your files and preparing content...");
    lm_copy(g_prep_job.mod_feature_id, feature);
    lm_copy(g_prep_job.mod_resource_id, resource);
    lm_copy(g_prep_job.mod_kind_id, kind);
    lm_copy(g_prep_job.mod_source_path, source);
    m->prep_start_pending = 1;
}

void launcher_model_start_pending_mod_import(LauncherModel* m) {
    if (!m || !m->prep_start_pending) return;
    m->prep_start_pending = 0;
    if (!owns(m)) return;
    // The import outcomes are shown through `mod_status`, so the reason for a failed start is
    // copied there as well.
    if (!start_thread(m)) lm_copy(m->mod_status, m->media_notice);
}

int launcher_model_start_dlc_import(LauncherModel* m, const char* const* paths, const char* const* results,
                                    int count, size_t report_size) {
    if (busy(m) || !m->dlc_import_cb || !paths || count <= 0) return kDlcRefused;
    // Allocated before the record is claimed, so running out of memory leaves the model and the
    // record unchanged. The zeroed rows start with ok at 0 and no result text.
    LauncherPrepDlcRow* rows =
        static_cast<LauncherPrepDlcRow*>(calloc(static_cast<size_t>(count), sizeof(LauncherPrepDlcRow)));
    char* report = report_size ? static_cast<char*>(calloc(report_size, 1)) : nullptr;
    if (!rows || (report_size && !report)) {
        free(rows);
        free(report);
        return kDlcNoMemory;
    }
    fill(m, 7, paths[0], "Importing DLC", "Importing DLC");
    // Attached after the fill, which would otherwise wipe the pointers and leak both blocks. The
    // thread starts only once the rows and counts are complete.
    g_prep_job.dlc_rows = rows;
    g_prep_job.dlc_report = report;
    for (int i = 0; i < count; ++i) {
        lm_copy(rows[i].path, paths[i]);
        if (results) lm_copy(rows[i].result, results[i]);
    }
    g_prep_job.dlc_count = static_cast<uint64_t>(count);
    g_prep_job.dlc_report_size = report_size;
    free(m->dlc_report);
    m->dlc_report = nullptr;
    m->dlc_running = 1;
    m->dlc_failed = 0;
    if (!start_thread(m)) {
        // The failed start has already cleared the owner, so the poll will not reach
        // `conclude_dlc`, and the blocks have to be freed here.
        free(g_prep_job.dlc_rows);
        free(g_prep_job.dlc_report);
        g_prep_job.dlc_rows = nullptr;
        g_prep_job.dlc_report = nullptr;
        m->dlc_running = 0;
        return kDlcNoThread;
    }
    return kDlcStarted;
}

// --- Watching

bool launcher_model_prepare_can_cancel(const LauncherModel* m) {
    return m && m->prep_running && owns(m) && g_prep_job.cancellable && m->prepare_image_report_cb;
}

void launcher_model_cancel_prepare(LauncherModel* m) {
    if (!launcher_model_prepare_can_cancel(m)) return;
    // Only a request: the host learns of it when its next call to `prep_report_cb` returns 0, and
    // the job stays owned until the thread sets done.
    std::lock_guard<std::mutex> hold(lock());
    g_prep_job.cancel_requested = 1;
}

// Becomes false again once the poll has released the record, even if the job was canceled.
bool launcher_model_prepare_cancel_requested(const LauncherModel* m) {
    if (!m || !g_prep_lock_ready) return false;
    std::lock_guard<std::mutex> hold(*g_prep_lock);
    return owns(m) && g_prep_job.cancel_requested;
}

void launcher_model_poll_prepare_disc(LauncherModel* m) {
    if (!m) return;
    // Advances on every call, even without a job, and wraps to 0 after about fifty calls.
    m->prep_pulse += 0.02f;
    if (m->prep_pulse > 1) m->prep_pulse = 0;
    if (!g_prep_lock_ready || !owns(m)) return;
    Outcome o{};
    {
        std::lock_guard<std::mutex> hold(*g_prep_lock);
        if (g_prep_job.updated) {
            // A cancellable job may return to -1 and show an unknown fraction again. For the
            // others a negative value is skipped and the last known fraction stays.
            if (g_prep_job.cancellable || g_prep_job.progress >= 0) m->prep_progress = g_prep_job.progress;
            if (g_prep_job.progress_label[0]) lm_copy(m->prep_label, g_prep_job.progress_label);
            g_prep_job.updated = 0;
        }
        if (!g_prep_job.done) return;
        o.cancellable = g_prep_job.cancellable;
        o.kind = g_prep_job.kind;
        o.result = g_prep_job.result;
        o.cancelled = g_prep_job.cancel_requested;
        lm_copy(o.output, g_prep_job.output_path);
        lm_copy(o.input, g_prep_job.input_path);
        lm_copy(o.message, g_prep_job.message);
        // Released only after the copy is complete and before the conclusion runs, so that a
        // conclusion can start a follow-up job.
        g_prep_job.owner = nullptr;
    }
    m->prep_running = 0;
    m->prep_progress = -1;
    // Kind 0 has two endings: cancellable jobs are checked against their input path, while the
    // rest fall through with kind 2 to `conclude_disc`, which selects the new output.
    if (o.kind == 0 && o.cancellable)
        conclude_host_image(m, o);
    else if (o.kind == 1 || o.kind == 3 || o.kind == 4)
        conclude_build(m, o);
    else if (o.kind == 5)
        conclude_bios(m, o);
    else if (o.kind == 6)
        conclude_mod_import(m, o);
    else if (o.kind == 7)
        conclude_dlc(m, o);
    else
        conclude_disc(m, o);
}
