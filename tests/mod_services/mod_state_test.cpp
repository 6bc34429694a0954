// Plug-ins' sections in save states, through the real registry: written, checked before anything loads,
// and given back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hardware/cyc_machine.h"
#include "host/game/cyc_session.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "mods/mod_function_hooks.h"
#include "mods/mod_savestates.h"
#include "state/cyc_state.h"
#include "state/cyc_state_format.h"
#include "tests/mod_services/mod_machine.h"
#include "tests/support/captured.h"

namespace {

// Saves the machine to a block, loads it back and follows the plug-ins' sections through the trip.
// save() and load() wrap the state calls, sections() cuts a block into its tagged parts, and
// find() picks one by tag and id. The stub hook "x" logs what it is handed in s_loaded, and its
// validator answers with s_accept, so a test can have a state refused at will. The last test
// leaves the fixture aside and checks that a plug-in without a declared site stops a session from
// starting.
struct Section {
    uint32_t tag;
    std::vector<uint8_t> data;
};

// The block comes back as memory the caller must free, so it is copied into a vector before it is
// released.
std::vector<uint8_t> save() {
    uint8_t* block = nullptr;
    size_t length = 0;
    char error[128] = "";
    EXPECT_TRUE(cyc_state_save(&block, &length, error, sizeof error)) << error;
    std::vector<uint8_t> bytes(block, block + length);
    std::free(block);
    return bytes;
}

// An empty string means success, so one comparison checks both the result and the exact message.
std::string load(const std::vector<uint8_t>& block) {
    char error[128] = "";
    return cyc_state_load(block.data(), block.size(), error, sizeof error) ? "" : error;
}

// The sections of a block, after its 32-byte header: tag, length, payload.
std::vector<Section> sections(const std::vector<uint8_t>& block) {
    std::vector<Section> list;
    // The bound keeps the eight bytes of tag and length inside the block. A 64-byte section at 32
    // puts the next one at 32 + 8 + 64 = 104.
    for (size_t at = kStateHeaderSize; at + 8 <= block.size();) {
        uint32_t tag = 0, length = 0;
        std::memcpy(&tag, &block[at], 4);
        std::memcpy(&length, &block[at + 4], 4);
        list.push_back({tag, {block.begin() + at + 8, block.begin() + at + 8 + length}});
        at += 8 + length;
    }
    return list;
}

// A plug-in's payload opens with a 64-byte id field, compared only once the tag has matched. The
// result points into the list, so the list must outlive it; with a temporary list it may only be
// used within the same expression.
const Section* find(const std::vector<Section>& list, uint32_t tag, const char* id) {
    for (const Section& section : list)
        if (section.tag == tag &&
            std::strncmp(reinterpret_cast<const char*>(section.data.data()), id, 64) == 0)
            return &section;
    return nullptr;
}

int s_accept = 1;
// One entry per call of load_x: the payload's length, or -1 for a null pointer. This keeps an
// empty section (0) apart from a missing one (-1).
std::vector<int> s_loaded;

uint32_t save_x(uint8_t*, uint32_t) {
    return 0;
}
int load_x(const uint8_t* data, uint32_t length) {
    s_loaded.push_back(data == nullptr ? -1 : int(length));
    return 1;
}
int validate_x(const uint8_t*, uint32_t) {
    return s_accept;
}

class ModState : public testing::Test {
protected:
    void SetUp() override { test::boot_idle(); }
};

TEST_F(ModState, AHooksSectionGoesRoundAndItsValidatorGuardsTheMachine) {
    // The hook goes first, because a validator is refused for an id that is not registered yet.
    ASSERT_EQ(nes_mod_register_savestate_hook("x", save_x, load_x), 1);
    ASSERT_EQ(nes_mod_register_savestate_validator("x", validate_x), 1);
    const std::vector<uint8_t> block = save();
    const std::vector<Section> list = sections(block);
    const Section* mine = find(list, kTagMod, "x");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->data.size(), 64u) << "an empty state still has its id field";

    // Running on moves the machine away from the saved state, so a load that changed anything
    // before the refusal would show in the hashes.
    test::run_frames(2);
    const uint64_t hw = cyc_hw_state_hash(), mem = cyc_mem_state_hash();
    s_accept = 0;
    EXPECT_EQ(load(block), "mod state 'x' is incompatible; nothing loaded");
    EXPECT_EQ(cyc_hw_state_hash(), hw);
    EXPECT_EQ(cyc_mem_state_hash(), mem);
    EXPECT_TRUE(s_loaded.empty());

