/*
 * Drives the wizard that adds a zone to a project through its own buttons, fields and canvas, and
 * checks the zone, the signals and the alerts that result. The fixture shows a fresh wizard with
 * scripted alerts, and two helpers bring it to its first step from a picture file or a blank
 * canvas. A survey project then goes through calibration or drawing to the data points, a planning
 * project to the walls. The canvas counts pixels per metre and the zone's scale pixels per
 * centimetre, so expected values differ by a factor of 100. Scripted answers and signal spies have
 * to be in place before the click that needs them.
 */
#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "BriskenMapImageValidation.h"
#include "BriskenWall.h"
#include "BriskenWallPoint.h"
#include "ORPredictiveWrapper.h"
#include "controls/ORButton.h"
#include "controls/ORSegmentedControl.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "planning/ORWallsInspector.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <memory>

using namespace projects_test;

namespace {

// Holds one wizard on a shown window for each test, together with the alert script and an empty
// survey project. A test hands over a project itself with setProject, because some use a planning
// project instead of the survey.
class NewZoneWizardTest : public ProjectsFixture {
protected:
    void SetUp() override
    {
        ProjectsFixture::SetUp();
        // The presenter is installed before the wizard exists, so a question raised at any later
        // point meets the script instead of a dialog that would block the test.
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
        // The active scan choice is static and outlives a wizard; without this reset a test would
        // start with the network list and mode that an earlier one left.
        BriskenNewZoneWizard::resetActiveScanSettings();
        survey = BriskenSurveyProjectData::create();
        wizard = std::make_unique<BriskenNewZoneWizard>();
        wizard->resize(1100, 700);
        wizard->setMetric(true);
        // Child widgets report isVisible() as false until their window is shown, and the simulated
        // clicks need a laid-out canvas, so the window is sized and shown here.
        wizard->show();
    }
    void TearDown() override
    {
        // The wizard goes before the presenter is taken away, so that it never runs without the
        // scripted alerts.
        wizard.reset();
        BriskenAlertPresenter::setShared(nullptr);
        ProjectsFixture::TearDown();
    }

    QString picture(int w, int h, const QString& name)
    {
        QImage pixels(w, h, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled. The format of the file follows
        // from the suffix in the name, so the callers' ".png" matters.
        pixels.fill(Qt::white);
        const QString path = file(name);
        EXPECT_TRUE(pixels.save(path));
        return path;
    }

    // Starts a zone from a map file and waits for the decoded map.
    bool startFromFile(const QString& path)
    {
        // The spy is connected before startZone, so an answer that arrives during the call is
        // recorded too. The result is false both when startZone refuses at once and when mapReady
        // later carries false.
        QSignalSpy ready(wizard.get(), &BriskenNewZoneWizard::mapReady);
        BriskenNewZoneRequest request;
        request.name = QStringLiteral("Ground floor");
        request.mapType = 0;
        request.mapFilePath = path;
        if (!wizard->startZone(request))
            return false;
        EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return !ready.isEmpty(); }));
        return !ready.isEmpty() && ready.first().first().toBool();
    }

    // Width and length are in metres, or in feet when the flag is set. A failed ASSERT in here
    // leaves only this helper, not the test that called it, which is why most callers check the
    // wizard's step next.
    void startBlank(double w, double l, bool feet = false)
    {
        BriskenNewZoneRequest request;
        request.name = QStringLiteral("Office");
        request.mapType = 1;
        request.feet = feet;
        request.width = w;
        request.length = l;
        ASSERT_TRUE(wizard->startZone(request));
    }

    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::shared_ptr<BriskenSurveyProjectData> survey;
    std::unique_ptr<BriskenNewZoneWizard> wizard;
};

