#include "ORBriskenAdvancedExportZoneTablePagePage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportZoneTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
