#pragma once

#include <cstdint>

//==============================================================================
/**
    Registers of `lanes` floats, and of as many 32-bit integers, by the compiler's
    vector extension (GCC and Clang): four lanes are one SSE or NEON register, eight
    one AVX register. Arithmetic, comparisons and `?:` work lane by lane; values go in
    and out through std::memcpy, so any alignment will do.

    Eight lanes are for code compiled for AVX2 only, and must not be passed to or
    returned from a function that is not: they would be passed differently.
*/
template <int lanes>
struct SimdRegisters;

template <>
struct SimdRegisters<4>
{
    using Floats = float __attribute__ ((vector_size (16)));
    using Ints = std::int32_t __attribute__ ((vector_size (16)));
};

template <>
struct SimdRegisters<8>
{
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = std::int32_t __attribute__ ((vector_size (32)));
};
