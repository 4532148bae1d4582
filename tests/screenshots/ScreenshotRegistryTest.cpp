/*
 * Registers named steps, runs them against a context and checks what they leave behind. The first
 * test follows control from the registry through each step to the program held by the context,
 * using recorded names and modes as evidence. The second uses the context alone, checking its
 * lists of written paths and failed names against the files on disk.
 */
#include "BriskenScreenshotRegistry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

namespace {

// A program that only records the modes it is asked for.
class RecordingScreenshotProgram : public BriskenScreenshotProgram {
public:
    void setCurrentMode(quint64 mode) override { modes.push_back(mode); }
    BriskenScannerHost* discoverMainView() const override { return nullptr; }

    // Kept in call order, so it shows which steps ran and in what sequence.
    std::vector<quint64> modes;
};

}

TEST(ScreenshotRegistry, StepsRunInOrderAddedAReplacedStepKeepsItsPlaceAndTheFilterPicks)
{
    RecordingScreenshotProgram program;
    BriskenScreenshotContext context(program, brisken_test::makeTempFolder(QStringLiteral("registry")));
    BriskenScreenshotRegistry registry;
    QStringList ran;
    // The returned closure outlives this call, so it copies the name and mode. The list is
    // captured by reference because the test reads it afterwards.
    auto step = [&ran](const QString& name, quint64 mode) {
        return [&ran, name, mode](BriskenScreenshotContext& c) {
            c.app().setCurrentMode(mode);
            ran << name;
        };
    };
    registry.add(QStringLiteral("main-inspector"), step(QStringLiteral("first"), 0));
    registry.add(QStringLiteral("main-survey"), step(QStringLiteral("survey"), 1));
    // Takes over the first slot instead of adding a fourth, so the new step still runs ahead of
    // the survey.
    registry.add(QStringLiteral("main-inspector"), step(QStringLiteral("inspector"), 2));
    registry.add(QStringLiteral("about"), step(QStringLiteral("about"), 3));
    EXPECT_EQ(registry.names(),
              QStringList({QStringLiteral("main-inspector"), QStringLiteral("main-survey"), QStringLiteral("about")}));

    registry.run(context);
    EXPECT_EQ(ran, QStringList({QStringLiteral("inspector"), QStringLiteral("survey"), QStringLiteral("about")}));
    // Mode 0 is absent, which shows that the replaced step did not run at all.
    EXPECT_EQ(program.modes, (std::vector<quint64>{2, 1, 3}));

    ran.clear();
    registry.run(context, QStringLiteral("main-"));
    EXPECT_EQ(ran, QStringList({QStringLiteral("inspector"), QStringLiteral("survey")}));
}

TEST(ScreenshotRegistry, TheContextWritesPicturesAndListsWhatItCouldNot)
{
    RecordingScreenshotProgram program;
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("pictures"));
    BriskenScreenshotContext context(program, folder);
    QLabel label(QStringLiteral("A hidden window is shown before it is taken"));
    label.resize(240, 60);

    EXPECT_TRUE(context.grab(&label, QStringLiteral("label")));
    // Grabbing shows the widget and leaves it shown.
    EXPECT_TRUE(label.isVisible());
    EXPECT_FALSE(context.grab(nullptr, QStringLiteral("missing")));
    EXPECT_FALSE(context.save(QImage(), QStringLiteral("empty")));

    const QString path = QDir(folder).filePath(QStringLiteral("label.png"));
    EXPECT_EQ(context.written(), QStringList({path}));
    EXPECT_EQ(QImage(path).size(), label.size());
    // Both a null widget and a null image are listed under the requested name, in the order of the
    // attempts.
    EXPECT_EQ(context.failures(), QStringList({QStringLiteral("missing"), QStringLiteral("empty")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("empty.png"))));
}
