// brisken-screenshots DIR [--only NAME-PART]: writes a PNG of every window, pane and mode of the
// program into DIR, or of those whose name contains NAME-PART (scripts/screenshots.sh).
#include "BriskenScreenshotMode.h"

#include "platform/BriskenAlert.h"
#include "shell/BriskenApplicationIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// The run happens in a private home so that it never reads or writes the user's settings,
// projects or log.
std::unique_ptr<QTemporaryDir> privateHome()
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brisken-shots-XXXXXX"));
    if (!home->isValid())
        return nullptr;
    const QByteArray h = QFile::encodeName(home->path());
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    return home;
}
}

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s DIR [--only NAME-PART]\n", argv[0]);
        return 2;
    }
    // Other arguments are the toolkit's (-platform, -display).
    QString filter;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0)
            filter = QString::fromLocal8Bit(argv[i + 1]);
    }
    // The program's own name decides its settings and data folders, which the pictures share.
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QApplication::setApplicationVersion(QStringLiteral(BRISKEN_VERSION));
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const std::unique_ptr<QTemporaryDir> home = privateHome();
    if (!home) {
        std::fprintf(stderr, "%s cannot make a private home\n", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(BriskenApplicationIcon::icon());
    // Nobody answers alerts in this run: without a presenter they go to standard error and are
    // answered "no", so an unexpected one cannot hold the pictures up.
    BriskenAlertPresenter::setShared(nullptr);
    const int result = runScreenshotMode(folder, filter);
    BriskenAlertPresenter::setShared(nullptr);
    return result;
}
