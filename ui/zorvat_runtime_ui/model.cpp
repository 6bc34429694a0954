// The menu model: sections from the items' paths, pages with folders, the selection, navigation, values,
// the status line with its two-press confirmation, the text buffer, the backdrop and the toast.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/zorvat_runtime_ui.h"

namespace {

// Turns a flat item list into sections and nested folders without building a tree: a page is found
// afresh by matching item paths against the current section name and folder path. A row number on
// a page is a position in that walk, shared by navigation, row queries and value changes. Creation
// gathers the section names; afterwards input moves the selection and passes changes to the config
// callbacks, from which values are read back. Status text, its ticks and the pending confirmation
// change together, so a new message cancels a waiting confirmation. The section must be set before
// its page is walked.
constexpr const char* kDefaultSection = "Settings";

// A null or empty section falls back to the default, so the result holds at least one character.
// path_valid depends on that when it reads the character at length - 1.
const char* path_of(const ZorvatRuntimeUiItem* item) {
    return item->section && item->section[0] ? item->section : kDefaultSection;
}

// A path takes part when it does not begin with "/", holds no "//" and does not end with "/".
bool path_valid(const ZorvatRuntimeUiItem* item) {
    const char* path = path_of(item);
    const size_t length = std::strlen(path);
    return path[0] != '/' && path[length - 1] != '/' && !std::strstr(path, "//");
}

// "Video/Advanced/Shaders" gives 5, and a path without a slash gives its whole length. Used on
// full paths for section names and on the rest of a path for folder names.
size_t first_component_length(const char* path) {
    const char* slash = std::strchr(path, '/');
    return slash ? static_cast<size_t>(slash - path) : std::strlen(path);
}

// Copies at most size - 1 bytes and terminates; nothing for a zero size.
void copy_cut(char* out, size_t size, const char* text) {
    if (!size) return;
    if (!text) text = "";
    size_t length = std::strlen(text);
    // One byte is kept for the terminator: with size 4, "Video" becomes "Vid".
    if (length > size - 1) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
}

// With no sections at all this is false even for index 0, so it has to pass before
// sections[section] is read.
bool section_valid(const ZorvatRuntimeUi* ui) {
    return ui->section < ui->section_count;
}

// What follows the current page's path in an item's path: "" for an item of the page, "/..." for one in a
// folder below it, null for any other.
const char* below_page(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item) {
    if (!section_valid(ui) || !path_valid(item)) return nullptr;
    const char* path = path_of(item);
    const char* name = ui->sections[ui->section];
    const size_t name_length = std::strlen(name);
    // This compares a prefix only, so section "Video" also matches the path "Videos"; the test at
    // the end rejects that because the rest, "s", neither is empty nor starts with a slash.
    if (std::strncmp(path, name, name_length) != 0) return nullptr;
    path += name_length;
    if (ui->folder_path[0]) {
        // Inside a folder the item must go on below the section. With section "Video" and folder
        // path "Advanced", "Video/Advanced" gives "" and "Video/Advanced/Shaders" gives
        // "/Shaders".
        if (path[0] != '/') return nullptr;
        ++path;
        const size_t folder_length = std::strlen(ui->folder_path);
        if (std::strncmp(path, ui->folder_path, folder_length) != 0) return nullptr;
        path += folder_length;
    }
    return path[0] == 0 || path[0] == '/' ? path : nullptr;
}

// One entry of the current page: an item, or a folder named by `folder` of `folder_length` bytes.
struct Entry {
    // A null item marks a folder. The folder name points into the path of the item that introduced
    // it and is not terminated at its end, so it must be read together with folder_length.
    const ZorvatRuntimeUiItem* item;
    const char* folder;
    size_t folder_length;
};

// Walks the page's entries in item order; `visit` returns true to stop. Returns the number of entries seen.
template <typename Visit>
uint64_t walk_page(const ZorvatRuntimeUi* ui, Visit&& visit) {
    // The count doubles as the row number handed to visit. Skipped items and repeated folders do
    // not advance it, so rows stay consecutive from 0.
    uint64_t count = 0;
    const ZorvatRuntimeUiItem* items = ui->config.items;
    for (uint64_t i = 0; i < ui->config.item_count; ++i) {
        const char* rest = below_page(ui, &items[i]);
        if (!rest) continue;
        Entry entry{};
        if (rest[0] == 0) {
            entry.item = &items[i];
        } else {
            // A valid path has no "//" and no slash at its end, so at least one character follows
            // this slash and folder names are not empty.
            entry.folder = rest + 1;
            entry.folder_length = first_component_length(entry.folder);
            // A folder stands where its first item stands; later items under the same name add nothing.
            bool seen = false;
            // Repeats are found by rescanning the earlier items rather than keeping a list, so the
            // walk needs no memory but its cost grows with the square of the item count. Lengths
            // are compared first so that "Audio" and "AudioFx" stay two folders.
            for (uint64_t j = 0; j < i && !seen; ++j) {
                const char* other = below_page(ui, &items[j]);
                seen = other && other[0] == '/' && first_component_length(other + 1) == entry.folder_length &&
                       std::strncmp(other + 1, entry.folder, entry.folder_length) == 0;
            }
            if (seen) continue;
        }
        // The entry that stopped the walk is counted too, so a full count comes only from a
        // visitor that returns false throughout, as in zorvat_runtime_ui_page_entry_count.
        if (visit(count, entry)) return count + 1;
        ++count;
    }
    return count;
}

bool entry_at(const ZorvatRuntimeUi* ui, uint64_t row, Entry* out) {
    bool found = false;
    walk_page(ui, [&](uint64_t index, const Entry& entry) {
        // Returning true on the wanted row ends the walk early. For a row past the end, found
        // stays false and the caller's entry is left untouched.
        if (index != row) return false;
        *out = entry;
        found = true;
        return true;
    });
    return found;
}

bool same_key(const ZorvatRuntimeUiItem* a, const ZorvatRuntimeUiItem* b) {
    // Items match by key text, not by address, so a confirmation survives when the same key
    // arrives in another item object. A null key matches only another null key.
    if (!a->key || !b->key) return !a->key && !b->key;
    return std::strcmp(a->key, b->key) == 0;
}

void set_status_ticks(ZorvatRuntimeUi* ui, const char* text, uint32_t ticks) {
    copy_cut(ui->status, sizeof ui->status, text);
    // An empty or null text gets no ticks, so passing one removes the message at once.
    ui->status_ticks = ui->status[0] ? ticks : 0;
    ui->status_fraction = 0;
    // Every new message drops the waiting confirmation. Code that asks for one must therefore set
    // pending_confirm after this call, not before it.
    ui->pending_confirm = nullptr;
}

void clear_status(ZorvatRuntimeUi* ui) {
    ui->status[0] = 0;
    ui->status_ticks = 0;
    ui->status_fraction = 0;
    ui->pending_confirm = nullptr;
}

void show_page(ZorvatRuntimeUi* ui) {
    ui->in_section = 1;
    // The folder path must be emptied before the first row is chosen, because that choice walks
    // the page named by section and folder path together.
    ui->folder_path[0] = 0;
    ui->folder_depth = 0;
    zorvat_runtime_ui::select_first_row(ui);
}

// The section index is left alone, so the list comes back with the highlight on the section that
// was just left.
void to_section_list(ZorvatRuntimeUi* ui) {
    ui->in_section = 0;
    ui->selected = 0;
    ui->folder_path[0] = 0;
    ui->folder_depth = 0;
}

void close_menu(ZorvatRuntimeUi* ui) {
    // Text editing and a waiting confirmation end even if the menu is already closed; the steps
    // below run only when it was open.
    ui->editing_text = 0;
    if (ui->pending_confirm) clear_status(ui);
    if (!ui->open) return;
    ui->folder_path[0] = 0;
    ui->pointer_pressed = 0;
    ui->open = 0;
    ui->in_section = 0;
    ui->folder_depth = 0;
    // The callback comes after the state is updated, so code it calls already sees a closed menu.
    // The early return above keeps a second close from reporting again.
    if (ui->config.visibility) ui->config.visibility(ui->config.user_data, 0);
}

// Folders have no enabled state of their own and count as enabled, so skipping does not pass over
// them.
bool entry_enabled(const ZorvatRuntimeUi* ui, const Entry& entry) {
    return !entry.item || zorvat_runtime_ui_item_enabled(ui, entry.item);
}

// Moves the page selection by one with wrap-around; with the skip flag past disabled items, and nowhere
// when a whole round finds none.
void move_on_page(ZorvatRuntimeUi* ui, int direction) {
    const uint64_t count = zorvat_runtime_ui_page_entry_count(ui);
    if (!section_valid(ui) || count == 0) return;
    const bool skip = ui->config.nav_flags & ZORVAT_RUNTIME_UI_NAV_SKIP_DISABLED;
    // A selection beyond the page is treated as row 0 before the step: with 3 rows and a selection
    // of 7, down goes to row 1 and up goes to row 2.
    uint64_t row = ui->selected < count ? ui->selected : 0;
    // The limit of count tries ends the search after one full round. The last try is the starting
    // row itself, so a lone enabled row stays selected.
    for (uint64_t tries = 0; tries < count; ++tries) {
        row = direction < 0 ? (row == 0 ? count - 1 : row - 1) : (row + 1 >= count ? 0 : row + 1);
        Entry entry{};
        if (!skip || (entry_at(ui, row, &entry) && entry_enabled(ui, entry))) {
            ui->selected = row;
            return;
        }
    }
}

const char* prompt_of(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item) {
    // Prompts lie in an array parallel to owned_items, so an item's offset there is also its
    // prompt's index. An item from outside that array has no prompt, and its action runs on the
    // first press.
    if (!ui->owned_prompts || !ui->owned_items || item < ui->owned_items ||
        item >= ui->owned_items + ui->config.item_count)
        return nullptr;
    return ui->owned_prompts[item - ui->owned_items];
}

void applied(ZorvatRuntimeUi* ui, const char* status) {
    set_status_ticks(ui, status, kZorvatRuntimeUiSavedTicks);
}

// Works out the neighbouring value without storing it. The change flag turns false for kinds that
// have no steps and for a choice with no options; the caller then leaves the value alone.
int32_t next_value(const ZorvatRuntimeUiItem* item, int32_t value, int direction, bool* change) {
    *change = true;
    switch (item->kind) {
    case ZORVAT_RUNTIME_UI_TOGGLE: return value == 0 ? 1 : 0;
    case ZORVAT_RUNTIME_UI_RANGE: {
        // Steps below 1 count as 1. The sum is made in 64 bits so that a value near the 32-bit
        // limits cannot overflow before it is clamped.
        const int64_t step = item->step < 1 ? 1 : item->step;
        int64_t next = static_cast<int64_t>(value) + (direction < 0 ? -step : step);
        // Ranges stop at their ends instead of wrapping: with step 10 and maximum 100, 95 goes to
        // 105 and is cut to 100. The caller sees no difference on the next press and saves
        // nothing.
        if (next < item->min) next = item->min;
        if (next > item->max) next = item->max;
        return static_cast<int32_t>(next);
    }
    case ZORVAT_RUNTIME_UI_CHOICE: {
        // Without a choice count the number of options comes from the bounds: minimum 2 and
        // maximum 5 give 4.
        const int64_t n = item->choice_count ? static_cast<int64_t>(item->choice_count)
                                             : static_cast<int64_t>(item->max) - item->min + 1;
        if (n < 1) break;
        if (item->choice_values && item->choice_count) {
            // A value missing from the table is treated as the first option, so a step right from
            // it lands on the second one.
            int64_t index = 0;
            for (int64_t i = 0; i < n; ++i)
                if (item->choice_values[i] == value) {
                    index = i;
                    break;
                }
            // Going left adds n - 1 instead of subtracting 1, which keeps the remainder
            // non-negative: with 4 options, index 0 goes to (0 + 3) % 4 = 3.
            index = (index + (direction < 0 ? n - 1 : 1)) % n;
            return item->choice_values[index];
        }
        // Without a table the options are consecutive numbers from the minimum. With minimum 0 and
        // 3 options the last is 2, so right from 2 gives 3 and wraps to 0, while left from 0 gives
        // -1 and wraps to 2.
        const int64_t last = item->min + n - 1;
        int64_t next = static_cast<int64_t>(value) + (direction < 0 ? -1 : 1);
        if (next < item->min) next = last;
        if (next > last) next = item->min;
        return static_cast<int32_t>(next);
    }
    default: break;
    }
    *change = false;
    return value;
}

} // namespace

