// Whether a UDP port can be bound here, for the online pages' host and guest set-up, and the port part of
// endpoint texts ("host:port"). A probe binds and closes at once, so a port found free may be taken by
// another program before the caller binds it.
#pragma once

#include <cstddef>

inline constexpr int kLauncherDefaultPort = 7777;
inline constexpr int kLauncherGuestFirstPort = 7778;
inline constexpr int kLauncherGuestLastPort = 7809;

// 0: the socket layer is ready (POSIX sockets need no start-up).
int lng_net_startup();
// 1 when an IPv4 UDP socket binds to 0.0.0.0 on the port; 0 otherwise and for ports outside 1..65535.
int launcher_udp_port_available(int port);
// The first bindable port from `start` (7777 when outside 1..65535) over `span` ports (32 when 0 or less),
// never past 65535; -1 when none.
int launcher_udp_find_free_port(int start, int span);
// 0 with "0.0.0.0:PORT" for the first bindable port of 7778..7809; -1 when none, or the buffer is null, under
// 16 bytes or too small.
int launcher_udp_prepare_guest_bind(char* buffer, size_t size);
// The port after the last ":", or 7777.
int launcher_endpoint_port(const char* endpoint);
// Rewrites "host:port" with the new port; an empty host becomes 0.0.0.0. 0, or -1 when refused.
int launcher_endpoint_set_port(char* endpoint, size_t size, int port);
