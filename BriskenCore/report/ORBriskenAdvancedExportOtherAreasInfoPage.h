#pragma once

#include "ORBriskenAdvancedExportInfoGroupsPage.h"
#include "ORAdvancedExportPageTypes.h"

// The page that opens the zones outside buildings in a report with buildings.
class ORBriskenAdvancedExportOtherAreasInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    QDateTime startDate;
    QDateTime finishDate;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::OtherAreasInfo; }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
