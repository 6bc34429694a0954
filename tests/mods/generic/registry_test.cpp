// The plug-in registry, activation with its reset and frame callbacks, deactivation and bound plans.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "util/text.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::manifest;
using test::generic::ScopedActive;

// Call log shared by the callbacks below, which are plain functions without arguments. It outlives
// a test, so a test that reads it clears it first.
std::vector<std::string> calls;
bool activating_seen = false;

void plugin_a() {
    calls.push_back("a");
}
void plugin_b() {
    // A separate function from plugin_a, because the registry compares function pointers to tell a
    // repeat from a conflict.
    calls.push_back("b");
}
void plugin_plain() {
    calls.push_back("plain");
}
void plugin_first() {
    calls.push_back("first");
}
void reset_one() {
    calls.push_back("reset");
}
void frame_one() {
    calls.push_back("frame");
}
void plugin_with_frame() {
    calls.push_back("activate");
    // Registered twice on purpose: the frame test expects one "frame" for each tick.
    internal_mod_register_frame_callback(frame_one);
    internal_mod_register_frame_callback(frame_one);
    // state() is the runtime being activated. refuse_while_activating returns true here and also
    // leaves the error text that the frame test reads after activation.
    activating_seen = state().activating && refuse_while_activating(state());
}

std::string plugins_of(std::string_view feature_id, std::initializer_list<const char*> ids) {
    std::string text;
    // Writes one [[plugin]] table for each id, in the order given, all tied to the same feature.
    for (const char* id : ids)
        text.append("\n[[plugin]]\nfeature = \"").append(feature_id).append("\"\nid = \"").append(id) +=
            "\"\n";
    return text;
}

TEST(GenericRegistry, Registrations) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    EXPECT_EQ(zmod_register_plugin(context, "one", nullptr, plugin_a), 1);
    // Repeating a registration with the same function succeeds. Another function under the same id
    // is refused, and the first one stays.
    EXPECT_EQ(zmod_register_plugin(context, "one", nullptr, plugin_a), 1);
    EXPECT_EQ(zmod_register_plugin(context, "one", nullptr, plugin_b), 0);
    EXPECT_EQ(catalog.runtime().registered_plugins.at("one").activate, plugin_a);

    // Refused for an upper-case letter, for its length, and for starting with con, a device name
    // that Windows reserves even with an extension.
    for (const std::string& id : {std::string("Upper"), std::string(97, 'a'), std::string("con.plugin")})
        EXPECT_EQ(zmod_register_plugin(context, id.c_str(), nullptr, plugin_a), 0) << id;
    EXPECT_EQ(zmod_register_plugin(context, nullptr, nullptr, plugin_a), 0);
    EXPECT_EQ(zmod_register_plugin(context, "two", nullptr, nullptr), 0);

    EXPECT_EQ(zmod_register_plugin(context, "grouped", "a", plugin_a), 1);
    // The group belongs to the registration: the same function under group b conflicts with a,
    // while repeating a is accepted.
    EXPECT_EQ(zmod_register_plugin(context, "grouped", "b", plugin_a), 0);
    EXPECT_EQ(zmod_register_plugin(context, "grouped", "a", plugin_a), 1);
    EXPECT_EQ(catalog.runtime().registered_plugins.at("grouped").exclusive_group, "a");
    EXPECT_EQ(zmod_register_plugin(context, "bad-group", "A", plugin_a), 0);
    EXPECT_FALSE(catalog.runtime().registered_plugins.contains("bad-group"));

    // A plain registration and then an exclusive one gives the plug-in its group; an empty group is plain.
    EXPECT_EQ(zmod_register_plugin(context, "later", "", plugin_b), 1);
    EXPECT_EQ(catalog.runtime().registered_plugins.at("later").exclusive_group, "");
    EXPECT_EQ(zmod_register_plugin(context, "later", "g", plugin_b), 1);
    EXPECT_EQ(catalog.runtime().registered_plugins.at("later").exclusive_group, "g");
    EXPECT_STREQ(zmod_error(context), "");

    // The internal_ functions take no context and work on the active runtime, which this object
    // sets for the rest of its scope.
    const ScopedActive active(catalog.runtime());
    EXPECT_EQ(internal_mod_register_exclusive_plugin("x", nullptr, plugin_a), 0);
    EXPECT_EQ(internal_mod_register_reset_callback(nullptr), 0);
    EXPECT_EQ(internal_mod_register_frame_callback(nullptr), 0);
}

TEST(GenericRegistry, ActivationRunsResetsThenExclusiveGroupsThenPlainPlugins) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    // By id, mmm-group-b would come before zzz-group-a. The expected order has a before b, so
    // grouped plug-ins don't run in id order, and both run ahead of aaa-plain.
    catalog.add(manifest("p", "1",
                         feature("f", "default_enabled = true\n") +
                             plugins_of("f", {"aaa-plain", "zzz-group-a", "mmm-group-b", "first"})));
    ASSERT_EQ(zmod_register_plugin(context, "aaa-plain", nullptr, plugin_plain), 1);
    ASSERT_EQ(zmod_register_plugin(context, "zzz-group-a", "a", plugin_a), 1);
    ASSERT_EQ(zmod_register_plugin(context, "mmm-group-b", "b", plugin_b), 1);
    ASSERT_EQ(zmod_register_plugin(context, "first", nullptr, plugin_first), 1);
    catalog.validate();
    // Validation alone is not enough: activation needs the plan that commit_plan stores further
    // down.
    EXPECT_EQ(zmod_activate(context), 0) << "not committed yet";

    calls.clear();
    {
        const ScopedActive active(catalog.runtime());
        EXPECT_EQ(internal_mod_register_reset_callback(reset_one), 1);
        // The repeat returns 1 but adds nothing, as "reset" appears once in the calls.
        EXPECT_EQ(internal_mod_register_reset_callback(reset_one), 1);
    }
    catalog.commit_plan();
    EXPECT_EQ(zmod_activate(context), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "a", "b", "plain", "first"}));
}

