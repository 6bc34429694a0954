/*
 * Builds mod packages as TOML text in memory and writes them below a mods root, so that a test can
 * ask for a dependency shape by name. The small text helpers are joined with + into a body,
 * manifest_text puts the package fields in front, and fixture() returns the packages without
 * writing to disk. install_fixture then lays each one out as a folder with its manifest. The
 * plug-in ids in the manifests are registered separately, all with one function that does nothing.
 */
#include "tests/mods/fixtures.h"

#include <stdexcept>

#include "mods/mod_plugins.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace test {

namespace {

void plugin() {}

// The leading newline starts the table on a fresh line, so results can be joined with +. `extra`
// follows the name directly, so its keys belong to this feature.
std::string feature(std::string_view id, std::string_view extra = "") {
    return "\n[[feature]]\nid = \"" + std::string(id) + "\"\nname = \"Feature " + std::string(id) + "\"\n" +
           std::string(extra);
}

std::string plugin_table(std::string_view feature_id, std::string_view plugin_id) {
    return "\n[[plugin]]\nfeature = \"" + std::string(feature_id) + "\"\nid = \"" + std::string(plugin_id) +
           "\"\n";
}

} // namespace

// `body` has to come last and open with a table header: a bare key at its start would become part
// of [[target]].
std::string manifest_text(std::string_view id, std::string_view version, std::string_view body,
                          std::string_view crc32) {
    return "format_version = 1\nid = \"" + std::string(id) + "\"\nversion = \"" + std::string(version) +
           "\"\nname = \"Package " + std::string(id) +
           "\"\n\n[[target]]\ngame_id = \"lantern-of-moss-usa\"\n"
           "rom_crc32 = \"" +
           std::string(crc32) + "\"\n" + std::string(body);
}

std::vector<FixturePackage> fixture(std::string_view name) {
    // The one id fills both the struct and the manifest, so the install folder and the manifest
    // agree.
    const auto one = [](std::string id, std::string body, std::string_view crc = "00000000") {
        return std::vector<FixturePackage>{{id, "1.0", manifest_text(id, "1.0", body, crc)}};
    };
    if (name == "demo" || name == "migrate" || name == "resources")
        return {{std::string(name), "1.0",
                 read_text(source_path("tests/mods/fixtures/" + std::string(name) + ".toml"))}};
    if (name == "otherbuild")
        return one("otherbuild", feature("main", "default_enabled = true\n"), "12345678");
    // Listed in numeric order, which differs from text order: as text "1.10" sorts before "1.9"
    // and "10.0" before "9.0".
    if (name == "versions") {
        std::vector<FixturePackage> versions;
        for (const char* version : {"1.9", "1.10", "9.0", "10.0"})
            versions.push_back({"versions", version, manifest_text("versions", version, feature("main"))});
        return versions;
    }
    // Only a is on by default; c is reached through b, two steps away.
    if (name == "chain")
        return one("chain", feature("a", "default_enabled = true\nrequires = [\"chain/b\"]\n") +
                                plugin_table("a", "test.a") + feature("b", "requires = [\"chain/c\"]\n") +
                                plugin_table("b", "test.b") + feature("c") + plugin_table("c", "test.c"));
    if (name == "cycle")
        return one("cycle", feature("a", "default_enabled = true\nrequires = [\"cycle/b\"]\n") +
                                feature("b", "requires = [\"cycle/a\"]\n"));
    // base is required twice, by left and by right. Its plug-in id test.z sorts last although the
    // other features depend on it, so id order and dependency order differ.
    if (name == "diamond")
        return one(
            "diamond",
            feature("top", "default_enabled = true\nrequires = [\"diamond/left\", \"diamond/right\"]\n") +
                plugin_table("top", "test.a") + feature("left", "requires = [\"diamond/base\"]\n") +
                plugin_table("left", "test.b") + feature("right", "requires = [\"diamond/base\"]\n") +
                plugin_table("right", "test.c") + feature("base") + plugin_table("base", "test.z"));
    // Both features are on by default and meet in "look", one through the single key and the other
    // through the list key.
    if (name == "rivals")
        return one("rivals",
                   feature("one", "default_enabled = true\nexclusive_group = \"look\"\n") +
                       plugin_table("one", "test.a") +
                       feature("two", "default_enabled = true\nexclusive_groups = [\"look\", \"sound\"]\n") +
                       plugin_table("two", "test.b"));
    if (name == "modset") {
        // b is declared before a, so declaration order can be told from alphabetical order.
        const std::string options =
            "\n[[option]]\nfeature = \"f\"\nid = \"b\"\nlabel = \"B\"\ntype = \"choice\"\n"
            "default = \"x\"\n\n[[option.choice]]\nvalue = \"x\"\nlabel = \"X\"\n\n"
            "[[option.choice]]\nvalue = \"y\"\nlabel = \"Y\"\n\n"
            "[[option]]\nfeature = \"f\"\nid = \"a\"\nlabel = \"A\"\ntype = \"integer\"\n"
            "default = 1\nmin = 0\nmax = 9\n";
        return {{"p", "2", manifest_text("p", "2", feature("f") + options)},
                {"q", "1.0", manifest_text("q", "1.0", feature("g"))},
                {"q", "1.1", manifest_text("q", "1.1", feature("g"))},
                {"files", "1.0", manifest_text("files", "1.0", feature("h"))}};
    }
    // An unknown name throws, since an empty list would let a test run over no packages at all.
    throw std::invalid_argument("no fixture " + std::string(name));
}

FixturePackage deep_chain(int depth) {
    std::string body;
    for (int level = 1; level <= depth; ++level) {
        std::string extra = level == 1 ? "default_enabled = true\n" : "";
        // The last level requires nothing, as there is no feature after it. With depth 3, f1
        // requires f2, f2 requires f3, and f3 ends the chain.
        if (level < depth) extra += "requires = [\"deep/f" + std::to_string(level + 1) + "\"]\n";
        body += feature("f" + std::to_string(level), extra);
    }
    return {"deep", "1.0", manifest_text("deep", "1.0", body)};
}

std::filesystem::path install_fixture(const std::filesystem::path& root, const FixturePackage& package) {
    const std::filesystem::path folder = root / "packages" / package.id / package.version;
    std::filesystem::create_directories(folder);
    write_text(folder / "manifest.toml", package.manifest);
    return folder;
}

void install_fixture(const std::filesystem::path& root, std::string_view name) {
    for (const FixturePackage& package : fixture(name))
        install_fixture(root, package);
    if (name == "modset") {
        std::filesystem::create_directories(root / "packages" / "files" / "1.0" / "data");
        // The length is needed because the data starts with a zero byte, where a plain C string
        // would end: 3 bytes plus the 7 of "payload" make 10.
        write_text(root / "packages" / "files" / "1.0" / "data" / "a.bin",
                   std::string("\x00\x01\x02payload", 10));
    }
}

void register_fixture_plugins() {
    // test.a, test.b, test.c and test.z are named by the tables built above; a new id used there
    // needs a place here too.
    for (const char* id : {"test.demo", "test.extra", "test.a", "test.b", "test.c", "test.z"})
        nes_mod_register_activation_plugin(id, plugin);
}

} // namespace test
