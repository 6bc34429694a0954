// The in-game settings menu of the port family, apart from how it is drawn: a port hands over a flat list of
// items (key, section path, label, help, kind, limits) and callbacks that read and write its own settings;
// the model sorts the items into sections, pages and folders, keeps the selection, turns navigation into
// value changes and actions, and holds a status line, a two-press confirmation, a text buffer, the backdrop
// strength and a toast. Renderers read it through the view calls and its fields and change it only through
// its calls. One thread: the one that runs the window loop and draws the menu.
#pragma once

#include <cstddef>
#include <cstdint>

// Item kinds.
inline constexpr uint32_t ZORVAT_RUNTIME_UI_TOGGLE = 0;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_RANGE = 1;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_CHOICE = 2;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_ACTION = 3;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_TEXT = 4;

// Navigation inputs of zorvat_runtime_ui_handle_input.
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_OPEN = 0; // the menu key
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_BACK = 1;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_UP = 2;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_DOWN = 3;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_LEFT = 4;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_RIGHT = 5;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_INPUT_ACCEPT = 6;

inline constexpr uint32_t ZORVAT_RUNTIME_UI_LAYOUT_TOUCH = 0x1;     // larger controls, no key hints
inline constexpr uint8_t ZORVAT_RUNTIME_UI_NAV_SKIP_DISABLED = 0x1; // up and down pass disabled rows

// Status lines count 60 Hz ticks.
inline constexpr uint32_t kZorvatRuntimeUiMessageTicks = 180; // prompts and messages
inline constexpr uint32_t kZorvatRuntimeUiSavedTicks = 90;    // "Saved" and "Done"

inline constexpr size_t kZorvatRuntimeUiFolderPathSize = 192; // at most 191 characters
inline constexpr int kZorvatRuntimeUiMaxFolderDepth = 8;
inline constexpr size_t kZorvatRuntimeUiStatusSize = 48;
inline constexpr size_t kZorvatRuntimeUiTextSize = 128;
inline constexpr size_t kZorvatRuntimeUiToastTitleSize = 96;
inline constexpr size_t kZorvatRuntimeUiToastTextSize = 320;
inline constexpr size_t kZorvatRuntimeUiRowTextSize = 96;

struct ZorvatRuntimeUiItem {
    const char* key;     // stable identifier; may be null
    const char* section; // section name, then folder names each after "/"; null or empty: "Settings"
    const char* label;
    const char* help;
    uint32_t kind; // ZORVAT_RUNTIME_UI_TOGGLE ...
    int32_t min;
    int32_t max;
    int32_t step;                     // range step; below 1 counts as 1
    const char* const* choice_labels; // may be null
    uint64_t choice_count;
    const int32_t* choice_values; // null: label i stands for min + i
};

struct ZorvatRuntimeUiConfig {
    const char* title; // null: renderers show "Settings"
    const char* subtitle;
    const ZorvatRuntimeUiItem* items;
    uint64_t item_count;
    void* user_data; // first argument of every callback
    // Each may be null. The int results are non-zero for success.
    int (*get_value)(void* user_data, const ZorvatRuntimeUiItem* item, int32_t* value);
    int (*set_value)(void* user_data, const ZorvatRuntimeUiItem* item, int32_t value);
    int (*run_action)(void* user_data, const ZorvatRuntimeUiItem* item);
    int (*is_enabled)(void* user_data, const ZorvatRuntimeUiItem* item); // none: every item is enabled
    void (*save)(void* user_data);                                       // after every applied value or text
    void (*visibility)(void* user_data, int32_t open);                   // 1 on opening, 0 on closing
    int (*get_text)(void* user_data, const ZorvatRuntimeUiItem* item, char* buffer, uint64_t size);
    int (*set_text)(void* user_data, const ZorvatRuntimeUiItem* item, const char* text);
    const char* theme_id;     // the system id the renderers build the launcher theme from
    const char* select_label; // key labels; the ImGui renderer shows "Select" and "Back" for null
    const char* back_label;
    uint32_t layout_flags; // ZORVAT_RUNTIME_UI_LAYOUT_TOUCH
    uint8_t nav_flags;     // ZORVAT_RUNTIME_UI_NAV_SKIP_DISABLED
};

