// The frame loop's two background jobs: the native save import and the launch-time mod preparation and
// commit. Their records live in the loop; pages reach them through s_save_import and s_launch_commit.
#pragma once

#include "launcher/pages/launcher_pages.h"

struct LauncherPlatform;
struct LauncherTheme;

struct LauncherJobs {
    SaveImportState save_import_state;
    LauncherModCommitJob& save_import = save_import_state.job;
    uint8_t save_import_real = 0; // an import, not a preview
    uint8_t save_import_end_after = 0;
    LauncherModPreparation launch;
    LauncherModCommitJob& launch_commit = launch.job;
    uint8_t launch_commit_end_after = 0;
};

void launcher_jobs_publish(LauncherJobs* jobs);
// Join every thread (cancelling where it can) and unpublish.
void launcher_jobs_release(LauncherJobs* jobs);
// True when the loop must end now (the close request is then set).
bool launcher_jobs_reap_save_import(LauncherJobs* jobs, LauncherModel* model, LauncherPlatform* platform);
bool launcher_jobs_reap_launch_commit(LauncherJobs* jobs, LauncherModel* model, LauncherPlatform* platform);
void launcher_jobs_draw_progress(LauncherJobs* jobs, const LauncherTheme* theme,
                                 const LauncherPlatform* platform);
void launcher_jobs_auto_prepare(LauncherJobs* jobs, LauncherModel* model, const LauncherPlatform* platform);
void launcher_jobs_start_launch_commit(LauncherJobs* jobs, const LauncherPlatform* platform);
// The model has asked for a save import this pass.
bool launcher_jobs_save_import_requested(const LauncherModel* model);
void launcher_jobs_start_save_import(LauncherJobs* jobs, LauncherModel* model,
                                     const LauncherPlatform* platform);
// Starts a job's worker: run(job, context, argument), then ok and finished.
bool launcher_job_start_thread(LauncherModCommitJob* job);
