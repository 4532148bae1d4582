/*
 * Pairs each page kind with the class that draws it and hands out a new, default-constructed page
 * on every call. The virtual makePage is the one place where the pairing is made. The header's
 * make template calls it and casts the result down, so a caller that names a class other than the
 * one paired here gets a null pointer at run time, not a compile error.
 */
#include "ORAdvancedExportPageFactory.h"

#include "ORBriskenAdvancedExportBuildingInfoPage.h"
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"
#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"
#include "ORBriskenAdvancedExportContentsPage.h"
#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORBriskenAdvancedExportProjectTablePagePage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportTitlePage.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"
#include "ORBriskenAdvancedExportZoneTablePagePage.h"

std::shared_ptr<ORAdvancedExportDocumentPage> ORAdvancedExportPageFactory::makePage(ORAdvancedExportPageKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point at
    // this switch when a kind is added.
    switch (kind) {
    case ORAdvancedExportPageKind::Title: return std::make_shared<ORBriskenAdvancedExportTitlePage>();
    case ORAdvancedExportPageKind::Contents: return std::make_shared<ORBriskenAdvancedExportContentsPage>();
    case ORAdvancedExportPageKind::ProjectInfo: return std::make_shared<ORBriskenAdvancedExportProjectInfoPage>();
    case ORAdvancedExportPageKind::BuildingsProjectInfo: return std::make_shared<ORBriskenAdvancedExportBuildingsProjectInfoPage>();
    case ORAdvancedExportPageKind::ProjectTable: return std::make_shared<ORBriskenAdvancedExportProjectTablePagePage>();
    case ORAdvancedExportPageKind::BuildingTable: return std::make_shared<ORBriskenAdvancedExportBuildingTablePagePage>();
    case ORAdvancedExportPageKind::BuildingInfo: return std::make_shared<ORBriskenAdvancedExportBuildingInfoPage>();
    case ORAdvancedExportPageKind::OtherAreasInfo: return std::make_shared<ORBriskenAdvancedExportOtherAreasInfoPage>();
    case ORAdvancedExportPageKind::ZoneInfo: return std::make_shared<ORBriskenAdvancedExportZoneInfoPage>();
    case ORAdvancedExportPageKind::ZoneTable: return std::make_shared<ORBriskenAdvancedExportZoneTablePagePage>();
    case ORAdvancedExportPageKind::SnapshotInfo: return std::make_shared<ORBriskenAdvancedExportSnapshotInfoPage>();
    case ORAdvancedExportPageKind::VisMap: return std::make_shared<ORBriskenAdvancedExportVisMapPage>();
    case ORAdvancedExportPageKind::VisTable: return std::make_shared<ORBriskenAdvancedExportVisTablePage>();
    }
    // Reached only for a value that matches no case. The cast in make passes a null pointer
    // through, so its callers see null here too.
    return nullptr;
}
