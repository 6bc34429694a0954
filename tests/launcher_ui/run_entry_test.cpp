// The launcher's entry points that need no window: the size-file values, the command-line switches, the
// game version, the script's split, its wait for the model and its resumption after a launch, and the file
// dialogs through a fake helper program.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/run/launcher_debug.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_dialog_window.h"
#include "launcher/window/launcher_file_dialog.h"
#include "launcher/window/launcher_input.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"

namespace {

// Each text is read as one whole number with an optional sign and white space around it, so "  880
// \r\n" from a file with Windows line ends gives 880. Anything else after the digits, as in
// "1100abc", an empty text, a size outside 200 to 16384 and a number too long for an integer all
// give 0.
TEST(LauncherRun, WindowDimensionsAcceptOnlySizesFrom200To16384) {
    struct Case {
        const char* text;
        int want;
    } cases[] = {{"1100", 1100},  {"  880 \r\n", 880},        {"1100abc", 0}, {"199", 0},
                 {"200", 200},    {"16384", 16384},           {"16385", 0},   {"", 0},
                 {"+300\t", 300}, {"99999999999999999999", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(launcher_window_dimension(c.text), c.want) << c.text;
}

// The parser edits `argc` and `argv` in place and returns the choice it found: 1 to show the
// launcher, 2 to skip it, 0 for none. Arguments it doesn't know keep their order.
TEST(LauncherRun, CommandLineSwitchesAreTakenOutAndTheLastWins) {
    std::vector<std::string> args = {"prog", "--launcher", "a", "--", "--no-launcher"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The closing null isn't counted in `argc`. It has to move down with the arguments, so after
    // one switch is taken out of five it is expected at index 4.
    argv.push_back(nullptr);
    int argc = 5;
    EXPECT_EQ(zorvat_launcher_parse_cli_args(&argc, argv.data()), 1);
    ASSERT_EQ(argc, 4);
    EXPECT_STREQ(argv[1], "a");
    // "--" ends the switches and stays in the list itself, so the "--no-launcher" behind it is
    // left for the game and the result remains 1.
    EXPECT_STREQ(argv[2], "--");
    EXPECT_STREQ(argv[3], "--no-launcher");
    EXPECT_EQ(argv[4], nullptr);

    // Two switches that contradict each other are both removed, which leaves "prog" and "x", and
    // the later one decides the result.
    std::vector<std::string> more = {"prog", "--launcher", "x", "--skip-launcher"};
    std::vector<char*> v2;
    for (auto& a : more)
        v2.push_back(a.data());
    v2.push_back(nullptr);
    int c2 = 4;
    EXPECT_EQ(zorvat_launcher_parse_cli_args(&c2, v2.data()), 2);
    EXPECT_EQ(c2, 2);
    EXPECT_EQ(zorvat_launcher_parse_cli_args(nullptr, v2.data()), 0);

    // The first argument takes the parser's result and the second a standing wish to skip. The
    // second counts only when the first is 0: (1, 1) shows the launcher although skipping is set,
    // and (2, 0) skips it although it is not.
    EXPECT_EQ(zorvat_launcher_cli_should_skip(1, 1), 0);
    EXPECT_EQ(zorvat_launcher_cli_should_skip(0, 1), 1);
    EXPECT_EQ(zorvat_launcher_cli_should_skip(2, 0), 1);
    EXPECT_EQ(zorvat_launcher_cli_should_skip(0, 0), 0);
}

TEST(LauncherRun, VersionLanguageAndRelaunchPath) {
    // The return value is the length that was kept: 200 characters are cut to 127. A null version
    // clears the text, so the getter then gives an empty string and not the earlier one.
    EXPECT_EQ(zorvat_launcher_set_game_version(std::string(200, 'v').c_str()), 127u);
    EXPECT_EQ(zorvat_launcher_set_game_version(nullptr), 0u);
    EXPECT_STREQ(zorvat_launcher_get_game_version(), "");
    EXPECT_STREQ(launcher_i18n_language(), "en");
    EXPECT_STREQ(launcher_i18n_text(nullptr), "");
    // In English a text is its own translation, and a null text becomes an empty one.
    EXPECT_STREQ(launcher_i18n_text("Play"), "Play");
    char out[8];
    EXPECT_EQ(zorvat_launcher_relaunch_exe(out, sizeof out), 0);
    // Without a window the run gives up with 2 before it needs the settings, the game or the other
    // null arguments.
    EXPECT_EQ(
        zorvat_launcher_run_on_window(nullptr, "t", nullptr, nullptr, nullptr, nullptr, out, sizeof out), 2);
    EXPECT_STREQ(launcher_backend_name(), "Dear ImGui");
}

// Window commands run before the model exists and the first model command waits for it; a Play that
// launches keeps the script, so the next launcher start continues after it instead of reading LNG_SCRIPT.
TEST(LauncherScript, ModelCommandsWaitForTheModelAndALaunchResumesTheScript) {
    // The script's key commands travel through SDL's event queue, which needs the events subsystem
    // but no video. The queue is emptied first so that the key found below can only be the
    // script's.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    game.title = "Script";
    game.system_id = "nes";
    // The model lives on the heap and starts as zero bytes before its init. The unique_ptr frees
    // only the object, so launcher_model_release must still run at the end of the test.
    auto model = std::make_unique<LauncherModel>();
    memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
    launcher_model_init(model.get(), &settings, &game, "");
    LauncherModel* m = model.get();

    test::captured(
        [] { launcher_debug_init_script("key:a;view:settings;play;netplay:wait-start;view:credits"); });
    // The pending step is the one used before a model exists. It runs "key:a" at once, which shows
    // as a key press in the queue.
    EXPECT_EQ(launcher_debug_step_pending(nullptr), 0);
    SDL_Event e;
    ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_EQ(e.key.keysym.sym, SDLK_a);
    EXPECT_EQ(launcher_debug_step_pending(nullptr), 0); // view: needs the model
    // A second call changes nothing either: the waiting command stays at the head of the script
    // and is neither dropped nor run, so the step with a model below can still carry it out.
    EXPECT_EQ(launcher_debug_step_pending(nullptr), 0);
    EXPECT_EQ(m->view, kViewDashboard);
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->view, kViewSettings);

    // The handler stands in for the launch gate. Setting `exit_request` to 1 marks a launch, and
    // that is what makes the rest of the script outlive this run.
    launcher_debug_set_play_handler([](LauncherModel* launching) {
        launching->exit_request = 1; // a gate that launches at once
        return 1;
    });
    test::captured([&] { launcher_debug_step(nullptr, m); });
    EXPECT_EQ(m->exit_request, 1);
    EXPECT_TRUE(launcher_debug_resumes());

    m->exit_request = 0; // the next launcher start
    // A different script is put in the environment on purpose: had the init read it, the next view
    // would be the mods page and not the credits.
    setenv("LNG_SCRIPT", "view:mods", 1);
    launcher_debug_init(nullptr, nullptr);
    unsetenv("LNG_SCRIPT");
    // Starting again uses up the resumption, while the script itself stays active with its
    // remaining commands.
    EXPECT_FALSE(launcher_debug_resumes());
    EXPECT_TRUE(launcher_debug_active());
    launcher_debug_step(nullptr, m); // "netplay:wait-start" was passed over with the launch
    EXPECT_EQ(m->view, kViewCredits);
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->exit_request, 2); // the script's end closes
    // The script is global state, so it is cleared here to keep it from running on into the tests
    // that follow.
    launcher_debug_init_script(nullptr);
    launcher_model_release(m);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Seventy commands are given and 64 are kept; the report names the kept number and says nothing of
// the other six. The blanks around each piece are trimmed, so the space after the last semicolon
// makes no command.
TEST(LauncherScript, SplitKeepsSixtyFourCommandsAndDropsEmptyPieces) {
    std::string script;
    for (int i = 0; i < 70; ++i)
        script += "wait:1; ";
    test::Captured got = test::captured([&] { launcher_debug_init_script(script.c_str()); });
    EXPECT_EQ(got.err, "[dbg] script: 64 commands\n");
    EXPECT_TRUE(launcher_debug_active());
    // With nothing but blank pieces there is no report, and the 64 commands loaded before are
    // replaced by an inactive script.
    got = test::captured([] { launcher_debug_init_script(" ; ;;  "); });
    EXPECT_EQ(got.err, "");
    EXPECT_FALSE(launcher_debug_active());
    launcher_debug_init_script(nullptr);
    EXPECT_FALSE(launcher_debug_active());
}

// An identity is 64 characters and a terminator, hence the buffers of 65. An empty string means
// that the pad can't be recognised again later.
TEST(LauncherInput, IdentityHashesTheGuidAndAStablePathOrTheSerial) {
    char id[65];
    launcher_input_identity(id, "0300abcd", "/dev/input/by-id/usb-pad", nullptr);
    EXPECT_EQ(strlen(id), 64u);
    char again[65];
    // The event node is no stable path, so the serial number takes its place and the pad still
    // gets an identity.
    launcher_input_identity(again, "0300abcd", "/dev/input/event7", "SER1");
    EXPECT_EQ(strlen(again), 64u);
    EXPECT_STRNE(id, again);
    launcher_input_identity(again, "0300abcd", "/dev/input/event7", nullptr);
    EXPECT_STREQ(again, ""); // a plain event node changes between boots
    launcher_input_identity(again, std::string(41, 'a').c_str(), "/sys/devices/x", nullptr);
    EXPECT_STREQ(again, "");
    LauncherGamepadInfo pads[2];
    EXPECT_EQ(launcher_input_poll(nullptr, 2, 0), 0);
    EXPECT_EQ(launcher_input_poll(pads, 0, 0), 0);
    // No pad has the id 12345. It reads as one with no button held and at rest, so a caller
    // waiting for a release isn't kept waiting by a pad that is gone.
    EXPECT_EQ(launcher_input_gamepad_button_mask(12345), 0u);
    EXPECT_EQ(launcher_input_gamepad_at_rest(12345), 1);
}

// A dialog back end that records each request and answers from a list.
struct FakeDialog : testing::Test {
    // The back end is a plain function without a context argument, so what it shares with the
    // tests is static. It therefore outlives each test, and SetUp has to reset it.
    static inline std::vector<LauncherDialogRequest> requests;
    static inline std::vector<std::string> answers; // taken in turn; none left: a cancel
    // The back end's return value: 1 when the dialog was shown, 0 when it could not open. A cancel
    // is a shown dialog with an empty answer.
    static inline int shown = 1;
    LauncherDialogBackend previous = nullptr;
    // The request is recorded before anything else, so failed and cancelled dialogs are counted
    // too. Message boxes come through here as well and would take the next answer if one were
    // left.
    static int backend(const LauncherDialogRequest& request, std::string* answer) {
        requests.push_back(request);
        answer->clear();
        if (!answers.empty()) {
            *answer = answers.front();
            answers.erase(answers.begin());
        }
        return shown;
    }
    void SetUp() override {
        requests.clear();
        answers.clear();
        shown = 1;
        // The setter returns the back end it replaces; TearDown puts that one back so that no
        // later test reaches the fake.
        previous = launcher_set_dialog_backend(backend);
    }
    void TearDown() override { launcher_set_dialog_backend(previous); }
};

TEST_F(FakeDialog, FilterTextsAndTheExtensionCheck) {
    const char* nes[] = {"*.nes", "*.NES", "*.zip"};
    char out[1024];
    // The first answer passes because the extension is compared without regard to case. The second
    // has an extension outside the list: it is refused with 0, the buffer is emptied and a message
    // box follows, which makes requests 0, 1 and 2.
    answers = {"/games/x.Nes", "/games/x.bin"};
    EXPECT_EQ(launcher_try_pick_file("Open", nes, 3, "Game image", out, sizeof out), 1);
    EXPECT_STREQ(out, "/games/x.Nes");
    EXPECT_EQ(launcher_try_pick_file("Open", nes, 3, "Game image", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    const char* cue[] = {"*.cue", "*"};
    answers = {"/a/b", "/c/d.e"};
    EXPECT_EQ(launcher_try_pick_file(nullptr, cue, 2, nullptr, out, sizeof out), 1); // any file is allowed
    const char* star[] = {"*"};
    EXPECT_EQ(launcher_try_pick_file(nullptr, star, 1, "Stuff", out, sizeof out), 1);

    ASSERT_EQ(requests.size(), 5u); // the refusal shows a message box
    EXPECT_EQ(requests[0].kind, LauncherDialogKind::Open);
    EXPECT_EQ(requests[0].title, "Open");
    // The text for the player names an extension once, whatever its case, while the patterns below
    // reach the dialog unchanged, with both "*.nes" and "*.NES".
    EXPECT_EQ(requests[0].filter, "Game image (.nes, .zip)");
    EXPECT_EQ(requests[0].patterns, (std::vector<std::string>{"*.nes", "*.NES", "*.zip"}));
    EXPECT_EQ(requests[2].kind, LauncherDialogKind::Message);
    EXPECT_EQ(requests[2].title, "Open");
    EXPECT_EQ(
        requests[2].message,
        "This file type is not supported here.\nChoose a file with one of these extensions: .nes, .zip");
    EXPECT_EQ(requests[3].title, "Select file");
    EXPECT_EQ(requests[3].filter, ".cue (other filenames also shown)");
    EXPECT_EQ(requests[4].filter, "Stuff (Any file)");
}

TEST_F(FakeDialog, TitlesFoldersAndCancels) {
    char out[64];
    EXPECT_EQ(launcher_try_pick_folder_in("Where", "/start", out, sizeof out), 0); // cancelled
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, LauncherDialogKind::Folder);
    EXPECT_EQ(requests[0].start, "/start");
    answers = {"/saves/new.sav"};
    // A null pattern list with a count of -1 is taken as no filter, and a null title gets the
    // default for its kind of dialog.
    EXPECT_EQ(launcher_try_pick_save_file(nullptr, nullptr, -1, nullptr, out, sizeof out), 1);
    EXPECT_STREQ(out, "/saves/new.sav");
    EXPECT_EQ(requests[1].title, "Save file");
    EXPECT_EQ(requests[1].kind, LauncherDialogKind::Save);
    // The "try" function tells a dialog that could not be used (-1) from a cancel (0). The plain
    // one has only 0 for both.
    EXPECT_EQ(launcher_try_pick_file("t", nullptr, 0, nullptr, out, 0), -1);
    EXPECT_EQ(launcher_pick_file("t", nullptr, 0, nullptr, out, 0), 0);
    EXPECT_EQ(requests.size(), 2u); // no dialog for an unusable buffer
    EXPECT_EQ(launcher_native_file_picker_available(), 1);
    // Sixty-three characters and the terminator fill the 64 bytes exactly, the longest path that
    // fits.
    answers = {std::string(63, 'p')};
    EXPECT_EQ(launcher_pick_folder(nullptr, out, sizeof out), 1);
    EXPECT_EQ(std::string(out), std::string(63, 'p'));
    answers = {std::string(64, 'p')}; // cut, it would name another folder: refused as a cancel
    EXPECT_EQ(launcher_try_pick_folder_in(nullptr, nullptr, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(requests.back().title, "Select folder");
}

// A dialog window that cannot open is no cancel: the caller hears -1 and opens the built-in browser.
TEST_F(FakeDialog, ADialogThatCannotOpenHandsOverToTheBuiltInBrowser) {
    // The old content shows that a failed dialog empties the buffer, so a caller can't mistake an
    // earlier path for a new choice.
    char out[64] = "old";
    shown = 0;
    // The fake hands over this path even though it reports that nothing was shown; the return
    // value decides and the path is dropped.
    answers = {"/ignored"};
    EXPECT_EQ(launcher_try_pick_file("t", nullptr, 0, nullptr, out, sizeof out), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(launcher_try_pick_save_file("t", nullptr, 0, nullptr, out, sizeof out), -1);
    EXPECT_EQ(launcher_try_pick_folder_in("t", "/start", out, sizeof out), -1);
    EXPECT_EQ(launcher_pick_rom(out, sizeof out), 0);
    EXPECT_EQ(requests.back().title, "Select game file");
    // The real window, where no GL window can open.
    launcher_set_dialog_backend(nullptr);
    // SDL reads the driver's name when video starts, so the dummy driver takes effect only if
    // video is still down. The last check shows that the failed dialog shut down the video it had
    // started.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(launcher_try_pick_file("t", nullptr, 0, nullptr, out, sizeof out), -1);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST(DialogEntries, FoldersFirstThenTheFilesThePatternsAllow) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "saves");
    std::filesystem::create_directory(dir / ".hidden");
    // The files are made out of order, so the sorted lists below can't come from the order of
    // creation. ".e.nes" fits a pattern but is left out for its leading dot, as the folder
    // ".hidden" is.
    for (const char* name : {"b.NES", "a.nes", "c.zip", "d.txt", ".e.nes"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(launcher_dialog_entries(dir.path(), {"*.nes", "*.zip"}, false),
              (std::vector<std::string>{"saves/", "a.nes", "b.NES", "c.zip"}));
    EXPECT_EQ(launcher_dialog_entries(dir.path(), {}, false),
              (std::vector<std::string>{"saves/", "a.nes", "b.NES", "c.zip", "d.txt"}));
    // The last argument asks for folders alone: no file is listed, although "*" would allow them
    // all.
    EXPECT_EQ(launcher_dialog_entries(dir.path(), {"*.cue", "*"}, true),
              (std::vector<std::string>{"saves/"}));
    EXPECT_TRUE(launcher_dialog_matches("x.Nes", {"*.nes"}));
    // The pattern needs the dot, so a file named just "nes" doesn't pass as one with that
    // extension. "*.*" is the exception and allows any name, even one without a dot.
    EXPECT_FALSE(launcher_dialog_matches("nes", {"*.nes"}));
    EXPECT_TRUE(launcher_dialog_matches("nes", {"*.*"}));
}

} // namespace
