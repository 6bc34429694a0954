// When frames are shown and how the loop waits, on a made-up counter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "host/window/cyc_pacing.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"

namespace {

// At this rate a tick is a microsecond, so the tick counts below read as microseconds.
constexpr uint64_t kFrequency = 1000000; // ticks per second
constexpr double kNtscFrame = 0.016639267339780495;

// A counter that moves only when the loop sleeps, spins or works.
struct FakeClock {
    uint64_t now = 5000;
    // When false, the sleep to a given time is refused without moving the counter, which forces
    // the wait onto whole milliseconds.
    bool absolute_sleeps = true;
    std::vector<uint64_t> sleeps_until;
    std::vector<uint32_t> sleeps_ms;
    uint64_t spins = 0;

    // The lambdas capture nothing and reach their state through the user pointer, so this object
    // has to stay in place for as long as the returned clock is used.
    CycPaceClock clock() {
        return {[](void* user) {
                    auto* self = static_cast<FakeClock*>(user);
                    return self->now++; // every look at the counter takes a tick: spinning ends
                },
                [](void* user, uint64_t until) {
                    auto* self = static_cast<FakeClock*>(user);
                    if (!self->absolute_sleeps) return false;
                    self->sleeps_until.push_back(until);
                    self->now = until;
                    return true;
                },
                [](void* user, uint32_t milliseconds) {
                    auto* self = static_cast<FakeClock*>(user);
                    self->sleeps_ms.push_back(milliseconds);
                    self->now += milliseconds * kFrequency / 1000;
                },
                this};
    }
};

TEST(Pacing, PeriodAndMargin) {
    CycPacer pacer;
    cyc_pacing_begin(&pacer, kFrequency, kNtscFrame, 77);
    // The fraction is dropped: 0.016639267 s * 1000000 is 16639.267 ticks.
    EXPECT_EQ(pacer.period, 16639u);
    EXPECT_EQ(pacer.spin_margin, 50u);
    EXPECT_EQ(pacer.base, 77u);
    EXPECT_EQ(pacer.last_present, 0u);
}

TEST(Pacing, WhichFramesAreShown) {
    CycPacer pacer;
    cyc_pacing_begin(&pacer, kFrequency, kNtscFrame, 100000);
    const uint64_t period = pacer.period, deadline = 100000 + period;
    struct Case {
        CycPassKind pass;
        bool vsync;
        uint64_t now, last_present;
        bool skipped;
    };
    // With vsync, a frame a whole period late is skipped, unless six periods have gone by since
    // the last one shown, so a slow run still updates the window. A held pass is shown even when
    // late, but fast together with vsync skips it all the same. An unpaced disk pass is shown once
    // a full period has passed since the last present: 16638 ticks are too few, 16639 are enough.
    const std::vector<Case> cases = {
        {.pass = {}, .vsync = true, .now = deadline - 1, .last_present = 99000, .skipped = false},
        {.pass = {}, .vsync = true, .now = deadline, .last_present = 99000, .skipped = true}, // a period late
        {.pass = {}, .vsync = true, .now = deadline, .last_present = deadline - 6 * period, .skipped = false},
        {.pass = {}, .vsync = false, .now = deadline + 5000, .last_present = 99000, .skipped = false},
        {.pass = {.fast = true}, .vsync = true, .now = 100001, .last_present = 0, .skipped = true},
        {.pass = {.fast = true}, .vsync = false, .now = 100001, .last_present = 100000, .skipped = false},
        {.pass = {.held = true}, .vsync = true, .now = deadline + 1, .last_present = 99000, .skipped = false},
        {.pass = {.held = true, .fast = true}, .vsync = true, .now = 1, .last_present = 0, .skipped = true},
        {.pass = {.disk_unpaced = true},
         .vsync = false,
         .now = 100000 + period - 1,
         .last_present = 100000,
         .skipped = true},
        {.pass = {.disk_unpaced = true},
         .vsync = false,
         .now = 100000 + period,
         .last_present = 100000,
         .skipped = false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Only last_present changes from case to case. The base stays at 100000, so the deadline
        // of 116639 holds for the whole table.
        pacer.last_present = cases[i].last_present;
        EXPECT_EQ(cyc_pacing_skip_present(&pacer, cases[i].pass, cases[i].vsync, cases[i].now),
                  cases[i].skipped)
            << "case " << i;
    }
    cyc_pacing_presented(&pacer, 123);
    EXPECT_EQ(pacer.last_present, 123u);
    // Vsync is wanted only when the first argument is true and the second is false.
    EXPECT_TRUE(cyc_pacing_vsync_wanted(true, false));
    EXPECT_FALSE(cyc_pacing_vsync_wanted(true, true));
    EXPECT_FALSE(cyc_pacing_vsync_wanted(false, false));
}

TEST(Pacing, WaitsForTheDeadlineAndResynchronisesAfterAQuarterSecond) {
    FakeClock fake;
    CycPacer pacer;
    cyc_pacing_begin(&pacer, kFrequency, kNtscFrame, fake.now);
    const uint64_t start = fake.now;

    // A short pass sleeps to 50 us before the deadline and spins the rest.
    fake.now += 3000;
    cyc_pacing_wait(&pacer, false, fake.clock());
    EXPECT_THAT(fake.sleeps_until, testing::ElementsAre(start + pacer.period - 50));
    // The new base is the deadline itself, not the time the wait ended, so the few ticks of
    // overshoot do not add up from frame to frame.
    EXPECT_EQ(pacer.base, start + pacer.period);
    EXPECT_GE(fake.now, pacer.base);
    EXPECT_LT(fake.now, pacer.base + 10);

    // Late by 0.2 s: the schedule stands, and the next deadline comes at once.
    const uint64_t kept = pacer.base + pacer.period;
    // The deadline is 38278 and the counter stands at 238278. That is 200000 ticks late, under the
    // quarter second of 250000, so the base still moves by exactly one period.
    fake.now = kept + kFrequency / 5;
    cyc_pacing_wait(&pacer, false, fake.clock());
    EXPECT_EQ(pacer.base, kept);
    EXPECT_EQ(pacer.resyncs, 0u);

    // Late by 0.3 s: a fresh schedule from now.
    fake.now = pacer.base + pacer.period + kFrequency * 3 / 10;
    const uint64_t stalled = fake.now;
    cyc_pacing_wait(&pacer, false, fake.clock());
    // The new base is read from the counter during the wait, so it may lie a few ticks after the
    // time noted here.
    EXPECT_GE(pacer.base, stalled);
    EXPECT_LT(pacer.base, stalled + 10);
    EXPECT_EQ(pacer.resyncs, 1u);

    // A fast pass starts the next one at once, from now.
    fake.sleeps_until.clear();
    cyc_pacing_wait(&pacer, true, fake.clock());
    EXPECT_THAT(fake.sleeps_until, testing::IsEmpty());
    // The fake counter steps on after each look, so the value last handed out, which became the
    // base, is one less than now.
    EXPECT_EQ(pacer.base, fake.now - 1);

    // Without absolute sleeps, whole milliseconds are slept and the rest is spun.
    fake.absolute_sleeps = false;
    const uint64_t base = pacer.base;
    cyc_pacing_wait(&pacer, false, fake.clock());
    // Just under 16639 ticks remain, which hold 16 whole milliseconds. The other 600 or so pass by
    // looking at the counter.
    EXPECT_THAT(fake.sleeps_ms, testing::ElementsAre(16));
    EXPECT_EQ(pacer.base, base + pacer.period);
}

TEST(Pacing, TheSystemClockSleepsToTheDeadline) {
    const CycPaceClock clock = cyc_pacing_system_clock();
    const uint64_t start = clock.now(clock.user);
    CycPacer pacer;
    cyc_pacing_begin(&pacer, SDL_GetPerformanceFrequency(), 0.005, start);
    cyc_pacing_wait(&pacer, false, clock);
    // Only the lower bound is checked, because a real system may wake the thread late by any
    // amount.
    EXPECT_GE(clock.now(clock.user), start + pacer.period);
}

} // namespace

namespace {

TEST(PacingLogs, OneLinePerPassAndPerPresent) {
    test::TempDir folder;
    const std::string passes = folder / "passes.csv", presents = folder / "presents.txt";
    CycPacer pacer;
    CycPacingLogs logs = {};
    cyc_pacing_begin(&pacer, kFrequency, kNtscFrame, 1000);
    {
        const test::ScopedVariable pass_log("NESZORVAT_PACING_LOG", passes.c_str());
        const test::ScopedVariable present_log("CYC_PACING_LOG", presents.c_str());
        cyc_pacing_logs_open(&logs, &pacer, kNtscFrame);
        // This comes before the log calls because both logs take the present time, 4500, from the
        // pacer.
        cyc_pacing_presented(&pacer, 4500);
        cyc_pacing_log_pass(&logs, &pacer, 3, 5000);
        cyc_pacing_log_present(
            &logs, &pacer, 3, {.frame_start = 1500, .emulation_done = 2500, .extras_done = 2750}, 4000, true);
        EXPECT_NE(logs.present, nullptr);
        // The logs are closed before the files are read back, so that their text has been written
        // out.
        cyc_pacing_logs_close(&logs);
    }
    EXPECT_EQ(test::read_text(passes), "frequency,1000000,seconds,0.016639267340\n3,5000,4500\n");
    // Times are in milliseconds. Work runs from the base to the 4000 passed in: 4000 - 1000 =
    // 3.00, the sum of late 0.50, emulation 1.00, extras 0.25 and drawing 1.25. Present is 4500 -
    // 4000 = 0.50. The entry begins with a line break and ends without one.
    EXPECT_EQ(
        test::read_text(presents),
        "\n3 frame: work 3.00 present 0.50 vsync 1 (late 0.50 emu+ib 1.00 extras 0.25 draw+hold 1.25) |");

    // Set but empty: nothing is written, and the variable is not looked at again.
    {
        const test::ScopedVariable pass_log("NESZORVAT_PACING_LOG", "");
        const test::ScopedVariable present_log("CYC_PACING_LOG", "");
        // The same record is opened again after its close, so nothing of the first run may linger
        // in it.
        cyc_pacing_logs_open(&logs, &pacer, kNtscFrame);
        cyc_pacing_log_pass(&logs, &pacer, 1, 1);
        cyc_pacing_log_present(&logs, &pacer, 1, {}, 1, false);
    }
    {
        const test::ScopedVariable present_log("CYC_PACING_LOG", (folder / "late.txt").c_str());
        cyc_pacing_log_present(&logs, &pacer, 2, {}, 1, false);
        // The variable now names a file, but the empty value seen earlier still counts, so
        // late.txt is missing from the folder listing below.
        EXPECT_EQ(logs.present, nullptr);
    }
    cyc_pacing_logs_close(&logs);
    EXPECT_THAT(test::file_names(folder.path()), testing::ElementsAre("passes.csv", "presents.txt"));
}

} // namespace
