// The launcher's game controllers: up to eight open, listed every pass with a name, SDL's GUID text and an
// identity that survives reconnection, their gyroscopes when asked, and two questions for the capture code.
#pragma once

#include <cstdint>

struct LauncherGamepadInfo {
    int32_t instance_id;
    char name[64];
    char guid[40];
    int32_t gyro_valid;
    float gyro_rate;
    char identity[65]; // 64 lower-case hex digits, or empty
};

inline constexpr int kLauncherMaxPads = 8;

int launcher_input_poll(LauncherGamepadInfo* out, int count, int gyro);
void launcher_input_identity(char out[65], const char* guid, const char* path, const char* serial);
uint32_t launcher_input_gamepad_button_mask(int32_t instance_id);
int launcher_input_gamepad_at_rest(int32_t instance_id);
void launcher_input_shutdown();

// This pass's list, as the frame loop polled it; the model's `pad_count` says how many entries hold pads.
extern LauncherGamepadInfo g_pads[kLauncherMaxPads];
