// The port's records as the probe prints them, against their documented widths typed out separately here.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

// One expected field. The tables hold no offsets: expect_layout derives them from order, size and
// alignment, so a field added to a record needs its row at the same place here.
struct Field {
    const char* name;
    // Bytes of the whole field, arrays included. A row of 32 with alignment 4 has room for eight
    // 4-byte values, and pad_guid's 320 is eight texts of 40.
    size_t size;
    // Alignment of one element, not of the array: 1 for character arrays, 4 for 4-byte numbers, 8
    // for pointers. It is used as a divisor, so it must not be 0.
    size_t align;
};

// Settings: the width of each field as the record is documented, in order.
const Field kSettings[] = {
    {"output_method", 4, 4},
    {"window_scale", 4, 4},
    {"fullscreen", 4, 4},
    {"ignore_aspect_ratio", 4, 4},
    {"linear_filtering", 4, 4},
    {"widescreen_fixed", 4, 4},
    {"audio_enabled", 4, 4},
    {"audio_rate", 4, 4},
    {"volume", 4, 4},
    {"input_source", 32, 4},
    {"deadzone", 32, 4},
    {"skip_launcher", 4, 4},
    {"msu1_enabled", 4, 4},
    {"msu1_dir", 512, 1},
    {"port_type", 32, 4},
    {"display_aspect", 4, 4},
    {"window_width", 4, 4},
    {"renderer_index", 4, 4},
    {"supersampling", 4, 4},
    {"anti_aliasing", 4, 4},
    {"texture_filter", 4, 4},
    {"screen_kind", 4, 4},
    {"frame_interpolation", 4, 4},
    {"interpolation_target", 4, 4},
    {"spu_hq", 4, 4},
    {"skip_fmv", 4, 4},
    {"turbo_loads", 4, 4},
    {"game_language", 4, 4},
    {"bios_path", 512, 1},
    {"memcard_path", 1024, 1},
    {"memcard_enabled", 8, 4},
    {"audio_device", 128, 1},
    {"tpak_rom", 2048, 1},
    {"tpak_save", 2048, 1},
    {"tpak_enabled", 16, 4},
    {"mouse_mode", 4, 4},
    {"mouse_sensitivity", 4, 4},
    {"mouse_options", 16, 4},
    {"mouse_last", 4, 4},
    {"integer_scale", 4, 4},
    {"hdpack_enabled", 4, 4},
    {"hdpack_dir", 512, 1},
    {"ws_cells", 4, 4},
    {"adaptive_view", 4, 4},
    {"netplay_name", 64, 1},
    {"netplay_match", 248, 1},
    {"pad_guid", 320, 1},
    {"gyro_sensitivity", 4, 4},
    {"sharp_fractional", 4, 4},
    {"affine_filter", 4, 4},
    {"solar_zip", 16, 1},
    {"solar_country", 8, 1},
    {"solar_source", 4, 4},
    {"solar_fixed_level", 4, 4},
    {"solar_full_sun", 4, 4},
    {"display_layout", 4, 4},
    {"multitap", 4, 4},
    {"multitap_analog", 4, 4},
    {"assist_tools", 4, 4},
    {"key_bindings", 768, 4},
    {"pad_bindings", 768, 4},
    {"player_count", 4, 4},
    {"shortcut_keys", 64, 4},
    {"shortcut_pads", 64, 4},
    {"rewind_depth", 4, 4},
    {"rewind_interval", 4, 4},
    {"console_nickname", 64, 1},
    {"shader_path", 512, 1},
    {"fmv_filter", 4, 4},
    {"vsync", 4, 4},
    {"image_patch_enabled", 4, 4},
    {"image_patch_path", 512, 1},
    {"prepared_patch_path", 512, 1},
    {"prepared_patch_digest", 41, 1},
    {"prepared_patch_note", 11, 1},
    {"rewind_enabled", 4, 4},
    {"selected_disc", 4, 4},
    {"virtual_stylus", 4, 4},
    {"frame_blend", 4, 4},
    {"run_ahead", 4, 4},
    {"renderer_id", 64, 1},
    {"secondary_source", 32, 4},
    {"scanlines", 4, 4},
    {"scanline_strength", 4, 4},
    {"netplay_list_index", 4, 4},
    {"internal_resolution", 4, 4},
    {"zapper_mouse", 4, 4},
    {"zapper_crosshair", 4, 4},
    {"render_pipeline", 4, 4},
    {"render_pipeline_options", 8, 4},
    {"controller_view", 4, 4},
    {"automatic_quality", 4, 4},
    {"record_replay", 4, 4},
    {"pad_identity", 520, 1},
    {"pad_name", 512, 1},
    {"msu1_pack", 64, 1},
    {"pad_slot", 32, 4},
};

