/*
 * Shared ground for the project tests: helpers that make plain maps and write project files to
 * disk, and fixtures that reset the state the program keeps between runs. The plain fixture clears
 * folders and stored defaults, then makes a work folder and a sample folder for the test. The
 * alerts fixture builds on it and swaps in a scripted presenter. Both change process-wide settings
 * in SetUp and undo them in TearDown, so a derived fixture that overrides either must call the
 * base version.
 */
#pragma once

#include "../model/PlanningTestSupport.h"
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "TestSupport.h"
#include "projects/ORBriskenProjectListView.h"
#include "projects/ORProjectThumbnails.h"
#include "projects/ORStartItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace projects_test {

// The Cancel button of the start screen's progress sheet, found by its title as a person finds it.
inline QPushButton* progressSheetCancel(const ORBriskenProjectListView& view)
{
    // The sheet is dereferenced without a check, so the view must already have one. Null comes
    // back only when no button bears the title.
    for (QPushButton* button : view.progressSheet()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel"))
            return button;
    return nullptr;
}

// The map's size equals its pixel size, so one map unit is one pixel and tests can reason about
// both with the same numbers.
inline BriskenMapImage::Ptr solidMap(int w, int h, QColor color)
{
    QImage pixels(w, h, QImage::Format_RGB32);
    pixels.fill(color);
    return BriskenMapImage::imageWithBitmap(pixels, QSizeF(w, h));
}

// A real project file of the kind with the zones named, each map a plain colour.
inline QString writeProject(const QString& path, const QString& name, const QStringList& zones, int kind = 0,
                            const QList<QColor>& colours = {})
{
    std::shared_ptr<BriskenSurveyProjectData> project;
    // Kind 1 makes a planning project; any other value makes a survey project. The extension in
    // the path plays no part in the choice.
    if (kind == 1)
        project = planning_test::makeProject();
    else
        project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    // A fixed time in UTC keeps the file independent of the clock and time zone of the machine.
    project->setTimeCreated(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC));
    for (qsizetype i = 0; i < zones.size(); ++i) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(zones[i]);
        // The colour list may be shorter than the zone list; zones past its end are gray.
        zone->setMapImage(solidMap(64, 48, i < colours.size() ? colours[i] : QColor(Qt::gray)));
        zone->setScale(25.0);
        zone->setMapGuid(QStringLiteral("MAP-") + zones[i]);
        project->addZone(zone);
    }
    // ASSERT macros cannot be used in a function that returns a value, so a failed save is
    // recorded as a test failure and the path is returned all the same.
    EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
    return path;
}

// Clean program folders for each test: no list, thumbnails, backups or sample state of another.
class ProjectsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        // Removing a folder that does not exist counts as success in Qt, so the first test needs
        // no special case.
        QDir(appSupportPath() + QStringLiteral("/Thumbnails")).removeRecursively();
        QDir(projectsBackupPath()).removeRecursively();
        QFile::remove(appSupportPath() + QStringLiteral("/startItems.plist"));
        // Stored defaults outlast a test. Removing the keys, rather than writing values, makes the
        // code under test meet its own defaults.
        for (const char* key : {"BriskenLastOpenedSamples", "BriskenUnfavoritedSamples", "BriskenBackupProjects",
                                "BriskenRecentProjectsToImport", "BriskenSurveyStartScreenSortMode",
                                "BriskenSurveyStartScreenSortAscending"})
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
        work = brisken_test::makeTempFolder(QStringLiteral("projects"));
        samples = brisken_test::makeTempFolder(QStringLiteral("samples"));
        // The bundle path is static and shared by the whole process, which is why TearDown sets it
        // back to an empty string.
        BriskenSurveyProjectData::setApplicationBundlePath(samples);
    }
    void TearDown() override { BriskenSurveyProjectData::setApplicationBundlePath(QString()); }

    QString file(const QString& name) const { return QDir(work).filePath(name); }

    QString work;
    QString samples;
};

// The same with a scripted alert presenter that answers from `alerts`' script.
class ProjectsAlertsFixture : public ProjectsFixture {
protected:
    void SetUp() override
    {
        // The base runs first, so the stored state is already clean when the presenter is put in
        // place; TearDown goes in the reverse order.
        ProjectsFixture::SetUp();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
    }
    void TearDown() override
    {
        BriskenAlertPresenter::setShared(nullptr);
        ProjectsFixture::TearDown();
    }
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
};

} // namespace projects_test
