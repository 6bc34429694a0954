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
    const char* choice_label_pointers[kCycUiMaxModChoices];
};

constexpr int32_t kModFeature = -1, kModBoolean = 0, kModChoice = 1, kModInteger = 2;

CycUiHost s_host;
ZorvatRuntimeUi* s_ui;
ZorvatRuntimeUiItem s_items[kCycUiMaxRows];
size_t s_item_count;
ModRow s_mod[kCycUiMaxModRows];
size_t s_mod_count;
uint64_t s_quit_armed; // when "cyc.quit" was first pressed, in ms; 0 not armed
char s_shortcut_labels[kCycShortcuts][96];
char s_shortcut_keys[kCycShortcuts][sizeof "cyc.shortcut.-2147483648"]; // any int fits

// With a disk drive: the drive's rows, their texts, and the side choice ("Empty", then every side).
constexpr uint32_t kMaxDiskSides = 16;
char s_drive_text[128];
char s_eject_label[48];
char s_side_labels[kMaxDiskSides + 1][24];
const char* s_side_label_pointers[kMaxDiskSides + 1];
int32_t s_side_values[kMaxDiskSides + 1];

const char* const s_synthesis_choices[] = {"Legacy (default)", "Band-limited"};
const char* const s_scaling_filter_choices[] = {"Nearest", "Linear", "Sharp"};

const CycHostExtras* extras() {
    return s_host.extras;
}

bool key_is(const ZorvatRuntimeUiItem* item, const char* key) {
    return item->key && std::strcmp(item->key, key) == 0;
}

