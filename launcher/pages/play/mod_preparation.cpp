// The worker of a long provider operation and the launcher's one mod preparation: what it observed, when a
// job is queued for it and what the provider's status answers. Every provider call is guarded, so that no
// exception leaves the launcher; the worker touches only its job.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "launcher/pages/launcher_pages.h"
#include "util/text.h"

// Both pointers may be null, which launcher_save_jobs_running takes as no job. launch_play_now
// also reads a null s_launch_commit as the sign to commit directly on its own thread.
LauncherModCommitJob* s_save_import = nullptr;
LauncherModPreparation* s_launch_commit = nullptr;

// The active flag is set when a job is queued, before its thread exists, so a job still waiting to
// start already counts and press_play refuses a second press.
bool launcher_save_jobs_running() {
    return (s_launch_commit && s_launch_commit->job.active) || (s_save_import && s_save_import->active);
}

namespace {

constexpr const char* kModFailed = "The mod operation failed.";
constexpr const char* kStatusThrew = "The mod preparation callback raised an exception.";
constexpr const char* kCommitThrew = "The mod commit callback raised an exception.";

// The size comes from the array type, so the limit cannot drift from the buffer. A plain pointer
// as the target does not compile.
template <size_t N>
void copy_text(char (&out)[N], const char* text) {
    text_copy_utf8(out, N, text);
}

// The text of a standard exception, or the fixed one when it has none.
const char* what_of(const std::exception& e) {
    const char* text = e.what();
    return text && text[0] ? text : kModFailed;
}

// Runs on the job's own thread. An exception escaping a thread function ends the process, hence
// the guards around both run and error_step.
void worker(LauncherModCommitJob* job) {
    int result = 0;
    // Tells two failures apart: after an exception the text is already in job->error and must
    // stay, while a plain 0 still has to fetch its reason from error_step.
    bool threw = true;
    try {
        result = job->run ? job->run(job, job->context, job->argument) : 0;
        threw = false;
    } catch (const std::exception& e) {
        copy_text(job->error, what_of(e));
    } catch (...) {
        copy_text(job->error, "The mod operation raised an exception.");
    }
    if (!result && !threw) {
        job->error[0] = 0;
        if (job->error_step) {
            try {
                job->error_step(job, job->context);
            } catch (...) {
                // Text from an error_step that threw may be incomplete, so it is dropped and the
                // fixed sentence below takes its place.
                job->error[0] = 0;
            }
        }
        if (!job->error[0]) copy_text(job->error, kModFailed);
    }
    job->ok = result ? 1 : 0;
    // Set last, once error and ok hold their final values, because it announces that the result
    // can be read.
    job->finished = 1;
}

// The preparation's operation on the worker: with progress when the provider has it.
int run_preparation(LauncherModCommitJob* job, void* context, const char* argument) {
    auto* prep = static_cast<LauncherModPreparation*>(context);
    if (prep->progress_operation)
        return prep->progress_operation(prep->user, argument, LauncherModCommitJob::report, job);
    return prep->commit ? prep->commit(prep->user, argument) : 0;
}

// Leaves job->error empty when the provider has no text; worker() then fills in the fixed
// sentence.
void preparation_error(LauncherModCommitJob* job, void* context) {
    auto* prep = static_cast<LauncherModPreparation*>(context);
    const char* text = prep->error ? prep->error(prep->user) : nullptr;
    if (text && text[0]) copy_text(job->error, text);
}

// The job's users test whether this pointer is set, not what it returns: it brings up the Cancel
// button and lets the destructor ask for an early stop.
int cancellable(LauncherModCommitJob*, void*) {
    return 1;
}

const char* provider_error(const ZorvatLauncherCModProvider* t) {
    const char* e = t && t->error ? t->error(t->user) : nullptr;
    return e && e[0] ? e : kModFailed;
}

} // namespace

// Destroying a joinable std::thread terminates the process, so the destructor waits. A job without
// cancel_step is not asked to stop and is waited for until it ends by itself.
LauncherModCommitJob::~LauncherModCommitJob() {
    if (!thread.joinable()) return;
    if (cancel_step) cancel = 1;
    thread.join();
}

// If the system refuses a thread, the job is marked finished and not ok, just as a failed worker
// leaves it, so whoever watches finished needs no separate case.
bool LauncherModCommitJob::start() {
    try {
        thread = std::thread(worker, this);
        return true;
    } catch (const std::exception& e) {
        copy_text(error, what_of(e));
        ok = 0;
        finished = 1;
        return false;
    }
}