namespace zorvat_runtime_ui {

void item_value(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item,
                char out[kZorvatRuntimeUiRowTextSize]) {
    // The output is terminated before the argument check, so out itself must not be null while the
    // other two pointers may be.
    out[0] = 0;
    if (!ui || !item) return;
    if (item->kind == ZORVAT_RUNTIME_UI_ACTION) {
        copy_cut(out, kZorvatRuntimeUiRowTextSize, ">");
        return;
    }
    if (item->kind == ZORVAT_RUNTIME_UI_TEXT) {
        zorvat_runtime_ui_current_text(ui, item, out, kZorvatRuntimeUiRowTextSize);
        return;
    }
    int32_t value = 0;
    // A failed read shows as a question mark, so it cannot be mistaken for a real value such as 0
    // or "Off".
    if (!zorvat_runtime_ui_current_value(ui, item, &value)) {
        copy_cut(out, kZorvatRuntimeUiRowTextSize, "?");
        return;
    }
    if (item->kind == ZORVAT_RUNTIME_UI_TOGGLE) {
        copy_cut(out, kZorvatRuntimeUiRowTextSize, value ? "On" : "Off");
        return;
    }
    if (item->kind == ZORVAT_RUNTIME_UI_CHOICE && item->choice_labels) {
        const char* label = nullptr;
        // With a value table, labels are matched by position in the table; without one, by
        // distance from the minimum. With minimum 1, value 3 takes label 2. A value outside either
        // set, or a null label, shows "?".
        if (item->choice_values) {
            for (uint64_t i = 0; i < item->choice_count && !label; ++i)
                if (item->choice_values[i] == value) label = item->choice_labels[i];
        } else if (value >= item->min &&
                   static_cast<uint64_t>(static_cast<int64_t>(value) - item->min) < item->choice_count) {
            label = item->choice_labels[static_cast<int64_t>(value) - item->min];
        }
        copy_cut(out, kZorvatRuntimeUiRowTextSize, label ? label : "?");
        return;
    }
    std::snprintf(out, kZorvatRuntimeUiRowTextSize, "%d", value);
}

void select_first_row(ZorvatRuntimeUi* ui) {
    // Row 0 stays selected when skipping is off, when the page is empty or when none of its
    // entries is enabled.
    ui->selected = 0;
    if (!(ui->config.nav_flags & ZORVAT_RUNTIME_UI_NAV_SKIP_DISABLED)) return;
    walk_page(ui, [&](uint64_t index, const Entry& entry) {
        if (!entry_enabled(ui, entry)) return false;
        ui->selected = index;
        return true;
    });
}

} // namespace zorvat_runtime_ui

