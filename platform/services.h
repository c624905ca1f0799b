#pragma once
// A type-indexed set of shared objects. The engine keeps two:
//  - services(): the platform's services (analytics sinks, browser opener,
//    push client, consent dialog, audio output, ...), installed by the app or
//    by a test's recorders;
//  - runState(): what the game keeps across scene loads for one run of the
//    application (the state saver's cache, the managers' instances, ...).
//    A playtest's `restart` starts a new engine, so every run-wide value is
//    fresh, as in a new process.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vostrel {

class TypedSet {
public:
    template <class T>
    void set(std::shared_ptr<T> value) {
        items_[std::type_index(typeid(T))] = std::move(value);
    }
    // The object of kind T, or null.
    template <class T>
    T* get() const {
        auto it = items_.find(std::type_index(typeid(T)));
        return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // The object of kind T as shared, or null (to wrap a service in another).
    template <class T>
    std::shared_ptr<T> share() const {
        auto it = items_.find(std::type_index(typeid(T)));
        return it == items_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    // The object of kind T, default-constructed on first use.
    template <class T>
    T& getOrCreate() {
        auto& slot = items_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    template <class T>
    void erase() { items_.erase(std::type_index(typeid(T))); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace vostrel
