// The start-from list in the launcher model and its hand-over to the game: a disc game can start from one
// of its recent save states or from a boot replay, passed on in PSX_LOAD_SLOT or PSX_REPLAY_FILE. Every
// accessor answers "nothing" for a null model, a list that is switched off or an index out of range.
#pragma once
#include <cstdint>

#include "launcher/model/launcher_model.h"

inline constexpr int kStartEntriesMax = 48;
inline constexpr int kStartVarValue = 520;

int launcher_model_start_from_available(const LauncherModel* model);
// Stores at most 48 of `entries` (none when null or `count` is negative), clears the selection and keeps
// a copy of `info` (zeros when null), whether or not the list is switched on.
void launcher_model_set_start_entries(LauncherModel* model, const LauncherStartEntry* entries, int count,
                                      const PsxStartScanInfo* info);
int launcher_model_start_count(const LauncherModel* model);
const LauncherStartEntry* launcher_model_start_entry(const LauncherModel* model, int index);
int launcher_model_start_selected(const LauncherModel* model);
const PsxStartScanInfo* launcher_model_start_scan_info(const LauncherModel* model);
// Recording a replay and starting from an entry exclude each other: recording on clears the selection.
void launcher_model_start_sync(LauncherModel* model);
// 1 with the selected save state's slot, 2 with the selected replay's path (owned by the model), else 0
// with -1 and null. Either output may be null.
int launcher_model_start_handover(const LauncherModel* model, int* slot, const char** path);

// What the game is handed: PSX_LOAD_SLOT, then PSX_REPLAY_FILE; an empty value means "not set".
struct PsxStartFromVars {
    struct Var {
        const char* name;
        char value[kStartVarValue];
    } vars[2];
};

// Scans `saves`, or `root` + "saves" when it is null, into the model when its list is switched on; the
// code-generation hash is looked up under `root`. Paths are UTF-8.
void psx_start_from_load(LauncherModel* model, const char* root, const char* saves);
// The values the selected entry hands over; both empty for a plain start.
void psx_start_from_vars(const LauncherModel* model, int plain_start, PsxStartFromVars* out);
// Sets the non-empty values in the environment; removes an emptied variable only when this process set it.
void psx_start_from_apply(const LauncherModel* model, int plain_start);
