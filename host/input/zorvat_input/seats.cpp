// The seats: which controller each one has, kept across device changes, and what it holds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "host/input/zorvat_input.h"

// Keeps the seats' settings and the latest snapshot of devices and keys in one zi_context, and
// answers from them what each seat holds. zi_update stores a snapshot and calls reconnect, which
// ties seats to devices through assigned and connected; zi_configure and zi_restore change records
// and call it too, while zi_assign makes the tie itself. zi_sample, zi_at_rest and zi_capture_poll
// then read the tied device. zi_assign and zi_configure let the callback veto the proposed seats
// first; zi_restore does not ask.
enum CaptureState : uint8_t { kCaptureIdle = 0, kCaptureWaitRelease = 1, kCaptureArmed = 2 };

// Comes zeroed from calloc and goes back through free, so its members must stay plain data that
// need no constructor or destructor.
struct zi_context {
    int player_count;
    int action_count;
    zi_change_callback on_change;
    void* user;
    zi_player players[kZiMaxPlayers];
    zi_device devices[kZiMaxDevices];
    int device_count;
    // Counts only while connected is set for the seat, because 0 may be a real device id.
    int32_t assigned[kZiMaxPlayers]; // device id
    uint8_t connected[kZiMaxPlayers];
    uint8_t keys[kZiKeyCount];
    uint8_t capture[kZiMaxPlayers];
    // Silences zi_sample alone; capture and the rest check go on reading the controller.
    uint8_t gameplay_blocked;
};

