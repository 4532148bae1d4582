#include "ORBriskenAdvancedExportBuildingTablePagePage.h"

#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportDocumentStructure.h"

qsizetype ORBriskenAdvancedExportBuildingTablePagePage::buildingsTableRowsCount() const
{
    if (!documentStructure)
        return 0;
    return documentStructure->orderedBuildings().size() + (documentStructure->orderedOtherZones().isEmpty() ? 0 : 1);
}

void ORBriskenAdvancedExportBuildingTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
