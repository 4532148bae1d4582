/*
 * Stacks sections of information tiles below an information block and finds where the table under
 * them may begin. A section is a list of drawing callbacks; subclasses supply either one flat list
 * or several sections with titles, and the layout asks for them again whenever it needs them.
 * Positions are measured downward from the lower edge of the block by subtraction, since y grows
 * upward. Sections and titles are matched by index, so both must follow the same order. Helpers
 * for labelled descriptions and single information lines share the same column for their text.
 */
#include "ORBriskenAdvancedExportInfoGroupsPage.h"

#include "BriskenLocalization.h"
#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"

std::vector<ORBriskenAdvancedExportInfoGroupsPage::Section> ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupSections() const
{
    Section blocks = projectInfoGroupDrawBlocks();
    // Returning no section, instead of one empty section, keeps the layout from reserving 60
    // points for tiles that do not exist.
    if (blocks.empty())
        return {};
    return {blocks};
}

double ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupSectionTitleHeightForSectionIndex(size_t index) const
{
    // An untitled section takes no title space at all. The 16 here and the 8 of the spacing are
    // repeated in projectInfoGroupTitleRectInContentRect and have to change together with it.
    return projectInfoGroupSectionTitleForSectionIndex(index).isEmpty() ? 0 : 16;
}

double ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupSectionTitleSpacingForSectionIndex(size_t index) const
{
    return projectInfoGroupSectionTitleForSectionIndex(index).isEmpty() ? 0 : 8;
}

QRectF ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupRectInContentRect(const QRectF& c, double y, size_t i, size_t n)
{
    if (n == 0)
        return QRectF();
    // Tiles share the width with gaps of 12: for a width of 516, four tiles are (516 - 36) / 4 =
    // 120 wide and start at 0, 132, 264 and 396. A single tile takes a third, 172, rather than the
    // full width.
    const double w = n == 1 ? c.width() / 3 : (c.width() - 12.0 * static_cast<double>(n - 1)) / static_cast<double>(n);
    return QRectF(c.x() + static_cast<double>(i) * (12 + w), y, w, 60);
}

double ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupsYForInfoRect(const QRectF& info, size_t k) const
{
    // Returns the lower edge of the tiles of section k by adding up all sections down to it. With
    // the block's lower edge at 600 and two titled sections, each takes 12 + 16 + 8 + 60 = 96,
    // giving 504 and 408; an untitled first section would give 528.
    double y = info.y();
    for (size_t j = 0; j <= k; ++j)
        y -= 12 + projectInfoGroupSectionTitleHeightForSectionIndex(j) + projectInfoGroupSectionTitleSpacingForSectionIndex(j) + 60;
    return y;
}

QRectF ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupTitleRectInContentRect(const QRectF& c, double y)
{
    // The title sits 8 above the 60-point tiles. For tiles at 504 it spans 572 to 588, leaving the
    // gap of 12 below a block that ends at 600.
    return QRectF(c.x(), y + 60 + 8, c.width(), 16);
}

void ORBriskenAdvancedExportInfoGroupsPage::drawProjectInfoGroupsInContentRect(ORAdvancedExportPageCanvas& canvas,
                                                                             const QRectF& c, const QRectF& info) const
{
    const auto sections = projectInfoGroupSections();
    for (size_t k = 0; k < sections.size(); ++k) {
        const double y = projectInfoGroupsYForInfoRect(info, k);
        const QString title = projectInfoGroupSectionTitleForSectionIndex(k);
        if (!title.isEmpty())
            canvas.drawTextOnLine(title, attrDictText(), projectInfoGroupTitleRectInContentRect(c, y));
        const Section& blocks = sections[k];
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i](canvas, projectInfoGroupRectInContentRect(c, y, i, blocks.size()));
    }
}

double ORBriskenAdvancedExportInfoGroupsPage::firstRowYPositionAfterProjectInfoGroupsForInfoRect(const QRectF& info) const
{
    const auto sections = projectInfoGroupSections();
    // The empty case needs its own branch, as size() - 1 would wrap around. Otherwise the table
    // starts 24 below the last section's tiles, for example at 384 when they end at 408.
    if (sections.empty())
        return info.y() - 24;
    return projectInfoGroupsYForInfoRect(info, sections.size() - 1) - 24;
}

