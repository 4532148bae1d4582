#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportOtherAreasInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
