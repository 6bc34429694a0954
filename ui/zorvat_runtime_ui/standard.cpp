// The family's common menu items (display, graphics, audio, system), chosen by a feature mask, with the
// port's own items behind them. The items carry keys, labels, kinds and limits only; the port's callbacks
// decide what a key does.
#include <bit>
#include <cstdlib>
#include <cstring>

#include "ui/zorvat_runtime_ui.h"

// Builds a runtime menu from a fixed table of common items, picked by the bits of a feature mask,
// and hands it to zorvat_runtime_ui_create. One pass over the table fills a heap array of item
// records, taking some maxima and the view mode's choices from the port's config; the port's extra
// items are copied in after them. Confirmation prompts go into a parallel array under the same
// index as their item. Until the menu exists every array belongs to the create function, which
// frees them all on failure; on success their pointers move into the menu's owned_ fields.
const char* const kFullscreenChoices[3] = {"Windowed", "Borderless", "Exclusive"};
const char* const kTextureFilterChoices[2] = {"Nearest", "Linear"};
const char* const kFmvFilterChoices[4] = {"Nearest", "Bilinear", "Sharp", "Bicubic"};

namespace {

// kFixed is not the zero value: a table row that left max_from out would read as kMaxWindowScale.
// That is why even the action rows, which have no range, name kFixed.
enum Limits { kMaxWindowScale, kMaxResolutionScale, kMaxStateSlot, kFixed };

// One row of the table below. Rows use designated initializers, so a field left out is zero or
// null; the build loop relies on that for missing choices and prompts.
struct Standard {
    // Tested against the feature mask. Two rows may share a bit, as the dimming and opacity rows
    // do, but the record count must then allow for the extra row.
    uint64_t bit;
    const char* key;
    const char* section;
    const char* label;
    const char* help;
    uint32_t kind;
    int32_t min, max, step;
    // For the three config-driven kinds, max is left out of the row and never read.
    Limits max_from; // where the maximum comes from, when not fixed
    // Null for ranges, toggles and actions, and also for the view mode, whose list is put in
    // during the build. In the rows that have a list, max is choice_count - 1, for example 3
    // labels with max 2.
    const char* const* choices;
    uint64_t choice_count;
    // Set only on rows whose bit also triggers the prompt array's allocation. A new row with a
    // prompt needs its bit added to that test, or the build loop would write through a null array.
    const char* prompt;
};

constexpr uint32_t kToggle = ZORVAT_RUNTIME_UI_TOGGLE, kRange = ZORVAT_RUNTIME_UI_RANGE,
                   kChoice = ZORVAT_RUNTIME_UI_CHOICE, kAction = ZORVAT_RUNTIME_UI_ACTION;

// In the order they are built. The view mode's labels and values are built from the config.
const Standard kStandard[] = {
    {.bit = ZORVAT_RUNTIME_UI_STD_FULLSCREEN,
     .key = "display.fullscreen",
     .section = "Display",
     .label = "Fullscreen",
     .help = "Choose windowed or fullscreen output.",
     .kind = kChoice,
     .min = 0,
     .max = 2,
     .step = 1,
     .max_from = kFixed,
     .choices = kFullscreenChoices,
     .choice_count = 3},
    {.bit = ZORVAT_RUNTIME_UI_STD_WINDOW_SCALE,
     .key = "display.window_scale",
     .section = "Display",
     .label = "Window scale",
     .help = "Resize the window in native-size steps.",
     .kind = kRange,
     .min = 1,
     .step = 1,
     .max_from = kMaxWindowScale},
    {.bit = ZORVAT_RUNTIME_UI_STD_VIEW_MODE,
     .key = "display.view_mode",
     .section = "Display",
     .label = "View mode",
     .help = "Native, fixed widescreen, or live window aspect.",
     .kind = kChoice,
     .min = 0,
     .max = 2,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_WIDESCREEN_HUD,
     .key = "display.widescreen_hud",
     .section = "Display",
     .label = "Edge HUD",
     .help = "Anchor status groups to widescreen edges.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_MENU_LOOK,
     .key = "display.menu_dim",
     .section = "Display",
     .label = "Game dimming",
     .help = "How dark the game gets behind a menu.",
     .kind = kRange,
     .min = 0,
     .max = 100,
     .step = 10,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_MENU_LOOK,
     .key = "display.menu_opacity",
     .section = "Display",
     .label = "Menu opacity",
     .help = "How solid the menus' backgrounds are.",
     .kind = kRange,
     .min = 0,
     .max = 100,
     .step = 10,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_INTEGER_SCALE,
     .key = "graphics.integer_scale",
     .section = "Graphics",
     .label = "Integer scaling",
     .help = "Snap output to whole native-pixel multiples.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_LINEAR_FILTER,
     .key = "graphics.linear_filter",
     .section = "Graphics",
     .label = "Linear filter",
     .help = "Smooth the final game image.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_TEXTURE_FILTER,
     .key = "graphics.texture_filter",
     .section = "Graphics",
     .label = "Texture filtering",
     .help = "Choose nearest or linear sampling.",
     .kind = kChoice,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed,
     .choices = kTextureFilterChoices,
     .choice_count = 2},
    {.bit = ZORVAT_RUNTIME_UI_STD_FMV_FILTER,
     .key = "graphics.fmv_filter",
     .section = "Graphics",
     .label = "FMV filtering",
     .help = "Choose how full-motion video is scaled up.",
     .kind = kChoice,
     .min = 0,
     .max = 3,
     .step = 1,
     .max_from = kFixed,
     .choices = kFmvFilterChoices,
     .choice_count = 4},
    {.bit = ZORVAT_RUNTIME_UI_STD_RESOLUTION_SCALE,
     .key = "graphics.resolution_scale",
     .section = "Graphics",
     .label = "Resolution scale",
     .help = "Set the internal rendering resolution.",
     .kind = kRange,
     .min = 1,
     .step = 1,
     .max_from = kMaxResolutionScale},
    {.bit = ZORVAT_RUNTIME_UI_STD_COLOR_CORRECTION,
     .key = "graphics.color_correction",
     .section = "Graphics",
     .label = "Color correction",
     .help = "Use display-aware handheld color correction.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_LCD_GHOSTING,
     .key = "graphics.lcd_ghosting",
     .section = "Graphics",
     .label = "LCD ghosting",
     .help = "Simulate the original LCD response.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_AUDIO,
     .key = "audio.enabled",
     .section = "Audio",
     .label = "Audio",
     .help = "Enable or mute game audio output.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_VOLUME,
     .key = "audio.volume",
     .section = "Audio",
     .label = "Volume",
     .help = "Set the in-game mixer volume.",
     .kind = kRange,
     .min = 0,
     .max = 100,
     .step = 5,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_RESUME,
     .key = "system.resume",
     .section = "System",
     .label = "Resume game",
     .help = "Close settings and return to the game.",
     .kind = kAction,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_STATE_SLOT,
     .key = "system.state_slot",
     .section = "System",
     .label = "State slot",
     .help = "The slot Save state and Load state use.",
     .kind = kRange,
     .min = 1,
     .step = 1,
     .max_from = kMaxStateSlot},
    {.bit = ZORVAT_RUNTIME_UI_STD_SAVE_STATE,
     .key = "system.save_state",
     .section = "System",
     .label = "Save state",
     .help = "Save the current state.",
     .kind = kAction,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_LOAD_STATE,
     .key = "system.load_state",
     .section = "System",
     .label = "Load state",
     .help = "Load the current state slot.",
     .kind = kAction,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_PAUSE_IN_MENU,
     .key = "system.pause_in_menu",
     .section = "System",
     .label = "Pause in menu",
     .help = "Hold the game while a menu is open.",
     .kind = kToggle,
     .min = 0,
     .max = 1,
     .step = 1,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_RESET,
     .key = "system.reset",
     .section = "System",
     .label = "Reset game",
     .help = "Reset the emulated machine.",
     .kind = kAction,
     .max_from = kFixed},
    {.bit = ZORVAT_RUNTIME_UI_STD_RETURN_TO_LAUNCHER,
     .key = "system.return_to_launcher",
     .section = "System",
     .label = "Return to launcher",
     .help = "Close the game, open the launcher. Press twice.",
     .kind = kAction,
     .max_from = kFixed,
     .prompt = "Press again for the launcher"},
    {.bit = ZORVAT_RUNTIME_UI_STD_QUIT,
     .key = "system.quit",
     .section = "System",
     .label = "Quit game",
     .help = "Close the game. Press twice.",
     .kind = kAction,
     .max_from = kFixed,
     .prompt = "Press again to quit"},
};

// Zero and negative both count as "not given", so a zero-filled config gets the defaults: a
// window_scale_max of 0 gives 8, while 4 stays 4. There is no upper bound.
int32_t or_default(int32_t value, int32_t fallback) {
    return value > 0 ? value : fallback;
}

} // namespace