// The game description, likewise: texts and pointers are 8 bytes here, switches and counts 4.
const Field kGameInfo[] = {
    {"title", 8, 8},
    {"second_text", 8, 8},
    {"expected_crc32", 4, 4},
    {"crc32_given", 4, 4},
    {"sha256_digests", 8, 8},
    {"sha256_count", 8, 8},
    {"sha1_texts", 8, 8},
    {"sha1_count", 8, 8},
    {"widescreen_offered", 4, 4},
    {"players", 4, 4},
    {"msu1_offered", 4, 4},
    {"msu1_patch_prompt", 8, 8},
    {"msu1_patch", 8, 8},
    {"native_save_path", 8, 8},
    {"system_name", 8, 8},
    {"system_id", 8, 8},
    {"config_path", 8, 8},
    {"keybinds_path", 8, 8},
    {"port_types_offered", 4, 4},
    {"multitap_analog_offered", 4, 4},
    {"default_port_type", 4, 4},
    {"player_tabs", 4, 4},
    {"aspect_bits", 4, 4},
    {"window_size_offered", 4, 4},
    {"renderer_choice_offered", 4, 4},
    {"internal_resolution_offered", 4, 4},
    {"video_option_switch", 4, 4},
    {"texture_filter_offered", 4, 4},
    {"screen_kind_offered", 4, 4},
    {"interpolation_offered", 4, 4},
    {"audio_option_switch", 4, 4},
    {"video_option_switch_2", 4, 4},
    {"further_switch", 4, 4},
    {"bios_required", 4, 4},
    {"deadzone_step", 4, 4},
    {"media_noun", 8, 8},
    {"languages", 8, 8},
    {"language_count", 4, 4},
    {"image_verify", 8, 8},
    {"card_check", 8, 8},
    {"box_art", 8, 8},
    {"view_modes", 8, 8},
    {"view_mode_count", 4, 4},
    {"aspect_row_switch", 4, 4},
    {"audio_list", 8, 8},
    {"audio_list_count", 4, 4},
    {"renderer_labels", 8, 8},
    {"renderer_count", 4, 4},
    {"renderer_ids", 8, 8},
    {"renderer_note", 8, 8},
    {"pak_count", 4, 4},
    {"pak_table", 8, 8},
    {"controller_view_switch", 4, 4},
    {"mouse_offered", 4, 4},
    {"integer_scale_offered", 4, 4},
    {"hdpack_offered", 4, 4},
    {"password_text_path", 8, 8},
    {"save_row_text", 8, 8},
    {"password_save_path", 8, 8},
    {"save_row_pointer", 8, 8},
    {"password_save_size", 4, 4},
    {"password_record_offset", 4, 4},
    {"light_gun_offered", 4, 4},
    {"solar_offered", 4, 4},
    {"adaptive_view_offered", 4, 4},
    {"netplay_offered", 4, 4},
    {"netplay", 8, 8},
    {"netplay_auto_connect", 4, 4},
    {"netplay_notice", 8, 8},
    {"netplay_extra_switch", 4, 4},
    {"card_check_context", 8, 8},
    {"generation_a", 8, 8},
    {"setup_pointer_b", 8, 8},
    {"setup_pointer_c", 8, 8},
    {"rom_cfg_path", 8, 8},
    {"sidecar_pointer", 8, 8},
    {"sidecar_callback", 8, 8},
    {"mod_provider", 8, 8},
    {"gyro_offered", 4, 4},
    {"sharp_fractional_offered", 4, 4},
    {"affine_filter_offered", 4, 4},
    {"display_layouts", 8, 8},
    {"display_layout_count", 4, 4},
    {"setup_wizard_switch", 4, 4},
    {"setup_pointer", 8, 8},
    {"preparation_2", 8, 8},
    {"preparation_3", 8, 8},
    {"generation_b", 8, 8},
    {"rebuild_callback", 8, 8},
    {"preparation_switch_2", 4, 4},
    {"preparation_switch_3", 4, 4},
    {"rebuild_field", 8, 8},
    {"setup_field", 8, 8},
    {"pgo_callback", 8, 8},
    {"pgo_field", 8, 8},
    {"pgo_poll", 8, 8},
    {"video_timing_callback", 8, 8},
    {"video_timing_field", 8, 8},
    {"video_timing_poll", 8, 8},
    {"setup_switch", 4, 4},
    {"rewind_offered", 4, 4},
    {"vsync_offered", 4, 4},
    {"bios_prepare_offered", 4, 4},
    {"aspect_row_a", 8, 8},
    {"aspect_row_b", 8, 8},
    {"defaults", 8, 8},
    {"assist_switch", 4, 4},
    {"assist_table", 8, 8},
    {"credits", 8, 8},
    {"bindings_in_settings", 4, 4},
    {"shortcut_labels", 8, 8},
    {"shortcut_count", 4, 4},
    {"identity_offered", 4, 4},
    {"identity_data", 8, 8},
    {"shader_offered", 4, 4},
    {"fmv_filter_offered", 4, 4},
    {"shortcut_default_keys", 8, 8},
    {"shortcut_default_pads", 8, 8},
    {"min_players", 4, 4},
    {"max_players", 4, 4},
    {"image_patch_offered", 4, 4},
    {"image_patch_1", 8, 8},
    {"image_patch_2", 8, 8},
    {"image_patch_3", 8, 8},
    {"discs", 8, 8},
    {"disc_count", 4, 4},
    {"icon", 8, 8},
    {"sidecar_pointer_2", 8, 8},
    {"virtual_stylus_offered", 4, 4},
    {"image_path_callback", 8, 8},
    {"frame_blend_offered", 4, 4},
    {"run_ahead_offered", 4, 4},
    {"display_aspect_key", 4, 4},
    {"resume_mode", 4, 4},
    {"open_launcher_hotkey_offered", 4, 4},
    {"scanlines_offered", 4, 4},
    {"netplay_list", 8, 8},
    {"netplay_list_count", 4, 4},
    {"image_patterns", 8, 8},
    {"image_pattern_count", 4, 4},
    {"image_file_type", 8, 8},
    {"bios_label", 8, 8},
    {"bios_patterns", 8, 8},
    {"bios_pattern_count", 4, 4},
    {"bios_file_type", 8, 8},
    {"bios_verify", 8, 8},
    {"bios_entry", 8, 8},
    {"bios_entry_given", 4, 4},
    {"internal_resolution_labels", 8, 8},
    {"internal_resolution_values", 8, 8},
    {"internal_resolution_count", 4, 4},
    {"internal_resolution_note", 8, 8},
    {"pipeline_offered", 4, 4},
    {"netplay_mode", 8, 8},
    {"bios_prepare_callback", 8, 8},
    {"bios_prepare_title", 8, 8},
    {"bios_prepare_note", 8, 8},
    {"bios_prepare_button", 8, 8},
    {"bios_prepare_start", 8, 8},
    {"bios_prepare_poll", 8, 8},
    {"highlighted_shortcut", 4, 4},
    {"texture_filter_values", 8, 8},
    {"texture_filter_names", 8, 8},
    {"texture_filter_count", 4, 4},
    {"known_dumps", 8, 8},
    {"known_dump_count", 4, 4},
    {"identify_text", 8, 8},
    {"identify_callback", 8, 8},
    {"identify_context", 8, 8},
    {"player_limit", 4, 4},
    {"external_image", 4, 4},
    {"external_image_pointer", 8, 8},
    {"external_image_value", 4, 4},
    {"display_controls_switch", 4, 4},
    {"card_service", 8, 8},
    {"vrr_offered", 4, 4},
    {"render_pipeline_switch", 4, 4},
    {"card_slots", 4, 4},
    {"save_path", 8, 8},
    {"save_path_context", 8, 8},
    {"image_read", 8, 8},
    {"image_release", 8, 8},
    {"image_reader_context", 8, 8},
    {"mouse_pair_offered", 4, 4},
    {"gun_source_offered", 4, 4},
    {"pad_mode_offered", 4, 4},
    {"automatic_quality_offered", 4, 4},
    {"record_replay_offered", 4, 4},
    {"record_replay_tooltip", 8, 8},
    {"cover_buttons", 8, 8},
    {"shortcut_keys_fixed", 4, 4},
    {"screenshot_hotkey_offered", 4, 4},
    {"image_adopt_callback", 8, 8},
    {"capture_switch", 4, 4},
    {"display_refresh_rate", 4, 4},
    {"tpak_offered", 4, 4},
    {"tab_port_mask", 1, 1},
    {"fixed_controller", 8, 8},
    {"fixed_shortcut_mask", 4, 4},
    {"cartridge_library", 8, 8},
    {"battery_import", 8, 8},
    {"host_cards", 8, 8},
    {"dlc_import", 16, 8},
    {"preparation_result_text", 8, 8},
    {"preparation_result_note", 8, 8},
    {"dlc_picker_pointer", 8, 8},
    {"dlc_picker_count", 4, 4},
    {"dlc_picker_pointer_2", 8, 8},
    {"image_preparation", 8, 8},
    {"game_panel_pointers", 16, 8},
    {"preparation_poll", 8, 8},
    {"game_panel_switch", 4, 4},
    {"system_media_key_callbacks", 16, 8},
    {"game_panel_switch_2", 4, 4},
    {"job_values", 16, 1},
    {"peripheral_count", 4, 4},
    {"peripherals", 8, 8},
    {"peripheral_attach", 8, 8},
    {"msu1_packs", 8, 8},
    {"msu1_pack_count", 4, 4},
    {"msu1_pack_switch", 4, 4},
    {"content_importer", 8, 8},
    {"music", 8, 8},
    {"player_override", 4, 4},
    {"extra_actions", 8, 8},
    {"extra_action_count", 4, 4},
    {"rom_sources", 8, 8},
    {"save_import", 8, 8},
    {"dlc_providers", 24, 8},
    {"dlc_provider_value", 4, 4},
    {"media_key_provider", 8, 8},
    {"dlc_offered", 4, 4},
    {"dlc_switch_2", 4, 4},
    {"media_key_callback", 8, 8},
    {"media_key_pointer", 8, 8},
    {"media_options", 8, 8},
    {"preparation_text", 8, 8},
    {"preparation_value", 8, 8},
    {"cancel_switch", 4, 4},
    {"cancel_callback", 8, 8},
    {"game_panel_pointer", 8, 8},
    {"system_files", 8, 8},
    {"analog_hold_offered", 4, 4},
    {"port_type_table", 8, 8},
    {"port_type_count", 4, 4},
    {"play_check", 8, 8},
    {"player_tables", 24, 8},
};

