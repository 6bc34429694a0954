// The NES port's rows of the in-game settings menu: the family's standard rows, the port's own (sound
// synthesis, scaling filter, VSync, the disk drive when the host reports one, the shortcut bindings, mods,
// the Zapper, quit, save states, rewind), what each key reads and writes in the host settings, the mod rows
// over the provider table, and the facade the window loop calls. One model for the whole window run.
#include "ui/cyc_ui_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hardware/cyc_machine.h"
#include "host/game/cyc_host_disk.h"
#include "host/game/cyc_host_extras.h"
#include "host/input/cyc_input.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"

namespace {

// One menu row made from a mod provider's feature or one of its options. add_mod_rows fills it
// with the ids and copied texts, and the callbacks find it again through its key and look the live
// value up by those ids. The row owns its strings because the provider's records are locals that
// end with the build loop.
struct ModRow {
    char key[24];
    char package_id[96];
    char feature_id[96];
    char option_id[96];
    char label[160];
    char help[512];
    int32_t kind; // -1 the feature on or off, 0 a boolean option, 1 a choice option, 2 an integer option
    char choice_values[kCycUiMaxModChoices][128];
    char choice_labels[kCycUiMaxModChoices][128];
    uint64_t choice_count;
    // Points into this same row's choice_labels, so a filled row must stay where it is: a copy's
    // pointers would still lead to the original.
    const char* choice_label_pointers[kCycUiMaxModChoices];
};

constexpr int32_t kModFeature = -1, kModBoolean = 0, kModChoice = 1, kModInteger = 2;

// Bounds the side tables below, which have one more entry for "Empty". Sixteen sides are eight
// two-sided disks.
constexpr uint32_t kMaxDiskSides = 16;

// Everything the menu keeps: its rows and the texts they point to.
struct CycMenu {
    // A copy of the host record. What it points to, such as the settings, the extras and the mod
    // provider, still belongs to the host and must outlive the menu.
    CycUiHost host;
    ZorvatRuntimeUi* ui;
    // The items hold bare pointers to their keys, labels and help, many of them to buffers in this
    // struct. Rewriting such a buffer in place therefore changes the row's text without rebuilding
    // the row.
    ZorvatRuntimeUiItem items[kCycUiMaxRows];
    size_t item_count;
    ModRow mod[kCycUiMaxModRows];
    size_t mod_count;
    uint64_t quit_armed; // when "cyc.quit" was first pressed, in ms; 0 not armed
    char shortcut_labels[kCycShortcuts][96];
    char shortcut_keys[kCycShortcuts][sizeof "cyc.shortcut.-2147483648"]; // any int fits

