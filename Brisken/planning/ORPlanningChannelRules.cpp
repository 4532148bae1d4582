/*
 * Works out which channel widths can contain a primary channel and turns a requested channel,
 * width and side into one consistent choice. planningChannelChoice runs the offered widths and the
 * request through planningWidthHoldsChannel, narrows a width that does not fit, and computes the
 * centre last because it depends on the final width. No state is kept between calls.
 */
#include "ORPlanningChannelRules.h"

#include "BriskenWiFi.h"

#include <algorithm>

namespace {
constexpr quint64 kBand24 = 0;
constexpr quint64 kBand5 = 1;
constexpr quint64 kBand6 = 2;
constexpr quint64 kChannel14 = 14;
} // namespace

bool planningWidthHoldsChannel(quint64 band, quint64 channel, quint64 width)
{
    if (width <= 20)
        return true;
    if (band == kBand24)
        return width == 40 && channel != kChannel14;
    // The 6 GHz plan ends at channel 233: 225 and 229 pair only at 40 MHz, 233 not at all.
    if (band == kBand6) {
        if ((channel == 225 || channel == 229) && width > 40)
            return false;
        if (channel == 233)
            return false;
    }
    // Channel numbers run in 5 MHz steps and primaries sit 4 numbers apart, so a block of w MHz
    // holds the primaries within w/10 - 2 numbers of its centre.
    const int center = centerChannelForBandChannelWidthPreferLower(int(band), int(channel), int(width), true);
    // At 80 MHz the reach is 6, so centre 42 holds 36, 40, 44 and 48.
    const int reach = int(width) / 10 - 2;
    return std::abs(center - int(channel)) <= reach;
}

ORPlanningChannelChoice planningChannelChoice(quint64 band, quint64 channel, quint64 width, bool upper,
                                              const QList<quint64>& offeredWidths)
{
    ORPlanningChannelChoice choice;
    choice.channel = channel;
    for (quint64 offered : offeredWidths) {
        if (planningWidthHoldsChannel(band, channel, offered))
            choice.enabledWidths.append(offered);
    }
    choice.width = width;
    if (!planningWidthHoldsChannel(band, channel, width)) {
        // 20 MHz holds whatever channel is given, so it is the floor even when no widths are
        // offered.
        quint64 fallback = 20;
        for (quint64 offered : choice.enabledWidths) {
            if (offered < width)
                fallback = std::max(fallback, offered);
        }
        choice.width = fallback;
    }
    choice.center = quint64(centerChannelForBandChannelWidthPreferLower(int(band), int(channel), int(choice.width), upper));

    if (band == kBand24 && channel != kChannel14 && choice.width == 40) {
        choice.sideEnabled = true;
        // The other half of the pair lies four numbers away, so channels 1 to 4 enable only the
        // lower side, 5 to 7 both, and 8 upwards only the upper.
        choice.upperEnabled = channel > 4;
        choice.lowerEnabled = channel < 8;
        choice.side = choice.channel < choice.center ? ORPlanningChannelChoice::Side::Lower
                                                     : ORPlanningChannelChoice::Side::Upper;
    }
    return choice;
}
