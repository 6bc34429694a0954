// The compatibility header over real ImGui 1.86 frames, offscreen (SDL's software renderer, no display).
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

// Tests on this fixture share one pattern: a closure draws a frame, the harness runs it, and input
// queued through ui.key, ui.click or ui.move is seen by the frames drawn after it. The assertion
// in SetUp keeps a test body from running when the harness could not start.
struct Offscreen : testing::Test {
    test::UiHarness ui{test::UiMode::Offscreen, 320, 240};
    void SetUp() override { ASSERT_TRUE(ui.ok()) << ui.error(); }
};

TEST_F(Offscreen, SoftwareRendererShowsTheWindowBackground) {
    auto draw = [] {
        ImGui::SetNextWindowPos(ImVec2(40, 40));
        ImGui::SetNextWindowSize(ImVec2(240, 160));
        ImGui::Begin("Plain", nullptr, ImGuiWindowFlags_NoTitleBar);
        ImGui::End();
    };
    // The window is drawn once before the capture, so the picture shows a window that already
    // exists and not its first appearance.
    ui.frame(draw);
    test::UiCapture capture = ui.frame_and_capture(draw);
    ASSERT_EQ(capture.width, 320);
    ASSERT_EQ(capture.height, 240);
    // The window spans x 40 to 280 and y 40 to 200, so the block at 150,110 lies inside it and
    // clear of its edges, while the block at 0,0 lies outside and must be plain black.
    EXPECT_TRUE(capture.region_is(150, 110, 20, 20, 0x0e0e0e, 1)) << std::hex << capture.pixel(160, 120);
    EXPECT_TRUE(capture.region_is(0, 0, 20, 20, 0x000000, 0));
}

TEST_F(Offscreen, AutoHeightChildKeepsThePreviousFramesContent) {
    float height = 0;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 230));
        ImGui::Begin("Host");
        // A child without a border gets no padding from ImGui unless AlwaysUseWindowPadding is
        // set, which is why the expected height counts the vertical padding twice.
        ImGuiCompat::BeginChild("rows", ImVec2(0, 0),
                                ImGuiChildFlags_AutoResizeY | ImGuiChildFlags_AlwaysUseWindowPadding);
        for (const char* row : {"Alpha", "Beta", "Gamma"}) {
            ImGui::Dummy(ImVec2(100, 30));
            (void)row;
        }
        // Read before EndChild, while the child is still the current window; after it this would
        // give the height of Host.
        height = ImGui::GetCurrentWindow()->Size.y;
        ImGuiCompat::EndChild();
        ImGui::Text("Alpha");
        ImGui::Button("Go");
        ImGui::End();
    };
    const ImGuiStyle& style = ImGui::GetStyle();
    // Three rows of 30 with two gaps between them, plus padding above and below. With ImGui's
    // stock spacing of 4 and padding of 8 that is 90 + 8 + 16 = 114.
    float expected = 3 * 30 + 2 * style.ItemSpacing.y + 2 * style.WindowPadding.y;
    // The first frame has no earlier content to take a height from, so it is drawn unchecked;
    // frames 2 to 4 must then hold the same height, without growing or shrinking.
    ui.frame(draw);
    for (int frame = 2; frame <= 4; ++frame) {
        ui.frame(draw);
        EXPECT_FLOAT_EQ(height, expected) << "frame " << frame;
    }
    EXPECT_NE(ui.texts().find("Alpha"), std::string::npos) << ui.texts();
    EXPECT_NE(ui.texts().find("Go"), std::string::npos) << ui.texts();
}

// 1.86 ends the log inside EndPopup; the harness logs on, so a frame with a modal open keeps every text.
TEST_F(Offscreen, TextsKeepAModalPopupAndWhatComesAfterIt) {
    // Counts the frames drawn so far. Frame 0 creates Host and Next, frame 1 opens the popup, and
    // frame 2 draws it already open.
    int frame = 0;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(320, 240));
        ImGui::Begin("Host");
        ImGui::Text("Before");
        // Opened once both windows exist: 1.86 cannot place a window that first shows behind an open modal.
        if (frame++ == 1) ImGui::OpenPopup("Asked");
        if (ImGui::BeginPopupModal("Asked", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Text("Inside");
            ImGui::EndPopup();
        }
        ImGui::Text("After");
        ImGui::End();
        ImGui::Begin("Next");
        ImGui::Text("Last");
        ImGui::End();
    };
    ui.frames(3, draw);
    const std::string& texts = ui.texts();
    size_t at = 0;
    for (const char* text : {"Before", "Inside", "After", "Last"}) {
        // The search resumes at the previous hit, so the texts must appear in drawing order as
        // well as be present.
        size_t found = texts.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << " in:\n" << texts;
        at = found;
    }
}

