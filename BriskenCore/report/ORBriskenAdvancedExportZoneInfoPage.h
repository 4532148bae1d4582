#pragma once

#include "ORBriskenAdvancedExportZoneTablePagePage.h"
#include "ORAdvancedExportPageTypes.h"

// The page that opens a zone or level: its facts and the table of its exported snapshots.
class ORBriskenAdvancedExportZoneInfoPage : public ORBriskenAdvancedExportZoneTablePagePage {
public:
    std::shared_ptr<BriskenSurveyZone> zone;
    QString zoneNumberString;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneInfo; }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
