#pragma once
// Everything a Ref can point at (game objects and components) and the generation-checked Ref
// itself: a reference that turns null once its target is destroyed, never a dangling pointer.

#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace platform {

struct ObjectId {
    std::uint32_t index = 0; // 0 is no object
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId objectId() const { return id_; }

    // The live object with this id, or null when it has been destroyed.
    static Object* find(ObjectId id);
    // How many objects are alive in the process (for leak checks in tests).
    static std::size_t liveCount();

private:
    ObjectId id_;
};

// Thrown when code follows a Ref whose target is gone; the engine reports it at the callback
// boundary and goes on with the frame.
class MissingObjectError : public std::logic_error {
public:
    MissingObjectError() : std::logic_error("the referenced object no longer exists") {}
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->objectId() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::find(id_)); }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* target = get();
        if (!target)
            throw MissingObjectError();
        return *target;
    }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }

    // Two refs are equal when they reach the same live object; every dead ref equals null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    ObjectId id_;
};

// A Ref to U seen as a T, null when the target is not a T.
template <class T, class U> Ref<T> refCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

} // namespace platform
