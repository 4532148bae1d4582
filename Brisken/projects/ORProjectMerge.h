#pragma once

#include "BriskenSurveyProjectData.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

// The model of merging listed projects: the rows of the merge sheet (each named building of each
// source, then one group of every source's free zones), the names the buildings and zones will
// bear in the result, and the result itself. Zones that are one floor plan in several sources
// (same name and map identifier) may be kept as one zone holding the snapshots of all.
class ORProjectMerge {
public:
    struct ZoneItem {
        BriskenSurveyZonePtr zone;
        QString projectName;
        bool checked = true;
        QString fixedName;
        QString key; // zone name followed by its map identifier
    };
    struct BuildingItem {
        BriskenSurveyBuildingPtr building; // none for the free zones
        QString projectName;
        QString name; // null for the free zones
        bool checked = false;
        QString fixedName;
        QStringList orderedKeys;
        QMap<QString, QList<ZoneItem>> zoneItems;
        bool isFreeZones() const { return name.isNull(); }
    };

    explicit ORProjectMerge(QList<BriskenSurveyProjectDataPtr> sources);

    QList<BuildingItem>& buildingItems() { return items_; }
    bool hasBuildings() const { return hasBuildings_; }
    bool hasIdenticalFreeZones() const { return identical_; }
    bool foldIdenticalZones() const { return fold_; }
    void setFoldIdenticalZones(bool fold);
    // Sets a building's check and that of all its zones.
    void setBuildingChecked(int building, bool checked);
    void setZoneChecked(int building, const QString& key, int index, bool checked);
    // Recomputes the names of the checked rows: unique ignoring case over the whole result, the
    // number always added to the plain name ("N (3)", never "N (2) (2)").
    void generateNewNames();
    bool canMerge() const;
    // The result: a new document of the first source's kind; zones and buildings are moved out
    // of the sources. No checked zone is left out: a name the document refuses is made valid and
    // unique first.
    BriskenSurveyProjectDataPtr mergedProject(const QString& name);

    // The size of a zone preview covering `target` with the map's aspect; the target itself for a
    // map without area.
    static QSize previewSize(QSizeF map, QSize target);
    static QImage previewImageForZone(const BriskenSurveyZonePtr& zone, QSize target);

private:
    QList<BriskenSurveyProjectDataPtr> sources_;
    QList<BuildingItem> items_;
    bool hasBuildings_ = false;
    bool identical_ = false;
    bool fold_ = false;
};
