// Drives the AccuracyCoin test program without a person. The drivers only read CPU RAM and PRG ROM, and are
// asked once before every frame for the buttons of controller 1.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

// --- cyc_accuracycoin/driver.cpp: run every test once ---

struct AcccoinDriver {
    enum class State : uint32_t { kBoot, kStart, kWaitForRun, kRunning, kSettle, kFinished };

    State state;
    int32_t frames_in_state;
    int32_t idle_frames;
    int32_t start_presses;
    bool done;
    bool timed_out;
};

void acccoin_driver_init(AcccoinDriver* driver);
uint8_t acccoin_driver_tick(AcccoinDriver* driver, const uint8_t* cpu_ram);

// --- cyc_accuracycoin/spam.cpp: rerun two neighbouring tests at random moments ---

struct AcccoinSpam {
    enum class State : uint32_t { kBoot, kFindPage, kEnterPage, kFindRow, kSpam };
    struct Test {
        uint16_t result_address; // 0 when the page has no such row
        uint8_t last_value;
    };

    State state;
    int32_t frames_in_state;
    int32_t page, row; // counted from 0
    uint32_t random;
    std::array<Test, 2> tests; // of `row` and of the row below
    int32_t results, passed;
    int32_t frames;
    bool dpad; // move between the two rows
};

void acccoin_spam_init(AcccoinSpam* spam, std::span<const uint8_t> prg, int32_t page, int32_t row,
                       uint32_t seed, bool dpad);
// Progress lines go to `stream` unless it is null.
uint8_t acccoin_spam_tick(AcccoinSpam* spam, const uint8_t* cpu_ram, FILE* stream);
void acccoin_spam_summary(const AcccoinSpam* spam, FILE* stream);

// --- cyc_accuracycoin/report.cpp ---

struct AcccoinResult {
    int32_t passed, failed, skipped, not_run, total;

    int exit_code() const { return failed != 0 || not_run != 0 ? 1 : 0; }
};

// The program has AccuracyCoin's menu of tests.
bool acccoin_recognised(std::span<const uint8_t> prg);

// Lists the tests that failed or did not run (with `verbose`, all of them) and prints the summary line.
void acccoin_report(AcccoinResult* result, std::span<const uint8_t> prg, const uint8_t* cpu_ram, FILE* stream,
                    bool verbose);