TEST(GenericRegistry, FrameCallbacksLastUntilTheNextActivation) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    catalog.add(manifest("p", "1", feature("f", "default_enabled = true\n") + plugins_of("f", {"framer"})));
    ASSERT_EQ(zmod_register_plugin(context, "framer", nullptr, plugin_with_frame), 1);
    catalog.commit_plan();
    calls.clear();
    ASSERT_EQ(zmod_activate(context), 1);
    EXPECT_TRUE(activating_seen);
    // Left by the refusal inside the plug-in. The activation itself succeeded, so a message here
    // doesn't mean that it failed.
    EXPECT_STREQ(zmod_error(context), "Mod context is activating");
    EXPECT_FALSE(catalog.runtime().activating);
    {
        const ScopedActive active(catalog.runtime());
        internal_mod_runtime_frame_tick_c();
        internal_mod_runtime_frame_tick_c();
    }
    // Activating again drops the old frame callback before the plug-in registers it anew, so the
    // next tick logs one "frame" and not two.
    ASSERT_EQ(zmod_activate(context), 1);
    {
        const ScopedActive active(catalog.runtime());
        internal_mod_runtime_frame_tick_c();
        EXPECT_EQ(internal_mod_register_reset_callback(reset_one), 1);
        // Runs the reset callback and drops the frame callbacks, so the tick after it logs nothing
        // and "reset" is the last entry.
        internal_mod_runtime_deactivate();
        internal_mod_runtime_frame_tick_c();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"activate", "frame", "frame", "activate", "frame", "reset"}));
}

TEST(GenericRegistry, BoundPlans) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    const std::string rom(64, 'b');
    std::string identity;
    // The bytes are 0x00, 0x08, 0x10 and so on up to 0xf8, which gives 64 digits with letters
    // among them.
    for (int i = 0; i < 32; ++i)
        identity += text_hex(std::vector<uint8_t>{uint8_t(i * 8)});
    std::string upper = identity;
    for (char& c : upper)
        c = char(std::toupper(uint8_t(c)));
    // Without letters the upper-case row below would equal the valid identity and prove nothing.
    ASSERT_NE(upper, identity);
    struct Refused {
        const char* game;
        std::string rom, identity;
    };
    // Each row breaks one thing: letter case, 63 digits in place of 64, an empty game, and an
    // upper-case ROM hash.
    const Refused refused[] = {
        {.game = "g", .rom = rom, .identity = upper},
        {.game = "g", .rom = rom, .identity = identity.substr(1)},
        {.game = "", .rom = rom, .identity = identity},
        {.game = "g", .rom = std::string(64, 'B'), .identity = identity},
    };
    for (const Refused& row : refused) {
        EXPECT_EQ(zmod_bind_plan(context, row.game, row.rom.c_str(), row.identity.c_str()), 0)
            << row.identity;
        EXPECT_STREQ(zmod_error(context), "Invalid resolved-plan identity");
        // A refused bind must not leave the context committed, or it could be activated without a
        // valid identity.
        EXPECT_FALSE(catalog.runtime().committed);
    }
    EXPECT_EQ(zmod_bind_plan(context, nullptr, rom.c_str(), identity.c_str()), 0);
    EXPECT_EQ(zmod_bind_plan(context, "g", rom.c_str(), identity.c_str()), 1);
    EXPECT_STREQ(zmod_error(context), "");
    uint8_t bytes[32];
    // Returned as 32 raw bytes, so turning them back into hex must give the text that was bound.
    zmod_identity(context, bytes);
    EXPECT_EQ(text_hex(bytes), identity);
    EXPECT_EQ(catalog.runtime().game_id, "g");
    EXPECT_EQ(catalog.runtime().rom_sha256, rom);

    // A context never initialised activates nothing, successfully.
    ZmodContext* fresh = zmod_create();
    calls.clear();
    ASSERT_EQ(zmod_register_plugin(fresh, "p", nullptr, plugin_a), 1);
    {
        // The reset callback would show in calls if activating or destroying this context ran it.
        const ScopedActive active(*fresh);
        internal_mod_register_reset_callback(reset_one);
    }
    EXPECT_EQ(zmod_bind_plan(fresh, "g", rom.c_str(), identity.c_str()), 1);
    EXPECT_EQ(zmod_activate(fresh), 1);
    EXPECT_TRUE(calls.empty());
    zmod_destroy(fresh);
    EXPECT_TRUE(calls.empty()) << "destruction runs no callback";
}

} // namespace
