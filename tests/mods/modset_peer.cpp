// modset_peer host ROOT PORTFILE | guest ROOT PORT
// Two players agreeing on a mod set over TCP on 127.0.0.1. The host switches on p/f, commits for online play
// and sends its set text, identity, package p 2 and its digest; the guest checks, installs, checks again,
// adopts, commits for online play and ends the temporary selection, printing what each step answered.
// A tool for tests; never installed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"

namespace {

// send may take fewer bytes than it was given, so the loop carries on from where it stopped. A
// size of 0 succeeds without a call, which lets an empty frame through.
bool send_all(int socket, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(socket, p, size, 0);
        if (sent <= 0) return false;
        p += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool receive_all(int socket, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = recv(socket, p, size, 0);
        // 0 means the other side closed the connection. Bytes are still due at this point, so a
        // cut-off frame counts as a failure.
        if (got <= 0) return false;
        p += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// A frame: its length in 8 bytes, then its bytes.
bool send_frame(int socket, const std::string& bytes) {
    // Sent in the machine's own byte order, which works because both players run on one machine.
    const uint64_t length = bytes.size();
    return send_all(socket, &length, sizeof length) && send_all(socket, bytes.data(), bytes.size());
}

bool receive_frame(int socket, std::string& bytes) {
    uint64_t length = 0;
    // The limit of 64 MiB is tested before the string grows, so a wrong length cannot ask for a
    // huge allocation. Exactly 67108864 bytes still passes.
    if (!receive_all(socket, &length, sizeof length) || length > (64u << 20)) return false;
    // Sized first, because receive_all writes into bytes that must already exist.
    bytes.assign(length, '\0');
    return receive_all(socket, bytes.data(), length);
}

// Host and guest both print this after their commit, so a test can compare the two outputs.
std::string committed_identity() {
    char identity[65];
    nes_mod_runtime_committed_identity_c(identity, sizeof identity);
    return identity;
}

// Exit codes: 3 when a mod step fails, 4 for the socket or the port file, 5 when the frames did
// not get across. The mod work is finished before the socket opens, so a waiting guest is not held
// up by it.
int host(const char* port_file) {
    if (!NESZorvat::provider.feature_enable(nullptr, "p", "f", 1)) return 3;
    if (!nes_mod_runtime_commit_netplay_c(nullptr)) return 3;
    char text[512], identity[65], digest[65], error[256];
    nes_mod_runtime_effective_set_c(text, sizeof text);
    nes_mod_runtime_offer_identity_c(identity, sizeof identity);
    void* archive = nullptr;
    unsigned length = 0;
    // The runtime allocates the archive, and it goes back through nes_mod_runtime_free_blob_c. The
    // digest is text that the guest hands to its install.
    if (!nes_mod_runtime_export_package_c("p", "2", &archive, &length, digest, sizeof digest, error,
                                          sizeof error)) {
        printf("export: %s\n", error);
        return 3;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the kernel picks
    socklen_t size = sizeof address;
    // getsockname has to follow bind, since the port is not known before. It overwrites address
    // with the real one.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 4;
    // Written after listen: a guest that reads the port can connect at once, even before accept is
    // reached. Closing the file flushes it before accept blocks.
    FILE* port = fopen(port_file, "w");
    if (!port) return 4;
    fprintf(port, "%d\n", ntohs(address.sin_port));
    fclose(port);
    const int peer = accept(listener, nullptr, nullptr);
    // The guest reads the frames in this same order: text, identity, archive, digest. The archive
    // is built from pointer and length because it may contain zero bytes.
    const bool sent = peer >= 0 && send_frame(peer, text) && send_frame(peer, identity) &&
                      send_frame(peer, std::string(static_cast<char*>(archive), length)) &&
                      send_frame(peer, digest);
    nes_mod_runtime_free_blob_c(archive);
    if (peer >= 0) close(peer);
    close(listener);
    // Printed even when sending failed; the exit code tells the two apart.
    printf("host\t%s\n", committed_identity().c_str());
    return sent ? 0 : 5;
}

// Once the frames are in, each step runs whatever the one before answered, and the exit code is 0.
// A refusal shows in the printed lines, not in the code.
int guest(int port_number) {
    const int peer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_number));
    if (peer < 0 || connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 4;
    std::string text, identity, archive, digest;
    if (!receive_frame(peer, text) || !receive_frame(peer, identity) || !receive_frame(peer, archive) ||
        !receive_frame(peer, digest))
        return 5;
    close(peer);
    char message[256], id[96], version[32];
    // Passing message in the same call works: printf reads the buffer after its arguments, the
    // check among them, have been evaluated.
    printf("check\t%u\t%s\n", nes_mod_runtime_check_set_c(text.c_str(), message, sizeof message), message);
    const int installed =
        nes_mod_runtime_install_blob_c(archive.data(), static_cast<unsigned>(archive.size()), digest.c_str(),
                                       id, sizeof id, version, sizeof version, message, sizeof message);
    printf("install\t%d\t%s\t%s\t%s\n", installed, id, version, message);
    // Same text as before, so the two check lines show what the install changed in the answer.
    printf("check\t%u\t%s\n", nes_mod_runtime_check_set_c(text.c_str(), message, sizeof message), message);
    printf("adopt\t%d\t%s\n", nes_mod_runtime_adopt_set_c(text.c_str(), message, sizeof message), message);
    printf("commit\t%d\n", nes_mod_runtime_commit_netplay_c(nullptr) ? 1 : 0);
    // Compares the guest's committed identity with the one the host offered, so it covers adoption
    // and commit together.
    printf("identity\t%s\t%s\n", committed_identity() == identity ? "same" : "different",
           committed_identity().c_str());
    nes_mod_runtime_end_temporary_c();
    char own[512];
    nes_mod_runtime_effective_set_c(own, sizeof own);
    // The set text brings its own line end, as in "(none)\n".
    printf("own\t%s", own);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    test::register_fixture_plugins();
    if (!nes_mod_runtime_initialize_c(argv[2], "lantern-of-moss-usa", "00000000")) {
        printf("error: %s\n", nes_mod_runtime_last_error_c());
        return 1;
    }
    // The last argument depends on the mode: a file to write the port to for the host, the port
    // number for the guest. An unknown mode ends with 2, like a wrong argument count.
    if (!strcmp(argv[1], "host")) return host(argv[3]);
    if (!strcmp(argv[1], "guest")) return guest(atoi(argv[3]));
    return 2;
}