// Returns null for a missing config, a non-zero extra count without an array, an empty selection,
// a failed allocation or a failed create. Labels and other texts from the config are taken over as
// pointers here, not duplicated.
ZorvatRuntimeUi* zorvat_runtime_ui_create_standard(const ZorvatRuntimeUiStandardConfig* config) {
    if (!config || (config->extra_item_count && !config->extra_items)) return nullptr;
    const uint64_t mask = config->feature_mask;
    // Bits without a meaning only leave spare records.
    const uint64_t records = static_cast<uint64_t>(std::popcount(mask)) +
                             (mask & ZORVAT_RUNTIME_UI_STD_MENU_LOOK ? 1 : 0) + config->extra_item_count;
    // Nothing selected and no extras means no menu. Leaving here also keeps calloc from being
    // asked for zero records, where a null result would not have to mean failure.
    if (records == 0) return nullptr;
    // Zero-filled, so fields the loop does not set, such as choice_values on most items, stay null
    // or 0.
    auto* items = static_cast<ZorvatRuntimeUiItem*>(std::calloc(records, sizeof(ZorvatRuntimeUiItem)));
    const char** prompts = nullptr;
    const char** view_labels = nullptr;
    int32_t* view_values = nullptr;
    // Captures by reference, so it sees whatever has been allocated by the time it is called. The
    // pointers start as null and free ignores null, which makes it usable at every stage, even
    // when items itself failed.
    auto fail = [&]() -> ZorvatRuntimeUi* {
        std::free(items);
        std::free(prompts);
        std::free(view_labels);
        std::free(view_values);
        return nullptr;
    };
    if (!items) return fail();
    if (mask & (ZORVAT_RUNTIME_UI_STD_RETURN_TO_LAUNCHER | ZORVAT_RUNTIME_UI_STD_QUIT)) {
        // As long as the item array, so one index serves both; entries for items without a prompt,
        // the extras included, stay null.
        prompts = static_cast<const char**>(std::calloc(records, sizeof(const char*)));
        if (!prompts) return fail();
    }
    uint64_t view_count = 0;
    if (mask & ZORVAT_RUNTIME_UI_STD_VIEW_MODE) {
        // Three is the most that can be built: native, which is added unconditionally, plus the
        // two optional modes.
        view_labels = static_cast<const char**>(std::calloc(3, sizeof(const char*)));
        view_values = static_cast<int32_t*>(std::calloc(3, sizeof(int32_t)));
        // One of the two may have succeeded; fail() releases it.
        if (!view_labels || !view_values) return fail();
        view_labels[view_count] = config->native_label ? config->native_label : "Native";
        view_values[view_count++] = 0;
        if (config->view_mode_options & ZORVAT_RUNTIME_UI_VIEW_FIXED_WIDESCREEN) {
            view_labels[view_count] =
                config->fixed_widescreen_label ? config->fixed_widescreen_label : "16:9 fixed";
            // Values are fixed per mode and do not follow the position in the list. With only the
            // adaptive option set, the labels are "Native", "Adaptive" and the values 0, 2, so
            // adaptive is 2 even at index 1.
            view_values[view_count++] = 1;
        }
        if (config->view_mode_options & ZORVAT_RUNTIME_UI_VIEW_ADAPTIVE) {
            view_labels[view_count] = config->adaptive_label ? config->adaptive_label : "Adaptive";
            view_values[view_count++] = 2;
        }
    }

    uint64_t count = 0;
    // Items appear in table order, whatever the numeric order of the mask's bits. count is the
    // next free record and moves only for a selected row, so the records stay without gaps.
    for (const Standard& standard : kStandard) {
        if (!(mask & standard.bit)) continue;
        ZorvatRuntimeUiItem& item = items[count];
        item.key = standard.key;
        item.section = standard.section;
        item.label = standard.label;
        item.help = standard.help;
        item.kind = standard.kind;
        item.min = standard.min;
        item.step = standard.step;
        switch (standard.max_from) {
        case kMaxWindowScale: item.max = or_default(config->window_scale_max, 8); break;
        case kMaxResolutionScale: item.max = or_default(config->resolution_scale_max, 8); break;
        case kMaxStateSlot: item.max = or_default(config->state_slot_max, 10); break;
        case kFixed: item.max = standard.max; break;
        }
        item.choice_labels = standard.choices;
        item.choice_count = standard.choice_count;
        // This row has no list of its own; the labels and values built above replace the null just
        // copied. The item points into those arrays, so they have to last as long as it is used.
        if (standard.bit == ZORVAT_RUNTIME_UI_STD_VIEW_MODE) {
            item.choice_labels = view_labels;
            item.choice_values = view_values;
            item.choice_count = view_count;
        }
        // Uses count before it is incremented, so the prompt lands at the index of the item just
        // filled.
        if (standard.prompt) prompts[count] = standard.prompt;
        ++count;
    }
    // Copied as whole structs, so their keys and labels still point at the port's own strings.
    // These items get no entry in prompts.
    for (uint64_t i = 0; i < config->extra_item_count; ++i)
        items[count++] = config->extra_items[i];

    // Works on a copy, leaving the caller's config untouched. Any items and item_count the port
    // set in base are overwritten; its other settings pass through.
    ZorvatRuntimeUiConfig base = config->base;
    base.items = items;
    // The number of filled records, not the number allocated: unknown mask bits make records
    // larger than count.
    base.item_count = count;
    ZorvatRuntimeUi* ui = zorvat_runtime_ui_create(&base);
    if (!ui) return fail();
    // Ownership passes to the menu only now that create has succeeded, so fail() must not be
    // called after this point. prompts and the view mode arrays may be null here when their
    // features were not selected.
    ui->owned_items = items;
    ui->owned_prompts = prompts;
    ui->owned_view_mode_labels = view_labels;
    ui->owned_view_mode_values = view_values;
    return ui;
}
