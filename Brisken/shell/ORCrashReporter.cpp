/*
 * Leaves a trace of a crash for the next launch and assembles the text of crash and feedback
 * reports. The handlers write a marker file whose path installCrashHandlers has put in a global
 * buffer; the next launch consumes it with takeCrashOfPreviousRun. reportText draws on the other
 * methods for the version and system, the user's message, the preferences cut down to an
 * allow-list, and the current and previous log. The marker and both logs are found from the one
 * log path.
 */
#include "ORCrashReporter.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Fixed at installation so that the handlers need no allocation.
char gMarkerPath[4096] = {0};

// Runs inside signal handlers, so it keeps to open, write and close. An empty path means that none
// has been stored, and nothing is written.
void writeMarker()
{
    if (!gMarkerPath[0])
        return;
    const int fd = ::open(gMarkerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const char text[] = "crashed\n";
        [[maybe_unused]] const ssize_t n = ::write(fd, text, sizeof text - 1);
        ::close(fd);
    }
}

void onFatalSignal(int signal)
{
    writeMarker();
    // The default action is restored before raising again, so the process still ends by the same
    // signal and the system sees the real cause. With this handler still in place it would be
    // entered again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onTerminate()
{
    writeMarker();
    const char text[] = "ORCrashReporter uncaught exception, ending\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
    // abort raises SIGABRT, which would otherwise enter onFatalSignal and write the marker a
    // second time.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// An empty file gives an empty string; none means that the file could not be opened.
std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ORCrashReporter::consoleText cannot read %s: %s\n", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

}

QString ORCrashReporter::crashMarkerPath()
{
    const QString log = logFilePath();
    return log.isNull() ? QString() : log + QStringLiteral(".crashed");
}

void ORCrashReporter::installCrashHandlers()
{
    const QString marker = crashMarkerPath();
    const QByteArray path = QFile::encodeName(marker);
    // The terminating zero needs a place too: a path of 4095 bytes fits the buffer and one of 4096
    // does not. Without a path that fits, no handlers are installed.
    if (path.isEmpty() || size_t(path.size()) >= sizeof gMarkerPath)
        return;
    // The handlers cannot make folders.
    QDir().mkpath(QFileInfo(marker).absolutePath());
    // Filled before the handlers go in, so that a crash right after finds the whole path.
    std::memcpy(gMarkerPath, path.constData(), size_t(path.size()) + 1);
    std::set_terminate(onTerminate);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(s, onFatalSignal);
}

void ORCrashReporter::markCrashed()
{
    const QString path = crashMarkerPath();
    if (path.isNull())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile marker(path);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write("crashed\n");
    // The signal handlers write just the marker and leave this setting to takeCrashOfPreviousRun
    // at the next launch, since storing a setting is no work for a signal handler.
    BriskenDefaults::standard().setValue(QStringLiteral("crashed"), true);
}

bool ORCrashReporter::takeCrashOfPreviousRun()
{
    const QString path = crashMarkerPath();
    if (path.isNull() || !QFileInfo::exists(path))
        return false;
    // Taking the marker away makes one crash count once; it would otherwise be reported at the
    // next launch again.
    QFile::remove(path);
    BriskenDefaults::standard().setValue(QStringLiteral("crashed"), true);
    return true;
}

std::optional<QString> ORCrashReporter::consoleText()
{
    const QString log = logFilePath();
    if (log.isNull())
        return std::nullopt;
    const auto current = readText(log);
    const auto previous = readText(log + QStringLiteral(".old"));
    if (current && previous)
        return *current + QString(32, QLatin1Char('=')) + QLatin1Char('\n') + *previous;
    if (current)
        return current;
    return previous;
}

std::optional<QVariantMap> ORCrashReporter::customParameters()
{
    const auto console = consoleText();
    if (!console)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("console"), *console}};
}

const QStringList& ORCrashReporter::reportablePreferenceKeys()
{
    static const QStringList keys{
        QStringLiteral("BriskenLastState"),
        QStringLiteral("ShowDetailedNavigation"),
        QStringLiteral("launchCount"),
        QStringLiteral("crashed"),
        QStringLiteral("scanSamplesCount"),
        QStringLiteral("BriskenDiscoverScanTimeoutSeconds"),
        QStringLiteral("BriskenDiscoverAutoclearOldTimeoutSeconds"),
        QStringLiteral("BriskenDiscoverEraseOldDataSeconds"),
        QStringLiteral("BriskenBackupProjects"),
        QStringLiteral("disableAnalytics"),
        QStringLiteral("EnableHTTPSpeedTest3"),
        QStringLiteral("EnableIperfTCPSpeedTest3"),
        QStringLiteral("EnableIperfUDPSpeedTest3"),
        QStringLiteral("IperfUseTcpSpeedForUDP3"),
        QStringLiteral("HttpDownloadFileSize3"),
        QStringLiteral("HttpUploadFileSize3"),
        QStringLiteral("IperfTestDuration3"),
        QStringLiteral("IperfUdpSpeed3"),
        QStringLiteral("IperfStreams"),
        QStringLiteral("IperfBufferSize"),
        QStringLiteral("ActiveScanConnectDelay3"),
    };
    return keys;
}

QVariantMap ORCrashReporter::preferencesForReport(const QVariantMap& preferences)
{
    // Walks the allow-list rather than the preferences, so a new setting stays out of the result
    // until its key is added to the list. Keys that are not set are skipped instead of showing up
    // blank.
    QVariantMap allowed;
    for (const QString& key : reportablePreferenceKeys()) {
        if (preferences.contains(key))
            allowed.insert(key, preferences.value(key));
    }
    return allowed;
}

QVariantMap ORCrashReporter::collectPreferences()
{
    // What the user set, as the settings file holds it once written; the file itself may still be
    // behind by the last change.
    return BriskenDefaults::standard().dictionaryRepresentation();
}

QString ORCrashReporter::reportText(const QString& message, bool crash)
{
    QString text;
    text += crash ? QStringLiteral("Brisken crash report\n") : QStringLiteral("Brisken feedback\n");
    text += QStringLiteral("Version: %1\nSystem: %2\n\n")
                .arg(QCoreApplication::applicationVersion(), osVersionString());
    if (!message.trimmed().isEmpty())
        text += message.trimmed() + QStringLiteral("\n\n");
    text += QStringLiteral("Preferences:\n");
    const QVariantMap preferences = preferencesForReport(collectPreferences());
    // Lines come out sorted by key, as QVariantMap orders them, not in the order of the
    // allow-list. Passing both texts to one arg call keeps a %1 or %2 inside a key or value from
    // being replaced.
    for (auto it = preferences.begin(); it != preferences.end(); ++it)
        text += QStringLiteral("  %1 = %2\n").arg(it.key(), it.value().toString());
    if (const auto console = consoleText())
        text += QStringLiteral("\nConsole:\n") + *console;
    return text;
}
