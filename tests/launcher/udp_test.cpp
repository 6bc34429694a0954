// Port probes against ports this test holds on the loopback address, and the endpoint texts.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "launcher/services/launcher_udp_port.h"
#include "tests/support/held_ports.h"
#include "tests/support/process.h"

namespace {

using test::all_held;
using test::Held;
using test::hold;

// Sets up known port states on the loopback address, asks the launcher's UDP probes about them,
// and then runs the endpoint text helpers on plain buffers. The Probes fixture checks before each
// probe test that a port held on loopback looks busy to the probe, and skips the test where it
// does not, since those tests rest on that. The guest bind test also compares counts of this
// process's open sockets, read from the links under /proc/self/fd. The endpoint test needs no
// ports.
int open_sockets() {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* entry = readdir(fds)) {
        char target[64] = "";
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        // readlink adds no terminator, so the text is built from the returned length. Entries that
        // are not links, such as "." and "..", give -1 and are skipped.
        if (length > 0 && std::string(target, size_t(length)).rfind("socket:", 0) == 0) ++count;
    }
    closedir(fds);
    return count;
}

struct Probes : testing::Test {
    void SetUp() override {
        Held loopback(7801);
        if (loopback.fd < 0) GTEST_SKIP() << "port 7801 is taken on this machine";
        if (launcher_udp_port_available(7801))
            GTEST_SKIP()
                << "this system binds 0.0.0.0 beside 127.0.0.1; the probes cannot be tested by holding ports";
    }
};

TEST_F(Probes, GuestBindTakesTheFirstFreePortOfItsRange) {
    // Counted before any port is held, so the test's own sockets cancel out once the inner block
    // has closed them.
    int sockets = open_sockets();
    {
        std::vector<Held> held = hold(7778, 7809);
        if (!all_held(held)) GTEST_SKIP() << "a port of 7778..7809 is taken on this machine";
        char buffer[32] = "unchanged";
        EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), -1);
        // Ports sit in the vector in order, so 7790 is at index 12.
        held[7790 - 7778].release();
        EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "0.0.0.0:7790");
        // The text and its terminator need only 13 bytes, so the refusal at 15 shows a fixed
        // minimum size, not a check of what fits.
        EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, 15), -1);
        EXPECT_EQ(launcher_udp_prepare_guest_bind(nullptr, 32), -1);
    }
    EXPECT_EQ(open_sockets(), sockets); // every probe closed its socket
    test::ProcessResult listing = test::run_process({"ss", "-uln"});
    // Where ss is absent or fails, this extra look is left out and the socket count stands alone.
    if (listing.exit_code == 0) {
        EXPECT_EQ(listing.out.find(":7790 "), std::string::npos) << listing.out;
    }
}

TEST_F(Probes, SearchStopsAtTheLastPort) {
    std::vector<Held> held = hold(65530, 65535);
    if (!all_held(held)) GTEST_SKIP() << "a port of 65530..65535 is taken on this machine";
    // Thirty-two ports from 65530 would run past 65535, so the search must end early.
    EXPECT_EQ(launcher_udp_find_free_port(65530, 32), -1);
    held.back().release();
    EXPECT_EQ(launcher_udp_find_free_port(65530, 32), 65535);
    EXPECT_EQ(launcher_udp_port_available(0), 0);
    EXPECT_EQ(launcher_udp_port_available(65536), 0);
    EXPECT_EQ(lng_net_startup(), 0);
}

TEST(Endpoints, PortsAndRewrites) {
    struct Port {
        const char* text;
        int port;
    };
    // The last colon counts, and a missing number or one outside 1..65535 gives 7777.
    const Port ports[] = {
        {":9000", 9000},           {"host:0", 7777}, {"host:70000", 7777}, {"host:", 7777},
        {"example.invalid", 7777}, {"", 7777},       {"a:b:1234", 1234},   {nullptr, 7777},
    };
    for (const Port& p : ports)
        EXPECT_EQ(launcher_endpoint_port(p.text), p.port) << (p.text ? p.text : "(null)");

    struct Rewrite {
        const char* text;
        int port;
        size_t size;
        int result;
        const char* after;
    };
    const Rewrite rewrites[] = {
        {":1234", 7000, 64, 0, "0.0.0.0:7000"},
        {"lobby.invalid", 7001, 64, 0, "lobby.invalid:7001"},
        {"10.1.2.3:5", 65535, 64, 0, "10.1.2.3:65535"},
        {"host:5", 0, 64, -1, "host:5"},
        {"host:5", 80, 3, -1, "host:5"},
        {"longhostname:5", 8000, 10, -1, nullptr},
    };
    for (const Rewrite& r : rewrites) {
        char buffer[64];
        // The array is always 64 bytes; only the size told to the function shrinks.
        strcpy(buffer, r.text);
        EXPECT_EQ(launcher_endpoint_set_port(buffer, r.size, r.port), r.result) << r.text;
        if (r.after) {
            EXPECT_STREQ(buffer, r.after) << r.text;
        }
    }
    std::string long_host(80, 'h');
    char buffer[128];
    strcpy(buffer, long_host.c_str());
    EXPECT_EQ(launcher_endpoint_set_port(buffer, sizeof buffer, 1), 0);
    EXPECT_EQ(std::string(buffer), std::string(63, 'h') + ":1");
}

} // namespace
