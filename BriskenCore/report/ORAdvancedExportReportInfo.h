#pragma once

#include <QImage>
#include <QString>

// The texts and the logo of the title and general-info pages. The project name may differ from
// the project's own: it names the PDF and opens every page's running header. Not stored.
struct ORAdvancedExportReportInfo {
    QString projectName;
    QString companyName;
    QString surveyorName;
    QString customerName;
    QString locationName;
    QString dateString;
    QImage logoImage;
    QString projectDescription;
};
