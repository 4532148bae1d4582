#include "ORBriskenAdvancedExportBuildingInfoPage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportBuildingInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
