// A disk-system provider for the overlay tests: it takes the place of the host's always-empty drive in this
// test program, so the menu's disk rows work a drive whose sides, motor and write the test sets. Every call
// that changes the drive is logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct FakeDisk {
    uint32_t sides = 0;
    int32_t inserted = -1;
    bool motor = false, writing = false;
    bool swapping = false;
    int32_t target = -1;
    uint64_t message_until = 0; // the disk message shows while the clock is before this
    std::vector<std::string> log;

    // The provider the test program's drive answers from; back to an empty drive after each test.
    static FakeDisk& drive();
    void reset() { *this = FakeDisk{}; }
};

} // namespace test
