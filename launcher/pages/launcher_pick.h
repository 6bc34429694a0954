// Choosing files and folders: every page describes what it wants in a PickRequest and hands it to ui_pick,
// which asks the desktop dialog (the launcher's own dialog window) or the built-in browser below, and
// answers through the request's callable: the chosen path, or null when the player cancelled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

enum PickKind : int32_t {
    PickOpenFile = 0,  // one existing file: the open-file dialog
    PickManyFiles = 1, // several files (and optionally the folder): always the built-in browser
    PickSaveFile = 2,  // a new or existing file name: the save-file dialog
    PickFolder = 3,    // a folder: the folder dialog
};

// One request; it owns its texts, patterns and callables and is moved along, never copied.
struct PickRequest {
    int32_t kind = PickOpenFile;
    std::string title;                 // empty: the kind's default title
    std::vector<std::string> patterns; // "*.bin"; empty: any file
    std::string filter_label;          // "BIOS image (.bin .rom)"; may be empty
    std::string start_path;            // a folder, or a file inside one; empty: the layer chooses
    bool inline_view = false;          // the built-in browser inside the setup wizard, not a modal
    std::function<void(const char*)> on_pick;
    bool allow_folder = false; // kind 1: the browser also offers the current folder
    std::function<void(std::vector<std::string>)> on_pick_many; // kind 1; an empty list is a cancel

    PickRequest() = default;
    PickRequest(PickRequest&&) = default;
    PickRequest& operator=(PickRequest&&) = default;
    PickRequest(const PickRequest&) = delete;
    PickRequest& operator=(const PickRequest&) = delete;
};

// Set the first time a desktop dialog failed to run; never cleared. Pages read it to explain the browser.
extern bool g_native_picker_failed;

// The desktop dialogs ui_pick asks: the launcher's own dialog window unless a test replaces them.
struct PickDialogs {
    int (*available)();
    // `start` is the folder to open in and `name` the file name proposed; either may be null.
    int (*pick_file)(const char* title, const char* start, const char* name, const char* const* patterns,
                     int count, const char* label, char* out, size_t size);
    int (*pick_save_file)(const char* title, const char* start, const char* name, const char* const* patterns,
                          int count, const char* label, char* out, size_t size);
    int (*pick_folder_in)(const char* title, const char* start, char* out, size_t size);
};
extern PickDialogs g_pick_dialogs;

void ui_pick(LauncherModel* model, PickRequest request);
void ui_pick_file(LauncherModel* model, const char* title, std::vector<std::string> patterns,
                  const char* filter_label, std::function<void(const char*)> on_pick);
void ui_pick_save_file(LauncherModel* model, const char* title, std::vector<std::string> patterns,
                       const char* filter_label, std::function<void(const char*)> on_pick);
void ui_pick_folder(LauncherModel* model, const char* title, std::function<void(const char*)> on_pick);

// --- The built-in browser: one request at a time, drawn as its own modal or inside the setup wizard.

struct BuiltinPickerState {
    bool open = false;
    bool inline_view = false;
    bool focus_file_field = false; // the file field takes the keyboard on the next frame it is drawn
    int32_t kind = PickOpenFile;
    char title[96] = "Select file";
    char folder[1024] = {};   // the folder listed; the player may edit it
    char selected[1024] = {}; // the clicked file, or the name typed for a save
    char message[256] = {};   // the warning under the listing
    bool overwrite_armed = false;
    std::vector<std::string> patterns;
    std::string description; // shown as "Showing: %s"
    std::function<void(const char*)> on_pick;
    bool allow_folder = false;
    std::vector<std::string> checked; // kind 1: ticked paths, in ticking order
    std::function<void(std::vector<std::string>)> on_pick_many;
};
extern BuiltinPickerState g_picker;

// One row of the listing, rebuilt every frame.
struct PickerEntry {
    std::string path;
    bool is_folder = false; // also for a link to a folder
};

// Starts serving the request, replacing (without calling) one still open. The model may be null; it only
// gives a start folder.
void open_builtin_picker(LauncherModel* model, PickRequest&& request);
// The body for one frame; in_popup: inside "##builtin_picker_modal", which it closes before it answers.
void draw_builtin_rom_picker_contents(LauncherModel* model, const LauncherTheme& theme, bool in_popup);
// The modal window "##builtin_picker_modal" (720 wide, centred) while a request is open and not inline;
// closes it once the request has ended.
void draw_builtin_picker_modal(LauncherModel* model, const LauncherTheme& theme);
void builtin_picker_finish(const char* path);
void builtin_picker_finish_many(std::vector<std::string> paths);
// ASCII case folded; "*", "*.*" and "" match all, "*rest" a name ending in rest, anything else the whole
// name. No other wildcard: "?" is a character.
bool picker_matches(const std::filesystem::path& path, const std::vector<std::string>& patterns);
// The folder's entries as the browser lists them: folders first, then by lower-cased name. False when the
// folder cannot be opened (one refused for lack of permission lists empty).
bool picker_list(const char* folder, int32_t kind, const std::vector<std::string>& patterns,
                 std::vector<PickerEntry>* entries);
// The main button ("Use selected file", "Save here", "Overwrite", "Use this folder") of kinds 0, 2 and 3:
// answers, or leaves a message and keeps the request open. True when it answered.
bool builtin_picker_press_main(bool in_popup);
// Enter in the folder field: clears the message, or says the folder cannot be opened.
void builtin_picker_folder_entered();
