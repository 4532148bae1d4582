/*
 * Turns a heat-map kind number into an icon name and an analytics name, and a zoom scale into
 * percent text. A kind is a plain index, so the name table and the number ranges tested in
 * iconName describe the same list and have to change together.
 */
#include "BriskenVisualizationKindInfo.h"

#include <QStringList>

#include <cmath>

namespace BriskenVisualizationKindInfo {

namespace {

const QStringList& analyticsNames()
{
    // The position is the kind: 7 gives "PHY" and 16 gives "TroubleSNR". A name inserted in the
    // middle would shift the kinds after it.
    static const QStringList names {
        QStringLiteral("Signal"), QStringLiteral("SNR"), QStringLiteral("SIR"), QStringLiteral("SecondarySignal"),
        QStringLiteral("QuantityAPS"), QStringLiteral("Noise"), QStringLiteral("Frequency"), QStringLiteral("PHY"),
        QStringLiteral("DownSpeed"), QStringLiteral("UpSpeed"), QStringLiteral("TxRate"), QStringLiteral("DownSpeedIperfTCP"),
        QStringLiteral("UpSpeedIperfTCP"), QStringLiteral("DownSpeedIperfUDP"), QStringLiteral("UpSpeedIperfUDP"),
        QStringLiteral("UDPJitter"), QStringLiteral("TroubleSNR"), QStringLiteral("TroubleSignal"), QStringLiteral("TroubleNoise"),
        QStringLiteral("TroubleSIR"), QStringLiteral("TroubleSecondarySignal"), QStringLiteral("TroubleDownSpeed"),
        QStringLiteral("TroubleUpSpeed"),
    };
    return names;
}

}

QString iconName(int kind)
{
    // 22 is the last index of the name table, written out as a number.
    if (kind < 0 || kind > 22)
        return QString();
    if (kind == 4)
        return QStringLiteral("visQuantity");
    if (kind == 6)
        return QStringLiteral("visFrequency");
    if (kind == 7)
        return QStringLiteral("visPHYMode");
    // The first test has capped the kind, so this covers 16 to 22, the "Trouble" names.
    if (kind >= 16)
        return QStringLiteral("visIssues");
    return QStringLiteral("visBasic");
}

QString analyticsName(int kind)
{
    // Negative kinds come back as text too: -1 gives "-1".
    if (kind < 0 || kind >= analyticsNames().size())
        return QString::number(kind);
    return analyticsNames()[kind];
}

QString zoomTitle(double scale)
{
    // Only %1 is replaced and the second percent sign stays as text: 0.666 becomes 66.6 and then
    // "67%".
    return QStringLiteral("%1%").arg(std::llround(scale * 100.0));
}

}
