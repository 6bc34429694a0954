// The presented picture at the widest width, and the in-between presenter at its largest frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/picture/cyc_render.h"
#include "host/picture/cyc_video.h"
#include "host/window/cyc_interpolation.h"

namespace {

// A compositor that paints every pixel, as an extension drawing a wide playfield would.
int32_t paint(uint32_t* canvas, int32_t width, int32_t height, int32_t, const uint32_t* frame, void*) {
    // The 256 x 240 source has 61,440 pixels and an 864 x 240 canvas 207,360, so the index wraps
    // and the source is used 3.375 times.
    for (int32_t i = 0; i < width * height; ++i)
        canvas[i] = frame[i % (256 * 240)];
    return 1;
}

void present_864(benchmark::State& state) {
    const bool stale = state.range(0);
    cyc_video_restore(kVideo32By9, 864, 0, 0);
    cyc_render_set_compositor(paint, nullptr);
    int width = 0, height = 0;
    for (auto _ : state) {
        // Marks the picture as out of date, so the next present composes it again; without it the
        // loop measures the cached picture.
        if (stale) cyc_render_frame_done();
        benchmark::DoNotOptimize(cyc_render_present(&width, &height));
    }
    // The compositor is set for the whole process and would otherwise stay in place for later
    // benchmarks.
    cyc_render_set_compositor(nullptr, nullptr);
    state.SetLabel(stale ? "stale" : "cached");
}
BENCHMARK(present_864)->Arg(1)->Arg(0);

void describe(int32_t scroll, int32_t step) {
    // Static, because the calls below receive bare pointers: the pixels stay at one address across
    // both calls and after the return.
    static const std::vector<uint32_t> composed(864 * 240, 0xFF102030);
    static const std::vector<uint32_t> sprite(64, 0xFFFFFFFF);
    cyc_interpolation_frame_begin();
    cyc_interpolation_scene(1);
    // Two views of 432 pixels side by side fill the 864 of the composed picture.
    for (int view = 0; view < 2; ++view) {
        cyc_interpolation_view(view, view * 432, 432, scroll, 0);
        for (int i = 0; i < kInterpSprites; ++i)
            cyc_interpolation_sprite(view, i + 1, i % 400 + step, i % 200, i % 400, i % 200, sprite.data(),
                                     0);
    }
    cyc_interpolation_complete(composed.data(), 864, 240);
}

void interpolated_present(benchmark::State& state) {
    cyc_interpolation_option("240");
    // Two frames are needed to present one between them: the scroll goes from 100 to 110 and the
    // sprites shift by 4, and phase 0.5 asks for the middle.
    describe(100, 0);
    describe(110, 4);
    int width = 0, height = 0;
    for (auto _ : state) {
        cyc_interpolation_phase(nullptr, 0.5);
        benchmark::DoNotOptimize(cyc_interpolation_present(nullptr, &width, &height));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kInterpSprites);
    cyc_interpolation_option("off");
}
BENCHMARK(interpolated_present);

} // namespace