    // With a disk drive: the drive's rows, their texts, and the side choice ("Empty", then every side).
    char drive_text[128];
    char eject_label[48];
    char side_labels[kMaxDiskSides + 1][24];
    const char* side_label_pointers[kMaxDiskSides + 1];
    // The value behind each label: entry 0 is kNoDiskSide and entry i + 1 is side i, so the label
    // index is one ahead of the side number.
    int32_t side_values[kMaxDiskSides + 1];
};

// The one menu: the slots of host/window/cyc_ui.h that drive it carry no user pointer; its own callbacks
// are handed it as their user data.
CycMenu s_menu;

// The position in the list is the stored value, so reordering these names would change what an
// existing setting means. The same holds for the filter names below.
const char* const s_synthesis_choices[] = {"Legacy (default)", "Band-limited"};
const char* const s_scaling_filter_choices[] = {"Nearest", "Linear", "Sharp"};

// Null when the game supplies no extras, so callers test it before they reach for a member.
const CycHostExtras* extras(CycMenu& menu) {
    return menu.host.extras;
}

bool key_is(const ZorvatRuntimeUiItem* item, const char* key) {
    return item->key && std::strcmp(item->key, key) == 0;
}

bool starts(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Copies with truncation and a terminator; a null text becomes an empty one. A text too long for
// the buffer loses its end without notice.
void cut(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// Copies the item but not the strings it points to, so those must outlive the menu. Once
// kCycUiMaxRows rows are in, further ones are dropped without a message.
void add_row(CycMenu& menu, const ZorvatRuntimeUiItem& item) {
    if (menu.item_count < kCycUiMaxRows) menu.items[menu.item_count++] = item;
}

// The key and texts are kept as pointers, so pass literals or buffers that live in the menu.
// Fields not named here start at zero.
ZorvatRuntimeUiItem toggle_row(const char* key, const char* section, const char* label, const char* help) {
    return {.key = key,
            .section = section,
            .label = label,
            .help = help,
            .kind = ZORVAT_RUNTIME_UI_TOGGLE,
            .min = 0,
            .max = 1,
            .step = 1};
}

ZorvatRuntimeUiItem action_row(const char* key, const char* section, const char* label, const char* help) {
    return {.key = key, .section = section, .label = label, .help = help, .kind = ZORVAT_RUNTIME_UI_ACTION};
}

// A game row: a key outside the port's own prefixes, answered by the game's menu table.
bool game_row(const ZorvatRuntimeUiItem* item) {
    const char* key = item->key;
    return key && !starts(key, "cyc.") && !starts(key, "display.") && !starts(key, "graphics.") &&
           !starts(key, "audio.") && !starts(key, "system.");
}

// The game's callback table, or null without extras. Its functions take the extras' own user
// pointer, not the CycMenu pointer that this menu's callbacks receive.
const ZorvatRuntimeUiCallbacks* game_handlers(CycMenu& menu) {
    return extras(menu) ? extras(menu)->menu_row_handlers : nullptr;
}

// Turns a key such as "cyc.mod.12" into mod[12] by reading the number after the eight-character
// prefix. Other keys and numbers outside the rows in use give null, which the callbacks take to
// mean that the row is not a mod row.
ModRow* mod_row_of(CycMenu& menu, const ZorvatRuntimeUiItem* item) {
    if (!starts(item->key, "cyc.mod.")) return nullptr;
    const long index = std::strtol(item->key + 8, nullptr, 10);
    return index >= 0 && static_cast<size_t>(index) < menu.mod_count ? &menu.mod[index] : nullptr;
}

// --- Mod rows ---

const ZorvatLauncherCModProvider* provider(CycMenu& menu) {
    return menu.host.mod_provider;
}

// Searches by package and feature id on each call instead of keeping the provider's index, so a
// row still finds its feature if the provider's order changes. When it returns false, `out` holds
// no usable result.
bool find_feature(CycMenu& menu, const ModRow& row, ZorvatLauncherCModFeature* out) {
    const ZorvatLauncherCModProvider* p = provider(menu);
    if (!p || !p->feature_count || !p->feature_get) return false;
    const int count = p->feature_count(p->user);
    for (int i = 0; i < count; ++i) {
        *out = {};
        if (p->feature_get(p->user, i, out) && std::strcmp(out->package_id, row.package_id) == 0 &&
            std::strcmp(out->feature_id, row.feature_id) == 0)
            return true;
    }
    return false;
}

// There is no option count to go by: the search ends at a match or at the first index the provider
// refuses. A provider must therefore refuse an index past its last option, or the loop would not
// end for an unknown id.
bool find_option(CycMenu& menu, const ModRow& row, ZorvatLauncherCModOption* out) {
    const ZorvatLauncherCModProvider* p = provider(menu);
    if (!p || !p->feature_option_get) return false;
    for (int i = 0;; ++i) {
        *out = {};
        if (!p->feature_option_get(p->user, row.package_id, row.feature_id, i, out)) return false;
        if (std::strcmp(out->option_id, row.option_id) == 0) return true;
    }
}

// Reads the live value from the provider, so the menu keeps no second copy that could drift. False
// means that the feature or option is no longer found, and then `value` is left untouched.
bool mod_get(CycMenu& menu, const ModRow& row, int32_t* value) {
    if (row.kind == kModFeature) {
        ZorvatLauncherCModFeature feature;
        if (!find_feature(menu, row, &feature)) return false;
        *value = feature.enabled ? 1 : 0;
        return true;
    }
    ZorvatLauncherCModOption option;
    if (!find_option(menu, row, &option)) return false;
    // Options are stored as text and the menu works in integers. A boolean is on for "true" or "1"
    // and off for anything else, and an integer is parsed as decimal.
    switch (row.kind) {
    case kModBoolean:
        *value = std::strcmp(option.value, "true") == 0 || std::strcmp(option.value, "1") == 0;
        break;
    case kModInteger: *value = static_cast<int32_t>(std::strtol(option.value, nullptr, 10)); break;
    default:
        *value = 0;
        // The menu value of a choice is its index: with the choices "low", "mid" and "high", a
        // stored "high" reads as 2. A text that matches no choice reads as 0, and among equal
        // texts the last index wins.
        for (uint64_t i = 0; i < row.choice_count; ++i)
            if (std::strcmp(row.choice_values[i], option.value) == 0) *value = static_cast<int32_t>(i);
        break;
    }
    return true;
}

// A feature that needs a restart greys out its own row and its options' rows, in line with the
// help text add_mod_rows gives it. Otherwise the feature row stays usable, so that it can be
// switched back on, while an option also needs its feature on and must not be read-only.
bool mod_enabled(CycMenu& menu, const ModRow& row) {
    if (nes_mod_feature_requires_restart(row.package_id, row.feature_id)) return false;
    if (row.kind == kModFeature) return true;
    ZorvatLauncherCModFeature feature;
    ZorvatLauncherCModOption option;
    return find_feature(menu, row, &feature) && feature.enabled && find_option(menu, row, &option) &&
           !option.read_only;
}

// Prefers the provider's own error text and falls back to a general one when it is missing or
// empty. Call it right after the failing step, before another provider call can change that text.
void mod_failed(CycMenu& menu) {
    const ZorvatLauncherCModProvider* p = provider(menu);
    const char* why = p && p->error ? p->error(p->user) : nullptr;
    zorvat_runtime_ui_set_status(menu.ui, why && why[0] ? why : "The mod setting was not applied");
}

// The value as the provider stores it; false when it has no text.
bool mod_text(const ModRow& row, int32_t value, char* text, size_t size) {
    switch (row.kind) {
    case kModFeature: return false;
    case kModBoolean: cut(text, size, value ? "true" : "false"); return true;
    case kModInteger: std::snprintf(text, size, "%d", value); return true;
    default:
        // The value indexes choice_values below, so both ends are checked first. With three
        // choices, 3 and -1 are refused.
        if (value < 0 || static_cast<uint64_t>(value) >= row.choice_count) return false;
        cut(text, size, row.choice_values[value]);
        return true;
    }
}

// Changes a mod setting in two steps: the selection is written to the provider, then committed for
// the current image. Success is reported only after both, and a failed commit writes the old value
// back. `old_value` counts only when `had_old` is true.
bool mod_apply(CycMenu& menu, const ModRow& row, int32_t value, int32_t old_value, bool had_old) {
    const ZorvatLauncherCModProvider* p = provider(menu);
    if (!p) return false;
    // One writer for both the new value and the way back. A feature goes through its on/off call
    // and an option through its text form; a provider without the needed function counts as a
    // failed write.
    auto write = [&](int32_t v) -> bool {
        if (row.kind == kModFeature)
            return p->feature_enable && p->feature_enable(p->user, row.package_id, row.feature_id, v ? 1 : 0);
        char text[128];
        if (!mod_text(row, v, text, sizeof text)) return false;
        return p->feature_set_option &&
               p->feature_set_option(p->user, row.package_id, row.feature_id, row.option_id, text);
    };
    char probe[128];
    // Tries the conversion before anything is written, so a value with no text form leaves both
    // the provider and the status line as they were. Features are skipped because mod_text has no
    // text for them.
    if (row.kind != kModFeature && !mod_text(row, value, probe, sizeof probe))
        return false; // refused quietly
    // A failed write ends here without a commit, so nothing is put back.
    if (!write(value)) {
        mod_failed(menu);
        return false;
    }
    if (!p->commit || !p->commit(p->user, menu.host.image_path ? menu.host.image_path : "")) {
        // The game still runs the old set: put the selection back so that the two agree, then report.
        mod_failed(menu);
        // The error text was fetched before this write, so the message shown is the one from the
        // failed commit. Without a known old value there is nothing to restore.
        if (had_old) write(old_value);
        return false;
    }
    // Told only after a successful commit, when the new set is the one in force.
    if (menu.host.mods_changed) menu.host.mods_changed();
    zorvat_runtime_ui_set_status(menu.ui, "Mod setting applied");
    return true;
}

// Hands out the next free slot, cleared and with its key set, but does not count it. Until
// add_mod_item raises mod_count, the next call returns the same slot, which is how an abandoned
// option leaves no gap in the numbering.
ModRow* next_mod_row(CycMenu& menu) {
    if (menu.mod_count >= kCycUiMaxModRows) return nullptr;
    ModRow* row = &menu.mod[menu.mod_count];
    *row = {};
    std::snprintf(row->key, sizeof row->key, "cyc.mod.%zu", menu.mod_count);
    return row;
}

// Accepts the slot that next_mod_row prepared. The count must go up exactly once for each accepted
// row, since mod_row_of refuses indexes at or above it.
void add_mod_item(CycMenu& menu, const ZorvatRuntimeUiItem& item) {
    ++menu.mod_count;
    add_row(menu, item);
}

// Lists each shown feature as a toggle, followed by its options. Features and options share the
// kCycUiMaxModRows slots, so a feature with many options can use up the room of later ones. A
// provider lacking one of the four read functions gives no rows.
void add_mod_rows(CycMenu& menu) {
    const ZorvatLauncherCModProvider* p = provider(menu);
    if (!p || !p->feature_count || !p->feature_get || !p->feature_option_get || !p->feature_choice_get)
        return;
    const int count = p->feature_count(p->user);
    for (int f = 0; f < count && menu.mod_count < kCycUiMaxModRows; ++f) {
        ZorvatLauncherCModFeature feature{};
        if (!p->feature_get(p->user, f, &feature)) continue;
        // A concealed feature is listed only while it is on.
        if (feature.concealed && !feature.enabled) continue;
        ModRow* row = next_mod_row(menu);
        cut(row->package_id, sizeof row->package_id, feature.package_id);
        cut(row->feature_id, sizeof row->feature_id, feature.feature_id);
        row->kind = kModFeature;
        cut(row->label, sizeof row->label, feature.feature_name);
        cut(row->help, sizeof row->help,
            nes_mod_feature_requires_restart(feature.package_id, feature.feature_id)
                ? "Change this mod in the launcher, then restart the game."
                : feature.description);
        add_mod_item(menu, toggle_row(row->key, "Mods", row->label, row->help));

        for (int o = 0; menu.mod_count < kCycUiMaxModRows; ++o) {
            ZorvatLauncherCModOption option{};
            // The first refused index ends this feature's options.
            if (!p->feature_option_get(p->user, feature.package_id, feature.feature_id, o, &option)) break;
            row = next_mod_row(menu);
            cut(row->package_id, sizeof row->package_id, feature.package_id);
            cut(row->feature_id, sizeof row->feature_id, feature.feature_id);
            cut(row->option_id, sizeof row->option_id, option.option_id);
            cut(row->label, sizeof row->label, option.label);
            if (option.description[0]) {
                // The precision limits make both names fit: 159 + 2 + 340 characters and the
                // terminator are 502 bytes, within the 512 of `help`. A very long feature name
                // thus cannot push the description out.
                std::snprintf(row->help, sizeof row->help, "%.159s: %.340s", feature.feature_name,
                              option.description);
            } else {
                cut(row->help, sizeof row->help, feature.feature_name);
            }
            ZorvatRuntimeUiItem item{
                .key = row->key, .section = "Mods", .label = row->label, .help = row->help};
            if (option.kind == 0) {
                row->kind = kModBoolean;
                item.kind = ZORVAT_RUNTIME_UI_TOGGLE;
                item.max = 1;
                item.step = 1;
            } else if (option.kind == 2) {
                // Limits beyond 32 bits are held at the 32-bit ends rather than cut to their low bits, which
                // would turn 2^32 into 0 and 3e9 into a negative number.
                auto clamp32 = [](int64_t v) {
                    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
                };
                row->kind = kModInteger;
                item.kind = ZORVAT_RUNTIME_UI_RANGE;
                item.min = clamp32(option.min);
                item.max = clamp32(option.max);
                // The menu needs a step of at least 1, so zero and negative steps become 1.
                item.step = option.step < 1 ? 1 : clamp32(option.step);
                if (item.min > item.max) continue; // no row; the mod row is used again
            } else if (option.kind == 1) {
                row->kind = kModChoice;
                // Takes choices until the provider refuses an index or the sixteen slots are full;
                // further choices are not offered. The label falls back to the value when it is
                // empty.
                for (int c = 0; static_cast<size_t>(c) < kCycUiMaxModChoices; ++c) {
                    ZorvatLauncherCModChoice choice{};
                    if (!p->feature_choice_get(p->user, feature.package_id, feature.feature_id,
                                               option.option_id, c, &choice))
                        break;
                    cut(row->choice_values[c], sizeof row->choice_values[c], choice.value);
                    cut(row->choice_labels[c], sizeof row->choice_labels[c],
                        choice.label[0] ? choice.label : choice.value);
                    row->choice_label_pointers[c] = row->choice_labels[c];
                    ++row->choice_count;
                }
                // A choice option with nothing to choose gets no row, and its slot goes to the
                // next option. This also keeps `max` below from becoming -1.
                if (row->choice_count == 0) continue;
                item.kind = ZORVAT_RUNTIME_UI_CHOICE;
                item.min = 0;
                item.max = static_cast<int32_t>(row->choice_count) - 1;
                item.step = 1;
                item.choice_labels = row->choice_label_pointers;
                item.choice_count = row->choice_count;
            } else {
                // An option kind the menu has no control for is passed over, and the next option
                // reuses its slot.
                continue;
            }
            add_mod_item(menu, item);
        }
    }
}

// --- Disk drive rows ---

uint64_t now_ms(CycMenu& menu) {
    return menu.host.now ? menu.host.now() : 0;
}

// The host's count of finished frames, which the disk actions take as their time; 0 when the host
// supplies none.
int32_t frame_now(CycMenu& menu) {
    return menu.host.frames_done ? menu.host.frames_done() : 0;
}

// The drive as the disk actions see it: the side in it or -1, a swap under way and its target, a pending
// write, the motor.
CycDiskToast drive_now(CycMenu& menu) {
    CycDiskToast toast{};
    cyc_disk_action_toast(cyc_host_disk_action(), now_ms(menu), &toast);
    return toast;
}

// Builds the side choice and the two drive actions. The texts for the help and eject label are
// filled later by refresh_drive; the rows already point to their buffers.
void add_disk_rows(CycMenu& menu) {
    uint32_t sides = cyc_fds_side_count();
    if (sides > kMaxDiskSides) sides = kMaxDiskSides;
    menu.side_values[0] = kNoDiskSide;
    std::snprintf(menu.side_labels[0], sizeof menu.side_labels[0], "Empty");
    for (uint32_t i = 0; i < sides; ++i) {
        menu.side_values[i + 1] = static_cast<int32_t>(i);
        // Sides go in pairs to a disk: side index 3 gives 3 / 2 + 1 = 2 and an odd remainder, so
        // "Disk 2 Side B".
        std::snprintf(menu.side_labels[i + 1], sizeof menu.side_labels[i + 1], "Disk %u Side %c", i / 2 + 1,
                      i % 2 ? 'B' : 'A');
    }
    // Runs to `sides` inclusive because "Empty" takes the first entry.
    for (uint32_t i = 0; i <= sides; ++i)
        menu.side_label_pointers[i] = menu.side_labels[i];
    add_row(menu, {.key = "cyc.disk.side",
                   .section = "Disk Drive",
                   .label = "In the drive",
                   .help = menu.drive_text,
                   .kind = ZORVAT_RUNTIME_UI_CHOICE,
                   .min = kNoDiskSide,
                   .max = static_cast<int32_t>(sides) - 1,
                   .step = 1,
                   .choice_labels = menu.side_label_pointers,
                   .choice_count = sides + 1,
                   .choice_values = menu.side_values});
    add_row(menu, action_row("cyc.disk.next", "Disk Drive", "Swap to the next side",
                             "Eject, turn the disk over, insert."));
    add_row(menu, action_row("cyc.disk.eject", "Disk Drive", menu.eject_label,
                             "Take the disk out, or put the selected side in."));
}

// Rewrites the drive's help text and eject label from the live drive state. The order of the tests
// matters: a pending write is reported first, then a swap, since during a swap the drive can be
// empty without being left that way.
void refresh_drive(CycMenu& menu) {
    const CycDiskToast toast = drive_now(menu);
    if (toast.write_pending) {
        cut(menu.drive_text, sizeof menu.drive_text, "Waiting for the disk write to finish.");
    } else if (toast.swapping) {
        cut(menu.drive_text, sizeof menu.drive_text, "Swapping: the drive is empty for a moment.");
    } else if (toast.side < 0) {
        cut(menu.drive_text, sizeof menu.drive_text, "The drive is empty.");
    } else {
        const char* save = cyc_host_disk_save_status();
        const bool has_save = save && save[0];
        std::snprintf(menu.drive_text, sizeof menu.drive_text, "Motor %s.%s%s", toast.motor_on ? "on" : "off",
                      has_save ? " Save: " : "", has_save ? save : "");
    }
    // The label must follow the same cases as "cyc.disk.eject" in run_action. During a swap it
    // still offers to eject, and the action then cancels the swap.
    if (toast.side >= 0 || toast.swapping) {
        cut(menu.eject_label, sizeof menu.eject_label, "Eject the disk");
    } else {
        const uint32_t count = cyc_fds_side_count();
        const int32_t selected = cyc_host_disk_selected();
        char name[32];
        // The remainder keeps the selected side within the disks at hand: selection 5 with 4 sides
        // names side 1. With no sides or a negative selection it is side 0, and run_action works
        // out the side to insert in the same way.
        cyc_disk_side_name(count && selected >= 0 ? static_cast<uint32_t>(selected) % count : 0, name,
                           sizeof name);
        std::snprintf(menu.eject_label, sizeof menu.eject_label, "Insert %s", name);
    }
}

// --- Rows and their callbacks ---

bool states_usable(CycMenu& menu) {
    if (!menu.host.save_state_to_memory || !menu.host.restore_state_from_memory) return false;
    return !menu.host.states_available || menu.host.states_available();
}

int32_t clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

// Returns 1 with `value` set, or 0 when the row has no value to show. Mod rows and game rows are
// answered before the settings are tested, so they work without a settings record.
int get_value(void* user, const ZorvatRuntimeUiItem* item, int32_t* value) {
    CycMenu& menu = *static_cast<CycMenu*>(user);
    const CycSettings* set = menu.host.settings;
    if (ModRow* row = mod_row_of(menu, item)) return mod_get(menu, *row, value) ? 1 : 0;
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers(menu);
        return handlers && handlers->get_value ? handlers->get_value(extras(menu)->user, item, value) : 0;
    }
    if (!set) return 0;
    if (key_is(item, "display.fullscreen")) {
        *value = set->fullscreen;
    } else if (key_is(item, "display.window_scale")) {
        *value = set->window_scale;
    } else if (key_is(item, "graphics.integer_scale")) {
        *value = set->integer_scale;
    } else if (key_is(item, "cyc.scaling_filter")) {
        *value = static_cast<int>(cyc_settings_filter(*set));
    } else if (key_is(item, "cyc.vsync")) {
        *value = set->vsync;
    } else if (key_is(item, "audio.enabled")) {
        *value = set->audio_enabled;
    } else if (key_is(item, "audio.volume")) {
        *value = set->volume;
    } else if (key_is(item, "audio.synthesis")) {
        *value = set->synthesis;
    } else if (key_is(item, "cyc.zapper.mouse")) {
        *value = set->zapper_mouse;
    } else if (key_is(item, "cyc.zapper.crosshair")) {
        *value = set->zapper_crosshair;
    } else if (key_is(item, "display.view_mode")) {
        *value = extras(menu) && extras(menu)->view_mode ? extras(menu)->view_mode(extras(menu)->user)
                                                         : set->view_mode;
    } else if (key_is(item, "cyc.disk.side")) {
        // While a swap is under way the row shows the side that is coming, not the empty drive in
        // between.
        const CycDiskToast toast = drive_now(menu);
        *value = toast.swapping ? toast.target : toast.side;
    } else {
        return 0;
    }
    return 1;
}

// Handles mod rows, game rows and the drive first, each by its own route, then writes the host
// settings. Values are clamped or refused here, so the settings stay in range whatever the caller
// passes. Returns 1 only when the change was accepted.
int set_value(void* user, const ZorvatRuntimeUiItem* item, int32_t value) {
    CycMenu& menu = *static_cast<CycMenu*>(user);
    if (ModRow* row = mod_row_of(menu, item)) {
        int32_t old_value = 0;
        // The old value is read before the write, as mod_apply needs it to undo a failed commit.
        const bool had_old = mod_get(menu, *row, &old_value);
        return mod_apply(menu, *row, value, old_value, had_old) ? 1 : 0;
    }
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers(menu);
        return handlers && handlers->set_value ? handlers->set_value(extras(menu)->user, item, value) : 0;
    }
    if (key_is(item, "cyc.disk.side")) { // the drive, not a setting: nothing to apply
        const int32_t frame = frame_now(menu);
        // A negative value is the "Empty" entry and ejects; any other is a side number for the
        // disk action to bring in.
        if (value < 0) return cyc_host_disk_eject(frame) ? 1 : 0;
        return cyc_host_disk_choose(now_ms(menu), frame, value) != kDiskActionNone ? 1 : 0;
    }
    CycSettings* set = menu.host.settings;
    if (!set) return 0;
    if (key_is(item, "display.fullscreen")) {
        // Out-of-range numbers land on the nearest end: 5 becomes 2 here, and a volume of 140
        // becomes 100 below.
        set->fullscreen = clamp(value, 0, 2);
    } else if (key_is(item, "display.window_scale")) {
        set->window_scale = clamp(value, 1, 8);
    } else if (key_is(item, "graphics.integer_scale")) {
        set->integer_scale = value != 0;
    } else if (key_is(item, "cyc.scaling_filter")) {
        // Two flags hold three choices: 0 clears both, 1 sets linear and 2 sets sharp. Both are
        // written each time, so the two are not left on together.
        set->linear_filter = value == 1;
        set->sharp_filter = value == 2;
    } else if (key_is(item, "cyc.vsync")) {
        set->vsync = value != 0;
    } else if (key_is(item, "audio.enabled")) {
        set->audio_enabled = value != 0;
    } else if (key_is(item, "audio.volume")) {
        set->volume = clamp(value, 0, 100);
    } else if (key_is(item, "audio.synthesis")) {
        // An unknown synthesis is refused instead of clamped, which leaves the current one in
        // place.
        if (value != 0 && value != 1) return 0;
        set->synthesis = value;
    } else if (key_is(item, "cyc.zapper.mouse")) {
        set->zapper_mouse = value != 0;
    } else if (key_is(item, "cyc.zapper.crosshair")) {
        set->zapper_crosshair = value != 0;
    } else if (key_is(item, "display.view_mode")) {
        // The game must take the new mode before it is stored; a refusal leaves the setting as it
        // was and skips the apply step.
        if (!extras(menu) || !extras(menu)->set_view_mode ||
            !extras(menu)->set_view_mode(extras(menu)->user, value))
            return 0;
        set->view_mode = value;
    } else {
        return 0;
    }
    // Reached only after a setting was written, since the refusals above return early. Writing the
    // settings out is a separate step, through the save callback.
    if (menu.host.apply_settings) menu.host.apply_settings();
    return 1;
}

// Decides whether a row can be used. Shortcut rows are always off, as they only display the
// bindings, and the window scale is off outside windowed mode. Game rows count as enabled when the
// game gives no answer of its own.
int is_enabled(void* user, const ZorvatRuntimeUiItem* item) {
    CycMenu& menu = *static_cast<CycMenu*>(user);
    if (key_is(item, "cyc.states") || key_is(item, "cyc.rewind")) return states_usable(menu);
    if (starts(item->key, "cyc.shortcut.")) return 0;
    if (key_is(item, "display.window_scale"))
        return !menu.host.settings || menu.host.settings->fullscreen == 0;
    if (ModRow* row = mod_row_of(menu, item)) return mod_enabled(menu, *row);
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers(menu);
        return handlers && handlers->is_enabled ? handlers->is_enabled(extras(menu)->user, item) : 1;
    }
    return 1;
}