// Begins a window that fills the 320 by 240 display. The caller draws into it and must call
// ImGui::End itself.
void place(const char* name) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(320, 240));
    ImGui::Begin(name);
}

TEST_F(Offscreen, TextLinkClickOpensItsAddressOnce) {
    test::RecordingUrlOpener opener;
    auto draw = [] {
        place("Links");
        ImGuiCompat::TextLinkOpenURL("Project page", "https://example.invalid/page");
        ImGui::End();
    };
    // Two frames lay the link out before its rectangle is looked up for the click.
    ui.frames(2, draw);
    test::UiItem link = ui.item("Links/Project page", draw);
    ASSERT_TRUE(link.found);
    ui.click(link.rect.GetCenter().x, link.rect.GetCenter().y);
    // More frames than one click needs, so a link that opened its address again on a later frame
    // would add a second entry and fail the comparison below.
    ui.frames(4, draw);
    EXPECT_EQ(opener.urls(), std::vector<std::string>{"https://example.invalid/page"});
}

TEST_F(Offscreen, TooltipWaitsForTheNormalDelay) {
    bool shown = false;
    auto draw = [&] {
        place("Tips");
        ImGui::Button("Hover me");
        ImGuiCompat::SetItemTooltip("Explained");
        ImGui::End();
        // ImGui keeps a window's record after it has been hidden, so finding the tooltip by name
        // is not enough; Active tells whether it was submitted in this frame.
        shown = ImGui::FindWindowByName("##Tooltip_00") && ImGui::FindWindowByName("##Tooltip_00")->Active;
    };
    ui.frames(2, draw);
    test::UiItem button = ui.item("Tips/Hover me", draw);
    ASSERT_TRUE(button.found);
    ui.move(button.rect.GetCenter().x, button.rect.GetCenter().y);
    int frames = 0;
    // The limit of 60 frames makes a tooltip that does not appear fail the assertion below instead
    // of looping for ever.
    while (!shown && frames < 60) {
        ui.frame(draw);
        ++frames;
    }
    ASSERT_TRUE(shown);
    // The button is the hovered id from the first frame on; its timer passes 0.40 s 24 frames of 1/60 s
    // later, and not one frame sooner.
    EXPECT_EQ(frames, 1 + 24);
}

TEST_F(Offscreen, EndlessBarMovesWithTimeAndRepeatsAtOneTime) {
    auto draw = [] {
        place("Bar");
        ImGuiCompat::ProgressBar(-1.0f, ImVec2(280, 20));
        ImGui::End();
    };
    ui.frame(draw);
    // Sets the clock before drawing, so the captured bar belongs to the given time.
    auto at = [&](double seconds) {
        ui.set_time(seconds);
        return ui.frame_and_capture(draw);
    };
    // Declarators are initialised from left to right, so the clock runs 2.2, 2.6 and back to 2.2.
    // The third picture can equal the first only if the bar's place follows from the time and not
    // from how many frames were drawn.
    test::UiCapture first = at(2.2), second = at(2.6), again = at(2.2);
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first == again);
    float start, end;
    // Halfway through its run the span is a quarter of the bar wide and centred: 0.5 - 0.125 =
    // 0.375 and 0.5 + 0.125 = 0.625.
    imgui_compat_indeterminate_span(0.5, &start, &end);
    EXPECT_FLOAT_EQ(start, 0.375f);
    EXPECT_FLOAT_EQ(end, 0.625f);
}

