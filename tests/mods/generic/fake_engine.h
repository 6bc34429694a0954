// An engine for `zmod_apply` that keeps its address spaces in memory, fails the writes and hook claims it is
// told to, and logs every call.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mods/generic/zmod.h"

namespace test::generic {

class FakeEngine {
public:
    // Each region is 64 KiB whose byte at an address is the address's low byte, until written.
    static constexpr uint64_t kRegionSize = 0x10000;

    std::set<size_t> failing_writes; // by the index of the write call, restoring writes included
    std::set<size_t> failing_claims; // by the index of the claim call
    bool refuse_begin = false;
    // "begin", "read REGION ADDRESS LENGTH", "write REGION ADDRESS LENGTH[ failed]", "claim ID[ refused]",
    // "end 0|1"; addresses in hex.
    std::vector<std::string> log;

    // For this engine, running `game_id` from the image whose SHA-256 is `rom_sha256`.
    ZmodEngineTransaction transaction(const char* game_id, const char* rom_sha256);
    std::vector<uint8_t>& region(const std::string& name);

private:
    static int32_t begin(void* user);
    static int32_t read_bytes(void* user, const char* region, uint64_t address, uint8_t* bytes,
                              uint64_t length);
    static int32_t write_bytes(void* user, const char* region, uint64_t address, const uint8_t* bytes,
                               uint64_t length);
    static int32_t claim_hook(void* user, const char* hook_id);
    static void end(void* user, int32_t committed);

    std::map<std::string, std::vector<uint8_t>> regions_;
    size_t writes_ = 0, claims_ = 0;
};

} // namespace test::generic