ZorvatRuntimeUi* zorvat_runtime_ui_create(const ZorvatRuntimeUiConfig* config) {
    if (!config || !config->items || config->item_count == 0) return nullptr;
    auto* ui = static_cast<ZorvatRuntimeUi*>(std::calloc(1, sizeof(ZorvatRuntimeUi)));
    if (!ui) return nullptr;
    // There cannot be more sections than items, so one slot per item is enough and the array does
    // not have to grow.
    ui->sections = static_cast<char**>(std::calloc(config->item_count, sizeof(char*)));
    if (!ui->sections) {
        std::free(ui);
        return nullptr;
    }
    // Only the config structure is copied. The items and strings it points to are used in place
    // and must live as long as the model.
    ui->config = *config;
    ui->backdrop_dim = 150.0f / 255.0f;
    ui->backdrop_opacity = 1.0f;
    for (uint64_t i = 0; i < config->item_count; ++i) {
        if (!path_valid(&config->items[i])) continue;
        const char* path = path_of(&config->items[i]);
        const size_t length = first_component_length(path);
        bool known = false;
        // Sections keep the order in which their names first appear. The length test is needed
        // because the path goes on after the name: "Video/Advanced" must match the stored "Video".
        for (uint64_t s = 0; s < ui->section_count && !known; ++s)
            known =
                std::strlen(ui->sections[s]) == length && std::strncmp(ui->sections[s], path, length) == 0;
        if (known) continue;
        char* name = static_cast<char*>(std::malloc(length + 1));
        if (!name) continue; // a name that cannot be copied is left out
        std::memcpy(name, path, length);
        name[length] = 0;
        ui->sections[ui->section_count++] = name;
    }
    return ui;
}

