/*
 * Counts heap allocations per thread by replacing malloc, calloc and realloc with versions that
 * raise a thread-local count and pass the call on to glibc. A counter remembers the count at its
 * construction and reports the difference, so several can be alive at once without disturbing each
 * other.
 */
#include "AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define VORNA_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define VORNA_COUNT_ALLOCATIONS 0
 #endif
#endif

#ifndef VORNA_COUNT_ALLOCATIONS
 #define VORNA_COUNT_ALLOCATIONS 1
#endif

namespace
{
// Plain thread-locals with constant initialisation: touching them never allocates.
thread_local long allocations = 0;
} // namespace

#if VORNA_COUNT_ALLOCATIONS
// glibc's own allocator, under the names it exports for replacements like this one.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

// free needs no replacement, since the blocks still come from glibc's own allocator.
extern "C" void* malloc (size_t size)
{
    ++allocations;
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    ++allocations;
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size)
{
    // A resize counts as one allocation even if the block stays where it is.
    ++allocations;
    return __libc_realloc (block, size);
}
#endif

AllocationCounter::AllocationCounter() : startCount (allocations) {}
AllocationCounter::~AllocationCounter() = default;

// Reads the count of the thread that calls it, so call it on the thread that built the counter;
// startCount means nothing on another.
long AllocationCounter::getCount() const noexcept { return allocations - startCount; }

bool AllocationCounter::isAvailable() noexcept { return VORNA_COUNT_ALLOCATIONS != 0; }