TEST_F(NewZoneWizardTest, MapFileIsCalibratedThenMeasuredAndAdded)
{
    // The project has to be set before the zone starts, because the new zone joins it straight
    // away, as the lookup by name during calibration shows.
    wizard->setProject(survey);
    ASSERT_TRUE(startFromFile(picture(3000, 2000, QStringLiteral("plan.png"))));
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepCalibration);
    EXPECT_EQ(wizard->mapView()->viewMode(), quint64(ORBriskenMapView::ModeCalibration));
    EXPECT_DOUBLE_EQ(wizard->mapView()->pixelsPerMeter(), 100.0);
    EXPECT_EQ(survey->zoneWithName(QStringLiteral("Ground floor")), wizard->zone());

    // The default line is placed: Continue and the value are live; typing 15 m sets the scale.
    ASSERT_TRUE(wizard->buttonCalibrationContinue()->isEnabled());
    const auto line = wizard->mapView()->calibration().linePoints();
    ASSERT_EQ(line.size(), 2);
    // The expected scales are worked out from the line the wizard itself placed, so the test does
    // not depend on where that line lies or how long it is.
    const double pixels = QLineF(line[0], line[1]).length();
    QLineEdit* value = wizard->textFieldCalibrationValue();
    // Selecting the text first makes the typed digits replace the proposed length instead of being
    // added to it.
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("15"));
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_NEAR(wizard->mapView()->pixelsPerMeter(), pixels / 15.0, 1e-6);
    // The zone keeps pixels per centimetre, and 15 m are 1500 cm. A line of 1500 pixels would give
    // 100 pixels per metre on the canvas and 1.0 on the zone.
    EXPECT_NEAR(wizard->zone()->scale(), pixels / 1500.0, 1e-9);

    QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepPoints);
    EXPECT_EQ(wizard->mapView()->viewMode(), quint64(ORBriskenMapView::ModePointPreview));

    QSignalSpy finished(wizard.get(), &BriskenNewZoneWizard::finished);
    wizard->sliderScanPointSetup()->setValue(2);
    // The slider's position becomes a diameter in centimetres on the zone at once, before the scan
    // is started: position 2 stands for 12 m.
    EXPECT_DOUBLE_EQ(wizard->zone()->scanDiameterCm(), 1200.0);
    QTest::mouseClick(wizard->buttonStartScan(), Qt::LeftButton);
    // The signal is expected during the click itself, so no events are turned before the count is
    // read.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toString(), QStringLiteral("Ground floor"));
    // The zone was already in the project since calibration, so finishing must not add it a second
    // time; what finishing leaves behind is one snapshot to measure into.
    EXPECT_EQ(survey->allZones().size(), 1);
    EXPECT_EQ(wizard->zone()->snapshots().size(), 1);
    EXPECT_FALSE(wizard->zone()->mapGuid().isEmpty());
}

TEST_F(NewZoneWizardTest, TheTypedLengthAppliesWhenTheFieldIsLeftAndContinueReportsIt)
{
    // Collects the usage events in order, with their parameters, so that the one for the finished
    // calibration can be looked up at the end.
    QList<QPair<QString, QVariantMap>> logged;
    wizard->logEvent = [&](const QString& name, const QVariantMap& parameters, bool) { logged.append({name, parameters}); };
    wizard->setProject(survey);
    ASSERT_TRUE(startFromFile(picture(3000, 2000, QStringLiteral("plan.png"))));
    const auto line = wizard->mapView()->calibration().linePoints();
    ASSERT_EQ(line.size(), 2);
    const double pixels = QLineF(line[0], line[1]).length();
    // Focus moves between fields only in an active window. Without the wait the Tab key below
    // might not make the field lose focus, and the length would not be applied.
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));

    // Tab leaves the field: the length is applied without Return.
    QLineEdit* value = wizard->textFieldCalibrationValue();
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("15"));
    QTest::keyClick(value, Qt::Key_Tab);
    EXPECT_NEAR(wizard->mapView()->pixelsPerMeter(), pixels / 15.0, 1e-6);

    // A click on a measuring tool takes what was typed first.
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("20"));
    // Neither Return nor Tab is pressed here, so the click on the radio button is the only thing
    // that can commit the 20 m, which are 2000 cm on the zone.
    QTest::mouseClick(wizard->radioCalibrationLine(), Qt::LeftButton);
    EXPECT_NEAR(wizard->zone()->scale(), pixels / 2000.0, 1e-9);

    QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepPoints);
    // The check on the parameter sits inside a loop that may find nothing; the flag makes the test
    // fail when the event was not logged at all.
    bool reported = false;
    for (const auto& event : logged)
        if (event.first == QLatin1String("wizardCalibrateDone")) {
            reported = true;
            EXPECT_EQ(event.second.value(QStringLiteral("calibrationChanged")).toInt(), 1);
        }
    EXPECT_TRUE(reported);
}

TEST_F(NewZoneWizardTest, ALargeScanIsDecodedAndBroughtWithinTheBudget)
{
    // 6000 x 6000 pixels pass the image library's default decoding limit.
    wizard->setProject(survey);
    // At four bytes a pixel this picture takes 144 million bytes once decoded, so a plain read
    // with the library's defaults would fail before any scaling could take place.
    ASSERT_TRUE(startFromFile(picture(6000, 6000, QStringLiteral("scan.png"))));
    const QSize pixels = wizard->zone()->mapImage()->pixelSize();
    EXPECT_LE(double(pixels.width()) * pixels.height(), kBriskenMapPixelBudget);
    // A square of 3464 pixels a side holds 11,999,296 pixels. The tolerance of 2 leaves room for
    // rounding, while the check before it holds the hard limit.
    EXPECT_NEAR(pixels.width(), 3464, 2);
    // The starting scale applies to the reduced map, not to the original 6000 pixels, so the
    // canvas begins at the same 100 pixels per metre as with a small plan.
    EXPECT_DOUBLE_EQ(wizard->mapView()->pixelsPerMeter(), 100.0);
}

