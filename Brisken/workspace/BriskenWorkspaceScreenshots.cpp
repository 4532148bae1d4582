#include "BriskenSurveyMainVisualizationView.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The demonstration survey the build writes beside the program (BRISKEN_DEMO_SURVEY names
// another).
QString demoSurveyPath()
{
    const QString chosen = qEnvironmentVariable("BRISKEN_DEMO_SURVEY");
    if (!chosen.isEmpty())
        return chosen;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../demo/Harbour Works office.brisku"));
}

}

// The workspace with the demonstration office open, as File > Import Project… opens it.
void registerWorkspaceScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-demo-survey"), [](BriskenScreenshotContext& context) {
        BriskenScreenshotProgram& app = context.app();
        BriskenProjectsHost* host = app.projectsHost();
        QWidget* main = app.mainWindowView();
        const QString path = demoSurveyPath();
        if (!host || !main || !QFileInfo(path).isFile()) {
            qWarning("registerWorkspaceScreenshots: no demonstration survey at %s", qPrintable(path));
            return;
        }
        app.setCurrentMode(1);
        context.settle(200);
        host->importProjectFromPath(path);
        // The import copies the file into the projects folder on a worker, then opens the copy.
        for (int i = 0; i < 600 && host->surveyMode() != 4; ++i)
            context.settle(50);
        context.settle(300);
        if (host->surveyMode() == 4)
            context.grab(main, QStringLiteral("workspace-demo-survey"));
        // Later pictures start from the project list again.
        host->closeSurveyWithCompletionHandler([](bool) {});
        context.settle(100);
    });
}