// Runs an action row and returns 1 when it did its work. Actions that hand the screen to something
// else, such as the state panel or a game overlay, close the menu only once that has succeeded.
int run_action(void* user, const ZorvatRuntimeUiItem* item) {
    CycMenu& menu = *static_cast<CycMenu*>(user);
    if (key_is(item, "system.resume")) {
        zorvat_runtime_ui_close(menu.ui);
        return 1;
    }
    if (key_is(item, "cyc.states") || key_is(item, "cyc.rewind")) {
        // The open call can also succeed by closing a view that was up, so the panel's state is
        // checked as well before the menu gives way to it.
        if (!cyc_state_ui_open(key_is(item, "cyc.rewind") ? 1 : 0) || !cyc_state_ui_is_open()) return 0;
        zorvat_runtime_ui_close(menu.ui);
        return 1;
    }
    if (key_is(item, "cyc.quit")) {
        const uint64_t now = now_ms(menu);
        // Armed at 5000 ms, a press at 7999 quits because the difference is 2999, while one at
        // 8000 arms again. The test that `now` is not earlier keeps the unsigned subtraction from
        // wrapping to a huge number.
        if (menu.quit_armed && now >= menu.quit_armed && now - menu.quit_armed <= kCycUiQuitWindowMs) {
            if (menu.host.request_quit) menu.host.request_quit();
            return 1;
        }
        menu.quit_armed = now ? now : 1; // a clock at 0 still arms
        zorvat_runtime_ui_set_status(menu.ui, "Press again to quit");
        return 0;
    }
    if (key_is(item, "system.save_state")) {
        const bool saved = menu.host.save_quick_slot && menu.host.save_quick_slot();
        zorvat_runtime_ui_set_status(menu.ui, saved ? "State saved" : "The state was not saved");
        return saved;
    }
    if (key_is(item, "system.load_state")) {
        // A successful load closes the menu so that play goes on from the loaded state; a failed
        // one leaves it open with the message. Saving keeps it open either way.
        const bool loaded = menu.host.load_quick_slot && menu.host.load_quick_slot();
        zorvat_runtime_ui_set_status(menu.ui, loaded ? "State loaded" : "No state to load for this game");
        if (loaded) zorvat_runtime_ui_close(menu.ui);
        return loaded;
    }
    if (key_is(item, "cyc.disk.eject")) {
        const int32_t frame = frame_now(menu);
        const CycDiskToast toast = drive_now(menu);
        // Three cases: a disk in the drive is ejected, a swap under way is cancelled, and an empty
        // drive receives the selected side. The side test comes first, so a swap that still has
        // its disk in takes the eject path.
        if (toast.side >= 0) return cyc_host_disk_eject(frame) ? 1 : 0;
        if (toast.swapping) {
            cyc_disk_action_cancel(cyc_host_disk_action());
            return 1;
        }
        const uint32_t count = cyc_fds_side_count();
        const int32_t selected = cyc_host_disk_selected();
        const uint32_t side = count && selected >= 0 ? static_cast<uint32_t>(selected) % count : 0;
        return cyc_host_disk_insert(frame, side) ? 1 : 0;
    }
    if (key_is(item, "cyc.disk.next")) {
        // The disk shortcut's first press only shows the drive; with no disk message up it takes two.
        const int32_t frame = frame_now(menu);
        CycDiskToast toast{};
        // Whether a message is up must be read before the first press, since that press can bring
        // one up itself.
        const bool showing = cyc_disk_action_toast(cyc_host_disk_action(), now_ms(menu), &toast);
        CycDiskActionKind kind = cyc_host_disk_press(now_ms(menu), frame);
        if (!showing) kind = cyc_host_disk_press(now_ms(menu), frame);
        return kind != kDiskActionNone ? 1 : 0;
    }
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers(menu);
        if (!handlers || !handlers->run_action || !handlers->run_action(extras(menu)->user, item)) return 0;
        // A game action may have opened the game's own overlay; the menu then closes to leave it
        // the input.
        if (extras(menu)->overlay_open && extras(menu)->overlay_open(extras(menu)->user))
            zorvat_runtime_ui_close(menu.ui);
        return 1;
    }
    return 0;
}

