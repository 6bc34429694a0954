// Presets, solar sensor, light gun and the game password, through the model and through the probe.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/files.h"
#include "tests/support/launcher_model_holder.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using Model = test::ModelHolder;

// The arguments are the save path and the password, optionally followed by a save size and the
// offset of the record. The exit code is left to the caller, since a refused password is expected
// to exit with 1.
test::ProcessResult probe_password(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {test::build_path("tests/launcher/launcher_probe").string(),
                                        "password"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::run_process(command);
}

// A separate script reads the record back, so the stored format is not judged by the code that
// wrote it. The offset is where the record starts in the file.
std::string check_record(const std::filesystem::path& file, int offset = 0) {
    return test::run_script("tests/launcher/password_record.py", {file.string(), std::to_string(offset)});
}

TEST(LauncherPassword, StoredInANewSaveFile) {
    test::TempDir folder;
    auto save = folder / "game.sav";
    test::ProcessResult run = probe_password({save.string(), "1234-5678-1234"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "1234-5678-1234\n");
    EXPECT_EQ(std::filesystem::file_size(save), 2048u);
    EXPECT_EQ(check_record(save), "1234-5678-1234\n");
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"game.sav"}); // no temporary left
}

TEST(LauncherPassword, GrowsTheSaveToHoldTheRecordAndKeepsItsBytes) {
    test::TempDir folder;
    auto save = folder / "game.sav";
    test::write_text(save, std::string(100, 'x'));
    // Spaces may stand in for the hyphens, and blanks around the text are dropped; the output
    // shows the hyphenated form.
    test::ProcessResult run = probe_password({save.string(), " 8765 4321-1111\n", "2048", "4000"});
    EXPECT_EQ(run.out, "8765-4321-1111\n");
    // The record is 22 bytes long, so at offset 4000 it ends at 4022. That is past the 2048 asked
    // for, and the file grows just far enough.
    EXPECT_EQ(std::filesystem::file_size(save), 4022u);
    EXPECT_EQ(check_record(save, 4000), "8765-4321-1111\n");
    test::Bytes bytes = test::read_bytes(save);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 100), std::string(100, 'x'));
    // The gap between the old 100 bytes and the record is filled with zeros; its first and last
    // byte are checked.
    EXPECT_EQ(bytes[100], 0);
    EXPECT_EQ(bytes[3999], 0);
}

TEST(LauncherPassword, RefusedTextsLeaveTheFileAlone) {
    test::TempDir folder;
    auto save = folder / "game.sav";
    // A valid password goes in first, so each refusal can show that the old one is still read
    // back.
    ASSERT_EQ(probe_password({save.string(), "1111-2222-3333"}).exit_code, 0);
    test::Bytes before = test::read_bytes(save);
    // The first two have the right form and differ from an accepted password only in the last
    // digit. The others are a digit short, a digit long, and wrong in a separator.
    for (const char* text :
         {"1234-5678-1239", "1234-5678-1230", "1234-5678-123", "1234-5678-12345", "1234x5678-1234"}) {
        SCOPED_TRACE(text);
        test::ProcessResult run = probe_password({save.string(), text});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "1111-2222-3333\n");
        EXPECT_EQ(test::read_bytes(save), before);
    }
}

TEST(LauncherPassword, DamagedRecordReadsAsNone) {
    test::TempDir folder;
    auto save = folder / "game.sav";
    ASSERT_EQ(probe_password({save.string(), "1234-5678-1234"}).exit_code, 0);
    test::Bytes bytes = test::read_bytes(save);
    // Byte 21 is the last of the record, which starts at 0 here. One flipped bit must make the
    // whole record count as absent.
    bytes[21] ^= 1;
    test::write_bytes(save, bytes);
    // The game info holds only a pointer, so the string needs a name and must outlive the model.
    std::string path = save.string();
    ZorvatLauncherCGameInfo game{};
    game.password_save_path = path.c_str();
    Model model(game);
    EXPECT_STREQ(model->password, "");
}

TEST(LauncherPassword, TextFormTakesTheFirstLine) {
    test::TempDir folder;
    std::string path = (folder / "password.txt").string();
    ZorvatLauncherCGameInfo game{};
    game.password_text_path = path.c_str();
    Model model(game);
    EXPECT_TRUE(launcher_model_password_commit(model.get(), "ANY TEXT 9"));
    EXPECT_EQ(test::read_text(path), "ANY TEXT 9\n");
    test::write_text(path, "FIRST\r\nSECOND\n");
    // The file was changed behind the model's back, so it has to be read again. The carriage
    // return goes along with the line end.
    launcher_model_password_reload(model.get());
    EXPECT_STREQ(model->password, "FIRST");
}