TEST_F(NewZoneWizardTest, AnImpossibleCalibrationStaysOnTheStep)
{
    wizard->setProject(survey);
    ASSERT_TRUE(startFromFile(picture(600, 240, QStringLiteral("small.png"))));
    // The start value gives way to the smallest allowed size: at 100 pixels per metre the 240
    // pixel side would be 2.4 m, while at 80 it is exactly 3 m.
    EXPECT_DOUBLE_EQ(wizard->mapView()->pixelsPerMeter(), 80.0);
    // A millimetre across the map would make it far smaller than 3 m: clamped, and the step stays.
    wizard->textFieldCalibrationValue()->setText(QStringLiteral("0.001"));
    // The text was set without Return or a change of focus, so Continue has to take the value
    // itself before it decides whether the step may be left.
    QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepCalibration);
    const QSizeF metres = QSizeF(wizard->mapView()->mapImage()->size()) / wizard->mapView()->pixelsPerMeter();
    // The shorter side decides, whichever it is. The small allowance covers the rounding of the
    // division when the clamp lands exactly on 3 m.
    EXPECT_GE(std::min(metres.width(), metres.height()), 3.0 - 1e-9);
}

TEST_F(NewZoneWizardTest, AFileThatDecodesToNothingMakesNoZone)
{
    wizard->setProject(survey);
    QFile junk(file(QStringLiteral("junk.png")));
    // The name ends in ".png" while the content is plain text, so the refusal has to come from
    // decoding and not from the file's suffix.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(startFromFile(junk.fileName()));
    // A failed start leaves no trace: no zone in the wizard, none in the project, and one alert,
    // not one for each attempt to read.
    EXPECT_FALSE(wizard->zone());
    EXPECT_TRUE(survey->allZones().isEmpty());
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}

TEST_F(NewZoneWizardTest, AScanCutShortMakesNoZoneAndSaysTheFileCouldNotBeRead)
{
    wizard->setProject(survey);
    // Over the pixel budget, so that it is first read straight to the budget's size.
    QFile whole(picture(4200, 3000, QStringLiteral("whole.png")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // 4200 x 3000 are 12.6 million pixels. A PNG states its dimensions at the start, so the half
    // that is kept still announces the full size and the failure only comes while the pixels are
    // read.
    const QByteArray bytes = whole.readAll();
    QFile cut(file(QStringLiteral("cut.png")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    EXPECT_FALSE(startFromFile(cut.fileName()));
    EXPECT_FALSE(wizard->zone());
    EXPECT_TRUE(survey->allZones().isEmpty());
    // The count is asserted before the alert is indexed, and the text tells this failure apart
    // from other reasons for an alert.
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].informativeText,
              QStringLiteral("The map file could not be read. The zone was not created."));
}

TEST_F(NewZoneWizardTest, BlankSurveyCanvasIsDrawnThenCounted)
{
    // One row for each unit. Both describe the same 20 x 10 m of paper, so the pixel size must
    // agree and only the wording of the coverage differs.
    struct Case {
        bool feet;
        double w, l;
        QString coverage;
    };
    // Squares of 5 m cover 20 x 10 m in 4 columns and 2 rows, hence 8 points. In feet the side is
    // 16.4, shown as 16, and the number of points stays the same.
    const Case cases[] = {{false, 20, 10, "5x5m 8 data points to best cover"},
                          {true, 20 * 3.2808399, 10 * 3.2808399, "16x16ft 8 data points to best cover"}};
    for (const Case& c : cases) {
        // Both rounds use the zone name "Office" on the same wizard; a new project each time keeps
        // the second zone from meeting the first.
        wizard->setProject(BriskenSurveyProjectData::create());
        startBlank(c.w, c.l, c.feet);
        EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepDraw);
        EXPECT_TRUE(wizard->drawToolGroup()->isVisible());
        EXPECT_EQ(wizard->mapView()->viewMode(), quint64(ORBriskenMapView::ModeDraw));
        // The paper has 100 pixels per metre whatever unit was typed: 20 m give 2000 pixels and
        // 65.6 feet give the same.
        EXPECT_EQ(wizard->mapView()->mapImage()->pixelSize(), QSize(2000, 1000));
        QTest::mouseClick(wizard->buttonDrawContinue(), Qt::LeftButton);
        EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepPoints);
        EXPECT_FALSE(wizard->drawToolGroup()->isVisible());
        wizard->sliderScanPointSetup()->setValue(1);
        EXPECT_EQ(wizard->labelPointSize()->text(), c.coverage) << c.feet;
        EXPECT_EQ(wizard->labelPointDescription()->text(), QStringLiteral("Office with privacy walls"));
        // Previous goes back to the paper.
        QTest::mouseClick(wizard->buttonPointsPrevious(), Qt::LeftButton);
        EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepDraw);
    }
}

