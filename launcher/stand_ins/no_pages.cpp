// Answers for the pages that do not exist yet: nothing to show, nothing ready, nothing started. Each answer
// is one its callers already handle, so a page that arrives replaces its lines here and nothing else.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/pages/launcher_pages.h"

// --- Game setup and media

// The gate's questions to the features this build lacks: nothing is offered, so nothing blocks.
bool launcher_model_image_prepare_offered(const LauncherModel*) {
    return false;
}

void launcher_model_pgo_confirm_cancel(LauncherModel* m) {
    m->modals.pgo_confirm = 0;
}
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* m) {
    m->modals.fmv_timing_confirm = 0;
}

// --- Input ports and bindings

bool launcher_model_cartridge_lobby_switch(const LauncherModel*) {
    return false;
}

// --- Saves, settings and start list

// --- Mods and online pages

// The table's automatch slots are not named in this build: no automatch.
void np_automatch_state(LauncherModel*, const ZorvatLauncherCNetplayCallbacks*, LauncherAutomatchState* s) {
    if (s) *s = {};
}
void np_automatch_leave(LauncherModel*, const ZorvatLauncherCNetplayCallbacks*) {}
