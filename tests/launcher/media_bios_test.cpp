// The BIOS, the system files and the console key: the port's checks, the switch with its undo, and what
// each does to the launch gate.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

struct Model : test::PortModel {
    // The flag is set after the base has built the model, so it governs the requests a test makes
    // later, not the construction.
    explicit Model(const test::FakePort& port, const char* image = nullptr) : PortModel(port, image) {
        m->host_owns_setup_files = 1; // no sidecar beside the test program
    }
};

// The check's answer for every BIOS but the built-in one.
ZorvatLauncherCBiosStatus g_answer;
// An empty path stands for the built-in BIOS and is usable whatever g_answer says. For another
// path the whole answer is copied from g_answer, so a test sets that before each request.
int check(void*, const char* bios, const char*, ZorvatLauncherCBiosStatus* status) {
    if (bios[0])
        *status = g_answer;
    else
        status->usable = 1;
    return 1;
}

// The provider functions below read this list when they are called, so a test changes what the
// port reports by assigning to it. It is shared by the whole program.
std::vector<ZorvatLauncherCSystemFile> g_files;
int file_count(void*) {
    return static_cast<int>(g_files.size());
}
// There is no range check: the index must lie between 0 and file_count() - 1.
int file_get(void*, int index, ZorvatLauncherCSystemFile* entry) {
    *entry = g_files[static_cast<size_t>(index)];
    return 1;
}
// Refuses each file and gives no reason, so the text seen afterwards is the model's own.
int file_set(void*, const char*, const char*) {
    return 0;
}
const ZorvatLauncherCSystemFileProvider kFiles = {nullptr, file_count, file_get, file_set};

ZorvatLauncherCSystemFile file(const char* id, int required, int present, const char* path) {
    ZorvatLauncherCSystemFile entry{};
    snprintf(entry.id, sizeof entry.id, "%s", id);
    snprintf(entry.path, sizeof entry.path, "%s", path);
    entry.required = required;
    entry.present = present;
    return entry;
}

// Each case gets a fresh port and model, runs its act and then its expect, so no BIOS path or undo
// state passes from one case to the next. Only g_answer and the files in the folder are shared.
TEST(MediaBios, TheEdgesOfTheChoice) {
    test::TempDir dir;
    // Both files hold the same text, so a case that tells them apart does so by path.
    const fs::path bios = dir / "bios.bin", other = dir / "other.bin";
    test::write_text(bios, "bios");
    test::write_text(other, "bios");
    struct Case {
        const char* what;
        std::function<void(LauncherModel*)> act;
        std::function<void(LauncherModel*)> expect;
    };
    // Differs from the path of bios.bin only in the letter case of the file name. No file is
    // written under this name.
    const std::string upper = dir.path().string() + "/BIOS.BIN";
    const Case cases[] = {
        {.what = "the built-in BIOS without a check",
         .act = [](LauncherModel*) {},
         .expect =
             [](LauncherModel* m) {
                 // Nothing was requested in this case, so the text is already there once the model
                 // is built.
                 EXPECT_STREQ(m->modals.bios_status, "Using OpenBIOS.");
                 EXPECT_TRUE(m->bios_ok);
             }},
        {.what = "a missing file without a check",
         .act = [&](LauncherModel* m) { launcher_model_request_bios_path(m, (dir / "gone.bin").c_str()); },
         .expect =
             [](LauncherModel* m) {
                 EXPECT_STREQ(m->modals.bios_status, "BIOS file not found.");
                 EXPECT_FALSE(m->bios_ok);
                 EXPECT_FALSE(launcher_model_can_launch(m)); // the gate needs the BIOS
             }},
        {.what = "the same file in other letter case changes nothing",
         .act =
             [&](LauncherModel* m) {
                 launcher_model_request_bios_path(m, bios.c_str());
                 // A marker in place of the real status: if the second request were handled as a
                 // new choice, it would overwrite this text.
                 snprintf(m->modals.bios_status, sizeof m->modals.bios_status, "untouched");
                 launcher_model_request_bios_path(m, upper.c_str());
             },
         .expect =
             [&](LauncherModel* m) {
                 EXPECT_STREQ(m->settings.bios_path, bios.c_str());
                 EXPECT_STREQ(m->modals.bios_status, "untouched");
             }},
        {.what = "two builds asked for in the setup keep the first undo path",
         .act =
             [&](LauncherModel* m) {
                 m->bios_check = check;
                 // The first request is accepted as usable, which makes bios.bin the path that a
                 // later undo has to return to.
                 g_answer = {.usable = 1};
                 launcher_model_request_bios_path(m, bios.c_str());
                 // From here the check asks for a build. The request for other.bin stores bios.bin
                 // as the undo path; the one for third.bin must not replace it with other.bin,
                 // which was never part of a build.
                 g_answer = {.needs_build = 1};
                 m->setup_open = 1;
                 launcher_model_request_bios_path(m, other.c_str());
                 launcher_model_request_bios_path(m, (dir / "third.bin").c_str());
             },
         .expect =
             [&](LauncherModel* m) {
                 EXPECT_TRUE(m->bios_undo_valid);
                 EXPECT_STREQ(m->bios_undo_path, bios.c_str());
                 // The file third.bin is never written: with a check installed, its answer decides
                 // and not the presence of the file.
                 EXPECT_EQ(m->settings.bios_path, (dir / "third.bin").string());
                 EXPECT_STREQ(m->modals.bios_status,
                              "This retail BIOS is not compiled into the current build. "
                              "Generate & rebuild to add it (or Use OpenBIOS).");
             }},
        {.what = "a refused file keeps the old path",
         .act =
             [&](LauncherModel* m) {
                 m->bios_check = check;
                 // An answer of all zeros is neither usable nor in need of a build, which makes it
                 // a refusal.
                 g_answer = {};
                 launcher_model_request_bios_path(m, other.c_str());
             },
         .expect =
             [](LauncherModel* m) {
                 EXPECT_STREQ(m->modals.bios_status, "That file is not a usable BIOS.");
                 EXPECT_TRUE(m->bios_rejected);
                 // The old path is the empty one of a fresh model.
                 EXPECT_STREQ(m->settings.bios_path, "");
             }},
        {.what = "a path that does not fit is refused whole",
         .act = [](LauncherModel* m) { launcher_model_request_bios_path(m, std::string(600, 'b').c_str()); },
         .expect =
             [](LauncherModel* m) {
                 // 600 characters exceed the field. Nothing of them is stored, because a cut path
                 // would name some other file.
                 EXPECT_STREQ(m->modals.bios_status, "The BIOS path is too long.");
                 EXPECT_STREQ(m->settings.bios_path, "");
             }},
    };
    test::write_text(dir / "game.nes", "NES\x1a game");
    for (const Case& c : cases) {
        test::FakePort port("system = nes");
        // This makes the BIOS part of the launch gate, while the game image given to the model
        // keeps the gate from failing for want of one.
        port.game.bios_required = 1;
        Model model(port, (dir / "game.nes").c_str());
        c.act(model.get());
        c.expect(model.get());
        // HasFailure looks at the whole test so far, so the first name printed is the case that
        // failed first.
        if (testing::Test::HasFailure()) ADD_FAILURE() << c.what;
    }
}

