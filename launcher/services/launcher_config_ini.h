// The config.ini that ports of two systems keep their settings in, mapped onto the settings record row by
// row. For every other system (the NES port among them) loading and saving do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/port/launcher_ng_capi.h"

enum LauncherSettingType : int32_t {
    kSettingInteger = 0,
    kSettingBoolean = 1,
    kSettingText = 2,
    kSettingOutputMethod = 3,
    kSettingVsync = 4,
    kSettingDisplayAspect = 5,
    kSettingViewMode = 6,
    kSettingInternalResolution = 7,
};

constexpr int64_t kSettingNoGate = -1;
constexpr int64_t kSettingWiiOnly = -2;
constexpr int32_t kSettingNoLimit = 2147483647;

// One mapped setting. `field` is an offset into ZorvatLauncherCSettings, `gate` an offset of an int switch
// in ZorvatLauncherCGameInfo (or one of the two marks above); `width` is 4 for numbers, the field's size
// for texts.
struct LauncherSettingRow {
    const char* section;
    const char* key;
    size_t field;
    int64_t width;
    int64_t gate;
    int32_t type;
    int32_t minimum;
    int32_t maximum;
};

constexpr size_t kSettingRowCount = 450;
extern const LauncherSettingRow kSettings[kSettingRowCount];

// The file is the game description's config path, or "config.ini".
int launcher_settings_supported(const ZorvatLauncherCGameInfo* game);
void launcher_settings_load(ZorvatLauncherCSettings* settings, const ZorvatLauncherCGameInfo* game);
// Writes what differs from `before`, in table order, then the two gamepad switches; the file is replaced
// once with everything in it.
void launcher_settings_save(const ZorvatLauncherCSettings* settings, const ZorvatLauncherCSettings* before,
                            const ZorvatLauncherCGameInfo* game);
