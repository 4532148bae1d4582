/*
 * Stacks the parts of a zone's or level's opening page downwards from the map size line, towards
 * smaller y: description, dates, count tiles and snapshot table. The description's height varies,
 * so datesRect works out where it ends, and both drawPage and firstRowYPosition place the tiles
 * and the table from that rectangle. The zone pointer may be null: its own count and map size then
 * come out as zero, its name is empty and no description is drawn.
 */
#include "ORBriskenAdvancedExportZoneInfoPage.h"

#include "BriskenSurveyZone.h"
#include "ORAdvancedExportCounts.h"
#include "ORAdvancedExportFormat.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportText.h"

bool ORBriskenAdvancedExportZoneInfoPage::isZonePresentedAsLevel() const
{
    // The null test has to stay ahead of the dereference. Without buildings the answer is false,
    // whatever the zone is.
    return !buildings.isEmpty() && zone && ORAdvancedExportCounts::isLevelOfBuilding(*zone);
}

quint64 ORBriskenAdvancedExportZoneInfoPage::accessPointsCountForCurrentZone() const
{
    return zone ? ORAdvancedExportCounts::activeAccessPointsCountForZone(*zone) : 0;
}

quint64 ORBriskenAdvancedExportZoneInfoPage::dataPointsCountForZone(const BriskenSurveyZone& zone)
{
    return ORAdvancedExportCounts::dataPointsCountForZone(zone);
}

quint64 ORBriskenAdvancedExportZoneInfoPage::pointsCountForOtherLevels() const
{
    quint64 count = 0;
    // Planning (style 1) adds up access points and other styles add up data points, the same
    // choice as for the current zone's tile, so the two tiles of a level count the same kind of
    // thing.
    for (const auto& level : ORAdvancedExportCounts::nearbyLevelsForZone(zone))
        count += reportStyle == 1 ? ORAdvancedExportCounts::activeAccessPointsCountForZone(*level) : dataPointsCountForZone(*level);
    return count;
}

double ORBriskenAdvancedExportZoneInfoPage::mapSizeLineY()
{
    return contentDrawRectForBox().y() + 620;
}

QString ORBriskenAdvancedExportZoneInfoPage::mapSizeStringForSize(const QSizeF& metres, bool isMetrics)
{
    // Sizes come in metres and are scaled only for display: 10 × 5 metres gives 32.8 × 16.4 in
    // feet.
    constexpr double kFeetPerMetre = 3.2808399;
    const double factor = isMetrics ? 1 : kFeetPerMetre;
    const QString unit = isMetrics ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_UNIT_NAME", "Feet");
    return ORAdvancedExportFormat::stringWithFormat(localized("ZONE_DIMENSIONS_FORMAT", "%.1f × %.1f %@"),
                                                    {metres.width() * factor, metres.height() * factor}, {unit});
}

QString ORBriskenAdvancedExportZoneInfoPage::mapSizeString() const
{
    return mapSizeStringForSize(zone ? zone->size() : QSizeF(0, 0), isMetrics);
}

double ORBriskenAdvancedExportZoneInfoPage::descriptionHeight(const ORAdvancedExportTextMeasurer& measurer) const
{
    return zone ? descriptionHeightForText(measurer, zone->description()) : 0;
}

QRectF ORBriskenAdvancedExportZoneInfoPage::datesRect(const ORAdvancedExportTextMeasurer& measurer) const
{
    const QRectF c = contentDrawRectForBox();
    const double h = descriptionHeight(measurer);
    // The cursor is the bottom of the last part above the dates. With a description 40 high it
    // lies at 620 - 8 - 40 = 572 above the content's bottom, so the dates start at 572 - 24 - 64 =
    // 484; without one they start at 620 - 88 = 532 and leave no gap for it.
    const double cursor = h > 0 ? mapSizeLineY() - 8 - h : mapSizeLineY();
    return QRectF(c.x(), cursor - 24 - 64, c.width(), 64);
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportZoneInfoPage::projectInfoGroupDrawBlocks() const
{
    const bool planning = reportStyle == 1;
    std::vector<DrawBlock> blocks{tile(snapshotIconName(), localized("EXPORT_ZONE_SNAPSHOTS", "Snapshot(s)"), snapshots.size())};
    const qint64 current = static_cast<qint64>(planning ? accessPointsCountForCurrentZone() : zone ? dataPointsCountForZone(*zone) : 0);
    // A plain zone ends with two tiles, while a level goes on to three, its own count before that
    // of the nearby levels.
    if (!isZonePresentedAsLevel()) {
        blocks.push_back(tile(pointsIconName(), pointsTitle(), current));
        return blocks;
    }
    blocks.push_back(tile(pointsIconName(), planning ? localized("Report_RouterCountCurrent", "AP(s) from current level") : pointsTitle(),
                          current));
    blocks.push_back(tile(pointsIconName(), planning ? localized("Report_RouterCountOther", "AP(s) from other levels") : pointsTitle(),
                          static_cast<qint64>(pointsCountForOtherLevels())));
    return blocks;
}

double ORBriskenAdvancedExportZoneInfoPage::firstRowYPosition() const
{
    // Only the page that starts at row 0 carries the dates and tiles, so a later page takes the
    // plain table position. No canvas is at hand here, hence the standard measurer.
    if (firstRowNumber != 0)
        return ORBriskenAdvancedExportZoneTablePagePage::firstRowYPosition();
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(datesRect(*ORAdvancedExportTextMeasurer::standardMeasurer()));
}

void ORBriskenAdvancedExportZoneInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    // Calls the page base and not the direct parent, whose drawPage also draws the table: the
    // table would then be drawn twice, the first time before the tiles.
    ORBriskenAdvancedExportPage::drawPage(canvas);
    const bool level = isZonePresentedAsLevel();
    const QString title = level ? localized("ADVANCED_EXPORT_LEVEL_TITLE", "Level") : localized("ADVANCED_EXPORT_ZONE_TITLE", "Zone");
    drawTitleWithPrefix(canvas, titlePrefixWithTitle(title, zoneNumberString), zone ? zone->name() : QString());

    const QRectF c = contentDrawRectForBox();
    const double y0 = mapSizeLineY();
    drawInfoLineInRect(canvas, QRectF(c.x(), y0, c.width(), 16), QStringLiteral("pdfExportSize"),
                       localized("EXPORT_ZONE_MAP_SIZE", "Map size:"), mapSizeString());
    const double h = descriptionHeight(canvas.measurer());
    // A positive height also proves that the zone is not null, since descriptionHeight returns 0
    // without one. The offset of 8 must match the one in datesRect, or the dates would drift from
    // the description.
    if (h > 0) {
        drawDescription(canvas, zone->description(),
                        level ? localized("EXPORT_LEVEL_DESCRIPTION", "Level Description:")
                              : localized("EXPORT_ZONE_DESCRIPTION", "Zone Description:"),
                        c.x(), y0 - 8 - h, h);
    }
    const QRectF dates = datesRect(canvas.measurer());
    drawDatesInRect(canvas, dates, zone ? zone->date() : QDateTime(), zone ? zone->finishDate() : QDateTime(), false);
    drawProjectInfoGroupsInContentRect(canvas, c, dates);
    drawTableWithBox(canvas);
}