bool starts(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void cut(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

void add_row(const ZorvatRuntimeUiItem& item) {
    if (s_item_count < kCycUiMaxRows) s_items[s_item_count++] = item;
}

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

const ZorvatRuntimeUiCallbacks* game_handlers() {
    return extras() ? extras()->menu_row_handlers : nullptr;
}

ModRow* mod_row_of(const ZorvatRuntimeUiItem* item) {
    if (!starts(item->key, "cyc.mod.")) return nullptr;
    const long index = std::strtol(item->key + 8, nullptr, 10);
    return index >= 0 && static_cast<size_t>(index) < s_mod_count ? &s_mod[index] : nullptr;
}

// --- Mod rows ---

const ZorvatLauncherCModProvider* provider() {
    return s_host.mod_provider;
}

bool find_feature(const ModRow& row, ZorvatLauncherCModFeature* out) {
    const ZorvatLauncherCModProvider* p = provider();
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

bool find_option(const ModRow& row, ZorvatLauncherCModOption* out) {
    const ZorvatLauncherCModProvider* p = provider();
    if (!p || !p->feature_option_get) return false;
    for (int i = 0;; ++i) {
        *out = {};
        if (!p->feature_option_get(p->user, row.package_id, row.feature_id, i, out)) return false;
        if (std::strcmp(out->option_id, row.option_id) == 0) return true;
    }
}

bool mod_get(const ModRow& row, int32_t* value) {
    if (row.kind == kModFeature) {
        ZorvatLauncherCModFeature feature;
        if (!find_feature(row, &feature)) return false;
        *value = feature.enabled ? 1 : 0;
        return true;
    }
    ZorvatLauncherCModOption option;
    if (!find_option(row, &option)) return false;
    switch (row.kind) {
    case kModBoolean:
        *value = std::strcmp(option.value, "true") == 0 || std::strcmp(option.value, "1") == 0;
        break;
    case kModInteger: *value = static_cast<int32_t>(std::strtol(option.value, nullptr, 10)); break;
    default:
        *value = 0;
        for (uint64_t i = 0; i < row.choice_count; ++i)
            if (std::strcmp(row.choice_values[i], option.value) == 0) *value = static_cast<int32_t>(i);
        break;
    }
    return true;
}

bool mod_enabled(const ModRow& row) {
    if (nes_mod_feature_requires_restart(row.package_id, row.feature_id)) return false;
    if (row.kind == kModFeature) return true;
    ZorvatLauncherCModFeature feature;
    ZorvatLauncherCModOption option;
    return find_feature(row, &feature) && feature.enabled && find_option(row, &option) && !option.read_only;
}

void mod_failed() {
    const ZorvatLauncherCModProvider* p = provider();
    const char* why = p && p->error ? p->error(p->user) : nullptr;
    zorvat_runtime_ui_set_status(s_ui, why && why[0] ? why : "The mod setting was not applied");
}

// The value as the provider stores it; false when it has no text.
bool mod_text(const ModRow& row, int32_t value, char* text, size_t size) {
    switch (row.kind) {
    case kModFeature: return false;
    case kModBoolean: cut(text, size, value ? "true" : "false"); return true;
    case kModInteger: std::snprintf(text, size, "%d", value); return true;
    default:
        if (value < 0 || static_cast<uint64_t>(value) >= row.choice_count) return false;
        cut(text, size, row.choice_values[value]);
        return true;
    }
}

bool mod_apply(const ModRow& row, int32_t value, int32_t old_value, bool had_old) {
    const ZorvatLauncherCModProvider* p = provider();
    if (!p) return false;
    auto write = [&](int32_t v) -> bool {
        if (row.kind == kModFeature)
            return p->feature_enable && p->feature_enable(p->user, row.package_id, row.feature_id, v ? 1 : 0);
        char text[128];
        if (!mod_text(row, v, text, sizeof text)) return false;
        return p->feature_set_option &&
               p->feature_set_option(p->user, row.package_id, row.feature_id, row.option_id, text);
    };
    char probe[128];
    if (row.kind != kModFeature && !mod_text(row, value, probe, sizeof probe))
        return false; // refused quietly
    if (!write(value)) {
        mod_failed();
        return false;
    }
    if (!p->commit || !p->commit(p->user, s_host.image_path ? s_host.image_path : "")) {
        // The game still runs the old set: put the selection back so that the two agree, then report.
        mod_failed();
        if (had_old) write(old_value);
        return false;
    }
    if (s_host.mods_changed) s_host.mods_changed();
    zorvat_runtime_ui_set_status(s_ui, "Mod setting applied");
    return true;
}

ModRow* next_mod_row() {
    if (s_mod_count >= kCycUiMaxModRows) return nullptr;
    ModRow* row = &s_mod[s_mod_count];
    *row = {};
    std::snprintf(row->key, sizeof row->key, "cyc.mod.%zu", s_mod_count);
    return row;
}

void add_mod_item(const ZorvatRuntimeUiItem& item) {
    ++s_mod_count;
    add_row(item);
}

void add_mod_rows() {
    const ZorvatLauncherCModProvider* p = provider();
    if (!p || !p->feature_count || !p->feature_get || !p->feature_option_get || !p->feature_choice_get)
        return;
    const int count = p->feature_count(p->user);
    for (int f = 0; f < count && s_mod_count < kCycUiMaxModRows; ++f) {
        ZorvatLauncherCModFeature feature{};
        if (!p->feature_get(p->user, f, &feature)) continue;
        if (feature.concealed && !feature.enabled) continue;
        ModRow* row = next_mod_row();
        cut(row->package_id, sizeof row->package_id, feature.package_id);
        cut(row->feature_id, sizeof row->feature_id, feature.feature_id);
        row->kind = kModFeature;
        cut(row->label, sizeof row->label, feature.feature_name);
        cut(row->help, sizeof row->help,
            nes_mod_feature_requires_restart(feature.package_id, feature.feature_id)
                ? "Change this mod in the launcher, then restart the game."
                : feature.description);
        add_mod_item(toggle_row(row->key, "Mods", row->label, row->help));

        for (int o = 0; s_mod_count < kCycUiMaxModRows; ++o) {
            ZorvatLauncherCModOption option{};
            if (!p->feature_option_get(p->user, feature.package_id, feature.feature_id, o, &option)) break;
            row = next_mod_row();
            cut(row->package_id, sizeof row->package_id, feature.package_id);
            cut(row->feature_id, sizeof row->feature_id, feature.feature_id);
            cut(row->option_id, sizeof row->option_id, option.option_id);
            cut(row->label, sizeof row->label, option.label);
            if (option.description[0]) {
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
                item.step = option.step < 1 ? 1 : clamp32(option.step);
                if (item.min > item.max) continue; // no row; the mod row is used again
            } else if (option.kind == 1) {
                row->kind = kModChoice;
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
                if (row->choice_count == 0) continue;
                item.kind = ZORVAT_RUNTIME_UI_CHOICE;
                item.min = 0;
                item.max = static_cast<int32_t>(row->choice_count) - 1;
                item.step = 1;
                item.choice_labels = row->choice_label_pointers;
                item.choice_count = row->choice_count;
            } else {
                continue;
            }
            add_mod_item(item);
        }
    }
}

// --- Disk drive rows ---

uint64_t now_ms() {
    return s_host.now ? s_host.now() : 0;
}

int32_t frame_now() {
    return s_host.frames_done ? s_host.frames_done() : 0;
}

// The drive as the disk actions see it: the side in it or -1, a swap under way and its target, a pending
// write, the motor.
CycDiskToast drive_now() {
    CycDiskToast toast{};
    cyc_disk_action_toast(cyc_host_disk_action(), now_ms(), &toast);
    return toast;
}

void add_disk_rows() {
    uint32_t sides = cyc_fds_side_count();
    if (sides > kMaxDiskSides) sides = kMaxDiskSides;
    s_side_values[0] = kNoDiskSide;
    std::snprintf(s_side_labels[0], sizeof s_side_labels[0], "Empty");
    for (uint32_t i = 0; i < sides; ++i) {
        s_side_values[i + 1] = static_cast<int32_t>(i);
        std::snprintf(s_side_labels[i + 1], sizeof s_side_labels[i + 1], "Disk %u Side %c", i / 2 + 1,
                      i % 2 ? 'B' : 'A');
    }
    for (uint32_t i = 0; i <= sides; ++i)
        s_side_label_pointers[i] = s_side_labels[i];
    add_row({.key = "cyc.disk.side",
             .section = "Disk Drive",
             .label = "In the drive",
             .help = s_drive_text,
             .kind = ZORVAT_RUNTIME_UI_CHOICE,
             .min = kNoDiskSide,
             .max = static_cast<int32_t>(sides) - 1,
             .step = 1,
             .choice_labels = s_side_label_pointers,
             .choice_count = sides + 1,
             .choice_values = s_side_values});
    add_row(action_row("cyc.disk.next", "Disk Drive", "Swap to the next side",
                       "Eject, turn the disk over, insert."));
    add_row(action_row("cyc.disk.eject", "Disk Drive", s_eject_label,
                       "Take the disk out, or put the selected side in."));
}

void refresh_drive() {
    const CycDiskToast toast = drive_now();
    if (toast.write_pending) {
        cut(s_drive_text, sizeof s_drive_text, "Waiting for the disk write to finish.");
    } else if (toast.swapping) {
        cut(s_drive_text, sizeof s_drive_text, "Swapping: the drive is empty for a moment.");
    } else if (toast.side < 0) {
        cut(s_drive_text, sizeof s_drive_text, "The drive is empty.");
    } else {
        const char* save = cyc_host_disk_save_status();
        const bool has_save = save && save[0];
        std::snprintf(s_drive_text, sizeof s_drive_text, "Motor %s.%s%s", toast.motor_on ? "on" : "off",
                      has_save ? " Save: " : "", has_save ? save : "");
    }
    if (toast.side >= 0 || toast.swapping) {
        cut(s_eject_label, sizeof s_eject_label, "Eject the disk");
    } else {
        const uint32_t count = cyc_fds_side_count();
        const int32_t selected = cyc_host_disk_selected();
        char name[32];
        cyc_disk_side_name(count && selected >= 0 ? static_cast<uint32_t>(selected) % count : 0, name,
                           sizeof name);
        std::snprintf(s_eject_label, sizeof s_eject_label, "Insert %s", name);
    }
}

// --- Rows and their callbacks ---

bool states_usable() {
    if (!s_host.save_state_to_memory || !s_host.restore_state_from_memory) return false;
    return !s_host.states_available || s_host.states_available();
}

int32_t clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

int get_value(void*, const ZorvatRuntimeUiItem* item, int32_t* value) {
    const CycSettings* set = s_host.settings;
    if (ModRow* row = mod_row_of(item)) return mod_get(*row, value) ? 1 : 0;
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers();
        return handlers && handlers->get_value ? handlers->get_value(extras()->user, item, value) : 0;
    }
    if (!set) return 0;
    if (key_is(item, "display.fullscreen")) {
        *value = set->fullscreen;
    } else if (key_is(item, "display.window_scale")) {
        *value = set->window_scale;
    } else if (key_is(item, "graphics.integer_scale")) {
        *value = set->integer_scale;
    } else if (key_is(item, "cyc.scaling_filter")) {
        *value = set->sharp_filter ? 2 : set->linear_filter ? 1 : 0;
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
        *value = extras() && extras()->view_mode ? extras()->view_mode(extras()->user) : set->view_mode;
    } else if (key_is(item, "cyc.disk.side")) {
        const CycDiskToast toast = drive_now();
        *value = toast.swapping ? toast.target : toast.side;
    } else {
        return 0;
    }
    return 1;
}

int set_value(void*, const ZorvatRuntimeUiItem* item, int32_t value) {
    if (ModRow* row = mod_row_of(item)) {
        int32_t old_value = 0;
        const bool had_old = mod_get(*row, &old_value);
        return mod_apply(*row, value, old_value, had_old) ? 1 : 0;
    }
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers();
        return handlers && handlers->set_value ? handlers->set_value(extras()->user, item, value) : 0;
    }
    if (key_is(item, "cyc.disk.side")) { // the drive, not a setting: nothing to apply
        const int32_t frame = frame_now();
        if (value < 0) return cyc_host_disk_eject(frame) ? 1 : 0;
        return cyc_host_disk_choose(now_ms(), frame, value) != kDiskActionNone ? 1 : 0;
    }
    CycSettings* set = s_host.settings;
    if (!set) return 0;
    if (key_is(item, "display.fullscreen")) {
        set->fullscreen = clamp(value, 0, 2);
    } else if (key_is(item, "display.window_scale")) {
        set->window_scale = clamp(value, 1, 8);
    } else if (key_is(item, "graphics.integer_scale")) {
        set->integer_scale = value != 0;
    } else if (key_is(item, "cyc.scaling_filter")) {
        set->linear_filter = value == 1;
        set->sharp_filter = value == 2;
    } else if (key_is(item, "cyc.vsync")) {
        set->vsync = value != 0;
    } else if (key_is(item, "audio.enabled")) {
        set->audio_enabled = value != 0;
    } else if (key_is(item, "audio.volume")) {
        set->volume = clamp(value, 0, 100);
    } else if (key_is(item, "audio.synthesis")) {
        if (value != 0 && value != 1) return 0;
        set->synthesis = value;
    } else if (key_is(item, "cyc.zapper.mouse")) {
        set->zapper_mouse = value != 0;
    } else if (key_is(item, "cyc.zapper.crosshair")) {
        set->zapper_crosshair = value != 0;
    } else if (key_is(item, "display.view_mode")) {
        if (!extras() || !extras()->set_view_mode || !extras()->set_view_mode(extras()->user, value))
            return 0;
        set->view_mode = value;
    } else {
        return 0;
    }
    if (s_host.apply_settings) s_host.apply_settings();
    return 1;
}

int is_enabled(void*, const ZorvatRuntimeUiItem* item) {
    if (key_is(item, "cyc.states") || key_is(item, "cyc.rewind")) return states_usable();
    if (starts(item->key, "cyc.shortcut.")) return 0;
    if (key_is(item, "display.window_scale")) return !s_host.settings || s_host.settings->fullscreen == 0;
    if (ModRow* row = mod_row_of(item)) return mod_enabled(*row);
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers();
        return handlers && handlers->is_enabled ? handlers->is_enabled(extras()->user, item) : 1;
    }
    return 1;
}