TEST_F(NewZoneWizardTest, AVeryLargeBlankCanvasEitherBecomesTheMapOrSaysWhyItCannot)
{
    // The paper of a campus-sized canvas: Continue either makes the drawing the zone's map or
    // stays on the paper with a warning, never a zone without its map and no word.
    wizard->setProject(survey);
    startBlank(3000, 2000);
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepDraw);
    QTest::mouseClick(wizard->buttonDrawContinue(), Qt::LeftButton);
    // Both outcomes are valid here. At the 100 pixels per metre of the smaller canvases this paper
    // would need 300,000 x 200,000 pixels, so the test only insists that the step, the map and the
    // alert agree with each other.
    if (wizard->step() == BriskenNewZoneWizard::StepPoints) {
        ASSERT_TRUE(wizard->zone()->mapImage());
        EXPECT_TRUE(alerts->shownAlerts().empty());
    } else {
        EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepDraw);
        ASSERT_EQ(alerts->shownAlerts().size(), 1u);
        EXPECT_FALSE(alerts->shownAlerts().front().informativeText.isEmpty());
    }
}

TEST_F(NewZoneWizardTest, PlanningCanvasGoesToWallsAndAsksBeforeAnEmptyPlan)
{
    auto planning = planning_test::makeProject();
    wizard->setProject(planning);
    startBlank(16, 10);
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
    EXPECT_EQ(planning->allZones().size(), 1);
    // A planning level gets a floor as soon as it starts, 0.2 m thick, without a step that asks
    // for it.
    ASSERT_TRUE(wizard->zone()->floor());
    EXPECT_DOUBLE_EQ(wizard->zone()->floor()->thickness(), 0.2);
    // A blank planning level begins at the walls, so there is no earlier step to go back to. A
    // level made from a picture does show the button, as the recalibration test checks.
    EXPECT_FALSE(wizard->buttonWallsPrevious()->isVisible());

    QSignalSpy finished(wizard.get(), &BriskenNewZoneWizard::finished);
    alerts->pushAnswer(0); // "Add elements to layout"
    // The scripted number is the index of the pressed button. The first answer has to leave the
    // wizard open, and the second click asks again instead of remembering it.
    QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
    EXPECT_TRUE(finished.isEmpty());
    alerts->pushAnswer(1); // "Proceed"
    QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
    EXPECT_EQ(finished.size(), 1);
    // Two clicks, two questions: the count shows that the refused attempt did not silence the
    // second one.
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
}

TEST_F(NewZoneWizardTest, RecalibratingKeepsWallsOnTheirPixels)
{
    auto planning = planning_test::makeProject();
    wizard->setProject(planning);
    ASSERT_TRUE(startFromFile(picture(900, 600, QStringLiteral("walls.png"))));
    // Walls keep their ends in metres, while the plan below them is made of pixels. When the scale
    // changes, the metres have to change for the wall to stay on the same spot of the picture.
    auto wall = BriskenWall::create();
    wall->setStart(BriskenWallPoint::pointWithLocation(QPointF(1, 1)));
    wall->setEnd(BriskenWallPoint::pointWithLocation(QPointF(5, 1)));
    wall->setStartWidth(0.2);
    wall->setEndWidth(0.1);
    wizard->zone()->setWalls(BriskenSurveyZone::WallList {wall});
    const double before = wizard->mapView()->pixelsPerMeter();
    // The spot is noted in pixels before the change. If the end (5, 1) lay at 100 pixels per metre
    // on (500, 100) and the scale fell to 20, it would have to read (25, 5) afterwards.
    const QPointF endPixels = wall->end()->location() * before;
    wizard->textFieldCalibrationValue()->setText(QStringLiteral("40"));
    QTest::keyClick(wizard->textFieldCalibrationValue(), Qt::Key_Return);
    const double after = wizard->mapView()->pixelsPerMeter();
    // With an unchanged scale the checks below would hold without any conversion, so the test
    // stops here in that case.
    ASSERT_NE(before, after);
    EXPECT_NEAR((wall->end()->location() * after - endPixels).manhattanLength(), 0.0, 1e-6);
    // The two widths start as 0.2 and 0.1 m, and their ratio must survive: scaling one end's width
    // without the other would turn the wall into a different wedge.
    EXPECT_NEAR(wall->startWidth() / wall->endWidth(), 2.0, 1e-9);
    // Planning zones skip the data points: Continue leads to the walls.
    QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
    EXPECT_TRUE(wizard->buttonWallsPrevious()->isVisible());
}

