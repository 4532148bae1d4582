#include "ORBriskenAdvancedExportProjectTablePagePage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportProjectTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
