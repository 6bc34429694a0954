// The present step and the pacing step of a window pass.
#include <cstdio>
#include <string>
#include <vector>

#include "host/game/cyc_session.h"
#include "host/run/output/numbered_path.h"
#include "host/run/output/png_writer.h"
#include "host/window/cyc_interpolation.h"
#include "host/window/cyc_present.h"
#include "host/window/cyc_video.h"

bool s_vsync_supported = false;
bool s_vsync_active = false;
uint64_t s_pace_frame_start = 0, s_pace_emu_done = 0, s_pace_extras_done = 0;

namespace {

std::string s_present_out;
int32_t s_present_every = 0;
uint64_t s_ib_due = 0; // when the next picture of a game's in-between presenter is due, without vsync

// The renderer's whole drawable, as the window shows it.
void write_present_out(long frames_done) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(s_ren, &width, &height) != 0 || width <= 0 || height <= 0) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    int logical_width = 0, logical_height = 0;
    SDL_RenderGetLogicalSize(s_ren, &logical_width, &logical_height);
    const SDL_bool integer = SDL_RenderGetIntegerScale(s_ren);
    SDL_RenderSetLogicalSize(s_ren, 0, 0);
    SDL_RenderSetViewport(s_ren, nullptr);
    const int read = SDL_RenderReadPixels(s_ren, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    if (logical_width > 0 && logical_height > 0) {
        SDL_RenderSetLogicalSize(s_ren, logical_width, logical_height);
        SDL_RenderSetIntegerScale(s_ren, integer);
    }
    if (read != 0) return;
    const std::string path = numbered_path(s_present_out, frames_done);
    if (const char* refusal = numbered_refusal(path)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), refusal);
        return;
    }
    if (zp_png_write_argb(path.c_str(), pixels.data(), width, height, width) != 0)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

} // namespace

void cyc_present_set_output(const char* path, int32_t every) {
    s_present_out = path ? path : "";
    s_present_every = every;
}

void cyc_present_vsync(bool fast) {
    cyc_interpolation_window(s_win);
    if (cyc_present_has_in_between()) return;
    const bool wanted = cyc_pacing_vsync_wanted(s_show_settings && s_show_settings->vsync, fast);
    if (wanted != s_vsync_active && s_vsync_supported && s_ren &&
        SDL_RenderSetVSync(s_ren, wanted ? 1 : 0) == 0)
        s_vsync_active = wanted;
}

bool cyc_present_step(CycPacer* pacer, const CycPassKind& pass, long pass_number, long frames_done) {
    if (!s_ren || cyc_pacing_skip_present(pacer, pass, s_vsync_active, SDL_GetPerformanceCounter()))
        return false;
    show();
    if (!s_present_out.empty() && s_present_every > 0 && pass_number % s_present_every == 0)
        write_present_out(frames_done);
    // A game's in-between presenter without vsync: the frame is shown when its picture is due.
    if (cyc_present_has_in_between() && !s_vsync_active && !pass.fast && !pass.held) {
        const uint64_t now = SDL_GetPerformanceCounter();
        const uint64_t latest = pacer->base + pacer->period * 4 / 5;
        if (s_ib_due > latest || s_ib_due == 0) s_ib_due = latest;
        if (s_ib_due > now && s_ib_due - now < pacer->period / 2 && s_ib_due < pacer->base + pacer->period) {
            const uint64_t ms = (s_ib_due - now) * 1000 / pacer->frequency;
            if (ms > 1) SDL_Delay(static_cast<uint32_t>(ms - 1));
            while (SDL_GetPerformanceCounter() < s_ib_due) {
            }
        }
    }
    const uint64_t present_start = SDL_GetPerformanceCounter();
    SDL_RenderPresent(s_ren);
    cyc_pacing_presented(pacer, SDL_GetPerformanceCounter());
    if (cyc_present_has_in_between()) s_ib_due = present_start + pacer->period - pacer->frequency / 5000;
    cyc_pacing_log_present(pacer, frames_done, {s_pace_frame_start, s_pace_emu_done, s_pace_extras_done},
                           present_start, s_vsync_active);
    cyc_video_apply_pending();
    return true;
}

void cyc_pacing_step(CycPacer* pacer, const CycPassKind& pass, const CycPaceClock& clock) {
    s_ib.active = false;
    if (!pass.fast && cyc_present_has_in_between() && !pass.held && !pass.disk_unpaced) {
        const uint64_t deadline = pacer->base + pacer->period;
        if (clock.now(clock.user) < deadline && (s_vsync_active || pacer->last_present >= pacer->base)) {
            const CycHostExtras* extras = cyc_host_extras();
            s_ib = {true,
                    s_vsync_active ? pacer->base : pacer->last_present,
                    pacer->frequency / extras->in_between_rate,
                    pacer->period,
                    1,
                    s_ib.cost};
            ib_present(deadline);
        }
    }
    cyc_pacing_wait(pacer, pass.fast, clock);
}
