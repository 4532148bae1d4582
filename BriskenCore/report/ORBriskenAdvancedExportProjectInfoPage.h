#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

// The general-info page of a report without buildings: the title with the project name, up to four
// lines of report information, the description, the created and modified dates, three count tiles
// (zones, snapshots, data points or access points) and the zone table.
class ORBriskenAdvancedExportProjectInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    QString projectName;
    QString projectDescription;
    QString surveyorName;
    QString companyName;
    QString customerName;
    QString locationName;
    QDateTime startDate;
    QDateTime finishDate;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ProjectInfo; }

    virtual qint64 countOfZones() const { return zones.size(); }
    // The reported snapshots of the zones and their points (ORAdvancedExportCounts).
    qint64 snapshotsCountForZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones) const;
    qint64 accessPointsCountForZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones) const;
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    double firstRowYPosition() const override;

    // Where the blocks above the tiles go: the surveyor, company, customer and location lines
    // (empty when not given), the description's text (empty without one) and the dates block.
    struct InformationLayout {
        QRectF lines[4];
        QRectF description;
        QRectF dates;
    };
    InformationLayout informationLayout(const ORAdvancedExportTextMeasurer& measurer) const;

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;

protected:
    // Draws everything above the table; returns the dates block's rectangle.
    QRectF drawInformation(ORAdvancedExportPageCanvas& canvas);
};