void zorvat_runtime_ui_destroy(ZorvatRuntimeUi* ui) {
    if (!ui) return;
    // The callback runs while the model is still whole, before any of its memory is released.
    if (ui->open && ui->config.visibility) ui->config.visibility(ui->config.user_data, 0);
    for (uint64_t s = 0; s < ui->section_count; ++s)
        std::free(ui->sections[s]);
    // The structure came zeroed from calloc, so owned arrays that were not set are null, and free
    // ignores null.
    std::free(ui->sections);
    std::free(ui->owned_items);
    std::free(ui->owned_view_mode_labels);
    std::free(ui->owned_view_mode_values);
    std::free(ui->owned_prompts);
    std::free(ui);
}

int32_t zorvat_runtime_ui_is_open(const ZorvatRuntimeUi* ui) {
    return ui ? ui->open : 0;
}

void zorvat_runtime_ui_open(ZorvatRuntimeUi* ui) {
    if (!ui) return;
    // This runs even when the menu is already open, which takes it back to the section list
    // without a second visibility callback.
    to_section_list(ui);
    if (ui->open) return;
    ui->pointer_pressed = 0;
    ui->open = 1;
    if (ui->config.visibility) ui->config.visibility(ui->config.user_data, 1);
}

void zorvat_runtime_ui_close(ZorvatRuntimeUi* ui) {
    if (ui) close_menu(ui);
}

