// What the drivers know about the AccuracyCoin program: its variables in CPU RAM and its menu tables in PRG
// ROM.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace acccoin {

constexpr uint16_t kRamPage = 0x14;
constexpr uint16_t kRamRow = 0x16;
constexpr uint16_t kRamRunningAll = 0x35;
constexpr uint16_t kRamBootProgress = 0xEC;

constexpr uint8_t kNoRow = 0xFF; // the cursor is on the page's title

// A result byte. Above the two flags is the error, or the code of one of several accepted behaviours.
constexpr uint8_t kResultPassed = 0x01;
constexpr uint8_t kResultFailed = 0x02;
constexpr uint8_t kResultRunning = kResultPassed | kResultFailed;
constexpr uint8_t kResultSkipped = 0xFF;

inline unsigned result_code(uint8_t result) {
    return result >> 2;
}

inline uint8_t read_result(const uint8_t* cpu_ram, uint16_t address) {
    constexpr uint16_t kRamMirrorMask = 0x7FF;
    return cpu_ram[address & kRamMirrorMask];
}

inline bool menu_is_up(const uint8_t* cpu_ram) {
    constexpr uint8_t kLastBootStep = 9;
    return cpu_ram[kRamBootProgress] > kLastBootStep;
}

// Until the program has cleared RAM, the power-on pattern can look like a menu that is up.
inline bool ready_for_input(const uint8_t* cpu_ram, int32_t frames_since_power_on) {
    constexpr int32_t kBootFrames = 30;
    return menu_is_up(cpu_ram) && frames_since_power_on > kBootFrames;
}

template <typename Driver>
void enter_state(Driver* driver, typename Driver::State state) {
    driver->state = state;
    driver->frames_in_state = 0;
}

// --- program.cpp ---

struct MenuEntry {
    std::string name;
    uint16_t result_address;

    // The entries that only draw information leave their result in page 3.
    bool is_test() const { return result_address >> 8 != 3; }
};

struct MenuPage {
    std::string name;
    std::vector<MenuEntry> entries;
};

int page_count(std::span<const uint8_t> prg);
// `page` must be below page_count.
MenuPage read_page(std::span<const uint8_t> prg, int page);
// The result address of a row; 0 when there is no such row.
uint16_t entry_result(std::span<const uint8_t> prg, int page, int row);

} // namespace acccoin
