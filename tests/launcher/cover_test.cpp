// Cover download: serials and addresses, the picture check, the fetch through curl (a fake one, and the
// real one against an HTTPS server on 127.0.0.1), the synchronous states and the background job.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "launcher/services/launcher_cover.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"

namespace {

using test::Bytes;

// With a serial of 10 characters in place of the placeholder this makes an address of 37
// characters, the number behind the buffer sizes in the template test.
constexpr const char* kTemplate = "https://covers.example/{serial}.jpg";

// Builds just enough of a PNG for a header check: the 8-byte signature, the IHDR length and type,
// then width and height as big-endian 32-bit numbers at offsets 16 and 20. The rest is zeros up to
// `size`, with no checksum or image data. A width of 300 is written as 00 00 01 2C.
Bytes png(uint32_t width, uint32_t height, size_t size = 1100) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    b.resize(size);
    return b;
}

// FF D8, an APP0 segment, fill bytes, then a frame header of `sof` with three components.
Bytes jpeg(uint8_t sof, uint16_t width, uint16_t height, uint8_t components = 3) {
    // The APP0 length 0x0010 is 16 and counts its own two bytes, so 14 more bytes follow.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    b.resize(b.size() + 14, 0);
    // A reader has to skip the repeated FF bytes, and then FF 01, which is a marker with no length
    // field after it, to reach the frame header.
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0x01, 0xFF, sof});
    // Two bytes of length, one of precision, two each of height and width, and one for the
    // component count make 8, plus 3 for each component: 17 for three of them. Height is stored
    // before width.
    uint16_t length = static_cast<uint16_t>(8 + 3 * components);
    b.insert(b.end(), {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 8,
                       static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                       static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), components});
    b.resize(b.size() + 3 * components, 1);
    b.push_back(0xFF);
    b.push_back(0xDA);
    b.resize(1500, 0);
    return b;
}

// Four letters and five digits in either case, with an optional dash or underscore between them. A
// dot is taken after the third digit but not after the second, and a trailing space is refused.
// The result has 10 characters, so the buffer needs 11 bytes.
TEST(CoverSerial, NormalisesTheFormsOfOneDisc) {
    char out[11];
    for (const char* form : {"SLUS-01234", "slus_01234", "SLUS01234", "Slus-012.34"}) {
        ASSERT_EQ(launcher_cover_serial(form, out), 1) << form;
        EXPECT_STREQ(out, "SLUS-01234") << form;
    }
    for (const char* bad : {"SLU-01234", "SLUS-0123", "SLUS-012345", "SLUS--01234", "SLUS-01.234",
                            "SLUS-01234 ", "", "1LUS-01234"})
        EXPECT_EQ(launcher_cover_serial(bad, out), 0) << bad;
}

// Covers which templates are accepted, how the placeholder is filled in, and the texts for the
// numbered states.
TEST(CoverTemplate, IsUsableOnlyAsAPlainHttpsAddressWithAPlaceholder) {
    EXPECT_EQ(launcher_cover_template_ok(kTemplate), 1);
    // In order: not HTTPS, no placeholder, a query, a port, a host that begins with a dash, a
    // misspelt placeholder and an empty string.
    for (const char* bad : {"http://covers.example/{serial}", "https://covers.example/x.jpg",
                            "https://covers.example/{serial}?size=1", "https://covers.example:443/{serial}",
                            "https://-covers/{serial}", "https://covers.example/{seria}", ""})
        EXPECT_EQ(launcher_cover_template_ok(bad), 0) << bad;
    // The fixed parts are 10 and 8 characters, so the first template has 398 and is accepted,
    // while the second has 400 and is refused.
    EXPECT_EQ(launcher_cover_template_ok(("https://a/" + std::string(380, 'b') + "{serial}").c_str()), 1);
    EXPECT_EQ(launcher_cover_template_ok(("https://a/" + std::string(382, 'b') + "{serial}").c_str()), 0);
    EXPECT_EQ(launcher_cover_fetch_offered(kTemplate, 0), 1);
    // A 1 as second argument withholds the offer even though the template is usable.
    EXPECT_EQ(launcher_cover_fetch_offered(kTemplate, 1), 0);

    char url[64];
    // The serial is normalised before it is put in, and each occurrence of the placeholder is
    // replaced.
    ASSERT_EQ(launcher_cover_url("https://c.example/{serial}/{serial}.png", "abcd_12345", url, sizeof url),
              1);
    EXPECT_STREQ(url, "https://c.example/ABCD-12345/ABCD-12345.png");
    // The address has 37 characters and needs a 38th byte for the terminator. One byte too few
    // fails and leaves an empty string, not a cut address.
    EXPECT_EQ(launcher_cover_url(kTemplate, "ABCD-12345", url, 37), 0);
    EXPECT_STREQ(url, "");
    EXPECT_EQ(launcher_cover_url(kTemplate, "ABCD-12345", url, 38), 1);

    EXPECT_STREQ(launcher_cover_state_text(2), "Cover saved.");
    EXPECT_STREQ(launcher_cover_state_text(9), "This game does not name a place to fetch covers from.");
    // Numbers with no text of their own, such as 0 and 10, give an empty string and not a null
    // pointer.
    EXPECT_STREQ(launcher_cover_state_text(0), "");
    EXPECT_STREQ(launcher_cover_state_text(10), "");
}

