#pragma once
// Managed values of the application, one per type, found by type.
#include <cassert>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace quorin::shell {

class StateManager {
  public:
    // Registers the one value of type T. Registering a type twice is a programming error.
    template <class T>
    void manage(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        [[maybe_unused]] bool inserted = values_.emplace(typeid(T), std::move(value)).second;
        assert(inserted && "a type is managed once");
    }

    // The value of type T; every lookup in the program is for a registered type.
    template <class T>
    std::shared_ptr<T> get() const {
        std::lock_guard lock(mutex_);
        auto found = values_.find(typeid(T));
        assert(found != values_.end() && "lookup of a type never managed");
        return std::static_pointer_cast<T>(found->second);
    }

    template <class T>
    bool has() const {
        std::lock_guard lock(mutex_);
        return values_.contains(typeid(T));
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace quorin::shell
