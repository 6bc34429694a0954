// Custom content, music packs and DLC on the model's side, over FakePort's scripted importer, music
// provider and DLC callback.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Base script for the importer tests, with two content types. "pack" has file patterns and needs a
// path; "scan" has none and starts with an empty path. The text ends in a newline, so a test can
// append more script lines directly.
const char* const kImporter = R"(system = nes
importer = 1
content_type = pack | Texture pack | *.zip, *.7z | Texture pack | 0 | 0 | Replaces the textures
content_type = scan | Scan the library | | | 0 | 1 |
)";

// Three details, one of each kind the tests accept: 0 with a proposed text, 1 with a choice whose
// last field matches its two content_option lines, and 2 with a proposed path. Kind 3 is the
// unknown one in the table of reviews that cannot be loaded.
const char* const kThreeDetails = R"(content_detail = name | Name | 0 | My pack
content_detail = region | Region | 1 | eu | | 2
content_option = region | us | America
content_option = region | eu | Europe
content_detail = cover | Cover | 2 | | /art/cover.png | | *.png | Picture
)";

// Compares whole slot names, so "content_review_get" does not also count "content_review_count".
int count_of(const test::FakePort& port, const std::string& slot) {
    int n = 0;
    for (const std::string& s : port.log.slots())
        n += s == slot;
    return n;
}

// Each call takes the next scripted status, and the last one repeats once the script has run out.
// Building the PortModel already takes the first, so n pushed statuses need n - 1 polls to reach
// the end.
void poll(LauncherModel* m, int times = 1) {
    for (int i = 0; i < times; ++i)
        launcher_model_custom_content_poll(m);
}

// Keeps the order of the log, so back() is the latest call. A test that uses back() must know that
// the slot was called, since back() on an empty vector is undefined.
std::vector<test::FakeCall> calls_of(const test::FakePort& port, const std::string& slot) {
    std::vector<test::FakeCall> found;
    for (const test::FakeCall& c : port.log.calls())
        if (c.slot == slot) found.push_back(c);
    return found;
}