int run_action(void*, const ZorvatRuntimeUiItem* item) {
    if (key_is(item, "system.resume")) {
        zorvat_runtime_ui_close(s_ui);
        return 1;
    }
    if (key_is(item, "cyc.states") || key_is(item, "cyc.rewind")) {
        if (!cyc_state_ui_open(key_is(item, "cyc.rewind") ? 1 : 0) || !cyc_state_ui_is_open()) return 0;
        zorvat_runtime_ui_close(s_ui);
        return 1;
    }
    if (key_is(item, "cyc.quit")) {
        const uint64_t now = now_ms();
        if (s_quit_armed && now >= s_quit_armed && now - s_quit_armed <= kCycUiQuitWindowMs) {
            if (s_host.request_quit) s_host.request_quit();
            return 1;
        }
        s_quit_armed = now ? now : 1; // a clock at 0 still arms
        zorvat_runtime_ui_set_status(s_ui, "Press again to quit");
        return 0;
    }
    if (key_is(item, "system.save_state")) {
        const bool saved = s_host.save_quick_slot && s_host.save_quick_slot();
        zorvat_runtime_ui_set_status(s_ui, saved ? "State saved" : "The state was not saved");
        return saved;
    }
    if (key_is(item, "system.load_state")) {
        const bool loaded = s_host.load_quick_slot && s_host.load_quick_slot();
        zorvat_runtime_ui_set_status(s_ui, loaded ? "State loaded" : "No state to load for this game");
        if (loaded) zorvat_runtime_ui_close(s_ui);
        return loaded;
    }
    if (key_is(item, "cyc.disk.eject")) {
        const int32_t frame = frame_now();
        const CycDiskToast toast = drive_now();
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
        const int32_t frame = frame_now();
        CycDiskToast toast{};
        const bool showing = cyc_disk_action_toast(cyc_host_disk_action(), now_ms(), &toast);
        CycDiskActionKind kind = cyc_host_disk_press(now_ms(), frame);
        if (!showing) kind = cyc_host_disk_press(now_ms(), frame);
        return kind != kDiskActionNone ? 1 : 0;
    }
    if (game_row(item)) {
        const ZorvatRuntimeUiCallbacks* handlers = game_handlers();
        if (!handlers || !handlers->run_action || !handlers->run_action(extras()->user, item)) return 0;
        if (extras()->overlay_open && extras()->overlay_open(extras()->user)) zorvat_runtime_ui_close(s_ui);
        return 1;
    }
    return 0;
}

