// Contexts of the generic mod runtime over packages written from manifest texts, for its tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "mods/generic/runtime.h"
#include "tests/support/files.h"

namespace test::generic {

constexpr std::string_view kGame = "lantern-of-moss";
constexpr std::string_view kRom = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The package fields and one target, then `body`.
std::string manifest(std::string_view id, std::string_view version, std::string_view body,
                     std::string_view game = kGame, std::string_view rom = kRom);
// A "[[feature]]" entry named after its id, then `keys`.
std::string feature(std::string_view id, std::string_view keys = "");

// A context for kGame and kRom whose catalog holds the packages added, as if a scan had found them below a
// temporary mods root. The context is destroyed with the catalog.
class Catalog {
public:
    Catalog();
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    ZmodContext* context() const { return context_; }
    ZorvatMod::ZmodRuntime& runtime() const { return *context_; }
    const std::filesystem::path& root() const { return folder_.path(); }

    // Writes root/packages/ID/VERSION/manifest.toml and reads it into the catalog; throws when it is refused.
    const ZorvatMod::ZmodPackage& add(const std::string& manifest_text);
    // Validates as initialise ends.
    void validate();
    // Validates and commits the plan as a commit with the right image would, without writing anything.
    void commit_plan();

private:
    TempDir folder_;
    ZmodContext* context_;
};

// Makes a context the thread's active one for a scope, as a host between calls would.
class ScopedActive {
public:
    explicit ScopedActive(ZorvatMod::ZmodRuntime& runtime) : previous_(ZorvatMod::make_active(&runtime)) {}
    ~ScopedActive() { ZorvatMod::make_active(previous_); }
    ScopedActive(const ScopedActive&) = delete;
    ScopedActive& operator=(const ScopedActive&) = delete;

private:
    ZorvatMod::ZmodRuntime* previous_;
};

} // namespace test::generic
