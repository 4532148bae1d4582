#include "ORBriskenAdvancedExportZoneInfoPage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportZoneInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
