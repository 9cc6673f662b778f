#pragma once
// A weak reference to an engine object (node or controller): get() gives nullptr once the
// object has been destroyed, so late handlers and cached Instance() lookups can test it.

#include <memory>

namespace engine::core {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {  // NOLINT: implicit on purpose
        if (object) token_ = object->alive_token();
    }
    T* get() const { return token_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine::core
