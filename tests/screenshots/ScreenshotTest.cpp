#include "BriskenScreenshotMode.h"
#include "BriskenScreenshotRegistry.h"
#include "TestSupport.h"
#include "platform/BriskenDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

namespace {
// How many distinct colours a picture has (capped): a blank window has one or two.
int distinctColours(const QImage& image, int cap = 64)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < cap; y += 3) {
        for (int x = 0; x < image.width() && seen.size() < cap; x += 3)
            seen.insert(image.pixel(x, y));
    }
    return int(seen.size());
}

// Settings of this test's own, so that no other test's choices show in the pictures.
void freshScreenshotDefaults()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, brisken_test::makeTempFolder(QStringLiteral("config")));
    BriskenDefaults::standard().reload();
}
}

TEST(Screenshots, EveryRegisteredPictureIsWrittenAndShowsSomething)
{
    freshScreenshotDefaults();
    // The scanner hears the recorded air shipped with the program.
    const QString recording = brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/demo-scan.json"));
    ASSERT_FALSE(recording.isEmpty());
    setenv("BRISKEN_WIFI_REPLAY", QFile::encodeName(recording).constData(), 1);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("shots"));
    registerAllScreenshots();
    const QStringList names = BriskenScreenshotRegistry::shared().names();
    for (const char* expected : {"main-inspector", "main-survey", "main-planning", "preferences-privacy", "welcome",
                                 "controls-kit"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;

    EXPECT_EQ(runScreenshotMode(folder), 0);
    unsetenv("BRISKEN_WIFI_REPLAY");
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.png")});
    EXPECT_GE(pictures.size(), 12);
    for (const QString& name : pictures) {
        const QImage image(QDir(folder).filePath(name));
        ASSERT_FALSE(image.isNull()) << qPrintable(name);
        EXPECT_GT(image.width(), 200) << qPrintable(name);
        EXPECT_GT(distinctColours(image), 8) << qPrintable(name);
    }
}