TEST_F(NewZoneWizardTest, ActiveScanChoicesFollowTheNetworkList)
{
    wizard->setProject(survey);
    startBlank(20, 10);
    QTest::mouseClick(wizard->buttonDrawContinue(), Qt::LeftButton);
    // Counts how often the network list was asked for; several checks below depend on the sheet
    // staying away.
    int sheets = 0;
    // No value stands for a cancelled sheet and a list for a confirmed one. The callback reads it
    // by reference, so the test changes the outcome between clicks.
    std::optional<QStringList> answer;
    wizard->chooseNetworks = [&](const QStringList&) {
        ++sheets;
        return answer;
    };
    // Cancelling the sheet with an empty list falls back to Disable.
    QTest::mouseClick(wizard->radioActiveScan(BriskenNewZoneWizard::ActiveScanSelected), Qt::LeftButton);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(wizard->radioActiveScan(BriskenNewZoneWizard::ActiveScanDisabled)->isChecked());
    EXPECT_FALSE(wizard->mapView()->isActiveScanEnabled());
    // Confirming takes the list.
    answer = QStringList {QStringLiteral("Office-5G")};
    QTest::mouseClick(wizard->radioActiveScan(BriskenNewZoneWizard::ActiveScanSelected), Qt::LeftButton);
    EXPECT_EQ(sheets, 2);
    EXPECT_TRUE(wizard->radioActiveScan(BriskenNewZoneWizard::ActiveScanSelected)->isChecked());
    EXPECT_TRUE(wizard->mapView()->isActiveScanEnabled());
    // Connected and back: the list left over goes on without the sheet.
    QTest::mouseClick(wizard->radioActiveScan(BriskenNewZoneWizard::ActiveScanConnected), Qt::LeftButton);
    // This choice is read through a static function, so it belongs to the program and not to one
    // wizard, which is why SetUp resets it.
    EXPECT_TRUE(BriskenNewZoneWizard::activeScanOnlyConnected());
    QTest::mouseClick(wizard->radioActiveScan(BriskenNewZoneWizard::ActiveScanSelected), Qt::LeftButton);
    EXPECT_EQ(sheets, 2);
    EXPECT_FALSE(BriskenNewZoneWizard::activeScanOnlyConnected());
    QTest::mouseClick(wizard->buttonStartScan(), Qt::LeftButton);
    // value(0) gives a null pointer when there is no snapshot, so the ASSERT can report the
    // failure instead of the list being indexed out of range.
    const auto snapshot = wizard->zone()->snapshots().value(0);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), QStringList {QStringLiteral("Office-5G")});
}

TEST_F(NewZoneWizardTest, DrawingToolsFormOneGroupAndExportThePlan)
{
    wizard->setProject(survey);
    startBlank(20, 10);
    // Tool 0 has nothing to set, so it disables the settings button, while the rectangle at index
    // 2 enables it. Choosing the second must release the first, which makes the tools an exclusive
    // group.
    QTest::mouseClick(wizard->drawInstrumentButton(0), Qt::LeftButton);
    EXPECT_FALSE(wizard->buttonDrawSettings()->isEnabled());
    QTest::mouseClick(wizard->drawInstrumentButton(2), Qt::LeftButton);
    EXPECT_TRUE(wizard->buttonDrawSettings()->isEnabled());
    EXPECT_FALSE(wizard->drawInstrumentButton(0)->isChecked());
    EXPECT_EQ(wizard->mapView()->drawing().tool(), BriskenPlanDrawing::RectangleTool);
    // Flat tool buttons: the one in use filled, the others not.
    auto* chosen = qobject_cast<ORFlatButton*>(wizard->drawInstrumentButton(2));
    auto* other = qobject_cast<ORFlatButton*>(wizard->drawInstrumentButton(0));
    ASSERT_TRUE(chosen && other);
    EXPECT_TRUE(qobject_cast<ORFlatButton*>(wizard->buttonDrawUndo()));
    // The fill's alpha is compared instead of a colour, so the check holds whatever colour the
    // theme gives the tool in use.
    EXPECT_TRUE(chosen->fillFor(false, chosen->isChecked()).alpha() > 0);
    EXPECT_EQ(other->fillFor(false, other->isChecked()).alpha(), 0);
    // Nothing drawn: nothing written.
    const QString out = file(QStringLiteral("plan-out.png"));
    EXPECT_FALSE(wizard->exportDrawnPlan(out));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(wizard->buttonDrawUndo()->isEnabled());
}

