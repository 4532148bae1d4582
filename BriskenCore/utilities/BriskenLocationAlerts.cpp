/*
 * Builds the warning about disabled location access and turns its answer into an action: start the
 * desktop's location settings, open the help page, or do nothing. Both handlers run the same
 * alert, so callers see no difference between them. Button positions link the request builder to
 * the code that reads the answer, so a change of order in one needs the same change in the other.
 */
#include "BriskenLocationAlerts.h"

#include "BriskenLocalization.h"
#include "BriskenWebAddresses.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace {

void runGeolocationAlert()
{
    // The request and the answer are read against the same address: the help button is there
    // only while one is set.
    const QUrl help = geolocationHelpUrl();
    const int answer = runBriskenAlert(geolocationAlertRequest());
    // The answer is a button position. Without a help address the alert has two buttons and 1
    // means Cancel, which is why the second branch also tests the address.
    if (answer == 0) {
        openPreferenceLocation();
    } else if (answer == 1 && !help.isEmpty()) {
        if (!QDesktopServices::openUrl(help))
            std::fprintf(stderr, "handleDisabledGeolocation cannot open %s\n", qUtf8Printable(help.toString()));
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
    // Removal goes by position, so the help button must stay second in the list above; Cancel then
    // moves from 2 to 1.
    if (geolocationHelpUrl().isEmpty())
        request.buttons.removeAt(1);
    return request;
}

QUrl geolocationHelpUrl()
{
    return BriskenWebAddresses::configured(BriskenWebAddresses::kLocationHelpKey);
}

void handleDisabledGeolocation()
{
    runGeolocationAlert();
}

void handleDeniedGeolocation()
{
    runGeolocationAlert();
}

// The program runs detached, so true means that it was started, not that the location page
// appeared.
bool openPreferenceLocation()
{
    // A fixed program with fixed arguments, found on PATH; nothing from outside reaches the call.
    if (QProcess::startDetached(QStringLiteral("gnome-control-center"), {QStringLiteral("location")}))
        return true;
    std::fprintf(stderr, "openPreferenceLocation cannot start the location settings\n");
    return false;
}
