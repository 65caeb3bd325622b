#pragma once
// Pointers kept in the order they were added, each at most once: a scene's roots, a transform's
// children, the engine's renderers. Every member carries its place in a ListSlot, so finding it
// needs no search, and taking one out leaves a gap that the next read closes: taking out many in
// a row costs one pass over the list, not one pass each.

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
    template <class T> friend class OrderedList;
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t index_ = none;
};

template <class T> class OrderedList {
public:
    // The members in order, with no gaps.
    const std::vector<T*>& items() const {
        if (gaps_ > 0)
            closeGaps();
        return items_;
    }
    std::size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }
    bool contains(const ListSlot& slot) const {
        return slot.index_ < slots_.size() && slots_[slot.index_] == &slot;
    }
    // Where the member stands among the others.
    std::size_t indexOf(const ListSlot& slot) const {
        items();
        return slot.index_;
    }

    // Appends the member unless it is in the list already.
    void add(T& item, ListSlot& slot) {
        if (contains(slot))
            return;
        slot.index_ = items_.size();
        items_.push_back(&item);
        slots_.push_back(&slot);
    }
    // Nothing when the member is not in this list.
    void remove(ListSlot& slot) {
        if (!contains(slot))
            return;
        items_[slot.index_] = nullptr;
        slots_[slot.index_] = nullptr;
        firstGap_ = std::min(firstGap_, slot.index_);
        slot.index_ = ListSlot::none;
        ++gaps_;
    }

private:
    // Members before the first gap keep their places, so a removal near the end is cheap.
    void closeGaps() const {
        std::size_t kept = firstGap_;
        for (std::size_t i = firstGap_; i < items_.size(); ++i)
            if (items_[i]) {
                items_[kept] = items_[i];
                slots_[kept] = slots_[i];
                slots_[kept]->index_ = kept;
                ++kept;
            }
        items_.resize(kept);
        slots_.resize(kept);
        gaps_ = 0;
        firstGap_ = ListSlot::none;
    }

    mutable std::vector<T*> items_;
    mutable std::vector<ListSlot*> slots_;
    mutable std::size_t gaps_ = 0;
    mutable std::size_t firstGap_ = ListSlot::none;
};

} // namespace platform