void save(void* user) {
    CycMenu& menu = *static_cast<CycMenu*>(user);
    if (menu.host.save_settings) menu.host.save_settings();
}

// Called with the menu's new state. The refresh on opening picks up changes to the disk or
// bindings made while the menu was closed.
void visibility(void* user, int32_t open) {
    CycMenu& menu = *static_cast<CycMenu*>(user);
    menu.quit_armed = 0; // both presses of quit fall within one visit of the menu
    if (open) cyc_ui_menu_refresh();
}

} // namespace

// Takes down the previous model, copies the host record, gathers the rows and hands them to the
// standard menu. The rows depend on what the host has at this moment, such as a drive, mods or a
// Zapper, so a change in these needs another call. A null host leaves no menu.
ZorvatRuntimeUi* cyc_ui_menu_create(const CycUiHost* host) {
    CycMenu& menu = s_menu;
    // Comes before the rows are reset, because the old model may still refer to the item array and
    // texts about to be overwritten.
    cyc_ui_menu_destroy();
    if (!host) return nullptr;
    menu.host = *host;
    menu.item_count = 0;
    menu.mod_count = 0;
    menu.quit_armed = 0;

    add_row(menu, {.key = "audio.synthesis",
                   .section = "Audio",
                   .label = "Audio synthesis",
                   .help = "Applies immediately. Legacy keeps the current sound.",
                   .kind = ZORVAT_RUNTIME_UI_CHOICE,
                   .min = 0,
                   .max = 1,
                   .step = 1,
                   .choice_labels = s_synthesis_choices,
                   .choice_count = 2});
    add_row(
        menu,
        {.key = "cyc.scaling_filter",
         .section = "Graphics",
         .label = "Scaling filter",
         .help =
             "Nearest: hard pixels. Linear: smooth. Sharp: whole-pixel blocks, then a light smoothing of the "
             "rest.",
         .kind = ZORVAT_RUNTIME_UI_CHOICE,
         .min = 0,
         .max = 2,
         .step = 1,
         .choice_labels = s_scaling_filter_choices,
         .choice_count = 3});
    add_row(
        menu,
        toggle_row("cyc.vsync", "Graphics", "VSync",
                   "Wait for the display before each picture: no tearing. Not needed with FreeSync / G-Sync "
                   "below the monitor's top rate. Never slows the game (fast-forward skips it)."));
    if (menu.host.disk_system) add_disk_rows(menu);
    // Without a drive the disk shortcut has nothing to do, so its row goes too.
    for (int i = menu.host.disk_system ? 0 : 1; i < kCycShortcuts; ++i) {
        std::snprintf(menu.shortcut_keys[i], sizeof menu.shortcut_keys[i], "cyc.shortcut.%d", i);
        add_row(menu, action_row(menu.shortcut_keys[i], "Controls", menu.shortcut_labels[i],
                                 "Change bindings in the launcher's Controls page."));
    }
    // The game's items are copied, but their strings remain the game's and must last as long as
    // the menu.
    if (extras(menu) && extras(menu)->menu_rows)
        for (size_t i = 0; i < extras(menu)->menu_row_count; ++i)
            add_row(menu, extras(menu)->menu_rows[i]);
    add_mod_rows(menu);
    CycZapperState zapper{};
    // The Zapper rows appear only when the state names a port other than 0.
    cyc_zapper_state(&zapper);
    if (zapper.port != 0) {
        add_row(menu, toggle_row("cyc.zapper.mouse", "Zapper", "Mouse aiming",
                                 "Aim with the mouse and fire with the left button."));
        add_row(menu, toggle_row("cyc.zapper.crosshair", "Zapper", "Crosshair", "Show the aiming marker."));
    }
    add_row(menu,
            action_row("cyc.quit", "System", "Quit", "Close the game (the disk save is written first)."));
    add_row(menu, action_row("cyc.states", "System", "Save states",
                             "Browse twelve save slots with thumbnails (F7)."));
    add_row(menu,
            action_row("cyc.rewind", "System", "Rewind", "Choose an earlier moment and resume there (F8)."));
    // Fills the label buffers that the rows above already point to, before the model is made from
    // them.
    cyc_ui_menu_refresh();

    ZorvatRuntimeUiStandardConfig config{};
    config.base.title = menu.host.title;
    config.base.subtitle = menu.host.disk_system ? "FAMICOM DISK SYSTEM" : "NES";
    config.base.get_value = get_value;
    config.base.set_value = set_value;
    config.base.run_action = run_action;
    config.base.is_enabled = is_enabled;
    config.base.save = save;
    config.base.visibility = visibility;
    config.base.user_data = &menu;
    config.base.theme_id = "nes";
    config.base.select_label = "Enter / A";
    config.base.back_label = "Backspace / B";
    config.feature_mask = 0x1C13;
    // The view mode row needs a real choice and a way to set it. The second mask adds just the bit
    // 0x04 to the first. Two modes offer the fixed widescreen option, and three or more also the
    // adaptive one.
    if (extras(menu) && extras(menu)->view_mode_count > 1 && extras(menu)->set_view_mode) {
        config.feature_mask = 0x1C17;
        if (extras(menu)->view_mode_count > 1)
            config.view_mode_options |= ZORVAT_RUNTIME_UI_VIEW_FIXED_WIDESCREEN;
        if (extras(menu)->view_mode_count > 2) config.view_mode_options |= ZORVAT_RUNTIME_UI_VIEW_ADAPTIVE;
    }
    config.extra_items = menu.items;
    config.extra_item_count = menu.item_count;
    menu.ui = zorvat_runtime_ui_create_standard(&config);
    return menu.ui;
}

