#pragma once

#include "ORAdvancedExportContentsItem.h"
#include "ORBriskenAdvancedExportPage.h"

#include <vector>

// The contents: one line per entry with its prefix, title and page number, each line a link to
// its page. Long contents continue on further pages of this kind.
class ORBriskenAdvancedExportContentsPage : public ORBriskenAdvancedExportPage {
public:
    static constexpr double kLineHeight = 44;

    QString title;
    std::vector<ORAdvancedExportContentsItem> contentsItems;
    quint64 firstRowNumber = 0;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::Contents; }

    // The top of the first line: 20 below the title rectangle with a heading (705), 20 below the
    // content area without one.
    double firstRowYPosition() const;
    quint64 numberOfRowfcanDraw() const;
    quint64 tableRowsCount() const { return static_cast<quint64>(contentsItems.size()); }

    static QString iconNameForContentsItem(const ORAdvancedExportContentsItem& item, quint64 reportStyle);
    static QRectF iconRectForLineRect(const QRectF& line, const ORAdvancedExportContentsItem& item);

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