// The first zone of a project without zones has no map to export from the File menu yet: the
// drawing tools' own Export writes what is drawn.
TEST_F(NewZoneWizardTest, TheDrawingToolsExportButtonWritesTheDrawnPlan)
{
    wizard->setProject(survey);
    ASSERT_TRUE(survey->zonesNames().isEmpty());
    startBlank(20, 10);
    // The button a person sees among the drawing tools, titled Export.
    QToolButton* exportButton = nullptr;
    for (QToolButton* button : wizard->findChildren<QToolButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("Export"))
            exportButton = button;
    ASSERT_NE(exportButton, nullptr);
    QStringList proposed;
    QString answer;
    // Stands in for the save dialog: it notes the name proposed and returns the path in the
    // variable, where an empty one means cancelled. The test changes the variable between clicks.
    wizard->chooseDrawnPlanPath = [&](const QString& name) {
        proposed.append(name);
        return answer;
    };
    const QString out = file(QStringLiteral("drawn plan.png"));
    answer = out;
    // Nothing drawn yet: nothing written.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(out));

    // One line with the line tool: two clicks on the paper, Escape ends the chain.
    ORBriskenMapView* canvas = wizard->mapView();
    QTest::mouseClick(wizard->drawInstrumentButton(BriskenPlanDrawing::LineTool), Qt::LeftButton);
    const QPoint from = canvas->viewport()->rect().center() - QPoint(150, 0);
    const QPoint to = canvas->viewport()->rect().center() + QPoint(150, 0);
    for (const QPoint& at : {from, to}) {
        // The pointer is moved before each click, so the canvas has followed it to the spot where
        // the point is set.
        QTest::mouseMove(canvas->viewport(), at);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    }
    QTest::keyClick(canvas, Qt::Key_Escape);
    // Without a drawn element the cancelled export below would write nothing for the wrong reason.
    ASSERT_TRUE(canvas->drawing().hasDrawnElements());

    // Cancelled: nothing written.
    answer.clear();
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(out));

    answer = out;
    QTest::mouseClick(exportButton, Qt::LeftButton);
    // Three clicks, three proposals: the path is asked for even while nothing is drawn, and the
    // name offered is the zone's.
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("Office"), QStringLiteral("Office"), QStringLiteral("Office")}));
    const QImage written(out);
    ASSERT_FALSE(written.isNull()) << "a PNG read back";
    const QSizeF paper = canvas->drawing().geometry.imageSize;
    EXPECT_EQ(written.size(), QSize(int(paper.width()), int(paper.height())));
    // Both clicks were made at the same height, so the line lies on one row of the plan. The row
    // is checked against the image first, because QImage::pixel needs a position inside the
    // picture.
    const int row = int(canvas->drawing().geometry.planPointFromViewPoint(from).y());
    ASSERT_TRUE(row >= 0 && row < written.height());
    int drawn = 0;
    for (int x = 0; x < written.width(); ++x)
        drawn += qAlpha(written.pixel(x, row)) > 128 ? 1 : 0;
    // Only pixels more than half opaque count, so faint edge pixels of the stroke do not. The
    // limit of 20 is loose because the line's length in plan pixels depends on the zoom.
    EXPECT_GT(drawn, 20) << "the line runs along its row of the plan";
}

} // namespace

TEST_F(NewZoneWizardTest, TheWallsStepHostsTheSidebarAndCountsTheFinishedLevel)
{
    auto planning = planning_test::makeProject();
    wizard->setProject(planning);
    std::vector<std::tuple<QString, QVariantMap, bool>> events;
    wizard->logEvent = [&](const QString& name, const QVariantMap& parameters, bool defaults) {
        events.emplace_back(name, parameters, defaults);
    };
    startBlank(16, 10);
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
    ORWallsInspector* sidebar = wizard->wallsInspector();
    ASSERT_TRUE(sidebar->isVisible());
    // The sidebar and the canvas share one editor object, not two that are kept in step, so a
    // selection made on one side is the other's selection too.
    EXPECT_EQ(sidebar->wallEditor(), &wizard->mapView()->editor());

    // A wall selected on the canvas shows in the sidebar; a width typed there changes the wall.
    auto wall = BriskenWall::create();
    wall->setStart(BriskenWallPoint::pointWithLocation(QPointF(2, 2)));
    wall->setEnd(BriskenWallPoint::pointWithLocation(QPointF(8, 2)));
    wall->setStartWidth(0.12);
    wall->setEndWidth(0.12);
    wizard->zone()->setWalls(BriskenSurveyZone::WallList {wall});
    wizard->mapView()->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    wizard->mapView()->editor().setSelectedWalls({wall});
    // The sidebar catches up while events turn, so its text is awaited. The field works in
    // centimetres: 0.12 m reads "12.0", and the 20 typed below becomes 0.2 m.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return sidebar->widthField()->text() == QStringLiteral("12.0"); }));
    QSignalSpy edited(wizard.get(), &BriskenNewZoneWizard::wallsEdited);
    sidebar->widthField()->setFocus();
    sidebar->widthField()->selectAll();
    QTest::keyClicks(sidebar->widthField(), QStringLiteral("20"));
    QTest::keyClick(sidebar->widthField(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(wall->startWidth(), 0.2);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !edited.isEmpty(); }));

    // Finishing counts the level: its walls, its area and its size class, then the class alone.
    events.clear();
    QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
    ASSERT_EQ(events.size(), 2u);
    const auto& [name, parameters, defaults] = events[0];
    EXPECT_EQ(name, QStringLiteral("wizardDone"));
    EXPECT_EQ(parameters.value(QStringLiteral("mapWalls")).toInt(), 1);
    // 16 x 10 m are 160 square metres, which falls into the class from 100 to 300 that both events
    // name.
    EXPECT_EQ(parameters.value(QStringLiteral("mapAreaInSquareMeters")).toLongLong(), 160);
    EXPECT_EQ(parameters.value(QStringLiteral("PlanningMapScale")).toString(), QStringLiteral("planning_100_300m2"));
    EXPECT_TRUE(defaults);
    EXPECT_EQ(std::get<0>(events[1]), QStringLiteral("planning_100_300m2"));
    EXPECT_TRUE(std::get<1>(events[1]).isEmpty());
    EXPECT_FALSE(std::get<2>(events[1]));
}

