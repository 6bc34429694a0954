// A port for launcher tests: the game description and the settings record filled from a "key = value" text,
// one key a line ("#" starts a comment line), with call-logging fakes behind the callbacks a key switches on.
// Keys that may repeat (expected_sha256, expected_sha1, known_dump) add one entry per line.
//
//   system = nes, title, media_noun, players, bindings_in_settings, rom_cache_name, resume_mode, setup_wizard
//   start_from_offered = 1 (the description offers the start-from list)
//   keybinds_path = FILE (the port's binding file, with bindings_in_settings = 0)
//   expected_crc32 = 1A2B3C4D, expected_sha256 = <64 hex>, expected_sha1 = <40 hex>
//   known_dump = label | sha256 | sha1 | crc32 | accepted | note   (empty columns: not given)
//   identity_note = TEXT, identify_unknown = TEXT (the fake names every unknown image so)
//   box_art = PATH (the game's box-art picture)
//   image_accepted = 0|1 (the fake's answer), image_refusal = TEXT (the reason it gives with 0)
//   load_image = 1 | fail:TEXT, store_setup = 1
//   rom_patch_offered = 1, rom_patch_cache_dir = DIR, rom_patch_expected_sha1 = HEX, rom_patch_note = TEXT
//   quick_mods_offered = 1 (the Quick Mods card and "Show in Quick Mods")
//   msu1_available = 1, msu1_patch_path = FILE
//   prepare = plain|progress|report (the image preparation, on the job thread), host_prepares_image = 1
//   prepare_output = same|other|fail:TEXT, prepare_steps = 0.25|0.5|1.0 (each labelled "Step N")
//   prepare_wait_label = TEXT (the answering preparation's label while it waits; "Waiting")
//   rebuild = 1 (writes "<input>.built"), rebuild_after_prepare = 1
//   disc = number | label | path   (one disc of a set, in order)
//   rom_source = label | path | required | primary | state   (the fake provider's sources, in order)
//   bios_required = 1, bios_prepare = ok | fail:TEXT (on the job thread)
//   bios_check = usable | notice | needs_build | not_needed | message   (the built-in BIOS is usable)
//   system_file = id | label | path | required | present   (in order), system_file_set = ok | fail:TEXT
//   media_key = required | present, media_key_check = ok | fail:TEXT   (ok keeps the path in the buffer)
//   dlc_import = ok | fail:TEXT (on the job thread; each success counts one more installed file)
//   dlc_patterns = *.pkg, *.dlc   dlc_file_type = TEXT   dlc_path = TEXT   dlc_summary = TEXT
//   dlc_installed = N (the port's count of installed files)
//   Custom content (fake_content.cpp): importer = 1 switches the scripted importer on, content_description,
//   content_type = id | label | patterns | file_type | folder | no_path | description   (in order)
//   content_entry = id | label | tag | description | status | status_error | warning | warning_details
//   | removable | path
//   content_status = state | progress | title | detail | fail:TEXT   (the sequence `status` answers: each
//   call takes the next line, the last one again and again; "fail:TEXT" answers 0 with that error)
//   content_detail = id | label | kind | value | path | option_count | patterns | file_type | description
//   (the id "(fail)": `review_get` answers 0 for it)
//   content_option = detail id | value | label
//   content_import, content_submit, content_cancel, content_open_folder, content_remove = ok | fail:TEXT
//   content_result_path = PATH, content_drop = review_get|option_get|open_folder|remove|type_get|result_path
//   music = id | label   (in order), music_types = pack type | folder type, music_current = ID,
//   music_note = TEXT
//   peripheral = label | devices | rom_device | ready | owner_port | hint   ("Empty,Card*": "*" needs an
//   image; the hint is the port's note line)
//   peripheral_attach = ok | fail:TEXT | fail:   (the last a refusal without a text)
//   save_import = state | source | choices   (one per ROM source; choices "id:label:enabled,...")
//   save_import_answer = 1|0, save_import_error = TEXT
//   The panels' switches, each = N: integer_scale_offered, scaling_filter_offered, rewind_offered,
//       vsync_offered, vrr_offered, shader_offered, fmv_filter_offered, frame_blend_offered,
//       run_ahead_offered, affine_filter_offered, hdpack_offered, window_size_offered, scanlines_offered,
//       aspect_bits, solar_offered, virtual_stylus_offered
//   model_switch = NAME   (one the description has no field for, set in the model: supersampling_offered,
//       antialiasing_offered, skip_fmv_offered, spu_hq_offered, hide_linear_filter, hide_smooth_motion,
//       aspect_experimental)
//   mod_provider = none | fake port | fake full | fake refusing   (a FakeModProvider: this program's 27
//       words, all 43, or this program's whose commit refuses with "The fake provider refuses the commit.")
//   netplay = none | fake NAME   (a FakeNetplay with netplay on; NAME a script of FakeNetplay::script:
//       "no-signin" every slot but the sign-in ones, "signed-in" signed in as "Ana", "room" in a hosted room;
//       "all" every slot)
//   carts = none | fake NAME   (a FakeRoomCartridges of script NAME: "library", "transfer-pak", "no-get")
//   card_service = none | fake NAME   (a FakeCardService of script NAME: "two-cards")
//   open_card_manager = 1   (launcher_probe port opens the Memory Card Manager before its first frame)
//   netplay_answer = SLOT VALUE   (what an int slot of the fake netplay table answers)
//   netplay_lobby = id | name | players | max | latency | country   (one row of its lobby list, in order)
//   netplay_chat = sender | text   (one line of its server chat)
//   settings.skip_launcher = N (and the other int settings of the key table in fake_port.cpp)
//   Seats and bindings: pad_modes_offered, pad_mode_selectable, fixed_pad_mode, mouse_input_offered,
//   mouse_port_offered, guncon_offered, analog_hold_offered, player_tabs_hidden, port_mask, assist_count,
//   assist_keys_locked, assist_locked_mask, assist_select_row (-1 none),
//   assist = LABEL | KEY | PAD   (one assist row with its default scancode and pad code, in order)
//   Cards and paks (the fakes log "card_inspect", "host_card_select", "host_card_create",
//   "host_card_inspect", "host_card_default", "host_card_import", "tpak_inspect", "tpak_entry",
//   "tpak_verify" with their arguments):
//   card_inspect = FORMATTED | BLOCKS | fail   (BLOCKS "0,2,5"; fail answers that the file does not read)
//   host_cards = COUNT | SWITCH | CALLBACKS   (CALLBACKS of "create,inspect,default,import")
//   host_card_select, host_card_create = ok | fail:TEXT | fail:
//   host_card_inspect = PRESENT | TOTAL | USED | TEXT | fail
//   host_card_default, host_card_import = PATH | fail:TEXT | fail:   (the path the port returns)
//   card_slots = N (the slots the game uses), pak_count = N (the ports that take a pak), tpak_offered = 1
//   tpak_inspect = NAME | TITLE | ID | ART | ROM_REFUSED | SAVE_REFUSED | MESSAGE | fail
//   tpak_file_checks = 0|1, tpak_catalog = NAME | PATH   (one known cartridge, in order; PATH "": not found)
//   tpak_verify = ok | fail:TEXT | fail:   (the catalog's verify and its last error)
//   tpak_enabled = 1,1,0,0   (the settings' Transfer Pak switch of each port, from port 1)
//   fixed_controller = PORT | NAME | SUBTITLE | DESCRIPTION | ART   (a built-in controller)
//   fixed_choices = A,B,...   (its device choice, the chosen entry `fixed_choice`), fixed_boost = DB,
//   fixed_buttons = A,B,...,  fixed_mic = ACTIVE | LEVEL | MESSAGE | DETAIL   (the microphone test's status;
//   "mic_test" is logged with the operation and the chosen entry; a start or stop also switches ACTIVE)
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/port/launcher_ng_capi.h"
#include "tests/support/launcher_model_holder.h"
#include "tests/support/ui_fakes.h"

