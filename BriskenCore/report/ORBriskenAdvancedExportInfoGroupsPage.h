#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportProjectTablePagePage.h"

#include <functional>
#include <vector>

// The base of the information pages: rows of 60-point information tiles, possibly in titled
// sections, hanging below an information block (the dates block as a rule), above the page's
// table.
class ORBriskenAdvancedExportInfoGroupsPage : public ORBriskenAdvancedExportProjectTablePagePage {
public:
    using DrawBlock = std::function<void(ORAdvancedExportPageCanvas&, const QRectF&)>;
    using Section = std::vector<DrawBlock>;

    virtual std::vector<DrawBlock> projectInfoGroupDrawBlocks() const { return {}; }
    virtual std::vector<Section> projectInfoGroupSections() const;
    virtual QString projectInfoGroupSectionTitleForSectionIndex(size_t index) const { return QString(); }
    double projectInfoGroupSectionTitleHeightForSectionIndex(size_t index) const;
    double projectInfoGroupSectionTitleSpacingForSectionIndex(size_t index) const;

    static QRectF projectInfoGroupRectInContentRect(const QRectF& content, double originY, size_t groupIndex, size_t groupsCount);
    double projectInfoGroupsYForInfoRect(const QRectF& infoRect, size_t sectionIndex) const;
    static QRectF projectInfoGroupTitleRectInContentRect(const QRectF& content, double groupsY);
    void drawProjectInfoGroupsInContentRect(ORAdvancedExportPageCanvas& canvas, const QRectF& content, const QRectF& infoRect) const;
    double firstRowYPositionAfterProjectInfoGroupsForInfoRect(const QRectF& infoRect) const;

    // The dates block of the pages that show no report-information lines: 30 below the title.
    static QRectF datesRectBelowTitle();
    // One information tile of an icon, a title and a count.
    DrawBlock tile(const QString& icon, const QString& title, qint64 value) const;
    // "Data points" and its icon in survey reports, "AP(s)" and its icon in planning reports.
    QString pointsIconName() const;
    QString pointsTitle() const;
    QString zoneIconName() const;
    QString snapshotIconName() const;
};