int zorvat_runtime_ui_handle_input(ZorvatRuntimeUi* ui, uint32_t input, int32_t pressed, int32_t repeat) {
    if (!ui) return 0;
    // An input can change the page or selection under a held pointer, so an unfinished press is
    // dropped and its later release does nothing.
    ui->pointer_pressed = 0;
    if (!ui->open) {
        // While closed, only a fresh press of the open input is taken. Returning 0 leaves other
        // input to the caller.
        if (input != ZORVAT_RUNTIME_UI_INPUT_OPEN || !pressed || repeat) return 0;
        to_section_list(ui);
        ui->open = 1;
        if (ui->config.visibility) ui->config.visibility(ui->config.user_data, 1);
        return 1;
    }
    // An open menu reports releases and unknown inputs as handled although it does nothing with
    // them.
    if (!pressed || input > ZORVAT_RUNTIME_UI_INPUT_ACCEPT) return 1;
    switch (input) {
    case ZORVAT_RUNTIME_UI_INPUT_OPEN:
        if (!repeat) close_menu(ui);
        break;
    case ZORVAT_RUNTIME_UI_INPUT_BACK:
        // Back goes one level at a time, from folder to parent, page to section list, list to
        // closed. Ignoring repeats keeps a held key from running through all of them.
        if (repeat) break;
        if (!ui->in_section) {
            close_menu(ui);
        } else if (ui->folder_path[0]) {
            zorvat_runtime_ui_leave_folder(ui);
        } else {
            to_section_list(ui);
        }
        break;
    case ZORVAT_RUNTIME_UI_INPUT_UP:
    case ZORVAT_RUNTIME_UI_INPUT_DOWN: {
        const int direction = input == ZORVAT_RUNTIME_UI_INPUT_UP ? -1 : 1;
        if (ui->in_section) {
            move_on_page(ui, direction);
        } else if (ui->section_count == 0) {
            ui->section = 0;
        } else if (direction < 0) {
            // An index past the end goes to the last section here and to the first one when moving
            // down, so either direction brings it back into range.
            ui->section = ui->section == 0 || ui->section >= ui->section_count ? ui->section_count - 1
                                                                               : ui->section - 1;
        } else {
            ui->section = ui->section + 1 >= ui->section_count ? 0 : ui->section + 1;
        }
        break;
    }
    case ZORVAT_RUNTIME_UI_INPUT_ACCEPT:
        if (ui->in_section) {
            zorvat_runtime_ui_adjust_current(ui, 1, 1, repeat);
        } else if (!repeat && section_valid(ui)) {
            show_page(ui);
        }
        break;
    case ZORVAT_RUNTIME_UI_INPUT_LEFT:
    case ZORVAT_RUNTIME_UI_INPUT_RIGHT:
        if (ui->in_section)
            zorvat_runtime_ui_adjust_current(ui, input == ZORVAT_RUNTIME_UI_INPUT_LEFT ? -1 : 1, 0, repeat);
        break;
    default: break;
    }
    return 1;
}