// Clearing the pointer keeps later calls from reaching the freed model; cyc_ui_open_states, for
// one, takes null to mean that there is no menu. The rows and the copied host record stay until
// the next create.
void cyc_ui_menu_destroy() {
    CycMenu& menu = s_menu;
    zorvat_runtime_ui_destroy(menu.ui);
    menu.ui = nullptr;
}

// Writes into the fixed buffers the rows point to, so no row has to be rebuilt. Without a settings
// record, or with neither key nor pad bound, a shortcut reads as "unbound".
void cyc_ui_menu_refresh() {
    CycMenu& menu = s_menu;
    if (menu.host.disk_system) refresh_drive(menu);
    for (int i = 0; i < kCycShortcuts; ++i) {
        const CycBinding* binding = menu.host.settings ? &menu.host.settings->bindings.shortcuts[i] : nullptr;
        char hint[64] = "unbound";
        if (binding && (binding->key || binding->pad)) cyc_binding_hint(binding, hint, sizeof hint);
        std::snprintf(menu.shortcut_labels[i], sizeof menu.shortcut_labels[i], "%s: %s",
                      cyc_shortcut_label(i), hint);
    }
}

ZorvatRuntimeUi* cyc_ui_runtime() {
    CycMenu& menu = s_menu;
    return menu.ui;
}

