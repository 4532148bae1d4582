#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The page that opens the zones outside buildings in a report that also has buildings: the
// project's dates, tiles for the exported zones, snapshots and their data points or access
// points, and their zone table.
class ORBriskenAdvancedExportOtherAreasInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    QDateTime startDate;
    QDateTime finishDate;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::OtherAreasInfo; }
    // Points over the exported snapshots only.
    qint64 countOfAccessPoints() const;
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    // The dates block, 30 + 24 below the title.
    static QRectF datesInfoRectForBox();
    double firstRowYPosition() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
