// UDP ports a test holds on the loopback address, which keeps Linux from binding the same port on 0.0.0.0:
// the launcher's probes then find them taken.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace test {

struct Held {
    int fd = -1;
    explicit Held(int port) {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Held() {
        if (fd >= 0) close(fd);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held(Held&& other) noexcept : fd(other.fd) { other.fd = -1; }
    void release() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

inline std::vector<Held> hold(int first, int last) {
    std::vector<Held> held;
    for (int port = first; port <= last; ++port)
        held.emplace_back(port);
    return held;
}

inline bool all_held(const std::vector<Held>& held) {
    for (const Held& h : held)
        if (h.fd < 0) return false;
    return true;
}

} // namespace test