TEST_F(NewZoneWizardTest, APictureDroppedOnTheDrawingCanvasIsCalibratedNext)
{
    wizard->setProject(survey);
    startBlank(20, 10);
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepDraw);
    EXPECT_TRUE(wizard->labelDropImage()->isVisible());
    EXPECT_EQ(wizard->labelDropImage()->text(), QStringLiteral("Drop image here"));
    // Kept to compare later: the dropped picture has to go into this same zone object instead of
    // making another one.
    const auto zone = wizard->zone();
    QWidget* canvas = wizard->mapView()->viewport();
    // Sends the enter and drop events straight to the viewport and returns whether the enter was
    // accepted. The drop is sent even after a refusal, and the data object lives until both events
    // are handled, since sendEvent returns only then.
    auto drop = [&](const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPointF at = QRectF(canvas->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &dropped);
        return accepted;
    };

    // A file that is no picture is refused with an alert; the drawing step stays.
    const QString text = file(QStringLiteral("notes.png"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    // The enter is accepted although the content is no picture; that is found out on decoding, so
    // the alert is awaited.
    EXPECT_TRUE(drop(text));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepDraw);

    // A picture replaces the blank canvas in the same zone and goes on to calibration.
    QSignalSpy ready(wizard.get(), &BriskenNewZoneWizard::mapReady);
    EXPECT_TRUE(drop(picture(1200, 900, QStringLiteral("scan.png"))));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !ready.isEmpty(); }));
    EXPECT_TRUE(ready.first().first().toBool());
    EXPECT_EQ(wizard->step(), BriskenNewZoneWizard::StepCalibration);
    EXPECT_EQ(wizard->zone(), zone);
    // 1200 x 900 pixels lie well within the pixel budget, so the picture arrives at its own size.
    EXPECT_EQ(zone->mapImage()->pixelSize(), QSize(1200, 900));
    // Type 0 is the map from a file, 1 the blank canvas the zone was started with, so the zone has
    // changed its kind along with its map.
    EXPECT_EQ(wizard->mapType(), 0);
    // Outside the drawing step the canvas takes no drops.
    EXPECT_FALSE(drop(picture(600, 400, QStringLiteral("late.png"))));
}

