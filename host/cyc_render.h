// The compositor, which decides what picture is presented for each emulated frame.
#pragma once

#include <cstdint>

// The machine has a new picture: after every frame, at the start and after a state was loaded.
void cyc_render_frame_done();

// 0xAARRGGBB, cyc_video_width() pixels wide.
const uint32_t* cyc_render_present(int* width, int* height);

// Pictures presented, each counted once.
struct CycRenderStats {
    uint64_t composed;    // painted by the game's compositor
    uint64_t pillarboxed; // the machine's picture between black bars
    uint64_t native;      // the machine's picture as it is
};
void cyc_render_stats(CycRenderStats* stats);
