// The main of every test program that links the core library (TestMainWidgets.cpp builds it again
// for GUI tests, with a QApplication). Every test gets a home folder of its own: HOME and the XDG
// folders point into a fresh folder while the test runs, and the user-defaults file is opened anew
// there, so no test sees the application folder, the settings or the files an earlier test left
// behind, whatever order the tests run in and whether they share one process or not. Nor does a
// test see the samples the build puts beside the programs.
#include "BriskenDefaults.h"
#include "BriskenSurveyProjectData.h"
#include "RepeatNote.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#ifdef BRISKEN_TEST_WIDGETS
#include <QApplication>
#include <QTest>
#include <QWidget>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// Points HOME and the XDG folders into `home`. QStandardPaths and QDir::homePath read them on every
// call, so paths the program asks for from now on lie below `home`.
void pointHomeAt(const QByteArray& home)
{
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", home.constData(), 1);
    // QSettings reads XDG_CONFIG_HOME once, when the first settings object is made, and keeps
    // that folder for the rest of the process: without this, every test after the first to use
    // the defaults would share the first one's (removed) folder.
    const QString config = QString::fromLocal8Bit(home + "/.config");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config);
    // The defaults keep their settings file open: the next access opens the one below `home`.
    BriskenDefaults::standard().reload();
    // The build puts the shipped sample beside the program, where a test program would find it
    // too: the samples folder is an empty one of the test's own unless a test chooses another.
    BriskenSurveyProjectData::setApplicationBundlePath(QString::fromLocal8Bit(home + "/samples"));
}

#ifdef BRISKEN_TEST_WIDGETS
// A click that closes the window under the pointer (a double click that opens a project, say)
// leaves its release with no window to go to, and Qt then holds the button down for the rest of
// the process: every later mouse move of every later test would be a drag. A person's next click
// starts with the button up, and so does each test.
void releaseHeldMouseButtons()
{
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    if (held == Qt::NoButton)
        return;
    QWidget pad;
    pad.resize(16, 16);
    pad.show();
    if (!QTest::qWaitForWindowExposed(&pad))
        return;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held & button)
            QTest::mouseRelease(&pad, button, {}, QPoint(8, 8));
}
#endif

// Gives each test a fresh home below the run's home, and removes it with everything in it when the
// test ends. Suite set-up and tear-down run with the run's home.
class PerTestHome : public ::testing::EmptyTestEventListener {
public:
    explicit PerTestHome(QString runHome) : runHome_(std::move(runHome)) { }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        testHome_ = std::make_unique<QTemporaryDir>(runHome_ + QStringLiteral("/test-XXXXXX"));
        if (!testHome_->isValid()) {
            ADD_FAILURE() << "cannot make a home folder for the test below " << runHome_.toStdString();
            return;
        }
        pointHomeAt(testHome_->path().toLocal8Bit());
#ifdef BRISKEN_TEST_WIDGETS
        releaseHeldMouseButtons();
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            ADD_FAILURE() << "a mouse button an earlier test pressed is still held down";
#endif
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        pointHomeAt(runHome_.toLocal8Bit());
        testHome_.reset();
    }

private:
    QString runHome_;
    std::unique_ptr<QTemporaryDir> testHome_;
};

}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    brisken_test::addRepeatNote(argv[0]);

    // The run's home: set before Qt reads any path, and removed at exit.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brisken-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    pointHomeAt(home.path().toLocal8Bit());
    setenv("BRISKEN_TEST_RUN_HOME", home.path().toLocal8Bit().constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QCoreApplication::setApplicationName(QStringLiteral("Brisken"));
    TestApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestHome(home.path()));
    return RUN_ALL_TESTS();
}
