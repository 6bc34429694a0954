// A battery save brought over the game's own: the size check, the atomic copy with its backup, and the
// failures that must keep the old save. Then the host's import of other saves: what makes an entry usable,
// and the player's way from a chosen file through the confirmation to the import request.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Byte i is i * 31 + seed cut to eight bits, so seed 2 gives 2, 33, 64 and so on. Two different
// seeds give files that differ at every position, and a save copied from the wrong source cannot
// pass for the right one.
test::Bytes save_bytes(size_t size, uint8_t seed) {
    test::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed);
    return bytes;
}

// sha256sum prints 64 hex digits and then the file name; the cut drops the name so that files at
// different paths can be compared. A file that cannot be read gives an empty sum, so two absent
// files would compare equal.
std::string sum(const fs::path& file) {
    return test::run_process({"sha256sum", file.string()}).out.substr(0, 64);
}

// A folder of its own file system, unmounted at the end; empty when this machine may not mount.
struct Mounted {
    // Set only after the mount has succeeded, so it is both the path and the sign that there is
    // something to unmount.
    fs::path at;
    Mounted(const fs::path& where, const char* options) {
        // The mount point has to exist before mount is called.
        fs::create_directories(where);
        if (mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0) at = where;
    }
    ~Mounted() {
        // A test holds this object as a local, so the unmount runs before the fixture's own folder
        // object is destroyed.
        if (!at.empty()) umount(at.c_str());
    }
};

// The members are built in the order written: target needs dir and the model needs port. They are
// destroyed in reverse, so port and the target text outlive the model.
struct SaveImport : testing::Test {
    test::TempDir dir;
    // The saves folder is not created here; the first good import has to make it.
    std::string target = (dir / "saves/game.sav").string();
    test::FakePort port{"system = nes"};
    Model model{port};
    SaveImport() {
        model->native_save_path = target.c_str();
        // The exact size an import must have; the tests build good saves of 8192 bytes to match.
        model->native_save_size = 8192;
    }
    // Returns the log line written to stderr. The text meant for the player stays in
    // save_import_status, so a test can check the two separately.
    std::string import(const fs::path& source) {
        test::Captured said =
            test::captured([&] { launcher_model_import_sram(model.get(), source.c_str(), nullptr); });
        return said.err;
    }
};

TEST_F(SaveImport, ASaveOfAnotherSizeIsRejectedWithBothSizes) {
    // 8704 is 8192 + 512, a file that is too long by 512 bytes.
    test::write_bytes(dir / "big.srm", save_bytes(8704, 1));
    std::string err = import(dir / "big.srm");
    EXPECT_STREQ(model->save_import_status,
                 "Save import rejected: 8704 bytes; expected 8192 native save bytes.");
    // The whole of stderr is compared, so a second log line would fail the test as well.
    EXPECT_EQ(err, "[launcher:save-import] rejected source=\"" + (dir / "big.srm").string() + "\" target=\"" +
                       target + "\" bytes=8704 expected=8192\n");
    // The size is checked before anything is written, so a rejected import leaves no target
    // behind.
    EXPECT_FALSE(fs::exists(target));
    import(target);
    // The target does not exist at this point, yet the answer is about the same file and not about
    // a size of -1. The paths must therefore be compared before the size is looked at.
    EXPECT_STREQ(model->save_import_status, "That file is already the current save.");
    import(dir / "missing.srm");
    // A file that cannot be found counts as -1 bytes and takes the ordinary size rejection.
    EXPECT_STREQ(model->save_import_status,
                 "Save import rejected: -1 bytes; expected 8192 native save bytes.");
}

TEST_F(SaveImport, AGoodSaveReplacesTheOldOneAndKeepsItAsTheBackup) {
    // Each source has its own seed, which lets the sums below tell whether a file ended up as the
    // save or as the backup.
    test::write_bytes(dir / "first.srm", save_bytes(8192, 2));
    EXPECT_EQ(import(dir / "first.srm"), "[launcher:save-import] imported source=\"" +
                                             (dir / "first.srm").string() + "\" target=\"" + target +
                                             "\" bytes=8192\n");
    EXPECT_STREQ(model->save_import_status, "Imported 8192 native save bytes.");
    EXPECT_FALSE(fs::exists(target + ".bak")); // nothing was there to keep; the folder was made
    test::write_bytes(dir / "second.srm", save_bytes(8192, 3));
    // A temporary file left in the way must be overwritten by the next import, not stop it.
    test::write_text(target + ".import.tmp", "left by a crash");
    import(dir / "second.srm");
    EXPECT_STREQ(model->save_import_status, "Imported 8192 native save bytes.");
    EXPECT_EQ(sum(target), sum(dir / "second.srm"));
    // cmp exits with 0 only when both files are equal byte for byte: the backup is the complete
    // first save.
    EXPECT_EQ(test::run_process({"cmp", target + ".bak", (dir / "first.srm").string()}).exit_code, 0);
    // The leftover is gone too, since the finished copy does not stay under its temporary name.
    EXPECT_FALSE(fs::exists(target + ".import.tmp"));
    import(dir / "first.srm"); // a backup already there is replaced, not in the way
    // Before this import the save was the second file and the backup the first. The save moves to
    // the backup, and the first file becomes the save again.
    EXPECT_EQ(sum(target + ".bak"), sum(dir / "second.srm"));

    // Clearing keeps the current save as the backup. The save was the first file here, so the
    // backup changes from the second to the first and no save remains at the target.
    launcher_model_clear_sram(model.get());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(sum(target + ".bak"), sum(dir / "first.srm"));
}

