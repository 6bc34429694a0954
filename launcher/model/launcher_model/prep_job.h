// The one background preparation job (prep_job.cpp): its record, the thread side and the operations the
// pages, the setup and the frame loop call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "launcher/model/launcher_model.h"

// One DLC file of a kind-7 job; a row whose result text is already set is reported, not imported.
struct LauncherPrepDlcRow {
    char path[512];
    char result[512];
    int32_t ok;
};

// Kinds: 0 prepare the chosen image, 1 rebuild the game, 2 as 0, 3 FMV playback optimisation, 4 FMV timing
// optimisation, 5 build the chosen BIOS in, 6 import a mod resource, 7 import DLC files.
struct LauncherPrepJob {
    LauncherModel* owner; // null while the job is free
    char input_path[1024];
    char output_path[1024];
    char message[640];
    char progress_label[256];
    char mod_feature_id[96];
    char mod_resource_id[96];
    char mod_kind_id[96];
    char mod_source_path[1024];
    float progress; // 0..1, -1 while no fraction is known
    int32_t kind;
    int32_t result;
    int32_t cancellable; // the job reports through the answering progress function
    int32_t cancel_requested;
    LauncherPrepDlcRow* dlc_rows;
    uint64_t dlc_count;
    uint64_t dlc_done;
    char* dlc_report;
    uint64_t dlc_report_size;
    int32_t done;
    int32_t updated; // progress or label changed since the last poll
};

extern LauncherPrepJob g_prep_job;
extern std::mutex* g_prep_lock; // made on first use, by the UI thread
extern bool g_prep_lock_ready;

// Thread side.
void prep_thread_main(LauncherPrepJob* job);
void prep_progress_cb(void* job, float fraction, const char* label);
int prep_report_cb(void* job, float fraction, const char* label);
// Every job thread starts here; a test makes the starts fail.
bool launcher_prep_start_thread(LauncherPrepJob* job);
void launcher_prep_fail_thread_starts(bool fail);

// Starters; each does nothing while a job runs or without its callback.
void launcher_model_start_prepare_disc(LauncherModel* model, const char* path);
void launcher_model_start_pending_prepare(LauncherModel* model);
void launcher_model_start_pending_mod_import(LauncherModel* model);
// Every frame while the job runs: its progress into the model, and its conclusion once it is done.
void launcher_model_poll_prepare_disc(LauncherModel* model);
void launcher_model_cancel_prepare(LauncherModel* model);
void launcher_model_start_rebuild(LauncherModel* model);
void launcher_model_begin_rebuild_locked(LauncherModel* model);
void launcher_model_begin_bios_prepare(LauncherModel* model);
// `results` (or null) are the rows' texts found before the import; a row with one is not imported. Paths
// are copied cut to 511 bytes. Answers one of the codes below.
enum : int { kDlcRefused = 0, kDlcStarted = 1, kDlcNoMemory = 2, kDlcNoThread = 3 };
int launcher_model_start_dlc_import(LauncherModel* model, const char* const* paths,
                                    const char* const* results, int count, size_t report_size);
// The confirmations of the FMV jobs (prep_job.cpp; a cancel only closes its dialog).
void launcher_model_pgo_confirm_accept(LauncherModel* model);
void launcher_model_pgo_confirm_cancel(LauncherModel* model);
void launcher_model_fmv_timing_confirm_accept(LauncherModel* model);
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* model);
void launcher_model_import_mod_resource(LauncherModel* model, const char* package, const char* feature,
                                        const char* resource, const char* path);
bool launcher_model_prepare_can_cancel(const LauncherModel* model);
bool launcher_model_prepare_cancel_requested(const LauncherModel* model);

// The BIOS choice that a failed build takes back, and the undo copy a successful one drops.
void lm_bios_switch_undo(LauncherModel* model);
void lm_bios_undo_drop(LauncherModel* model);
