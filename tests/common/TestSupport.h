#pragma once

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

#include "TestWait.h"

namespace brisken_test {

// The private home folder of this test run: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_CACHE_HOME point into it, so tests never touch the user's real files or settings.
QString testHome();

// A fresh empty folder below the test home, removed with the test home at exit.
QString makeTempFolder(const QString& prefix);

// A fresh empty folder that lasts for the whole run of the test program, for what several tests
// share (each test's own home is removed when the test ends).
QString makeRunFolder(const QString& prefix);

// A real PDF document whose pages are pagePoints large; page i is white with its top-left quarter
// filled with colours[i], so renderings can be probed for where the page landed.
QByteArray makeTestPdf(const QSizeF& pagePoints, const std::vector<QColor>& colours = {Qt::red});

// The whole content of a file, or nothing where it cannot be read.
QByteArray readAll(const QString& path);

// A file of the source tree (such as "resources/wifi/office-scan.json"), or one the build made (such
// as "demo/office-plan.png"). Both trees are the ones CMake configured the test programs for,
// wherever the build folder lies and whichever folder the test runs in; empty when there is no
// such file.
QString sourceTreeFile(const QString& relative);
QString buildTreeFile(const QString& relative);

// What a restart of the program reads of the user defaults: the settings file as it lies on disk,
// parsed afresh. Qt keeps every settings file it parsed in a cache for the rest of the process, so
// reopening the same path would hand back the values as they were written, types and all; the
// file is copied into a new configuration folder that the defaults open from now on.
void reopenDefaultsFromDisk();
// The same with a settings file of the given content, as an earlier version may have left it.
void reopenDefaultsFromFileContent(const QByteArray& content);

// Turns the event loop until condition() holds; false when the ceiling passed first.
bool turnEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds ceiling = kEventCeiling);

// The ceiling in milliseconds, for Qt calls that take a plain number (QProcess::waitForFinished).
inline int eventCeilingMs()
{
    return int(std::chrono::milliseconds(kEventCeiling).count());
}

}
