#include "ORBriskenAdvancedExportProjectInfoPage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportProjectInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
