// Players and game controllers without SDL: seats bound to the keyboard, to one controller or to both, with
// per-action bindings in the codes of host/input/cyc_input.h; controllers found again by identity or GUID
// when devices come and go; a capture of the next input for binding screens. The caller hands in snapshots of
// the devices and of the keyboard. Every call takes a null context (and null buffers) and then does nothing
// and answers 0, except zi_player_label ("None") and zi_at_rest (1). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kZiMaxPlayers = 8;
constexpr int kZiMaxActions = 24;
constexpr int kZiMaxDevices = 8;
constexpr int kZiKeyCount = 512;

constexpr uint32_t kZiSourceKeyboard = 1;
constexpr uint32_t kZiSourceController = 2;

// One controller as the caller saw it.
struct zi_device {
    int32_t id;       // unique among the devices of one update
    uint32_t buttons; // bit i while button i is held
    char name[64];
    char guid[40];
    char identity[128];       // tells two controllers of one model apart; the caller's text
    int16_t axes[6];          // in the order of the axis codes
    uint32_t caller_words[2]; // the caller's; the layer neither reads nor writes them
};

// One seat.
struct zi_player {
    uint32_t sources;  // kZiSource* bits, at most 3
    uint32_t deadzone; // percent, at most 100
    int32_t pad_codes[kZiMaxActions];
    uint16_t key_codes[kZiMaxActions];
    char guid[40];      // of the wanted controller
    char identity[128]; // of the wanted controller
    char label[64];
    uint32_t keep_label; // nonzero keeps a label the user set when the same controller comes again
};

struct zi_context;

// Asked before a change with the proposed players; 0 vetoes it.
using zi_change_callback = int (*)(void* user, const zi_player* proposed, int player_count);

// Null for counts outside 1..8 players and 1..24 actions.
zi_context* zi_create(int player_count, int action_count, zi_change_callback on_change, void* user);
void zi_destroy(zi_context* context);

// Replaces the devices and the keyboard, then finds each seat's controller again.
void zi_update(zi_context* context, const zi_device* devices, int count, const uint8_t* keys,
               size_t key_count);
int zi_devices(const zi_context* context, zi_device* out, int capacity);
// "NAME" or, for several devices of one name, "NAME (N)". 0 and an empty text for an unknown id.
int zi_device_label(const zi_context* context, int32_t device_id, char* text, size_t size);

// Sources 0..3; with the controller source the seat takes the device, from another seat if need be.
int zi_assign(zi_context* context, int player, uint32_t sources, int32_t device_id);
int zi_configure(zi_context* context, int player, const zi_player* record);
int zi_get_player(const zi_context* context, int player, zi_player* out);
int zi_restore(zi_context* context, const zi_player* records, int count);

int zi_connected(const zi_context* context, int player);
const char* zi_player_label(const zi_context* context, int player);

int zi_binding_held(const zi_device* device, int32_t code, int32_t threshold);
// Bit i while action i is held.
uint32_t zi_sample(const zi_context* context, int player);
void zi_gameplay_blocked(zi_context* context, int blocked);
int zi_at_rest(const zi_context* context, int player);

// After zi_capture_begin, zi_capture_poll waits until the controller is released and then answers the code
// of the next button or wide axis movement, once; 0 until then.
int zi_capture_begin(zi_context* context, int player);
int32_t zi_capture_poll(zi_context* context, int player);
