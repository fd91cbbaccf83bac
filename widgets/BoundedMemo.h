#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>

//==============================================================================
/**
    Values kept by key for drawing them again, up to `capacity` of them: the next new one
    after that starts the memo afresh. A key carries its own `hash` and compares whole.
    Not thread-safe: each thread that paints keeps its own (thread_local).
*/
template <typename Key, typename Value>
class BoundedMemo
{
public:
    explicit BoundedMemo (size_t maxValues) : capacity (maxValues) {}

    /** The value kept for `key`, made by `make (key)` where none is. The reference holds
        until the next call. */
    template <typename Make>
    Value& get (Key&& key, Make&& make)
    {
        if (const auto found = values.find (key); found != values.end())
            return found->second;

        if (values.size() >= capacity)
            values.clear();

        auto value = make (std::as_const (key));
        return values.emplace (std::move (key), std::move (value)).first->second;
    }

private:
    struct Hash
    {
        size_t operator() (const Key& k) const noexcept { return k.hash; }
    };

    std::unordered_map<Key, Value, Hash> values;
    const size_t capacity;
};
