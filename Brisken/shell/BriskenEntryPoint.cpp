#include "BriskenEntryPoint.h"

#include "AppDelegate.h"
#include "BriskenApplicationIcon.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenMessageBoxPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <memory>

namespace {
// The program's version, which presets and catalogues compare their required version with.
constexpr const char* kBriskenVersion = BRISKEN_VERSION;
}

namespace {
// The terminal's standard error, kept when descriptor 2 moves to the log (-1: not moved).
int gTerminalError = -1;
// Until the application object stands, a fatal message means the window system could not be
// reached: the terminal gets one line of ours naming the display, the log the toolkit's own text.
std::atomic<bool> gStarting{true};
QtMessageHandler gPreviousHandler = nullptr;
bool gHandlerInstalled = false;
// The window-system plug-in asked for with "-platform NAME" (empty without it).
QString gPlatformArgument;
QString gDisplayArgument;

void writeToTerminal(const QByteArray& line)
{
    const int fd = gTerminalError >= 0 ? gTerminalError : STDERR_FILENO;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
}

void echoingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool starting = gStarting.load();
    if (type == QtFatalMsg && starting) {
        // The toolkit's text goes to the log (when standard error is the log), ours to the terminal.
        if (gTerminalError >= 0)
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        writeToTerminal(startFailureLine(qEnvironmentVariable("QT_QPA_PLATFORM"), gPlatformArgument,
                                         qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                                         gDisplayArgument)
                            .toLocal8Bit() +
                        '\n');
        // A start that cannot go on ends as a failed start, not as a crash that leaves a core
        // dump and a crash report behind.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtFatalMsg && gTerminalError >= 0)
        writeToTerminal(qFormatLogMessage(type, context, message).toLocal8Bit() + '\n');
    // While starting with standard error still on the terminal, the toolkit's warnings stay off it.
    if (starting && gTerminalError < 0)
        return;
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void installEchoingMessageHandler()
{
    if (gHandlerInstalled)
        return;
    gHandlerInstalled = true;
    gPreviousHandler = qInstallMessageHandler(echoingMessageHandler);
}
}

QString startFailureLine(const QString& platformVariable, const QString& platformArgument, const QString& display,
                         const QString& waylandDisplay, const QString& displayArgument)
{
    // The first plug-in of the list is the one the toolkit tried (and reported) first.
    QString platform = platformArgument.isEmpty() ? platformVariable : platformArgument;
    platform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    if (platform.isEmpty())
        platform = QStringLiteral("xcb");
    QString tried;
    if (platform == QLatin1String("xcb"))
        tried = displayArgument.isEmpty() ? display : displayArgument;
    else if (platform.startsWith(QLatin1String("wayland")))
        tried = waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
    else
        return localized("STARTUP_PLATFORM_FAILED", "Brisken cannot start: the window system \"%1\" is not available.").arg(platform);
    if (tried.isEmpty())
        return localized("STARTUP_NO_DISPLAY_SET", "Brisken cannot start: no display is set (DISPLAY is empty).");
    return localized("STARTUP_DISPLAY_UNREACHABLE", "Brisken cannot start: the display \"%1\" cannot be opened.").arg(tried);
}

bool reopenStandardErrorOnLogFile()
{
    const QString folder = appSupportPath();
    if (folder.isNull())
        return false;
    QDir().mkpath(folder);
    // Opened first and only then put in place of descriptor 2, so that a file that cannot be
    // opened leaves standard error working (reopening the stream would have closed it). Append
    // mode: every line goes to the end of the file, whichever thread writes it and however the
    // file was emptied meanwhile.
    const int fd = ::open(QFile::encodeName(logFilePath()).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::fflush(stderr);
    if (gTerminalError < 0)
        gTerminalError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const bool moved = ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    if (moved && gTerminalError >= 0)
        installEchoingMessageHandler();
    return moved;
}

namespace {
// The argument after `option` (null without the option).
QString argumentAfter(int argc, char** argv, const char* option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return QString();
}
}

int briskenMain(int argc, char** argv)
{
    // The application name decides the application-support folder, so it comes first.
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QApplication::setApplicationVersion(QString::fromLatin1(kBriskenVersion));

    gPlatformArgument = argumentAfter(argc, argv, "-platform");
    gDisplayArgument = argumentAfter(argc, argv, "-display");
    reopenStandardErrorOnLogFile();
    installEchoingMessageHandler();

    QApplication app(argc, argv);
    gStarting.store(false);
    QApplication::setWindowIcon(BriskenApplicationIcon::icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("brisken"));
    BriskenAlertPresenter::setShared(std::make_shared<BriskenMessageBoxPresenter>());

    int result = 0;
    {
        AppDelegate delegate;
        if (!delegate.awakeFromNib()) {
            // The welcome window was declined.
            BriskenAlertPresenter::setShared(nullptr);
            return 0;
        }
        delegate.window()->show();
        // Launching has finished once the run loop takes its first turn.
        QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
        // Project files named on the command line open once launching has finished.
        QStringList files;
        for (const QString& argument : app.arguments().mid(1)) {
            if (!argument.startsWith(QLatin1Char('-')))
                files << argument;
        }
        if (!files.isEmpty())
            QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.openFiles(files); });
        result = app.exec();
    }
    // The settings' writer puts the last changes (the delegate's own, made as it went) into the
    // file before the program ends.
    BriskenDefaults::standard().finishWriting();
    BriskenAlertPresenter::setShared(nullptr);
    return result;
}
