#include "BriskenEntryPoint.h"

#include "AppDelegate.h"
#include "BriskenLocalization.h"
#include "BriskenMessageBoxPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

namespace {
// The program's version, which presets and catalogues compare their required version with.
constexpr const char* kBriskenVersion = BRISKEN_VERSION;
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
    const bool moved = ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return moved;
}

int briskenMain(int argc, char** argv)
{
    // The application name decides the application-support folder, so it comes first.
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QApplication::setApplicationVersion(QString::fromLatin1(kBriskenVersion));
    reopenStandardErrorOnLogFile();

    QApplication app(argc, argv);
    BriskenAlertPresenter::setShared(std::make_shared<BriskenMessageBoxPresenter>());

    AppDelegate delegate;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brisken"));
    window.resize(1100, 700);
    window.show();
    // Launching has finished once the run loop takes its first turn.
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);

    const int result = app.exec();
    BriskenAlertPresenter::setShared(nullptr);
    return result;
}