// One field as the probe reports it. The probe prints no alignment; a wrong one shows up as an
// offset that differs from the computed one.
struct Printed {
    std::string field;
    size_t offset, size;
};

// Runs the probe and sorts its lines by record name. Within a record the vector keeps the order of
// printing, which expect_layout needs because it compares by position, and which the netplay test
// needs to find the last slot.
std::map<std::string, std::vector<Printed>> print_layout() {
    test::ProcessResult run =
        test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "layout"});
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and can't
    // stand in a function that returns a map. After a failed run the tests still go on with
    // whatever was printed, and the count checks report what is absent.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::map<std::string, std::vector<Printed>> records;
    std::istringstream lines(run.out);
    std::string record, field;
    size_t offset, size;
    // Extraction by whitespace takes the first word of a line as the record's name and steps over
    // the line break left by the previous round. The loop ends when no further word is found.
    while (lines >> record) {
        // The sizes line is free text and not a field with two numbers, so its remainder is taken
        // whole. Passing it to the extraction below would put the stream in a failed state and end
        // the loop early. The 0, 0 are fillers that no test reads.
        if (record == "sizes") {
            std::getline(lines, field);
            records["sizes"].push_back({field, 0, 0});
            continue;
        }
        // The other lines read as record, field, offset, size. With an invented line "R a 4 8",
        // the entry {a, 4, 8} is added to the list under R.
        lines >> field >> offset >> size;
        records[record].push_back({field, offset, size});
    }
    return records;
}

