/*
 * Runs two worker jobs beside the launcher's frame loop, a save import and a mod preparation, and
 * turns their outcome into model state. A start function starts the worker, and a reap function
 * polls `active` and `finished`, joins the thread, clears `active` and publishes the result.
 * Results are read only after that join. A close request does not abandon a running worker: the
 * reap returns true once the job has finished, and the loop ends then. Release is the last step,
 * since it joins whatever still runs.
 */
#include "launcher/run/launcher_jobs.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "launcher/run/launcher_debug.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_platform.h"
#include "mods/mod_provider.h"

namespace {

// Copies as much of `text` as fits.
template <size_t N>
void copy_text(char (&out)[N], const char* text) {
    // Stopping at N - 1 leaves room for the terminator: with N = 4, "abcdef" gives n = 3 and "abc"
    // is stored. A null text gives n = 0, which also skips the memcpy from null.
    size_t n = text ? strnlen(text, N - 1) : 0;
    if (n) memcpy(out, text, n);
    out[n] = 0;
}

void set_status(LauncherModel* m, const char* text) {
    copy_text(m->mod_status, text);
}

void join(LauncherModCommitJob* job) {
    // Joining a thread that never started, or was joined before, would throw; hence the test.
    if (job->thread.joinable()) job->thread.join();
}

const char* provider_error(const LauncherModPreparation& p) {
    const char* e = p.error ? p.error(p.user) : nullptr;
    // An absent callback, a null and an empty text all give the fixed sentence. The result is
    // never empty, which follow_up needs, because its own empty string means that the game may
    // start.
    return e && e[0] ? e : "The mod operation failed.";
}

// The follow-up of a successful preparation for Play: the status once more, then the commit, on this
// thread. Empty when the game may start, else why not.
std::string follow_up(LauncherModPreparation& prep) {
    try {
        if (prep.prepare) {
            const int status = prep.prepare(prep.user, prep.path);
            // 1 lets the commit go ahead, 0 means that the media differ from what was prepared,
            // and any other value is a failure the provider explains itself.
            if (status == 0) return "Selected media changed. Choose Play to prepare it again.";
            if (status != 1) return provider_error(prep);
        }
    } catch (const std::exception& e) {
        // An empty what() passed on as it is would read as success to the caller.
        return e.what()[0] ? e.what() : "The mod preparation callback raised an exception.";
    } catch (...) {
        return "The mod preparation callback raised an exception.";
    }
    try {
        // A provider without a commit callback ends in the error below, never in a silent start.
        if (prep.commit && prep.commit(prep.user, prep.path)) return "";
        return provider_error(prep);
    } catch (const std::exception& e) {
        return e.what()[0] ? e.what() : "The mod commit callback raised an exception.";
    } catch (...) {
        return "The mod commit callback raised an exception.";
    }
}

// A failed preparation's text goes to the Mods page.
void report(LauncherModel* m, const LauncherModPreparation& prep) {
    // The preparation's own text wins; the job's error stands in when there is none.
    set_status(m, prep.error_text[0] ? prep.error_text : prep.job.error);
    launcher_model_set_view(m, kViewMods);
}

} // namespace

void launcher_jobs_publish(LauncherJobs* jobs) {
    jobs->save_import.progress = jobs->launch_commit.progress = -1;
    // These pointers borrow from `jobs`, so it must stay alive and in place until
    // launcher_jobs_release clears them.
    s_save_import = &jobs->save_import;
    s_launch_commit = &jobs->launch;
}

void launcher_jobs_release(LauncherJobs* jobs) {
    s_save_import = nullptr;
    s_launch_commit = nullptr;
    for (LauncherModCommitJob* job : {&jobs->save_import, &jobs->launch_commit}) {
        if (!job->thread.joinable()) continue;
        // Only a job with a cancel step is told to stop. A save import has none, so the join below
        // waits for the import to end by itself.
        if (job->cancel_step) job->cancel = 1;
        // A std::thread destroyed while still joinable terminates the program, so this has to come
        // before `jobs` goes away.
        job->thread.join();
    }
}

