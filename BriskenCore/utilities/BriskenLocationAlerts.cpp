#include "BriskenLocationAlerts.h"

#include "BriskenLocalization.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace {

void runGeolocationAlert()
{
    switch (runBriskenAlert(geolocationAlertRequest())) {
    case 0:
        openPreferenceLocation();
        break;
    case 1:
        if (!QDesktopServices::openUrl(geolocationHelpUrl()))
            std::fprintf(stderr, "handleDisabledGeolocation cannot open %s\n",
                         qUtf8Printable(geolocationHelpUrl().toString()));
        break;
    default:
        break;
    }
}

} // namespace

bool needEnableGeolocation()
{
    return false;
}

BriskenAlertRequest geolocationAlertRequest()
{
    BriskenAlertRequest request;
    request.style = BriskenAlertStyle::Warning;
    request.messageText = localizedString(QStringLiteral("GEOLOCALTION_DISABLED_ALERT_CAPTION"),
                                          QStringLiteral("Location Services disabled"));
    request.informativeText = localizedString(
        QStringLiteral("GEOLOCALTION_DISABLED_ALERT_DESCRIPTION"),
        QStringLiteral("Due to recent changes in macOS 10.14 Mojave, Brisken needs access to your location for correct "
                       "Wi-Fi scanning process. Please enable Location Services for Brisken in System Preferences to "
                       "allow Brisken to determine your location while you are using the app."));
    request.buttons = {
        localizedString(QStringLiteral("DISCOVER_LOCATION_ERROR_BUTTON"), QStringLiteral("Open System Settings")),
        localizedString(QStringLiteral("GEOLOCATION_DISABLED_ALERT_BUTTON_HELP_TITLE"), QStringLiteral("Learn how\u2026")),
        localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("Cancel")),
    };
    return request;
}

QUrl geolocationHelpUrl()
{
    return QUrl(QStringLiteral("https://www.tarvo.com/brisken/help/location-services"));
}

void handleDisabledGeolocation()
{
    runGeolocationAlert();
}

void handleDeniedGeolocation()
{
    runGeolocationAlert();
}

bool openPreferenceLocation()
{
    // A fixed program with fixed arguments, found on PATH; nothing from outside reaches the call.
    if (QProcess::startDetached(QStringLiteral("gnome-control-center"), {QStringLiteral("location")}))
        return true;
    std::fprintf(stderr, "openPreferenceLocation cannot start the location settings\n");
    return false;
}
