#pragma once
// The device's network status read from its interfaces (getifaddrs).

struct ifaddrs;

namespace platform {

// True when some interface other than loopback is up, running and has an IPv4 or IPv6 address.
bool hasInternetInterface(const ifaddrs* interfaces);

} // namespace platform