bool launcher_jobs_reap_save_import(LauncherJobs* jobs, LauncherModel* model, LauncherPlatform* platform) {
    LauncherModCommitJob& job = jobs->save_import;
    if (!job.active || !job.finished) return false;
    join(&job);
    job.active = 0;
    // Clearing the request ends the model's busy state and lets the next import start.
    model->save_import_request = 0;
    copy_text(model->save_import_message, job.ok ? "" : job.error);
    launcher_model_save_import_finished(model, jobs->save_import_state.source_index, job.ok);
    if (launcher_debug_active())
        fprintf(stderr, "[dbg] Save %s %s%s%s\n", jobs->save_import_real ? "import" : "preview",
                job.ok ? "completed" : "failed", job.ok ? "" : ": ", job.ok ? "" : job.error);
    // The finished import is already recorded in the model here, so closing does not lose its
    // result.
    if (jobs->save_import_end_after || platform->close_requested) {
        platform->close_requested = 1;
        return true;
    }
    return false;
}

bool launcher_jobs_reap_launch_commit(LauncherJobs* jobs, LauncherModel* model, LauncherPlatform* platform) {
    LauncherModCommitJob& job = jobs->launch_commit;
    LauncherModPreparation& prep = jobs->launch;
    if (!job.active || !job.finished) return false;
    join(&job);
    job.active = 0;
    // Asked to close while it ran: the launcher closes and the result is dropped.
    if (jobs->launch_commit_end_after || platform->close_requested) {
        platform->close_requested = 1;
        return true;
    }
    // Tested before `ok`, so a job that succeeded after the cancel was raised still counts as
    // canceled and never starts the game.
    if (job.cancel) {
        snprintf(prep.error_text, sizeof prep.error_text, "%s", "Preparation canceled.");
    } else if (job.ok && !prep.commit_wanted) {
        set_status(model, ""); // prepared in the background
        return false;
    } else if (job.ok) {
        // Only a guarded preparation is checked and committed here; for any other, a successful
        // job is enough and `why` stays empty.
        const std::string why = prep.guarded ? follow_up(prep) : std::string();
        if (why.empty()) {
            set_status(model, "");
            model->exit_request = 1;
            return true;
        }
        // Falls through to the failure handling below, together with the canceled and the failed
        // job.
        snprintf(prep.error_text, sizeof prep.error_text, "%s", why.c_str());
    }
    set_status(model, prep.error_text[0] ? prep.error_text : job.error);
    launcher_model_launch_finish(model, false);
    launcher_model_set_view(model, kViewMods);
    return false;
}

void launcher_jobs_draw_progress(LauncherJobs* jobs, const LauncherTheme* theme,
                                 const LauncherPlatform* platform) {
    if (jobs->launch_commit.active) {
        bool cancelling = jobs->launch_commit_end_after || platform->close_requested;
        // Raised again in each frame that is drawn while closing; setting it twice changes
        // nothing.
        if (cancelling && jobs->launch_commit.cancel_step) jobs->launch_commit.cancel = 1;
        // The import's progress takes precedence, so at most one of the two is drawn in a frame.
        if (!jobs->save_import.active)
            draw_provider_job_progress(theme, "Preparing game##launch_commit", "Preparing your game...",
                                       &jobs->launch_commit, cancelling);
    }
    if (jobs->save_import.active)
        draw_provider_job_progress(
            theme, "Native save##save_import",
            jobs->save_import_real ? "Importing your save..." : "Checking your save...", &jobs->save_import,
            jobs->save_import_end_after || platform->close_requested);
}