void zorvat_runtime_ui_adjust_current(ZorvatRuntimeUi* ui, int direction, int32_t accept, int32_t repeat) {
    Entry entry{};
    if (!section_valid(ui) || !entry_at(ui, ui->selected, &entry)) return;
    // A folder reacts only to a first accept press; left, right and repeats leave it closed.
    if (!entry.item) {
        if (accept && !repeat && ui->folder_depth <= 7 && entry.folder_length > 0)
            zorvat_runtime_ui_enter_folder(ui, ui->selected);
        return;
    }
    const ZorvatRuntimeUiItem* item = entry.item;
    if (!zorvat_runtime_ui_item_enabled(ui, item)) return;
    const ZorvatRuntimeUiConfig& config = ui->config;
    if (item->kind == ZORVAT_RUNTIME_UI_ACTION) {
        if (!accept || repeat || !config.run_action) return;
        if (const char* prompt = prompt_of(ui, item)) {
            // The second press counts only for the same key and while the prompt still has ticks
            // left. After that the prompt is shown again, as for a first press.
            if (ui->pending_confirm && same_key(ui->pending_confirm, item) && ui->status_ticks > 0) {
                ui->pending_confirm = nullptr;
            } else {
                set_status_ticks(ui, prompt, kZorvatRuntimeUiMessageTicks);
                // Must follow set_status_ticks, which clears this field.
                ui->pending_confirm = item;
                return;
            }
        }
        // "Done" replaces the prompt only when the callback reports success; on failure no message
        // is set here.
        if (config.run_action(config.user_data, item)) applied(ui, "Done");
        return;
    }
    if (item->kind == ZORVAT_RUNTIME_UI_TEXT) {
        if (!accept || repeat) return;
        // Editing starts from the current text, loaded into the model's own buffer; the item
        // changes only later, through zorvat_runtime_ui_commit_text.
        zorvat_runtime_ui_current_text(ui, item, ui->text, sizeof ui->text);
        ui->editing_text = 1;
        return;
    }
    if (!config.set_value) return;
    int32_t value = 0;
    if (!zorvat_runtime_ui_current_value(ui, item, &value)) return;
    // A held key would flip a toggle back and forth, so repeats are dropped here, while ranges and
    // choices accept them.
    if (item->kind == ZORVAT_RUNTIME_UI_TOGGLE && repeat) return;
    bool change = false;
    const int32_t next = next_value(item, value, direction, &change);
    // A step that leads nowhere, such as right at a range's maximum, neither calls the setter nor
    // shows "Saved".
    if (!change || next == value) return;
    // Save runs only after the setter has accepted the value, so a refused change is not written
    // out.
    if (config.set_value(config.user_data, item, next)) {
        applied(ui, "Saved");
        if (config.save) config.save(config.user_data);
    }
}

void zorvat_runtime_ui_enter_section(ZorvatRuntimeUi* ui, uint64_t section) {
    if (!ui || section >= ui->section_count) return;
    ui->section = section;
    show_page(ui);
}

void zorvat_runtime_ui_leave_section(ZorvatRuntimeUi* ui) {
    if (ui) to_section_list(ui);
}

int32_t zorvat_runtime_ui_open_section(ZorvatRuntimeUi* ui, const char* name) {
    if (!ui || !name) return 0;
    for (uint64_t s = 0; s < ui->section_count; ++s) {
        if (std::strcmp(ui->sections[s], name) != 0) continue;
        // Opening returns to the section list, so it has to come before the section is entered;
        // the other order would leave the page again.
        zorvat_runtime_ui_open(ui);
        zorvat_runtime_ui_enter_section(ui, s);
        return 1;
    }
    return 0;
}

int32_t zorvat_runtime_ui_enter_folder(ZorvatRuntimeUi* ui, uint64_t row) {
    if (!ui || ui->folder_depth >= kZorvatRuntimeUiMaxFolderDepth) return 0;
    Entry entry{};
    if (!entry_at(ui, row, &entry) || entry.item || entry.folder_length == 0) return 0;
    const size_t used = std::strlen(ui->folder_path);
    // The separator is counted only below an existing folder: adding "Bc" to "A" takes 3 bytes and
    // gives "A/Bc". A name that does not fit is refused before anything changes.
    const size_t added = (used ? 1 : 0) + entry.folder_length;
    if (used + added > kZorvatRuntimeUiFolderPathSize - 1) return 0;
    // The name points into an item's path, not into the folder path, so appending cannot overlap it.
    char* end = ui->folder_path + used;
    if (used) *end++ = '/';
    std::memcpy(end, entry.folder, entry.folder_length);
    end[entry.folder_length] = 0;
    // The row is remembered per level, so leaving the folder can select the folder's own row
    // again.
    ui->folder_rows[ui->folder_depth++] = row;
    zorvat_runtime_ui::select_first_row(ui);
    return 1;
}

int32_t zorvat_runtime_ui_leave_folder(ZorvatRuntimeUi* ui) {
    if (!ui || !ui->folder_path[0]) return 0;
    // Cutting at the last slash leaves the parent: "A/Bc" becomes "A". Without a slash the parent
    // is the section page, whose folder path is empty.
    char* slash = std::strrchr(ui->folder_path, '/');
    if (slash) {
        *slash = 0;
    } else {
        ui->folder_path[0] = 0;
    }
    if (ui->folder_depth > 0) {
        ui->selected = ui->folder_rows[--ui->folder_depth];
    } else {
        ui->selected = 0;
    }
    return 1;
}