// A wall drawn by the pointer after calibration measures what the calibration says: the plan has
// 40 pixels a metre, and the wizard started at 100.
TEST_F(NewZoneWizardTest, AWallDrawnAfterCalibrationHasTheCalibratedLength)
{
    auto planning = planning_test::makeProject();
    wizard->setProject(planning);
    ASSERT_TRUE(startFromFile(picture(1200, 800, QStringLiteral("office.png"))));
    ASSERT_DOUBLE_EQ(wizard->mapView()->pixelsPerMeter(), 100.0);
    const auto line = wizard->mapView()->calibration().linePoints();
    ASSERT_EQ(line.size(), 2);
    QLineEdit* value = wizard->textFieldCalibrationValue();
    value->selectAll();
    // Types the length that makes the default line come out at 40 pixels per metre: a line of 600
    // pixels would be entered as 15.0000.
    QTest::keyClicks(value, QString::number(QLineF(line[0], line[1]).length() / 40.0, 'f', 4));
    QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
    // 40 pixels per metre are 0.4 per centimetre. The tolerance absorbs the rounding of the typed
    // length to four decimals.
    ASSERT_NEAR(wizard->zone()->scale(), 0.4, 1e-4);

    // The wall tool of the sidebar, then two clicks 600 plan pixels apart: 15 m.
    wizard->wallsInspector()->toolButton(BriskenWallEditor::InstrumentWall)->click();
    ORBriskenMapView* canvas = wizard->mapView();
    // Turns a position on the plan into a point of the viewport: first through the zoom, then less
    // the scroll offset. It is worked out afresh for each click, since the layout may still move.
    auto clickAtPlan = [&](QPointF plan) {
        // The walls step widens the sidebar and fits the map again once the layout has settled.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = (canvas->viewPointFromPlanPoint(plan) - canvas->scrollOffset()).toPoint();
        QTest::mouseMove(canvas->viewport(), at);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    };
    clickAtPlan({300, 400});
    clickAtPlan({900, 400});
    QTest::keyClick(canvas, Qt::Key_Escape);
    const auto walls = wizard->zone()->walls().value_or(BriskenSurveyZone::WallList {});
    ASSERT_EQ(walls.size(), 1);
    const QPointF start = walls[0]->start()->location();
    const QPointF end = walls[0]->end()->location();
    // Within a pixel of the clicks, whatever the zoom: 2.5 cm at 40 pixels a metre.
    const double tolerance = 1.0 / canvas->zoomScale() / 40.0 + 0.025;
    // Each end may be off by one view pixel plus one plan pixel, so the length may be off by twice
    // that. At a zoom of 0.5 the tolerance is 0.05 + 0.025 m. The expected values are 600 / 40 =
    // 15, 300 / 40 = 7.5 and 400 / 40 = 10.
    EXPECT_NEAR(QLineF(start, end).length(), 15.0, 2 * tolerance);
    EXPECT_NEAR(start.x(), 7.5, tolerance);
    EXPECT_NEAR(start.y(), 10.0, tolerance);

    // Continue keeps it there: the level that joins the project has the same wall in metres.
    alerts->pushAnswer(1);
    QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
    const auto level = planning->zoneWithName(QStringLiteral("Ground floor"));
    ASSERT_TRUE(level);
    ASSERT_EQ(level->walls().value_or(BriskenSurveyZone::WallList {}).size(), 1);
    // The second click was at plan pixel 900, and 900 / 40 gives 22.5 m. At the starting 100
    // pixels per metre it would have been 9 m.
    EXPECT_NEAR(level->walls()->first()->end()->location().x(), 22.5, tolerance);
}

// Continue after the walls changed drops the predictions made with the old walls; the bridge that
// made them (with its engine contexts) is let go on a worker, not on the window's thread.
TEST_F(NewZoneWizardTest, ContinueAfterAWallEditLetsTheOldBridgeGoOnAWorker)
{
    // Where the bridge was freed: 0 not yet, 1 on the window's thread, 2 elsewhere.
    struct NotedBridge : ORPredictiveWrapper {
        explicit NotedBridge(std::shared_ptr<std::atomic<int>> freed)
            : freed_(std::move(freed))
        {
        }
        // The destructor runs on whichever thread drops the last reference, so noting the current
        // thread here tells who let the bridge go.
        ~NotedBridge() override { freed_->store(QThread::currentThread() == qApp->thread() ? 1 : 2); }
        std::shared_ptr<std::atomic<int>> freed_;
    };
    auto planning = planning_test::makeProject();
    wizard->setProject(planning);
    startBlank(16, 10);
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
    // The counter is atomic because it is written on one thread and read on another, and shared so
    // that it outlives the bridge whichever of the two goes first.
    auto freed = std::make_shared<std::atomic<int>>(0);
    // The bridge is passed on without keeping a copy. A pointer held by the test would keep it
    // alive, and its thread would then be the test's choice and not the wizard's.
    wizard->zone()->setDataCalculator(std::make_shared<NotedBridge>(freed));
    ASSERT_TRUE(wizard->zone()->dataCalculator());

    wizard->wallsInspector()->toolButton(BriskenWallEditor::InstrumentWall)->click();
    ORBriskenMapView* canvas = wizard->mapView();
    auto clickAt = [&](QPointF metres) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = (canvas->editor().geometry.viewPointFromDataPoint(metres) - canvas->scrollOffset()).toPoint();
        QTest::mouseMove(canvas->viewport(), at);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    };
    clickAt({2, 5});
    clickAt({12, 5});
    QTest::keyClick(canvas, Qt::Key_Escape);
    // The wall has to be there before Continue, since it is the edit that makes the old
    // predictions stale.
    ASSERT_EQ(wizard->zone()->walls().value_or(BriskenSurveyZone::WallList {}).size(), 1);

    QSignalSpy finished(wizard.get(), &BriskenNewZoneWizard::finished);
    QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    // The zone gives up the bridge during the click, while its destruction may come later. That is
    // why the pointer is checked at once and the counter is awaited.
    EXPECT_EQ(wizard->zone()->dataCalculator(), nullptr);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return freed->load() != 0; }));
    EXPECT_EQ(freed->load(), 2) << "the bridge was freed on the window's thread";
}
