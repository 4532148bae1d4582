#pragma once

#include <QString>

// The program's start: standard error goes to the log file for the whole run, then the
// application runs. main() only calls briskenMain().
int briskenMain(int argc, char** argv);

// Reopens standard error on the log file in append mode, creating the application-support folder
// first so that the very first run is logged too. False when the file could not be opened; the
// run goes on with standard error where it was.
bool reopenStandardErrorOnLogFile();

// The one line the terminal gets when the window system cannot be reached at start: it names
// the display that was tried (from "-display" or DISPLAY for X11, WAYLAND_DISPLAY for Wayland),
// or says that none is set. The plug-in comes from "-platform" or QT_QPA_PLATFORM.
QString startFailureLine(const QString& platformVariable, const QString& platformArgument, const QString& display,
                         const QString& waylandDisplay, const QString& displayArgument);
