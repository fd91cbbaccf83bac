/*
 * Derives an item's random seed and its title from its path alone.
 */
#include "SampleItem.h"

namespace samplegen
{

std::uint64_t SampleItem::seed() const noexcept
{
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a

    for (auto ch : path)
    {
        // Without the cast, bytes above 127 could sign-extend and change the seed.
        h ^= (unsigned char) ch;
        h *= 0x100000001b3ull;
    }

    return h;
}

std::string SampleItem::title() const
{
    // With no slash, npos + 1 wraps to 0: the whole path.
    auto name = path.substr (path.find_last_of ('/') + 1);
    return name.substr (0, name.size() - 4);
}

} // namespace samplegen