TEST(LauncherExtras, SolarAndLightGunSetters) {
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.solar_offered = 1;
    game.light_gun_offered = 1;
    game.bindings_in_settings = 1;
    Model model(game);
    launcher_model_set_solar_zip(model.get(), "  12345\t ");
    EXPECT_STREQ(model->settings.solar_zip, "12345");
    // 20 letters are cut to the 15 that are kept, A to O.
    launcher_model_set_solar_zip(model.get(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_STREQ(model->settings.solar_zip, "ABCDEFGHIJKLMNO");
    // 50 is below the range and is raised to 300; the source 7 further down ends up as 1.
    launcher_model_set_solar_full_sun(model.get(), 50);
    EXPECT_EQ(model->settings.solar_full_sun, 300);
    launcher_model_set_solar_source(model.get(), 7);
    EXPECT_EQ(model->settings.solar_source, 1);

    model->settings.zapper_mouse = 1;
    launcher_binds_load(model.get(), nullptr, nullptr);
    // The toggle goes between 1 and -1, not 1 and 0.
    launcher_model_toggle_zapper_mouse(model.get());
    EXPECT_EQ(model->settings.zapper_mouse, -1);
    launcher_model_toggle_zapper_mouse(model.get());
    EXPECT_EQ(model->settings.zapper_mouse, 1);

    // This game offers no solar sensor, so the setter must leave the value at 0.
    ZorvatLauncherCGameInfo plain{};
    Model without(plain);
    launcher_model_set_solar_full_sun(without.get(), 700);
    EXPECT_EQ(without->settings.solar_full_sun, 0);
}

// The provider's callbacks are plain function pointers and cannot capture anything, so what they
// answer and what they record lives in one global.
struct PresetFake {
    int count = 2;
    int apply_answer = 1;
    const char* error = "";
    std::string applied;
};
PresetFake g_presets;

ZorvatLauncherCModProvider preset_provider() {
    ZorvatLauncherCModProvider p{};
    p.preset_count = [](void*) { return g_presets.count; };
    p.preset_get = [](void*, int index, ZorvatLauncherCModPreset* out) {
        memset(out->preset_id, 'z', sizeof out->preset_id); // unterminated: the launcher cuts it
        if (index < 2) snprintf(out->preset_id, sizeof out->preset_id, "preset-%d", index);
        return index < 2 ? 1 : 0;
    };
    p.preset_current = [](void*, const ZorvatLauncherCSettings*) -> const char* { return nullptr; };
    p.preset_apply = [](void*, const char* id, ZorvatLauncherCSettings* settings) {
        g_presets.applied = id;
        // Written before the answer is given, so the settings change even when apply_answer
        // reports a failure.
        settings->volume = 33;
        return g_presets.apply_answer;
    };
    p.error = [](void*) { return g_presets.error; };
    return p;
}

TEST(LauncherExtras, PresetsThroughTheProvider) {
    // Resets the shared state, so the test does not depend on what ran before it.
    g_presets = {};
    ZorvatLauncherCModProvider provider = preset_provider();
    ZorvatLauncherCGameInfo game{};
    game.mod_provider = &provider;
    Model model(game);
    EXPECT_EQ(launcher_model_preset_count(model.get()), 2);
    ZorvatLauncherCModPreset record;
    ASSERT_TRUE(launcher_model_preset_get(model.get(), 1, &record));
    EXPECT_STREQ(record.preset_id, "preset-1");

    EXPECT_EQ(launcher_model_apply_preset(model.get(), "preset-1"), 1);
    EXPECT_EQ(g_presets.applied, "preset-1");
    EXPECT_EQ(model->settings.volume, 33);
    // The fake would answer 1 for this id too; it is refused because no listed preset has it.
    EXPECT_EQ(launcher_model_apply_preset(model.get(), "preset-9"), 0);

    // With an empty error text the launcher uses its own sentence; otherwise the provider's words
    // are shown.
    g_presets.apply_answer = 0;
    EXPECT_EQ(launcher_model_apply_preset(model.get(), "preset-0"), 0);
    EXPECT_STREQ(model->mod_status, "Unable to apply preset");
    g_presets.error = "The preset needs a newer mod.";
    launcher_model_apply_preset(model.get(), "preset-0");
    EXPECT_STREQ(model->mod_status, "The preset needs a newer mod.");

    // A count of 65 is treated as no presets at all, not cut down to a limit.
    for (int count : {0, 65}) {
        g_presets.count = count;
        EXPECT_EQ(launcher_model_preset_count(model.get()), 0) << count;
    }
    // The model sees this change through the pointer it was given. The count goes back to 2, so
    // only the absent callback can explain the zero.
    provider.preset_current = nullptr;
    g_presets.count = 2;
    EXPECT_EQ(launcher_model_preset_count(model.get()), 0);
}

} // namespace
