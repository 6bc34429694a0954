// The snapshot ring. The asan preset also shows that every block is freed exactly once.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "tests/support/random_data.h"
#include "util/byte_reader.h"
#include "util/malloc_ptr.h"
#include "util/zbe_snap_ring.h"

namespace {

using Ring = std::unique_ptr<ZbeSnapRing, decltype(&zbe_snap_ring_destroy)>;
using Model = std::map<uint32_t, std::string>;

Ring make_ring(uint32_t depth) {
    return {zbe_snap_ring_create(depth), zbe_snap_ring_destroy};
}

uint8_t* block_of(const std::string& text) {
    return reinterpret_cast<uint8_t*>(strdup(text.c_str()));
}

// Empty when the tick is absent.
std::string peek_text(const ZbeSnapRing* ring, uint32_t tick) {
    size_t size = 99;
    const uint8_t* block = zbe_snap_ring_peek(ring, tick, &size);
    EXPECT_EQ(zbe_snap_ring_has(ring, tick), block != nullptr);
    return std::string(as_text({block, size}));
}

// From 0 to beyond 2^31, where a signed comparison would go wrong.
constexpr uint32_t kTickCount = 16;
constexpr uint32_t kTickStep = 0x11111111;

void expect_same(const ZbeSnapRing* ring, const Model& model) {
    EXPECT_EQ(zbe_snap_ring_count(ring), model.size());
    EXPECT_EQ(zbe_snap_ring_oldest_tick(ring), model.empty() ? 0 : model.begin()->first);
    EXPECT_EQ(zbe_snap_ring_newest_tick(ring), model.empty() ? 0 : model.rbegin()->first);
    for (uint32_t i = 0; i < kTickCount; ++i) {
        const uint32_t tick = i * kTickStep;
        EXPECT_EQ(peek_text(ring, tick), model.contains(tick) ? model.at(tick) : "") << tick;
    }
}

TEST(SnapRing, DepthHasADefaultAndALimit) {
    for (const auto& [asked, given] : {std::pair(0u, 40u), {1, 1}, {512, 512}, {513, 512}})
        EXPECT_EQ(zbe_snap_ring_depth(make_ring(asked).get()), given);
}

TEST(SnapRing, BehavesLikeAMapThatEvictsItsOldestTick) {
    test::Random random;
    for (const uint32_t depth : {1, 3, 8}) {
        const Ring ring = make_ring(depth);
        Model model;
        for (int step = 0; step < 3000 && !HasFailure(); ++step) {
            const uint32_t tick = random.below(kTickCount) * kTickStep;
            const size_t percent = random.below(100);
            if (percent < 75) {
                if (!model.contains(tick) && model.size() == depth) model.erase(model.begin());
                const std::string& text = model[tick] = std::to_string(step);
                EXPECT_TRUE(zbe_snap_ring_store(ring.get(), tick, block_of(text), text.size()));
            } else if (percent < 92) {
                EXPECT_EQ(zbe_snap_ring_drop_tick(ring.get(), tick), model.erase(tick) == 1);
            } else if (percent < 99) {
                const size_t later =
                    std::erase_if(model, [&](const auto& held) { return held.first > tick; });
                EXPECT_EQ(zbe_snap_ring_drop_after(ring.get(), tick), later);
            } else {
                zbe_snap_ring_clear(ring.get());
                model.clear();
            }
            expect_same(ring.get(), model);
        }
    }
}

TEST(SnapRing, ARefusedBlockStaysWithTheCaller) {
    const Ring ring = make_ring(1);
    const MallocPtr<uint8_t> block(block_of("mine"));
    EXPECT_FALSE(zbe_snap_ring_store(ring.get(), 0, block.get(), 0));
    EXPECT_FALSE(zbe_snap_ring_store(ring.get(), 0, nullptr, 4));
    EXPECT_FALSE(zbe_snap_ring_store(nullptr, 0, block.get(), 4));
    expect_same(ring.get(), {});
}

TEST(SnapRing, ANullRingIsEmpty) {
    zbe_snap_ring_clear(nullptr);
    zbe_snap_ring_destroy(nullptr);
    EXPECT_EQ(zbe_snap_ring_depth(nullptr), 0u);
    EXPECT_FALSE(zbe_snap_ring_drop_tick(nullptr, 0));
    EXPECT_EQ(zbe_snap_ring_drop_after(nullptr, 0), 0u);
    EXPECT_EQ(zbe_snap_ring_peek(nullptr, 0, nullptr), nullptr);
    expect_same(nullptr, {});
}

TEST(SnapRing, SavesAndLoadsThroughCallbacks) {
    const auto save = [](void* user, uint32_t, uint8_t** buffer, size_t* size) {
        const auto& state = *static_cast<std::string*>(user);
        if (state.empty()) return 0;
        *buffer = block_of(state);
        *size = state.size();
        return 1;
    };
    const auto load = [](void* user, uint32_t tick, const uint8_t* buffer, size_t size) {
        *static_cast<std::string*>(user) = as_text({buffer, size});
        return static_cast<int>(tick);
    };
    std::string state = "early";
    const ZbeSnapRingOps ops = {&state, save, load};
    const ZbeSnapRingOps no_callbacks = {};
    const Ring ring = make_ring(2);

    EXPECT_FALSE(zbe_snap_ring_save(nullptr, 7, &ops));
    EXPECT_TRUE(zbe_snap_ring_save(ring.get(), 7, &ops));
    state.clear();
    EXPECT_FALSE(zbe_snap_ring_save(ring.get(), 8, &ops));
    EXPECT_EQ(zbe_snap_ring_load(ring.get(), 8, &ops), 0);
    EXPECT_EQ(zbe_snap_ring_load(ring.get(), 7, &ops), 7);
    EXPECT_EQ(state, "early");
    for (const ZbeSnapRingOps* unusable : {&no_callbacks, static_cast<const ZbeSnapRingOps*>(nullptr)}) {
        EXPECT_FALSE(zbe_snap_ring_save(ring.get(), 7, unusable));
        EXPECT_EQ(zbe_snap_ring_load(ring.get(), 7, unusable), 0);
    }
}

} // namespace