// N is deduced from the table, so a table's length is never typed by hand. Taking the array by
// reference is what keeps that length: as a pointer it would be lost.
template <size_t N>
void expect_layout(const std::vector<Printed>& printed, const Field (&expected)[N]) {
    // The loop indexes both lists with the same i, so the counts must agree before it starts.
    // ASSERT leaves this function but not the calling test, so the records after this one are
    // still compared.
    ASSERT_EQ(printed.size(), N);
    size_t offset = 0;
    for (size_t i = 0; i < N; ++i) {
        // Rounds the running offset up to the next multiple of the alignment, as the compiler pads
        // a plain struct. In the game description msu1_offered ends at byte 68, and the pointer
        // after it needs 8: (68 + 7) / 8 * 8 = 72. An offset that already fits stays: in the
        // settings the nine leading 4-byte fields end at 36, and (36 + 3) / 4 * 4 is 36 again.
        offset = (offset + expected[i].align - 1) / expected[i].align * expected[i].align;
        EXPECT_EQ(printed[i].field, expected[i].name) << "field " << i;
        // One field of the wrong width shifts the offsets behind it, so a single mistake can give
        // a long run of failures. The first one in the list is the one to look at.
        EXPECT_EQ(printed[i].offset, offset) << expected[i].name;
        EXPECT_EQ(printed[i].size, expected[i].size) << expected[i].name;
        // Uses the expected size, not the printed one, so the computed offsets depend on the table
        // alone. Two odd widths can cancel out: prepared_patch_digest and prepared_patch_note take
        // 41 + 11 = 52 bytes, and the 4-byte field after them needs no padding. Padding after a
        // record's last field is not seen here.
        offset += expected[i].size;
    }
}

