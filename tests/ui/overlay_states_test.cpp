// The save-state panel's slots and the rewind history against a fake host, in a folder of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/window/imgui_compat.h"
#include "tests/support/files.h"
#include "tests/support/planted.h"
#include "tests/ui/overlay_fixture.h"
#include "util/file.h"
#include "util/sha1.h"

namespace {

using test::FakeHost;

SDL_Event key(SDL_Scancode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = code;
    return event;
}

void press(SDL_Scancode code) {
    const SDL_Event event = key(code);
    cyc_state_ui_event(&event);
}

std::vector<int32_t> history() {
    std::vector<int32_t> frames(300);
    frames.resize(cyc_state_ui_history(frames.data(), frames.size()));
    return frames;
}

struct States : testing::Test {
    test::TempDir folder;
    FakeHost host;
    std::string base = (folder / "saves/game.cycstate").string();
    void SetUp() override {
        host.record.slot_path = base.c_str();
        cyc_state_ui_configure(1, 100, 4);
        cyc_state_ui_init(nullptr, &host.record);
    }
    void TearDown() override { cyc_state_ui_shutdown(); }
    // Frames 0 .. last, taking a capture wherever one is due.
    void run_to(int32_t last) {
        for (int32_t f = host.frames; f <= last; ++f) {
            host.frames = f;
            if (cyc_state_ui_capture_due(f)) cyc_state_ui_frame(f);
        }
    }
};

TEST_F(States, SlotsAreFilesWithThumbnailsBeside) {
    char path[1200];
    ASSERT_TRUE(cyc_state_slot_path("saves/game.cycstate", 12, path, sizeof path));
    EXPECT_STREQ(path, "saves/game.slot12.cycstate");
    ASSERT_TRUE(cyc_state_slot_path("a.b/game", 1, path, sizeof path));
    EXPECT_STREQ(path, "a.b/game.slot01") << "a dot in a folder is no extension";

    std::vector<uint32_t> frame(256 * 240, 0xFF336699);
    cyc_state_ui_picture(frame.data(), 256, 240);
    ASSERT_TRUE(cyc_state_ui_open(0));
    EXPECT_STREQ(cyc_state_ui_message(), "Save-state browser opened");
    for (int i = 0; i < 3; ++i)
        press(SDL_SCANCODE_UP);
    for (int i = 0; i < 11; ++i)
        press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(cyc_state_ui_selected(), 11);
    press(SDL_SCANCODE_S);
    EXPECT_STREQ(cyc_state_ui_message(), "State saved");
    const std::string slot = (folder / "saves/game.slot12.cycstate").string();
    const test::Bytes state = test::read_bytes(slot);
    const test::Bytes thumb = test::read_bytes(slot + ".thumb");
    ASSERT_EQ(state.size(), 64u);
    ASSERT_EQ(thumb.size(), 82964u);
    uint8_t digest[kSha1Size];
    znet_sha1(state.data(), state.size(), digest);
    EXPECT_EQ(test::Bytes(thumb.begin(), thumb.begin() + 20), test::Bytes(digest, digest + 20));
    // The live picture: 256 x 240 fills 115 x 108 at x 38, on the fill colour; pixels little-endian.
    const auto pixel = [&](int x, int y) {
        const uint8_t* p = thumb.data() + 20 + 4 * (y * 192 + x);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(pixel(37, 50), 0xFF111722u);
    EXPECT_EQ(pixel(38, 50), 0xFF336699u);
    EXPECT_EQ(pixel(152, 107), 0xFF336699u);
    EXPECT_EQ(pixel(153, 50), 0xFF111722u);

    EXPECT_TRUE(cyc_state_ui_slot_has_picture(11));
    // Loading gives the host the block back and closes the panel.
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(cyc_state_ui_is_open());
    ASSERT_EQ(host.restored.size(), 1u);
    EXPECT_EQ(host.restored[0], state);

    // A slot overwritten without a live picture keeps the old thumbnail file, whose digest no longer matches.
    cyc_state_ui_shutdown();
    cyc_state_ui_init(nullptr, &host.record);
    host.state_fill = 0x11;
    cyc_state_ui_open(0);
    for (int i = 0; i < 11; ++i)
        press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_S);
    EXPECT_EQ(test::read_bytes(slot + ".thumb"), thumb) << "the old picture file stays";
    EXPECT_NE(test::read_bytes(slot), state);
    EXPECT_FALSE(cyc_state_ui_slot_has_picture(11)) << "but its digest is another state's: no picture";
    EXPECT_FALSE(cyc_state_ui_slot_has_picture(0));

    // The time text is the file's modification time in local time, here UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    const utimbuf when{.actime = 365 * 86400 + 3600 + 120, .modtime = 365 * 86400 + 3600 + 120};
    ASSERT_EQ(utime(slot.c_str(), &when), 0);
    cyc_state_ui_close();
    cyc_state_ui_open(0);
    EXPECT_STREQ(cyc_state_ui_slot_time(11), "1971-01-01 01:02");
    EXPECT_STREQ(cyc_state_ui_slot_time(0), "");
}

TEST_F(States, FailuresSayWhy) {
    cyc_state_ui_open(0);
    for (int i = 0; i < 3; ++i)
        press(SDL_SCANCODE_UP);
    std::filesystem::create_directories(folder / "saves");
    test::write_bytes(folder / "saves/game.slot01.cycstate", {});
    press(SDL_SCANCODE_SPACE);
    EXPECT_STREQ(cyc_state_ui_message(), "No readable state in this slot") << "a 0-byte slot";
    EXPECT_TRUE(cyc_state_ui_is_open());
    host.states_ok = false;
    press(SDL_SCANCODE_S);
    EXPECT_STREQ(cyc_state_ui_message(), "the machine would not save");
    host.states_ok = true;
    host.state_size = kCycStateMaxBytes + 1;
    press(SDL_SCANCODE_S);
    EXPECT_STREQ(cyc_state_ui_message(), "Could not write this save slot");
    host.state_size = 64;
    press(SDL_SCANCODE_S);
    host.restore_ok = false;
    press(SDL_SCANCODE_KP_ENTER);
    EXPECT_STREQ(cyc_state_ui_message(), "that state is not this game's");
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_STREQ(cyc_state_ui_message(), "Closed without loading a state");
    EXPECT_FALSE(cyc_state_ui_is_open());

    // The same view twice: open, then closed; the other view switches.
    EXPECT_TRUE(cyc_state_ui_open(0));
    EXPECT_TRUE(cyc_state_ui_open(1));
    EXPECT_STREQ(cyc_state_ui_message(), "Rewind opened");
    EXPECT_TRUE(cyc_state_ui_open(1));
    EXPECT_FALSE(cyc_state_ui_is_open());
    host.record.states_available = [] { return false; };
    cyc_state_ui_init(nullptr, &host.record);
    EXPECT_FALSE(cyc_state_ui_open(0));
    EXPECT_STREQ(cyc_state_ui_message(), "Save states and rewind are unavailable during online play");

    char status[256];
    cyc_state_ui_status(status, sizeof status);
    EXPECT_STREQ(status, "\"state_panel\":\"closed\",\"state_slot\":1,\"rewind_count\":0,\"rewind_frame\":-1,"
                         "\"rewind_enabled\":true");
}

// Odd files at a slot's name and at its picture's, where the panel finds them by itself. Saving replaces none
// of them and says so; opening the panel and loading neither wait nor give up the game; a slot that cannot
// be read says why on one line of the log. Each attempt runs in a child, which may not hang the test.
struct PlantedSlot : States, testing::WithParamInterface<test::Planted> {
    const std::string slot = (folder / "saves/game.slot01.cycstate").string();
    const test::TempDir logs;

