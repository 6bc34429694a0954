// The gamepad binding store "input.ini": which gamepad source drives each console action, console-wide and
// per device (keyed by the SDL joystick GUID), with each remembered device's name and dead zone. One engine
// serves every console through a constant description of its rows (`zui_pad_spec`); thin wrappers bind the
// PS1, SNES and N64 descriptions. A source is SDL's game-controller button name, or an axis name with "+" or
// "-"; empty is unbound ("none" in the file). Every change writes the file at once, through a temporary file;
// a file that cannot be written keeps the change in memory and says so on standard error.
#pragma once

#include <cstddef>
#include <cstdint>

struct zui_pad_spec {
    const char* const* key_names;       // the rows' keys in the file
    const char* const* defaults;        // each row's default source, or null
    int32_t actions;                    // rows, at most 24 used
    int32_t cardinal_count;             // direction rows that are healed
    int32_t default_deadzone;           // of a new device, percent
    int32_t key_width;                  // of the written key column; 0: the longest key, at least 11
    const char* seed;                   // the header of a new file, or null
    const char* const* current_markers; // line prefixes of the current layout (null-ended), or null
    int32_t first_cardinal;
};

inline constexpr int ZUI_PAD_MAX_STORES = 4;
inline constexpr int kZuiPadDevices = 16;
inline constexpr int kZuiPadRows = 24;
inline constexpr int kZuiPadSourceSize = 48; // 47 characters and the terminator

struct zui_pad_device {
    char guid[40];
    char name[64];
    int32_t name_custom;
    int32_t deadzone; // percent 0..100
    char mapping[kZuiPadRows][kZuiPadSourceSize];
    int32_t used;
};

struct zui_pad_store {
    const zui_pad_spec* layout;
    char base[kZuiPadRows][kZuiPadSourceSize];
    zui_pad_device devices[kZuiPadDevices];
    int32_t loaded;
    char path[1024];
};

extern const zui_pad_spec kPsxPadSpec;
extern const zui_pad_spec kSnesPadSpec;
extern const zui_pad_spec kN64PadSpec;
extern const zui_pad_spec kZuiGbaPadSpec;
extern const char* const kPsxPadKeyName[24];
extern const char* const kSnesPadKeyName[12];
extern const char* const kN64PadKeyName[18];
extern const char* const kZuiGbaPadKeys[20];

// The engine. A null path is "input.ini"; kind 1 binds a button by SDL index, 2 an axis with the sign's
// direction, any other kind unbinds.
void zui_pad_binds_init(const zui_pad_spec* layout, const char* path);
void zui_pad_binds_label(const zui_pad_spec* layout, const char* path, const char* guid, int action,
                         char* out, size_t size);
void zui_pad_binds_set(const zui_pad_spec* layout, const char* path, const char* guid, int action, int kind,
                       int index, int sign);
void zui_pad_binds_reset(const zui_pad_spec* layout, const char* path, const char* guid);
void zui_pad_binds_remember(const zui_pad_spec* layout, const char* path, const char* guid, const char* name,
                            int deadzone);
void zui_pad_binds_save_profile(const zui_pad_spec* layout, const char* path, const char* guid,
                                const char* name, int custom, int deadzone);
void zui_pad_binds_rename(const zui_pad_spec* layout, const char* path, const char* guid, const char* name);
void zui_pad_binds_delete(const zui_pad_spec* layout, const char* path, const char* guid);
int zui_pad_binds_known_count(const zui_pad_spec* layout, const char* path);
int zui_pad_binds_known_at(const zui_pad_spec* layout, const char* path, int index, char* guid,
                           size_t guid_size, char* label, size_t label_size);
void zui_pad_binds_name(const zui_pad_spec* layout, const char* path, const char* guid, char* out,
                        size_t size);
int zui_pad_binds_name_is_custom(const zui_pad_spec* layout, const char* path, const char* guid);
int zui_pad_binds_deadzone(const zui_pad_spec* layout, const char* path, const char* guid);
void zui_pad_binds_sibling_path(const char* reference, const char* name, char* out, size_t size);

// The wrappers of one console each (the N64's label is `zui_n64_pad_binds_source`).
#define ZUI_PAD_WRAPPERS(prefix, label)                                                                      \
    void prefix##_init(const char* path);                                                                    \
    void prefix##_##label(const char* path, const char* guid, int action, char* out, size_t size);           \
    void prefix##_set(const char* path, const char* guid, int action, int kind, int index, int sign);        \
    void prefix##_reset(const char* path, const char* guid);                                                 \
    void prefix##_remember(const char* path, const char* guid, const char* name, int deadzone);              \
    void prefix##_save_profile(const char* path, const char* guid, const char* name, int custom,             \
                               int deadzone);                                                                \
    void prefix##_rename(const char* path, const char* guid, const char* name);                              \
    void prefix##_delete(const char* path, const char* guid);                                                \
    int prefix##_known_count(const char* path);                                                              \
    int prefix##_known_at(const char* path, int index, char* guid, size_t guid_size, char* label,            \
                          size_t label_size);                                                                \
    void prefix##_name(const char* path, const char* guid, char* out, size_t size);                          \
    int prefix##_name_is_custom(const char* path, const char* guid);                                         \
    int prefix##_deadzone(const char* path, const char* guid);
ZUI_PAD_WRAPPERS(zui_psx_pad_binds, label)
ZUI_PAD_WRAPPERS(zui_snes_pad_binds, label)
ZUI_PAD_WRAPPERS(zui_n64_pad_binds, source)

// "input.ini" in the folder of an N64 keybinds path.
void zui_n64_pad_binds_path(const char* reference, char* out, size_t size);
// The SDL source of an older SNES pad token ("l1", "dpadup" ...), or null.
const char* zui_snes_pad_binds_legacy_token(const char* token);
// The store row of a SNES controller-page row (Up, Down, Left, Right, A, B, X, Y, L, R, Start, Select); -1
// above 11.
int zui_snes_pad_binds_index_from_ui(int row);
