#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>

//==============================================================================
/**
    Values kept by key for drawing them again, up to `capacity` of them.

    A value is looked up by a probe: something that describes a key without owning what
    it describes (a path by reference, say), so that a lookup copies nothing. A probe has
    its `hash`, compares with a kept key (`probe == key`) and makes the key to keep
    (`probe.key()`) when the value is new.

    The memo keeps two generations of half the capacity each: new values go into the
    young one, and a value found in the old one moves back into the young one. When the
    young one is full it becomes the old one, and the values nobody asked for during a
    whole generation go. Values that keep coming back are thus kept however many
    passing ones come and go.

    Not thread-safe: each thread that paints keeps its own (thread_local).
*/
template <typename Key, typename Value>
class BoundedMemo
{
public:
    explicit BoundedMemo (size_t maxValues) : generationSize (maxValues / 2 > 0 ? maxValues / 2 : 1) {}

    /** The value kept for the key `probe` describes, made by `make (probe)` where none is.
        The reference holds until the next call. */
    template <typename Probe, typename Make>
    Value& get (const Probe& probe, Make&& make)
    {
        if (auto* value = find (young, probe))
            return *value;

        if (auto found = findIn (old, probe); found != old.end())
        {
            auto node = old.extract (found);
            makeRoomInYoung();
            return young.insert (std::move (node))->second.second;
        }

        makeRoomInYoung();
        auto value = make (probe);
        return young.emplace (probe.hash, Entry (probe.key(), std::move (value)))->second.second;
    }

    /** How many values are kept. */
    size_t size() const noexcept { return young.size() + old.size(); }

private:
    using Entry = std::pair<Key, Value>;
    using Map = std::unordered_multimap<size_t, Entry>;

    template <typename Probe>
    static typename Map::iterator findIn (Map& map, const Probe& probe)
    {
        for (auto [i, end] = map.equal_range (probe.hash); i != end; ++i)
            if (probe == i->second.first)
                return i;

        return map.end();
    }

    template <typename Probe>
    static Value* find (Map& map, const Probe& probe)
    {
        const auto found = findIn (map, probe);
        return found != map.end() ? &found->second.second : nullptr;
    }

    void makeRoomInYoung()
    {
        if (young.size() < generationSize)
            return;

        old = std::move (young);
        young = Map();
    }

    Map young, old;
    const size_t generationSize;
};
