#pragma once
// Pointers kept in the order they were added, each at most once: a scene's roots, a transform's
// children, the engine's renderers. Every member carries its place in the list in a ListSlot of
// its own (the member `slot` of T), so finding it needs no search, and taking one out leaves a
// gap that the next read closes: taking out many in a row costs one pass over the list, not one
// pass each.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

// A member's place in the one OrderedList it is in.
class ListSlot {
public:
    ListSlot() = default;
    ListSlot(const ListSlot&) = delete;
    ListSlot& operator=(const ListSlot&) = delete;

private:
    template <class T, auto slot> friend class OrderedList;
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t index_ = none;
};

template <class T, auto slot> class OrderedList {
public:
    // The members in order, with no gaps.
    const std::vector<T*>& items() const {
        if (gaps_ > 0)
            closeGaps();
        return items_;
    }
    std::size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }
    bool contains(const T& item) const {
        const std::size_t index = (item.*slot).index_;
        return index < items_.size() && items_[index] == &item;
    }
    // Where the member stands among the others.
    std::size_t indexOf(const T& item) const {
        items();
        return (item.*slot).index_;
    }

    // Appends the member unless it is in the list already.
    void add(T& item) {
        if (contains(item))
            return;
        (item.*slot).index_ = items_.size();
        items_.push_back(&item);
    }
    // Nothing when the member is not in this list.
    void remove(T& item) {
        if (!contains(item))
            return;
        ListSlot& place = item.*slot;
        items_[place.index_] = nullptr;
        firstGap_ = std::min(firstGap_, place.index_);
        place.index_ = ListSlot::none;
        ++gaps_;
    }

private:
    // Members before the first gap keep their places, so a removal near the end is cheap.
    void closeGaps() const {
        std::size_t kept = firstGap_;
        for (std::size_t i = firstGap_; i < items_.size(); ++i)
            if (T* item = items_[i]) {
                items_[kept] = item;
                ((*item).*slot).index_ = kept;
                ++kept;
            }
        items_.resize(kept);
        gaps_ = 0;
        firstGap_ = ListSlot::none;
    }

    mutable std::vector<T*> items_;
    mutable std::size_t gaps_ = 0;
    mutable std::size_t firstGap_ = ListSlot::none;
};

} // namespace platform
