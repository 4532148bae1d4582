/*
 * Counts the alert's seconds in count_ and derives from that one number the remaining time in the
 * text, the moment a retry is allowed and the expiry.
 */
#include "BriskenDiscoverScanErrorAlert.h"

#include "BriskenDiscoverCellText.h"
#include "BriskenLocalization.h"

QString BriskenDiscoverScanErrorAlert::informativeText() const
{
    const QString line = BriskenDiscoverCellText::fillTemplate(
        localizedString(QStringLiteral("ERROR_AERT_TIMER_TEMPLATE"), QStringLiteral("Scanning will be resumed automatically after %lu sec")),
        {QString::number(secondsLeft())});
    return request_.informativeText.isEmpty() ? line : request_.informativeText + QStringLiteral("\n\n") + line;
}

// count_ stops at kSeconds, so the 30th call is the first to return true, later calls stay true
// and secondsLeft() never drops below 0.
bool BriskenDiscoverScanErrorAlert::tick()
{
    if (count_ < kSeconds)
        ++count_;
    return count_ >= kSeconds;
}
