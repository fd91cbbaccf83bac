/*
 * Holds the fixed table of the surface's children and searches it by kind and index. A row's
 * position is its identity: the view creates, stores and places its elements by it, so reordering
 * rows changes which element paints over which.
 */
#include "surface/SurfaceLayout.h"

const std::array<SurfaceLayout::Child, SurfaceLayout::numChildren>& SurfaceLayout::children()
{
    using K = Kind;

    // Built at the first call and shared by reference from then on. A row too many does not
    // compile, but a row too few leaves a zeroed last entry with empty bounds, so numChildren must
    // change along with the rows.
    static const std::array<Child, numChildren> table {{
        { K::padGrid,          0, { 273,  17, 430, 432 } },
        { K::rotary,           0, {  15, 254, 110, 110 } },
        { K::longSlider,       0, { 334, 493, 310,  40 } },
        { K::upButton,         0, { 265, 464,  64,  48 } },
        { K::upButton,         1, { 650, 464,  64,  48 } },
        { K::downButton,       0, { 265, 499,  64,  42 } },
        { K::downButton,       1, { 650, 499,  64,  42 } },
        { K::verticalSlider,   3, { 198, 366,  40, 168 } },
        { K::verticalSlider,   2, { 142, 366,  40, 168 } },
        { K::verticalSlider,   0, {  30, 366,  40, 168 } },
        { K::verticalSlider,   1, {  86, 366,  40, 168 } },
        { K::horizontalSlider, 2, {  86, 159, 168,  40 } },
        { K::horizontalSlider, 3, {  86, 206, 168,  40 } },
        { K::horizontalSlider, 1, {  86, 110, 168,  40 } },
        { K::horizontalSlider, 0, {  86,  62, 168,  40 } },
        { K::leftButton,       0, {  16,  62,  32,  32 } },
        { K::rightButton,      0, {  44,  62,  34,  32 } },
        { K::leftButton,       1, {  16, 110,  32,  32 } },
        { K::rightButton,      1, {  44, 110,  34,  32 } },
        { K::leftButton,       2, {  16, 159,  32,  32 } },
        { K::rightButton,      2, {  44, 159,  34,  32 } },
        { K::leftButton,       3, {  16, 206,  32,  32 } },
        { K::rightButton,      3, {  44, 206,  34,  32 } },
        { K::modeButton,       0, {  28,  13,  32,  32 } },
        { K::recordButton,     0, {  79,   9,  48,  48 } },
        { K::stopButton,       0, { 150,  12,  47,  45 } },
        { K::playButton,       0, { 219,   9,  42,  48 } },
        { K::rotary,           1, { 143, 254, 110, 110 } },
        { K::rhombusButton,    0, { 110, 337,  50,  32 } },
    }};

    return table;
}

// Takes the first match in a linear search. Indices of a kind need not ascend: vertical slider 3
// is row 7, while vertical slider 0 is row 9.
int SurfaceLayout::rowOf (Kind kind, int index)
{
    const auto& table = children();

    for (size_t row = 0; row < table.size(); ++row)
        if (table[row].kind == kind && table[row].index == index)
            return (int) row;

    // Callers must check for this before using the result as an array index.
    return -1;
}