// Each case is written to the same name, cover.png, so an accepted JPEG shows that the content
// decides and not the extension.
TEST(CoverPicture, ChecksSizesAndHeadersNotNames) {
    test::TempDir folder;
    struct Case {
        const char* name;
        Bytes bytes;
        int usable, width, height;
    };
    // The refused PNGs each break one limit: 900 bytes of file, a side of 63, a side of 4097. Of
    // the JPEG frame types, C0 and C2 are accepted, while C9 and C3 are not, although their sizes
    // would do. A refused file must report 0 by 0.
    const Case cases[] = {
        {"png", png(300, 400), 1, 300, 400},
        {"png of 900 bytes", png(300, 400, 900), 0, 0, 0},
        {"png too small a picture", png(63, 400), 0, 0, 0},
        {"png too large a picture", png(300, 4097), 0, 0, 0},
        {"baseline jpeg", jpeg(0xC0, 640, 480), 1, 640, 480},
        {"progressive jpeg", jpeg(0xC2, 500, 700), 1, 500, 700},
        {"arithmetic-coded jpeg", jpeg(0xC9, 500, 700), 0, 0, 0},
        {"lossless jpeg", jpeg(0xC3, 500, 700), 0, 0, 0},
        {"jpeg with five components", jpeg(0xC0, 500, 700, 5), 0, 0, 0},
        {"neither", Bytes(2000, 'x'), 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto path = folder / "cover.png";
        test::write_bytes(path, c.bytes);
        int width = 0, height = 0;
        EXPECT_EQ(launcher_cover_check_file(path.c_str(), &width, &height), c.usable) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    Bytes truncated = jpeg(0xC0, 640, 480);
    truncated[5] = 0xF0; // the APP0 segment runs past the end
    test::write_bytes(folder / "t.jpg", truncated);
    EXPECT_EQ(launcher_cover_check_file((folder / "t.jpg").c_str(), nullptr, nullptr), 0);
    // A file that is not there is refused like a bad one, and the two size pointers may be null.
    EXPECT_EQ(launcher_cover_check_file((folder / "missing").c_str(), nullptr, nullptr), 0);
}

// A fetch that answers from a table of addresses, writing what the table holds.
struct FakeSource {
    std::map<std::string, std::pair<int, Bytes>> answers; // address -> (result, bytes written on 0)
    std::vector<std::string> asked;
    // Static, because the fetch is passed as a plain function pointer with a context; the context
    // carries the object. An address missing from the table answers 1, which counts as not found,
    // and a file is written only for result 0.
    static int fetch(void* context, const char* address, const char* output) {
        auto& self = *static_cast<FakeSource*>(context);
        self.asked.push_back(address);
        auto found = self.answers.find(address);
        if (found == self.answers.end()) return 1;
        if (found->second.first == 0) test::write_bytes(output, found->second.second);
        return found->second.first;
    }
};

std::string address_of(const char* serial) {
    return std::string("https://covers.example/") + serial + ".jpg";
}

// A fetch answers 0 for saved, 1 for not found, 2 for failed and 3 for no program. The test checks
// which final state a run of such answers leads to, and how many addresses were asked for on the
// way.
TEST(CoverFetch, EndsInTheStateOfWhatEverySerialGave) {
    test::TempDir folder;
    std::string destination = (folder / "launcher-cover.jpg").string();
    // The first two are the same serial in two spellings and are asked for once, so three entries
    // lead to at most two requests.
    const char* two[] = {"ABCD-00001", "abcd_00001", "EFGH-00002"};
    struct Case {
        const char* name;
        std::map<std::string, std::pair<int, Bytes>> answers;
        int state;
        size_t asked;
    };
    // A failure outweighs a later not found, and also a later missing program, so both give 4. A
    // missing program at the first serial ends the run with 7 after one request. A file that
    // arrives but is no usable picture gives 5, and the next serial is still tried.
    const Case cases[] = {
        {"all not found", {}, 3, 2},
        {"a failure then not found", {{address_of("ABCD-00001"), {2, {}}}}, 4, 2},
        {"not a picture", {{address_of("ABCD-00001"), {0, png(300, 300, 900)}}}, 5, 2},
        {"no program", {{address_of("ABCD-00001"), {3, {}}}}, 7, 1},
        {"failure, then no program",
         {{address_of("ABCD-00001"), {2, {}}}, {address_of("EFGH-00002"), {3, {}}}},
         4,
         2},
        {"second serial found", {{address_of("EFGH-00002"), {0, png(300, 300)}}}, 2, 2},
    };
    for (const Case& c : cases) {
        FakeSource source{c.answers, {}};
        char serial[16] = {};
        EXPECT_EQ(launcher_cover_fetch_sync(kTemplate, two, 3, destination.c_str(), FakeSource::fetch,
                                            &source, serial),
                  c.state)
            << c.name;
        EXPECT_EQ(source.asked.size(), c.asked) << c.name;
        if (c.state == 2) {
            EXPECT_STREQ(serial, "EFGH-00002");
        }
        // The listing also shows that no partial file is left behind: the folder holds the cover
        // after a success and is empty otherwise.
        std::vector<std::string> left = test::file_names(folder.path());
        EXPECT_EQ(left,
                  c.state == 2 ? std::vector<std::string>{"launcher-cover.jpg"} : std::vector<std::string>{})
            << c.name;
        // Each case has to start in an empty folder, or a cover saved earlier would spoil the next
        // listing.
        std::filesystem::remove(destination);
    }
    FakeSource none;
    const char* bad[] = {"nothing", "SLUS"};
    // From here on the input is refused before anything is fetched: no valid serial and an empty
    // list give 6, an unusable template 9 and an empty destination 8. The last check shows that
    // the source was never asked.
    EXPECT_EQ(
        launcher_cover_fetch_sync(kTemplate, bad, 2, destination.c_str(), FakeSource::fetch, &none, nullptr),
        6);
    EXPECT_EQ(
        launcher_cover_fetch_sync(kTemplate, two, 0, destination.c_str(), FakeSource::fetch, &none, nullptr),
        6);
    EXPECT_EQ(launcher_cover_fetch_sync("https://covers.example/{serial}:1", two, 1, destination.c_str(),
                                        FakeSource::fetch, &none, nullptr),
              9);
    EXPECT_EQ(launcher_cover_fetch_sync(kTemplate, two, 1, "", FakeSource::fetch, &none, nullptr), 8);
    EXPECT_TRUE(none.asked.empty());
}

// A folder stands where the cover should go, so the download succeeds and only the final move
// fails. The state is 8, the old content is untouched and the partial file is gone.
TEST(CoverFetch, KeepsTheOldCoverWhenTheNewOneCannotTakeItsPlace) {
    test::TempDir folder;
    std::filesystem::path destination = folder / "cover";
    std::filesystem::create_directory(destination); // a rename over it fails
    test::write_text(destination / "inside", "kept");
    FakeSource source{{{address_of("ABCD-00001"), {0, png(300, 300)}}}, {}};
    const char* one[] = {"ABCD-00001"};
    EXPECT_EQ(launcher_cover_fetch_sync(kTemplate, one, 1, destination.c_str(), FakeSource::fetch, &source,
                                        nullptr),
              8);
    EXPECT_EQ(test::read_text(destination / "inside"), "kept");
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"cover"});
}

