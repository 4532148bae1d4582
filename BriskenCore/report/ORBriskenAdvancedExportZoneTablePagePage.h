#pragma once

#include "ORBriskenAdvancedExportInfoGroupsPage.h"
#include "ORAdvancedExportPageTypes.h"

// The table of a zone's exported snapshots (continuation of a zone page).
class ORBriskenAdvancedExportZoneTablePagePage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    ORAdvancedExportNamedPages snapshotPages;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneTable; }
    quint64 tableRowsCount() const override { return static_cast<quint64>(snapshots.size()); }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
