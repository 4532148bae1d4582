#include "ORBriskenAdvancedExportSnapshotInfoPage.h"

#include "ORAdvancedExportPageCanvas.h"

void ORBriskenAdvancedExportSnapshotInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