// The provider calls this from the worker; 0 asks it to stop. Fractions outside 0..1 become -1,
// the endless bar, so 1.5 is not shown as a full one.
int LauncherModCommitJob::report(void* context, float fraction, const char* text) {
    auto* job = static_cast<LauncherModCommitJob*>(context);
    if (!job || job->cancel) return 0;
    std::lock_guard<std::mutex> hold(job->lock);
    // A NaN fails both comparisons.
    job->progress = fraction >= 0.0f && fraction <= 1.0f ? fraction : -1.0f;
    copy_text(job->message, text);
    // Looks at cancel again, so a press made during the update is reported now and not at the next
    // call.
    return job->cancel ? 0 : 1;
}

bool launcher_job_start_thread(LauncherModCommitJob* job) {
    return job->start();
}

bool LauncherModPreparation::observe(const ZorvatLauncherCModProvider* table, const char* image_path,
                                     uint64_t revision) {
    const char* image = image_path ? image_path : "";
    // Checked before any field is written, so a path that is too long leaves the previous
    // observation whole.
    if (strlen(image) >= sizeof observed_path) {
        copy_text(error_text, "The game image path is too long.");
        return false;
    }
    provider = table;
    copy_text(observed_path, image);
    observed_revision = revision;
    revision_known = observed = 1;
    failed = 0;
    return true;
}

// False has two meanings: with no table, callback or target nothing is recorded, while an
// exception leaves its text in error_text and sets failed.
bool LauncherModPreparation::read_revision(const ZorvatLauncherCModProvider* table, uint64_t* revision) {
    if (!table || !table->revision || !revision) return false;
    try {
        *revision = table->revision(table->user);
        return true;
    } catch (const std::exception& e) {
        copy_text(error_text, what_of(e));
    } catch (...) {
        copy_text(error_text, kStatusThrew);
    }
    failed = 1;
    return false;
}

// Answers 2 when the job is queued and 3 when it is refused. It fills in the job but starts no
// thread; launcher_job_start_thread does that through start().
int LauncherModPreparation::queue(const ZorvatLauncherCModProvider* t, const char* image_path, bool launch) {
    const char* image = image_path ? image_path : "";
    guarded = t && t->prepare_async ? 1 : 0;
    if (guarded) {
        if (strlen(image) >= sizeof path) {
            copy_text(error_text, "The game image path is too long.");
            return 3;
        }
        copy_text(path, image);
        prepare = t->prepare;
    }
    commit_wanted = launch ? 1 : 0;
    commit = t ? t->commit : nullptr;
    error = t ? t->error : nullptr;
    user = t ? t->user : nullptr;
    progress_operation = t ? (t->prepare_async ? t->prepare_async : t->commit_async) : nullptr;
    if (!commit || job.active) return 3;
    if (strlen(image) >= sizeof job.argument) {
        copy_text(job.error, "The game image path is too long.");
        return 3;
    }
    copy_text(job.argument, image);
    job.run = run_preparation;
    job.error_step = preparation_error;
    // Cancel is offered only with a progress operation, because that one receives report() and can
    // learn of the press; a plain commit gets no such channel.
    job.cancel_step = progress_operation ? cancellable : nullptr;
    job.context = this;
    job.cancel = 0;
    {
        // The progress window reads these two fields under the same lock. -1 shows the endless bar
        // until the first report.
        std::lock_guard<std::mutex> hold(job.lock);
        job.message[0] = 0;
        job.progress = -1;
    }
    job.error[0] = 0;
    job.ok = 0;
    job.finished = 0;
    job.active = job.start_pending = 1;
    return 2;
}

// Answers 1 for ready, 2 for queued and 3 for failed. A provider without prepare counts as status
// 0 and goes to the queue.
int LauncherModPreparation::request(const ZorvatLauncherCModProvider* t, const char* image_path,
                                    bool launch) {
    error_text[0] = 0;
    const char* image = image_path ? image_path : "";
    int status = 0;
    try {
        status = t && t->prepare ? t->prepare(t->user, image) : 0;
    } catch (const std::exception& e) {
        copy_text(error_text, what_of(e));
        failed = 1;
        return 3;
    } catch (...) {
        copy_text(error_text, kStatusThrew);
        failed = 1;
        return 3;
    }
    if (status == 1) {
        // Status 1 means nothing is left to prepare. Only a launch with an asynchronous provider
        // still commits here, on the calling thread; the other cases are done at once.
        if (!launch || !t->prepare_async) return 1;
        try {
            if (t->commit && t->commit(t->user, image)) return 1;
            copy_text(error_text, provider_error(t));
        } catch (const std::exception& e) {
            copy_text(error_text, what_of(e));
        } catch (...) {
            copy_text(error_text, kCommitThrew);
        }
        return 3;
    }
    if (status == 0) return queue(t, image, launch);
    copy_text(error_text, provider_error(t));
    return 3;
}
