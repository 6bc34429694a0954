#include "tests/mods/generic/fake_engine.h"

#include <cstring>

#include "util/text.h"

namespace test::generic {
namespace {

FakeEngine& engine(void* user) {
    return *static_cast<FakeEngine*>(user);
}

std::string extent(const char* region, uint64_t address, uint64_t length) {
    return std::string(region) +
           text_format(" 0x%llX %llu", (unsigned long long)address, (unsigned long long)length);
}

bool fits(uint64_t address, uint64_t length) {
    return address < FakeEngine::kRegionSize && length <= FakeEngine::kRegionSize - address;
}

} // namespace

ZmodEngineTransaction FakeEngine::transaction(const char* game_id, const char* rom_sha256) {
    return {.user = this,
            .game_id = game_id,
            .rom_sha256 = rom_sha256,
            .begin = begin,
            .read_bytes = read_bytes,
            .write_bytes = write_bytes,
            .claim_hook = claim_hook,
            .end = end};
}

std::vector<uint8_t>& FakeEngine::region(const std::string& name) {
    auto [found, added] = regions_.try_emplace(name);
    if (added)
        for (uint64_t address = 0; address < kRegionSize; ++address)
            found->second.push_back(uint8_t(address));
    return found->second;
}

int32_t FakeEngine::begin(void* user) {
    engine(user).log.push_back("begin");
    return !engine(user).refuse_begin;
}

int32_t FakeEngine::read_bytes(void* user, const char* region, uint64_t address, uint8_t* bytes,
                               uint64_t length) {
    engine(user).log.push_back("read " + extent(region, address, length));
    if (!fits(address, length)) return 0;
    std::memcpy(bytes, engine(user).region(region).data() + address, length);
    return 1;
}

// A failing write leaves its first byte written, as an engine stopped part-way would.
int32_t FakeEngine::write_bytes(void* user, const char* region, uint64_t address, const uint8_t* bytes,
                                uint64_t length) {
    FakeEngine& self = engine(user);
    const bool failing = self.failing_writes.contains(self.writes_++) || !fits(address, length);
    self.log.push_back("write " + extent(region, address, length) + (failing ? " failed" : ""));
    if (failing) {
        if (fits(address, 1)) self.region(region)[address] = bytes[0];
        return 0;
    }
    std::memcpy(self.region(region).data() + address, bytes, length);
    return 1;
}

int32_t FakeEngine::claim_hook(void* user, const char* hook_id) {
    FakeEngine& self = engine(user);
    const bool refused = self.failing_claims.contains(self.claims_++);
    self.log.push_back(std::string("claim ") + hook_id + (refused ? " refused" : ""));
    return !refused;
}

void FakeEngine::end(void* user, int32_t committed) {
    engine(user).log.push_back("end " + std::to_string(committed));
}

} // namespace test::generic
