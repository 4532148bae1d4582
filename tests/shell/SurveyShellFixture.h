#pragma once

#include "ShellFakes.h"
#include "TestSupport.h"

#include "BriskenAlert.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "controls/ORButton.h"
#include "controls/ORNameSheets.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/ORBriskenProjectListView.h"
#include "projects/OREmptyProjectMainView.h"
#include "shell/BriskenMainWindow.h"
#include "shell/ORCatalogueInstaller.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLineF>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace shell_test {

// The program's own survey side: the project life cycle with the workspace, as the program makes
// them, in a main window that is shown. The scanner and the rest are the shell's fakes.
class SurveyShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        BriskenDefaults::standard().remove(QStringLiteral("BriskenLastState"));
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
    }
    void TearDown() override
    {
        h.app.reset();
        BriskenAlertPresenter::setShared(nullptr);
    }

    void start()
    {
        AppDelegateServices s = h.services();
        s.makeProjects = AppDelegateServices::programDefaults().makeProjects;
        s.makeWorkspace = AppDelegateServices::programDefaults().makeWorkspace;
        s.chooseProjectFile = [this] { return chosenFile; };
        if (programCatalogues) {
            // The shipped wall materials and router models, as the program installs them at
            // start-up (without asking the catalogue service), stored in a folder of the test's.
            s.makeCatalogues = [] {
                ORCatalogueInstaller::Config config;
                config.checkService = false;
                config.parametersFolder = brisken_test::makeTempFolder(QStringLiteral("parameters"));
                return std::make_unique<ORCatalogueInstaller>(config);
            };
        }
        h.app = std::make_unique<AppDelegate>(std::move(s));
        ASSERT_TRUE(h.app->awakeFromNib());
        window()->resize(1180, 760);
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), brisken_test::eventCeilingMs()));
    }
    BriskenMainWindow* window() const { return h.app->window(); }
    BriskenProjectLifeCycle* life() const { return dynamic_cast<BriskenProjectLifeCycle*>(h.app->projects()); }

    // The main window active, as it is when a person types into it.
    bool activate()
    {
        window()->activateWindow();
        return QTest::qWaitForWindowActive(window(), brisken_test::eventCeilingMs());
    }

    // Planning mode, then File > New from the keyboard, the new project sheet accepted with a name.
    bool newPlanningProject(const QString& name)
    {
        if (!activate())
            return false;
        QTest::keyClick(window(), Qt::Key_3, Qt::ControlModifier);
        if (!brisken_test::turnEventsUntil([&] { return h.app->currentMode() == 2u; }))
            return false;
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        if (!brisken_test::turnEventsUntil([&] { return life()->nameSheet() && life()->nameSheet()->isVisible(); }))
            return false;
        ORNameDescriptionWindow* sheet = life()->nameSheet();
        sheet->textFieldName()->selectAll();
        QTest::keyClicks(sheet->textFieldName(), name);
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
        return brisken_test::turnEventsUntil([&] {
            return life()->currentProject() && life()->currentProject()->isPredictiveProject() && life()->workspace()->isVisible();
        });
    }

    // The zone sheet once something opened it: named, its map a blank canvas of the sheet's
    // default size or the picture at `planFile`, accepted with Create.
    ORBriskenAreaCreationWindow* fillZoneSheet(const QString& name, const QString& planFile)
    {
        ORBriskenAreaCreationWindow* sheet = nullptr;
        if (!brisken_test::turnEventsUntil([&] {
                for (auto* candidate : window()->findChildren<ORBriskenAreaCreationWindow*>())
                    if (candidate->isVisible())
                        sheet = candidate;
                return sheet != nullptr;
            }))
            return nullptr;
        sheet->textFieldName()->selectAll();
        QTest::keyClicks(sheet->textFieldName(), name);
        if (planFile.isEmpty()) {
            QTest::mouseClick(sheet->buttonBlankCanvas(), Qt::LeftButton);
        } else {
            sheet->chooseFile = [planFile] { return planFile; };
            QTest::mouseClick(sheet->buttonLoadFromFile(), Qt::LeftButton);
        }
        QTest::mouseClick(sheet->buttonCreate(), Qt::LeftButton);
        return sheet;
    }

    // The new-zone wizard to its end: a picture calibrated at 40 pixels a metre (the
    // demonstration plan's), no walls drawn and "Proceed" to the alert that says so.
    bool finishPlanningWizard(bool fromFile)
    {
        BriskenNewZoneWizard* wizard = life()->wizard();
        if (fromFile) {
            if (!brisken_test::turnEventsUntil([&] { return wizard->step() == BriskenNewZoneWizard::StepCalibration && wizard->isVisible()
                                                            && wizard->buttonCalibrationContinue()->isEnabled(); }))
                return false;
            const auto line = wizard->mapView()->calibration().linePoints();
            if (line.size() != 2)
                return false;
            QLineEdit* value = wizard->textFieldCalibrationValue();
            value->selectAll();
            QTest::keyClicks(value, QString::number(QLineF(line[0], line[1]).length() / 40.0, 'f', 3));
            QTest::keyClick(value, Qt::Key_Return);
            QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
        }
        if (!brisken_test::turnEventsUntil([&] { return wizard->step() == BriskenNewZoneWizard::StepWalls && wizard->buttonWallsContinue()->isVisible(); }))
            return false;
        alerts->pushAnswer(1); // "Proceed" without walls
        QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
        return brisken_test::turnEventsUntil([&] {
            return life()->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace && life()->workspace()->isVisible()
                && life()->workspace()->activeSnapshot() && !life()->workspace()->visualizationView->mapRect().isEmpty();
        });
    }

    // A new plan with its first zone: File > New in planning mode, then a blank canvas made through
    // the empty project's card, its sheet and the wizard.
    bool newPlanWithZone(const QString& name, const QString& zoneName = QStringLiteral("Zone"))
    {
        if (!newPlanningProject(name) || !brisken_test::turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }))
            return false;
        QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
        return fillZoneSheet(zoneName, QString()) && finishPlanningWizard(false);
    }

    // The start screen's card of the project at `path` (invalid while it is not listed).
    QModelIndex cardOfPath(const QString& path) const
    {
        QStandardItemModel* model = life()->projectListView()->cardModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(ORBriskenProjectListView::PathRole).toString() == path)
                return model->index(row, 0);
        return {};
    }

    // Opens the project at `path` from the start screen as a person does: once its card is listed
    // and the cards are shown, a click selects the card and a double-click opens it. False when
    // the card never shows; the open itself goes on after this returns.
    bool openFromCard(const QString& path)
    {
        ORCollectionView* cards = life()->projectListView()->collectionViewStartScreen();
        if (!brisken_test::turnEventsUntil([&] { return cardOfPath(path).isValid() && cards->isVisible(); }))
            return false;
        const QModelIndex card = cardOfPath(path);
        cards->scrollTo(card);
        const QPoint centre = cards->visualRect(card).center();
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, centre);
        return true;
    }

    // Opens the file as a person does, with Ctrl+O in the active main window, and returns the
    // workspace once `ready` holds for it (null when it never does).
    template <class Ready>
    BriskenSurveyMainVisualizationView* openWithKeys(const QString& file, Ready&& ready)
    {
        window()->activateWindow();
        if (!QTest::qWaitForWindowActive(window(), brisken_test::eventCeilingMs()))
            return nullptr;
        chosenFile = file;
        QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
        BriskenSurveyMainVisualizationView* workspace = life()->workspace();
        if (!brisken_test::turnEventsUntil([&] { return ready(workspace); }))
            return nullptr;
        return workspace;
    }

    // Opens a plan and, unless `editing` is false, goes on to its editing mode: a plan that can be
    // predicted opens on its heat map, and the toolbar's Edit goes to editing.
    BriskenSurveyMainVisualizationView* openPlan(const QString& file, bool editing = true)
    {
        BriskenSurveyMainVisualizationView* workspace = openWithKeys(file, [this](BriskenSurveyMainVisualizationView* w) {
            return (life()->surveyMode() == 4 || life()->surveyMode() == 5) && w->isVisible() && w->activeSnapshot()
                && !w->visualizationView->mapRect().isEmpty();
        });
        if (!workspace || !editing)
            return workspace;
        if (life()->surveyMode() == 5) {
            if (!brisken_test::turnEventsUntil([&] { return window()->buttonToolbarEditSnapshot->isVisible(); }))
                return nullptr;
            QTest::mouseClick(window()->buttonToolbarEditSnapshot, Qt::LeftButton);
        }
        if (!brisken_test::turnEventsUntil([&] {
                return life()->surveyMode() == 4
                    && workspace->visualizationView->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit;
            }))
            return nullptr;
        return workspace;
    }

    // A survey written to a real file: "Depot" with the zone "Loading bay" and its measured
    // snapshot "First walk"; `extraZone` adds the zone "Office" with the snapshots "Morning" and
    // "Evening".
    QString writeSurvey(bool extraZone = false)
    {
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(QStringLiteral("Depot"));
        auto addZone = [&](const QString& name, const QStringList& snapshots) { project->addZone(mappedZone(name, snapshots)); };
        addZone(QStringLiteral("Loading bay"), {QStringLiteral("First walk")});
        if (extraZone)
            addZone(QStringLiteral("Office"), {QStringLiteral("Morning"), QStringLiteral("Evening")});
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("open"))).filePath(QStringLiteral("Depot.brisku"));
        EXPECT_TRUE(project->saveProjectToPath(path));
        return path;
    }

    // A zone on a white 30 x 20 m plan with empty snapshots of the given names.
    static BriskenSurveyZonePtr mappedZone(const QString& name, const QStringList& snapshots)
    {
        auto zone = BriskenSurveyZone::create();
        zone->setName(name);
        QImage map(600, 400, QImage::Format_RGB32);
        map.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        zone->setScale(0.2);
        for (const QString& snapshotName : snapshots) {
            auto snapshot = BriskenSurveyZoneSnapshot::create();
            snapshot->setName(snapshotName);
            zone->addSnapshot(snapshot);
        }
        return zone;
    }

    // A mapped zone whose one snapshot is an empty plan named "Plan", handed back in `plan`.
    static BriskenSurveyZonePtr plannedZone(const QString& name, BriskenPredictiveSnapshotPtr* plan)
    {
        auto zone = mappedZone(name, {});
        *plan = BriskenPredictiveSnapshot::create();
        (*plan)->setName(QStringLiteral("Plan"));
        zone->addSnapshot(*plan);
        return zone;
    }

    Harness h;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    QString chosenFile;
    // Set before start(): the program's own catalogues, which a project made with File > New takes.
    bool programCatalogues = false;
};

} // namespace shell_test
