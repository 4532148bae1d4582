#pragma once

#include "ORBriskenAdvancedExportProjectTablePagePage.h"
#include "ORAdvancedExportPageTypes.h"

// The base of the information pages: rows of information tiles, possibly in titled sections,
// above the page's table.
class ORBriskenAdvancedExportInfoGroupsPage : public ORBriskenAdvancedExportProjectTablePagePage {
public:

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
