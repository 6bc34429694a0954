// The start-from list kept by the model, and the environment it hands to the game.
#include "launcher/model/start_from/psx_start_from.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/model/start_from/psx_start_scan.h"

namespace {

// Stores the scanned entries in an array held by the model and turns the selected one into two
// environment variables. `psx_start_from_load` fills the array; `psx_start_from_apply` reads the
// choice back through the selection, entry and hand-over accessors. The index is only ever cleared
// here and is checked against the count on each read, so a stale one counts as no selection.
// Loading must come before selecting, because storing a list clears the selection.
constexpr const char* kVarNames[2] = {"PSX_LOAD_SLOT", "PSX_REPLAY_FILE"};

// Whether this process set each variable itself: only those it may take away again.
bool g_set_by_us[2];

// Entries can be stored while the list is not offered, so a filled array alone does not make them
// visible.
bool list_on(const LauncherModel* m) {
    return m && m->start_from_offered && m->start_from;
}

} // namespace

int launcher_model_start_from_available(const LauncherModel* m) {
    return m && m->start_from_offered ? 1 : 0;
}

void launcher_model_set_start_entries(LauncherModel* m, const LauncherStartEntry* entries, int count,
                                      const PsxStartScanInfo* info) {
    if (!m) return;
    if (!entries || count < 0) count = 0;
    if (count > kStartEntriesMax) count = kStartEntriesMax;
    // Made once at full size and reused, so a later, longer list still fits. When the allocation
    // fails the count drops to 0, which keeps the copy below from writing through null.
    if (!m->start_from)
        m->start_from =
            static_cast<LauncherStartEntry*>(calloc(kStartEntriesMax, sizeof(LauncherStartEntry)));
    if (!m->start_from) count = 0;
    if (count > 0) memcpy(m->start_from, entries, sizeof(LauncherStartEntry) * static_cast<size_t>(count));
    m->start_from_count = count;
    // An index kept from the old list would now name a different entry.
    m->start_from_selected = -1;
    m->start_scan_info = info ? *info : PsxStartScanInfo{};
}

int launcher_model_start_count(const LauncherModel* m) {
    return list_on(m) ? m->start_from_count : 0;
}

const LauncherStartEntry* launcher_model_start_entry(const LauncherModel* m, int index) {
    if (!list_on(m) || index < 0 || index >= m->start_from_count) return nullptr;
    return &m->start_from[index];
}

int launcher_model_start_selected(const LauncherModel* m) {
    if (!list_on(m)) return -1;
    const int selected = m->start_from_selected;
    return selected >= 0 && selected < m->start_from_count ? selected : -1;
}

const PsxStartScanInfo* launcher_model_start_scan_info(const LauncherModel* m) {
    return m ? &m->start_scan_info : nullptr;
}

void launcher_model_start_sync(LauncherModel* m) {
    if (m && m->settings.record_replay) m->start_from_selected = -1;
}

int launcher_model_start_handover(const LauncherModel* m, int* slot, const char** path) {
    if (slot) *slot = -1;
    if (path) *path = nullptr;
    // No selection gives index -1, which the lookup turns into null, so one test covers a null
    // model, a hidden list and no choice.
    const LauncherStartEntry* e = launcher_model_start_entry(m, launcher_model_start_selected(m));
    if (!e) return 0;
    if (e->kind == 1 && e->slot >= 0) {
        if (slot) *slot = e->slot;
        return 1;
    }
    if (e->kind == 2 && e->path[0]) {
        if (path) *path = e->path;
        return 2;
    }
    return 0;
}

void psx_start_from_load(LauncherModel* m, const char* root, const char* saves) {
    if (!launcher_model_start_from_available(m)) return;
    std::vector<LauncherStartEntry> entries(kStartEntriesMax);
    std::string folder;
    if (saves)
        folder = saves;
    else if (root)
        folder = (std::filesystem::path(root) / "saves").string();
    PsxStartScanInfo info{};
    const int count = psx_start_scan(folder.c_str(), root, entries.data(), kStartEntriesMax, &info);
    launcher_model_set_start_entries(m, entries.data(), count, &info);
}

void psx_start_from_vars(const LauncherModel* m, int plain_start, PsxStartFromVars* out) {
    if (!out) return;
    for (int i = 0; i < 2; ++i) {
        out->vars[i].name = kVarNames[i];
        out->vars[i].value[0] = 0;
    }
    if (plain_start) return;
    int slot = -1;
    const char* path = nullptr;
    // `path` is non-null only for kind 2, so its length may be taken only behind the kind test.
    const int kind = launcher_model_start_handover(m, &slot, &path);
    if (kind == 1) snprintf(out->vars[0].value, sizeof out->vars[0].value, "%d", slot);
    // A path that does not fit is not handed over rather than handed over cut.
    if (kind == 2 && strlen(path) < sizeof out->vars[1].value)
        memcpy(out->vars[1].value, path, strlen(path) + 1);
}

void psx_start_from_apply(const LauncherModel* m, int plain_start) {
    PsxStartFromVars vars;
    psx_start_from_vars(m, plain_start, &vars);
    for (int i = 0; i < 2; ++i) {
        // Changing from a save state to a replay empties the slot variable, and removing it here
        // keeps the game from receiving both. A variable this process never set is left alone.
        if (vars.vars[i].value[0]) {
            setenv(vars.vars[i].name, vars.vars[i].value, 1);
            g_set_by_us[i] = true;
        } else if (g_set_by_us[i]) {
            unsetenv(vars.vars[i].name);
            g_set_by_us[i] = false;
        }
    }
}
