// Mod packages that the tests write into temporary mods roots.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

struct FixturePackage {
    std::string id;
    std::string version;
    std::string manifest;
};

// The package fields and one target, then `body`.
std::string manifest_text(std::string_view id, std::string_view version, std::string_view body,
                          std::string_view crc32 = "00000000");

// "modset": p 2 (feature f; options b, a), q 1.0 and 1.1, files 1.0 (with data/a.bin).
// "demo", "versions", "chain", "cycle", "diamond", "rivals", "migrate", "otherbuild"; "resources" (files the
// player supplies), whose features fail their resource checks here.
std::vector<FixturePackage> fixture(std::string_view name);
// Package "deep": feature f1 requires f2 ... up to f`depth`; f1 is on by default.
FixturePackage deep_chain(int depth);

// root/packages/ID/VERSION/manifest.toml
std::filesystem::path install_fixture(const std::filesystem::path& root, const FixturePackage& package);
void install_fixture(const std::filesystem::path& root, std::string_view name);

// The plug-ins that the fixtures name, registered for the program that links this file.
void register_fixture_plugins();

} // namespace test
