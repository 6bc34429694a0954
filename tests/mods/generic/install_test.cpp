// Installing ".zmod" archives written by Python's zipfile: the refusals, what is left behind, and the new
// version selected.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "tests/support/test_data.h"
#include "util/file.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::kGame;
using test::generic::kRom;
using test::generic::manifest;
namespace fs = std::filesystem;

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(
            zmod_initialize(context(), mods().c_str(), std::string(kGame).c_str(), std::string(kRom).c_str()),
            1);
    }

    fs::path mods() const { return catalog_.root() / "mods"; }
    ZmodContext* context() const { return catalog_.context(); }

    // An archive of the members (name → contents) by Python's zipfile.
    fs::path archive(const std::string& name, const std::map<std::string, std::string>& members) {
        const fs::path path = catalog_.root() / name;
        std::vector<std::string> arguments = {path.string()};
        int index = 0;
        for (const auto& [member, contents] : members) {
            const fs::path source = catalog_.root() / ("member" + std::to_string(index++));
            test::write_text(source, contents);
            arguments.push_back(member);
            arguments.push_back(source.string());
        }
        test::run_script("tests/mods/generic/make_zmod.py", arguments);
        return path;
    }

    int32_t install(const fs::path& path) { return zmod_install(context(), path.c_str()); }
    std::string error() const { return zmod_error(context()); }

    // What the mods root holds besides "packages".
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const std::string& name : test::file_names(mods()))
            if (name != "packages") names.push_back(name);
        return names;
    }

    Catalog catalog_;
};

TEST_F(InstallFixture, RefusedBeforeOpening) {
    for (const char* name : {"pack.ZMOD", "pack.zip", "pack"}) {
        EXPECT_EQ(install(catalog_.root() / name), 0) << name;
        EXPECT_EQ(error(), "Zorvat mod archives must use the .zmod extension");
    }
    const fs::path fifo = catalog_.root() / "pipe.zmod";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(install(fifo), 0) << "returns at once instead of waiting for a writer";
    EXPECT_EQ(error(), "cannot open " + fifo.string());
    EXPECT_EQ(install(catalog_.root() / "missing.zmod"), 0);
    EXPECT_EQ(error(), "cannot open " + (catalog_.root() / "missing.zmod").string());
    EXPECT_EQ(zmod_install(context(), nullptr), 0);
    ZmodContext* fresh = zmod_create();
    EXPECT_EQ(zmod_install(fresh, fifo.c_str()), 0);
    EXPECT_STREQ(zmod_error(fresh), "") << "before initialise nothing is said";
    zmod_destroy(fresh);
}

TEST_F(InstallFixture, SizeLimit) {
    const fs::path path = catalog_.root() / "sparse.zmod";
    test::write_text(path, "");
    fs::resize_file(path, kMaxArchiveSize);
    EXPECT_EQ(install(path), 0);
    EXPECT_NE(error(), "archive is too large") << "read, then refused by the ZIP reader: " << error();
    fs::resize_file(path, kMaxArchiveSize + 1);
    EXPECT_EQ(install(path), 0);
    EXPECT_EQ(error(), "archive is too large");
}

TEST_F(InstallFixture, RefusedArchivesLeaveNothing) {
    const std::string good = manifest("moss", "1.0", feature("f"));
    EXPECT_EQ(install(archive("nested.zmod", {{"inner/manifest.toml", good}})), 0);
    EXPECT_EQ(error(), "archive has no root manifest.toml");
    EXPECT_EQ(install(archive("bad.zmod", {{"manifest.toml", manifest("moss", "1.0", "")}})), 0);
    EXPECT_EQ(error(), "manifest is missing required package fields");
    EXPECT_TRUE(leftovers().empty());
    EXPECT_FALSE(fs::exists(mods() / "packages/moss"));

    ASSERT_EQ(install(archive("good.zmod", {{"manifest.toml", good}, {"data/a.bin", "a"}})), 1) << error();
    EXPECT_EQ(install(archive("again.zmod", {{"manifest.toml", good}, {"data/a.bin", "changed"}})), 0);
    EXPECT_EQ(error(), "moss 1.0 is already installed");
    EXPECT_EQ(test::read_text(mods() / "packages/moss/1.0/data/a.bin"), "a");
    EXPECT_TRUE(leftovers().empty()) << "no staging folder stays";
}

// A killed install leaves its staging folder: the next scan or install removes it, but never the folder of
// an install that still runs.
TEST_F(InstallFixture, WhatAKilledInstallLeftGoesAtTheNextScanOrInstall) {
    const std::string good = manifest("moss", "1.0", feature("f"));
    const fs::path packed = archive("good.zmod", {{"manifest.toml", good}});
    for (const bool by_install : {false, true}) {
        SCOPED_TRACE(by_install ? "an install" : "a scan");
        fs::create_directories(mods() / ".staging-1/data");
        test::write_text(mods() / ".staging-1/manifest.toml", good);
        fs::create_directories(mods() / ".staging-2");
        const FileDescriptor held(open((mods() / ".staging-2").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(flock(held.get(), LOCK_EX), 0);
        std::string message;
        if (by_install)
            EXPECT_EQ(install(packed), 1) << error();
        else
            EXPECT_TRUE(scan(catalog_.runtime(), &message)) << message;
        EXPECT_EQ(leftovers(), std::vector<std::string>{".staging-2"});
        fs::remove_all(mods() / ".staging-2");
    }
}

TEST_F(InstallFixture, TheNewVersionIsSelected) {
    ASSERT_EQ(install(archive("v9.zmod", {{"manifest.toml", manifest("moss", "9.0", feature("f"))}})), 1)
        << error();
    ASSERT_EQ(install(archive("v10.zmod", {{"manifest.toml",
                                            manifest("moss", "10.0",
                                                     feature("f", "default_enabled = true\n") +
                                                         "\n[[plugin]]\nfeature = \"f\"\nid = \"x\"\n")}})),
              1)
        << error();
    EXPECT_EQ(selected_package(catalog_.runtime(), "moss")->version, "10.0") << "though 9.0 sorts higher";
    EXPECT_EQ(catalog_.runtime().catalog.at("moss").size(), 2u);
    EXPECT_EQ(zmod_diagnostic_count(context()), 1u) << "validated: the plug-in is missing";
    EXPECT_EQ(error(), "");
    EXPECT_FALSE(fs::exists(mods() / "state.toml")) << "written by the next commit";
}

} // namespace
