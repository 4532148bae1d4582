#pragma once

#include "ORBriskenAdvancedExportTablePage.h"
#include "ORAdvancedExportPageTypes.h"

// The table of zones with their snapshots (the general-info page without buildings and the Other
// Areas page continue on pages of this kind).
class ORBriskenAdvancedExportProjectTablePagePage : public ORBriskenAdvancedExportTablePage {
public:
    QList<std::shared_ptr<BriskenSurveyZone>> zones;
    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> snapshots;
    ORAdvancedExportNamedPages zonesPages;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ProjectTable; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(zones.size()); }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
