// The extension's description of each finished frame, into the work frame.
#include <algorithm>

#include "host/window/cyc_interpolation/state.h"

using namespace interpolation;

namespace {

// Null for an index at or past view_count, so calls for a view that cyc_interpolation_view has not
// accepted are ignored.
CycInterpView* work_view(int view) {
    CycInterpFrame& frame = work();
    return view >= 0 && view < frame.view_count ? &frame.views[view] : nullptr;
}

bool inside(const CycInterpView& view, int32_t width) {
    return view.x + view.width <= width;
}

} // namespace

// The work frame is a recycled one that still holds an older description. Counts and flags are
// cleared, while the buffers keep their memory for reuse.
void cyc_interpolation_frame_begin() {
    CycInterpFrame& frame = work();
    frame.scene = 0;
    frame.view_count = frame.scene_ready = frame.failed = 0;
    for (CycInterpView& view : frame.views)
        view.sprite_count = 0;
}

// Drops the views described so far, so it has to come before the cyc_interpolation_view calls.
void cyc_interpolation_scene(uintptr_t scene) {
    if (!s_interp.enabled) return;
    CycInterpFrame& frame = work();
    frame.scene = scene;
    frame.failed = frame.view_count = 0;
    for (CycInterpView& view : frame.views)
        view.sprite_count = 0;
}

int cyc_interpolation_view(int view, int32_t x, int32_t width, int32_t scroll, int32_t flags) {
    if (!s_interp.enabled || view < 0 || view >= kInterpViews || width < 1 || width > kInterpMaxWidth ||
        x < 0 || x + width > kInterpMaxWidth)
        return -1;
    CycInterpFrame& frame = work();
    CycInterpView& v = frame.views[view];
    // All four buffers get the padded background's size: a view 320 wide takes (320 + 128) x 240 =
    // 107520 elements.
    const uint64_t count = static_cast<uint64_t>(width + 2 * kInterpMargin) * kLines;
    if (v.capacity < count) {
        // All four buffers or none.
        uint64_t capacities[4] = {v.capacity, v.capacity, v.capacity, v.capacity};
        // grow raises only the local copies of the capacity. When a later buffer fails, the view
        // keeps its old capacity, which still holds for all four, and the next call tries again.
        if (!grow(v.background, capacities[0], count) || !grow(v.overlay, capacities[1], count) ||
            !grow(v.snapshot, capacities[2], count) || !grow(v.mask, capacities[3], count)) {
            frame.failed = 1;
            return -1;
        }
        v.capacity = count;
    }
    v.x = x;
    v.width = width;
    v.scroll = scroll;
    v.sprite_count = 0;
    v.overwrite = static_cast<uint8_t>(flags);
    // The overlay starts transparent, because cyc_interpolation_overlay_end writes only changed
    // pixels and would leave an older frame's drawing in the rest.
    std::fill_n(v.overlay, static_cast<size_t>(width) * kLines, 0u);
    frame.view_count = std::max(frame.view_count, view + 1);
    return view;
}

uint32_t* cyc_interpolation_background(int view, uint8_t** mask, int32_t* stride) {
    CycInterpView* v = work_view(view);
    if (!v) return nullptr;
    if (mask) *mask = v->mask;
    if (stride) *stride = v->width + 2 * kInterpMargin;
    // This is the first margin column, not the view's column 0. Nothing is cleared here, so
    // columns the caller leaves unwritten, margins included, keep old contents.
    return v->background;
}

void cyc_interpolation_sprite(int view, uintptr_t key, int32_t world_x, int32_t world_y, int32_t screen_x,
                              int32_t screen_y, const uint32_t* pixels, int32_t flags) {
    CycInterpView* v = work_view(view);
    if (!v || !pixels) return;
    if (v->sprite_count >= kInterpSprites) {
        work().failed = 1;
        return;
    }
    CycInterpSprite& sprite = v->sprites[v->sprite_count++];
    sprite = {key, world_x, world_y, screen_x, screen_y, flags, {}};
    std::copy_n(pixels, 64, sprite.pixels);
}

void cyc_interpolation_overlay_begin(int view, const uint32_t* picture) {
    CycInterpView* v = work_view(view);
    if (v && picture) std::copy_n(picture, static_cast<size_t>(v->width) * kLines, v->snapshot);
}

void cyc_interpolation_overlay_end(int view, const uint32_t* picture) {
    CycInterpView* v = work_view(view);
    if (!v || !picture) return;
    // A pixel redrawn in the colour it already had does not count as overlay.
    for (size_t i = 0; i < static_cast<size_t>(v->width) * kLines; ++i)
        if (picture[i] != v->snapshot[i]) v->overlay[i] = picture[i];
}

void cyc_interpolation_complete(const uint32_t* picture, int32_t width, int32_t height) {
    if (!s_interp.enabled || !picture || height != kLines || width < 1 || width > kInterpMaxWidth) return;
    CycInterpFrame& frame = work();
    if (!grow(frame.composed, frame.composed_capacity, static_cast<uint64_t>(width) * kLines)) return;
    std::copy_n(picture, static_cast<size_t>(width) * kLines, frame.composed);
    frame.composed_width = width;
    frame.scene_ready = frame.view_count > 0 && inside(frame.views[0], width) && !frame.failed &&
                        !(frame.view_count == 2 && !inside(frame.views[1], width));
    ++s_interp.captures;
    // The presenter composes from newest and oldest only, so the work frame is filled without the
    // lock and just the rotation needs it. From work 2, newest 1, oldest 0 it goes to work 0,
    // newest 2, oldest 1.
    Lock lock;
    s_interp.phase = 0;
    const int finished = s_interp.work;
    s_interp.work = s_interp.oldest;
    s_interp.oldest = s_interp.newest;
    s_interp.newest = finished;
}