TEST(ImGuiCompat, DensityKeepsMetricsLogical) {
    // There is no harness here, so the test makes and destroys its own context. Building the atlas
    // is work on the CPU and needs no renderer.
    ImGuiContext* context = ImGui::CreateContext();
    ImFont* font = imgui_compat_add_default_font(13.0f, 2.0f);
    // ImGui fills in FontSize when the atlas is built, so the checks must come after this call.
    ImGui::GetIO().Fonts->Build();
    // The glyphs are rasterised at 13 * 2 = 26 pixels, and the font's scale must bring them back
    // to 13, so that layout does not change with the density.
    EXPECT_FLOAT_EQ(font->FontSize, 26.0f);
    EXPECT_FLOAT_EQ(font->FontSize * font->Scale, 13.0f);
    ImGui::DestroyContext(context);
}

TEST_F(Offscreen, LineHeightAtDensityTwoIsLogical) {
    ImGuiIO& io = ImGui::GetIO();
    // Clearing leaves the density-two font as the only one and so the default. This has to happen
    // between frames, because ImGui locks the atlas while a frame is open.
    io.Fonts->Clear();
    imgui_compat_add_default_font(13.0f, 2.0f);
    io.Fonts->Build();
    // The renderer still holds a texture of the old atlas; dropping it makes the backend upload
    // the rebuilt one.
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    float line = 0;
    ui.frame([&] {
        place("Dense");
        line = ImGui::GetTextLineHeight();
        ImGui::End();
    });
    EXPECT_FLOAT_EQ(line, 13.0f);
}

TEST_F(Offscreen, KeyPressedAndReleasedInOneBatchIsSeen) {
    int pressed = 0;
    auto draw = [&] {
        place("Keys");
        if (imgui_compat_key_pressed(ImGuiKey_Enter, false)) ++pressed;
        ImGui::End();
    };
    ui.frame(draw);
    // Press and release are both queued before the next frame. The three frames after it must
    // count one press: zero would mean it was lost between frames, two that it was reported again.
    ui.key(SDL_SCANCODE_RETURN);
    ui.frames(3, draw);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(ImGuiInputTextFlags_CallbackEdit, 1 << 19); // 1.86's bit, not 1.9x's 0x800000
    EXPECT_TRUE(imgui_compat_check_version());
}

// A list opens with the cursor on its chosen entry, and the Return that opens it, picks from it or (as
// Escape) closes it is used up, as is one that presses a button: the page's own Return, asked after them,
// sees none of these. Once the cursor is off, Return reaches the page.
TEST_F(Offscreen, AListOpensOnItsChoiceAndTheKeyThatPicksIsUsedUp) {
    // Without this flag ImGui does not move its cursor by keyboard, and the arrows, Return and
    // Space below would not act on the list.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    int chosen = 1, page_returns = 0, go = 0;
    bool focus = true, focus_go = false;
    ImGuiID entry[3] = {};
    auto draw = [&] {
        place("Lists");
        const char* names[] = {"A", "B", "C"};
        if (ImGui::BeginCombo("##list", names[chosen])) {
            for (int i = 0; i < 3; ++i) {
                // Passing whether this entry is the chosen one is what lets the list open with the
                // cursor on it. The ids stored below are taken while the list is open and are
                // compared with NavId later.
                if (ImGuiCompat::Selectable(names[i], i == chosen)) chosen = i;
                entry[i] = ImGui::GetItemID();
            }
            ImGui::EndCombo();
        }
        // Acts on the item submitted last, so it has to follow the combo directly. The flag is
        // cleared after one frame, or the cursor would be pulled back each time.
        if (focus) imgui_compat_focus_last_item();
        focus = false;
        if (ImGui::Button("Go")) ++go;
        if (focus_go) imgui_compat_focus_last_item();
        focus_go = false;
        // Asked after the list and the button, so that they have had their chance to use the key
        // up first.
        if (imgui_compat_key_pressed(ImGuiKey_Enter, false)) ++page_returns;
        ImGui::End();
    };
    // Three frames give the press, the release and the opening or closing of the list time to take
    // effect before the checks.
    auto tap = [&](SDL_Scancode key) {
        ui.key(key);
        ui.frames(3, draw);
    };
    ui.frames(2, draw);
    tap(SDL_SCANCODE_RETURN); // opens, on B
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(GImGui->NavId, entry[1]);
    tap(SDL_SCANCODE_RETURN); // keeps B and closes
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(chosen, 1);
    tap(SDL_SCANCODE_SPACE); // opens again, on B
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(GImGui->NavId, entry[2]);
    tap(SDL_SCANCODE_RETURN); // picks C
    EXPECT_EQ(chosen, 2);
    tap(SDL_SCANCODE_RETURN); // opens, on C
    EXPECT_EQ(GImGui->NavId, entry[2]);
    tap(SDL_SCANCODE_ESCAPE); // closes, C kept
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(chosen, 2);
    // Four Returns so far, two that opened the list and two that picked from it, and the page saw
    // none of them.
    EXPECT_EQ(page_returns, 0);
    focus_go = true; // a button that Return presses
    // The cursor moves to the button in this frame, so it must be drawn before Return is tapped.
    ui.frame(draw);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(go, 1);
    EXPECT_EQ(page_returns, 0);
    imgui_compat_nav_let_go();
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(page_returns, 1);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
}

