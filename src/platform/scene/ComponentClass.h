#pragma once
// What the lookups by type know of one class of components: for each type looked for so far,
// whether the class is one. Worked out once by a dynamic_cast and kept, so that a search through
// many objects costs a load and a compare for each component rather than a walk of its class
// hierarchy with a comparison of type names at every step.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace platform {

class Component;

class ComponentClass {
public:
    // The class of the components made as a T; a T is exactly what they are.
    template <class T> static const ComponentClass& of() {
        static const ComponentClass made;
        return made;
    }

    // Whether `component`, one of this class, is a T, the type numbered `key` by keyOf. The
    // answer is the class's, so the first component asked about gives it for all.
    template <class T> bool is(std::size_t key, const Component& component) const {
        if constexpr (std::is_base_of_v<T, Component>) {
            return true;
        } else {
            if (key >= answers_.size())
                return dynamic_cast<const T*>(&component) != nullptr;
            std::atomic<std::int8_t>& answer = answers_[key];
            if (const std::int8_t known = answer.load(std::memory_order_relaxed))
                return known > 0;
            const bool isOne = dynamic_cast<const T*>(&component) != nullptr;
            answer.store(isOne ? 1 : -1, std::memory_order_relaxed);
            return isOne;
        }
    }

    // A number of its own for every type looked for, in the order they are first looked for.
    template <class T> static std::size_t keyOf() {
        static const std::size_t key = typesLookedFor.fetch_add(1, std::memory_order_relaxed);
        return key;
    }

private:
    ComponentClass() = default;

    static inline std::atomic<std::size_t> typesLookedFor{0};
    // By type: 0 not asked yet, 1 is one, -1 is none. Types past the last are asked every time.
    mutable std::array<std::atomic<std::int8_t>, 256> answers_{};
};

} // namespace platform
