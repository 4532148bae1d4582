/*
 * Builders for small in-memory project records, plus helpers that turn the window's outline into
 * text and type into its fields. The builders nest from the inside out: snapshots go into zones,
 * zones into buildings or straight into a project, and the result is handed to a window. No file
 * is involved, so a test can hold on to a record and see edits arrive in it.
 */
#pragma once

#include "BriskenFloorOverlap.h"
#include "BriskenSurveyProjectInfo.h"
#include "ORWallMaterial.h"
#include "projects/BriskenGetInfoDetailViews.h"
#include "projects/BriskenGetInfoWindow.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace getinfo_test {

inline BriskenSurveySnapshotInfoPtr snapshot(const QString& name, quint64 points = 0, bool merged = false)
{
    auto record = BriskenSurveySnapshotInfo::create();
    record->setName(name);
    record->setSamplingPointsCount(points);
    record->setIsMerged(merged);
    return record;
}

// A null floor means a zone without a slab.
inline BriskenSurveyZoneInfoPtr zone(const QString& name, QList<BriskenSurveySnapshotInfoPtr> snapshots = {},
                                     BriskenFloorOverlapPtr floor = nullptr, double height = 3.0)
{
    auto record = BriskenSurveyZoneInfo::create();
    record->setName(name);
    record->setHeight(height);
    record->setSnapshotsInfo(snapshots);
    record->setFloor(std::move(floor));
    return record;
}

inline BriskenFloorOverlapPtr slab(const QString& name, double absorption = 2.0, double reflection = 0.2,
                                   double thickness = 0.3)
{
    auto floor = BriskenFloorOverlap::create();
    floor->setName(name);
    floor->setAbsorbtion(absorption);
    floor->setReflection(reflection);
    floor->setThickness(thickness);
    return floor;
}

inline BriskenSurveyBuildingInfoPtr building(const QString& name, QList<BriskenSurveyZoneInfoPtr> levels)
{
    auto record = BriskenSurveyBuildingInfo::create();
    record->setName(name);
    record->setZonesInfo(levels);
    return record;
}

// Type 1 is a planning project and also sets the predictive flag, so the two cannot disagree.
// Zones in freeZones belong to no building.
inline BriskenSurveyProjectInfoPtr project(const QString& name, int type, QList<BriskenSurveyBuildingInfoPtr> buildings,
                                           QList<BriskenSurveyZoneInfoPtr> freeZones)
{
    auto record = BriskenSurveyProjectInfo::create();
    record->setProjectName(name);
    record->setProjectType(type);
    record->setIsPredictive(type == 1);
    record->setBuildingsInfo(buildings);
    record->setZonesInfo(freeZones);
    return record;
}

inline ORWallMaterialPtr material(quint64 id, const QString& name, double absorption, double reflection)
{
    // JSON numbers are doubles, so the id is converted explicitly; the small ids used in tests
    // survive this exactly.
    return ORWallMaterial::initWithDictionary(QJsonObject{{QStringLiteral("Id"), double(id)},
                                                          {QStringLiteral("Name"), name},
                                                          {QStringLiteral("Absorption"), absorption},
                                                          {QStringLiteral("Reflection"), reflection},
                                                          {QStringLiteral("Type"), QJsonArray{5}}});
}

// The rows of the outline as "type:text", indented by depth, in the order shown.
inline QStringList outlineRows(const BriskenGetInfoWindowController& window)
{
    QStringList rows;
    for (const auto* node : window.visibleRows()) {
        int depth = 0;
        // The count stops at the node that has no parent, the hidden root, so top-level rows get
        // depth 0. "Plan B" lies under a zone, a level and a building, which gives depth 3 and six
        // spaces.
        for (auto* p = node->parent; p && p->parent; p = p->parent)
            ++depth;
        rows << QString(depth * 2, QLatin1Char(' ')) + QString::number(node->nodeType) + QLatin1Char(':') + node->displayName;
    }
    return rows;
}

// Types into a field as the user would, then ends its editing with Return.
inline void typeAndCommit(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Deleting first matters when text is empty: keyClicks() then sends nothing, and the old text
    // would stay in the field. The window must be active beforehand for the focus to take effect.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace getinfo_test
