#pragma once

#include <atomic>

//==============================================================================
/**
    A live value of an element: written by its setters on the message thread, read
    wherever its live layers are painted, the surface's layer painter's thread too.

    Each value is read and written whole, without a lock. A picture painted between two
    setters may show one value new and another old; the repaint the later setter asks for
    puts it right at the next frame.
*/
template <typename T>
class LiveValue
{
public:
    constexpr LiveValue (T initial = {}) noexcept : value (initial) {}

    LiveValue& operator= (T newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        return *this;
    }

    operator T() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