ORBriskenAdvancedExportInfoGroupsPage::DrawBlock ORBriskenAdvancedExportInfoGroupsPage::tile(const QString& icon, const QString& title,
                                                                                          qint64 value) const
{
    // The callback copies the icon name, title and value but keeps a plain pointer to the page, so
    // it must not outlive the page. The icon is looked up when the tile is drawn, not when it is
    // made. The const_cast is there because this method is const and drawInfoInRect is called on a
    // non-const page.
    return [this, icon, title, value](ORAdvancedExportPageCanvas& canvas, const QRectF& rect) {
        const_cast<ORBriskenAdvancedExportInfoGroupsPage*>(this)->drawInfoInRect(canvas, rect, ORAdvancedExportIcons::iconImage(icon),
                                                                                  title, QString::number(value));
    };
}

QString ORBriskenAdvancedExportInfoGroupsPage::pointsIconName() const
{
    return reportStyle == 1 ? QStringLiteral("pdfExportRouters") : QStringLiteral("pdfExportSamples");
}

QString ORBriskenAdvancedExportInfoGroupsPage::pointsTitle() const
{
    return reportStyle == 1 ? localizedString(QStringLiteral("EXPORT_SNAPSHOT_ROUTERS"), QStringLiteral("AP(s)"))
                            : localizedString(QStringLiteral("GP_DATAPOINTS"), QStringLiteral("Data points"));
}

QString ORBriskenAdvancedExportInfoGroupsPage::zoneIconName() const
{
    return reportStyle == 1 ? QStringLiteral("pdfExportZone_P") : QStringLiteral("pdfExportZone");
}

QString ORBriskenAdvancedExportInfoGroupsPage::snapshotIconName() const
{
    return reportStyle == 1 ? QStringLiteral("pdfExportSnapshot_P") : QStringLiteral("pdfExportSnapshot");
}

double ORBriskenAdvancedExportInfoGroupsPage::descriptionHeightForText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                                                                       double threshold) const
{
    // Zero height matches drawDescription, which draws neither text nor label for an empty text.
    if (text.isEmpty())
        return 0;
    const double wrapped = layoutHeightForText(measurer, text, attrDictTextItalic(), kDescriptionWidth);
    if (wrapped <= threshold)
        return measurer.lineHeight(attrDictTextItalic());
    return wrapped;
}

void ORBriskenAdvancedExportInfoGroupsPage::drawDescription(ORAdvancedExportPageCanvas& canvas, const QString& text, const QString& label,
                                                            double x, double y, double height) const
{
    if (text.isEmpty())
        return;
    // The label is placed from the top edge, y + height, so it stays beside the first line of a
    // wrapped text. With y 500, height 30 and a label ascent of 12, its baseline is at 518.
    canvas.drawTextWrapped(text, attrDictTextItalic(), QRectF(x + kDescriptionIndent, y, kDescriptionWidth, height));
    // On one line the baseline sits the label's ascent below the text's top.
    canvas.drawTextOnLine(label, attrDictText(), QRectF(x, y + height - canvas.measurer().ascent(attrDictText()), 160,
                                                        canvas.measurer().lineHeight(attrDictText())));
}

void ORBriskenAdvancedExportInfoGroupsPage::drawInfoLineInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& r, const QString& icon,
                                                               const QString& title, const QString& value) const
{
    canvas.drawImage(QRectF(r.x(), r.y(), 16, 16), ORAdvancedExportIcons::iconImage(icon));
    const double h = canvas.measurer().lineHeight(attrDictText());
    const double descent = h - canvas.measurer().ascent(attrDictText());
    // Title and value share one baseline, computed from the regular text style. For a line at 400
    // that is 16 high, a text height of 15 and an ascent of 12 give 400 + 0.5 + 3 = 403.5.
    const double baseline = r.y() + (r.height() - h) / 2 + descent;
    canvas.drawTextOnLine(title, attrDictText(), QRectF(r.x() + 22, baseline, 140, h));
    ORAdvancedExportTextStyle valueStyle = attrDictTextSemiBold();
    // Only the value is set to be cut at its end when too long; the title has 140 points, ending
    // at 162, before the value column at 176.
    valueStyle.truncateTail = true;
    canvas.drawTextOnLine(value, valueStyle, QRectF(r.x() + kDescriptionIndent, baseline, kDescriptionWidth, h));
}
