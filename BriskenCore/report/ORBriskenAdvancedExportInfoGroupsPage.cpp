#include "ORBriskenAdvancedExportInfoGroupsPage.h"

#include "ORAdvancedExportPageCanvas.h"

std::vector<ORBriskenAdvancedExportInfoGroupsPage::Section> ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupSections() const
{
    Section blocks = projectInfoGroupDrawBlocks();
    if (blocks.empty())
        return {};
    return {blocks};
}

double ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupSectionTitleHeightForSectionIndex(size_t index) const
{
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
    const double w = n == 1 ? c.width() / 3 : (c.width() - 12.0 * static_cast<double>(n - 1)) / static_cast<double>(n);
    return QRectF(c.x() + static_cast<double>(i) * (12 + w), y, w, 60);
}

double ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupsYForInfoRect(const QRectF& info, size_t k) const
{
    double y = info.y();
    for (size_t j = 0; j <= k; ++j)
        y -= 12 + projectInfoGroupSectionTitleHeightForSectionIndex(j) + projectInfoGroupSectionTitleSpacingForSectionIndex(j) + 60;
    return y;
}

QRectF ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupTitleRectInContentRect(const QRectF& c, double y)
{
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
    if (sections.empty())
        return info.y() - 24;
    return projectInfoGroupsYForInfoRect(info, sections.size() - 1) - 24;
}