TEST_F(SaveImport, AFolderThatCannotTakeItKeepsTheOldSave) {
    test::write_bytes(dir / "good.srm", save_bytes(8192, 4));
    struct Case {
        // Names the case in messages and is also the name of the folder that gets mounted.
        const char* what;
        const char* options;
        // 0 means that no save exists beforehand, as nothing can be written to the read-only
        // mount.
        size_t old_size;
    };
    // The first case fails because no file can be created, the second because the space runs out
    // while the copy is written. Both must end in the same status.
    for (const Case& c : {Case{"read-only", "ro,size=64k", 0}, Case{"full", "size=64k", 8192}}) {
        Mounted folder(dir / c.what, c.options);
        // Mounting needs rights that a test run may lack. The skip leaves the whole test, so a
        // failed first mount also passes over the second case.
        if (folder.at.empty()) GTEST_SKIP() << "no tmpfs mounts here: " << strerror(errno);
        const std::string save = (folder.at / "game.sav").string();
        if (c.old_size) {
            test::write_bytes(save, save_bytes(c.old_size, 5));
            // Fill the rest, so that the copy beside it cannot be written whole.
            FILE* filler = fopen((folder.at / "filler").c_str(), "wb");
            test::Bytes block(4096, 0xEE);
            // Writes blocks until one comes up short, which means the 64k are used up. The old
            // save already holds 8192 of them.
            while (fwrite(block.data(), 1, block.size(), filler) == block.size()) {
            }
            // Closing flushes what stdio still buffers, so the filler has claimed its space before
            // the import begins.
            fclose(filler);
        }
        model->native_save_path = save.c_str();
        // Taken before the import and compared afterwards; with no old save it stays empty and is
        // not compared.
        const std::string before = c.old_size ? sum(save) : "";
        import(dir / "good.srm");
        EXPECT_STREQ(model->save_import_status, "Could not import the save; the existing save was kept.")
            << c.what;
        if (c.old_size) {
            EXPECT_EQ(sum(save), before) << c.what;
        }
        // A copy that failed halfway must remove its partial temporary file, or it would go on
        // holding space.
        EXPECT_FALSE(fs::exists(save + ".import.tmp")) << c.what;
    }
}

TEST_F(SaveImport, TheProbeImportsAndPrintsTheStatusLast) {
    test::write_bytes(dir / "probe.srm", save_bytes(8192, 6));
    // The same import in a process of its own, with the source, the target and the expected size
    // as arguments.
    test::ProcessResult r = test::run_process({test::build_path("tests/launcher/launcher_probe").string(),
                                               "save-import", (dir / "probe.srm").string(), target, "8192"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Standard output is compared whole: it holds the status line and nothing else, and the log
    // line must not be mixed into it.
    EXPECT_EQ(r.out, "save_import_status=Imported 8192 native save bytes.\n");
    EXPECT_EQ(sum(target), sum(dir / "probe.srm"));
}

TEST(SaveImportPaths, WideNamesAreStrictUtf8) {
    // The two bytes C3 A9 become the single character U+00E9, so the wide name is shorter than the
    // narrow one.
    wchar_t* wide = lm_native_save_path_wide("saves/\xC3\xA9t\xC3\xA9.sav");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wstring(wide), L"saves/\u00e9t\u00e9.sav");
    // The caller owns the returned text and releases it with free.
    free(wide);
    // In order: an overlong form of the slash, an encoded surrogate (U+D800), and a two-byte
    // sequence cut off after its first byte. Strict UTF-8 forbids all three.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "a\xC3"}) {
        // Cleared first, so that EINVAL must come from this call and not from the one before.
        errno = 0;
        EXPECT_EQ(lm_native_save_path_wide(bad), nullptr) << bad;
        EXPECT_EQ(errno, EINVAL);
    }
}

// --- The host's save import

