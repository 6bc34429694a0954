// The provider jobs the pages and the frame loop run and the model waits for: a long provider operation on a
// thread of its own, the launcher's one mod preparation and the save import. Their code is the play pages'
// (launcher/pages/play/mod_preparation.cpp) and the frame loop's (launcher/run/launcher_jobs.cpp); the model
// reads only whether one is active.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "launcher/port/launcher_ng_capi.h"

// A long provider operation on its own thread. Progress and message are guarded by `lock`; `finished` is
// set by the worker as its very last step, `cancel` by the UI thread. `run` is the operation (the job and
// `context` first), `cancel_step` marks a job that can be cancelled, `error_step` fills `error` after a
// failed run.
struct LauncherModCommitJob {
    std::thread thread;
    std::atomic<uint8_t> finished{0};
    std::atomic<uint8_t> cancel{0};
    std::mutex lock;
    float progress = -1; // -1: an endless bar
    char message[1024] = {};
    char error[1024] = {}; // why the job failed
    uint8_t active = 0, start_pending = 0, ok = 0;
    int (*run)(LauncherModCommitJob* job, void* context, const char* argument) = nullptr;
    int (*cancel_step)(LauncherModCommitJob* job, void* context) = nullptr;
    void (*error_step)(LauncherModCommitJob* job, void* context) = nullptr;
    void* context = nullptr;
    char argument[1024] = {};

    LauncherModCommitJob() = default;
    LauncherModCommitJob(const LauncherModCommitJob&) = delete;
    LauncherModCommitJob& operator=(const LauncherModCommitJob&) = delete;
    // Cancels a job that can be cancelled and waits for its worker.
    ~LauncherModCommitJob();

    // Attaches the worker; false (the job then finished and failed) when no thread could be made.
    bool start();
    // The progress function handed to the provider, with the job as its context: 0 asks it to stop.
    static int report(void* context, float fraction, const char* message);
};
// The launcher's one mod preparation: for which provider, image and revision the mods were last prepared,
// and the job that prepares or commits them. With the provider's `prepare_async` (`guarded`) a successful
// job is followed by a check and a commit on the UI thread through the copies below; `commit_wanted` says
// that the job belongs to a press of Play.
struct LauncherModPreparation {
    LauncherModCommitJob job;
    const ZorvatLauncherCModProvider* provider = nullptr; // of the last observation
    char observed_path[1024] = {};
    uint64_t observed_revision = 0;
    uint8_t revision_known = 0, commit_wanted = 0, observed = 0, guarded = 0;
    // Reading the revision or the status failed for the observed image and provider: not tried again for
    // them.
    uint8_t failed = 0;
    int (*prepare)(void* user, const char* image_path) = nullptr; // the follow-up's status check
    int (*commit)(void* user, const char* image_path) = nullptr;
    const char* (*error)(void* user) = nullptr;
    void* user = nullptr;
    char path[1024] = {}; // the follow-up's image
    char error_text[1024] = {};
    // The job's operation: `commit`, or with progress the provider's prepare_async or commit_async.
    int (*progress_operation)(void* user, const char* image_path, ZorvatLauncherCModProgress progress,
                              void* context) = nullptr;

    bool observe(const ZorvatLauncherCModProvider* table, const char* image_path, uint64_t revision);
    // 2 queued, 3 refused (why in `error_text` or the job's `error`).
    int queue(const ZorvatLauncherCModProvider* table, const char* image_path, bool launch);
    // 1 ready (and committed when a launch asks for it), 2 queued, 3 failed (why in `error_text`).
    int request(const ZorvatLauncherCModProvider* table, const char* image_path, bool launch);
    bool read_revision(const ZorvatLauncherCModProvider* table, uint64_t* revision);
};

// One import through the port's save importer, run by the frame loop's save-import job; the job is the
// context of both steps (it comes first), the argument the chosen file.
struct SaveImportState {
    LauncherModCommitJob job;
    const ZorvatLauncherCSaveImportProvider* provider = nullptr;
    int32_t source_index = 0;
    int32_t choice_id = 0;
    bool by_choice = false;

    // The provider's answer; non-zero is success.
    static int run(LauncherModCommitJob* job, void* context, const char* path);
    // Puts the provider's error text, or "The save operation failed.", into the job's error text.
    static void error(LauncherModCommitJob* job, void* context);
};
extern LauncherModCommitJob* s_save_import;
extern LauncherModPreparation* s_launch_commit;
