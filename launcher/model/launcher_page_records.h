// The pages' state that holds strings and tables, so it cannot sit in the zero-filled LauncherModel: the
// model points at each record, the page that first needs one makes it through the functions below, and
// `launcher_model_release` frees it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct LauncherModel;

// An integer widget's value while the player types or drags it, and the option text it was taken from: a
// value changed elsewhere replaces an unfinished edit, an edit survives the frames in which it is made.
struct LauncherModIntegerEdit {
    int64_t value = 0;
    std::string source;
};

// The Mods page's integer edits, by the widget's ImGui id.
struct LauncherModIntegerEdits {
    std::unordered_map<uint32_t, LauncherModIntegerEdit> table;
};

// The lobby's "Mod files needed" popup: whether it is open, and the missing files it saw last.
struct LauncherLobbyFilesPopup {
    std::string seen;
    bool open = false;
};

// The model's record, made on first use.
LauncherModIntegerEdits& launcher_mods_page_integer_edits(LauncherModel* model);
LauncherLobbyFilesPopup& launcher_lobby_files_popup(LauncherModel* model);
