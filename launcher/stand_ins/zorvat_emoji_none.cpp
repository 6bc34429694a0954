// The colour-emoji rasteriser slot. This build has none (no system emoji font interface is used), so every
// emoji that is not a flag of the sheet stays text.
#include "launcher/services/zorvat_emoji.h"

int zorvat_emoji_render_freetype(const char*, size_t, int, ZorvatEmojiBitmap* out) {
    if (out) *out = {};
    return 0;
}

const char* zorvat_emoji_freetype_name() {
    return "none";
}
