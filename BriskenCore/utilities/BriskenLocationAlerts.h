#pragma once

#include "BriskenAlert.h"

#include <QString>
#include <QUrl>

// Location checks before a Wi-Fi scan. Scans on Linux are not gated by location access, so the
// check always lets them run; the alert that would send the user to the settings is still built
// and shown through the shared alert presenter when a caller asks for it.

// Whether location services are switched off for the whole system, which would hide network
// names. Never on Linux. Plain query; any thread.
bool needEnableGeolocation();

// The warning with its three buttons: "Open System Settings" (default), "Learn how…", "Cancel".
BriskenAlertRequest geolocationAlertRequest();

// The page behind "Learn how…": the location-help address setting, empty while none is set;
// the alert then has no such button.
QUrl geolocationHelpUrl();

// Show the alert modally (the presenter moves it to the main thread) and act on the answer: the
// first button opens the location settings, the second the help page, Cancel nothing.
void handleDisabledGeolocation();
void handleDeniedGeolocation();

// Opens the desktop's location privacy settings ("gnome-control-center location"). False, with a
// line on standard error, when no settings program could be started.
bool openPreferenceLocation();
