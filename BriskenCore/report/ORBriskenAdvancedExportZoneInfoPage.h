#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportZoneTablePagePage.h"

// The page that opens a zone or level: its number and name, the survey dates, count tiles (its
// exported snapshots, its points or access points and, for a level, those of the levels near it)
// and the table of its exported snapshots.
class ORBriskenAdvancedExportZoneInfoPage : public ORBriskenAdvancedExportZoneTablePagePage {
public:
    std::shared_ptr<BriskenSurveyZone> zone;
    QString zoneNumberString;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneInfo; }
    bool isZonePresentedAsLevel() const;
    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    double firstRowYPosition() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
