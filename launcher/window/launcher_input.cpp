/*
 * Keeps a table of open SDL game controllers between polls. Each poll lists the connected pads,
 * opens new ones in free slots, reads their gyroscopes if asked and closes those it did not list.
 * The button and rest queries look up the same table by SDL instance id, so they know only pads
 * that a poll has opened. Shutdown must run while SDL's controller subsystem is still up, because
 * the handles belong to it.
 */
#include "launcher/window/launcher_input.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>

#include "util/sha256.h"

LauncherGamepadInfo g_pads[kLauncherMaxPads];

namespace {

// A null handle marks a free slot. The identity is worked out once, at opening, and copied into
// each later listing.
struct OpenPad {
    int32_t instance_id;
    SDL_GameController* handle;
    int32_t gyro_enabled;
    char identity[65];
};
// The SDL game controllers this process opened: SDL's devices belong to the process, not to a window.
OpenPad s_open[kLauncherMaxPads];

constexpr int kButtons = 21; // SDL's controller buttons 0..20
// SDL axes run from -32768 to 32767; a stick at 7999 still counts as at rest, at 8000 it does not.
constexpr int kRestLimit = 7999;

OpenPad* find(int32_t id) {
    for (OpenPad& p : s_open)
        if (p.handle && p.instance_id == id) return &p;
    return nullptr;
}

// The sensor is switched off while the handle is still valid; the reset then frees the slot.
void close_slot(OpenPad& p) {
    if (p.gyro_enabled) SDL_GameControllerSetSensorEnabled(p.handle, SDL_SENSOR_GYRO, SDL_FALSE);
    SDL_GameControllerClose(p.handle);
    p = OpenPad{};
}

bool begins(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace

// Hashes the GUID, a zero byte, a marker and the key with SHA-256. The path is used only with one
// of these prefixes; "/dev/input/event3" falls through to the serial. With neither, the result
// stays empty.
void launcher_input_identity(char out[65], const char* guid, const char* path, const char* serial) {
    out[0] = 0;
    const char* key;
    char marker;
    if (path && (begins(path, "\\\\?\\") || begins(path, "\\\\.\\") || begins(path, "/dev/input/by-id/") ||
                 begins(path, "/sys/devices/"))) {
        key = path;
        marker = 'p';
    } else if (serial) {
        key = serial;
        marker = 's';
    } else {
        return;
    }
    if (!key[0] || !guid || strlen(guid) > 40 || strlen(key) > 32768) return;
    std::string bytes = guid;
    bytes += '\0';
    // Keeps a path and a serial with the same text from giving the same identity.
    bytes += marker;
    bytes += key;
    uint8_t digest[kSha256Size];
    zorvatui_sha256_compute(bytes.data(), bytes.size(), digest);
    for (size_t i = 0; i < kSha256Size; ++i)
        snprintf(out + i * 2, 3, "%02x", digest[i]);
}

int launcher_input_poll(LauncherGamepadInfo* out, int count, int gyro) {
    if (!out || count < 1) return 0;
    if (count > kLauncherMaxPads) count = kLauncherMaxPads;
    memset(out, 0, sizeof(LauncherGamepadInfo) * static_cast<size_t>(count));
    int listed = 0;
    const int devices = SDL_NumJoysticks();
    // Pads beyond count are not listed, and the closing loop below then closes them if they were
    // open.
    for (int index = 0; index < devices && listed < count; ++index) {
        if (!SDL_IsGameController(index)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id < 0) continue;
        // The entry is taken before the pad is opened, so one that fails to open is still listed,
        // with an empty identity.
        LauncherGamepadInfo& e = out[listed++];
        e.instance_id = id;
        const char* name = SDL_GameControllerNameForIndex(index);
        snprintf(e.name, sizeof e.name, "%s", name && name[0] ? name : "Gamepad");
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), e.guid, sizeof e.guid);
        OpenPad* slot = find(id);
        if (!slot) {
            for (OpenPad& p : s_open)
                if (!p.handle) {
                    slot = &p;
                    break;
                }
            if (slot) {
                slot->handle = SDL_GameControllerOpen(index);
                if (!slot->handle) {
                    // Nothing is stored on failure, so the next poll tries again.
                    slot = nullptr;
                } else {
                    slot->instance_id = id;
                    // Stays null on SDL before 2.24, which leaves the serial as the only key.
                    const char* path = nullptr;
#if SDL_VERSION_ATLEAST(2, 24, 0)
                    path = SDL_GameControllerPath(slot->handle);
#endif
                    launcher_input_identity(slot->identity, e.guid, path,
                                            SDL_GameControllerGetSerial(slot->handle));
                    char* mapping = SDL_GameControllerMapping(slot->handle);
                    fprintf(stderr, "[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n",
                            static_cast<unsigned>(id), e.name, e.guid[0] ? e.guid : "unknown",
                            mapping ? mapping : "");
                    // SDL hands this string over to the caller to free.
                    SDL_free(mapping);
                }
            }
        }
        if (!slot) continue;
        if (gyro) {
            if (!slot->gyro_enabled && SDL_GameControllerHasSensor(slot->handle, SDL_SENSOR_GYRO) &&
                SDL_GameControllerSetSensorEnabled(slot->handle, SDL_SENSOR_GYRO, SDL_TRUE) == 0)
                slot->gyro_enabled = 1;
            float data[3];
            if (slot->gyro_enabled &&
                SDL_GameControllerGetSensorData(slot->handle, SDL_SENSOR_GYRO, data, 3) == 0) {
                e.gyro_valid = 1;
                // The third rate is the turn around the z axis, in radians per second.
                e.gyro_rate = data[2];
            }
        } else if (slot->gyro_enabled) {
            SDL_GameControllerSetSensorEnabled(slot->handle, SDL_SENSOR_GYRO, SDL_FALSE);
            slot->gyro_enabled = 0;
        }
        memcpy(e.identity, slot->identity, sizeof e.identity);
    }
    for (OpenPad& p : s_open) {
        if (!p.handle) continue;
        bool listed_here = false;
        for (int i = 0; i < listed; ++i)
            listed_here |= out[i].instance_id == p.instance_id;
        if (!listed_here) close_slot(p);
    }
    return listed;
}

// Bit b stands for SDL button b, so buttons 0 and 1 held together give 3. An unknown pad gives 0.
uint32_t launcher_input_gamepad_button_mask(int32_t id) {
    OpenPad* p = find(id);
    if (!p) return 0;
    uint32_t mask = 0;
    for (int b = 0; b < kButtons; ++b)
        if (SDL_GameControllerGetButton(p->handle, static_cast<SDL_GameControllerButton>(b))) mask |= 1u << b;
    return mask;
}

int launcher_input_gamepad_at_rest(int32_t id) {
    OpenPad* p = find(id);
    // A pad that is gone counts as at rest, so waiting for release does not hang on it.
    if (!p) return 1;
    if (launcher_input_gamepad_button_mask(id)) return 0;
    // The six axes are two for each stick and the two triggers.
    for (int a = 0; a < 6; ++a) {
        int v = SDL_GameControllerGetAxis(p->handle, static_cast<SDL_GameControllerAxis>(a));
        if (v < -kRestLimit || v > kRestLimit) return 0;
    }
    return 1;
}

void launcher_input_shutdown() {
    for (OpenPad& p : s_open)
        if (p.handle) close_slot(p);
}