TEST(LauncherRecords, FieldsSitWhereTheirWidthsPutThem) {
    auto records = print_layout();
    // Looking up a record the probe did not print creates an empty list, which then fails the
    // count check with 0 against the table's length.
    expect_layout(records["ZorvatLauncherCSettings"], kSettings);
    expect_layout(records["ZorvatLauncherCGameInfo"], kGameInfo);
    // These widths add up to 4 + 4 + 512 + 128 = 648, the same number the sizes line must give for
    // the status record below.
    const Field status[] = {{"active", 4, 4}, {"level", 4, 4}, {"message", 512, 1}, {"detail", 128, 1}};
    expect_layout(records["ZorvatLauncherCFixedControllerStatus"], status);
    // The two texts end at 200 and five numbers follow up to 220. The country is four characters
    // with alignment 1, so it fills 220 to 224 and the numbers after it go on without a gap.
    const Field lobby[] = {{"id", 40, 1},
                           {"name", 160, 1},
                           {"players", 4, 4},
                           {"max_players", 4, 4},
                           {"password_required", 4, 4},
                           {"latency_ms", 4, 4},
                           {"kind", 4, 4},
                           {"country", 4, 1},
                           {"spectators_allowed", 4, 4},
                           {"spectator_capacity", 4, 4},
                           {"spectators", 4, 4},
                           {"latency_estimated", 4, 4}};
    expect_layout(records["NetplayLobbyRow"], lobby); // 240 bytes
    // Ends at 4 + 4 + 128 + 256 = 392 bytes, a multiple of 4, so rows of this record can follow
    // one another without padding.
    const Field choice[] = {{"id", 4, 4}, {"enabled", 4, 4}, {"label", 128, 1}, {"note", 256, 1}};
    expect_layout(records["SaveImportChoice"], choice);
    // The 8-byte pointer at the end needs no padding: 12 + 1024 + 512 + 4 = 1552, which is 194 *
    // 8. Another 4-byte field before it would open a gap of 4 bytes.
    const Field entry[] = {{"valid", 4, 4},  {"state", 4, 4},        {"reserved", 4, 4}, {"source", 1024, 1},
                           {"note", 512, 1}, {"choice_count", 4, 4}, {"choices", 8, 8}};
    expect_layout(records["SaveImportEntry"], entry);
    // Exactly one sizes line is expected. ASSERT stops the test here, because the next check reads
    // element 0.
    ASSERT_EQ(records["sizes"].size(), 1u);
    // A search and not a full comparison, so the line may carry other sizes as well. The 1008 for
    // netplay is the same end that the slot test below works out as 126 * 8.
    EXPECT_NE(records["sizes"][0].field.find("status=648 netplay=1008"), std::string::npos)
        << records["sizes"][0].field;
}

// Pins chosen slots of the callback table to absolute bytes instead of typing out the whole table.
// A slot inserted or removed in the middle moves the later ones by 8 bytes, and the names near the
// end, at 928 to 944, would then no longer match.
TEST(LauncherRecords, NetplaySlotsAtTheirBytes) {
    auto records = print_layout();
    // Turns the list around, from byte to name. A byte where no slot starts gives an empty name
    // below, so a misplaced slot fails with the byte as its message.
    std::map<size_t, std::string> at;
    for (const Printed& slot : records["ZorvatLauncherCNetplayCallbacks"])
        at[slot.offset] = slot.field;
    // The bytes are multiples of 8, one pointer per slot: parse_launch at 944 is slot 944 / 8 =
    // 118, counting the word at byte 0 as slot 0.
    const std::pair<size_t, const char*> fixed[] = {
        {8, "get_lobby_url"}, {16, "set_lobby_url"}, {56, "display_name"},   {80, "lobby_get"},
        {112, "join_lobby"},  {128, "lobby_active"}, {208, "match_settled"}, {216, "settle"},
        {240, "last_error"},  {256, "input_delay"},  {312, "relay"},         {928, "room_players"},
        {936, "room_size"},   {944, "parse_launch"},
    };
    for (auto [byte, name] : fixed)
        EXPECT_EQ(at[byte], name) << byte;
    // Takes the slot printed last as the end of the record, so this relies on the probe printing
    // in order of offset. The last slot starts at 1000 and ends at 1008.
    const Printed& last = records["ZorvatLauncherCNetplayCallbacks"].back();
    EXPECT_EQ(last.offset + last.size, 126u * 8); // the user word and 125 slots up to byte 1000
}

} // namespace
