#pragma once

// Helpers of the report tests that run whole exports; the benchmarks use ReportTestSupport.h alone.
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "ORAdvancedExportHeatMapMakerAdapter.h"

#include <QDir>

#include <gtest/gtest.h>

namespace report_test {

// The folder a report for review goes to: $BRISKEN_REPORT_REVIEW_DIR when set (it outlives the
// test run), else a folder of the test run.
inline QString reviewFolder(const QString& name)
{
    const QString root = qEnvironmentVariable("BRISKEN_REPORT_REVIEW_DIR");
    if (root.isEmpty())
        return brisken_test::makeTempFolder(QStringLiteral("review")) + QLatin1Char('/') + name;
    QDir(root + QLatin1Char('/') + name).removeRecursively();
    QDir().mkpath(root);
    return root + QLatin1Char('/') + name;
}

// One export of the snapshots, by default with a maker that answers at once (pass the program's
// own ORBriskenHeatMapMaker for real maps); returns when it has finished.
inline ORAdvancedExportResult exportReport(const ORAdvancedExportDocumentSettings& settings, const ORAdvancedExportReportInfo& info,
                                           const std::shared_ptr<BriskenSurveyProjectData>& project,
                                           const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QList<QVariantMap>& kinds,
                                           const QString& folder, std::shared_ptr<ORBriskenHeatMapMaker> maker = nullptr)
{
    ORAdvancedExportBuilder builder(settings, info);
    if (!maker)
        maker = std::make_shared<FakeMaker>(Answer::InsideStart);
    builder.setMapMaker(std::make_shared<ORAdvancedExportHeatMapMakerAdapter>(maker));
    builder.setExportProject(project);
    builder.setExportedSnapshots(snapshots);
    builder.setExportedVisualizations(kinds);
    auto delegate = std::make_shared<RecordingDelegate>();
    builder.setProgressDelegate(delegate);
    builder.setExportFolderPath(folder);
    BriskenError error;
    EXPECT_TRUE(builder.startExport(&error)) << error.message.toStdString();
    // A real planning map runs the propagation engine: minutes under the sanitizers on a busy machine.
    EXPECT_TRUE(delegate->waitForFinish());
    builder.waitUntilFinished();
    return delegate->result;
}

}
