#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocationAlerts.h"
#include "BriskenWebAddresses.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

namespace {

// Stands in for the desktop's browser: records the pages the code asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were opened, so a test can check both the count and the target.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, "open", through Qt's meta-object system. It
    // therefore has to stay a slot taking one QUrl, and the class needs Q_OBJECT and the moc
    // include at the end.
    void open(const QUrl& url) { opened.append(url); }
};

// Puts a fake settings program first on PATH that leaves a marker file with its arguments.
class FakeSettingsProgram {
public:
    FakeSettingsProgram()
    {
        folder_ = brisken_test::makeTempFolder(QStringLiteral("bin"));
        marker_ = folder_ + QStringLiteral("/opened");
        const QString script = folder_ + QStringLiteral("/gnome-control-center");
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // The script writes its arguments to a .tmp file and then renames it. The marker thus
        // appears with its contents complete, and arguments() cannot read a half-written one.
        file.write("#!/bin/sh\necho \"$@\" > \"" + marker_.toLocal8Bit() + ".tmp\"\nmv \"" + marker_.toLocal8Bit()
                   + ".tmp\" \"" + marker_.toLocal8Bit() + "\"\n");
        file.close();
        // Without the execute permission the search along PATH would pass over the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old value is kept so the destructor can restore it. The fake folder goes in front,
        // so it wins over an installed program of the same name, while the shell's own tools are
        // still found further along.
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", folder_.toLocal8Bit() + ':' + oldPath_);
    }
    ~FakeSettingsProgram() { qputenv("PATH", oldPath_); }

    // What the program was started with, waiting up to waitMs for the detached process. A short
    // wait only looks whether nothing was started: a slow machine cannot make that look fail.
    QString arguments(int waitMs) const
    {
        QElapsedTimer timer;
        timer.start();
        // Polls every 10 ms and stops as soon as the marker exists, so a long limit costs time
        // only when the program does not start. With no marker by then, opening fails and the
        // result is a null string.
        while (!QFile::exists(marker_) && timer.elapsed() < waitMs)
            QThread::msleep(10);
        QFile file(marker_);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // Trimming removes the newline that echo adds after the arguments.
        return QString::fromUtf8(file.readAll()).trimmed();
    }

private:
    QString folder_;
    QString marker_;
    QByteArray oldPath_;
};

} // namespace

TEST(LocationAlerts, ScansAreNeverLocationGated)
{
    EXPECT_FALSE(needEnableGeolocation());
}

TEST(LocationAlerts, WithoutAHelpAddressTheAlertOffersNoHelpAndOpensNothing)
{
    BriskenDefaults::standard().remove(BriskenWebAddresses::kLocationHelpKey);
    UrlRecorder recorder;
    // QDesktopServices does not own the recorder, so both handlers are unset further down while it
    // is still alive.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    // The second button is Cancel now; a set address that is no web address counts as none.
    auto presenter = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{1, 1});
    BriskenAlertPresenter::setShared(presenter);
    {
        // The block limits the changed PATH to these two calls; the destructor restores it at the
        // closing brace.
        FakeSettingsProgram settings;
        handleDisabledGeolocation();
        BriskenDefaults::standard().setValue(BriskenWebAddresses::kLocationHelpKey, QStringLiteral("file:///etc/passwd"));
        handleDeniedGeolocation();
        // One short wait covers both calls, because either of them would have left the same
        // marker.
        EXPECT_EQ(settings.arguments(300), QString());
    }
    BriskenAlertPresenter::setShared(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    BriskenDefaults::standard().remove(BriskenWebAddresses::kLocationHelpKey);
    EXPECT_TRUE(recorder.opened.isEmpty());
    const auto shown = presenter->shownAlerts();
    // Stops here on a wrong count, so a missing alert cannot pass as an empty loop.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& alert : shown)
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Open System Settings"), QStringLiteral("Cancel")}));
}

TEST(LocationAlerts, DisabledAndDeniedShowTheSameAlertAndActOnTheAnswer)
{
    // The spaces around the address are deliberate: geolocationHelpUrl() has to trim them before
    // the address counts as usable.
    BriskenDefaults::standard().setValue(BriskenWebAddresses::kLocationHelpKey,
                                         QStringLiteral(" https://help.example.org/location "));
    ASSERT_EQ(geolocationHelpUrl(), QUrl(QStringLiteral("https://help.example.org/location")));
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    // Answers are button indices from 0: 2 is Cancel, 1 is "Learn how…" and 0 is "Open System
    // Settings". They are used up in this order, so the blocks below must keep theirs.
    auto presenter = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{2, 1, 0});
    BriskenAlertPresenter::setShared(presenter);

    {
        FakeSettingsProgram settings;
        handleDeniedGeolocation(); // Cancel
        EXPECT_TRUE(recorder.opened.isEmpty());
        EXPECT_EQ(settings.arguments(300), QString());
    }
    {
        // Each block makes its own fake program with its own marker, so a start in one block
        // cannot be mistaken for a start in another.
        FakeSettingsProgram settings;
        handleDisabledGeolocation(); // Learn how…
        EXPECT_EQ(recorder.opened, QList<QUrl>{geolocationHelpUrl()});
        EXPECT_EQ(settings.arguments(300), QString());
    }
    {
        FakeSettingsProgram settings;
        handleDeniedGeolocation(); // Open System Settings
        // The program runs detached, so its marker may appear after the call has returned. Here a
        // start is expected, hence the long limit instead of 300 ms.
        EXPECT_EQ(settings.arguments(brisken_test::eventCeilingMs()), QStringLiteral("location"));
        // The one address is still that of the "Learn how…" block; opening the settings adds none.
        EXPECT_EQ(recorder.opened.size(), 1);
    }

    BriskenAlertPresenter::setShared(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    BriskenDefaults::standard().remove(BriskenWebAddresses::kLocationHelpKey);

    const auto shown = presenter->shownAlerts();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& alert : shown) {
        EXPECT_EQ(alert.style, BriskenAlertStyle::Warning);
        EXPECT_EQ(alert.messageText, QStringLiteral("Location Services disabled"));
        EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Due to recent changes")));
        // The button order gives the scripted indices their meaning, so a changed order here also
        // changes which action each block tests.
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Open System Settings"), QStringLiteral("Learn how\u2026"),
                                              QStringLiteral("Cancel")}));
    }
}

#include "LocationAlertsTest.moc"
