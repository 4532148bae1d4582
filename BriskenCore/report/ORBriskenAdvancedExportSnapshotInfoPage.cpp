/*
 * Lays out and draws the page that introduces one snapshot. Everything is stacked downward from
 * the title in a space where y grows upward: first the line with the number of maps, then the
 * description, the dates and the info tiles. Each rectangle is computed from the one above it, so
 * a change to one height or gap moves all that follows. The tiles depend on the report style and
 * on whether the snapshot's zone is a level of a building. A missing snapshot or parent zone gives
 * zero counts and empty texts.
 */
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"

#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportCounts.h"
#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportText.h"

#include <algorithm>

// False also when there is no snapshot or no parent zone. projectInfoGroupDrawBlocks relies on
// that to use the zone without a null check of its own.
bool ORBriskenAdvancedExportSnapshotInfoPage::isSnapshotPresentedAsLevel() const
{
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    return zone && ORAdvancedExportCounts::isLevelOfBuilding(*zone);
}

quint64 ORBriskenAdvancedExportSnapshotInfoPage::accessPointsCountForZone(const BriskenSurveyZone& zone)
{
    return ORAdvancedExportCounts::activeAccessPointsCountForZone(zone);
}

quint64 ORBriskenAdvancedExportSnapshotInfoPage::dataPointsCountForZone(const BriskenSurveyZone& zone)
{
    return ORAdvancedExportCounts::dataPointsCountForZone(zone);
}

quint64 ORBriskenAdvancedExportSnapshotInfoPage::currentLevelAccessPointsCount() const
{
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    return zone ? accessPointsCountForZone(*zone) : 0;
}

quint64 ORBriskenAdvancedExportSnapshotInfoPage::otherLevelsAccessPointsCount() const
{
    quint64 count = 0;
    // The snapshot's own level is counted by currentLevelAccessPointsCount; this sum stays 0 when
    // there are no nearby levels.
    for (const auto& level : ORAdvancedExportCounts::nearbyLevelsForZone(snapshot ? snapshot->parentZone() : nullptr))
        count += accessPointsCountForZone(*level);
    return count;
}