void launcher_jobs_auto_prepare(LauncherJobs* jobs, LauncherModel* m, const LauncherPlatform* platform) {
    if (jobs->save_import.active || jobs->launch_commit.active || launcher_jobs_save_import_requested(m) ||
        m->exit_request)
        return;
    if (platform->close_requested) return;
    const LauncherViewRow* view = launcher_view_row(m->view);
    if (!m->rom_selected || m->prep_running || m->setup_open || (view && view->online)) return;
    // Waits while a widget is in use or a popup is up, so the preparation does not start in the
    // middle of the player's input.
    if (ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
    const char* path = launcher_model_effective_rom_path(m);
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    if (m->resume_mode || !t || !(t->prepare_async || t->prepare_supported) || !t->commit || !t->prepare ||
        !t->revision || !path[0])
        return;
    LauncherModPreparation& p = jobs->launch;
    // Provider and path must both match the last observation; a change of either counts as a new
    // image and lifts the block left by an earlier failure.
    const bool same_image = p.observed && p.provider == t && strcmp(p.observed_path, path) == 0;
    // A failure is not tried again for the same image and provider.
    if (p.failed && same_image) return;
    uint64_t revision = 0;
    if (!p.read_revision(t, &revision)) {
        // The reason is copied first and written back after observe, so it survives whatever
        // observe does to the record.
        std::string why = p.error_text;
        p.observe(t, path, 0);
        snprintf(p.error_text, sizeof p.error_text, "%s", why.c_str());
        p.failed = 1;
        report(m, p);
        return;
    }
    // Nothing has changed since the last look. If 7 was observed and 8 is read now, the
    // preparation goes on.
    if (same_image && p.observed_revision == revision) return;
    if (!p.observe(t, path, revision)) {
        report(m, p);
        return;
    }
    const int answer = p.request(t, path, false);
    if (answer == 3)
        report(m, p);
    else if (answer == 1)
        set_status(m, "");
}

void launcher_jobs_start_launch_commit(LauncherJobs* jobs, const LauncherPlatform* platform) {
    LauncherModCommitJob& job = jobs->launch_commit;
    if (!job.start_pending) return;
    // A close that came before the start does not drop the job: it runs, and this flag makes the
    // reap end the loop afterwards.
    if (platform->close_requested) jobs->launch_commit_end_after = 1;
    job.start_pending = 0;
    job.start();
}

bool launcher_jobs_save_import_requested(const LauncherModel* model) {
    // 1 hands a file to the provider, 2 imports the choice picked from it; other values are no
    // request.
    return model->save_import_request == 1 || model->save_import_request == 2;
}

void launcher_jobs_start_save_import(LauncherJobs* jobs, LauncherModel* model,
                                     const LauncherPlatform* platform) {
    SaveImportState& state = jobs->save_import_state;
    LauncherModCommitJob& job = state.job;
    // An import never runs beside a launch preparation. The request is left set, so a later call
    // can still start it.
    if (!launcher_jobs_save_import_requested(model) || job.active || jobs->launch_commit.active ||
        model->prep_running)
        return;
    // The request stays set while the worker runs: it is the model's busy state, reset when the job is
    // reaped.
    const bool by_choice = model->save_import_request == 2;
    jobs->save_import_real = by_choice;
    const ZorvatLauncherCSaveImportProvider* provider = model->save_import_provider;
    if (!provider || !provider->import_file || !provider->import_choice) {
        model->save_import_request = 0;
        copy_text(model->save_import_message,
                  job.error[0] ? job.error : "The save operation could not start.");
        return;
    }
    state.provider = provider;
    state.source_index = model->save_import_request_source;
    state.choice_id = model->save_import_request_choice;
    state.by_choice = by_choice;
    // The worker gets the path from the job's own copy, not from the model's buffer, which the
    // interface may change meanwhile.
    snprintf(job.argument, sizeof job.argument, "%s", model->save_import_file);
    job.run = SaveImportState::run;
    job.error_step = SaveImportState::error;
    job.cancel_step = nullptr;
    job.context = &state;
    {
        std::lock_guard<std::mutex> hold(job.lock);
        job.progress = -1;
        job.message[0] = 0;
    }
    job.error[0] = 0;
    job.ok = 0;
    // The result fields are reset before `active` is set; a `finished` left from the last run
    // would let the reap take the new job for done.
    job.finished = 0;
    job.cancel = 0;
    job.active = job.start_pending = 1;
    jobs->save_import_end_after = platform->close_requested || model->exit_request == 2;
    job.start_pending = 0;
    if (!launcher_job_start_thread(&job)) {
        std::lock_guard<std::mutex> hold(job.lock);
        snprintf(job.error, sizeof job.error, "%s",
                 job.message[0] ? job.message : "The mod operation failed.");
    }
}

int SaveImportState::run(LauncherModCommitJob*, void* context, const char* path) {
    auto* state = static_cast<SaveImportState*>(context);
    const ZorvatLauncherCSaveImportProvider* p = state->provider;
    // Runs on the worker thread and reads only what was copied into the state before the start.
    if (state->by_choice) return p->import_choice(p->user, state->source_index, state->choice_id);
    return p->import_file(p->user, state->source_index, path ? path : "");
}

void SaveImportState::error(LauncherModCommitJob* job, void* context) {
    auto* state = static_cast<SaveImportState*>(context);
    const ZorvatLauncherCSaveImportProvider* p = state->provider;
    const char* text = p && p->error ? p->error(p->user) : nullptr;
    if (!text || !text[0]) text = "The save operation failed.";
    // The provider is asked before the lock is taken, so only the copy of its text happens under
    // it.
    std::lock_guard<std::mutex> hold(job->lock);
    snprintf(job->error, sizeof job->error, "%s", text);
}
