#pragma once

#include <QList>
#include <QtGlobal>

// The channel, width and side choices of one radio of a planned access point, as the editor's
// pop-ups offer them. A width is offered only when some block of that width holds the primary
// channel, so the centre channel always lies in the radio's own block (5 GHz channels 132-144 have
// no 160 MHz block, 149-177 none of 160 MHz, 165-177 none of 80 or 40 MHz in the channel plan we
// use; 6 GHz 225-233 stop at the band's top edge).
struct ORPlanningChannelChoice {
    quint64 channel = 0;
    // The width after the rules; never wider than asked.
    quint64 width = 20;
    quint64 center = 0;
    // The widths the width pop-up enables.
    QList<quint64> enabledWidths;
    // 2.4 GHz only: whether the side pop-up is enabled, which sides it enables and which it shows
    // (none at 20 MHz and on channel 14).
    bool sideEnabled = false;
    bool upperEnabled = false;
    bool lowerEnabled = false;
    enum class Side { None, Upper, Lower } side = Side::None;
};

// Whether a block of `width` MHz on the band holds the primary channel.
bool planningWidthHoldsChannel(quint64 band, quint64 channel, quint64 width);

// The rules applied to a choice of channel, width and side (upper: the primary is the upper half
// of a 2.4 GHz pair). A width without a block for the channel falls to the widest one below that
// has one. `offeredWidths` are the model's widths of the band.
ORPlanningChannelChoice planningChannelChoice(quint64 band, quint64 channel, quint64 width, bool upper,
                                              const QList<quint64>& offeredWidths);
