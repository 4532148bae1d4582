#include "ORBriskenAdvancedExportInfoGroupsPage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportInfoGroupsPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
