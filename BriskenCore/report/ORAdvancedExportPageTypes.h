#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;
class ORAdvancedExportDocumentStructure;
class ORBriskenAdvancedExportPage;

// Pages of one report found by the name of what they open (zone pages by zone name, snapshot
// pages by snapshot name). The document owns the pages.
using ORAdvancedExportNamedPages = QHash<QString, ORBriskenAdvancedExportPage*>;
