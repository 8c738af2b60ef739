#pragma once

#include <memory>

namespace woolly {

// A reference to a scene object or component that knows when its target has gone.
// Scripts keep these across frames; a destroyed target reads as none.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : ptr_(target), raw_(target.get()) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.weak().expired() ? nullptr : other.get()) {}

    // The target while it lives, else nullptr. Objects are only freed at the end-of-frame flush,
    // so a pointer taken inside a frame step stays valid for that step.
    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { ptr_.reset(), raw_ = nullptr; }
    const std::weak_ptr<T>& weak() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

} // namespace woolly