struct HostImport : testing::Test {
    // A choice is written as id, label and enabled flag. Source 0 offers one save with id 7;
    // source 1 offers 3, 4 and 5, of which 4 is disabled. The tests below rely on these ids.
    test::FakePort port{"system = nes\n"
                        "rom_source = Game | /game.bin | 1 | 1 | 1\n"
                        "rom_source = Extra | | 0 | 0 | 0\n"
                        "save_import = 2 | /saves/old.srm | 7:Slot A:1\n"
                        "save_import = 2 | /saves/two.srm | 3:First:1, 4:Second:0, 5:Third:1"};
    Model model{port};
    LauncherModel* m = model.get();
    // What the frame loop does once the worker has ended.
    void worker_ends(bool ok) {
        // Read before the request is cleared, and passed on so that the finish call knows which
        // source the result belongs to.
        const int source = m->save_import_request_source;
        m->save_import_request = 0;
        launcher_model_save_import_finished(m, source, ok);
    }
};

TEST_F(HostImport, AnEntryIsUsableOnlyWhenWholeAndConsistent) {
    SaveImportEntry entry;
    // The untouched entry has to be usable first; otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(launcher_model_save_import_get(m, 1, &entry));
    EXPECT_EQ(entry.choice_count, 3);
    EXPECT_STREQ(entry.source, "/saves/two.srm");
    struct Case {
        const char* what;
        std::function<void(test::FakePort&)> spoil;
    };
    const Case cases[] = {
        {"two choices with one id", [](test::FakePort& p) { p.save_sources[1].choices[2].id = 3; }},
        {"a choice id of 0", [](test::FakePort& p) { p.save_sources[1].choices[0].id = 0; }},
        {"a label without its end",
         [](test::FakePort& p) {
             // Fills the label to its last byte, leaving no terminating zero. The model has to
             // look for the end within the array and refuse the entry.
             memset(p.save_sources[1].choices[1].label, 'x', sizeof p.save_sources[1].choices[1].label);
         }},
        {"not valid", [](test::FakePort& p) { p.save_sources[1].entry.valid = 0; }},
        {"a state beyond 3", [](test::FakePort& p) { p.save_sources[1].entry.state = 4; }},
        {"saves found in no source", [](test::FakePort& p) { p.save_sources[1].entry.source[0] = 0; }},
        {"a provider without its file import",
         [](test::FakePort& p) { p.save_provider.import_file = nullptr; }},
        {"one ROM source only", [](test::FakePort& p) { p.sources.pop_back(); }},
    };
    for (const Case& c : cases) {
        // The cases spoil the port in place, so the three parts they touch are copied here and put
        // back below. Each case then has one defect alone.
        test::FakePort::SaveSource kept = port.save_sources[1];
        const std::vector<ZorvatLauncherCRomSource> sources = port.sources;
        const ZorvatLauncherCSaveImportProvider provider = port.save_provider;
        c.spoil(port);
        // The refusal follows straight after the change, without a new init: the model asks the
        // port on each call and does not answer from an earlier copy.
        EXPECT_FALSE(launcher_model_save_import_get(m, 1, &entry)) << c.what;
        EXPECT_FALSE(launcher_model_save_import_request_confirm(m, 1)) << c.what;
        // A refused request must not leave the confirmation open.
        EXPECT_EQ(m->modals.save_import, 0) << c.what;
        port.save_sources[1] = kept;
        port.sources = sources;
        port.save_provider = provider;
    }
    // There are two sources, so 0 and 1 are the valid indexes.
    EXPECT_FALSE(launcher_model_save_import_get(m, 2, &entry)) << "beyond the sources";
    EXPECT_FALSE(launcher_model_save_import_get(m, -1, &entry));
    // The entry is usable again, which shows that the restoring worked and that a refusal leaves
    // no lasting mark.
    EXPECT_TRUE(launcher_model_save_import_get(m, 1, &entry));
}

