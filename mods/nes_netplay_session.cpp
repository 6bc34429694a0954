// The registry of session keys and the "nes-session/1" text. Main thread only.
#include "mods/nes_netplay_session.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxKeys = 12;
// The longest line that describe() builds is 127 characters: a name of 31, the "=" and a value of
// 95.
constexpr size_t kMaxLine = 159;
constexpr const char* kHeader = "nes-session/1\n";
// Thirteen characters and the line feed; it must change together with kHeader.
constexpr size_t kHeaderLength = 14;

NesSessionKey s_keys[kMaxKeys];
int s_key_count = 0;
NesSessionFinalize s_finalize = nullptr;

NesSessionKey* find(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < s_key_count; ++i)
        if (strcmp(s_keys[i].name, name) == 0) return &s_keys[i];
    return nullptr;
}

// Writes the header and then one "name=value" line per key in registration order. With all 12 keys
// at full length the text takes 14 + 12 * 128 = 1550 bytes and a terminator.
uint32_t describe(char* buffer, uint32_t size, bool offer) {
    if (!buffer || size < 1) return 0;
    snprintf(buffer, size, "%s", kHeader);
    uint32_t length = kHeaderLength;
    // `length` counts what the text needs, not what was stored, so it can pass `size`. Stopping
    // there keeps the unsigned `size - length` below from wrapping.
    for (int i = 0; i < s_key_count && length < size; ++i) {
        char value[96] = {};
        const NesSessionKey& key = s_keys[i];
        (offer && key.offer ? key.offer : key.describe)(value, sizeof value);
        // Ends the value even when a callback has filled all 96 bytes.
        value[sizeof value - 1] = 0;
        const int written = snprintf(buffer + length, size - length, "%s=%s\n", key.name, value);
        if (written > 0) length += static_cast<uint32_t>(written);
    }
    return length;
}

// Returns 0 so that a caller can report and fail in one statement; the message is optional.
int refuse(char* message, uint32_t size, const std::string& text) {
    if (message && size > 0) snprintf(message, size, "%s", text.c_str());
    return 0;
}

// Copies at most `size` - 1 characters and always terminates. With `size` 4, "a\nbc" becomes "a;b"
// on the way to the wire. Null text gives an empty string.
void replace_all(const char* text, char* buffer, uint32_t size, char from, char to) {
    if (!buffer || size < 1) return;
    if (!text) text = "";
    uint32_t i = 0;
    for (; text[i] && i < size - 1; ++i)
        buffer[i] = text[i] == from ? to : text[i];
    buffer[i] = 0;
}

} // namespace

int nes_netplay_session_register(const char* name, NesSessionDescribe describe_value, NesSessionApply apply,
                                 NesSessionRestore restore) {
    if (!name || !*name || strlen(name) >= sizeof(NesSessionKey::name) || !describe_value || !apply) return 0;
    // A known name gets new callbacks in place, keeping its position in the text and its offer
    // callback.
    if (NesSessionKey* key = find(name)) {
        key->describe = describe_value;
        key->apply = apply;
        key->restore = restore;
        return 1;
    }
    if (s_key_count == kMaxKeys) return 0;
    NesSessionKey& key = s_keys[s_key_count++];
    memset(&key, 0, sizeof key);
    memcpy(key.name, name, strlen(name) + 1);
    key.describe = describe_value;
    key.apply = apply;
    key.restore = restore;
    return 1;
}

// The key must exist already. A null `offer` makes the offer text use `describe` again.
int nes_netplay_session_set_offer(const char* name, NesSessionDescribe offer) {
    NesSessionKey* key = find(name);
    if (!key) return 0;
    key->offer = offer;
    return 1;
}

int nes_netplay_session_has(const char* name) {
    return find(name) ? 1 : 0;
}

uint32_t nes_netplay_session_describe(char* buffer, uint32_t size) {
    return describe(buffer, size, false);
}

uint32_t nes_netplay_session_describe_offer(char* buffer, uint32_t size) {
    return describe(buffer, size, true);
}

int nes_netplay_session_apply(const char* text, char* message, uint32_t size) {
    if (message && size > 0) *message = 0;
    // The line feed is part of the comparison, so "nes-session/10" or a header without its line
    // end is refused.
    if (!text || strncmp(text, kHeader, kHeaderLength) != 0)
        return refuse(message, size, "not a nes-session/1 configuration");
    // Marks from an earlier call would otherwise hide a key that this text leaves out.
    for (int i = 0; i < s_key_count; ++i)
        s_keys[i].applied = 0;

    const char* p = text + kHeaderLength;
    while (*p) {
        const char* end = strchr(p, '\n');
        // The last line may lack its line feed; it then runs to the end of the text.
        const size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        const std::string line(p, length);
        p += length + (end ? 1 : 0);
        if (line.empty()) continue;
        // A longer line is outside the format; applying a cut value would be worse than refusing it.
        if (line.size() > kMaxLine) return refuse(message, size, "malformed line '" + line + "'");
        // Splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return refuse(message, size, "malformed line '" + line + "'");
        const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        NesSessionKey* key = find(name.c_str());
        if (!key) return refuse(message, size, "unknown session key '" + name + "'");
        // Values take effect line by line. A refusal here or further down leaves the earlier keys
        // applied, and the finalize callback does not run.
        if (!key->apply(value.c_str())) return refuse(message, size, "cannot apply " + name + "=" + value);
        key->applied = 1;
    }
    // Each registered key needs a line, so both sides must have the same keys registered.
    for (int i = 0; i < s_key_count; ++i)
        if (!s_keys[i].applied)
            return refuse(message, size, std::string("host did not settle '") + s_keys[i].name + "'");
    // Runs only after all keys have settled, so the callback sees the complete set of values.
    if (s_finalize) s_finalize();
    return 1;
}

// Calls each restore callback whether or not its key was applied, so a callback must cope with
// having nothing to undo.
void nes_netplay_session_restore() {
    for (int i = 0; i < s_key_count; ++i)
        if (s_keys[i].restore) s_keys[i].restore();
}

// Holds a single callback: a later call replaces it, and null removes it.
void nes_netplay_session_set_finalize(NesSessionFinalize finalize) {
    s_finalize = finalize;
}

void nes_netplay_session_to_wire(const char* text, char* buffer, uint32_t size) {
    replace_all(text, buffer, size, '\n', ';');
}

void nes_netplay_session_from_wire(const char* wire, char* buffer, uint32_t size) {
    replace_all(wire, buffer, size, ';', '\n');
}

void nes_netplay_session_reset_for_test() {
    memset(s_keys, 0, sizeof s_keys);
    s_key_count = 0;
    s_finalize = nullptr;
}
