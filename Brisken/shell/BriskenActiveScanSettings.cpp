/*
 * Pure conversions between typed or stored setting values and usable ones, with no state of their
 * own.
 */
#include "BriskenActiveScanSettings.h"

#include <cstdlib>

namespace BriskenActiveScanSettings {

QString normalizedUrl(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return text;
    return QStringLiteral("https://%1").arg(text);
}

int atLeastOne(int typed, int fallback)
{
    return typed < 1 ? fallback : typed;
}

std::optional<int> validPort(qint64 typed)
{
    if (typed < 1 || typed > 65535)
        return std::nullopt;
    return int(typed);
}

int clampedDelay(int typed)
{
    if (typed < 0)
        return kDefaultDelay;
    return typed > kMaximumDelay ? kMaximumDelay : typed;
}

SignedOption readSignedOption(std::optional<qint64> stored, int fallback)
{
    if (!stored || *stored == 0)
        return SignedOption{false, fallback};
    if (*stored > 0)
        return SignedOption{true, int(*stored)};
    return SignedOption{false, int(-*stored)};
}

qint64 storedSignedValue(int magnitude, bool on, int fallback)
{
    // Zero has no sign to carry the on/off choice, so the fallback replaces it first: magnitude 0,
    // off, fallback 64 stores -64, which readSignedOption() returns as off, showing 64.
    const int value = magnitude == 0 ? fallback : std::abs(magnitude);
    return on ? value : -qint64(value);
}

}
