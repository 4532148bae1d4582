// The access-point editor's antenna box and antenna list, driven through the window.
#include "BriskenFormatting.h"
#include "FilePanelAnswer.h"
#include "PlanningEditorTestSupport.h"

#include "BriskenSurveyZone.h"
#include "TestSupport.h"
#include "planning/ORAntennaListPane.h"
#include "planning/ORAntennaSettingsBox.h"
#include "planning/ORPlanningRouterWindow.h"
#include "controls/ORSegmentedControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <numbers>

using namespace planning_editor_test;

namespace {

// Counts and replaces as the workspace does for the project's access points.
struct ProjectRadios : ORPlanningRouterWindowDelegate {
    // Hands the proposed name back unchanged, whatever routers, model or preset come with it, so
    // no renaming enters these tests.
    QString routerNameForRouters(const QList<BriskenRouterPtr>&, const QString& proposed, const ORRouterModel*,
                                 const ORModelPreset*) override
    {
        return proposed;
    }
    // Access points are matched by the antenna pointer they hold, so an antenna of equal name and
    // gain that is another object is not counted.
    quint64 countOfApsForAntennaModel(const ORAntennaModelPtr& antenna) override
    {
        return quint64(std::count_if(placed.begin(), placed.end(), [&](const auto& r) { return r->antenna() == antenna; }));
    }
    // Removal is a replacement by the default omnidirectional antenna, so no access point in the
    // list is left without one.
    void removeAntennaModel(const ORAntennaModelPtr& antenna) override
    {
        replaceAntennaModel(antenna, ORAntennaModel::defaultOmnidirectionalAntenna());
    }
    // Reaches only the access points in placed. The radio being edited in the window is not among
    // them unless a test puts it there.
    void replaceAntennaModel(const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& replacement) override
    {
        for (const auto& r : placed)
            if (r->antenna() == antenna)
                r->setAntenna(replacement);
    }
    void antennasChanged() override { ++changes; }
    // Empty until a test fills it; while it is, counts are 0 and a replacement changes nothing.
    QList<BriskenRouterPtr> placed;
    int changes = 0;
};

// The power with the antenna's gain as the window shows it beside the radio's power field.
QString powerWithAntenna(const ORPlanningRouterWindow& window)
{
    // The label is found by the start of its text, and the first match wins. The comparison above
    // therefore depends on this wording.
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("(With antenna:")))
            return label->text();
    return QString();
}

} // namespace

