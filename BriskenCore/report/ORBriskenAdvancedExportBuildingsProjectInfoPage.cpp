#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"

#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportDocumentStructure.h"

qsizetype ORBriskenAdvancedExportBuildingsProjectInfoPage::buildingsTableRowsCount() const
{
    if (!documentStructure)
        return 0;
    return documentStructure->orderedBuildings().size() + (documentStructure->orderedOtherZones().isEmpty() ? 0 : 1);
}

void ORBriskenAdvancedExportBuildingsProjectInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
