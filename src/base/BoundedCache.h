#pragma once

// A process-wide store of values that are costly to make and never change
// once made (the tables of a year, say), safe to use from any thread and
// holding at most `capacity` values: past that, the oldest one made is
// dropped. No result may depend on what is kept, only the time it takes.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace ovantu {

template <class Key, class Value>
class BoundedCache {
public:
    explicit BoundedCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // The value of `key`, made by `make()` (which returns a Value) when it is
    // not kept. It is made outside the lock; when two threads make the same
    // key at once, the first one stored wins and both get it.
    template <class Make>
    std::shared_ptr<const Value> get(const Key& key, Make&& make)
    {
        {
            std::lock_guard lock(mutex_);
            const auto found = values_.find(key);
            if (found != values_.end())
                return found->second;
        }
        auto value = std::make_shared<const Value>(std::forward<Make>(make)());
        std::lock_guard lock(mutex_);
        const auto [it, inserted] = values_.try_emplace(key, std::move(value));
        if (inserted) {
            order_.push_back(key);
            while (order_.size() > capacity_) {
                values_.erase(order_.front());
                order_.pop_front();
            }
        }
        return it->second;
    }

    std::size_t size() const
    {
        std::lock_guard lock(mutex_);
        return values_.size();
    }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const Value>> values_;
    std::deque<Key> order_;
};

} // namespace ovantu
