#pragma once

// The web addresses the program may open or contact. None is built in: each one is a setting,
// empty until the user (or whoever installs the program) names an address. Without it the link
// or button that would open it is not shown, and nothing is contacted.

#include "BriskenDefaults.h"

#include <QString>
#include <QUrl>

namespace BriskenWebAddresses {

inline const QString kHelpKey = QStringLiteral("BriskenHelpURL");
inline const QString kLicenseKey = QStringLiteral("BriskenLicenseURL");
inline const QString kPrivacyKey = QStringLiteral("BriskenPrivacyURL");
inline const QString kLocationHelpKey = QStringLiteral("BriskenLocationHelpURL");
inline const QString kSpeedTestServerKey = QStringLiteral("BriskenSpeedTestServerURL");

// The address stored under `key`: an http or https address with a host, or an empty URL when the
// setting is absent, blank or anything else (a link to a local program or file is never opened
// from a setting).
inline QUrl configured(const QString& key)
{
    const QString text = BriskenDefaults::standard().stringForKey(key).trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        return QUrl();
    return url;
}

} // namespace BriskenWebAddresses
