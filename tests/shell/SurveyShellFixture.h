#pragma once

#include "ShellFakes.h"
#include "TestSupport.h"

#include "BriskenAlert.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "shell/BriskenMainWindow.h"
#include "shell/ORCatalogueInstaller.h"

#include <QDir>
#include <QImage>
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

    Harness h;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    QString chosenFile;
    // Set before start(): the program's own catalogues, which a project made with File > New takes.
    bool programCatalogues = false;
};

} // namespace shell_test