struct ZorvatRuntimeUi {
    ZorvatRuntimeUiConfig config;
    char** sections; // owned names, room for one per item
    uint64_t section_count;
    uint64_t section;  // current section index
    uint64_t selected; // selected row of the current page
    int32_t open;
    int32_t in_section; // 0: the section list is the view, 1: a section's page
    // The pointer handler's press; every navigation input clears the flag.
    int32_t pointer_pressed;
    int32_t pointer_target;
    uint64_t pointer_row;
    // The ImGui renderer's last look at the pointer: on which frame, whether and where it was valid, and
    // whether it had moved or a button had gone down.
    int32_t pointer_seen_frame;
    int32_t pointer_seen_valid;
    float pointer_seen_x, pointer_seen_y;
    int32_t pointer_seen_moved;
    char folder_path[kZorvatRuntimeUiFolderPathSize];     // folder names joined by "/"
    uint32_t folder_depth;                                // 0..8
    uint64_t folder_rows[kZorvatRuntimeUiMaxFolderDepth]; // per level, the row the folder was entered from
    uint32_t status_ticks;                                // 60 Hz ticks left; renderers count them down
    float status_fraction;                                // part of a tick a renderer has counted
    char status[kZorvatRuntimeUiStatusSize];
    // Owned when zorvat_runtime_ui_create_standard built the items.
    ZorvatRuntimeUiItem* owned_items;
    const char** owned_view_mode_labels;
    int32_t* owned_view_mode_values;
    const char** owned_prompts; // one per item, null where an action needs no confirmation
    const ZorvatRuntimeUiItem* pending_confirm;
    int32_t editing_text;
    char text[kZorvatRuntimeUiTextSize];
    float backdrop_dim;     // 0..1
    float backdrop_opacity; // 0..1
    char toast_title[kZorvatRuntimeUiToastTitleSize];
    char toast_text[kZorvatRuntimeUiToastTextSize];
};

// One row of the current view: a section, a folder (no item, the name as label) or an item.
struct ZorvatRuntimeUiRow {
    const ZorvatRuntimeUiItem* item;
    char label[kZorvatRuntimeUiRowTextSize];
    char value[kZorvatRuntimeUiRowTextSize];
    int32_t enabled;
};

// A game's own menu rows are answered by a table of this shape (the host-extras menu table); user data is the
// game's.
struct ZorvatRuntimeUiCallbacks {
    int (*get_value)(void* user_data, const ZorvatRuntimeUiItem* item, int32_t* value);
    int (*set_value)(void* user_data, const ZorvatRuntimeUiItem* item, int32_t value);
    int (*run_action)(void* user_data, const ZorvatRuntimeUiItem* item);
    int (*is_enabled)(void* user_data, const ZorvatRuntimeUiItem* item);
};

// Life cycle. Create is null without a config, items or a count, or when memory runs out.
ZorvatRuntimeUi* zorvat_runtime_ui_create(const ZorvatRuntimeUiConfig* config);
void zorvat_runtime_ui_destroy(ZorvatRuntimeUi* ui);

// Open state and navigation. handle_input returns whether the input was the menu's.
int32_t zorvat_runtime_ui_is_open(const ZorvatRuntimeUi* ui);
void zorvat_runtime_ui_open(ZorvatRuntimeUi* ui);
void zorvat_runtime_ui_close(ZorvatRuntimeUi* ui);
int zorvat_runtime_ui_handle_input(ZorvatRuntimeUi* ui, uint32_t input, int32_t pressed, int32_t repeat);
// Acts on the selected row (a valid model is required): direction -1 or +1, accept for an activation.
void zorvat_runtime_ui_adjust_current(ZorvatRuntimeUi* ui, int direction, int32_t accept, int32_t repeat);
void zorvat_runtime_ui_enter_section(ZorvatRuntimeUi* ui, uint64_t section);
void zorvat_runtime_ui_leave_section(ZorvatRuntimeUi* ui);
int32_t zorvat_runtime_ui_open_section(ZorvatRuntimeUi* ui, const char* name);
int32_t zorvat_runtime_ui_enter_folder(ZorvatRuntimeUi* ui, uint64_t row);
int32_t zorvat_runtime_ui_leave_folder(ZorvatRuntimeUi* ui);

// Pages and the view.
void zorvat_runtime_ui_page_title(const ZorvatRuntimeUi* ui, char* buffer, size_t size);
uint64_t zorvat_runtime_ui_page_entry_count(const ZorvatRuntimeUi* ui);
// The item of an entry, or null for a folder, whose name goes into the buffer.
const ZorvatRuntimeUiItem* zorvat_runtime_ui_page_entry(const ZorvatRuntimeUi* ui, uint64_t row, char* buffer,
                                                        size_t size);
uint64_t zorvat_runtime_ui_view_row_count(const ZorvatRuntimeUi* ui);
uint64_t zorvat_runtime_ui_view_selected_row(const ZorvatRuntimeUi* ui);
int32_t zorvat_runtime_ui_view_row(const ZorvatRuntimeUi* ui, uint64_t row, ZorvatRuntimeUiRow* out);
uint64_t zorvat_runtime_ui_section_item_count(const ZorvatRuntimeUi* ui, uint64_t section);
const ZorvatRuntimeUiItem* zorvat_runtime_ui_section_item(const ZorvatRuntimeUi* ui, uint64_t section,
                                                          uint64_t n);

