/*
 * Gives tests their folders, input files, settings, event waiting and sample PDFs. Folder paths
 * come from environment variables read on each call, so they follow a test main that moves HOME
 * between tests. Both ways of reopening the defaults end in one helper, which writes a settings
 * file into a new folder and makes the shared defaults object load it.
 */
#include "TestSupport.h"

#include "BriskenDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

namespace brisken_test {

QString testHome()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

// The UUID keeps two calls with the same prefix apart. Nothing here removes the folder; it lasts
// as long as the home it lies in.
QString makeTempFolder(const QString& prefix)
{
    QDir home(testHome());
    const QString name = prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
    home.mkpath(QStringLiteral("tmp/") + name);
    return home.filePath(QStringLiteral("tmp/") + name);
}

namespace {

// A missing file gives a null string, so callers can tell by isEmpty().
QString fileBelow(const char* root, const QString& relative)
{
    const QString path = QDir(QString::fromUtf8(root)).filePath(relative);
    return QFileInfo::exists(path) ? path : QString();
}

}

// The two folders come from the build system (tests/CMakeLists.txt) rather than from where the test
// program happens to lie: a build folder outside the source tree has no source files above it.
QString sourceTreeFile(const QString& relative)
{
    return fileBelow(BRISKEN_TEST_SOURCE_DIR, relative);
}

QString buildTreeFile(const QString& relative)
{
    return fileBelow(BRISKEN_TEST_BUILD_DIR, relative);
}

QString makeRunFolder(const QString& prefix)
{
    // The test main names the run's home; a program without it keeps the folder in the test home.
    const QString runHome = QString::fromLocal8Bit(qgetenv("BRISKEN_TEST_RUN_HOME"));
    if (runHome.isEmpty())
        return makeTempFolder(prefix);
    // This lies beside the homes of the single tests, not inside one, so it outlives the test that
    // made it.
    const QString path = runHome + QStringLiteral("/shared/") + prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path);
    return path;
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {
// Opens the defaults from a new configuration folder holding a settings file of `content`.
void openDefaultsInNewFolder(const QString& fileName, const QByteArray& content)
{
    const QString config = makeTempFolder(QStringLiteral("config"));
    const QString file = config + QLatin1Char('/') + fileName;
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    // Closing flushes the content to disk, which must happen before reload() reads the file.
    out.close();
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // QSettings keeps the folder it first worked out, so changing the environment variable alone
    // would not move it.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config);
    BriskenDefaults::standard().reload();
}

// The settings file's name below its configuration folder ("Brisken/Brisken.ini").
QString defaultsFileName()
{
    const QFileInfo written(BriskenDefaults::standard().fileName());
    return written.dir().dirName() + QLatin1Char('/') + written.fileName();
}
}

void reopenDefaultsFromDisk()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Pending changes must reach the disk first, since the next line copies the file as it stands
    // there into the new folder.
    defaults.synchronizeAndWait();
    openDefaultsInNewFolder(defaultsFileName(), readAll(defaults.fileName()));
}

void reopenDefaultsFromFileContent(const QByteArray& content)
{
    openDefaultsInNewFolder(defaultsFileName(), content);
}

bool turnEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds ceiling)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before any waiting and again after each round, so one that already
    // holds returns true without turning an event.
    while (!condition()) {
        if (timer.elapsed() > ceiling.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the loop from using a whole processor when no events are pending.
        QThread::msleep(1);
    }
    return true;
}

QByteArray makeTestPdf(const QSizeF& pagePoints, const std::vector<QColor>& colours)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so page sizes serve directly as
    // coordinates: on a 200 by 100 page the colour fills the top left 100 by 50.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (size_t i = 0; i < colours.size(); ++i) {
        // The writer begins with a page open, so three colours need two new pages; no colours
        // still leave one blank page.
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRectF(0, 0, pagePoints.width(), pagePoints.height()), Qt::white);
        painter.fillRect(QRectF(0, 0, pagePoints.width() / 2, pagePoints.height() / 2), colours[i]);
    }
    // Ending the painter writes the rest of the document into the buffer, so it must come before
    // the bytes are returned.
    painter.end();
    return bytes;
}

}
