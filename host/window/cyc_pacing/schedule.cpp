// The present rules and the wait for the deadline.
#include <SDL.h>
#include <time.h>

#include <cerrno>

#include "host/window/cyc_pacing.h"

namespace {

constexpr uint64_t kPresentEvery = 6; // periods: with vsync at least one frame in six is shown

} // namespace

void cyc_pacing_begin(CycPacer* pacer, uint64_t frequency, double frame_seconds, uint64_t now) {
    *pacer = {};
    pacer->frequency = frequency;
    pacer->period = static_cast<uint64_t>(static_cast<double>(frequency) * frame_seconds);
    pacer->spin_margin = frequency / 20000;
    pacer->base = now;
}

bool cyc_pacing_vsync_wanted(bool vsync_setting, bool fast) {
    return vsync_setting && !fast;
}

bool cyc_pacing_skip_present(const CycPacer* pacer, const CycPassKind& pass, bool vsync_active,
                             uint64_t now) {
    // Through vsync a fast frame would wait for the display.
    if ((pass.held || pass.fast) && pass.fast && vsync_active) return true;
    const uint64_t since_present = now - pacer->last_present;
    // A frame that ended a period late is not shown through vsync, unless none was for six periods.
    if (!pass.held && !pass.fast && vsync_active && now >= pacer->base + pacer->period &&
        since_present < kPresentEvery * pacer->period)
        return true;
    return pass.disk_unpaced && since_present < pacer->period;
}

void cyc_pacing_presented(CycPacer* pacer, uint64_t now) {
    pacer->last_present = now;
}

void cyc_pacing_wait(CycPacer* pacer, bool fast, const CycPaceClock& clock) {
    if (fast) {
        pacer->base = clock.now(clock.user);
        return;
    }
    uint64_t deadline = pacer->base + pacer->period;
    for (uint64_t now = clock.now(clock.user); now < deadline; now = clock.now(clock.user)) {
        const uint64_t remaining = deadline - now;
        if (remaining <= pacer->spin_margin) continue; // spin
        if (clock.sleep_until && clock.sleep_until(clock.user, deadline - pacer->spin_margin)) continue;
        const uint32_t milliseconds = static_cast<uint32_t>(remaining * 1000 / pacer->frequency);
        if (milliseconds && clock.sleep_ms) clock.sleep_ms(clock.user, milliseconds);
    }
    // A loop that fell a quarter second behind starts again rather than catching up in a burst.
    const uint64_t now = clock.now(clock.user);
    if (now > deadline + pacer->frequency / 4) {
        deadline = now;
        ++pacer->resyncs;
    }
    pacer->base = deadline;
}

namespace {

// SDL's counter, with the sleeps of the system's monotonic clock.
uint64_t counter_now(void*) {
    return SDL_GetPerformanceCounter();
}

bool sleep_until_counter(void*, uint64_t until) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (until <= now) return true;
    const uint64_t nanoseconds = static_cast<uint64_t>(static_cast<double>(until - now) * 1e9 /
                                                       static_cast<double>(SDL_GetPerformanceFrequency()));
    timespec due;
    if (clock_gettime(CLOCK_MONOTONIC, &due) != 0) return false;
    const uint64_t end =
        static_cast<uint64_t>(due.tv_sec) * 1000000000 + static_cast<uint64_t>(due.tv_nsec) + nanoseconds;
    due = {static_cast<time_t>(end / 1000000000), static_cast<long>(end % 1000000000)};
    int result;
    while ((result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr)) == EINTR) {
    }
    return result == 0;
}

void sleep_milliseconds(void*, uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}

} // namespace

CycPaceClock cyc_pacing_system_clock() {
    return {counter_now, sleep_until_counter, sleep_milliseconds, nullptr};
}