TEST(UiFakes, ModProviderLogsTheCallingThread) {
    test::FakeModProvider fake;
    ZorvatLauncherCModProvider& p = fake.table;
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        p.commit_async(
            p.user, "/game.nes", [](void*, float, const char*) { return 1; }, nullptr);
    });
    // Joining first makes sure that worker is set and that the worker's call is logged ahead of
    // the commit made here.
    thread.join();
    p.commit(p.user, "/game.nes");
    std::vector<test::FakeCall> calls = fake.log.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].slot, "commit_async");
    EXPECT_EQ(calls[0].thread, worker);
    EXPECT_EQ(calls[1].thread, std::this_thread::get_id());
    // Clearing a slot sets its function pointer in the table to null; the result tells whether the
    // name is known.
    EXPECT_TRUE(fake.clear_slot("preset_delete"));
    EXPECT_EQ(p.preset_delete, nullptr);
    EXPECT_FALSE(fake.clear_slot("no_such_slot"));
}

TEST(UiFakes, NetplaySlotsSwitchAndAnswer) {
    test::FakeNetplay fake;
    ZorvatLauncherCNetplayCallbacks& n = fake.table;
    fake.match[0] = 1;
    fake.match[140] = 42;
    uint8_t record[248] = {};
    EXPECT_EQ(n.take_match(n.user_data, record), 1);
    EXPECT_EQ(record[140], 42);
    // The answer is looked up by slot name and becomes the callback's return value, while
    // parse_error is what it writes to the caller's buffer.
    fake.answers["parse_launch_record"] = 7;
    fake.parse_error = "bad record";
    char error[512] = "";
    EXPECT_EQ(n.parse_launch_record(n.user_data, "text", error, sizeof error), 7);
    EXPECT_STREQ(error, "bad record");
    // Here 944 selects parse_launch_record: switching it off nulls the pointer, and switching it
    // on puts a callback back.
    fake.set_slot(944, false);
    EXPECT_EQ(n.parse_launch_record, nullptr);
    fake.set_slot(944, true);
    EXPECT_NE(n.parse_launch_record, nullptr);
    EXPECT_NE(n.slot_168, nullptr);
    // The log holds the calls made through the table, in order; switching a slot off and on adds
    // nothing.
    EXPECT_EQ(fake.log.slots(), (std::vector<std::string>{"take_match", "parse_launch_record"}));

    // A record handed in with a byte set is counted; a failing index fills nothing.
    NetplayLobbyRow row{};
    fake.lobbies.resize(2);
    // The number after the hash is the index that fails, so lobby 0 is still filled and lobby 1 is
    // refused.
    fake.fails = {"lobby_get#1"};
    EXPECT_EQ(n.lobby_get(n.user_data, 0, &row), 1);
    EXPECT_EQ(n.lobby_get(n.user_data, 1, &row), 0);
    EXPECT_EQ(fake.dirty_records, 0);
    row.kind = 1;
    n.lobby_get(n.user_data, 0, &row);
    EXPECT_EQ(fake.dirty_records, 1);
    EXPECT_TRUE(fake.clear_slot("signin_state"));
    EXPECT_EQ(n.signin_state, nullptr);
    // A script changes the table under one name: this one removes begin_signin and leaves connect
    // in place.
    EXPECT_TRUE(fake.script("no-signin"));
    EXPECT_EQ(n.begin_signin, nullptr);
    EXPECT_NE(n.connect, nullptr);
}

} // namespace
