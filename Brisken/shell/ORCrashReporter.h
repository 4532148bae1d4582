#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The crash and feedback hook. A crash leaves a marker file beside the log (written by the
// terminate handler and the fatal-signal handler, with nothing but async-signal-safe calls); the
// next launch finds it, stores "crashed" and offers the report. Reports are put together here and
// shown to the user, who may copy or save them: nothing leaves the machine by itself.
class ORCrashReporter {
public:
    // The marker: "<log>.crashed".
    static QString crashMarkerPath();
    // Installs std::set_terminate and the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
    // The marker path is fixed at installation.
    static void installCrashHandlers();
    // Sets the flag as the handlers do (tests and the exception path call it directly).
    static void markCrashed();

    // Whether the previous run crashed: the marker is taken away and "crashed" stored.
    static bool takeCrashOfPreviousRun();

    // The "console" text: the log, then 32 "=" and a line feed and the previous log when both can
    // be read; one of them alone; none when neither.
    static std::optional<QString> consoleText();
    static std::optional<QVariantMap> customParameters();

    // The preferences a report may carry: only the keys of the allow-list (settings that say how
    // the program is used, never names, addresses, hosts, aliases or dates).
    static QVariantMap preferencesForReport(const QVariantMap& preferences);
    static const QStringList& reportablePreferenceKeys();
    // Every stored preference, as the report would collect them before filtering.
    static QVariantMap collectPreferences();

    // The whole report as text: what the user wrote, the allowed preferences, and the console.
    static QString reportText(const QString& message, bool crash);
};
