#pragma once

// One red, green or blue channel changed by a MultiRGB slider: the cases that
// the arithmetic test and the dialog test share, the dialog also showing the
// slider's value beside it.
#include "ChannelAdjust.h"

#include <QMetaType>

namespace trevane::batch::testing {

struct ChannelCase {
    const char *name;
    int base; // the channel's value when the dialog opened
    int value; // the slider's
    ChannelMode mode;
    int result;
    const char *label; // the slider's value label
};

// clang-format off
inline constexpr ChannelCase channelCases[] = {
    {"percent 101 -50 rounds 50.5 down", 101,  -50, ChannelMode::Percent,     50, "-50%"},
    {"percent 101 +50",                  101,   50, ChannelMode::Percent,    151, " 50%"},
    {"percent 101 -100",                 101, -100, ChannelMode::Percent,      0, "-100%"},
    {"percent 101 +100",                 101,  100, ChannelMode::Percent,    202, " 100%"},
    {"percent 200 +100 limited",         200,  100, ChannelMode::Percent,    255, " 100%"},
    {"percent 100 +29 is exact",         100,   29, ChannelMode::Percent,    129, " 29%"},
    {"percent 0 stays 0",                  0,  100, ChannelMode::Percent,      0, " 100%"},
    {"percent 1 -99 rounds down",          1,  -99, ChannelMode::Percent,      0, "-99%"},
    {"percent 255 +1 limited",           255,    1, ChannelMode::Percent,    255, " 1%"},
    {"increment 0 +10",                    0,   10, ChannelMode::Increment,   10, " 10"},
    {"increment 200 -255 limited",       200, -255, ChannelMode::Increment,    0, "-255"},
    {"increment 1 +255 limited",           1,  255, ChannelMode::Increment,  255, " 255"},
    {"increment 100 -30",                100,  -30, ChannelMode::Increment,   70, "-30"},
};
// clang-format on

} // namespace trevane::batch::testing

Q_DECLARE_METATYPE(trevane::batch::ChannelMode)