bool cyc_ui_menu_settings_open() {
    CycMenu& menu = s_menu;
    return zorvat_runtime_ui_is_open(menu.ui);
}

// True while any of three layers is up: the settings menu, the state panel or the game's overlay.
bool cyc_ui_menu_open() {
    CycMenu& menu = s_menu;
    if (zorvat_runtime_ui_is_open(menu.ui)) return true;
    if (cyc_state_ui_is_open()) return true;
    return extras(menu) && extras(menu)->overlay_open && extras(menu)->overlay_open(extras(menu)->user);
}

// Closes the topmost panel before touching the menu: with the state panel up, one press closes
// only that, and the next one opens or closes the menu.
void cyc_ui_toggle_menu() {
    CycMenu& menu = s_menu;
    if (cyc_state_ui_is_open()) {
        cyc_state_ui_close();
    } else if (zorvat_runtime_ui_is_open(menu.ui)) {
        zorvat_runtime_ui_close(menu.ui);
    } else {
        zorvat_runtime_ui_open(menu.ui);
    }
}

// Asking for a view can also close the one that is open. The menu is closed only if a panel is up
// afterwards, while the return value just says that the request was not refused.
bool cyc_ui_open_states(int rewind) {
    CycMenu& menu = s_menu;
    if (!menu.ui) return false;
    if (!cyc_state_ui_open(rewind)) return false;
    if (cyc_state_ui_is_open()) zorvat_runtime_ui_close(menu.ui);
    return true;
}

// Drops the input while the game's overlay or the state panel is up, so that one press does not
// also move the menu behind it.
void cyc_ui_nav(int action, int repeat) {
    CycMenu& menu = s_menu;
    if (extras(menu) && extras(menu)->overlay_open && extras(menu)->overlay_open(extras(menu)->user)) return;
    if (cyc_state_ui_is_open()) return;
    zorvat_runtime_ui_handle_input(menu.ui, static_cast<uint32_t>(action), 1, repeat);
}

void cyc_ui_set_toast(const char* title, const char* text) {
    CycMenu& menu = s_menu;
    zorvat_runtime_ui_set_toast(menu.ui, title, text);
}
