#pragma once

#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace model_test {

// A zone named `name` whose bitmap map is widthPx x heightPx pixels, at `scale` pixels per cm.
inline BriskenSurveyZonePtr makeZone(const QString& name, int widthPx = 0, int heightPx = 0, double scale = 1.0)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    if (widthPx > 0 && heightPx > 0) {
        QImage image(widthPx, heightPx, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    }
    zone->setScale(scale);
    return zone;
}

// A building of zones named L0, L1, ... (optionally with maps of the given size in metres at scale 1).
inline BriskenSurveyBuildingPtr makeBuilding(int levels, double widthM = 0, double heightM = 0)
{
    auto building = BriskenSurveyBuilding::create();
    for (int i = 0; i < levels; ++i)
        building->addZone(makeZone(QStringLiteral("L%1").arg(i), int(widthM * 100), int(heightM * 100)));
    return building;
}

inline QStringList names(const std::optional<BriskenSurveyBuilding::ZoneList>& zones)
{
    QStringList result;
    if (zones) {
        for (const auto& zone : *zones)
            result.append(zone->name());
    }
    return result;
}

// A planning document as the slab rules see it: a catalogue that may hold some materials.
class PlanningDocumentDouble : public BriskenSurveyProjectData {
public:
    static std::shared_ptr<PlanningDocumentDouble> create(std::map<quint64, std::pair<double, double>> materials = {})
    {
        auto document = std::make_shared<PlanningDocumentDouble>();
        document->materials_ = std::move(materials);
        document->addInitialBuilding();
        return document;
    }
    bool isPredictiveProject() const override { return true; }
    std::optional<std::pair<double, double>> wallMaterialAttenuation(quint64 id) const override
    {
        const auto found = materials_.find(id);
        if (found == materials_.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<quint64, std::pair<double, double>> materials_;
};

// A project whose second building is a real building; the building is returned.
inline BriskenSurveyBuildingPtr addRealBuilding(const BriskenSurveyProjectDataPtr& project, const QString& name)
{
    auto building = BriskenSurveyBuilding::create();
    building->setName(name);
    building->setParentProject(project);
    auto list = project->buildings();
    list.append(building);
    project->setBuildings(list);
    return building;
}

}