// A shell script in curl's place that records its arguments and answers as the variables say.
struct FakeCurl : testing::Test {
    // Members are initialised in the order written, and the later ones need the earlier: the paths
    // need the folder, and the variables need the paths.
    test::TempDir folder;
    std::string tool = (folder / "curl").string();
    std::string log = (folder / "arguments").string();
    std::string body = (folder / "body").string();
    test::ScopedVariable log_variable{"FAKE_CURL_LOG", log.c_str()};
    test::ScopedVariable body_variable{"FAKE_CURL_BODY", body.c_str()};
    void SetUp() override {
        // The script logs its own name and each argument on a line of its own, then sleeps if told
        // to, copies the body to the output and prints the status. The output is the eleventh
        // argument, after -o; the braces are needed because $11 would mean $1 followed by a 1.
        // Adding an argument before it in the launcher means changing this number.
        test::write_text(tool, "#!/bin/sh\n"
                               ": > \"$FAKE_CURL_LOG\"\n"
                               "printf '%s\\n' \"$0\" >> \"$FAKE_CURL_LOG\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_CURL_LOG\"; done\n"
                               "[ -n \"$FAKE_CURL_SLEEP\" ] && sleep \"$FAKE_CURL_SLEEP\"\n"
                               "cat \"$FAKE_CURL_BODY\" > \"${11}\"\n"
                               "printf '%s' \"$FAKE_CURL_CODE\"\n"
                               "exit \"${FAKE_CURL_EXIT:-0}\"\n");
        // The script is executed as a program, so it needs the execute permission.
        chmod(tool.c_str(), 0755);
        test::write_bytes(body, png(300, 300));
        launcher_cover_set_tool(tool.c_str());
    }
    void TearDown() override {
        // The tool and the timeouts are set for the whole process, so they go back to their usual
        // values here. The loopback test at the end relies on the real curl path.
        launcher_cover_set_tool("/usr/bin/curl");
        launcher_cover_set_timeouts(30000, 5000);
    }
};