namespace test {

class FakePort {
public:
    // Throws std::invalid_argument on an unknown key or a bad value, naming the line.
    explicit FakePort(const std::string& text = "");
    ~FakePort();
    FakePort(const FakePort&) = delete;
    FakePort& operator=(const FakePort&) = delete;

    // Applies more lines over what is there.
    void apply(const std::string& text);

    ZorvatLauncherCGameInfo game{};
    ZorvatLauncherCSettings settings{};
    // Each callback logs its slot name ("identify_unknown", "image_accepted", "load_image", "free_image",
    // "store_setup", "store_disc_setup", "bios_check", "bios_prepare", "system_file_set", "media_key_check",
    // "dlc_import", "peripheral_attach", "save_get_entry", "save_import_choice", "save_import_file"), its
    // arguments and its thread.
    FakeCallLog log;

    // The callbacks the game description has no field for go straight into a model made from it.
    void install(LauncherModel* model) const;

    // What the switched-on fakes answer.
    std::string unknown_name;
    int accept_answer = 1;
    std::string refusal_reason; // empty: it could not read the image again
    std::string load_error;     // empty: the fake loader reads the file
    int loads_outstanding = 0;
    std::string prepare_output = "same";
    std::vector<float> prepare_steps = {0.25f, 0.5f, 1.0f};
    std::string prepare_wait_label = "Waiting"; // the answering preparation's label while it waits
    // The answering preparation reports its steps, then waits (at most 5 s) until it is cancelled or
    // `release` is set.
    std::atomic<bool> release{false};

