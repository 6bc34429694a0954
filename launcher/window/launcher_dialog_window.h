// The launcher's own file and message dialogs: a small window of its own (SDL, OpenGL 3.3 and an ImGui
// context of its own) that lists a folder, filters by the caller's patterns and blocks until the player
// answers. The file-dialog functions reach it through a replaceable back end.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

enum class LauncherDialogKind { Open, Save, Folder, Message };

struct LauncherDialogRequest {
    LauncherDialogKind kind = LauncherDialogKind::Open;
    std::string title;
    std::string start;                 // the folder to open in; empty: the working folder
    std::string name;                  // the file name the name field proposes; may be empty
    std::vector<std::string> patterns; // "*.nes", "*"; empty: every file
    std::string filter;                // the text shown beside the list
    std::string message;               // Message only
};

// 1 when the dialog was shown (an empty answer is a cancel), 0 when it could not be shown.
using LauncherDialogBackend = int (*)(const LauncherDialogRequest& request, std::string* answer);
int launcher_dialog_show(const LauncherDialogRequest& request, std::string* answer);
// The window below by default; returns the previous back end.
LauncherDialogBackend launcher_set_dialog_backend(LauncherDialogBackend backend);

// The built-in dialog window.
int launcher_dialog_window(const LauncherDialogRequest& request, std::string* answer);

// What the window shows in one frame, for a hook that tests drive it with: it may change the folder or the
// name and press OK or Cancel. The window's GL context is current while the hook runs.
struct LauncherDialogView {
    const LauncherDialogRequest* request;
    std::string folder;
    std::vector<std::string> entries; // folders end in "/", shown first
    std::string name;                 // the name field
    int frame;
    bool ok, cancel;
    SDL_Window* window;
    // What held the keyboard's ring in the frame: an entry as listed, "name" (the name field), "OK", "Save",
    // "Cancel", "Up", "list" (the list as a whole) or "" (nothing shown).
    std::string ring;
};
using LauncherDialogFrameHook = void (*)(LauncherDialogView& view);
void launcher_dialog_set_frame_hook(LauncherDialogFrameHook hook);

// The entries of `folder` as the dialog lists them: folders (with "/") in name order, then the files that
// match a pattern, in name order. Hidden names are left out.
std::vector<std::string> launcher_dialog_entries(const std::string& folder,
                                                 const std::vector<std::string>& patterns, bool folders_only);
// A file name matches "*", "*.*" or a "*.ext" pattern of its last extension, without regard to case.
bool launcher_dialog_matches(const std::string& name, const std::vector<std::string>& patterns);