// Stands in for the launcher's frame loop: the job is finished by polling from this thread. The
// limit of 5000 rounds with a sleep of 1 ms gives a job at least five seconds. The ASSERT returns
// from this helper only, so the calling test goes on after a failure here.
void run_job(LauncherModel* m) {
    for (int frame = 0; frame < 5000 && m->prep_running; ++frame) {
        launcher_model_poll_prepare_disc(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(m->prep_running) << "the job never ended";
}

} // namespace

// Follows one import through its whole life: idle, running, review, submitted, running again,
// complete. The order matters, as each stage checks what the one before it left in the model.
TEST(CustomContent, TheReviewIsBuiltOnceAndASubmittedImportAdoptsItsImage) {
    test::TempDir dir;
    const fs::path made = dir / "made.nes";
    // The space after \x1a ends the hex escape. A hex digit placed there would be read as part of
    // the same character.
    test::write_text(made, "NES\x1a made by the importer");
    test::FakePort port(std::string(kImporter) + kThreeDetails + "content_result_path = " + made.string());
    // The statuses are queued before the model exists because its constructor polls once and takes
    // this first one.
    port.content.push(0);
    port.content.push(1, 40, "Unpacking");
    port.content.push(4, -1, "Review", "Check these");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    EXPECT_TRUE(launcher_model_custom_content_available(m));
    EXPECT_TRUE(launcher_model_custom_content_review_available(m));
    EXPECT_EQ(m->content_status.state, 0); // the poll at start
    poll(m);
    EXPECT_EQ(m->content_status.state, 1);
    EXPECT_EQ(m->content_status.progress, 40);
    EXPECT_TRUE(launcher_model_custom_content_busy(m));
    EXPECT_EQ(launcher_model_custom_content_state(m), 1);
    // The first of the five polls enters state 4 and builds the review; the other four see the
    // same state again. The call counts below show that they fetch nothing more: one count and one
    // get for each of the three details.
    poll(m, 5); // state 4 over and over
    EXPECT_EQ(m->content_status.state, 4);
    EXPECT_STREQ(m->content_status.detail, "Check these");
    ASSERT_TRUE(m->content_review_ready);
    ASSERT_EQ(m->content_review_count, 3);
    EXPECT_EQ(count_of(port, "content_review_count"), 1);
    EXPECT_EQ(count_of(port, "content_review_get"), 3);
    // Answers start as the importer proposed them.
    const ZorvatLauncherCCustomContentAnswer* a = m->content_review_answers;
    EXPECT_STREQ(a[0].id, "name");
    EXPECT_STREQ(a[0].value, "My pack");
    EXPECT_STREQ(a[1].value, "eu");
    EXPECT_STREQ(a[2].path, "/art/cover.png");
    // Options are addressed by the detail's id and an index within that detail, so index 1 of
    // "region" is the second line, eu. A null id is refused.
    ZorvatLauncherCCustomContentOption option;
    ASSERT_TRUE(launcher_model_custom_content_option_get(m, "region", 1, &option));
    EXPECT_STREQ(option.label, "Europe");
    EXPECT_FALSE(launcher_model_custom_content_option_get(m, nullptr, 0, &option));

    // An import while the review waits is refused and leaves the review alone.
    EXPECT_FALSE(launcher_model_custom_content_import(m, "pack", "/packs/a.zip", "A"));
    EXPECT_STREQ(m->content_message, "Complete or cancel the content review first.");
    EXPECT_TRUE(m->content_review_ready);

    // The edit goes straight into the answer buffer, as a text field in the review would do it.
    // Only this answer changes; the other two are submitted as proposed.
    snprintf(m->content_review_answers[0].value, 256, "%s", "Renamed");
    ASSERT_TRUE(launcher_model_custom_content_review_submit(m));
    // The fake records the number of answers and then id=value:path for each, in review order.
    // "cover" has a path and no value, the other two a value and no path, so a mixed-up field
    // would show.
    EXPECT_EQ(calls_of(port, "content_submit").back().arguments,
              "3|name=Renamed:|region=eu:|cover=:/art/cover.png");
    // An accepted submit drops the review and puts the model in state 1 at once, before the
    // importer has been polled again. The title comes from the model too.
    EXPECT_FALSE(m->content_review_ready);
    EXPECT_EQ(m->content_review_details, nullptr);
    EXPECT_EQ(m->content_status.state, 1);
    EXPECT_STREQ(m->content_status.title, "Importing...");

    // Statuses and their errors are emptied together, so what is left of the review script, a
    // repeating state 4, cannot come back and open a second review.
    port.content.statuses.clear();
    port.content.status_errors.clear();
    port.content.push(1, 90);
    port.content.push(2, 100, "Done");
    // A locked disc must not keep the imported image out: rom_path changes below while the lock
    // itself stays at 1.
    m->disc_locked = 1;
    // This poll reads state 1 at 90, which is still running, so no image is taken yet. The next
    // one reads state 2 and adopts the path.
    poll(m);
    EXPECT_STREQ(m->rom_path, "");
    poll(m);
    EXPECT_STREQ(m->rom_path, made.c_str());
    EXPECT_EQ(m->disc_locked, 1);
    EXPECT_EQ(calls_of(port, "content_result_path").back().arguments, "1024");
    poll(m, 3); // complete stays complete: the image is adopted once
    EXPECT_EQ(count_of(port, "content_result_path"), 1);
}

// Each row scripts one review and opens it with the model's first poll. A review is either ready
// as a whole or refused as a whole: one bad detail among good ones leaves a count of 0, and submit
// is refused.
TEST(CustomContent, AReviewThatCannotBeLoadedSaysSoAndAnEmptyOneIsReady) {
    struct Row {
        const char* name;
        std::string details; // content_detail and content_option lines
        bool ready;
        const char* message;
        int count;
    };
    // The rows keep only a pointer to this text, so the string has to outlive them.
    const std::string unloadable = "Some import details could not be loaded. Cancel and try again.";
    std::string many;
    // Makes d0 to d256, one detail more than the limit. The "at most" row cuts the text at its
    // last "content_detail", which removes d256 and leaves exactly 256.
    for (int i = 0; i < 257; ++i)
        many += "content_detail = d" + std::to_string(i) + " | D\n";
    // Rows that leave out .count get 0 from the aggregate initialisation, which is the count
    // expected after a refusal.
    const std::vector<Row> rows = {
        {.name = "none", .details = "", .ready = true, .message = "", .count = 0},
        {.name = "duplicate ids",
         .details = "content_detail = a | A\ncontent_detail = b | B\ncontent_detail = a | Again\n",
         .ready = false,
         .message = unloadable.c_str()},
        {.name = "a choice without options",
         .details = "content_detail = pick | Pick | 1 | | | 0\n",
         .ready = false,
         .message = unloadable.c_str()},
        {.name = "an unknown kind",
         .details = "content_detail = what | What | 3\n",
         .ready = false,
         .message = unloadable.c_str()},
        {.name = "an empty id",
         .details = "content_detail = | Nameless\n",
         .ready = false,
         .message = unloadable.c_str()},
        {.name = "a failed fetch",
         .details = "content_detail = ok | Fine\ncontent_detail = (fail) | Lost\n",
         .ready = false,
         .message = unloadable.c_str()},
        {.name = "a choice without option_get",
         .details = "content_detail = pick | Pick | 1 | | | 2\ncontent_drop = option_get\n",
         .ready = false,
         .message = unloadable.c_str()},
        {.name = "too many",
         .details = many,
         .ready = false,
         .message = "Too many import details to review. Cancel and try again."},
        {.name = "at most",
         .details = many.substr(0, many.rfind("content_detail")),
         .ready = true,
         .message = "",
         .count = 256},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // State 4 is the only status in the script, so the review is built, or refused, while the
        // model is constructed and no poll is needed here.
        test::FakePort port(std::string(kImporter) + row.details + "content_status = 4");
        test::PortModel model(port);
        LauncherModel* m = model.get();
        EXPECT_EQ(m->content_status.state, 4);
        EXPECT_EQ(m->content_review_ready, row.ready);
        EXPECT_STREQ(m->content_message, row.message);
        EXPECT_EQ(m->content_review_count, row.count);
        // Submit follows readiness and not the number of details: the row with no details is ready
        // and may be submitted, with a count of 0.
        EXPECT_EQ(launcher_model_custom_content_review_submit(m), row.ready);
        if (row.ready) {
            // The count stands before the first '|'. If there is no '|', find gives npos and
            // substr keeps the whole string, so the row without details works as well. The log is
            // read only after an accepted submit, so back() has an entry.
            const std::string said = calls_of(port, "content_submit").back().arguments;
            EXPECT_EQ(said.substr(0, said.find('|')), std::to_string(row.count));
        }
    }
}

// The model takes the first status while it is built and one more at each poll, so the checks
// below walk down the script in order.
TEST(CustomContent, StatusValuesAreClampedAndUnknownOrFailedStatusesChangeNothing) {
    test::FakePort port(std::string(kImporter) + "content_status = 1 | -5\ncontent_status = 1 | 250\n"
                                                 "content_status = 5 | 10 | Odd\ncontent_status = fail:\n"
                                                 "content_status = fail:The disk is gone\n"
                                                 "content_status = 3 | 0 | Broken pack\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    // Progress is held between -1 and 100: -5 becomes -1 here and 250 becomes 100 after the next
    // poll.
    EXPECT_EQ(m->content_status.progress, -1);
    poll(m);
    EXPECT_EQ(m->content_status.progress, 100);
    poll(m);
    // State 5 is refused as a whole. The state stays 1 and the title stays empty, so "Odd" is not
    // taken from a status that was not accepted.
    EXPECT_STREQ(m->content_message, "The importer returned an unknown status.");
    EXPECT_EQ(m->content_status.state, 1);
    EXPECT_STREQ(m->content_status.title, "");
    // A failed read with no text after "fail:" gets the model's own message; the next one brings
    // its text and that is shown instead. Neither ends the import, as the state is still 1
    // afterwards.
    poll(m);
    EXPECT_STREQ(m->content_message, "Could not read import status.");
    poll(m);
    EXPECT_STREQ(m->content_message, "The disk is gone");
    EXPECT_EQ(m->content_status.state, 1);
    poll(m);
    // State 3 is a known status and is taken over. It ends the import, so the model is no longer
    // busy.
    EXPECT_EQ(m->content_status.state, 3);
    EXPECT_FALSE(launcher_model_custom_content_busy(m));
}

// Covers what is checked before the importer is called, the arguments it then receives, and what
// is said when it refuses to start.
TEST(CustomContent, ImportsStartOnlyWithSomethingToImportAndPassTheNameAsTyped) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_text(image, "NES\x1a the game");
    test::FakePort port(kImporter);
    // The second argument gives the model a current image. It turns up as the third field of each
    // recorded content_import below.
    test::PortModel model(port, image.c_str());
    LauncherModel* m = model.get();
    struct Row {
        const char* type;
        const char* path;
        bool started;
        const char* message;
    };
    // Three rows lack something: "pack" its path, the second its type, and the third has an
    // unknown type and a null path. Only "scan" may start without a path. It comes last, so the
    // state and the title checked after the loop are its own.
    for (const Row& row : {
             Row{.type = "pack",
            .path = "",
            .started = false,
            .message = "Choose a supported file or folder to import."},
             Row{.type = "",
             .path = "/packs/a.zip",
             .started = false,
             .message = "Choose a supported file or folder to import."},
             Row{.type = "unknown",
             .path = nullptr,
             .started = false,
             .message = "Choose a supported file or folder to import."},
             Row{.type = "scan", .path = "", .started = true, .message = ""},
         }) {
        SCOPED_TRACE(std::string(row.type) + "|" + (row.path ? row.path : "(null)"));
        // Puts the model back to idle, since a started import leaves state 1 and the next import
        // would be refused for that reason instead.
        m->content_status = {};
        EXPECT_EQ(launcher_model_custom_content_import(m, row.type, row.path, nullptr), row.started);
        EXPECT_STREQ(m->content_message, row.message);
    }
    // The fields are type, path, current image and name. The null name arrives as an empty last
    // field, just like the empty path.
    EXPECT_EQ(calls_of(port, "content_import").back().arguments, "scan||" + image.string() + "|");
    EXPECT_EQ(m->content_status.state, 1);
    EXPECT_STREQ(m->content_status.title, "Importing custom content...");
    port.content.push(1); // the importer is still at it
    EXPECT_FALSE(launcher_model_custom_content_import(m, "pack", "/packs/a.zip", "A"));
    EXPECT_STREQ(m->content_message, "Wait for the current import to finish.");
    port.content.statuses.clear();
    port.content.status_errors.clear();

    // The name goes on as typed: the importer is the one that makes a folder of it.
    m->content_status = {};
    ASSERT_TRUE(launcher_model_custom_content_import(m, "pack", "/packs/a.zip", "../../etc/My Pack"));
    EXPECT_EQ(calls_of(port, "content_import").back().arguments,
              "pack|/packs/a.zip|" + image.string() + "|../../etc/My Pack");

    // answer[5] is the first character after "fail:". For the bare "fail:" it is the terminating
    // zero, which is still within the string, and the model must then supply its own message.
    for (const char* answer : {"fail:The archive is damaged", "fail:"}) {
        m->content_status = {};
        port.content.answers["import"] = answer;
        port.content.error = answer[5] ? answer + 5 : "";
        EXPECT_FALSE(launcher_model_custom_content_import(m, "pack", "/packs/a.zip", "A"));
        EXPECT_STREQ(m->content_message,
                     answer[5] ? "The archive is damaged" : "The importer could not start.");
        // A start that failed leaves the model idle, so the user can try again at once.
        EXPECT_EQ(m->content_status.state, 0);
    }
}

// All three callbacks first fail without a text, so the messages are the model's own. They are
// then switched to "ok" one at a time to show what a success changes.
TEST(CustomContent, CancelSubmitAndOpenFolderReportRefusals) {
    test::FakePort port(std::string(kImporter) + kThreeDetails +
                        "content_status = 4\n"
                        "content_submit = fail:\ncontent_cancel = fail:\ncontent_open_folder = fail:\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    ASSERT_TRUE(m->content_review_ready);
    EXPECT_FALSE(launcher_model_custom_content_review_submit(m));
    EXPECT_STREQ(m->content_message, "Check the details below and try again.");
    // A refused submit keeps the review open, so the answers can be corrected and sent again.
    EXPECT_TRUE(m->content_review_ready);
    EXPECT_FALSE(launcher_model_custom_content_review_cancel(m));
    EXPECT_STREQ(m->content_message, "This import could not be cancelled. Please try again.");
    // A null id reaches the callback as an empty string, while a real id is passed on unchanged.
    EXPECT_FALSE(launcher_model_custom_content_open_folder(m, nullptr));
    EXPECT_STREQ(m->content_message, "The content folder could not be opened.");
    EXPECT_EQ(calls_of(port, "content_open_folder").back().arguments, "");
    port.content.answers["open_folder"] = "ok";
    EXPECT_TRUE(launcher_model_custom_content_open_folder(m, "pack-1"));
    // Success empties the message, so the earlier refusal does not stay on screen.
    EXPECT_STREQ(m->content_message, "");
    EXPECT_EQ(calls_of(port, "content_open_folder").back().arguments, "pack-1");

    port.content.answers["cancel"] = "ok";
    // This works only because the refused cancel above left the review in place. An accepted one
    // returns the model to idle with progress -1 and drops the answers.
    ASSERT_TRUE(launcher_model_custom_content_review_cancel(m));
    EXPECT_EQ(m->content_status.state, 0);
    EXPECT_EQ(m->content_status.progress, -1);
    EXPECT_EQ(m->content_review_answers, nullptr);
    EXPECT_FALSE(launcher_model_custom_content_review_cancel(m)); // only while reviewing

    // The importer's own error text, cut to 255 characters.
    port.content.answers["open_folder"] = "fail:" + std::string(400, 'e');
    launcher_model_custom_content_open_folder(m, "");
    // The scripted text has 400 characters, of which the first 255 are kept and the rest dropped.
    EXPECT_EQ(std::string(m->content_message), std::string(255, 'e'));
}

// Records cross a C interface in fixed-size buffers. The getters must end each string themselves,
// and they must wipe the caller's record when there is nothing to return.
TEST(CustomContent, RecordsComeBackZeroedAndTerminated) {
    test::FakePort port(std::string(kImporter) + "music = calm | Calm\nmusic = loud | Loud\n");
    // A reference into the fake's own record, changed before the model is built so that the model
    // never sees the original id.
    ZorvatLauncherCCustomContentType& t = port.content.types[0];
    memset(t.id, 'x', sizeof t.id); // no terminator
    test::PortModel model(port);
    ZorvatLauncherCCustomContentType type;
    ASSERT_TRUE(launcher_model_custom_content_type_get(model.get(), 0, &type));
    EXPECT_EQ(std::string(type.id), std::string(95, 'x'));
    EXPECT_STREQ(type.patterns, "*.zip, *.7z");
    // Fills the record with junk first; otherwise the zeros checked after the failed call could be
    // left over from before. Index 5 lies beyond the two types of the script.
    memset(&type, 'z', sizeof type);
    EXPECT_FALSE(launcher_model_custom_content_type_get(model.get(), 5, &type));
    EXPECT_EQ(type.id[0], 0);
    EXPECT_EQ(type.folder, 0);
    ZorvatLauncherCMusicChoice choice;
    ASSERT_TRUE(launcher_model_music_choice_get(model.get(), 1, &choice));
    EXPECT_STREQ(choice.label, "Loud");
    // The script has two choices, so index 2 is the first one past the end.
    EXPECT_FALSE(launcher_model_music_choice_get(model.get(), 2, &choice));
    EXPECT_FALSE(launcher_model_custom_content_available(nullptr));
    // A port with no importer and no music: the queries answer false and an import is refused.
    test::FakePort bare("system = nes");
    test::PortModel none(bare);
    EXPECT_FALSE(launcher_model_custom_content_available(none.get()));
    EXPECT_FALSE(launcher_model_music_choice_get(none.get(), 0, &choice));
    EXPECT_FALSE(launcher_model_custom_content_import(none.get(), "pack", "/a", "A"));
}

// Bad paths in a list do not stop the good ones. Each path gets its own line in the report, in the
// order given, and the summary counts both outcomes.
TEST(Dlc, AValidAndAnOverlongPathInstallOneAndReportBoth) {
    test::FakePort port("system = nes\ndlc_import = ok\ndlc_installed = 4\ndlc_path = /dlc/old.pkg\n"
                        "dlc_summary = 4 packs installed\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    EXPECT_STREQ(m->dlc_path_shown, "/dlc/old.pkg");
    EXPECT_STREQ(m->dlc_summary_shown, "4 packs installed");
    EXPECT_EQ(m->dlc_installed, 4u);
    // 5 + 595 + 4 makes 604 characters, well over the limit. The next string has 5 + 502 + 4 =
    // 511, the longest that is still accepted.
    const std::string overlong = "/dlc/" + std::string(595, 'y') + ".pkg";
    const std::string longest = "/dlc/" + std::string(502, 'z') + ".pkg"; // 511 characters
    const char* paths[] = {"/dlc/x.pkg", overlong.c_str(), longest.c_str(), "", nullptr};
    launcher_model_import_dlcs(m, paths, 5);
    // The flags and titles are set by the call itself, before the first poll.
    EXPECT_TRUE(m->prep_running);
    EXPECT_TRUE(m->dlc_running);
    EXPECT_STREQ(m->prep_title, "Importing DLC");
    EXPECT_STREQ(m->prep_label, "Importing DLC");
    run_job(m);
    EXPECT_FALSE(m->dlc_running);
    EXPECT_TRUE(m->dlc_failed);
    EXPECT_STREQ(m->dlc_summary_shown, "2 installed, 3 failed");
    ASSERT_NE(m->dlc_report, nullptr);
    const std::string cut = std::string(506, 'y'); // the overlong path, cut to 511 bytes, after its "/"
    // Each line is named by what follows the last slash of the path. The empty and the null path
    // have no name, so their lines begin with the colon.
    EXPECT_EQ(std::string(m->dlc_report),
              "x.pkg: Installed\n" + cut + ": Invalid or overlong DLC path\n" + std::string(502, 'z') +
                  ".pkg: Installed\n" + ": Invalid or overlong DLC path\n: Invalid or overlong DLC path\n");
    std::vector<std::string> imported;
    for (const test::FakeCall& c : calls_of(port, "dlc_import"))
        imported.push_back(c.arguments);
    // Only the two valid paths reach the callback, the longest one uncut. The other three are
    // turned down without a call.
    EXPECT_EQ(imported, (std::vector<std::string>{"/dlc/x.pkg", longest}));
    EXPECT_EQ(m->dlc_path_shown, longest);
    // The four packs known at the start plus the two just installed. The path shown is that of the
    // last successful install.
    EXPECT_EQ(m->dlc_installed, 6u);

    // All installed; in resume mode the game has to restart for them.
    m->resume_mode = 1;
    launcher_model_import_dlc(m, "/dlc/y.pkg");
    EXPECT_EQ(m->dlc_report, nullptr); // the last job's report goes when a new one starts
    run_job(m);
    EXPECT_FALSE(m->dlc_failed);
    EXPECT_STREQ(m->dlc_summary_shown, "1 installed; restart to use");
    EXPECT_STREQ(m->dlc_report, "y.pkg: Installed\n");
}

// Goes through the refusals in turn, lifting each obstacle before testing the next. No path ever
// reaches the import callback.
TEST(Dlc, RefusalsSayWhyInTheSummary) {
    test::FakePort port("system = nes\ndlc_import = ok\nmedia_key = 1 | 0\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    launcher_model_import_dlc(m, "/dlc/x.pkg");
    EXPECT_FALSE(m->prep_running);
    EXPECT_TRUE(m->dlc_failed);
    EXPECT_STREQ(m->dlc_summary_shown, "Common key required in Settings");

    m->media_key_required = 0;
    // Cleared by hand, so that the flag checked below can only come from the second refusal.
    m->dlc_failed = 0;
    // The switch takes no model, so it would stay on for whatever runs next. It is turned off
    // right after the one call that needs it.
    launcher_prep_fail_thread_starts(true);
    launcher_model_import_dlc(m, "/dlc/x.pkg");
    launcher_prep_fail_thread_starts(false);
    EXPECT_FALSE(m->prep_running);
    EXPECT_FALSE(m->dlc_running);
    EXPECT_TRUE(m->dlc_failed);
    EXPECT_STREQ(m->media_notice, "Failed to start prepare thread.");
    EXPECT_STREQ(m->dlc_summary_shown, "Failed to start prepare thread.");
    // The rows were prepared for a thread that never ran, so the failed start has to release them
    // itself.
    EXPECT_EQ(g_prep_job.dlc_rows, nullptr);

    // Nothing happens without the callback, without paths, or while a job runs.
    m->dlc_summary_shown[0] = 0;
    launcher_model_import_dlcs(m, nullptr, 1);
    launcher_model_import_dlcs(m, nullptr, 0);
    // Setting the flag alone is enough to look like a running job. It goes back to 0 before the
    // last case, so that only the missing callback is left to stop that one.
    m->prep_running = 1;
    launcher_model_import_dlc(m, "/dlc/x.pkg");
    m->prep_running = 0;
    m->dlc_import_cb = nullptr;
    launcher_model_import_dlc(m, "/dlc/x.pkg");
    EXPECT_STREQ(m->dlc_summary_shown, "");
    EXPECT_TRUE(calls_of(port, "dlc_import").empty());
}

// The review and the report are both heap data owned by the model, so both must exist before the
// release is tested. The review comes from the poll at start, the report from a finished DLC job.
TEST(CustomContent, ReleaseFreesTheReviewAndTheReport) {
    test::FakePort port(std::string(kImporter) + kThreeDetails + "content_status = 4\ndlc_import = ok\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    launcher_model_import_dlc(m, "/dlc/x.pkg");
    run_job(m);
    ASSERT_NE(m->dlc_report, nullptr);
    ASSERT_NE(m->content_review_details, nullptr);
    launcher_model_release(m);
    // The model struct can still be read after the release: its owned pointers are null and the
    // count is 0, so nothing points at freed memory.
    EXPECT_EQ(m->dlc_report, nullptr);
    EXPECT_EQ(m->content_review_details, nullptr);
    EXPECT_EQ(m->content_review_answers, nullptr);
    EXPECT_EQ(m->content_review_count, 0);
}
