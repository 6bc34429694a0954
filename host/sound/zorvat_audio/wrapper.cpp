// The null-safe face of the bridge that the window run calls.
#include <new>

#include "host/sound/zorvat_audio.h"

// Owns the bridge's life from creation to release and screens arguments on the way to the zab_
// calls. Create returns a heap object that destroy must release, or null for a null config, a mode
// above 2 or a failed step. A null pointer or a count below 1 makes push do nothing and pull
// return 0.
zab_state* zorvat_audio_create(const zab_config* config) {
    if (!config || config->mode > 2) return nullptr;
    zab_state* bridge = new (std::nothrow) zab_state{};
    if (!bridge) return nullptr;
    if (zab_init(bridge, config) != kZabOk) {
        // zab_free runs after a failed init too, and before delete because it works on the object.
        zab_free(bridge);
        delete bridge;
        return nullptr;
    }
    return bridge;
}

void zorvat_audio_destroy(zab_state* bridge) {
    if (!bridge) return;
    zab_free(bridge);
    delete bridge;
}

void zorvat_audio_reset(zab_state* bridge) {
    zab_reset(bridge);
}

void zorvat_audio_push(zab_state* bridge, const int16_t* frames, int64_t count) {
    if (bridge && frames && count > 0) zab_push(bridge, frames, count);
}

int64_t zorvat_audio_pull(zab_state* bridge, int16_t* out, int64_t count) {
    if (!bridge || !out || count <= 0) return 0;
    return zab_pull(bridge, out, count);
}

double zorvat_audio_fill_ms(const zab_state* bridge) {
    return bridge ? zab_fill_ms(bridge) : 0.0;
}

void zorvat_audio_stats(const zab_state* bridge, zab_stats* stats) {
    if (!stats) return;
    // Without a bridge the caller still gets a cleared record, not its old contents.
    if (!bridge) {
        *stats = {};
        return;
    }
    zab_get_stats(bridge, stats);
}
