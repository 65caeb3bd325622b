#pragma once
// A multicast event: subscribers are (owner, member function) pairs, called in the order they
// subscribed. A raise walks the list as it stood when the raise began, so subscribing or
// unsubscribing inside a handler changes only later raises. Owners that have been destroyed
// are passed over. Each handler of a component or game object runs through its engine's guard, so
// one that throws is reported against its own owner and the later subscribers are still called.

#include "platform/base/Object.h"
#include "platform/scene/Guard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform {

template <class... Args> class Event {
public:
    template <class Owner> using Handler = void (Owner::*)(Args...);

    template <class Owner>
        requires std::is_base_of_v<Object, Owner>
    void add(Owner* owner, Handler<Owner> handler) {
        entries_.push_back(makeEntry(owner, handler));
    }

    // Removes one entry with this owner and handler; nothing when there is none.
    template <class Owner>
        requires std::is_base_of_v<Object, Owner>
    void remove(Owner* owner, Handler<Owner> handler) {
        Entry wanted = makeEntry(owner, handler);
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.sameAs(wanted); });
        if (found != entries_.end())
            entries_.erase(found);
    }

    void raise(Args... args) const {
        if (entries_.empty())
            return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            Object* owner = Object::find(entry.owner);
            if (!owner)
                continue;
            // An owner outside any engine (a plain object of a test) has no log to report to.
            if (Guard* guard = Guard::of(*owner))
                guard->run(*owner, "event handler", [&] { entry.call(entry, owner, args...); });
            else
                entry.call(entry, owner, args...);
        }
    }

    std::size_t subscriberCount() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        ObjectId owner;
        std::array<unsigned char, 2 * sizeof(void*)> handler{};
        void (*call)(const Entry&, Object*, Args...);

        bool sameAs(const Entry& other) const {
            return owner == other.owner && call == other.call && handler == other.handler;
        }
    };

    template <class Owner> static Entry makeEntry(Owner* owner, Handler<Owner> handler) {
        static_assert(sizeof(handler) <= sizeof(Entry::handler), "member function pointer too large");
        Entry entry{static_cast<Object*>(owner)->objectId(), {}, &invoke<Owner>};
        std::memcpy(entry.handler.data(), &handler, sizeof(handler));
        return entry;
    }

    template <class Owner> static void invoke(const Entry& entry, Object* owner, Args... args) {
        Handler<Owner> handler;
        std::memcpy(&handler, entry.handler.data(), sizeof(handler));
        (static_cast<Owner*>(owner)->*handler)(args...);
    }

    std::vector<Entry> entries_;
};

} // namespace platform