TEST(RouterWindowAntenna, GainsAndThePowerWithAntennaShowAtMostTwoDecimals)
{
    const QString folder = brisken_test::makeTempFolder("antenna-gain-texts");
    // The presets path lies in the test's own temporary folder, apart from any file the user has.
    auto window = std::make_unique<ORPlanningRouterWindow>(nullptr, QDir(folder).filePath("RouterModelPresets.json"));
    ProjectRadios project;
    window->editor().delegate = &project;
    window->editor().routerModels = catalogue();
    window->editor().importedAntennaModels = ORAntennaModels::create();
    auto zone = BriskenSurveyZone::create();
    zone->setHeight(2.5);
    window->editor().zone = zone;
    // The refresh comes after the delegate, the model lists and the zone are set, so that it sees
    // all of them.
    window->refreshData();
    window->show();
    QTest::mouseClick(window->listButton(), Qt::LeftButton);
    window->modelTable()->selectRow(0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    const BriskenRouterPtr radio = window->editor().currentEditedRadio();
    // The radio is dereferenced in the loop below, so the test has to stop here when the first
    // model did not yield one.
    ASSERT_TRUE(radio);
    QTest::mouseClick(window->routerAntennaSwitch()->segmentButton(1), Qt::LeftButton);

    // Each row pairs the gain written to the file with the number the window should show: 3.004
    // loses its decimals altogether, 2.5 gets no padding zero, and 7.126 is rounded up to 7.13.
    const struct {
        const char* gain;
        const char* shown;
    } cases[] = { { "3.004", "3" }, { "2.5", "2.5" }, { "2.25", "2.25" }, { "7.126", "7.13" } };
    // Raised once per case, it gives each file and each antenna its own name. The search for the
    // row below relies on that to find exactly one.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        QTest::mouseClick(window->antennaBox()->changeButton(), Qt::LeftButton);
        ASSERT_EQ(window->panes()->currentIndex(), 2);
        const QString path = QDir(folder).filePath(QStringLiteral("gain%1.prn").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // HORIZONTAL 4 and VERTICAL 4 each announce four lines of angle and value. Only the name
        // and the gain change between cases, so a different text can only come from the gain.
        file.write("NAME Gain" + QByteArray::number(n) + "\nMAKE Acme\nGAIN " + QByteArray(c.gain) +
                   " dBi\nHORIZONTAL 4\n0 0\n90 3\n180 20\n270 3\nVERTICAL 4\n0 0\n90 9\n180 20\n270 9\n\n");
        // Closing flushes the written bytes to disk before the import opens the same path.
        file.close();
        ASSERT_TRUE(window->antennaPane()->importFile(path));
        // The row text joins MAKE and NAME. The search is recursive because a plain one looks at
        // top-level rows only, and exact so that a longer name cannot match.
        const auto rows = window->antennaPane()->tree()->findItems(QStringLiteral("Acme Gain%1").arg(n),
                                                                  Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first()->text(1), QString::fromLatin1(c.shown) + " dBi");
        // No row is clicked first: the import itself has to leave the new antenna selected, or
        // Select would not bring its gain to the box.
        QTest::mouseClick(window->nextButton(), Qt::LeftButton); // Select
        ASSERT_EQ(window->panes()->currentIndex(), 1);
        EXPECT_EQ(window->antennaBox()->gainLabel()->text(), QString::fromLatin1(c.shown) + " dBi");
        // Adds the stored power and gain, not the texts shown for them; a power of 20 with a gain
        // of 2.25 makes 22.25.
        const double total = radio->power() + radio->antenna()->gain();
        EXPECT_EQ(powerWithAntenna(*window), QStringLiteral("(With antenna: %1)").arg(stringForDouble(total)));
    }
    // 20 dBm with a 3.004 dBi antenna is not shown with three decimals.
    EXPECT_FALSE(powerWithAntenna(*window).contains(QStringLiteral(".00")));
}

TEST(RouterWindowAntenna, PickImportAndAimAnAntenna)
{
    const QString folder = brisken_test::makeTempFolder("antenna-window");
    auto window = std::make_unique<ORPlanningRouterWindow>(nullptr, QDir(folder).filePath("RouterModelPresets.json"));
    ProjectRadios project;
    window->editor().delegate = &project;
    window->editor().routerModels = catalogue();
    window->editor().importedAntennaModels = ORAntennaModels::create();
    window->editor().routerPosition = QPointF(5, 6);
    auto zone = BriskenSurveyZone::create();
    zone->setHeight(2.5);
    window->editor().zone = zone;
    window->refreshData();
    window->show();
    QTest::mouseClick(window->listButton(), Qt::LeftButton);
    window->modelTable()->selectRow(0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    // Page 1 holds the radio's settings and the antenna box, page 2 the antenna list. The page is
    // asserted after each move because the steps that follow use controls of that page.
    ASSERT_EQ(window->panes()->currentIndex(), 1);
    const BriskenRouterPtr radio = window->editor().currentEditedRadio();
    ASSERT_TRUE(radio);

    // The radio's settings show first; the switch trades them for the antenna box.
    EXPECT_TRUE(window->ssidField()->isVisible());
    EXPECT_FALSE(window->antennaBox()->isVisible());
    QTest::mouseClick(window->routerAntennaSwitch()->segmentButton(1), Qt::LeftButton);
    ASSERT_TRUE(window->antennaBox()->isVisible());
    EXPECT_FALSE(window->ssidField()->isVisible());

    // Aim: 270 typed shows -90 and points the radio at 3/2 pi.
    QSpinBox* horizontal = window->antennaBox()->horizontalField();
    horizontal->setFocus();
    // Selecting everything first makes the typed digits replace the old value instead of joining
    // it.
    horizontal->selectAll();
    QTest::keyClicks(horizontal, "270");
    // Leaving the field with Tab ends the edit, so the value is checked after it has been taken
    // over.
    QTest::keyClick(horizontal, Qt::Key_Tab);
    // The field folds the angle to 270 - 360 = -90, while the radio keeps the positive turn in
    // radians: 3/2 pi, about 4.712, and not -pi/2.
    EXPECT_EQ(horizontal->value(), -90);
    EXPECT_NEAR(radio->directionAngle(), 3 * std::numbers::pi / 2, 1e-9);

    // Change opens the list with the radio's antenna; an imported antenna selected and chosen.
    QTest::mouseClick(window->antennaBox()->changeButton(), Qt::LeftButton);
    ASSERT_EQ(window->panes()->currentIndex(), 2);
    const QString path = QDir(folder).filePath("panel.prn");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NAME Panel\nMAKE Acme\nGAIN 9 dBi\nHORIZONTAL 4\n0 0\n90 3\n180 20\n270 3\nVERTICAL 4\n0 0\n90 9\n180 20\n270 9\n\n");
    file.close();
    QPushButton* importButton = nullptr;
    // Hidden buttons with the same caption are passed over, since a click has to land on the one
    // the user sees.
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("Import..."))
            importButton = button;
    ASSERT_TRUE(importButton);
    {
        // The panel is the editor's own: it asks for an antenna file, not for a project.
        brisken_test::FilePanelAnswer panel(path);
        QTest::mouseClick(importButton, Qt::LeftButton);
        ASSERT_TRUE(panel.shown);
        EXPECT_EQ(panel.title, QStringLiteral("Open antenna pattern file"));
    }
    // One import gives exactly one notice to the delegate; a repeated notice would fail here as
    // well.
    EXPECT_EQ(project.changes, 1);
    ASSERT_TRUE(window->antennaPane()->selectedAntenna());
    QTest::mouseClick(window->nextButton(), Qt::LeftButton); // Select
    ASSERT_EQ(window->panes()->currentIndex(), 1);
    ASSERT_TRUE(radio->antenna());
    EXPECT_EQ(radio->antenna()->uiName(), "Acme Panel");
    EXPECT_EQ(radio->directionType(), 0u);
    EXPECT_EQ(window->antennaBox()->nameLabel()->text(), "Acme Panel");
    EXPECT_TRUE(window->antennaBox()->isVisible()); // back where the change began
    // Choosing the antenna enters it in the recent ones. It is the only one chosen so far, so the
    // list has one name.
    EXPECT_EQ(window->antennaPane()->list().recents(), QStringList {"Acme Panel"});

    // Removing it from the list gives the radio and the project's access point the default.
    auto placed = BriskenRouter::create();
    // The placed access point shares the radio's antenna pointer, which is what the delegate
    // compares when it counts and replaces.
    placed->setAntenna(radio->antenna());
    project.placed = {placed};
    QTest::mouseClick(window->antennaBox()->changeButton(), Qt::LeftButton);
    // Questions from the pane are answered with 0 and no dialog, so this has to be set before the
    // removal. The checks below expect the removal to go ahead on that answer.
    window->antennaPane()->ask = [](const QString&, const QString&, const QStringList&) { return 0; };
    window->antennaPane()->removeAntenna(radio->antenna());
    // The edited radio is not in project.placed, so the delegate cannot have changed it: the
    // window side has to. The next check covers the delegate's part.
    EXPECT_EQ(radio->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    EXPECT_EQ(placed->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());

    // Select still leads back to page 1 after the chosen antenna has been removed.
    QTest::mouseClick(window->nextButton(), Qt::LeftButton); // Select
    ASSERT_EQ(window->panes()->currentIndex(), 1);
    QTest::mouseClick(window->routerAntennaSwitch()->segmentButton(0), Qt::LeftButton);
    EXPECT_TRUE(window->ssidField()->isVisible());
    EXPECT_FALSE(window->antennaBox()->isVisible());
}