namespace {

constexpr int32_t kRestLimit = 7999;     // an axis within this counts as at rest
// An axis at 12000 is thus not at rest and delays the arming of a capture, yet is too small to be
// captured.
constexpr int32_t kCaptureLimit = 20000; // a captured axis must go beyond this
constexpr const char* kDefaultName = "Gamepad";

template <size_t N>
bool terminated(const char (&text)[N]) {
    return std::memchr(text, 0, N) != nullptr;
}

// Copies at most N - 1 characters and clears the rest of the field.
template <size_t N>
void set_text(char (&field)[N], const char* text) {
    // Clearing first guarantees the terminator even when the text is cut. The text must not lie
    // inside the field, or it would be wiped before the copy.
    std::memset(field, 0, N);
    std::memcpy(field, text, strnlen(text, N - 1));
}

bool same(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

bool valid_player(const zi_context* context, int player) {
    return context && player >= 0 && player < context->player_count;
}

// The pointer leads into the context's own array, so it must not be kept across a zi_update.
const zi_device* find_device(const zi_context* context, int32_t id) {
    for (int i = 0; i < context->device_count; ++i)
        if (context->devices[i].id == id) return &context->devices[i];
    return nullptr;
}

// The seat's controller while it is connected and present.
const zi_device* seat_device(const zi_context* context, int player) {
    return context->connected[player] ? find_device(context, context->assigned[player]) : nullptr;
}

// A seat that names an identity is matched by it, else by its GUID.
bool device_matches(const zi_player& seat, const zi_device& device) {
    return seat.identity[0] ? same(device.identity, seat.identity) : same(device.guid, seat.guid);
}

const char* device_name(const zi_device& device) {
    return device.name[0] ? device.name : kDefaultName;
}

// Goes through the seats in order, so an earlier seat picks first. A seat keeps its device while
// that still matches; otherwise it gets a device only if exactly one free one fits.
void reconnect(zi_context* context) {
    for (int player = 0; player < context->player_count; ++player) {
        zi_player& seat = context->players[player];
        if (!(seat.sources & kZiSourceController)) {
            context->connected[player] = 0;
            continue;
        }
        if (context->connected[player]) {
            const zi_device* device = find_device(context, context->assigned[player]);
            // The id alone is not enough: after an update it may belong to another controller, so
            // the identity or GUID must agree as well.
            if (device && device_matches(seat, *device)) continue;
        }
        context->connected[player] = 0;
        // This is also reached by a seat that had no controller before, so a capture begun on such
        // a seat ends at the next update.
        context->capture[player] = kCaptureIdle;
        // A seat that names no controller would otherwise match any device whose GUID is empty.
        if (!seat.identity[0] && !seat.guid[0]) continue;

        const zi_device* match = nullptr;
        int matches = 0;
        for (int i = 0; i < context->device_count; ++i) {
            const zi_device& device = context->devices[i];
            bool taken = false;
            // A later seat's tie from before this update counts as well, so an earlier seat cannot
            // take a device that a later one still holds.
            for (int other = 0; other < context->player_count; ++other)
                taken |=
                    other != player && context->connected[other] && context->assigned[other] == device.id;
            if (!taken && device_matches(seat, device)) {
                match = &device;
                ++matches;
            }
        }
        // Two controllers of one kind that nothing tells apart: the player has to choose.
        if (matches != 1) continue;
        context->connected[player] = 1;
        context->assigned[player] = match->id;
        if (!seat.keep_label) set_text(seat.label, device_name(*match));
    }
}

bool record_acceptable(const zi_context* context, const zi_player& record) {
    if (record.sources > 3 || record.deadzone > 100) return false;
    // These fields are compared and read as C strings later, which needs a terminator inside each
    // array.
    if (!terminated(record.guid) || !terminated(record.identity) || !terminated(record.label)) return false;
    // Codes past action_count go unchecked, as zi_sample does not read them either.
    for (int action = 0; action < context->action_count; ++action) {
        const int32_t pad = record.pad_codes[action];
        if (record.key_codes[action] >= kZiKeyCount) return false;
        // Leaves single buttons up to 32, axis codes 100 to 111, and chords above 1000. Zero,
        // negative codes and 1000 itself pass too, and zi_binding_held reports them as not held.
        if ((pad >= 33 && pad <= 99) || (pad >= 112 && pad <= 999)) return false;
    }
    return true;
}

// Must run before the context is changed, so that a refusal needs no undoing. Without a callback
// nothing is vetoed.
bool vetoed(const zi_context* context, const zi_player* proposed) {
    return context->on_change && !context->on_change(context->user, proposed, context->player_count);
}

bool device_at_rest(const zi_device& device) {
    if (device.buttons) return false;
    return std::all_of(std::begin(device.axes), std::end(device.axes),
                       [](int16_t value) { return value >= -kRestLimit && value <= kRestLimit; });
}

} // namespace

zi_context* zi_create(int player_count, int action_count, zi_change_callback on_change, void* user) {
    if (player_count < 1 || player_count > kZiMaxPlayers || action_count < 1 || action_count > kZiMaxActions)
        return nullptr;
    // Zeroed memory already means seats without sources or bindings, nothing connected and every
    // capture idle.
    auto* context = static_cast<zi_context*>(std::calloc(1, sizeof(zi_context)));
    if (!context) return nullptr;
    context->player_count = player_count;
    context->action_count = action_count;
    context->on_change = on_change;
    context->user = user;
    for (zi_player& seat : context->players)
        seat.deadzone = 25;
    return context;
}

void zi_destroy(zi_context* context) {
    std::free(context);
}

void zi_update(zi_context* context, const zi_device* devices, int count, const uint8_t* keys,
               size_t key_count) {
    if (!context) return;
    context->device_count = 0;
    // A null list counts as no devices, and those that come after the table is full are dropped.
    for (int i = 0; devices && i < count && context->device_count < kZiMaxDevices; ++i) {
        const zi_device& device = devices[i];
        if (!terminated(device.name) || !terminated(device.guid) || !terminated(device.identity)) continue;
        // The first of two devices with one id wins, since find_device could never reach the
        // second.
        if (find_device(context, device.id)) continue;
        context->devices[context->device_count++] = device;
    }
    // Keys beyond a short buffer, or all of them when it is null, thus read as released instead of
    // keeping their last state.
    std::memset(context->keys, 0, sizeof context->keys);
    if (keys) std::memcpy(context->keys, keys, std::min<size_t>(key_count, kZiKeyCount));
    // Has to come after the new device list is complete, because it matches the seats against that
    // list.
    reconnect(context);
}

int zi_devices(const zi_context* context, zi_device* out, int capacity) {
    if (!context || !out || capacity <= 0) return 0;
    const int count = std::min(capacity, context->device_count);
    std::copy_n(context->devices, count, out);
    return count;
}

int zi_device_label(const zi_context* context, int32_t device_id, char* text, size_t size) {
    if (!text || size == 0) return 0;
    // Leaves an empty text for every failure below.
    text[0] = 0;
    if (!context) return 0;
    const zi_device* device = find_device(context, device_id);
    if (!device) return 0;
    unsigned namesakes = 0, position = 0;
    for (int i = 0; i < context->device_count; ++i) {
        if (!same(context->devices[i].name, device->name)) continue;
        ++namesakes;
        // The number is the place among the devices of the same name: for Pad, Other, Pad the last
        // one gets 2 and is shown as "Pad (2)".
        if (&context->devices[i] == device) position = namesakes;
    }
    if (namesakes > 1)
        std::snprintf(text, size, "%s (%u)", device_name(*device), position);
    else
        std::snprintf(text, size, "%s", device_name(*device));
    return 1;
}

int zi_assign(zi_context* context, int player, uint32_t sources, int32_t device_id) {
    if (!valid_player(context, player) || sources > 3) return 0;
    // All changes go into a copy, so an unknown device or a veto leaves the seats as they were.
    zi_player proposed[kZiMaxPlayers];
    std::copy_n(context->players, kZiMaxPlayers, proposed);
    zi_player& seat = proposed[player];
    const bool with_controller = sources & kZiSourceController;
    if (with_controller) {
        const zi_device* device = find_device(context, device_id);
        if (!device) return 0;
        seat.sources = sources;
        for (int other = 0; other < context->player_count; ++other) {
            if (other == player || !context->connected[other] || context->assigned[other] != device_id)
                continue;
            // The seat that loses the device keeps its keyboard, so sources 3 becomes 1 and 2
            // becomes 0. Its wanted GUID and identity are cleared below, or it would go on asking
            // for this controller.
            proposed[other].sources &= ~kZiSourceController;
            set_text(proposed[other].guid, "");
            set_text(proposed[other].identity, "");
            set_text(proposed[other].label, "");
        }
        // Must be worked out before the next lines overwrite the GUID and identity it compares.
        const bool keep_label = seat.keep_label && device_matches(seat, *device);
        set_text(seat.guid, device->guid);
        set_text(seat.identity, device->identity);
        if (!keep_label) {
            set_text(seat.label, device_name(*device));
            seat.keep_label = 0;
        }
    } else {
        seat.sources = sources;
        set_text(seat.label, "");
        set_text(seat.identity, "");
        set_text(seat.guid, "");
    }
    if (vetoed(context, proposed)) return 0;

    std::copy_n(proposed, kZiMaxPlayers, context->players);
    // Covers both the seats that lost their controller above and those that had none.
    for (int other = 0; other < context->player_count; ++other)
        if (!(context->players[other].sources & kZiSourceController)) context->connected[other] = 0;
    // The tie is made directly and not by reconnect, which would refuse to choose between two
    // controllers that nothing tells apart. Later updates keep it by the device's id.
    context->connected[player] = with_controller;
    if (with_controller) context->assigned[player] = device_id;
    context->capture[player] = kCaptureIdle;
    return 1;
}

int zi_configure(zi_context* context, int player, const zi_player* record) {
    if (!valid_player(context, player) || !record || !record_acceptable(context, *record)) return 0;
    zi_player& seat = context->players[player];
    const bool same_guid = same(record->guid, seat.guid);
    // With no one to ask and another GUID wanted, the record goes straight in and the old tie is
    // dropped.
    if (!same_guid && !context->on_change) {
        seat = *record;
        context->connected[player] = 0;
    } else {
        zi_player proposed[kZiMaxPlayers];
        std::copy_n(context->players, kZiMaxPlayers, proposed);
        proposed[player] = *record;
        if (vetoed(context, proposed)) return 0;
        // Compared while the seat still has its old record. A seat that only gets new bindings or
        // a new deadzone keeps its controller, even where a fresh search would find two that
        // match.
        const bool same_controller =
            same_guid && same(record->identity, seat.identity) && (record->sources & kZiSourceController);
        seat = *record;
        if (!same_controller) context->connected[player] = 0;
    }
    context->capture[player] = kCaptureIdle;
    // Looks among the devices already known, so the seat need not wait for the next update.
    reconnect(context);
    return 1;
}

int zi_get_player(const zi_context* context, int player, zi_player* out) {
    if (!valid_player(context, player) || !out) return 0;
    *out = context->players[player];
    return 1;
}

int zi_restore(zi_context* context, const zi_player* records, int count) {
    if (!context || !records || count != context->player_count) return 0;
    // All records are checked before the first is copied, so one bad record leaves every seat
    // untouched.
    for (int player = 0; player < count; ++player)
        if (!record_acceptable(context, records[player])) return 0;
    std::copy_n(records, count, context->players);
    std::memset(context->capture, 0, sizeof context->capture);
    // Old ties are dropped even where a record is unchanged, and every seat searches afresh. Two
    // free controllers that match a seat equally leave it unconnected until zi_assign chooses.
    std::memset(context->connected, 0, sizeof context->connected);
    reconnect(context);
    return 1;
}

int zi_connected(const zi_context* context, int player) {
    if (!valid_player(context, player)) return 0;
    // The keyboard counts as present at all times, so a seat with both sources stays connected
    // when its controller goes.
    return (context->players[player].sources & kZiSourceKeyboard) || context->connected[player];
}

const char* zi_player_label(const zi_context* context, int player) {
    if (!valid_player(context, player)) return "None";
    const zi_player& seat = context->players[player];
    if (!(seat.sources & kZiSourceController)) return seat.sources & kZiSourceKeyboard ? "Keyboard" : "None";
    // The label outlives the connection, so a seat whose controller has gone still shows its name.
    // The texts below appear only when the label is empty.
    if (seat.label[0]) return seat.label;
    return context->connected[player] ? kDefaultName : "Disconnected gamepad";
}

int zi_binding_held(const zi_device* device, int32_t code, int32_t threshold) {
    if (!device || code <= 0) return 0;
    // Codes start at 1, so code 1 is bit 0 and code 32 is bit 31.
    if (code <= 32) return (device->buttons >> (code - 1)) & 1;
    if (code >= 100 && code <= 999) {
        // Two codes share an axis: 102 and 103 both give 1, the even one for the negative
        // direction and the odd one for the positive. Code 112 gives 6 and is turned away.
        const int axis = code / 2 - 50;
        if (axis > 5) return 0;
        const int32_t value = device->axes[axis];
        return code % 2 ? value > threshold : value < -threshold;
    }
    // The rest is a button mask, and all its bits must be down: 1005 leaves 5, buttons 0 and 2
    // together. Code 1000 is excluded because an empty mask would always count as held.
    if (code > 1000) {
        const uint32_t chord = static_cast<uint32_t>(code - 1000);
        return (device->buttons & chord) == chord;
    }
    return 0;
}

uint32_t zi_sample(const zi_context* context, int player) {
    if (!valid_player(context, player) || context->gameplay_blocked) return 0;
    const zi_player& seat = context->players[player];
    // Percent of the full axis range: 25 gives 8191. The limit of 100 set by record_acceptable
    // keeps the product small.
    const int32_t threshold = static_cast<int32_t>(seat.deadzone * 32767 / 100);
    // A null device makes zi_binding_held answer 0, so keyboard seats can share the loop below.
    const zi_device* device = seat.sources & kZiSourceController ? seat_device(context, player) : nullptr;
    uint32_t actions = 0;
    for (int action = 0; action < context->action_count; ++action) {
        const uint16_t key = seat.key_codes[action];
        // Key code 0 means unbound, whatever the first entry of the keyboard says.
        bool held = (seat.sources & kZiSourceKeyboard) && key && key < kZiKeyCount && context->keys[key];
        held = held || zi_binding_held(device, seat.pad_codes[action], threshold);
        if (held) actions |= 1u << action;
    }
    return actions;
}

void zi_gameplay_blocked(zi_context* context, int blocked) {
    if (context) context->gameplay_blocked = blocked != 0;
}

int zi_at_rest(const zi_context* context, int player) {
    if (!valid_player(context, player)) return 1;
    const zi_device* device = seat_device(context, player);
    // Looks at the controller only; held keys do not matter, and a seat without a controller is at
    // rest.
    return !device || device_at_rest(*device);
}

int zi_capture_begin(zi_context* context, int player) {
    if (!valid_player(context, player)) return 0;
    context->capture[player] = kCaptureWaitRelease;
    return 1;
}

int32_t zi_capture_poll(zi_context* context, int player) {
    if (!valid_player(context, player)) return 0;
    const zi_device* device = seat_device(context, player);
    switch (context->capture[player]) {
    case kCaptureWaitRelease:
        // The press that opened the binding screen must not become the binding.
        if (device && !device_at_rest(*device)) return 0;
        // Arming takes a poll of its own, so a code comes from the second poll at the earliest.
        context->capture[player] = kCaptureArmed;
        return 0;
    case kCaptureArmed: {
        // The capture stays armed while there is no device to read.
        if (!device) return 0;
        int32_t code = 0;
        if (device->buttons) {
            // The lowest button wins when several are down: bits 2 and 3 give code 3. The check
            // above matters because the builtin is undefined for 0.
            code = __builtin_ctz(device->buttons) + 1;
        } else {
            for (int axis = 0; axis < 6 && !code; ++axis) {
                const int32_t value = device->axes[axis];
                // Gives the codes zi_binding_held reads: axis 2 at -25000 becomes 104, at 25000 it
                // becomes 105. The first axis beyond the limit wins.
                if (value > kCaptureLimit || value < -kCaptureLimit) code = 100 + 2 * axis + (value > 0);
            }
        }
        // Going idle makes the answer come once; the next capture needs zi_capture_begin again.
        if (code) context->capture[player] = kCaptureIdle;
        return code;
    }
    default: return 0;
    }
}