void zorvat_runtime_ui_page_title(const ZorvatRuntimeUi* ui, char* buffer, size_t size) {
    if (!buffer || !size) return;
    buffer[0] = 0;
    if (!ui || !section_valid(ui)) return;
    size_t at = 0;
    // A character goes in only while five bytes remain, so a " > " and the terminator always fit.
    auto put = [&](const char* text) {
        // With a buffer of 8 bytes, "Video" stops at "Vide", because only four bytes would remain.
        // The result is then false, so nothing more is appended after a cut name.
        for (; *text && size - at >= 5; ++text) {
            if (*text == '/') {
                std::memcpy(buffer + at, " > ", 3);
                at += 3;
            } else {
                buffer[at++] = *text;
            }
        }
        return *text == 0;
    };
    if (put(ui->sections[ui->section]) && ui->folder_path[0]) {
        // The lone slash goes through the same replacement, so section "Video" and folder path
        // "Advanced/Shaders" read "Video > Advanced > Shaders".
        if (put("/")) put(ui->folder_path);
    }
    buffer[at] = 0;
}

uint64_t zorvat_runtime_ui_page_entry_count(const ZorvatRuntimeUi* ui) {
    if (!ui || !section_valid(ui)) return 0;
    return walk_page(ui, [](uint64_t, const Entry&) { return false; });
}

const ZorvatRuntimeUiItem* zorvat_runtime_ui_page_entry(const ZorvatRuntimeUi* ui, uint64_t row, char* buffer,
                                                        size_t size) {
    if (buffer && size) buffer[0] = 0;
    Entry entry{};
    // A missing row and a folder both return null. For a folder the buffer receives the name, cut
    // to fit; for a missing row it stays empty.
    if (!ui || !entry_at(ui, row, &entry)) return nullptr;
    if (entry.item) return entry.item;
    if (buffer && size) {
        const size_t length = entry.folder_length < size - 1 ? entry.folder_length : size - 1;
        std::memcpy(buffer, entry.folder, length);
        buffer[length] = 0;
    }
    return nullptr;
}

uint64_t zorvat_runtime_ui_view_row_count(const ZorvatRuntimeUi* ui) {
    if (!ui) return 0;
    return ui->in_section ? zorvat_runtime_ui_page_entry_count(ui) : ui->section_count;
}

uint64_t zorvat_runtime_ui_view_selected_row(const ZorvatRuntimeUi* ui) {
    if (!ui) return 0;
    return ui->in_section ? ui->selected : ui->section;
}

int32_t zorvat_runtime_ui_view_row(const ZorvatRuntimeUi* ui, uint64_t row, ZorvatRuntimeUiRow* out) {
    if (!ui || !out) return 0;
    if (!ui->in_section) {
        // A row past the end returns 0 and leaves the caller's structure as it was; it is cleared
        // only once the row is known to exist.
        if (row >= ui->section_count) return 0;
        *out = {};
        out->enabled = 1;
        copy_cut(out->label, sizeof out->label, ui->sections[row]);
        return 1;
    }
    Entry entry{};
    if (!entry_at(ui, row, &entry)) return 0;
    *out = {};
    out->enabled = 1;
    if (!entry.item) {
        const size_t length =
            entry.folder_length < sizeof out->label - 1 ? entry.folder_length : sizeof out->label - 1;
        std::memcpy(out->label, entry.folder, length);
        out->label[length] = 0;
        return 1;
    }
    out->item = entry.item;
    copy_cut(out->label, sizeof out->label, entry.item->label);
    out->enabled = zorvat_runtime_ui_item_enabled(ui, entry.item);
    zorvat_runtime_ui::item_value(ui, entry.item, out->value);
    return 1;
}

uint64_t zorvat_runtime_ui_section_item_count(const ZorvatRuntimeUi* ui, uint64_t section) {
    if (!ui || section >= ui->section_count) return 0;
    uint64_t count = 0;
    for (uint64_t i = 0; i < ui->config.item_count; ++i)
        if (path_valid(&ui->config.items[i]) &&
            std::strcmp(path_of(&ui->config.items[i]), ui->sections[section]) == 0)
            ++count;
    return count;
}

