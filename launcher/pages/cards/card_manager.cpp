/*
 * Turns card actions into single service requests and rebuilds `cards` from the service after each
 * one that succeeds. Actions that need a file come in two halves: a request function parks a
 * callback in `picker`, and `serve_picker` later runs it with the chosen path. Replacing an open
 * card, closing and quitting go through `guard`, which stays armed while a draft is dirty until an
 * answer calls `continue_guard` again. Copy, delete and export carry the revision seen when they
 * were asked for. `open_manager` must have obtained a service before `command` can work.
 */
#include "launcher/pages/cards/card_manager.h"

#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"

namespace card_manager_ui {

namespace {

// These are set only after `command` has returned without throwing, so they never cover a
// failure's text.
constexpr const char* kCopied = "Save copied to the other card draft. Use Save Card to write it.";
constexpr const char* kRemoved = "Save removed from the draft. Use Save Card to write changes.";
constexpr const char* kImported = "Save imported into the draft. Use Save Card to write changes.";
constexpr const char* kExported = "MCS exported. No card changed and no backup created.";

bool valid_slot(int slot) {
    return slot == 0 || slot == 1;
}

} // namespace

// A slot's card could not be opened: the text is the notice, and a slot with no card to show keeps it as
// the reason it is unavailable, beside the file that was tried.
void Manager::note_open_failure(int slot, const std::filesystem::path& path, const std::string& text) {
    notice = text;
    // `command` throws before it rebuilds the views, so after a failed open `loaded` still
    // describes the earlier card, which stays on show.
    if (!cards[slot].loaded) {
        cards[slot].reason = text;
        cards[slot].path = path;
    }
}

// The service lives while the manager is open: a closed manager holds no handle, nor the table, which the
// port may free once the launcher no longer shows the manager.
void Manager::release_service() {
    // With both pointers null a second call does nothing, so a finished close may be followed by
    // `shutdown`.
    if (api && service && api->destroy) api->destroy(service);
    service = nullptr;
    api = nullptr;
}

void Manager::command(ZorvatCardOp op, int slot, uint64_t index, int target_slot,
                      const std::filesystem::path& path, bool confirmed, uint64_t revision) {
    if (!api || !service || !api->run) throw Failure("No card service");
    if (!valid_slot(slot)) throw Failure("No such memory card slot");
    // Must outlive the `run` call, because the request holds only a pointer into it.
    const std::string utf8 = cardview::utf8_bytes(path);
    ZorvatCardRequest request{};
    request.op = op;
    request.slot = slot;
    request.target_slot = target_slot;
    request.confirmed = confirmed ? 1 : 0;
    request.index = index;
    request.revision = revision == kCurrentRevision ? cards[slot].revision : revision;
    request.path = utf8.c_str();
    char error[kZorvatCardErrorSize] = {};
    if (api->run(service, &request, error, sizeof error) == 0) {
        // The buffer starts zeroed and its last byte is forced to zero, so the text ends inside it
        // whatever the service wrote.
        error[sizeof error - 1] = 0;
        throw Failure(error);
    }
    // Both slots are read back because a request may change the other one: a copy from slot 0
    // alters the draft in slot 1.
    for (int s = 0; s < 2; ++s)
        cardview::rebuild(cards[s], api, service, s);
}

void Manager::open_manager(LauncherModel* model) {
    if (open) return;
    notice.clear();
    exit_ready = false;
    details = false;
    // Starts from a closed manager: an earlier handle, its views and any prompt or file request
    // still waiting are dropped first.
    shutdown();
    const ZorvatCardServiceApi* table = model ? model->card_service : nullptr;
    if (!table || table->version != kZorvatCardServiceVersion) {
        notice = "No card service";
        return;
    }
    api = table;
    service = api->create ? api->create() : nullptr;
    if (!service) {
        notice = "Cannot create card service";
        return;
    }
    for (int slot = 0; slot < 2; ++slot) {
        const char* stored = model->settings.memcard_path[slot];
        // The length is capped at one byte less than the array, so a setting without a terminator
        // is not read past its end.
        const std::filesystem::path path(
            std::string(stored, strnlen(stored, sizeof model->settings.memcard_path[slot] - 1)));
        // Each slot is tried on its own: a card that fails to open leaves its reason behind and
        // the manager still opens.
        try {
            command(ZORVAT_CARD_OP_OPEN, slot, 0, 0, path, false, kCurrentRevision);
            cards[slot].selection = -1;
        } catch (const std::exception& e) {
            note_open_failure(slot, path, e.what());
        }
    }
    open = true;
}

// A failure, a bad slot included, returns false with its text in `notice`, so callers go on only
// when the result is true.
bool Manager::save_now(int slot, const std::filesystem::path& target) {
    const bool saved = noting([&] {
        command(target.empty() ? ZORVAT_CARD_OP_SAVE : ZORVAT_CARD_OP_SAVE_AS, slot, 0, 0, target, true,
                kCurrentRevision);
    });
    if (saved) notice = "Memory Card " + std::to_string(slot + 1) + " saved. Backups verified.";
    return saved;
}

void Manager::copy_entry(const cardview::Drag& drag, int target_slot) {
    if (noting([&] {
            command(ZORVAT_CARD_OP_COPY, drag.slot, drag.index, target_slot, {}, false, drag.revision);
        }))
        notice = kCopied;
}

void Manager::copy_selected(int slot) {
    if (!valid_slot(slot)) return;
    const cardview::View& view = cards[slot];
    if (!names_save(view)) return;
    // Flips between the two slots: 0 gives 1 and 1 gives 0.
    const int other = slot ^ 1;
    const cardview::Drag drag{slot, static_cast<uint64_t>(view.selection), view.revision};
    if (cards[other].loaded) {
        copy_entry(drag, other);
        return;
    }
    // The copy waits until a file has been chosen and opened in the other slot. `drag` is captured
    // by value, so a selection changed meanwhile does not change what is copied.
    noting([&] { request_open(other, [this, drag, other] { copy_entry(drag, other); }); });
}

void Manager::continue_guard() {
    switch (guard.action) {
    case kGuardClose:
    case kGuardQuit:
        for (int slot = 0; slot < 2; ++slot)
            if (cards[slot].dirty) {
                // The action stays armed and the prompt now concerns this slot. With both drafts
                // dirty slot 0 is asked about first; once it is settled, the next call stops at
                // slot 1.
                guard.slot = slot;
                return;
            }
        open = false;
        details = false;
        exit_ready = guard.action == kGuardQuit;
        guard.action = kGuardNone;
        release_service();
        return;
    case kGuardOpen:
    case kGuardRefresh: {
        const int slot = guard.slot;
        if (!valid_slot(slot)) {
            guard = {};
            return;
        }
        try {
            // Dirtiness is not tested here: `start_guard` holds a dirty slot back, and the
            // prompt's answers save or discard before they call this.
            command(ZORVAT_CARD_OP_OPEN, slot, 0, 0, guard.path, false, kCurrentRevision);
        } catch (const std::exception& e) {
            note_open_failure(slot, guard.path, e.what());
            // Left armed, the guard would ask about unsaved changes of a draft that has none.
            if (!cards[slot].dirty) {
                guard.action = kGuardNone;
                guard.then = nullptr;
            }
            return;
        }
        guard.action = kGuardNone;
        cards[slot].selection = -1;
        // Moved out and cleared before it runs, so a callback that arms the guard again does not
        // have its new state wiped afterwards.
        std::function<void()> then = std::move(guard.then);
        guard.then = nullptr;
        if (then) then();
        return;
    }
    default: return;
    }
}

void Manager::start_guard(int32_t action, int slot, const std::filesystem::path& path,
                          std::function<void()> then) {
    if (!valid_slot(slot)) return;
    guard.action = action;
    guard.slot = slot;
    guard.path = path;
    guard.then = std::move(then);
    guard.shown = false;
    if (action == kGuardClose || action == kGuardQuit) {
        // A close or quit may arrive while the manager is closed. It counts as open for the check,
        // and with no dirty draft `continue_guard` closes it at once, setting `exit_ready` for a
        // quit.
        open = true;
        continue_guard();
    } else if (!cards[slot].dirty) {
        continue_guard();
    }
}

// Slot, path and `then` may stay behind, since `start_guard` overwrites all of them before the
// next action.
void Manager::keep_editing() {
    guard.action = kGuardNone;
    guard.shown = false;
}

void Manager::discard_changes() {
    const int slot = guard.slot;
    if (!valid_slot(slot)) return;
    // A refused discard leaves the guard armed, so the question remains and the draft is not
    // replaced.
    if (!noting([&] { command(ZORVAT_CARD_OP_DISCARD, slot, 0, 0, {}, true, kCurrentRevision); })) return;
    cards[slot].selection = -1;
    continue_guard();
}

void Manager::save_and_continue() {
    if (save_now(guard.slot, {})) continue_guard();
}

void Manager::save_as_and_continue() {
    const int slot = guard.slot;
    if (!valid_slot(slot)) return;
    noting([&] {
        // The guard stays armed while the file is being chosen. A cancelled dialog never runs the
        // callback, so the unsaved-changes question still stands.
        pick(cardpicker::SaveCardAs, cards[slot].path, [this, slot](const std::filesystem::path& file) {
            if (save_now(slot, file)) continue_guard();
        });
    });
}

void Manager::answer_save() {
    const SavePrompt prompt = save_prompt;
    save_prompt.requested = false;
    if (!valid_slot(prompt.slot)) return;
    // The confirmation covers only the draft it was asked for: asked at revision 5 and answered at
    // 6, nothing is written.
    if (prompt.revision == cards[prompt.slot].revision)
        save_now(prompt.slot, prompt.target);
    else
        notice = "Draft changed after confirmation was opened; review and save again.";
}

void Manager::answer_delete() {
    const cardview::Drag entry = delete_prompt.entry;
    delete_prompt.requested = false;
    delete_prompt.shown = false;
    const bool removed = noting([&] {
        // An index is only meaningful for the revision it was taken from; after a change it could
        // name a different save, so the deletion is refused.
        if (!valid_slot(entry.slot) || entry.revision != cards[entry.slot].revision)
            throw Failure("Save selection changed; select it again");
        command(ZORVAT_CARD_OP_DELETE, entry.slot, entry.index, 0, {}, true, entry.revision);
    });
    if (removed) notice = kRemoved;
}

void Manager::set_backup_folder(int which, const std::filesystem::path& folder) {
    if ((which != 0 && which != 1) || folder.empty()) return;
    noting([&] {
        // Slot 0 is passed because `command` refuses anything but 0 or 1; `which` selects only the
        // operation.
        command(which == 0 ? ZORVAT_CARD_OP_SET_PRIMARY_BACKUP : ZORVAT_CARD_OP_SET_SECONDARY_BACKUP, 0, 0, 0,
                folder, false, kCurrentRevision);
    });
}

void Manager::pick(int32_t kind, const std::filesystem::path& start,
                   std::function<void(const std::filesystem::path&)> on_pick) {
    if (picker.pending) throw Failure("A file selection is already pending");
    picker.pending = true;
    picker.kind = kind;
    picker.start = start;
    picker.on_pick = std::move(on_pick);
}

// Throws when a file request is already pending, so callers need `noting` around it, as in
// `copy_selected`. The chosen file goes through the guard, which protects a dirty draft.
void Manager::request_open(int slot, std::function<void()> then) {
    if (!valid_slot(slot)) return;
    pick(cardpicker::OpenCard, cards[slot].path,
         [this, slot, then = std::move(then)](const std::filesystem::path& file) {
             start_guard(kGuardOpen, slot, file, then);
         });
}

void Manager::request_save(int slot) {
    if (!valid_slot(slot)) return;
    // Choosing a file writes nothing. It only raises the confirmation, with the revision of that
    // moment for `answer_save` to compare.
    pick(cardpicker::SaveCardAs, cards[slot].path, [this, slot](const std::filesystem::path& file) {
        save_prompt.requested = true;
        save_prompt.shown = false;
        save_prompt.slot = slot;
        save_prompt.revision = cards[slot].revision;
        save_prompt.target = file;
    });
}

void Manager::request_export(int slot) {
    if (!valid_slot(slot)) return;
    const cardview::View& view = cards[slot];
    if (!names_save(view)) return;
    // Index and revision are copied now, because the view may be rebuilt before the file is
    // chosen.
    const uint64_t index = static_cast<uint64_t>(view.selection);
    const uint64_t revision = view.revision;
    pick(cardpicker::ExportSave, cardpicker::export_proposal(view.path, view.card.saves[index].file),
         [this, slot, index, revision](const std::filesystem::path& file) {
             command(ZORVAT_CARD_OP_EXPORT, slot, index, 0, file, false, revision);
             notice = kExported;
         });
}

void Manager::request_import(int slot) {
    if (!valid_slot(slot)) return;
    pick(cardpicker::ImportSave, cards[slot].path.parent_path(),
         [this, slot](const std::filesystem::path& file) {
             command(ZORVAT_CARD_OP_IMPORT, slot, 0, 0, file, false, kCurrentRevision);
             notice = kImported;
         });
}

void Manager::serve_picker(const std::function<cardpicker::Result(const cardpicker::Request&)>& choose) {
    if (!picker.pending) return;
    auto on_pick =
        std::make_shared<std::function<void(const std::filesystem::path&)>>(std::move(picker.on_pick));
    const cardpicker::Request asked{picker.kind, cardview::utf8_bytes(picker.start)};
    // Cleared before the dialog runs, so the callback can record a new request and a dialog that
    // throws leaves none pending.
    picker = {};
    auto hand_over = [this, on_pick](const char* path) {
        // A null or empty path means no file, so nothing runs and `notice` is kept. The inner
        // `noting` catches the operation's failure even when the call comes after the outer one
        // has ended.
        if (path && path[0] && *on_pick) noting([&] { (*on_pick)(std::filesystem::path(path)); });
    };
    noting([&] {
        const cardpicker::Result result =
            choose ? choose(asked) : cardpicker::choose(asked, {}, {}, hand_over);
        if (!result.error.empty())
            notice = result.error;
        else
            hand_over(result.path.c_str());
    });
}

// Does not consult the guard: unsaved drafts are dropped without a question. Callers who want one
// use `start_guard` with a close or quit.
void Manager::shutdown() {
    release_service();
    cards[0] = {};
    cards[1] = {};
    notice.clear();
    open = false;
    exit_ready = false;
    details = false;
    details_slot = 0;
    picker = {};
    guard = {};
    save_prompt = {};
    delete_prompt = {};
}

Manager& manager(LauncherModel* model) {
    if (!model->card_manager) {
        model->card_manager = new Manager;
        // The matching delete is stored beside the pointer, so the model can free the manager
        // without knowing its type.
        model->card_manager_free = [](Manager* made) { delete made; };
    }
    return *model->card_manager;
}

} // namespace card_manager_ui
