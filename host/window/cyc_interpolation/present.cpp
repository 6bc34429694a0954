// The newest frame composed again at the phase: the background slid by the blended scroll, and each sprite
// that can be matched to the previous frame moved to its blended position.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "hardware/hw_timing.h"
#include "host/picture/cyc_render.h"
#include "host/window/cyc_interpolation/state.h"

using namespace interpolation;

namespace {

// Has to stay at or below kInterpMargin: the background is read up to this many columns outside
// the view, and 48 fits into the margin of 64.
constexpr int32_t kMaxStep = 48; // farther than this in one frame is a jump, not a motion
constexpr int kBlackWidth = kScreenWidth;
constexpr uint32_t kDivider = 0xFF000000;

// Shown until a first finished picture has arrived.
const uint32_t kBlackPicture[kBlackWidth * kLines] = {};

// Gives `from` at t 0 and `to` at t 1; between them, blend(100, 103, 0.5) is 101.5 and rounds to
// 102.
int32_t blend(int32_t from, int32_t to, double t) {
    return static_cast<int32_t>(std::round(from + (to - from) * t)); // halves away from zero
}

bool can_blend(const CycInterpFrame& old_frame, const CycInterpFrame& newest) {
    if (!old_frame.scene_ready || !newest.scene_ready || old_frame.composed_width != newest.composed_width ||
        old_frame.scene != newest.scene || old_frame.view_count != newest.view_count)
        return false;
    for (int i = 0; i < newest.view_count; ++i) {
        const CycInterpView &a = old_frame.views[i], &b = newest.views[i];
        // One view that moved, changed its width or scrolled too far refuses the whole picture,
        // not just that view. This limit on the scroll also bounds the shift in compose_view.
        if (a.x != b.x || a.width != b.width || std::abs(a.scroll - b.scroll) > kMaxStep) return false;
    }
    return true;
}

// Each key of a sprite list with its one world position, or none when it has two.
class Places {
public:
    void index(const CycInterpView& view) {
        entries_.clear();
        for (int i = 0; i < view.sprite_count; ++i) {
            const CycInterpSprite& sprite = view.sprites[i];
            if (sprite.key) entries_.push_back({sprite.key, sprite.world_x, sprite.world_y, true});
        }
        // Sorting brings equal keys together for the merge below and gives find the order its
        // binary search needs.
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.key < b.key; });
        size_t kept = 0;
        for (const Entry& entry : entries_) {
            Entry& last = entries_[kept ? kept - 1 : 0];
            if (kept && last.key == entry.key) {
                // Several sprites of one object may share a key and a world position and stay
                // unique. With (10, 5), (10, 5) and (12, 5) the third clears the flag, and &=
                // keeps it cleared.
                last.unique &= last.world_x == entry.world_x && last.world_y == entry.world_y;
            } else {
                // Kept entries are packed at the front. kept never passes the entry being read, so
                // nothing unread is overwritten.
                entries_[kept++] = entry;
            }
        }
        entries_.resize(kept); // the capacity stays for the next present
    }

    // Null when the key is missing or moves to two places.
    const int32_t* find(uintptr_t key) const {
        // The pointer returned leads into entries_, so it holds only until the next index call.
        const auto found = std::lower_bound(entries_.begin(), entries_.end(), key,
                                            [](const Entry& entry, uintptr_t k) { return entry.key < k; });
        return found != entries_.end() && found->key == key && found->unique ? &found->world_x : nullptr;
    }

private:
    struct Entry {
        uintptr_t key;
        // find returns the address of world_x and compose_view reads world_y as the element after
        // it, so the two stay adjacent and in this order.
        int32_t world_x, world_y;
        bool unique;
    };
    std::vector<Entry> entries_;
};

// What the presenting thread composes into, kept from one present to the next.
struct Presenter {
    uint32_t* output = nullptr;
    uint8_t* claim = nullptr; // nonzero where a sprite already drew
    uint64_t output_capacity = 0, claim_capacity = 0;
    Places newest_places, previous_places;
};
// The presenter slot of the game's table carries the game's own context, so the program has one.
Presenter s_presenter;