const ZorvatRuntimeUiItem* zorvat_runtime_ui_section_item(const ZorvatRuntimeUi* ui, uint64_t section,
                                                          uint64_t n) {
    if (!ui || section >= ui->section_count) return nullptr;
    for (uint64_t i = 0; i < ui->config.item_count; ++i) {
        const ZorvatRuntimeUiItem* item = &ui->config.items[i];
        // The order of the tests matters: n counts down only on items that belong to the section,
        // and reaching 0 picks the item.
        if (path_valid(item) && std::strcmp(path_of(item), ui->sections[section]) == 0 && n-- == 0)
            return item;
    }
    return nullptr;
}

int32_t zorvat_runtime_ui_item_enabled(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item) {
    // The window's scale means nothing while the window fills a screen.
    if (item->key && std::strcmp(item->key, "display.window_scale") == 0) {
        // Only the first item with the fullscreen key is asked. If there is none, or its value
        // cannot be read, the decision passes to the config's own check.
        for (uint64_t i = 0; i < ui->config.item_count; ++i) {
            const ZorvatRuntimeUiItem* other = &ui->config.items[i];
            if (!other->key || std::strcmp(other->key, "display.fullscreen") != 0) continue;
            int32_t fullscreen = 0;
            if (zorvat_runtime_ui_current_value(ui, other, &fullscreen) && fullscreen != 0) return 0;
            break;
        }
    }
    if (!ui->config.is_enabled) return 1;
    return ui->config.is_enabled(ui->config.user_data, item) ? 1 : 0;
}

int32_t zorvat_runtime_ui_current_value(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item,
                                        int32_t* value) {
    if (!ui->config.get_value || !value) return 0;
    return ui->config.get_value(ui->config.user_data, item, value) ? 1 : 0;
}

void zorvat_runtime_ui_current_text(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item, char* buffer,
                                    size_t size) {
    if (!buffer || !size) return;
    buffer[0] = 0;
    if (!ui || !item || !ui->config.get_text) return;
    // A failed read may have left part of a text behind, so the buffer is emptied. The last byte
    // is then set to zero in case the callback filled the buffer without a terminator.
    if (!ui->config.get_text(ui->config.user_data, item, buffer, size)) buffer[0] = 0;
    buffer[size - 1] = 0;
}

int32_t zorvat_runtime_ui_commit_text(ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item,
                                      const char* text) {
    if (!ui || !ui->config.set_text || !ui->config.set_text(ui->config.user_data, item, text)) return 0;
    applied(ui, "Saved");
    if (ui->config.save) ui->config.save(ui->config.user_data);
    return 1;
}

int32_t zorvat_runtime_ui_wants_text_input(const ZorvatRuntimeUi* ui) {
    return ui && ui->open && ui->editing_text ? 1 : 0;
}

void zorvat_runtime_ui_set_status(ZorvatRuntimeUi* ui, const char* text) {
    if (ui) set_status_ticks(ui, text, kZorvatRuntimeUiMessageTicks);
}

int32_t zorvat_runtime_ui_confirm(ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item, const char* prompt) {
    if (!ui || !item) return 0;
    // Returns 1 on the confirming press and 0 on the first one. It shares pending_confirm with the
    // prompted actions, so a request here replaces one waiting there, and the reverse.
    if (ui->pending_confirm && ui->status_ticks > 0 && same_key(ui->pending_confirm, item)) {
        ui->pending_confirm = nullptr;
        return 1;
    }
    set_status_ticks(ui, prompt ? prompt : "Press again to confirm", kZorvatRuntimeUiMessageTicks);
    ui->pending_confirm = item;
    return 0;
}

void zorvat_runtime_ui_set_backdrop(ZorvatRuntimeUi* ui, float dim, float opacity) {
    if (!ui) return;
    auto unit = [](float v) { return v > 1.0f ? 1.0f : v > 0.0f ? v : 0.0f; }; // NaN reads as 0
    ui->backdrop_dim = unit(dim);
    ui->backdrop_opacity = unit(opacity);
}

void zorvat_runtime_ui_set_toast(ZorvatRuntimeUi* ui, const char* title, const char* text) {
    if (!ui) return;
    // A null title or text is stored as empty, so passing null for both hides the toast.
    copy_cut(ui->toast_title, sizeof ui->toast_title, title);
    copy_cut(ui->toast_text, sizeof ui->toast_text, text);
}

int32_t zorvat_runtime_ui_toast_visible(const ZorvatRuntimeUi* ui) {
    return ui && (ui->toast_title[0] || ui->toast_text[0]) ? 1 : 0;
}
