// The present step and the pacing step of a window pass.
#include <cstdio>
#include <string>
#include <vector>

#include "host/game/cyc_session.h"
#include "host/output/numbered_path.h"
#include "host/output/png_writer.h"
#include "host/picture/cyc_video.h"
#include "host/window/cyc_interpolation.h"
#include "host/window/cyc_present.h"

namespace {

// The renderer's whole drawable, as the window shows it.
void write_present_out(CycPresentation* p, long frames_done) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(p->renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    int logical_width = 0, logical_height = 0;
    SDL_RenderGetLogicalSize(p->renderer, &logical_width, &logical_height);
    const SDL_bool integer = SDL_RenderGetIntegerScale(p->renderer);
    SDL_RenderSetLogicalSize(p->renderer, 0, 0);
    SDL_RenderSetViewport(p->renderer, nullptr);
    const int read =
        SDL_RenderReadPixels(p->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    if (logical_width > 0 && logical_height > 0) {
        SDL_RenderSetLogicalSize(p->renderer, logical_width, logical_height);
        SDL_RenderSetIntegerScale(p->renderer, integer);
    }
    if (read != 0) return;
    const std::string path = numbered_path(p->out, frames_done);
    if (const char* refusal = numbered_refusal(path)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), refusal);
        return;
    }
    if (zp_png_write_argb(path.c_str(), pixels.data(), width, height, width) != 0)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

} // namespace

void cyc_present_set_output(CycPresentation* p, const char* path, int32_t every) {
    p->out = path ? path : "";
    p->out_every = every;
}

void cyc_present_vsync(CycPresentation* p, bool fast) {
    cyc_interpolation_window(p->window);
    if (cyc_present_has_in_between()) return;
    const bool wanted = cyc_pacing_vsync_wanted(p->settings && p->settings->vsync, fast);
    if (wanted != p->vsync_active && p->vsync_supported && p->renderer &&
        SDL_RenderSetVSync(p->renderer, wanted ? 1 : 0) == 0)
        p->vsync_active = wanted;
}

bool cyc_present_step(CycPresentation* p, CycPacer* pacer, const CycPassKind& pass, long pass_number,
                      long frames_done) {
    if (!p->renderer || cyc_pacing_skip_present(pacer, pass, p->vsync_active, SDL_GetPerformanceCounter()))
        return false;
    show(p);
    if (!p->out.empty() && p->out_every > 0 && pass_number % p->out_every == 0)
        write_present_out(p, frames_done);
    // A game's in-between presenter without vsync: the frame is shown when its picture is due.
    if (cyc_present_has_in_between() && !p->vsync_active && !pass.fast && !pass.held) {
        const uint64_t now = SDL_GetPerformanceCounter();
        const uint64_t latest = pacer->base + pacer->period * 4 / 5;
        if (p->ib_due > latest || p->ib_due == 0) p->ib_due = latest;
        if (p->ib_due > now && p->ib_due - now < pacer->period / 2 &&
            p->ib_due < pacer->base + pacer->period) {
            const uint64_t ms = (p->ib_due - now) * 1000 / pacer->frequency;
            if (ms > 1) SDL_Delay(static_cast<uint32_t>(ms - 1));
            while (SDL_GetPerformanceCounter() < p->ib_due) {
            }
        }
    }
    const uint64_t present_start = SDL_GetPerformanceCounter();
    SDL_RenderPresent(p->renderer);
    cyc_pacing_presented(pacer, SDL_GetPerformanceCounter());
    if (cyc_present_has_in_between()) p->ib_due = present_start + pacer->period - pacer->frequency / 5000;
    cyc_pacing_log_present(&p->pacing_logs, pacer, frames_done,
                           {p->pace_frame_start, p->pace_emu_done, p->pace_extras_done}, present_start,
                           p->vsync_active);
    cyc_video_apply_pending();
    return true;
}

void cyc_pacing_step(CycPresentation* p, CycPacer* pacer, const CycPassKind& pass,
                     const CycPaceClock& clock) {
    p->ib.active = false;
    if (!pass.fast && cyc_present_has_in_between() && !pass.held && !pass.disk_unpaced) {
        const uint64_t deadline = pacer->base + pacer->period;
        if (clock.now(clock.user) < deadline && (p->vsync_active || pacer->last_present >= pacer->base)) {
            const CycHostExtras* extras = cyc_host_extras();
            p->ib = {true,
                     p->vsync_active ? pacer->base : pacer->last_present,
                     pacer->frequency / extras->in_between_rate,
                     pacer->period,
                     1,
                     p->ib.cost};
            ib_present(p, deadline);
        }
    }
    cyc_pacing_wait(pacer, pass.fast, clock);
}
