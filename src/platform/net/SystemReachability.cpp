/*
 * Walks the interface list of the operating system and reports whether one entry can carry IP
 * traffic. The answer is not cached, and a failed lookup counts as unreachable.
 */
#include "platform/net/NetworkInterfaces.h"
#include "platform/net/SystemHttp.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool hasInternetInterface(const ifaddrs* interfaces) {
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        // Both bits must be set: an interface that is up but not running does not count.
        const unsigned wanted = IFF_UP | IFF_RUNNING;
        if ((family == AF_INET || family == AF_INET6) && (entry->ifa_flags & wanted) == wanted &&
            !(entry->ifa_flags & IFF_LOOPBACK))
            return true;
    }
    return false;
}

namespace {
class SystemReachability final : public Reachability {
public:
    // Asked afresh every time: a phone goes in and out of coverage while the game runs.
    bool internetReachable() const override {
        ifaddrs* interfaces = nullptr;
        if (getifaddrs(&interfaces) != 0)
            return false;
        // The answer is worked out before freeifaddrs, since the entries belong to that list.
        const bool reachable = hasInternetInterface(interfaces);
        freeifaddrs(interfaces);
        return reachable;
    }
};
} // namespace

std::unique_ptr<Reachability> makeSystemReachability() {
    return std::make_unique<SystemReachability>();
}

} // namespace platform
