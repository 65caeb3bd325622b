/*
 * Feeds hasInternetInterface hand-built interface lists and checks which of them count as a
 * connection. A small builder turns short entries into the linked list that getifaddrs would give,
 * and a table-driven test passes its head to the function. The builder owns the nodes and
 * addresses, so a list is valid just as long as its builder.
 */
#include "platform/net/NetworkInterfaces.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <deque>
#include <vector>

namespace {

using platform::hasInternetInterface;

// A list as getifaddrs makes it, from (name, flags, address family or 0 for no address).
class Interfaces {
public:
    struct Entry {
        const char* name;
        unsigned flags;
        int family;
    };

    explicit Interfaces(const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            // A new item starts zeroed, so ifa_addr stays null for family 0 and the last ifa_next
            // ends the list.
            ifaddrs& item = items_.emplace_back();
            item.ifa_name = const_cast<char*>(entry.name);
            item.ifa_flags = entry.flags;
            if (entry.family) {
                // The items keep pointers into this deque; unlike a vector, it leaves its elements
                // in place as it grows at the end.
                sockaddr_storage& address = addresses_.emplace_back();
                address.ss_family = static_cast<sa_family_t>(entry.family);
                item.ifa_addr = reinterpret_cast<sockaddr*>(&address);
            }
        }
        // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an
        // empty list.
        for (std::size_t i = 0; i + 1 < items_.size(); ++i)
            items_[i].ifa_next = &items_[i + 1];
    }
    const ifaddrs* list() const { return items_.empty() ? nullptr : &items_.front(); }

private:
    std::deque<ifaddrs> items_;
    std::deque<sockaddr_storage> addresses_;
};

TEST(NetworkInterfacesTest, OnlyAnInterfaceBesidesLoopbackThatIsUpRunningAndAddressedCounts) {
    constexpr unsigned live = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        std::vector<Interfaces::Entry> entries;
        bool reachable;
    };
    const std::vector<Case> cases = {
        {"no interfaces at all", {}, false},
        {"loopback only",
         {{"lo", live | IFF_LOOPBACK, AF_INET}, {"lo", live | IFF_LOOPBACK, AF_INET6}},
         false},
        {"wired with IPv4", {{"lo", live | IFF_LOOPBACK, AF_INET}, {"eth0", live, AF_INET}}, true},
        {"wireless with IPv6 only", {{"wlan0", live, AF_INET6}}, true},
        {"up but its cable out", {{"eth0", IFF_UP, AF_INET}}, false},
        {"running but switched down", {{"eth0", IFF_RUNNING, AF_INET}}, false},
        {"live but with a link-layer entry only", {{"eth0", live, AF_PACKET}}, false},
        {"live but without any address", {{"eth0", live, 0}}, false},
        {"a dead one before a live one", {{"eth0", IFF_UP, AF_INET}, {"wlan0", live, AF_INET}}, true},
    };
    // The temporary builder lives until the whole comparison is done, so its list outlasts the
    // call.
    for (const Case& c : cases)
        EXPECT_EQ(hasInternetInterface(Interfaces(c.entries).list()), c.reachable) << c.what;
}

} // namespace
