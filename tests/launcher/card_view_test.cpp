// The card manager's view of a slot: rebuilt from the card service's description, kept as our own copy.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "launcher/pages/cards/card_view.h"
#include "tests/support/ui_fakes.h"

namespace {

using test::FakeCardService;

// Each text is derived from the title, so "S2" gives the file "BASLUS-S2" and a check can tell
// whose field it reads. `frames` sets just the count: the pixels of all three frames are filled
// either way, so a view that ignored the count would show extra frames.
FakeCardService::Save save_named(const std::string& title, uint32_t blocks = 1, uint32_t frames = 1) {
    FakeCardService::Save save;
    save.file = "BASLUS-" + title;
    save.title = save.raw_title = title;
    save.region = "America";
    save.game_id = "SLUS-" + title;
    save.block_count = blocks;
    save.frame_count = frames;
    // Each pixel encodes its own place: opaque alpha, the frame in bits 16 and up, the index in
    // the low byte. Pixel 255 of frame 1 is 0xFF0100FF, so a swapped frame or a wrong offset shows
    // in the value.
    for (uint32_t f = 0; f < 3; ++f)
        for (uint32_t p = 0; p < 256; ++p)
            save.frames[f][p] = 0xFF000000u | (f << 16) | p;
    return save;
}

// The service answering for slot 0, a handle from it, and a view rebuilt once.
struct Service {
    // The handle comes from the fake's table and goes back to it in the destructor body, which
    // runs before the members are destroyed, so `fake` is still whole at that point.
    FakeCardService fake;
    void* handle = nullptr;
    cardview::View view;
    Service() {
        // Only slot 0 is set up as a loaded, valid and writable card. A test that uses slot 1
        // fills in what it needs itself.
        fake.slots[0].loaded = fake.slots[0].valid = fake.slots[0].structure_ok = fake.slots[0].writable = 1;
        fake.slots[0].path = "cards/a.mcd";
        handle = fake.table.create();
    }
    ~Service() { fake.table.destroy(handle); }
    // The same view is passed on every call, so whatever an earlier rebuild left in it is there
    // when the next one starts.
    bool rebuild(int slot = 0) { return cardview::rebuild(view, &fake.table, handle, slot); }
};

// One change to the card between two rebuilds: `card` edits the fake slot after the first, and
// `check` looks at the view after the second.
struct RebuildCase {
    const char* name;
    std::function<void(FakeCardService::Slot&)> card;
    int32_t selection; // held before the rebuild
    std::function<void(const cardview::View&)> check;
};

TEST(CardView, RebuildCopiesTheDescriptionStepByStep) {
    const RebuildCase cases[] = {
        {"null path and reason: no card, an available slot",
         [](FakeCardService::Slot& s) {
             // Resetting gives the service no text at all, which is a different input from an
             // empty string; the view must turn it into an empty string of its own.
             s.path.reset();
             s.reason.reset();
             // The slot stays loaded, so this one flag has to show up twice in the view:
             // `writable` false and `read_only` true.
             s.writable = 0;
         },
         -1,
         [](const cardview::View& v) {
             EXPECT_TRUE(v.path.empty());
             EXPECT_TRUE(v.reason.empty());
             EXPECT_TRUE(v.read_only);
             EXPECT_FALSE(v.writable);
         }},
        {"flags, counts, revision and the reason",
         [](FakeCardService::Slot& s) {
             s.reason = "The card file is missing.";
             s.dirty = 1;
             // `structure_ok` stays set while `valid` is cleared, which shows that the two flags
             // are carried over separately.
             s.valid = 0;
             s.free_blocks = 11;
             // The value needs more than 32 bits; a copy through a 32-bit field would leave
             // 0x34567890.
             s.revision = 0x1234567890ull;
             // 0xC005 sets bits 0, 2, 14 and 15, and the check expects just blocks 0, 2 and 14.
             s.used_blocks = 0xC005; // bit 15 is no block
         },
         -1,
         [](const cardview::View& v) {
             EXPECT_EQ(v.path, "cards/a.mcd");
             EXPECT_EQ(v.reason, "The card file is missing.");
             EXPECT_TRUE(v.loaded && v.dirty && v.writable && !v.read_only);
             EXPECT_FALSE(v.card.valid);
             EXPECT_TRUE(v.card.structure_ok);
             EXPECT_EQ(v.card.free_blocks, 11);
             EXPECT_EQ(v.revision, 0x1234567890ull);
             std::vector<int> used;
             for (int i = 0; i < cardview::kBlocks; ++i)
                 if (v.card.used[i]) used.push_back(i);
             EXPECT_EQ(used, (std::vector<int>{0, 2, 14}));
         }},
        {"an empty problem adds no line", [](FakeCardService::Slot& s) { s.problem = ""; }, -1,
         [](const cardview::View& v) { EXPECT_TRUE(v.card.problems.empty()); }},
        {"a problem is the only line",
         [](FakeCardService::Slot& s) { s.problem = "Block 4 is chained twice."; }, -1,
         [](const cardview::View& v) {
             // The first rebuild already stored "Old fault", so this also proves that the list is
             // replaced and not added to.
             EXPECT_EQ(v.card.problems, (std::vector<std::string>{"Block 4 is chained twice."}));
         }},
        {"5 -> 3 saves drop a selection of 3", [](FakeCardService::Slot& s) { s.saves.resize(3); }, 3,
         [](const cardview::View& v) { EXPECT_EQ(v.selection, -1); }},
        {"5 -> 3 saves drop a selection of 4", [](FakeCardService::Slot& s) { s.saves.resize(3); }, 4,
         [](const cardview::View& v) { EXPECT_EQ(v.selection, -1); }},
        {"5 -> 3 saves keep a selection of 2", [](FakeCardService::Slot& s) { s.saves.resize(3); }, 2,
         [](const cardview::View& v) {
             // With three saves left the valid indexes are 0 to 2, so 2 is the last selection that
             // survives and 3 the first that is dropped to -1.
             EXPECT_EQ(v.selection, 2);
             ASSERT_EQ(v.card.saves.size(), 3u);
             EXPECT_EQ(v.card.saves[2].title, "S2");
         }},
        {"two icon frames are two frames of 1,024 bytes, blocks as counted",
         [](FakeCardService::Slot& s) { s.saves = {save_named("TWO", 3, 2)}; }, -1,
         [](const cardview::View& v) {
             ASSERT_EQ(v.card.saves.size(), 1u);
             const cardview::Save& save = v.card.saves[0];
             EXPECT_EQ(save.file, "BASLUS-TWO");
             EXPECT_EQ(save.raw_title, "TWO");
             EXPECT_EQ(save.region, "America");
             EXPECT_EQ(save.game_id, "SLUS-TWO");
             EXPECT_EQ(save.size, 8192u);
             // The count of three becomes three entries. They are all zero because `save_named`
             // gives no block numbers, only how many there are.
             EXPECT_EQ(save.blocks, (std::vector<int32_t>{0, 0, 0}));
             ASSERT_EQ(save.frames.size(), 2u);
             EXPECT_EQ(sizeof save.frames[1], 1024u);
             uint32_t pixel = 0;
             // The frame is held as bytes, so the last of its 256 pixels starts at byte 4 * 255 =
             // 1020. Copying it into an integer avoids an unaligned read and uses the same byte
             // order as the writer.
             memcpy(&pixel, save.frames[1].data() + 4 * 255, 4);
             EXPECT_EQ(pixel, 0xFF0100FFu);
         }},
        {"seven icon frames are cut to the record's three",
         [](FakeCardService::Slot& s) { s.saves = {save_named("SEVEN", 1, 7)}; }, -1,
         [](const cardview::View& v) {
             ASSERT_EQ(v.card.saves.size(), 1u);
             // The record has room for three frames, so following a count of 7 would read beyond
             // its end.
             EXPECT_EQ(v.card.saves[0].frames.size(), 3u);
         }},
        {"no save list whatever the count claims",
         [](FakeCardService::Slot& s) {
             s.saves.clear();
             // The count is set apart from the list, so it can claim five saves where there are
             // none. The selection of 1 must go as well, since nothing is left to select.
             s.save_count = 5;
         },
         1,
         [](const cardview::View& v) {
             EXPECT_TRUE(v.card.saves.empty());
             EXPECT_EQ(v.selection, -1);
         }},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service and view for each case, so no case sees another's card.
        Service s;
        // Five saves, S0 to S4, and a problem text give the second rebuild old contents that it
        // has to replace.
        for (int i = 0; i < 5; ++i)
            s.fake.slots[0].saves.push_back(save_named("S" + std::to_string(i)));
        s.fake.slots[0].problem = "Old fault";
        ASSERT_TRUE(s.rebuild());
        // Set after the first rebuild, when the view holds five saves, so 3 and 4 are still good
        // selections until the card shrinks.
        s.view.selection = c.selection;
        c.card(s.fake.slots[0]);
        ASSERT_TRUE(s.rebuild());
        c.check(s.view);
    }
}

TEST(CardView, ANullAnswerLeavesTheViewExactlyAsItWas) {
    Service s;
    s.fake.slots[0].saves = {save_named("A"), save_named("B", 2, 3)};
    s.fake.slots[0].problem = "Damaged directory.";
    ASSERT_TRUE(s.rebuild());
    s.view.selection = 1;
    // A full copy taken after the selection is set, so the comparisons below cover the selection
    // along with the card's contents.
    const cardview::View before = s.view;
    // A slot that is not present makes the service answer null. The rebuild must notice this
    // before it touches the view, or a half-cleared view would differ from the copy.
    s.fake.slots[0].present = false;
    EXPECT_FALSE(s.rebuild());
    EXPECT_TRUE(s.view == before);
    // Without a `card` entry, or without a handle, nothing is asked and nothing changes.
    s.fake.slots[0].present = true;
    // The slot is present again by now, so the refusal that follows comes from the missing table
    // entry and not from a null answer.
    s.fake.clear_slot("card");
    EXPECT_FALSE(s.rebuild());
    EXPECT_FALSE(cardview::rebuild(s.view, &s.fake.table, nullptr, 0));
    EXPECT_TRUE(s.view == before);
}

// The service's texts live until its next call: the view keeps copies, not its pointers.
TEST(CardView, TheViewOutlivesTheServiceTexts) {
    Service s;
    s.fake.slots[1].path = "b.mcd";
    s.fake.slots[1].saves = {save_named("ALPHA")};
    s.fake.slots[1].reason = "Locked";
    ASSERT_TRUE(s.rebuild(1));
    // Asks the service directly, past the view, to get hold of the raw text pointer that a
    // careless view would have kept.
    const ZorvatCardInfo* old = s.fake.table.card(s.handle, 1);
    const char* old_title = old->saves[0].title;
    ASSERT_TRUE(s.rebuild(0)); // the next call spends the texts handed out before
    // The fake overwrites the five letters of "ALPHA" on its next call, so a kept pointer shows up
    // as wrong text.
    EXPECT_EQ(std::string(old_title), "#####");
    s.fake.slots[1].present = false;
    // Slot 1 now answers null, so the view still shows slot 0's card from the rebuild before.
    s.rebuild(1);
    EXPECT_EQ(s.view.path, "cards/a.mcd");
    cardview::View second;
    s.fake.slots[1].present = true;
    ASSERT_TRUE(cardview::rebuild(second, &s.fake.table, s.handle, 1));
    // Any further service call spends the texts, not just `card`. This request is run only for
    // that effect; its result is not looked at.
    ZorvatCardRequest request{ZORVAT_CARD_OP_OPEN, 0, 0, 0, 0, 0, ""};
    char error[kZorvatCardErrorSize] = {};
    s.fake.table.run(s.handle, &request, error, sizeof error);
    EXPECT_EQ(second.path, "b.mcd");
    EXPECT_EQ(second.reason, "Locked");
    ASSERT_EQ(second.card.saves.size(), 1u);
    EXPECT_EQ(second.card.saves[0].title, "ALPHA");
    EXPECT_EQ(second.card.saves[0].file, "BASLUS-ALPHA");
}

// A text without its end in reach is cut at the bound, never inside a character.
TEST(CardView, LongTextsAreCutOnACharacterBoundary) {
    Service s;
    // The filler leaves one byte below the bound, and the next character takes two. With a bound
    // of 8 there would be seven letters, then C3 as the eighth byte and A9 as the ninth. Cutting
    // at eight would keep half a character, so the whole character is dropped.
    std::string title(cardview::kMaxText - 1, 'a');
    title += "\xC3\xA9tail";
    s.fake.slots[0].saves = {save_named("x")};
    s.fake.slots[0].saves[0].title = title;
    ASSERT_TRUE(s.rebuild());
    EXPECT_EQ(s.view.card.saves[0].title, std::string(cardview::kMaxText - 1, 'a'));
}

// The u-umlaut must come out as its two UTF-8 bytes, C3 BC. The byte FF cannot occur in UTF-8, yet
// it has to pass through unchanged, because replacing it would name a different file.
TEST(CardView, Utf8BytesAreThePathsOwnBytes) {
    struct Case {
        std::filesystem::path path;
        std::string bytes;
    } const cases[] = {
        {"", ""},
        {"cards/a.mcd", "cards/a.mcd"},
        {std::filesystem::path(u8"Karten/M\u00fcller.mcd"), "Karten/M\xC3\xBCller.mcd"},
        {std::filesystem::path(std::string("odd\xFF.mcd")), "odd\xFF.mcd"}, // kept as it stands
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardview::utf8_bytes(c.path), c.bytes) << c.bytes;
}

// Every field of a request reaches the service, with a zero-filled error buffer of 1,024 bytes.
TEST(CardView, TheFakeServiceLogsEveryRequestField) {
    Service s;
    // One prepared answer for the next `run`: the result 0 and the text that the fake writes into
    // the error buffer.
    s.fake.answers = {{0, "The card is write-protected."}};
    ZorvatCardRequest request{ZORVAT_CARD_OP_SAVE_AS, 1, 0, 1, 7, 42, "/tmp/c.mcd"};
    char error[kZorvatCardErrorSize] = {};
    EXPECT_EQ(s.fake.table.run(s.handle, &request, error, sizeof error), 0);
    EXPECT_STREQ(error, "The card is write-protected.");
    // The operation comes first, so the leading 7 is SAVE_AS and the second 7 is a field of the
    // request. The path closes the line.
    EXPECT_EQ(s.fake.log.calls().back().arguments, "7|1|0|1|7|42|/tmp/c.mcd");
    EXPECT_EQ(s.fake.error_sizes, (std::vector<size_t>{1024}));
    EXPECT_EQ(s.fake.unclean_errors, 0);
    // The operations cross the service interface as plain numbers. Inserting or reordering one
    // stops the build here, where it would otherwise send the wrong operation.
    static_assert(ZORVAT_CARD_OP_OPEN == 0 && ZORVAT_CARD_OP_DISCARD == 1 && ZORVAT_CARD_OP_COPY == 2 &&
                  ZORVAT_CARD_OP_DELETE == 3 && ZORVAT_CARD_OP_IMPORT == 4 && ZORVAT_CARD_OP_EXPORT == 5 &&
                  ZORVAT_CARD_OP_SAVE == 6 && ZORVAT_CARD_OP_SAVE_AS == 7 &&
                  ZORVAT_CARD_OP_SET_PRIMARY_BACKUP == 8 && ZORVAT_CARD_OP_SET_SECONDARY_BACKUP == 9);
}

} // namespace
