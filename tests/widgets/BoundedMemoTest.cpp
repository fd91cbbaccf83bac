// The memo that keeps scanned shapes, outlines and gradient colours: bounded, and keeping
// what keeps coming back however many passing values go through it.

#include "widgets/BoundedMemo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Probe
{
    int id;
    size_t hash;

    bool operator== (const std::string& kept) const { return kept == std::to_string (id); }
    std::string key() const { return std::to_string (id); }
};

/** Ids that share a few hashes, so that lookups must compare whole keys. */
Probe probe (int id) { return { id, (size_t) (id % 3) }; }

struct Memo : public ::testing::Test
{
    int& get (int id)
    {
        return memo.get (probe (id), [this] (const Probe& p) { ++made; return p.id * 10; });
    }

    BoundedMemo<std::string, int> memo { 8 };
    int made = 0;
};
} // namespace

TEST_F (Memo, AValueAskedForAgainAndAgainOutlivesAnyNumberOfPassingOnes)
{
    EXPECT_EQ (get (-1), -10);

    for (int passing = 0; passing < 1000; ++passing)
    {
        EXPECT_EQ (get (passing), passing * 10);
        EXPECT_LE (memo.size(), 8u);

        if (passing % 3 == 0)
        {
            EXPECT_EQ (get (-1), -10);
        }
    }

    EXPECT_EQ (made, 1001) << "the returning value was never made again";
}

TEST_F (Memo, AValueFoundInTheOldGenerationMovesBackAsItWas)
{
    for (int id = 0; id < 4; ++id)
        get (id) += 1; // kept values are changed in place, as gradient fields grow

    for (int id = 4; id < 7; ++id) // the first four are now the old generation
        get (id);

    EXPECT_EQ (get (0), 1) << "moved back into a young generation with room";
    EXPECT_EQ (get (1), 11) << "moved back as the young generation, full, becomes the old one";
    EXPECT_EQ (get (0), 1);
    EXPECT_EQ (made, 7);
    EXPECT_LE (memo.size(), 8u);

    for (int id = 100; id < 108; ++id) // two generations of passing values
        get (id);

    EXPECT_EQ (get (1), 10) << "a value nobody asked for during two generations is made anew";
}