    // Owned storage behind the description's pointers; texts never move once added.
    const char* keep(const std::string& text);
    std::vector<std::array<uint8_t, 32>> sha256;
    std::vector<const char*> sha1;
    std::vector<KnownDumpRow> dumps;
    std::vector<ZorvatLauncherCDisc> discs;
    std::vector<ZorvatLauncherCRomSource> sources; // `set` stores the path and state 1 unless refused
    int set_source_answer = 1;
    std::string source_error;
    ZorvatLauncherCRomSourceProvider source_provider{};
    std::unique_ptr<FakeModProvider> mods;         // `mod_provider = fake NAME`
    std::unique_ptr<FakeNetplay> netplay;          // `netplay = fake NAME`
    std::unique_ptr<FakeRoomCartridges> carts;     // `carts = fake NAME`
    std::unique_ptr<FakeCardService> card_service; // `card_service = fake NAME`
    bool open_card_manager = false;          // the probe opens the Memory Card Manager on its first frame
    std::vector<std::string> model_switches; // `model_switch` lines
    std::vector<const char*> assist_labels;  // `assist` lines
    std::vector<int32_t> assist_keys, assist_pads;

    ZorvatLauncherCBiosStatus bios_answer{};
    bool bios_check_given = false;
    std::string bios_prepare_answer = "ok";
    std::vector<ZorvatLauncherCSystemFile> system_files;
    std::string system_file_answer = "ok";
    ZorvatLauncherCSystemFileProvider system_file_provider{};
    bool media_key_required = false, media_key_present = false, media_key = false;
    std::string media_key_answer = "ok";
    mutable char media_key_path[512] = {}; // the port's buffer, which the launcher writes
    std::string dlc_answer;                // empty: no DLC importer
    std::vector<const char*> dlc_patterns;
    size_t dlc_installed = 0; // the port's count, which the description points to

    // The scripted importer and music provider (fake_content.cpp). Their calls log "content_<member>" and
    // "music_<member>" with the arguments.
    struct Content {
        ZorvatLauncherCCustomContentImporter table{};
        std::vector<ZorvatLauncherCCustomContentType> types;
        std::vector<ZorvatLauncherCCustomContentEntry> entries;
        std::deque<ZorvatLauncherCCustomContentStatus> statuses; // the front is answered, popped while more
        std::deque<std::string> status_errors;                   // per status: "fail:TEXT" answers 0
        std::vector<ZorvatLauncherCCustomContentDetail> details;
        std::vector<std::pair<std::string, ZorvatLauncherCCustomContentOption>> options; // by detail id
        std::map<std::string, std::string> answers; // "import", "submit", ...: ok | fail:TEXT
        std::string result_path;
        std::string error; // what `error` answers: the last failure's text
        std::vector<ZorvatLauncherCCustomContentAnswer> submitted;
        ZorvatLauncherCMusicProvider music{};
        std::vector<ZorvatLauncherCMusicChoice> music_choices;
        std::string music_current;
        // Appends a status to the sequence.
        void push(int32_t state, int32_t progress = -1, const std::string& title = "",
                  const std::string& detail = "");
    };
    Content content;
    std::vector<ZorvatLauncherCPeripheralSlot> peripherals;
    std::deque<std::vector<ZorvatLauncherCPeripheralDevice>> peripheral_devices;
    std::string attach_answer = "ok";
    struct SaveSource {
        SaveImportEntry entry;
        std::vector<SaveImportChoice> choices;
    };
    std::deque<SaveSource> save_sources;
    int save_import_answer = 1;
    std::string save_import_error;
    ZorvatLauncherCSaveImportProvider save_provider{};

    // Cards and paks.
    std::string card_inspect_answer; // "FORMATTED | BLOCKS" or "fail"
    std::vector<HostCardSlotDesc> host_card_slots;
    ZorvatLauncherCHostCards host_cards{};
    std::string host_card_select = "ok", host_card_create = "ok", host_card_inspect = "1 | 15 | 0 |",
                host_card_default = "fail:", host_card_import = "fail:";
    ZorvatLauncherCTpakSupport tpak{};
    std::string tpak_inspect_answer;
    std::vector<std::pair<std::string, std::string>> tpak_entries; // name, path ("" not found)
    std::string tpak_verify = "ok";
    ZorvatLauncherCTpakCatalog tpak_catalog{};
    ZorvatLauncherCFixedController fixed{};
    std::vector<const char*> fixed_choices, fixed_buttons;
    int32_t fixed_choice = 0, fixed_boost = 0;
    ZorvatLauncherCFixedControllerStatus mic{};

private:
    void set(const std::string& key, const std::string& value);
    bool set_content(const std::string& key, const std::string& value); // fake_content.cpp
    void point();
    std::deque<std::string> texts_;
};

// A model of the port's description and settings, with an image when given.
struct PortModel : ModelHolder {
    explicit PortModel(const FakePort& port, const char* image = nullptr)
        : ModelHolder(port.game, &port.settings, image) {
        port.install(m.get());
    }
};

} // namespace test