void save(void*) {
    if (s_host.save_settings) s_host.save_settings();
}

void visibility(void*, int32_t open) {
    s_quit_armed = 0; // both presses of quit fall within one visit of the menu
    if (open) cyc_ui_menu_refresh();
}

} // namespace

ZorvatRuntimeUi* cyc_ui_menu_create(const CycUiHost* host) {
    cyc_ui_menu_destroy();
    if (!host) return nullptr;
    s_host = *host;
    s_item_count = 0;
    s_mod_count = 0;
    s_quit_armed = 0;

    add_row({.key = "audio.synthesis",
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
        toggle_row("cyc.vsync", "Graphics", "VSync",
                   "Wait for the display before each picture: no tearing. Not needed with FreeSync / G-Sync "
                   "below the monitor's top rate. Never slows the game (fast-forward skips it)."));
    if (s_host.disk_system) add_disk_rows();
    // Without a drive the disk shortcut has nothing to do, so its row goes too.
    for (int i = s_host.disk_system ? 0 : 1; i < kCycShortcuts; ++i) {
        std::snprintf(s_shortcut_keys[i], sizeof s_shortcut_keys[i], "cyc.shortcut.%d", i);
        add_row(action_row(s_shortcut_keys[i], "Controls", s_shortcut_labels[i],
                           "Change bindings in the launcher's Controls page."));
    }
    if (extras() && extras()->menu_rows)
        for (size_t i = 0; i < extras()->menu_row_count; ++i)
            add_row(extras()->menu_rows[i]);
    add_mod_rows();
    CycZapperState zapper{};
    cyc_zapper_state(&zapper);
    if (zapper.port != 0) {
        add_row(toggle_row("cyc.zapper.mouse", "Zapper", "Mouse aiming",
                           "Aim with the mouse and fire with the left button."));
        add_row(toggle_row("cyc.zapper.crosshair", "Zapper", "Crosshair", "Show the aiming marker."));
    }
    add_row(action_row("cyc.quit", "System", "Quit", "Close the game (the disk save is written first)."));
    add_row(
        action_row("cyc.states", "System", "Save states", "Browse twelve save slots with thumbnails (F7)."));
    add_row(action_row("cyc.rewind", "System", "Rewind", "Choose an earlier moment and resume there (F8)."));
    cyc_ui_menu_refresh();

    ZorvatRuntimeUiStandardConfig config{};
    config.base.title = s_host.title;
    config.base.subtitle = s_host.disk_system ? "FAMICOM DISK SYSTEM" : "NES";
    config.base.get_value = get_value;
    config.base.set_value = set_value;
    config.base.run_action = run_action;
    config.base.is_enabled = is_enabled;
    config.base.save = save;
    config.base.visibility = visibility;
    config.base.theme_id = "nes";
    config.base.select_label = "Enter / A";
    config.base.back_label = "Backspace / B";
    config.feature_mask = 0x1C13;
    if (extras() && extras()->view_mode_count > 1 && extras()->set_view_mode) {
        config.feature_mask = 0x1C17;
        if (extras()->view_mode_count > 1)
            config.view_mode_options |= ZORVAT_RUNTIME_UI_VIEW_FIXED_WIDESCREEN;
        if (extras()->view_mode_count > 2) config.view_mode_options |= ZORVAT_RUNTIME_UI_VIEW_ADAPTIVE;
    }
    config.extra_items = s_items;
    config.extra_item_count = s_item_count;
    s_ui = zorvat_runtime_ui_create_standard(&config);
    return s_ui;
}

void cyc_ui_menu_destroy() {
    zorvat_runtime_ui_destroy(s_ui);
    s_ui = nullptr;
}

void cyc_ui_menu_refresh() {
    if (s_host.disk_system) refresh_drive();
    for (int i = 0; i < kCycShortcuts; ++i) {
        const CycBinding* binding = s_host.settings ? &s_host.settings->bindings.shortcuts[i] : nullptr;
        char hint[64] = "unbound";
        if (binding && (binding->key || binding->pad)) cyc_binding_hint(binding, hint, sizeof hint);
        std::snprintf(s_shortcut_labels[i], sizeof s_shortcut_labels[i], "%s: %s", cyc_shortcut_label(i),
                      hint);
    }
}

ZorvatRuntimeUi* cyc_ui_runtime() {
    return s_ui;
}

bool cyc_ui_menu_settings_open() {
    return zorvat_runtime_ui_is_open(s_ui);
}

bool cyc_ui_menu_open() {
    if (zorvat_runtime_ui_is_open(s_ui)) return true;
    if (cyc_state_ui_is_open()) return true;
    return extras() && extras()->overlay_open && extras()->overlay_open(extras()->user);
}

void cyc_ui_toggle_menu() {
    if (cyc_state_ui_is_open()) {
        cyc_state_ui_close();
    } else if (zorvat_runtime_ui_is_open(s_ui)) {
        zorvat_runtime_ui_close(s_ui);
    } else {
        zorvat_runtime_ui_open(s_ui);
    }
}

bool cyc_ui_open_states(int rewind) {
    if (!s_ui) return false;
    if (!cyc_state_ui_open(rewind)) return false;
    if (cyc_state_ui_is_open()) zorvat_runtime_ui_close(s_ui);
    return true;
}

void cyc_ui_nav(int action, int repeat) {
    if (extras() && extras()->overlay_open && extras()->overlay_open(extras()->user)) return;
    if (cyc_state_ui_is_open()) return;
    zorvat_runtime_ui_handle_input(s_ui, static_cast<uint32_t>(action), 1, repeat);
}

void cyc_ui_set_toast(const char* title, const char* text) {
    zorvat_runtime_ui_set_toast(s_ui, title, text);
}