// The fifteen count the program's own name. The list is compared exactly, so adding, dropping or
// reordering an option breaks this test.
TEST_F(FakeCurl, RunsWithItsFifteenArgumentsAndNoShell) {
    test::ScopedVariable code("FAKE_CURL_CODE", "200");
    // A shell would split this name at the space and the semicolon and run the command in it. Its
    // arrival as a single logged argument shows that no shell takes part.
    std::string output = (folder / "out file; $(touch x)").string();
    EXPECT_EQ(launcher_cover_tool_available(), 1);
    EXPECT_EQ(launcher_cover_fetch_curl(nullptr, "https://a.example/ABCD-00001.png", output.c_str()), 0);
    EXPECT_EQ(test::split_lines(test::read_text(log)),
              (std::vector<std::string>{tool, "-s", "-S", "-L", "--max-time", "20", "--proto", "=https",
                                        "--proto-redir", "=https", "-o", output, "-w", "%{http_code}",
                                        "https://a.example/ABCD-00001.png"}));
    EXPECT_EQ(test::read_bytes(output), png(300, 300));
    // The status is kept in a side file next to the output while the program runs, and must be
    // gone afterwards.
    EXPECT_FALSE(std::filesystem::exists(output + ".code"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

TEST_F(FakeCurl, AnswersByTheStatusItWrote) {
    std::string output = (folder / "cover.part").string();
    struct Case {
        const char* code;
        const char* exit;
        int result;
    };
    // Only exit 0 with exactly 200 is a success and only 404 is not found. An exit of 6 spoils a
    // 200, and a status that is too short, too long or not a number is a failure.
    const Case cases[] = {{"200", "0", 0}, {"404", "0", 1},  {"500", "0", 2}, {"200", "6", 2},
                          {"20", "0", 2},  {"2000", "0", 2}, {"abc", "0", 2}};
    for (const Case& c : cases) {
        test::ScopedVariable code("FAKE_CURL_CODE", c.code);
        test::ScopedVariable exit_code("FAKE_CURL_EXIT", c.exit);
        EXPECT_EQ(launcher_cover_fetch_curl(nullptr, "https://a.example/x", output.c_str()), c.result)
            << c.code;
        // The script writes the body whatever status it reports, so a missing output after a
        // failure means that the fetch removed it.
        EXPECT_EQ(std::filesystem::exists(output), c.result == 0) << c.code;
        EXPECT_FALSE(std::filesystem::exists(output + ".code")) << c.code;
        std::filesystem::remove(output);
    }
    // The fetch checks the address again by itself, since it can be called without going through a
    // template. The long one below has 450 characters and is refused for its length.
    for (const char* bad :
         {"http://a.example/x", "https://", "https://a.example/x?y", "https://a.example:1/x"})
        EXPECT_EQ(launcher_cover_fetch_curl(nullptr, bad, output.c_str()), 2) << bad;
    EXPECT_EQ(
        launcher_cover_fetch_curl(nullptr, ("https://a/" + std::string(440, 'b')).c_str(), output.c_str()),
        2);
    EXPECT_EQ(launcher_cover_fetch_curl(nullptr, "https://a.example/x", ""), 2);

    launcher_cover_set_tool((folder / "missing").c_str());
    EXPECT_EQ(launcher_cover_tool_available(), 0);
    EXPECT_EQ(launcher_cover_fetch_curl(nullptr, "https://a.example/x", output.c_str()), 3);
    // A folder exists and may carry the execute permission, yet it cannot be run; it counts as no
    // program, like the missing file above.
    launcher_cover_set_tool(folder.path().c_str());
    EXPECT_EQ(launcher_cover_fetch_curl(nullptr, "https://a.example/x", output.c_str()), 3);
}

// The script would sleep for 20 seconds, so ending within 10 shows that it was stopped and not
// waited for. The result is the ordinary failure state, 4, with neither the partial file nor its
// status file left.
TEST_F(FakeCurl, AProgramThatHangsIsKilled) {
    test::ScopedVariable code("FAKE_CURL_CODE", "200");
    test::ScopedVariable sleep_variable("FAKE_CURL_SLEEP", "20");
    launcher_cover_set_timeouts(300, 2000);
    std::string destination = (folder / "cover.jpg").string();
    const char* one[] = {"ABCD-00001"};
    auto start = std::chrono::steady_clock::now();
    // A null fetch selects the one that runs the configured tool, here the script.
    EXPECT_EQ(launcher_cover_fetch_sync("https://a.example/{serial}", one, 1, destination.c_str(), nullptr,
                                        nullptr, nullptr),
              4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_FALSE(std::filesystem::exists(destination + ".part"));
    EXPECT_FALSE(std::filesystem::exists(destination + ".part.code"));
}

// A fetch held until the test lets it go.
struct HeldFetch {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    int calls = 0;
    // Waiting gives up the lock, so the test can take it to set `released`. The condition is
    // checked again at each wake-up and also before the first wait, so a release that comes before
    // the fetch gets here is not lost.
    static int fetch(void* context, const char*, const char* output) {
        auto& self = *static_cast<HeldFetch*>(context);
        std::unique_lock<std::mutex> hold(self.lock);
        ++self.calls;
        self.changed.wait(hold, [&] { return self.released; });
        test::write_bytes(output, png(200, 200));
        return 0;
    }
};

// Checks the job's life in order: nothing to report, started, a second start refused, finished,
// taken once.
TEST(CoverJob, RunsOneAtATimeAndIsTakenOnce) {
    test::TempDir folder;
    std::string destination = (folder / "cover.png").string();
    EXPECT_EQ(launcher_cover_job_poll(nullptr), 0);
    EXPECT_EQ(launcher_cover_job_take_finished(), 0);
    HeldFetch held;
    // Seven entries with one serial in two spellings and one that is no serial. The first one
    // succeeds, so the fetch is called just once and the rest are never reached.
    const char* serials[] = {"abcd-00001", "ABCD_00001", "x",         "EFGH-00002",
                             "IJKL-00003", "MNOP-00004", "QRST-00005"};
    ASSERT_EQ(launcher_cover_job_start(kTemplate, serials, 7, destination.c_str(), HeldFetch::fetch, &held),
              1);
    EXPECT_EQ(launcher_cover_job_start(kTemplate, serials, 7, destination.c_str(), HeldFetch::fetch, &held),
              0);
    // The held fetch cannot return yet, so the job is certain to be still running here, however
    // the threads are scheduled.
    EXPECT_EQ(launcher_cover_job_poll(nullptr), 1);
    {
        std::lock_guard<std::mutex> hold(held.lock);
        held.released = true;
    }
    held.changed.notify_all();
    char serial[16] = {};
    int state = 1;
    // Waits up to 500 times 10 ms, about five seconds, for the state to leave 1.
    for (int i = 0; i < 500 && state == 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = launcher_cover_job_poll(serial);
    }
    EXPECT_EQ(state, 2);
    EXPECT_STREQ(serial, "ABCD-00001");
    EXPECT_EQ(held.calls, 1);
    // The finished result is handed out once; a second request gets 0.
    EXPECT_EQ(launcher_cover_job_take_finished(), 1);
    EXPECT_EQ(launcher_cover_job_take_finished(), 0);
    EXPECT_EQ(launcher_cover_check_file(destination.c_str(), nullptr, nullptr), 1);
    // The earlier job has been taken, so these two starts are refused for their destinations
    // alone: an empty one and one of 1025 characters.
    EXPECT_EQ(launcher_cover_job_start(kTemplate, serials, 1, "", HeldFetch::fetch, &held), 0);
    EXPECT_EQ(launcher_cover_job_start(kTemplate, serials, 1, std::string(1025, 'd').c_str(),
                                       HeldFetch::fetch, &held),
              0);
}

// The real curl against an HTTPS server on 127.0.0.1 port 443, with a certificate made for the test.
TEST(CoverOverLoopback, RealCurlSavesTheCover) {
    test::TempDir folder;
    auto key = folder / "key.pem", cert = folder / "cert.pem";
    test::ProcessResult made =
        test::run_process({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                           key.string(), "-out", cert.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    std::filesystem::create_directory(folder / "site");
    // Only the second serial has a file, so the first request meets a real 404 and the search has
    // to go on.
    test::write_bytes(folder / "site" / "ABCD-00002.png", png(320, 240));
    auto ready = folder / "ready";
    // The server reports through the ready file: "yes" once the TLS socket is set up, or "no" with
    // the reason if port 443 cannot be bound, which often needs special rights.
    std::string script =
        "import http.server, ssl, functools, sys\n"
        "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
        "handler.func.log_message = lambda *a: None\n"
        "try:\n"
        "    server = http.server.HTTPServer(('127.0.0.1', 443), handler)\n"
        "except OSError as e:\n"
        "    open(sys.argv[4], 'w').write('no ' + str(e))\n"
        "    sys.exit(0)\n"
        "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "context.load_cert_chain(sys.argv[2], sys.argv[3])\n"
        "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
        "open(sys.argv[4], 'w').write('yes')\n"
        "server.serve_forever()\n";
    test::write_text(folder / "server.py", script);
    pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        execlp("python3", "python3", (folder / "server.py").c_str(), (folder / "site").c_str(), cert.c_str(),
               key.c_str(), ready.c_str(), static_cast<char*>(nullptr));
        // Reached only if python3 could not be started. _exit leaves without running the exit
        // handlers and stream flushes that the child shares with the test process.
        _exit(127);
    }
    std::string answer;
    // The file may exist for a moment before its text is written, so the loop waits for content
    // and not just for the file, for up to about ten seconds.
    for (int i = 0; i < 1000 && answer.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::filesystem::exists(ready)) answer = test::read_text(ready);
    }
    // A machine without python3, or one where the port is not available, skips the test instead of
    // failing it. The child is still stopped and reaped first.
    if (answer != "yes") {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        GTEST_SKIP() << "no HTTPS server on 127.0.0.1:443: " << answer;
    }
    // Makes curl accept the certificate made above; without it the connection would fail
    // verification.
    test::ScopedVariable bundle("CURL_CA_BUNDLE", cert.c_str());
    // A proxy set in the environment could take the request away from the local server.
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(proxy);
    std::string destination = (folder / "launcher-cover.png").string();
    // An existing cover, so the run also shows that a good download replaces the old file.
    test::write_text(destination, "the old cover");
    const char* serials[] = {"ABCD-00001", "abcd_00002"};
    char serial[16] = {};
    int state = launcher_cover_fetch_sync("https://127.0.0.1/{serial}.png", serials, 2, destination.c_str(),
                                          nullptr, nullptr, serial);
    // The server is stopped and reaped before the results are checked, so it does not outlive the
    // test whatever they are.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    EXPECT_EQ(state, 2);
    EXPECT_STREQ(serial, "ABCD-00002");
    EXPECT_EQ(test::read_bytes(destination), png(320, 240));
    EXPECT_FALSE(std::filesystem::exists(destination + ".part"));
    EXPECT_FALSE(std::filesystem::exists(destination + ".part.code"));
}

} // namespace
