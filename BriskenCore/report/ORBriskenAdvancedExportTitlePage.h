#pragma once

#include "ORAdvancedExportDocumentPage.h"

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

    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
