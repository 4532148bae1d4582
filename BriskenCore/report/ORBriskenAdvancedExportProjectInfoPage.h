#pragma once

#include "ORBriskenAdvancedExportInfoGroupsPage.h"
#include "ORAdvancedExportPageTypes.h"

// The general-info page of a report without buildings: the report's facts and the zone table.
class ORBriskenAdvancedExportProjectInfoPage : public ORBriskenAdvancedExportInfoGroupsPage {
public:
    QString projectName;
    QString projectDescription;
    QString surveyorName;
    QString companyName;
    QString customerName;
    QString locationName;
    QList<std::shared_ptr<BriskenSurveyBuilding>> buildings;
    QDateTime startDate;
    QDateTime finishDate;

    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ProjectInfo; }
    void drawPage(ORAdvancedExportPageCanvas& canvas) override;
};
