// In-between pictures of a game that draws them, and the thread that emulates the frame meanwhile.
#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "host/game/cyc_session.h"
#include "host/picture/cyc_widescreen.h"
#include "host/window/cyc_present.h"
#include "native/cyc_run.h"

namespace {

double ms_after(uint64_t from, uint64_t to) {
    return static_cast<double>(static_cast<int64_t>(to - from)) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

int emu_main(void* user) {
    CycEmulationThread* emu = static_cast<CycEmulationThread*>(user);
    cyc_affinity_pin(1);
    for (;;) {
        SDL_SemWait(emu->go);
        if (emu->quit) break;
        cyc_run_frame();
        SDL_SemPost(emu->done);
    }
    return 0;
}

bool thread_ready(CycEmulationThread* emu) {
    if (emu->thread) return true;
    if (emu->failed) return false;
    emu->go = SDL_CreateSemaphore(0);
    emu->done = SDL_CreateSemaphore(0);
    if (emu->go && emu->done) {
        cyc_affinity_pin(0);
        emu->quit = false;
        emu->thread = SDL_CreateThread(emu_main, "nes-emulation", emu);
    }
    if (emu->thread) return true;
    if (emu->go) SDL_DestroySemaphore(emu->go);
    if (emu->done) SDL_DestroySemaphore(emu->done);
    emu->go = emu->done = nullptr;
    emu->failed = true;
    return false;
}

} // namespace

bool cyc_present_has_in_between() {
    const CycHostExtras* extras = cyc_host_extras();
    return extras && extras->present_in_between && extras->in_between_rate != 0;
}

void ib_present(CycPresentation* p, uint64_t deadline) {
    const CycHostExtras* extras = cyc_host_extras();
    if (!extras || !extras->present_in_between) {
        p->ib.active = false;
        return;
    }
    FILE* log = p->pacing_logs.present.get();
    while (p->ib.active) {
        const uint64_t interval = p->ib.interval, period = p->ib.period, start = p->ib.start, n = p->ib.next;
        if (interval == 0 || n * interval + interval / 2 >= period) break;
        uint64_t target = start + n * interval;
        if (p->ib.cost < target) target -= p->ib.cost;
        uint64_t now = SDL_GetPerformanceCounter();
        if (std::max(now, target) >= deadline) {
            if (log) std::fprintf(log, " [%" PRIu64 " later]", n);
            return;
        }
        if (target > now) {
            const uint64_t ms = (target - now) * 1000 / SDL_GetPerformanceFrequency();
            if (ms > 1) SDL_Delay(static_cast<uint32_t>(ms - 1));
            while (SDL_GetPerformanceCounter() < target) {
            }
        }
        const uint64_t begun = SDL_GetPerformanceCounter();
        extras->present_in_between(extras->user,
                                   static_cast<double>(n * interval) / static_cast<double>(period));
        show(p);
        SDL_RenderPresent(p->renderer);
        const uint64_t finished = SDL_GetPerformanceCounter();
        if (log)
            std::fprintf(log, " [%" PRIu64 " at %+.2f shown %+.2f]", n, ms_after(start, begun),
                         ms_after(start, finished));
        const uint64_t spent = std::min(finished - begun, interval / 2);
        p->ib.cost = p->ib.cost == 0 ? spent : (7 * p->ib.cost + spent) / 8;
        p->ib.next = n + 1;
    }
    p->ib.active = false;
}

void cyc_present_run_frame(CycPresentation* p, bool fast_forward, bool uncapped) {
    const CycHostExtras* extras = cyc_host_extras();
    const bool threaded = p->ib.active && extras && extras->picture && extras->present_in_between &&
                          extras->in_between_rate != 0 && extras->in_between_enabled && !fast_forward &&
                          !uncapped && thread_ready(&p->emu);
    if (!threaded) {
        cyc_run_frame();
        p->ib.active = false;
        return;
    }
    cyc_zapper_state(&p->zapper);
    p->emu_frame_active = true;
    SDL_SemPost(p->emu.go);
    ib_present(p, UINT64_MAX);
    SDL_SemWait(p->emu.done);
    p->emu_frame_active = false;
    p->ib.active = false;
}

void cyc_present_shutdown(CycPresentation* p) {
    CycEmulationThread& emu = p->emu;
    if (emu.thread) {
        emu.quit = true;
        SDL_SemPost(emu.go);
        SDL_WaitThread(emu.thread, nullptr);
        emu.thread = nullptr;
    }
    if (emu.go) SDL_DestroySemaphore(emu.go);
    if (emu.done) SDL_DestroySemaphore(emu.done);
    emu.go = emu.done = nullptr;
    emu.failed = false;
}
