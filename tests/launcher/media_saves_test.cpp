// A battery save brought over the game's own: the size check, the atomic copy with its backup, and the
// failures that must keep the old save.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/captured.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace {

using Model = test::PortModel;

test::Bytes save_bytes(size_t size, uint8_t seed) {
    test::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed);
    return bytes;
}

std::string sum(const fs::path& file) {
    return test::run_process({"sha256sum", file.string()}).out.substr(0, 64);
}

// A folder of its own file system, unmounted at the end; empty when this machine may not mount.
struct Mounted {
    fs::path at;
    Mounted(const fs::path& where, const char* options) {
        fs::create_directories(where);
        if (mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0) at = where;
    }
    ~Mounted() {
        if (!at.empty()) umount(at.c_str());
    }
};

struct SaveImport : testing::Test {
    test::TempDir dir;
    std::string target = (dir / "saves/game.sav").string();
    test::FakePort port{"system = nes"};
    Model model{port};
    SaveImport() {
        model->native_save_path = target.c_str();
        model->native_save_size = 8192;
    }
    std::string import(const fs::path& source) {
        test::Captured said =
            test::captured([&] { launcher_model_import_sram(model.get(), source.c_str(), nullptr); });
        return said.err;
    }
};

TEST_F(SaveImport, ASaveOfAnotherSizeIsRejectedWithBothSizes) {
    test::write_bytes(dir / "big.srm", save_bytes(8704, 1));
    std::string err = import(dir / "big.srm");
    EXPECT_STREQ(model->save_import_status,
                 "Save import rejected: 8704 bytes; expected 8192 native save bytes.");
    EXPECT_EQ(err, "[launcher:save-import] rejected source=\"" + (dir / "big.srm").string() + "\" target=\"" +
                       target + "\" bytes=8704 expected=8192\n");
    EXPECT_FALSE(fs::exists(target));
    import(target);
    EXPECT_STREQ(model->save_import_status, "That file is already the current save.");
    import(dir / "missing.srm");
    EXPECT_STREQ(model->save_import_status,
                 "Save import rejected: -1 bytes; expected 8192 native save bytes.");
}

TEST_F(SaveImport, AGoodSaveReplacesTheOldOneAndKeepsItAsTheBackup) {
    test::write_bytes(dir / "first.srm", save_bytes(8192, 2));
    EXPECT_EQ(import(dir / "first.srm"), "[launcher:save-import] imported source=\"" +
                                             (dir / "first.srm").string() + "\" target=\"" + target +
                                             "\" bytes=8192\n");
    EXPECT_STREQ(model->save_import_status, "Imported 8192 native save bytes.");
    EXPECT_FALSE(fs::exists(target + ".bak")); // nothing was there to keep; the folder was made
    test::write_bytes(dir / "second.srm", save_bytes(8192, 3));
    test::write_text(target + ".import.tmp", "left by a crash");
    import(dir / "second.srm");
    EXPECT_STREQ(model->save_import_status, "Imported 8192 native save bytes.");
    EXPECT_EQ(sum(target), sum(dir / "second.srm"));
    EXPECT_EQ(test::run_process({"cmp", target + ".bak", (dir / "first.srm").string()}).exit_code, 0);
    EXPECT_FALSE(fs::exists(target + ".import.tmp"));
    import(dir / "first.srm"); // a backup already there is replaced, not in the way
    EXPECT_EQ(sum(target + ".bak"), sum(dir / "second.srm"));

    launcher_model_clear_sram(model.get());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(sum(target + ".bak"), sum(dir / "first.srm"));
}

TEST_F(SaveImport, AFolderThatCannotTakeItKeepsTheOldSave) {
    test::write_bytes(dir / "good.srm", save_bytes(8192, 4));
    struct Case {
        const char* what;
        const char* options;
        size_t old_size;
    };
    for (const Case& c : {Case{"read-only", "ro,size=64k", 0}, Case{"full", "size=64k", 8192}}) {
        Mounted folder(dir / c.what, c.options);
        if (folder.at.empty()) GTEST_SKIP() << "no tmpfs mounts here: " << strerror(errno);
        const std::string save = (folder.at / "game.sav").string();
        if (c.old_size) {
            test::write_bytes(save, save_bytes(c.old_size, 5));
            // Fill the rest, so that the copy beside it cannot be written whole.
            FILE* filler = fopen((folder.at / "filler").c_str(), "wb");
            test::Bytes block(4096, 0xEE);
            while (fwrite(block.data(), 1, block.size(), filler) == block.size()) {
            }
            fclose(filler);
        }
        model->native_save_path = save.c_str();
        const std::string before = c.old_size ? sum(save) : "";
        import(dir / "good.srm");
        EXPECT_STREQ(model->save_import_status, "Could not import the save; the existing save was kept.")
            << c.what;
        if (c.old_size) {
            EXPECT_EQ(sum(save), before) << c.what;
        }
        EXPECT_FALSE(fs::exists(save + ".import.tmp")) << c.what;
    }
}

TEST_F(SaveImport, TheProbeImportsAndPrintsTheStatusLast) {
    test::write_bytes(dir / "probe.srm", save_bytes(8192, 6));
    test::ProcessResult r = test::run_process({test::build_path("tests/launcher/launcher_probe").string(),
                                               "save-import", (dir / "probe.srm").string(), target, "8192"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "save_import_status=Imported 8192 native save bytes.\n");
    EXPECT_EQ(sum(target), sum(dir / "probe.srm"));
}

TEST(SaveImportPaths, WideNamesAreStrictUtf8) {
    wchar_t* wide = lm_native_save_path_wide("saves/\xC3\xA9t\xC3\xA9.sav");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wstring(wide), L"saves/\u00e9t\u00e9.sav");
    free(wide);
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "a\xC3"}) {
        errno = 0;
        EXPECT_EQ(lm_native_save_path_wide(bad), nullptr) << bad;
        EXPECT_EQ(errno, EINVAL);
    }
}

} // namespace