TEST_F(HostImport, AChosenFileIsCheckedThenItsOneSaveIsConfirmedAndImported) {
    launcher_model_save_import_preview(m, 0, "/home/me/old.srm");
    // 1 means that a file is being checked, 2 further down that an import runs, and 0 that nothing
    // is pending.
    EXPECT_EQ(launcher_model_save_import_busy(m), 1);
    EXPECT_STREQ(m->save_import_file, "/home/me/old.srm");
    EXPECT_EQ(m->save_import_request_source, 0);
    EXPECT_EQ(m->save_import_scroll, 1);
    launcher_model_save_import_preview(m, 1, "/home/me/other.srm"); // one request at a time
    EXPECT_STREQ(m->save_import_file, "/home/me/old.srm");
    // While the check runs, the confirmation cannot be opened by hand either.
    EXPECT_FALSE(launcher_model_save_import_request_confirm(m, 0));

    // The check went well: the source's one save is chosen and the confirmation opens on its own.
    worker_ends(true);
    // The chosen id is kept per source. Source 0 has a single save, so its id 7 is taken without
    // asking.
    EXPECT_EQ(m->save_import_choice[0], 7);
    EXPECT_EQ(m->modals.save_import, 1);
    // The open confirmation carries its own copy of the choice.
    EXPECT_EQ(m->save_import_request_choice, 7);
    EXPECT_STREQ(m->save_import_file, "/saves/old.srm"); // what the entry looked at

    ASSERT_TRUE(launcher_model_save_import_confirm(m, 0));
    EXPECT_EQ(launcher_model_save_import_busy(m), 2);
    EXPECT_EQ(m->modals.save_import, 0);
    // The first confirm closed the dialog, so a second press cannot start the import twice.
    EXPECT_FALSE(launcher_model_save_import_confirm(m, 0)) << "the confirmation is closed";

    // A path that would be cut is refused whole.
    worker_ends(false);
    m->modals.save_import = 0;
    // 1024 characters need 1025 bytes with the terminating zero.
    const std::string longer(1024, 'p');
    launcher_model_save_import_preview(m, 1, longer.c_str());
    EXPECT_STREQ(m->save_import_message, "The save path is too long.");
    // The source is noted even though no request starts, which ties the message to the entry it is
    // about.
    EXPECT_EQ(m->save_import_request_source, 1);
    EXPECT_EQ(launcher_model_save_import_busy(m), 0);
}

TEST_F(HostImport, TheConfirmationTakesOnlyAnEnabledChoiceOfAnUnchangedEntry) {
    ASSERT_TRUE(launcher_model_save_import_request_confirm(m, 1)); // no choice yet: opens with none
    // 0 stands for no choice, which is why an entry offering a choice with id 0 is unusable. With
    // three saves to pick from, none is chosen in advance.
    EXPECT_EQ(m->save_import_request_choice, 0);
    EXPECT_FALSE(launcher_model_save_import_confirm(m, 1)) << "nothing chosen";
    EXPECT_FALSE(launcher_model_save_import_select_file(m, 1, 4)) << "a disabled choice";
    EXPECT_FALSE(launcher_model_save_import_select_file(m, 1, 9)) << "no such choice";
    ASSERT_TRUE(launcher_model_save_import_select_file(m, 1, 5));
    // Selecting while the confirmation is open updates the choice it carries.
    EXPECT_EQ(m->save_import_request_choice, 5);
    EXPECT_FALSE(launcher_model_save_import_confirm(m, 0)) << "another source";
    // The port's entry changes while the dialog is open. Confirming compares it with what the
    // player was shown and refuses, so that the import does not run on another source.
    snprintf(port.save_sources[1].entry.source, sizeof port.save_sources[1].entry.source, "/saves/new.srm");
    EXPECT_FALSE(launcher_model_save_import_confirm(m, 1)) << "the entry changed under the confirmation";
    snprintf(port.save_sources[1].entry.source, sizeof port.save_sources[1].entry.source, "/saves/two.srm");
    launcher_model_save_import_cancel(m);
    EXPECT_EQ(m->modals.save_import, 0);

    struct Case {
        const char* what;
        // Switches the state on and off again, so that the cases do not add up.
        std::function<void(LauncherModel*, bool)> set;
    };
    const Case refusals[] = {
        {"resuming a game", [](LauncherModel* target, bool on) { target->resume_mode = on; }},
        {"a preparation runs", [](LauncherModel* target, bool on) { target->prep_running = on; }},
        {"a launch is announced", [](LauncherModel* target, bool on) { target->launch_state = on ? 2 : 0; }},
    };
    for (const Case& c : refusals) {
        c.set(m, true);
        EXPECT_FALSE(launcher_model_save_import_request_confirm(m, 1)) << c.what;
        // The file check is refused under the same conditions as the confirmation, and it leaves
        // no request behind.
        launcher_model_save_import_preview(m, 1, "/x.srm");
        EXPECT_EQ(launcher_model_save_import_busy(m), 0) << c.what;
        c.set(m, false);
    }
    ASSERT_TRUE(launcher_model_save_import_request_confirm(m, 1));
    // The choice made before the cancel is remembered for this source, so the dialog opens again
    // with 5.
    EXPECT_EQ(m->save_import_request_choice, 5);
    ASSERT_TRUE(launcher_model_save_import_confirm(m, 1));
    // The choice stays set after the dialog closes, for the import request that is now pending.
    EXPECT_EQ(m->save_import_request_choice, 5);
    EXPECT_EQ(launcher_model_save_import_busy(m), 2);
}

} // namespace