// Changes the shared file list under one model and asks again after each change, then checks the
// console key's path buffer.
TEST(MediaBios, SystemFilesAndTheConsoleKey) {
    test::FakePort port("system = nes");
    port.game.system_files = &kFiles;
    Model model(port);
    // "keys" is absent but not required, so it does not hold the set back.
    g_files = {file("font", 1, 1, "/f.bin"), file("keys", 0, 0, "")};
    EXPECT_TRUE(launcher_model_system_files_ready(model.get()));
    // The new row is not required, so only its repeated id can make the set unready. Setting
    // "font" fails as well, since the id no longer names one row.
    g_files.push_back(file("font", 0, 0, ""));
    EXPECT_FALSE(launcher_model_system_files_ready(model.get())); // a second "font"
    EXPECT_FALSE(launcher_model_set_system_file(model.get(), "font", "/g.bin"));
    // A list of 17 is answered with -1 and not with its length, so a caller must not use the count
    // as a loop bound unchecked.
    g_files.assign(17, file("x", 0, 0, ""));
    EXPECT_EQ(launcher_model_system_file_count(model.get()), -1);
    EXPECT_FALSE(launcher_model_system_files_ready(model.get()));
    g_files = {file("font", 1, 0, "")};
    EXPECT_FALSE(launcher_model_can_launch(model.get()));
    // file_set returns 0 without a text, so the model puts its own sentence into
    // system_file_error.
    EXPECT_FALSE(launcher_model_set_system_file(model.get(), "font", "/g.bin"));
    EXPECT_STREQ(model->system_file_error, "This system file was not accepted.");
    g_files.clear();

    // The model writes through this pointer, so the buffer belongs to the test and has to outlive
    // the calls below.
    char key[8] = "";
    model->media_key_path = key;
    model->media_key_path_size = sizeof key;
    model->media_key_required = 1;
    EXPECT_TRUE(launcher_model_media_key_missing(model.get()));
    // "/kk.bins" has 8 characters and needs 9 bytes with its null; "/k.bins" has 7 and fills the 8
    // exactly.
    EXPECT_FALSE(launcher_model_set_system_media_key_path(model.get(), "/kk.bins")); // as long as the buffer
    EXPECT_TRUE(launcher_model_set_system_media_key_path(model.get(), "/k.bins"));
    EXPECT_STREQ(key, "/k.bins");
    EXPECT_FALSE(launcher_model_media_key_missing(model.get()));
}

} // namespace