// Values and texts. item_enabled and current_value require a valid model.
int32_t zorvat_runtime_ui_item_enabled(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item);
int32_t zorvat_runtime_ui_current_value(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item,
                                        int32_t* value);
void zorvat_runtime_ui_current_text(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item, char* buffer,
                                    size_t size);
int32_t zorvat_runtime_ui_commit_text(ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item, const char* text);
int32_t zorvat_runtime_ui_wants_text_input(const ZorvatRuntimeUi* ui);

// Status line, confirmation, backdrop and toast.
void zorvat_runtime_ui_set_status(ZorvatRuntimeUi* ui, const char* text);
// 1 when this is the second press for the item while its prompt shows; else shows the prompt and 0.
int32_t zorvat_runtime_ui_confirm(ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item, const char* prompt);
void zorvat_runtime_ui_set_backdrop(ZorvatRuntimeUi* ui, float dim, float opacity);
void zorvat_runtime_ui_set_toast(ZorvatRuntimeUi* ui, const char* title, const char* text);
int32_t zorvat_runtime_ui_toast_visible(const ZorvatRuntimeUi* ui);

namespace zorvat_runtime_ui {
// The value text of an item row: ">" for an action, the text of a text item, "On"/"Off", a choice's label,
// a number, or "?" when the value cannot be read or has no label.
void item_value(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item,
                char out[kZorvatRuntimeUiRowTextSize]);
// Row 0, or with the skip flag the first folder or enabled item (row 0 when every row is disabled).
void select_first_row(ZorvatRuntimeUi* ui);
} // namespace zorvat_runtime_ui

// The common items of the family's in-game menus, chosen by a feature mask, followed by the port's own.
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_FULLSCREEN = 0x1;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_WINDOW_SCALE = 0x2;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_VIEW_MODE = 0x4;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_WIDESCREEN_HUD = 0x8;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_INTEGER_SCALE = 0x10;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_LINEAR_FILTER = 0x20;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_TEXTURE_FILTER = 0x40;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_RESOLUTION_SCALE = 0x80;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_COLOR_CORRECTION = 0x100;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_LCD_GHOSTING = 0x200;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_AUDIO = 0x400;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_VOLUME = 0x800;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_RESUME = 0x1000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_SAVE_STATE = 0x2000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_LOAD_STATE = 0x4000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_RESET = 0x8000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_FMV_FILTER = 0x10000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_RETURN_TO_LAUNCHER = 0x20000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_QUIT = 0x40000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_MENU_LOOK = 0x80000; // two items: dimming and opacity
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_PAUSE_IN_MENU = 0x100000;
inline constexpr uint64_t ZORVAT_RUNTIME_UI_STD_STATE_SLOT = 0x200000;

inline constexpr uint32_t ZORVAT_RUNTIME_UI_VIEW_FIXED_WIDESCREEN = 0x2;
inline constexpr uint32_t ZORVAT_RUNTIME_UI_VIEW_ADAPTIVE = 0x4;

struct ZorvatRuntimeUiStandardConfig {
    ZorvatRuntimeUiConfig base; // its items and item count are ignored
    uint64_t feature_mask;
    uint32_t view_mode_options;         // ZORVAT_RUNTIME_UI_VIEW_...; the native mode is always offered
    const char* native_label;           // null: "Native"
    const char* fixed_widescreen_label; // null: "16:9 fixed"
    const char* adaptive_label;         // null: "Adaptive"
    int32_t window_scale_max;           // 0 or less: 8
    int32_t resolution_scale_max;       // 0 or less: 8
    const ZorvatRuntimeUiItem* extra_items;
    uint64_t extra_item_count;
    int32_t state_slot_max; // 0 or less: 10
};

extern const char* const kFullscreenChoices[3];
extern const char* const kTextureFilterChoices[2];
extern const char* const kFmvFilterChoices[4];

// Null without a config, with nothing selected, or when memory runs out; the model owns what it built.
ZorvatRuntimeUi* zorvat_runtime_ui_create_standard(const ZorvatRuntimeUiStandardConfig* config);

// The software renderer: the menu (when open) and its toast drawn into a caller's 0xAARRGGBB frame with a
// built-in 5 x 7 font, and pointer presses and releases on that frame turned into menu actions.
void zorvat_runtime_ui_render_argb8888(ZorvatRuntimeUi* ui, uint32_t* pixels, int width, int height,
                                       int pitch);
// down > 0 a press, 0 a release, < 0 cancels a press. 0 only for a null model; for a cancel or a closed
// menu the open flag; otherwise 1.
int zorvat_runtime_ui_handle_pointer(ZorvatRuntimeUi* ui, int width, int height, int x, int y, int down);