    void SetUp() override {
        States::SetUp();
        std::filesystem::create_directories(folder / "saves");
        // "nobody" must reach the folder for the unreadable slot to be refused for its own sake.
        for (const auto& at : {folder.path(), folder / "saves", logs.path()})
            std::filesystem::permissions(at, std::filesystem::perms::all);
        std::vector<uint32_t> frame(256 * 240, 0xFF336699);
        cyc_state_ui_picture(frame.data(), 256, 240);
    }

    // Opens the panel on slot 1 and presses `key` there; true when the message is then `expected`. What the
    // panel logs goes to "log" of `logs`.
    test::ChildOutcome in_the_panel(SDL_Scancode code, std::string expected) const {
        const std::string log = (logs / "log").string();
        return test::run_in_child(
            [&] {
                const FileDescriptor err(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
                dup2(err.get(), STDERR_FILENO);
                cyc_state_ui_open(0);
                for (int i = 0; i < 3; ++i)
                    press(SDL_SCANCODE_UP);
                errno = EAGAIN; // what the window's loop last left there
                press(code);
                std::fflush(stderr);
                return cyc_state_ui_message() == expected;
            },
            GetParam() == test::Planted::kUnreadable);
    }
};

// Saving over the odd files that are not the player's slot.
struct PlantedSlotSaved : PlantedSlot {};

TEST_P(PlantedSlotSaved, SavingReplacesOnlyARegularFileOrNothing) {
    const bool writes = GetParam() == test::Planted::kDanglingLink; // the file it leads to is made
    for (const std::string& at : {slot, slot + ".thumb"}) {
        test::plant(at, GetParam());
        const std::string before = test::describe(at);
        const bool at_the_slot = at == slot;
        const test::ChildOutcome saved = in_the_panel(
            SDL_SCANCODE_S, at_the_slot && !writes ? "Could not write this save slot" : "State saved");
        EXPECT_TRUE(saved.finished) << at << " hung";
        EXPECT_TRUE(saved.succeeded) << at << ": " << cyc_state_ui_message();
        if (!writes) {
            EXPECT_EQ(test::describe(at), before) << at;
            const std::string log = test::read_text(logs / "log");
            EXPECT_TRUE(!at_the_slot || log.find("Could not write " + slot) != std::string::npos) << log;
        }
        std::filesystem::remove_all(folder / "saves");
        std::filesystem::create_directories(folder / "saves");
        std::filesystem::permissions(folder / "saves", std::filesystem::perms::all);
    }
}

// Where the slots' folder should be stands something else: the save says so, and leaves it.
TEST_P(PlantedSlot, SavingWhereTheFolderIsNoFolderSaysWhy) {
    std::filesystem::remove_all(folder / "saves");
    test::plant(folder / "saves", GetParam());
    const std::string before = test::describe(folder / "saves");
    const bool a_folder = GetParam() == test::Planted::kFolder;
    const test::ChildOutcome saved =
        in_the_panel(SDL_SCANCODE_S, a_folder ? "State saved" : "Could not write this save slot");
    EXPECT_TRUE(saved.finished) << "hung";
    EXPECT_TRUE(saved.succeeded) << cyc_state_ui_message();
    if (a_folder) return;
    EXPECT_EQ(test::describe(folder / "saves"), before);
    EXPECT_EQ(test::read_text(logs / "log"),
              "[cyc states] Could not write " + slot +
                  ": its folder's name is taken by something other than a folder\n");
}

TEST_P(PlantedSlot, OpeningAndLoadingNeitherWaitNorFail) {
    // A good slot with an odd picture: the panel opens and the state loads, without its picture.
    cyc_state_ui_open(0);
    for (int i = 0; i < 3; ++i)
        press(SDL_SCANCODE_UP);
    press(SDL_SCANCODE_S);
    cyc_state_ui_open(0); // closed again
    ASSERT_TRUE(std::filesystem::is_regular_file(slot));
    std::filesystem::remove(slot + ".thumb");
    test::plant(slot + ".thumb", GetParam());
    const test::ChildOutcome opened = in_the_panel(SDL_SCANCODE_RETURN, "State loaded");
    EXPECT_TRUE(opened.finished) << "hung at the picture";
    EXPECT_TRUE(opened.succeeded);

    // An odd slot: nothing to load, and the reason in the log.
    std::filesystem::remove_all(folder / "saves");
    std::filesystem::create_directories(folder / "saves");
    std::filesystem::permissions(folder / "saves", std::filesystem::perms::all);
    test::plant(slot, GetParam());
    const std::string before = test::describe(slot);
    const test::ChildOutcome loaded = in_the_panel(SDL_SCANCODE_RETURN, "No readable state in this slot");
    EXPECT_TRUE(loaded.finished) << "hung at the slot";
    EXPECT_TRUE(loaded.succeeded);
    EXPECT_EQ(test::describe(slot), before);
    const std::string log = test::read_text(logs / "log");
    if (GetParam() == test::Planted::kDanglingLink) {
        EXPECT_EQ(log, "") << "an empty slot is no failure";
    } else {
        EXPECT_EQ(log, "[cyc states] Could not read " + slot + ": " +
                           file_failure_reason(test::read_error_of(GetParam())) + "\n");
    }
}

std::string kind_name(const testing::TestParamInfo<test::Planted>& param) {
    return test::test_name_of(param.param);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedSlot, testing::ValuesIn(test::kEveryPlanted), kind_name);

// Every kind but a slot that cannot be read: that is a regular file, which a save replaces like any slot, by
// a new file moved over its name, which only the folder's permissions govern.
INSTANTIATE_TEST_SUITE_P(Kinds, PlantedSlotSaved,
                         testing::Values(test::Planted::kLinkToFifo, test::Planted::kLinkToDevice,
                                         test::Planted::kFifo, test::Planted::kDevice, test::Planted::kFolder,
                                         test::Planted::kDanglingLink),
                         kind_name);

TEST_F(States, SlotGridMovesByItsColumnsAndStaysInside) {
    cyc_state_ui_open(0);
    for (int i = 0; i < 3; ++i)
        press(SDL_SCANCODE_UP); // the selection outlives a run of the panel
    EXPECT_EQ(cyc_state_ui_selected(), 0);
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(cyc_state_ui_selected(), 4) << "4 columns until the panel is drawn";
    for (int i = 0; i < 5; ++i)
        press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(cyc_state_ui_selected(), 11);
    press(SDL_SCANCODE_UP);
    EXPECT_EQ(cyc_state_ui_selected(), 7);
    SDL_Event repeat = key(SDL_SCANCODE_S);
    repeat.key.repeat = 1;
    cyc_state_ui_event(&repeat);
    EXPECT_STREQ(cyc_state_ui_message(), "Save-state browser opened") << "a repeated S saves nothing";
}

TEST_F(States, SlotGridHasAColumnFor220Pixels) {
    struct Case {
        float width;
        int columns;
    };
    const Case grid[] = {
        {.width = 100, .columns = 1},  {.width = 439, .columns = 1}, {.width = 440, .columns = 2},
        {.width = 659, .columns = 2},  {.width = 660, .columns = 3}, {.width = 880, .columns = 4},
        {.width = 1154, .columns = 4},
    };
    for (const Case& c : grid)
        EXPECT_EQ(cyc_state_ui_columns(c.width), c.columns) << c.width;

    // Drawn on a display 600 pixels wide the grid is about 530 wide: Down goes two slots on, and from slot 11
    // to slot 12, where it stays.
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(600, 400);
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    cyc_state_ui_open(0);
    ImGui::NewFrame();
    cyc_state_ui_render();
    ImGui::EndFrame();
    for (int i = 0; i < 6; ++i)
        press(SDL_SCANCODE_UP);
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(cyc_state_ui_selected(), 2);
    for (int i = 0; i < 4; ++i)
        press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(cyc_state_ui_selected(), 10) << "slot 11";
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(cyc_state_ui_selected(), 11);
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(cyc_state_ui_selected(), 11);
    cyc_state_ui_close();
    ImGui::DestroyContext(context);
}

TEST_F(States, RewindCapturesEveryIntervalAndStartsAgainWhenTimeGoesBack) {
    run_to(12);
    EXPECT_EQ(history(), (std::vector<int32_t>{0, 4, 8, 12}));
    host.frames = 6; // a state of frame 6 was loaded
    EXPECT_TRUE(cyc_state_ui_capture_due(6));
    cyc_state_ui_frame(6);
    EXPECT_EQ(history(), (std::vector<int32_t>{6}));
    EXPECT_FALSE(cyc_state_ui_capture_due(9));
    EXPECT_TRUE(cyc_state_ui_capture_due(10));

    // Equal settings keep the history; a new interval drops it.
    cyc_state_ui_configure(1, 100, 4);
    EXPECT_EQ(history().size(), 1u);
    cyc_state_ui_configure(1, 100, 5);
    EXPECT_EQ(history().size(), 0u);
    cyc_state_ui_configure(1, 2, 4); // clamped to 4
    host.frames = 0;
    run_to(40);
    EXPECT_EQ(history(), (std::vector<int32_t>{28, 32, 36, 40})) << "depth 4 keeps 4";

    // No capture while the panel is open or rewind is off.
    cyc_state_ui_open(1);
    EXPECT_FALSE(cyc_state_ui_capture_due(100));
    cyc_state_ui_close();
    cyc_state_ui_configure(0, 4, 4);
    EXPECT_FALSE(cyc_state_ui_capture_due(100));
}

TEST_F(States, RewindKeepsWithinItsMemory) {
    cyc_state_ui_configure(1, 240, 1);
    host.state_size = 50u << 20;
    run_to(2);
    EXPECT_EQ(history(), (std::vector<int32_t>{1, 2})) << "150 MiB would pass 128 MiB: the oldest goes";
    host.state_size = kCycStateMaxBytes;
    run_to(3);
    EXPECT_EQ(history().back(), 3) << "exactly 64 MiB is kept";
    host.state_size = kCycStateMaxBytes + 1;
    run_to(4);
    EXPECT_STREQ(cyc_state_ui_message(), "Rewind snapshot exceeds the memory limit");
    EXPECT_EQ(history().back(), 3);
}

TEST_F(States, ResumingCutsOffWhatCameAfter) {
    run_to(16); // 0 4 8 12 16
    cyc_state_ui_open(1);
    EXPECT_EQ(cyc_state_ui_selected(), 4) << "the newest entry";
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_RETURN);
    EXPECT_STREQ(cyc_state_ui_message(), "Resumed from rewind");
    EXPECT_FALSE(cyc_state_ui_is_open());
    EXPECT_EQ(history(), (std::vector<int32_t>{0, 4, 8}));
    EXPECT_FALSE(cyc_state_ui_capture_due(11));
    EXPECT_TRUE(cyc_state_ui_capture_due(12)) << "an interval after the chosen entry";
    ASSERT_EQ(host.restored.size(), 1u);
}

} // namespace
