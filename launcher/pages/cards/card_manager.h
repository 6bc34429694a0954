// The Memory Card Manager's working half: its one group of state, opening and shutting it down, `command`
// through which every change to a card goes, the operations built on it, the unsaved-changes guard that
// stands between the player and a lost draft, and the file requests it records for the frame loop to serve
// outside the ImGui frame. The drawing is card_manager_draw.cpp. Everything runs on the launcher's UI
// thread; every service call is synchronous.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "launcher/pages/cards/card_picker.h"
#include "launcher/pages/cards/card_view.h"
#include "launcher/port/launcher_ng_capi.h"
#include "launcher/window/imgui_compat.h"

struct LauncherModel;

namespace card_manager_ui {

// A failed card operation; its text is what the manager shows in `notice`.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A revision argument of all ones stands for the slot's current revision.
constexpr uint64_t kCurrentRevision = ~uint64_t{0};

// The guard's actions.
enum GuardAction : int32_t {
    kGuardNone = 0,
    kGuardOpen = 1,    // open the card file `path` in `slot` (a file the player chose)
    kGuardRefresh = 2, // read the card file `path` of `slot` again
    kGuardClose = 3,   // close the manager
    kGuardQuit = 4,    // close the manager because the launcher is quitting
};

struct Guard {
    int32_t action = kGuardNone;
    int32_t slot = 0;
    std::filesystem::path path;
    std::function<void()> then; // runs after a successful open
    bool shown = false;         // its popup is open
};

struct SavePrompt {
    bool requested = false;
    bool shown = false;
    int32_t slot = 0;
    uint64_t revision = 0;        // the draft's when the save was asked for
    std::filesystem::path target; // empty: save the card in place
};

struct DeletePrompt {
    bool requested = false;
    bool shown = false;
    cardview::Drag entry{-1, 0, 0};
    std::string file;  // the save's name in the card directory
    std::string title; // the save's title
};

// The one file request that waits for the frame loop.
struct Picker {
    bool pending = false;
    int32_t kind = 0; // a cardpicker::Kind
    std::filesystem::path start;
    std::function<void(const std::filesystem::path&)> on_pick;
};

// Whether the view's selection names one of its saves.
inline bool names_save(const cardview::View& view) {
    return view.selection >= 0 && static_cast<size_t>(view.selection) < view.card.saves.size();
}

// The manager's one record: the model owns it (`manager`), every operation is one of its functions, and
// the callbacks it keeps for later (a guard's `then`, a picker's `on_pick`) point back at it.
struct Manager {
    const ZorvatCardServiceApi* api = nullptr; // null when shut down
    void* service = nullptr;                   // the service handle; null when none
    cardview::View cards[2];
    std::string notice;      // the manager's status line
    bool open = false;       // the modal is open
    bool exit_ready = false; // closed after a quit request: the launcher may quit now
    bool details = false;    // the "Save details" dialog is open
    int32_t details_slot = 0;
    Guard guard;
    SavePrompt save_prompt;
    DeletePrompt delete_prompt;
    Picker picker;

    // Runs an action whose failure (a refused request, a pending file request) belongs in `notice`,
    // replacing what was there; true when it succeeded.
    template <typename Action>
    bool noting(Action&& action) {
        try {
            action();
            return true;
        } catch (const std::exception& e) {
            notice = e.what();
            return false;
        }
    }

    // One request to the service, then both slots read back. Throws Failure with the service's text, or "No
    // card service" without a handle.
    void command(ZorvatCardOp op, int slot, uint64_t index, int target_slot,
                 const std::filesystem::path& path, bool confirmed, uint64_t revision);

    // The save panel's "Open Memory Card Manager": a new service handle and the model's two card files.
    // Does nothing while the manager is open.
    void open_manager(LauncherModel* model);
    // Saves the slot's draft in place (empty target) or as `target`; the outcome is in `notice`.
    bool save_now(int slot, const std::filesystem::path& target);
    void copy_entry(const cardview::Drag& drag, int target_slot);
    // Copies the slot's selected save to the other slot, asking for a card file there first when it has none.
    void copy_selected(int slot);
    // Carries out the guard's pending action (see Guard).
    void continue_guard();
    // Arms the guard for an action; opens and refreshes go ahead at once unless the slot's draft is dirty, a
    // close or quit always asks `continue_guard`.
    void start_guard(int32_t action, int slot, const std::filesystem::path& path, std::function<void()> then);

    // The unsaved-changes prompt's answers, for the guard's slot.
    void keep_editing();
    void discard_changes();
    void save_and_continue();
    void save_as_and_continue();
    // The save and delete confirmations' answers.
    void answer_save();
    void answer_delete();
    // A backup folder chosen for place 0 (primary) or 1 (secondary); an empty folder changes nothing.
    void set_backup_folder(int which, const std::filesystem::path& folder);

    // Records a file request for the frame loop; throws Failure while one is pending.
    void pick(int32_t kind, const std::filesystem::path& start,
              std::function<void(const std::filesystem::path&)> on_pick);
    void request_open(int slot, std::function<void()> then);
    void request_save(int slot);
    void request_export(int slot);
    void request_import(int slot);
    // The frame loop's part, after presenting: takes the pending request out and runs the dialog (`choose`,
    // by default cardpicker::choose with the desktop dialog, whose built-in browser may answer in a later
    // frame); its failure, or one of the operation run with the chosen file, ends in `notice`.
    void serve_picker(const std::function<cardpicker::Result(const cardpicker::Request&)>& choose = {});

    // Destroys the handle and resets everything to a closed manager.
    void shutdown();

    // The drawing (card_manager_draw.cpp): the modal, once a frame while `open`; one card pane of the given
    // size; the save details, save confirmation, delete confirmation and unsaved changes, in that order.
    void draw(LauncherModel* model);
    void pane(int slot, ImVec2 size);
    void dialogs();

private:
    void note_open_failure(int slot, const std::filesystem::path& path, const std::string& text);
    void release_service();
    void ask_delete(int slot);
    void show_details(int slot);
    void save_table(int slot);
    void status(int slot);
    void details_dialog();
    void save_dialog();
    void delete_dialog();
    void guard_dialog();
    void backup_locations(LauncherModel* model);
};

// The model's manager, made on first use; `launcher_model_release` frees it. Its state lasts as long as the
// model; the service handle only while the manager is open (the frame loop's end shuts it down).
Manager& manager(LauncherModel* model);

} // namespace card_manager_ui
