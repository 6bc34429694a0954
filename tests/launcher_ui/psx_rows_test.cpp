// The disc console's runtime rows over a fake provider that publishes "psx.runtime.settings": which card or
// heading each option belongs to, and the enhancement packages drawn as groups with their switches.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/window/launcher_theme.h"
#include "tests/launcher_ui/psx_runtime_fake.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_harness.h"

namespace {

using psx_test::feature;
using psx_test::option;
using PsxRows = psx_test::PsxFixture;

// Every option is tried against all of these names, so one that fits two cards, or none, fails the
// test. A card missing from this list would go unchecked.
const char* const kClasses[] = {"PGXP",    "PGXP tuning", "Audio", "Input",  "Picture",
                                "Display", "System",      "Image", "Effects"};

// The rules run in order and the first match wins, so moving one ahead of another can send an
// option to a different card.
TEST(PsxRuntimeRows, EachOptionFallsIntoTheFirstClassThatFits) {
    struct Case {
        const char* section;
        const char* id;
        bool pgxp_feature; // the runtime publishes a "pgxp" feature
        const char* card;
    };
    // The same id shows the order: "video.pgxp_vertex_cache" is "PGXP" in the pgxp feature, "PGXP
    // tuning" in display while a pgxp feature exists, and "Display" without one. Effects takes
    // what no rule claims, such as "videox.fast_boot", whose prefix is only close to "video.".
    const Case cases[] = {
        {"pgxp", "video.pgxp_vertex_cache", true, "PGXP"}, // rule 1 before rule 2
        {"pgxp", "audio.reverb", true, "PGXP"},
        {"display", "video.pgxp_vertex_cache", true, "PGXP tuning"},
        {"general", "audio.reverb", false, "Audio"},
        {"general", "controller.rumble", false, "Input"},
        {"display", "video.geometry_correction", false, "Picture"},
        {"display", "video.perspective_texturing", false, "Picture"},
        {"display", "video.pgxp_vertex_cache", false, "Display"},
        {"general", "video.fast_boot", false, "System"},
        {"general", "video.low_latency_input", false, "System"},
        {"general", "runtime.cpu_clock", false, "System"},
        {"general", "memcard.autosave", false, "System"},
        {"display", "video.dithering", false, "Image"},
        {"display", "video.fov_scale", false, "Image"},
        {"display", "video.bloom", false, "Effects"},
        {"display", "videox.fast_boot", false, "Effects"},
        {"general", "audio", false, "Effects"}, // no dot: not the audio prefix
    };
    for (const Case& c : cases) {
        PsxRows rows;
        // The feature publishes a single option, so a card's row count is either 1 or 0 and can be
        // compared as a yes or no.
        rows.fake.features = {feature(kPsxSettingsPackage, c.section, "Runtime", "", 1)};
        // In the "pgxp" cases the feature under test already is the pgxp one, so a second is not
        // added.
        if (c.pgxp_feature && strcmp(c.section, "pgxp") != 0)
            rows.fake.features.push_back(feature(kPsxSettingsPackage, "pgxp", "PGXP", "", 0));
        rows.fake.options[c.section] = {option(c.id, "Option")};
        // With false as the last argument the rows are counted and not drawn, which is why no
        // frame is needed here.
        for (const char* card : kClasses)
            EXPECT_EQ(psx_runtime_rows(rows.m, c.section, card, nullptr, false), strcmp(card, c.card) == 0)
                << c.section << " " << c.id << " on " << card;
    }
}

// An option goes on a card when its group is empty or is the feature's own group or name; any
// other group makes a heading.
TEST(PsxRuntimeRows, CardsTakeTheFeaturesOwnGroupsAndHeadingsTheOthers) {
    PsxRows rows;
    // The other package's feature comes first and has the same id, so a lookup by id alone would
    // stop at the wrong one.
    rows.fake.features = {feature("psx.other", "general", "Elsewhere", "", 9),
                          feature(kPsxSettingsPackage, "general", "General", "Runtime", 7)};
    std::vector<ZorvatLauncherCModOption> list = {
        option("audio.a", "A"),
        option("audio.b", "B", "Runtime"),
        option("audio.c", "C", "General"),
        option("audio.d", "D", "Tuning"),
        option("audio.e", "E", "Tuning"),
        option("audio.f", "F", "Other"),
        option("audio.g", "G", "Tuning"),
    };
    // Index 4 is E, one of the three options under "Tuning", which leaves D and G.
    list[4].hidden = 1;
    rows.fake.options["general"] = list;
    // A has no group, B carries the feature's group "Runtime" and C its name "General": three
    // rows.
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", "Audio", nullptr, false), 3);
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", "Audio", "Tuning", false), 2)
        << "the hidden one is left out";
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", nullptr, "Other", false), 1) << "the card is ignored";
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", nullptr, "Runtime", false), 0) << "the feature's own group";
    // With neither a card nor a heading to match, nothing is taken.
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", nullptr, nullptr, false), 0);
    EXPECT_EQ(psx_runtime_rows(rows.m, "display", "Audio", nullptr, false), 0) << "no such feature";

    ZorvatLauncherCModFeature found{};
    ASSERT_TRUE(psx_feature(rows.m, "general", &found));
    EXPECT_STREQ(found.package_id, kPsxSettingsPackage) << "another package's feature of that id is skipped";
    EXPECT_FALSE(psx_has_pgxp_page(rows.m));
    // Publishing the feature is enough for the page to exist; no options are given for it.
    rows.fake.features.push_back(feature(kPsxSettingsPackage, "pgxp", "PGXP"));
    EXPECT_TRUE(psx_has_pgxp_page(rows.m));

    // A provider whose feature list fails has no rows, nor one without the option slot.
    rows.fake.answers["feature_get"] = 0;
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", "Audio", nullptr, false), 0);
    EXPECT_FALSE(psx_has_pgxp_page(rows.m));
    // With the normal answer back, the three rows return at once, so a failed read leaves nothing
    // behind that would hide them.
    rows.fake.answers.erase("feature_get");
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", "Audio", nullptr, false), 3);
    // Asserted because the zero expected next would mean little if the slot had not really been
    // removed.
    ASSERT_TRUE(rows.fake.clear_slot("feature_option_get"));
    EXPECT_EQ(psx_runtime_rows(rows.m, "general", "Audio", nullptr, false), 0);
}

// The same box is clicked twice in the same place with only the verdict changed in between, so the
// verdict alone explains the difference.
TEST(PsxRuntimeRows, DrawnRowsChangeOptionsOnlyWhileModsMayChange) {
    PsxRows rows;
    rows.fake.features = {feature(kPsxSettingsPackage, "general", "General", "", 1)};
    rows.fake.options["general"] = {option("audio.reverb", "Reverb")};
    const auto draw = rows.drawer([&] { psx_runtime_rows(rows.m, "general", "Audio", nullptr, true); });
    rows.ui.frames(2, draw);
    EXPECT_NE(rows.ui.texts().find("Reverb"), std::string::npos) << rows.ui.texts();
    // The box is found by the ids it is nested under: package, feature, option and then the
    // widget. A change to that nesting in the drawing code has to be repeated here.
    const test::UiItem box = rows.item({kPsxSettingsPackage, "general", "audio.reverb", "##boolean"}, draw);
    ASSERT_TRUE(box.found);

    rows.m->disc_verdict = 0; // the image is not verified: nothing may change
    rows.click(box, draw);
    EXPECT_TRUE(rows.calls("feature_set_option").empty());
    rows.m->disc_verdict = 1;
    rows.click(box, draw);
    // Two clicks but one call: the first, made while nothing could change, was dropped and not
    // kept for later.
    EXPECT_EQ(rows.calls("feature_set_option"),
              (std::vector<std::string>{"psx.runtime.settings|general|audio.reverb|true"}));
}

// The add-on starts switched off with one option, and rewind starts switched on with none, so the
// test covers turning a feature on directly and turning one off through a question.
TEST(PsxPackageGroup, OneGroupPerFeatureWithItsSwitchOptionsAndStatus) {
    PsxRows rows;
    ZorvatLauncherCModFeature pgxp = feature("psx.enhancement.pgxp", "cpu", "PGXP CPU", "", 1, 0);
    snprintf(pgxp.status, sizeof pgxp.status, "Needs a restart");
    ZorvatLauncherCModFeature rewind = feature("psx.feature.rewind", "rewind", "Rewind", "", 0, 1);
    // A text here is what makes the switch ask first; the add-on has none and switches directly.
    snprintf(rewind.confirmation, sizeof rewind.confirmation, "Rewinding costs memory.");
    // The feature in the middle shares the id "cpu" with the add-on but comes from another
    // package, so the groups have to be picked by package.
    rows.fake.features = {pgxp, feature("psx.other", "cpu", "Not this one"), rewind};
    rows.fake.options["cpu"] = {option("precise_culling", "Precise culling")};
    const auto draw = rows.drawer([&] {
        psx_package_group(rows.m, "psx.enhancement.pgxp");
        psx_package_group(rows.m, "psx.feature.rewind");
    });
    rows.ui.frames(2, draw);
    const std::string texts = rows.ui.texts();
    EXPECT_NE(texts.find("PGXP CPU"), std::string::npos) << texts;
    EXPECT_NE(texts.find("CPU/culling add-on"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Enabled"), std::string::npos) << "the rewind switch's label";
    EXPECT_EQ(texts.find("Not this one"), std::string::npos);

    // The option of a feature that is off does nothing; its status shows over it.
    const test::UiItem culling =
        rows.item({"psx.enhancement.pgxp", "cpu", "precise_culling", "##boolean"}, draw);
    ASSERT_TRUE(culling.found);
    // Only hovering brings up the status, and the tooltip needs a few frames to appear.
    rows.ui.move(culling.rect.GetCenter().x, culling.rect.GetCenter().y);
    rows.ui.frames(3, draw);
    EXPECT_NE(rows.ui.texts().find("Needs a restart"), std::string::npos) << rows.ui.texts();
    // Mods may change at this point; the option is blocked only because its feature is off.
    rows.click(culling, draw);
    EXPECT_TRUE(rows.calls("feature_set_option").empty());

    // The add-on's switch explains itself and switches at once.
    const test::UiItem on = rows.item({"psx.enhancement.pgxp", "cpu", "##enabled"}, draw);
    ASSERT_TRUE(on.found);
    rows.ui.move(on.rect.GetCenter().x, on.rect.GetCenter().y);
    rows.ui.frames(3, draw);
    EXPECT_NE(rows.ui.texts().find("Precise culling can change game math."), std::string::npos);
    rows.click(on, draw);
    // The trailing 1 means on. The call goes out from the click itself, with no dialog between.
    EXPECT_EQ(rows.calls("feature_enable"), (std::vector<std::string>{"psx.enhancement.pgxp|cpu|1"}));
    // The click that did nothing before now sets the option, because the feature has just been
    // enabled.
    rows.click(culling, draw);
    EXPECT_EQ(rows.calls("feature_set_option"),
              (std::vector<std::string>{"psx.enhancement.pgxp|cpu|precise_culling|true"}));

    // A feature with a confirmation text asks first.
    const test::UiItem off = rows.item({"psx.feature.rewind", "rewind", "##enabled"}, draw);
    // Rewind is on, so this click asks to turn it off.
    rows.click(off, draw);
    // The count is still 1, from the add-on's switch: the request waits in the modal state and the
    // provider has not been called.
    EXPECT_EQ(rows.calls("feature_enable").size(), 1u);
    EXPECT_EQ(rows.m->modals.mod_change, 1);
    // Zero records the direction asked for, off, so that the dialog knows what to carry out.
    EXPECT_EQ(rows.m->modals.mod_change_enable, 0);
    EXPECT_STREQ(rows.m->modals.mod_change_text, "Rewinding costs memory.");

    // While mods may not change, the switches are greyed.
    rows.m->modals.mod_change = 0;
    rows.m->disc_verdict = 0;
    // The rows are drawn again with the new verdict before the click, so that the switches are
    // already greyed when it arrives.
    rows.ui.frames(2, draw);
    // The add-on's switch has no confirmation and would call the provider at once, so an unchanged
    // count shows that the click was refused.
    rows.click(on, draw);
    EXPECT_EQ(rows.calls("feature_enable").size(), 1u);
}

} // namespace
