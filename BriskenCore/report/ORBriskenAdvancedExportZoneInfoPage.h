#pragma once

#include "ORAdvancedExportPageTypes.h"
#include "ORBriskenAdvancedExportZoneTablePagePage.h"

// The page that opens a zone or level: its number and name, the map size, the description, the
// survey dates, count tiles (its exported snapshots, its points or enabled access points and, for
// a level, those of the levels near it) and the table of its exported snapshots.
class ORBriskenAdvancedExportZoneInfoPage : public ORBriskenAdvancedExportZoneTablePagePage {
public:
    std::shared_ptr<BriskenSurveyZone> zone;
    QString zoneNumberString;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneInfo; }
    bool isZonePresentedAsLevel() const;
    quint64 accessPointsCountForCurrentZone() const;
    static quint64 dataPointsCountForZone(const BriskenSurveyZone& zone);
    // Points (survey) or enabled access points (planning) of the levels within two of the zone.
    quint64 pointsCountForOtherLevels() const;

    // The map size line's bottom, fixed relative to the content area.
    static double mapSizeLineY();
    // "12.3 × 5.0 m", or in feet when the report is not metric.
    QString mapSizeString() const;
    static QString mapSizeStringForSize(const QSizeF& metres, bool isMetrics);
    double descriptionHeight(const ORAdvancedExportTextMeasurer& measurer) const;
    QRectF datesRect(const ORAdvancedExportTextMeasurer& measurer) const;

    std::vector<DrawBlock> projectInfoGroupDrawBlocks() const override;
    double firstRowYPosition() const override;
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