void compose_view(Presenter& out, const CycInterpView& old_view, const CycInterpView& view, int32_t width,
                  double t) {
    const int32_t stride = view.width + 2 * kInterpMargin;
    // How far the camera is from its newest position. For scroll 100 then 110 at t 0.5 it is 105 -
    // 110 = -5: the background is read 5 columns further left, so it appears 5 columns further
    // right. At t 1 it is 0.
    const int32_t shift = blend(old_view.scroll, view.scroll, t) - view.scroll;
    for (int row = 0; row < kLines; ++row)
        std::copy_n(view.background + row * stride + kInterpMargin + shift, view.width,
                    out.output + row * width + view.x);

    out.newest_places.index(view);
    out.previous_places.index(old_view);
    for (int i = 0; i < view.sprite_count; ++i) {
        const CycInterpSprite& sprite = view.sprites[i];
        int32_t x = sprite.screen_x, y = sprite.screen_y;
        if (sprite.key) {
            // A sprite with a key first follows the camera, then its own motion is added. With
            // shift -5 and world x 200 then 204 at t 0.5, x changes by 5 + (202 - 204) = 3.
            // Without a usable match it moves with the background only.
            x -= shift;
            // The key has to have a single place in both frames, or it is unclear which old place
            // belongs to this sprite.
            const int32_t* before =
                out.newest_places.find(sprite.key) ? out.previous_places.find(sprite.key) : nullptr;
            if (before && std::abs(sprite.world_x - before[0]) <= kMaxStep &&
                std::abs(sprite.world_y - before[1]) <= kMaxStep) {
                x += blend(before[0], sprite.world_x, t) - sprite.world_x;
                y += blend(before[1], sprite.world_y, t) - sprite.world_y;
            }
        }
        for (int p = 0; p < 64; ++p) {
            const uint32_t pixel = sprite.pixels[p];
            const int32_t column = x + p % 8, row = y + p / 8;
            if (!(pixel >> 24) || column < 0 || column >= view.width || row < 0 || row >= kLines) continue;
            const size_t at = static_cast<size_t>(row) * width + view.x + column;
            if (!view.overwrite && out.claim[at]) continue;
            // Claimed before the mask is tested: unless overwrite is set, a sprite hidden behind
            // the background still keeps later sprites off this pixel.
            out.claim[at] = 1;
            if ((sprite.flags & 1) && view.mask[row * stride + kInterpMargin + shift + column]) continue;
            out.output[at] = pixel;
        }
    }

    // The overlay goes on last and without the shift, so it stays still on screen while the scene
    // moves beneath it.
    for (int row = 0; row < kLines; ++row)
        for (int column = 0; column < view.width; ++column) {
            const uint32_t pixel = view.overlay[row * view.width + column];
            if (pixel >> 24) out.output[row * width + view.x + column] = pixel;
        }
}

} // namespace

const uint32_t* cyc_interpolation_present(void*, int* width, int* height) {
    if (!s_interp.enabled) {
        if (s_interp.original_present) return s_interp.original_present(s_interp.original_ctx, width, height);
        return cyc_render_present(width, height);
    }
    // Held until the return, so cyc_interpolation_complete cannot rotate the frames while they are
    // being composed.
    Lock lock;
    Presenter& out = s_presenter;
    const CycInterpFrame &newest = s_frames[s_interp.newest], &old_frame = s_frames[s_interp.oldest];
    const uint32_t* picture = newest.composed ? newest.composed : kBlackPicture;
    const int32_t w = newest.composed && newest.composed_width ? newest.composed_width : kBlackWidth;
    *width = w;
    *height = kLines;
    const uint64_t count = static_cast<uint64_t>(w) * kLines;
    // When memory runs out, the finished picture is shown without blending.
    if (!grow(out.output, out.output_capacity, count) || !grow(out.claim, out.claim_capacity, count))
        return picture;
    if (!can_blend(old_frame, newest)) return picture;

    const double t = s_interp.phase;
    if (t > 0 && t < 1) ++s_interp.fractional;
    // Starting from the finished picture keeps whatever lies outside the views, which compose_view
    // does not touch.
    std::copy_n(picture, count, out.output);
    std::fill_n(out.claim, count, 0);
    for (int i = 0; i < newest.view_count; ++i)
        compose_view(out, old_frame.views[i], newest.views[i], w, t);
    // Drawn after both views, because composing them may cover the middle column; at w 640 that is
    // column 320.
    if (newest.view_count == 2)
        for (int row = 0; row < kLines; ++row)
            out.output[row * w + w / 2] = kDivider;
    return out.output;
}

void cyc_interpolation_phase(void*, double phase) {
    Lock lock;
    // A phase outside 0 to 1 would extrapolate, and the shift could then exceed the step that
    // can_blend has checked.
    s_interp.phase = std::clamp(phase, 0.0, 1.0);
}
