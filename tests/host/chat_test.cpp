// Chat effects frame by frame, and the overlay read back from SDL's software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "host/window/cyc_chat.h"
#include "mods/cyc_mod.h"
#include "mods/mod_plugins.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"

namespace {

// The overlay's canvas, kept across draws as the window keeps it.
CycChatCanvas s_canvas;

class Chat : public testing::Test {
protected:
    void SetUp() override {
        test::boot(test::InesImage{}.with_code({0x4C, 0x00, 0xF0})); // jmp *
        chat_reset();
        chat_activate();
    }
    void TearDown() override { chat_reset(); }

    ChatPadEffect& pad(int kind, uint8_t mask, int32_t frames) {
        cyc_chat.pad[0] = {.active = 1, .kind = kind, .mask = mask, .frames_left = frames, .label = ""};
        return cyc_chat.pad[0];
    }
    ChatRamEffect& ram(int32_t operation, int32_t value, int32_t frames) {
        cyc_chat.ram[0] = {};
        cyc_chat.ram[0] = {.active = 1,
                           .address = 0x0042,
                           .operation = operation,
                           .value = value,
                           .minimum = 0,
                           .maximum = 255,
                           .frames_left = frames,
                           .period = 1,
                           .condition_address = -1};
        return cyc_chat.ram[0];
    }
    static uint8_t peek(uint16_t address) {
        uint8_t value = 0;
        EXPECT_TRUE(cyc_mod_peek_ok(address, &value));
        return value;
    }
};

TEST_F(Chat, RegistersBeforeMainUnderItsId) {
    const auto& plugins = NESZorvat::registered_plugins();
    const auto found = plugins.find("neszorvat.twitch-chat");
    ASSERT_NE(found, plugins.end());
    EXPECT_EQ(found->second, &chat_activate);
    const auto& resets = NESZorvat::reset_callbacks();
    EXPECT_NE(std::find(resets.begin(), resets.end(), &chat_reset), resets.end());
}

TEST_F(Chat, BeforeActivationThePadPassesAndEffectsAreCleared) {
    chat_reset();
    cyc_mod_poke(0x42, 0);
    pad(0, 0x10, 5);
    ram(0, 9, 5);
    EXPECT_EQ(cyc_chat_frame(&cyc_chat, 0x41), 0x41);
    EXPECT_EQ(cyc_chat.pad[0].active, 0);
    EXPECT_EQ(cyc_chat.ram[0].active, 0);
    EXPECT_EQ(peek(0x42), 0);
}

TEST_F(Chat, PadEffectsByKind) {
    // Hold: Start on exactly 3 frames.
    pad(0, 0x10, 3);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(cyc_chat_frame(&cyc_chat, 0x01), frame < 3 ? 0x11 : 0x01) << frame;

    // Pulse of 32 frames: pressed while frames left is 32, 23..16 and 7..1.
    pad(1, 0x80, 32);
    for (int left = 32; left >= 1; --left) {
        const bool pressed = left == 32 || (left <= 23 && left >= 16) || left <= 7;
        EXPECT_EQ(cyc_chat_frame(&cyc_chat, 0), pressed ? 0x80 : 0) << "frames left " << left;
    }
    EXPECT_EQ(cyc_chat.pad[0].active, 0);

    // Block takes buttons away.
    pad(2, 0x81, 1);
    EXPECT_EQ(cyc_chat_frame(&cyc_chat, 0xC3), 0x42);

    // Mirror 0x0F swaps Left with Right and Up with Down and leaves the rest.
    struct Case {
        int32_t in, out;
    };
    for (const Case c : {Case{0x02, 0x01},
                         {0x01, 0x02},
                         {0x08, 0x04},
                         {0x04, 0x08},
                         {0xF0 | 0x02 | 0x08, 0xF0 | 0x01 | 0x04},
                         {0x03, 0x03},
                         {0xF0, 0xF0}}) {
        pad(3, 0x0F, 1);
        EXPECT_EQ(cyc_chat_frame(&cyc_chat, c.in), c.out) << std::hex << c.in;
    }
    // A mask of the horizontal bits only leaves Up and Down alone.
    pad(3, 0x01, 1);
    EXPECT_EQ(cyc_chat_frame(&cyc_chat, 0x0A), 0x09);
}

TEST_F(Chat, MemoryEffectsByOperation) {
    cyc_mod_poke(0x42, 250);
    ram(1, 10, 1);
    cyc_chat_frame(&cyc_chat, 0);
    EXPECT_EQ(peek(0x42), 255); // add stops at the maximum

    struct Case {
        int32_t operation, value;
        uint8_t before, after;
    };
    for (const Case c :
         {Case{0, 0x37, 0x11, 0x37}, {1, -20, 10, 0}, {2, 0x0F, 0x30, 0x3F}, {7, 0x0F, 0x3C, 0x0C}}) {
        cyc_mod_poke(0x42, c.before);
        ram(c.operation, c.value, 1);
        cyc_chat_frame(&cyc_chat, 0);
        EXPECT_EQ(peek(0x42), c.after) << "operation " << c.operation;
    }
}

TEST_F(Chat, AFailedConditionStillCountsDown) {
    cyc_mod_poke(0x42, 250);
    cyc_mod_poke(0x10, 1);
    ChatRamEffect& e = ram(1, 10, 2);
    e.condition_address = 0x10;
    e.condition_value = 2;
    cyc_chat_frame(&cyc_chat, 0);
    EXPECT_EQ(peek(0x42), 250);
    EXPECT_EQ(cyc_chat.ram[0].frames_left, 1);
    cyc_mod_poke(0x10, 2);
    cyc_chat_frame(&cyc_chat, 0);
    EXPECT_EQ(peek(0x42), 255);
    EXPECT_EQ(cyc_chat.ram[0].active, 0);
    // A condition on an address that cannot be read never holds.
    ChatRamEffect& unreadable = ram(0, 1, 1);
    unreadable.condition_address = 0x2002;
    cyc_chat_frame(&cyc_chat, 0);
    EXPECT_EQ(peek(0x42), 255);
    // Writes outside RAM are refused and ignored.
    ChatRamEffect& rom = ram(0, 1, 1);
    rom.address = 0x8000;
    const uint8_t before = cyc_mod_peek(0x8000);
    cyc_chat_frame(&cyc_chat, 0);
    EXPECT_EQ(cyc_mod_peek(0x8000), before);
}

TEST_F(Chat, APeriodOfThreeActsOnTheFirstFourthAndSeventhFrames) {
    ChatRamEffect& e = ram(1, 1, 7);
    e.period = 3;
    std::vector<int> acted;
    for (int frame = 1; frame <= 9; ++frame) {
        const uint8_t before = peek(0x42);
        cyc_chat_frame(&cyc_chat, 0);
        if (peek(0x42) != before) acted.push_back(frame);
    }
    EXPECT_EQ(acted, (std::vector<int>{1, 4, 7}));
}

// A software renderer over a surface of its own, cleared to a colour. The overlay's texture belongs to the
// renderer it was made with and goes with it, so a canvas that ends takes it out of the overlay's canvas too:
// a later renderer at the same address must not find it there.
struct Canvas {
    Canvas(int width, int height, uint32_t clear = 0xFF000000)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {
        SDL_SetRenderDrawColor(renderer, (clear >> 16) & 255, (clear >> 8) & 255, clear & 255, 255);
        SDL_RenderClear(renderer);
    }
    ~Canvas() {
        if (s_canvas.renderer == renderer) {
            s_canvas.texture = nullptr;
            s_canvas.renderer = nullptr;
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    uint32_t at(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    }
    // Pixels of row y that differ from the clear colour.
    int marked(int y) const {
        int count = 0;
        for (int x = 0; x < surface->w; ++x)
            count += at(x, y) != at(0, 0);
        return count;
    }
    bool blank() const {
        for (int y = 0; y < surface->h; ++y)
            if (marked(y)) return false;
        return true;
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

class ChatOverlay : public testing::Test {
protected:
    void SetUp() override {
        chat_reset();
        chat_activate();
    }
    void TearDown() override { chat_reset(); }

    // A poll with votes 3, 1 and 0, at the top, live for a minute.
    static void poll() {
        cyc_chat.poll = {};
        std::strcpy(cyc_chat.poll.title, "Next level?");
        std::strcpy(cyc_chat.poll.options[0], "forest");
        std::strcpy(cyc_chat.poll.options[1], "cave");
        std::strcpy(cyc_chat.poll.options[2], "lake");
        cyc_chat.poll.votes[0] = 3;
        cyc_chat.poll.votes[1] = 1;
        cyc_chat.poll.option_count = 3;
        cyc_chat.poll.winner = -1;
        cyc_chat.poll.start = SDL_GetTicks();
        cyc_chat.poll.duration = 60000;
    }
    // A system line of `colour` that has `left` ms to live.
    static void message(uint32_t left, uint32_t colour = 0xFFFFFF) {
        cyc_chat.msg[0] = {};
        std::strcpy(cyc_chat.msg[0].text, "HELLO");
        cyc_chat.msg[0].colour = colour;
        cyc_chat.msg[0].duration = 10000;
        cyc_chat.msg[0].start = SDL_GetTicks() - (10000 - left);
        cyc_chat.msg_next = 1;
        cyc_chat.msg_count = 1;
    }
    // The alpha of an overlay pixel, from the same scene over black and over white, with the one line `left`
    // ms from its end at each draw (the overlay reads the wall clock: a slow canvas must not age the line).
    static int alpha_at(int x, int y, uint32_t left) {
        Canvas black(640, 360, 0xFF000000), white(640, 360, 0xFFFFFFFF);
        message(left);
        cyc_chat_draw(&cyc_chat, &s_canvas, black.renderer);
        message(left);
        cyc_chat_draw(&cyc_chat, &s_canvas, white.renderer);
        return 255 - static_cast<int>((white.at(x, y) & 0xFF) - (black.at(x, y) & 0xFF));
    }
};

TEST_F(ChatOverlay, ScaleAndSizeFollowTheOutput) {
    poll();
    {
        Canvas canvas(1920, 1080);
        cyc_chat_draw(&cyc_chat, &s_canvas, canvas.renderer);
        // Scale 3, 640 x 360 overlay pixels: the 248-pixel panel is centred at overlay column 196.
        const int row = 2 * 3;
        EXPECT_EQ(canvas.at(587, row), 0u);
        EXPECT_NE(canvas.at(588, row), 0u);
        EXPECT_NE(canvas.at(588 + 744 - 1, row), 0u);
        EXPECT_EQ(canvas.at(588 + 744, row), 0u);
    }
    {
        Canvas canvas(100, 100);
        cyc_chat_draw(&cyc_chat, &s_canvas,
                      canvas.renderer); // a 100 x 100 overlay at scale 1: the panel is wider than it
        EXPECT_NE(canvas.at(0, 2), 0u);
        EXPECT_NE(canvas.at(99, 2), 0u);
    }
    for (const SDL_Point size : {SDL_Point{63, 200}, SDL_Point{200, 63}}) {
        Canvas canvas(size.x, size.y);
        cyc_chat_draw(&cyc_chat, &s_canvas, canvas.renderer);
        EXPECT_TRUE(canvas.blank()) << size.x << "x" << size.y;
    }
}

TEST_F(ChatOverlay, NothingBeforeActivation) {
    poll();
    message(5000);
    chat_reset();
    poll();
    message(5000);
    Canvas canvas(640, 360);
    cyc_chat_draw(&cyc_chat, &s_canvas, canvas.renderer);
    EXPECT_TRUE(canvas.blank());
}

TEST_F(ChatOverlay, PollBarsShareTheirWidth) {
    poll();
    Canvas canvas(640, 360); // scale 1
    cyc_chat_draw(&cyc_chat, &s_canvas, canvas.renderer);
    const int left = (640 - 248) / 2;
    const uint32_t panel = canvas.at(left + 1, 20);
    ASSERT_NE(panel, 0u);
    for (const auto& [option, width] : {std::pair{0, 180}, {1, 60}, {2, 0}}) {
        const int row = 14 + 12 * option; // the bar's first row, above the text
        int bar = 0;
        for (int x = left; x < left + 248; ++x)
            bar += canvas.at(x, row) != panel;
        EXPECT_EQ(bar, width) << "option " << option;
    }
    // The leader's text is white while undecided, the others grey.
    auto brightest = [&](int option) {
        uint32_t best = 0;
        for (int x = left + 4; x < left + 244; ++x)
            for (int y = 15 + 12 * option; y < 23 + 12 * option; ++y)
                best = std::max(best, canvas.at(x, y) & 0xFF);
        return best;
    };
    EXPECT_EQ(brightest(0), 255u);
    EXPECT_LT(brightest(1), 220u);
    EXPECT_LT(brightest(2), 220u);
}

TEST_F(ChatOverlay, MessagesFadeOverTheirLastSecond) {
    // One line: its band runs over rows base - 13 .. base - 4, with base = 360 - 10 = 350.
    EXPECT_NEAR(alpha_at(5, 340, 5000), 150, 1);
    EXPECT_NEAR(alpha_at(5, 340, 500), 127 * 150 / 255, 1); // the band at message alpha 127
    message(3);
    Canvas canvas(640, 360);
    cyc_chat_draw(&cyc_chat, &s_canvas, canvas.renderer);
    EXPECT_TRUE(canvas.blank());
    // White on white stays white where the text lies over its band.
    message(5000);
    Canvas white(640, 360, 0xFFFFFFFF);
    cyc_chat_draw(&cyc_chat, &s_canvas, white.renderer);
    int whitest = 0;
    for (int x = 6; x < 46; ++x)
        for (int y = 338; y < 346; ++y)
            whitest += white.at(x, y) == 0xFFFFFF;
    EXPECT_GT(whitest, 0);
}

TEST_F(ChatOverlay, EffectLabelsListTheirSeconds) {
    cyc_chat.pad[0] = {.active = 1, .kind = 0, .mask = 0x10, .frames_left = 61, .label = "START"};
    Canvas canvas(640, 360);
    cyc_chat_draw(&cyc_chat, &s_canvas, canvas.renderer);
    // "START 2s": 8 characters from column 640 - 6 - 64, over a box from row 2 to row 13.
    EXPECT_EQ(canvas.marked(1), 0);
    EXPECT_EQ(canvas.marked(2), 640 - 4 - (640 - 6 - 64 - 3) + 1);
    EXPECT_EQ(canvas.at(640 - 3, 5), 0u);
    cyc_chat.pad[0].label[0] = 0;
    Canvas unlabeled(640, 360);
    cyc_chat_draw(&cyc_chat, &s_canvas, unlabeled.renderer);
    EXPECT_TRUE(unlabeled.blank());
}

} // namespace
