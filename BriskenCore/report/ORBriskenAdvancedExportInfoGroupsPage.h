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

    // One information tile of an icon, a title and a count.
    DrawBlock tile(const QString& icon, const QString& title, qint64 value) const;
    // "Data points" and its icon in survey reports, "AP(s)" and its icon in planning reports.
    QString pointsIconName() const;
    QString pointsTitle() const;
    QString zoneIconName() const;
    QString snapshotIconName() const;

    // ---- lines above the tiles
    // The width of a description beside its label, and where its text starts right of the label.
    static constexpr double kDescriptionWidth = 342;
    static constexpr double kDescriptionIndent = 176;
    // The height a description takes: one line when its wrapped height is at most the threshold,
    // else its wrapped height at the description width. 0 for an empty text.
    double descriptionHeightForText(const ORAdvancedExportTextMeasurer& measurer, const QString& text, double threshold = 16) const;
    // The text in (x + 176, y, 342, height) and its label on one line at x, 160 wide, the label's
    // top level with the text's top.
    void drawDescription(ORAdvancedExportPageCanvas& canvas, const QString& text, const QString& label, double x, double y,
                         double height) const;
    // A 16-point line of an icon, a title and a value: the icon at the left, the title 22 in and the
    // value 176 in, both centred on the line.
    void drawInfoLineInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, const QString& icon, const QString& title,
                            const QString& value) const;
};
