// The context record, the null-context rule, the call frame with the thread's active context, and threads.
#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <stdexcept>
#include <thread>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "util/text.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::manifest;

TEST(GenericContext, NullContextTouchesNothing) {
    EXPECT_STREQ(zmod_error(nullptr), "Null mod context");
    EXPECT_EQ(zmod_feature_count(nullptr), 0u);
    ZmodFeatureInfo feature_info{};
    EXPECT_EQ(zmod_feature_at(nullptr, 0, &feature_info), 0);
    EXPECT_EQ(zmod_enable(nullptr, "p", "f", 1), 0);
    EXPECT_EQ(zmod_option_set(nullptr, "p", "f", "o", "1"), 0);
    EXPECT_EQ(zmod_resource_set(nullptr, "p", "f", "r", "x"), 0);
    EXPECT_EQ(zmod_diagnostic_count(nullptr), 0u);
    ZmodDiagnosticInfo diagnostic{};
    EXPECT_EQ(zmod_diagnostic_at(nullptr, 0, &diagnostic), 0);
    EXPECT_EQ(zmod_register_plugin(nullptr, "p", nullptr, [] {}), 0);
    EXPECT_EQ(zmod_bind_plan(nullptr, "g", "", ""), 0);
    EXPECT_EQ(zmod_activate(nullptr), 0);
    char buffer[8];
    EXPECT_EQ(zmod_option_get(nullptr, "o", buffer, sizeof buffer), 0);
    EXPECT_EQ(zmod_resource_get(nullptr, "r", buffer, sizeof buffer), 0);
    EXPECT_EQ(zmod_asset_get(nullptr, "a", buffer, sizeof buffer), 0);
    uint8_t identity[32];
    zmod_identity(nullptr, identity);
    zmod_destroy(nullptr);
}

TEST(GenericContext, FreshContext) {
    ZmodContext* context = zmod_create();
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(zmod_error(context), "");
    EXPECT_EQ(zmod_diagnostic_count(context), 0u);
    ZmodDiagnosticInfo diagnostic{.code = "untouched"};
    EXPECT_EQ(zmod_diagnostic_at(context, 0, &diagnostic), 0);
    EXPECT_STREQ(diagnostic.code, "untouched");
    uint8_t identity[32];
    std::memset(identity, 0xAA, sizeof identity);
    zmod_identity(context, identity);
    EXPECT_EQ(std::vector<uint8_t>(identity, identity + 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(zmod_activate(context), 0);
    EXPECT_STREQ(zmod_error(context), "");
    EXPECT_TRUE(context->current_result.ok);
    EXPECT_EQ(context->current_plugin, nullptr);
    zmod_destroy(context);

    uint8_t digest[32];
    EXPECT_EQ(zmod_sha256_bytes(nullptr, 0, digest), 1);
    EXPECT_EQ(text_hex(digest), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(zmod_sha256_bytes(nullptr, 1, digest), 0);
    EXPECT_EQ(zmod_sha256_bytes("abc", 3, nullptr), 0);
    EXPECT_EQ(zmod_sha256_bytes("abc", 3, digest), 1);
    EXPECT_EQ(text_hex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(GenericContext, InternalFunctionsNeedAnActiveContext) {
    char buffer[8];
    try {
        internal_mod_option("o", buffer, sizeof buffer);
        FAIL() << "no error raised";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "no active mod context");
    }
    EXPECT_THROW(internal_mod_enable("p", "f", 1), std::logic_error);
    EXPECT_THROW(internal_mod_runtime_frame_tick_c(), std::logic_error);
    EXPECT_THROW(internal_mod_runtime_last_error_c(), std::logic_error);
}

// Two contexts whose plug-ins each record the active context around a nested call into the other one.
struct Nesting {
    ZmodContext* outer = nullptr;
    ZmodContext* inner = nullptr;
    std::vector<ZmodRuntime*> seen;
    std::string inner_error;
    char option[16] = {};
};
Nesting nesting;

void inner_plugin() {
    nesting.seen.push_back(active_runtime);
    throw std::runtime_error("inner failure");
}

void outer_plugin() {
    nesting.seen.push_back(active_runtime);
    internal_mod_option("o", nesting.option, sizeof nesting.option);
    EXPECT_EQ(zmod_activate(nesting.inner), 0);
    nesting.inner_error = zmod_error(nesting.inner);
    nesting.seen.push_back(active_runtime);
    throw std::runtime_error(""); // no text of its own
}

TEST(GenericContext, CallsNestAndTheFrameRestoresTheActiveContext) {
    Catalog outer, inner;
    nesting = {.outer = outer.context(), .inner = inner.context()};
    for (auto [catalog, callback] : {std::pair{&outer, &outer_plugin}, std::pair{&inner, &inner_plugin}}) {
        catalog->add(manifest("p", "1",
                              feature("f", "default_enabled = true\n") +
                                  "\n[[option]]\nfeature = \"f\"\nid = \"o\"\nlabel = \"O\"\n"
                                  "default = \"true\"\n\n[[plugin]]\nfeature = \"f\"\nid = \"x\"\n"));
        ASSERT_EQ(zmod_register_plugin(catalog->context(), "x", nullptr, callback), 1);
        catalog->commit_plan();
    }

    ZmodRuntime bystander;
    {
        const test::generic::ScopedActive active(bystander);
        EXPECT_EQ(zmod_activate(outer.context()), 0);
        EXPECT_EQ(active_runtime, &bystander);
    }
    EXPECT_EQ(active_runtime, nullptr);
    EXPECT_EQ(nesting.seen, (std::vector<ZmodRuntime*>{outer.context(), inner.context(), outer.context()}));
    EXPECT_STREQ(nesting.option, "true");
    EXPECT_EQ(nesting.inner_error, "inner failure");
    EXPECT_STREQ(zmod_error(outer.context()), "Mod core operation failed");
    EXPECT_EQ(outer.runtime().current_plugin, nullptr);
    EXPECT_FALSE(outer.runtime().activating);
}

// Each thread's activation sees its own context while both are inside their callbacks at once.
std::latch both_inside(2);
thread_local std::string thread_option;

void threaded_plugin() {
    both_inside.arrive_and_wait();
    char value[16] = {};
    if (internal_mod_option("o", value, sizeof value)) thread_option = value;
}

TEST(GenericContext, ThreadsKeepTheirOwnContexts) {
    Catalog first, second;
    const auto prepare = [](Catalog& catalog, const char* value) {
        catalog.add(manifest("p", "1",
                             feature("f", "default_enabled = true\n") +
                                 "\n[[option]]\nfeature = \"f\"\nid = \"o\"\nlabel = \"O\"\n"
                                 "type = \"choice\"\ndefault = \"" +
                                 value + "\"\n" + "\n[[option.choice]]\nvalue = \"" + value +
                                 "\"\nlabel = \"V\"\n" + "\n[[plugin]]\nfeature = \"f\"\nid = \"x\"\n"));
        ASSERT_EQ(zmod_register_plugin(catalog.context(), "x", nullptr, threaded_plugin), 1);
        catalog.commit_plan();
    };
    prepare(first, "first");
    prepare(second, "second");
    std::string seen[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            EXPECT_EQ(zmod_activate((i ? second : first).context()), 1);
            seen[i] = thread_option;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(seen[0], "first");
    EXPECT_EQ(seen[1], "second");
}

} // namespace