quint64 ORBriskenAdvancedExportSnapshotInfoPage::otherLevelsDataPointsCount() const
{
    quint64 count = 0;
    for (const auto& level : ORAdvancedExportCounts::nearbyLevelsForZone(snapshot ? snapshot->parentZone() : nullptr))
        count += dataPointsCountForZone(*level);
    return count;
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportSnapshotInfoPage::projectInfoGroupDrawBlocks() const
{
    const bool planning = reportStyle == 1;
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    if (!isSnapshotPresentedAsLevel()) {
        // For a zone that is not a level, the survey count is that of this snapshot's own points;
        // the level branch below takes the count for the zone instead.
        const quint64 value = planning ? currentLevelAccessPointsCount() : snapshot ? snapshot->pointsCount() : 0;
        return {tile(pointsIconName(), pointsTitle(), static_cast<qint64>(value))};
    }
    // The zone cannot be null here, because a null zone has already returned through the branch
    // above.
    const quint64 current = planning ? currentLevelAccessPointsCount() : dataPointsCountForZone(*zone);
    const quint64 other = planning ? otherLevelsAccessPointsCount() : otherLevelsDataPointsCount();
    return {tile(pointsIconName(), planning ? localized("Report_RouterCountCurrent", "AP(s) from current level") : pointsTitle(),
                 static_cast<qint64>(current)),
            tile(pointsIconName(), planning ? localized("Report_RouterCountOther", "AP(s) from other levels") : pointsTitle(),
                 static_cast<qint64>(other))};
}

QRectF ORBriskenAdvancedExportSnapshotInfoPage::rectByVerticallyCenteringText(const ORAdvancedExportTextMeasurer& measurer,
                                                                              const QString& text, const ORAdvancedExportTextStyle& style,
                                                                              const QRectF& r)
{
    const double g = layoutHeightForText(measurer, text, style, r.width());
    // Written as a negated comparison so that a NaN height is caught along with zero and negative
    // ones; the rectangle is then returned as it came.
    if (!(g > 0))
        return r;
    const double h = std::min(g, r.height());
    // Text 12 high in a rectangle 20 high at y 100 gets y 104 and height 12; text higher than the
    // rectangle fills it exactly.
    return QRectF(r.x(), r.y() + (r.height() - h) / 2, r.width(), h);
}

QRectF ORBriskenAdvancedExportSnapshotInfoPage::snapshotVisualizationsRectForBox()
{
    const QRectF c = contentDrawRectForBox();
    // A rectangle's y is its lower edge, so this line, 20 high, has its top 24 below the title
    // rectangle.
    return QRectF(c.x(), titleRectForBox().y() - 44, c.width(), 20);
}

double ORBriskenAdvancedExportSnapshotInfoPage::descriptionHeight(const ORAdvancedExportTextMeasurer& measurer) const
{
    return snapshot ? descriptionHeightForText(measurer, snapshot->description()) : 0;
}

QRectF ORBriskenAdvancedExportSnapshotInfoPage::snapshotDescriptionLineRectForContentRect(const ORAdvancedExportTextMeasurer& measurer,
                                                                                          const QRectF& c, const QRectF& v) const
{
    const double h = descriptionHeight(measurer);
    // An empty description gives a rectangle of height 0 that still has its place 8 below the line
    // above, so the dates can be positioned from it either way.
    return QRectF(c.x(), v.y() - 8 - h, c.width(), h);
}

QRectF ORBriskenAdvancedExportSnapshotInfoPage::snapshotDatesRect(const ORAdvancedExportTextMeasurer& measurer) const
{
    const QRectF c = contentDrawRectForBox();
    const QRectF d = snapshotDescriptionLineRectForContentRect(measurer, c, snapshotVisualizationsRectForBox());
    // The dates block is 64 high with a gap of 24 above it. With the visualizations line at y 600
    // and a description 30 high, the description lands at y 562 and the dates at y 474.
    return QRectF(c.x(), d.y() - 24 - 64, c.width(), 64);
}

void ORBriskenAdvancedExportSnapshotInfoPage::drawVisualizationsInfoInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& v) const
{
    canvas.drawImage(QRectF(v.x(), v.y() + (v.height() - 16) / 2, 16, 16), ORAdvancedExportIcons::iconImage(QStringLiteral("pdfExportViz")));
    const QString title = localized("EXPORT_SNAPSHOT_VISAUALIZATIONS", "Visualization(s):");
    const QString value = QString::number(visualizationsCount);
    const ORAdvancedExportTextStyle titleStyle = attrDictTableHeaderText();
    const ORAdvancedExportTextStyle valueStyle = attrDictTextSemiBold();
    // The title may take 140 from x 22, so it ends 14 before the value's column at 176. Both texts
    // are centred in the line raised by 3, while the icon is centred in the line itself.
    const QRectF titleRect = rectByVerticallyCenteringText(canvas.measurer(), title, titleStyle, QRectF(v.x() + 22, v.y() + 3, 140, v.height()));
    const QRectF valueRect = rectByVerticallyCenteringText(canvas.measurer(), value, valueStyle, QRectF(v.x() + 176, v.y() + 3, 342, v.height()));
    canvas.drawTextOnLine(title, titleStyle, titleRect);
    canvas.drawTextOnLine(value, valueStyle, valueRect);
}

void ORBriskenAdvancedExportSnapshotInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    // The qualified call runs the general page drawing directly, so a drawPage in the direct base,
    // ORBriskenAdvancedExportInfoGroupsPage, would not take part.
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTitleWithPrefix(canvas, titlePrefixWithTitle(localized("ZP_COL_NAME", "Snapshot"), snapshotNumberString),
                        snapshot ? snapshot->name() : QString());
    const QRectF c = contentDrawRectForBox();
    const QRectF v = snapshotVisualizationsRectForBox();
    drawVisualizationsInfoInRect(canvas, v);
    const QRectF d = snapshotDescriptionLineRectForContentRect(canvas.measurer(), c, v);
    // This test also protects the snapshot access below, since descriptionHeight is 0 without a
    // snapshot.
    if (d.height() > 0)
        drawDescription(canvas, snapshot->description(), localized("EXPORT_SNAPSHOT_DESCRIPTION", "Snapshot Description:"), d.x(), d.y(),
                        d.height());
    // snapshotDatesRect works out the visualizations and description rectangles again with the
    // same functions, so the dates agree with what was just drawn.
    const QRectF dates = snapshotDatesRect(canvas.measurer());
    drawDatesInRect(canvas, dates, snapshot ? snapshot->startDate() : QDateTime(), snapshot ? snapshot->finishDate() : QDateTime(),
                    reportStyle == 0);
    drawProjectInfoGroupsInContentRect(canvas, c, dates);
}