    s_accept = 1;
    EXPECT_EQ(load(block), "");
    EXPECT_EQ(s_loaded, std::vector<int>{0});
    EXPECT_EQ(cyc_hook_passed, kNoHookPassed);

    // Registered again as presentation state: "MOUT", the validator kept.
    ASSERT_EQ(nes_mod_register_presentation_savestate_hook("x", save_x, load_x), 1);
    // The id has moved from one tag to the other; it must not appear under both.
    const std::vector<uint8_t> shown = save();
    EXPECT_NE(find(sections(shown), kTagModPresentation, "x"), nullptr);
    EXPECT_EQ(find(sections(shown), kTagMod, "x"), nullptr);
    s_accept = 0;
    EXPECT_EQ(load(shown), "mod state 'x' is incompatible; nothing loaded");
    s_accept = 1;
    // A state without the section gives the hook nothing.
    s_loaded.clear();
    // This block carries "x" under the old tag, while the hook is now registered under the other
    // one, so it counts as missing.
    EXPECT_EQ(load(block), "");
    EXPECT_EQ(s_loaded, std::vector<int>{-1});
}

TEST_F(ModState, TheBackgroundLayerHasASectionOfItsOwn) {
    cyc_render_capture_background(true);
    test::run_frames(2);
    std::vector<uint32_t> before(kBackgroundPixels), after(kBackgroundPixels);
    ASSERT_TRUE(cyc_render_background(before.data()));
    std::vector<uint8_t> block = save();
    const std::vector<Section> list = sections(block);
    const Section* layer = find(list, kTagMod, kBackgroundStateId);
    ASSERT_NE(layer, nullptr);
    // The id field comes before the layer's own data: 64 + 122888 = 122952 bytes.
    EXPECT_EQ(layer->data.size(), 64u + kBackgroundStateSize);
    EXPECT_EQ(kBackgroundStateSize, 122888u);

    // Without this the comparison below could pass on the frame still held from before the save,
    // and not on what the load brought back.
    cyc_render_capture_background(true); // clears the captured frame
    EXPECT_FALSE(cyc_render_background(after.data()));
    EXPECT_EQ(load(block), "");
    ASSERT_TRUE(cyc_render_background(after.data()));
    EXPECT_EQ(after, before);

    // One byte short: the validator the registry keeps for the section refuses it.
    NesModSavestateValidate validate = nullptr;
    for (uint32_t index = 0; index < nes_mod_savestate_hook_count(); ++index)
        if (std::strcmp(nes_mod_savestate_hook_id_at(index), kBackgroundStateId) == 0)
            validate = nes_mod_savestate_hook_validate_at(index);
    ASSERT_NE(validate, nullptr);
    // The validator is given the payload without its id field, so the first 64 bytes are skipped.
    const uint8_t* payload = layer->data.data() + 64;
    EXPECT_EQ(validate(payload, kBackgroundStateSize), 1);
    EXPECT_EQ(validate(payload, kBackgroundStateSize - 1), 0);
    // This fixture has no teardown, so the capture has to be switched off here.
    cyc_render_capture_background(false);
}

// With no site declared, a registered function-entry plug-in fails the session's start.
TEST(HookSitesWithoutATable, APluginWithoutASiteFailsTheSession) {
    // Validation passes as long as no plug-in lacks its site, so this check must come before the
    // registration below.
    EXPECT_TRUE(cyc_hooks_validate());
    ASSERT_EQ(nes_mod_register_function_entry_plugin("lonely", 0x8123, [](uint16_t) { return 1; }), 1);
    nes_mod_set_function_hook_enabled("lonely", 1);
    bool started = true;
    const test::Captured output = test::captured([&] { started = cyc_session_start(); });
    EXPECT_FALSE(started);
    EXPECT_EQ(
        output.err,
        "[cyc hooks] plugin lonely registered at $8123: this program declares no such [[mod_function_hook]] "
        "site (game.toml)\n"
        "[cyc hooks] a mod plugin is registered for a hook site this program does not declare; fix "
        "game.toml [[mod_function_hook]] or the plugin\n");
    EXPECT_FALSE(cyc_hooks_armed);
}

} // namespace
