#pragma once

// Helpers of the report tests that run whole exports; the benchmarks use ReportTestSupport.h alone.
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAdvancedExportPageFactory.h"
#include "ORBriskenAdvancedExportVisMapPage.h"

#include <QDir>

#include <mutex>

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

// Makes the pages as the builder's own factory does (or as `inner` does) and keeps the map pages,
// in the order they were drawn with their page numbers: a report lets its map pages go once drawn.
class MapKeepingFactory : public ORAdvancedExportPageFactory {
public:
    explicit MapKeepingFactory(std::shared_ptr<ORAdvancedExportPageFactory> inner = nullptr) : inner_(std::move(inner)) { }
    std::shared_ptr<ORAdvancedExportDocumentPage> makePage(ORAdvancedExportPageKind kind) override
    {
        auto page = inner_ ? inner_->makePage(kind) : ORAdvancedExportPageFactory::makePage(kind);
        if (auto map = std::dynamic_pointer_cast<ORBriskenAdvancedExportVisMapPage>(page)) {
            std::lock_guard lock(mutex_);
            maps_.push_back(map);
        }
        return page;
    }
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>> maps() const
    {
        std::lock_guard lock(mutex_);
        return maps_;
    }

private:
    std::shared_ptr<ORAdvancedExportPageFactory> inner_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>> maps_;
};

// One export of the snapshots, by default with a maker that answers at once (pass the program's
// own ORBriskenHeatMapMaker for real maps); returns when it has finished.
inline ORAdvancedExportResult exportReport(const ORAdvancedExportDocumentSettings& settings, const ORAdvancedExportReportInfo& info,
                                           const std::shared_ptr<BriskenSurveyProjectData>& project,
                                           const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QList<QVariantMap>& kinds,
                                           const QString& folder, std::shared_ptr<ORBriskenHeatMapMaker> maker = nullptr,
                                           std::shared_ptr<ORAdvancedExportPageFactory> factory = nullptr)
{
    ORAdvancedExportBuilder builder(settings, info);
    if (factory)
        builder.setPageFactory(factory);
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
