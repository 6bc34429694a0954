/*
 * Tests UDP ports by binding a throwaway socket, and reads or rewrites the port at the end of an
 * endpoint text. Both port searches go upwards through the same probe and stop at the first port
 * that binds. The endpoint functions touch no socket; they split the text at its last colon.
 */
#include "launcher/services/launcher_udp_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int lng_net_startup() {
    return 0;
}

int launcher_udp_port_available(int port) {
    if (port < 1 || port > 65535 || lng_net_startup() != 0) return 0;
    // SOCK_CLOEXEC keeps a program started meanwhile from inheriting the socket and holding the
    // port.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(uint16_t(port));
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

int launcher_udp_find_free_port(int start, int span) {
    if (start < 1 || start > 65535) start = kLauncherDefaultPort;
    if (span <= 0) span = 32;
    // From 65530 with a span of 32 this tries 65530 to 65535 and stops.
    for (long port = start; port < long(start) + span && port <= 65535; ++port)
        if (launcher_udp_port_available(int(port))) return int(port);
    return -1;
}

int launcher_udp_prepare_guest_bind(char* buffer, size_t size) {
    for (int port = kLauncherGuestFirstPort; port <= kLauncherGuestLastPort; ++port) {
        if (!launcher_udp_port_available(port)) continue;
        if (!buffer || size < 16) return -1;
        int written = snprintf(buffer, size, "0.0.0.0:%d", port);
        return written > 0 && size_t(written) < size ? 0 : -1;
    }
    return -1;
}

int launcher_endpoint_port(const char* endpoint) {
    if (!endpoint || !*endpoint) return kLauncherDefaultPort;
    const char* colon = strrchr(endpoint, ':');
    if (!colon || !colon[1]) return kLauncherDefaultPort;
    long value = 0;
    for (const char* c = colon + 1; *c; ++c) {
        // Reading ends at the first non-digit: "host:8000/x" gives 8000, while "host:x" leaves 0
        // and so the default.
        if (*c < '0' || *c > '9') break;
        value = value * 10 + (*c - '0');
        // Checked at each digit, so a long run of digits cannot overflow `value`.
        if (value > 65535) return kLauncherDefaultPort;
    }
    return value >= 1 && value <= 65535 ? int(value) : kLauncherDefaultPort;
}

int launcher_endpoint_set_port(char* endpoint, size_t size, int port) {
    if (!endpoint || size < 4 || port < 1 || port > 65535) return -1;
    const char* colon = strrchr(endpoint, ':');
    // Copied out first, because snprintf below writes into the buffer this text comes from.
    std::string host = colon ? std::string(endpoint, size_t(colon - endpoint)) : std::string(endpoint);
    // A longer host is cut to 63 characters, not refused.
    if (host.size() > 63) host.resize(63);
    if (host.empty()) host = "0.0.0.0";
    int written = snprintf(endpoint, size, "%s:%d", host.c_str(), port);
    return written > 0 && size_t(written) < size ? 0 : -1;
}
