#pragma once

#include "ORAdvancedExportDocumentPage.h"
#include "ORAdvancedExportTextMeasurer.h"

#include <QImage>
#include <QSizeF>
#include <QString>

// The report's cover: the logo, the project name in capitals, the company, the surveyor and the
// date, on the report's accent colour. It draws no header or page number.
class ORBriskenAdvancedExportTitlePage : public ORAdvancedExportDocumentPage {
public:
    QString projectName;
    QString companyName;
    QString surveyorName;
    QString dateString;
    QImage logoImage;
    quint64 reportStyle = 0;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::Title; }

    // The logo's size within 150 x 128 points, aspect kept, never enlarged.
    static QSizeF logoSizeForImageSize(const QSizeF& imageSize);

    // The texts' width: from x 87 to 58 before the right edge.
    static constexpr double kTextWidth = 595 - 87 - 58;
    // The name on one 40-point line when it fits, else wrapped at words, or at characters when a
    // single word is longer than the line; its style and height.
    struct NameLayout {
        ORAdvancedExportTextStyle style;
        double height = 0;
    };
    static NameLayout projectNameLayout(const ORAdvancedExportTextMeasurer& measurer, const QString& projectName);

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
