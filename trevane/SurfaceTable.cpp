/*
 * Expands a short list of index ranges into a table with one text per palette index, and formats
 * an entry of that table as a readout line. The ranges are constant data that makeSurfaceTable
 * walks once; indexReadout then needs no search, just a lookup.
 */
#include "SurfaceTable.h"

#include "SignedNumber.h"

namespace trevane {

namespace {

// Both first and last belong to the range; the text is Latin-1 and becomes a QString when the
// table is filled.
struct SurfaceRange {
    int first;
    int last;
    const char *text;
};

// Every index of a range carries the range's whole text; the ranges cover
// 0-255 without gap or overlap.
constexpr SurfaceRange surfaceRanges[] = {
    { 0, 29, "0-29 tarmac,oil,stones,posts,22-26 loose gravel" },
    { 30, 44, "30-44 grass" },
    { 45, 59, "45-59 mud" },
    { 60, 74, "60-74 dirt" },
    { 75, 89, "75-89 sand, concrete pole top" },
    { 90, 104, "90-104 snow,ice" },
    { 105, 109, "105-109 white line,sunk tire" },
    { 110, 114, "110-114 yellow line" },
    { 115, 119, "115-119 red line" },
    { 120, 143, "120-143 all water, i think" },
    { 144, 147, "144-147 * concrete- wall,table edge,buildings,bridge rails" },
    { 148, 151, "148-151 * soft wall + 148=traffic sign border" },
    { 152, 155, "152-155 * hay bale" },
    { 156, 159, "156-159 * pine,fir,palm,bush,cactus" },
    { 160, 163, "160-163 * leaf tree" },
    { 164, 167, "164-167 * tree trunk,fence,pier" },
    { 168, 171, "168-171 * house roof,car tires,lite & sign posts" },
    { 172, 175, "172-175 * crowd heads,172 = traffic sign middle,174 = pit ppl heads" },
    { 176, 178, "176-178 * boat,gate sign,lite top" },
    { 179, 183, "179-183 booth tops,stand edges" },
    { 184, 187, "184-187 building windows !Car Windows!" },
    { 188, 191, "188-191 * house walls" },
    { 192, 239, "192-239 used for car colors at run time" },
    { 240, 247, "240-247 race stats letters, background etc." },
    { 248, 255, "248-255 sky background, water, cursor" },
};

} // namespace

SurfaceTable makeSurfaceTable()
{
    SurfaceTable table;
    // The inner loop includes the last index: { 105, 109 } fills the five entries 105 to 109. An
    // index that no range covered would keep a null text.
    for (const SurfaceRange &range : surfaceRanges)
        for (int i = range.first; i <= range.last; ++i)
            table[i] = QString::fromLatin1(range.text);
    return table;
}

QString indexReadout(const SurfaceTable &table, int index)
{
    // The index must lie in 0-255, as the array access does not check it.
    return kit::signedNumberText(index) + QStringLiteral(": ") + table[index];
}

} // namespace trevane
