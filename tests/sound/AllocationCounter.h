#pragma once

//==============================================================================
/**
    Counts the heap allocations (malloc, calloc, realloc and so every operator new)
    made by the calling thread while an AllocationCounter exists.

    The test executable replaces malloc for this; under a sanitizer, which brings its
    own allocator, nothing is replaced and isAvailable() is false.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Allocations made by this thread since construction. */
    long getCount() const noexcept;

    static bool isAvailable() noexcept;

private:
    long startCount;
};
