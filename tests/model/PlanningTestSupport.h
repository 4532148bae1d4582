/*
 * Builds the fixtures for planning tests without reading files. Router and wall catalogues are
 * written as JSON and passed through the real parsers, and makeProject installs both in a new
 * project. addPlanningZone then places a mapped zone and a snapshot in that project, ready for
 * radios from makeRouter. Tests rely on exact numbers given here, such as model powers, prefixes,
 * material values and map size, so changing one means changing the expectations that use it.
 */
#pragma once

#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyZone.h"
#include "ORAntennaModel.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

// Catalogues and projects built in code for the planning tests.
namespace planning_test {

// An empty channel array is written out as it is; the third band of model 4 relies on that.
inline QJsonObject bandObject(const QJsonArray& channels, const QJsonArray& modes)
{
    return QJsonObject {{QStringLiteral("Channel"), channels}, {QStringLiteral("Mode"), modes}};
}

// Vendor "Acme" (prefix 0A:BB:CC) with the models 1 (custom), 2 (two bands: 1-11 and
// 36/40/44/48/149), 3 (2.4 GHz only, no power) and 4 (three bands, 6 GHz all channels);
// vendor "Other" (prefix 0E:00:00) with model 5 and a second model 2.
inline QByteArray routerCatalogueJson(int version = 7)
{
    const QJsonArray low {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const QJsonArray high {36, 40, 44, 48, 149};
    // The keys are band numbers as text, matching the number given to a radio: band 0 uses the low
    // channels and band 1 the high ones.
    const QJsonObject twoBands {{QStringLiteral("0"), bandObject(low, {QStringLiteral("g"), QStringLiteral("n")})},
                                {QStringLiteral("1"), bandObject(high, {QStringLiteral("n"), QStringLiteral("ac")})}};
    // A copy, so inserting the third band leaves twoBands as it was for the other models.
    QJsonObject threeBands = twoBands;
    threeBands.insert(QStringLiteral("2"), bandObject({}, {QStringLiteral("ax")}));
    // Some entries are incomplete on purpose: model 3 has neither power nor security, and the last
    // one has no id and must be dropped by the parser.
    const QJsonArray acmeModels {
        QJsonObject {{"Id", 1}, {"Name", "Custom model"}, {"Power", 20}, {"Band", twoBands}},
        QJsonObject {{"Id", 2},
                     {"Name", "Dual"},
                     {"Power", 22},
                     {"Security", QJsonArray {"Open", "WPA2 Personal", "WPA3 Personal"}},
                     {"Band", twoBands}},
        QJsonObject {{"Id", 3}, {"Name", "Single"}, {"Band", QJsonObject {{"0", bandObject(low, {"n"})}}}},
        QJsonObject {{"Id", 4},
                     {"Name", "Tri"},
                     {"Power", 24},
                     {"Security", QJsonArray {"Open", "WPA3 Personal"}},
                     {"Band", threeBands}},
        QJsonObject {{"Name", "No id is skipped"}},
    };
    // Id 2 is used a second time here. Tests expect "Dual" for it, so the vendor listed first has
    // to win and the order of the two vendors matters.
    const QJsonArray otherModels {
        QJsonObject {{"Id", 5}, {"Name", "Five"}, {"Power", 18}, {"Band", twoBands}},
        QJsonObject {{"Id", 2}, {"Name", "Shadowed"}, {"Power", 10}, {"Band", twoBands}},
    };
    const QJsonObject root {
        {"JsonVersion", version},
        {"Vendor",
         QJsonArray {QJsonObject {{"Name", "Acme"}, {"BSSID", "0A:BB:CC"}, {"Model", acmeModels}},
                     QJsonObject {{"Name", "Other"}, {"BSSID", "0E:00:00"}, {"Model", otherModels}}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Materials 3 (brick, walls), 5 (glass, walls/doors/windows), 12 (concrete, walls), 40 (a
// name object whose English entry is "Brick", racks).
inline QByteArray wallCatalogueJson()
{
    // Names come in both forms, plain text and an object by language. Ids 3 and 40 share the
    // English name "Brick", so a name alone does not identify a material.
    const QJsonArray materials {
        QJsonObject {{"Id", 3}, {"Name", "Brick"}, {"Absorption", 4.0}, {"Reflection", 0.3}, {"Type", QJsonArray {1}}},
        QJsonObject {{"Id", 5},
                     {"Name", QJsonObject {{"en", "Glass"}, {"de", "Glas"}}},
                     {"Absorption", 2.4},
                     {"Reflection", 0.43},
                     {"Type", QJsonArray {1, 2, 3}}},
        QJsonObject {{"Id", 12}, {"Name", "Concrete"}, {"Absorption", 10.6}, {"Reflection", 0.39}, {"Type", QJsonArray {1}}},
        QJsonObject {{"Id", 40},
                     {"Name", QJsonObject {{"en", "Brick"}, {"fr", "Brique"}}},
                     {"Absorption", 1.0},
                     {"Reflection", 0.1},
                     {"Type", QJsonArray {1, 4}}},
    };
    const QJsonObject root {{"JsonVersion", 3}, {"NeedConfirmationIfVersionLess", 2}, {"Material", materials}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

inline ORRouterModelsPtr routerModels()
{
    return ORRouterModels::initWithData(routerCatalogueJson());
}

inline ORWallMaterialsPtr wallMaterials()
{
    return ORWallMaterials::initWithData(wallCatalogueJson());
}

// A planning project with both catalogues.
inline BriskenPredictiveProjectDataPtr makeProject()
{
    auto project = BriskenPredictiveProjectData::create();
    // Both catalogues are set before any zone exists, because adding radios and walls later looks
    // up prefixes and material values in them.
    project->setRouterModels(routerModels());
    project->setWallMaterials(wallMaterials());
    return project;
}

// A zone with a widthPx x heightPx bitmap map at 1 pixel per cm.
inline BriskenSurveyZonePtr makePlanningZone(const QString& name, int widthPx = 100, int heightPx = 50)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    QImage image(widthPx, heightPx, QImage::Format_ARGB32);
    // QImage leaves its pixels uninitialised, so they are filled to give the same map on each run.
    image.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    // At this scale 100 pixels are 100 cm, so the default map measures 1 m by 0.5 m.
    zone->setScale(1.0);
    return zone;
}

// A free zone of the project holding one planning snapshot.
inline BriskenPredictiveSnapshotPtr addPlanningZone(const BriskenPredictiveProjectDataPtr& project, const QString& name,
                                                   int widthPx = 100, int heightPx = 50)
{
    auto zone = makePlanningZone(name, widthPx, heightPx);
    // The zone joins the project before it gets the snapshot, so the snapshot can reach the
    // catalogues as soon as a radio is added. Just the snapshot is returned, and the caller keeps
    // the project.
    project->addZone(zone);
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(name + QStringLiteral(" plan"));
    zone->addSnapshot(snapshot);
    return snapshot;
}

// No BSSID is set, as the snapshot assigns one in addRouter. The power of 20 differs from the 22
// of model 2, which lets tests tell the radio's own power from the model's.
inline BriskenRouterPtr makeRouter(quint64 modelId, const QString& name, quint64 band = 0, bool checked = true)
{
    auto router = BriskenRouter::create();
    router->setModelId(modelId);
    router->setName(name);
    router->setBand(band);
    router->setChecked(checked);
    router->setPower(20);
    // Any band other than 0 gets channel 36, band 2 included.
    router->setChannel(band == 0 ? 6 : 36);
    router->setChannelWidth(20);
    // A 20 MHz channel is its own centre; a test that widens it has to set the centre too, for
    // example 42 for 80 MHz on channel 36.
    router->setChannelCenter(router->channel());
    router->setAntenna(ORAntennaModel::defaultOmnidirectionalAntenna());
    return router;
}

// A raster of w x h losses, row by row.
inline QByteArray raster(const std::vector<float>& losses)
{
    // QByteArray copies the bytes, so the vector may go away afterwards. Floats are stored in the
    // host's byte order, four bytes each: eight losses make 32 bytes. The size of the grid is not
    // part of the data and has to be set on the radio.
    return QByteArray(reinterpret_cast<const char*>(losses.data()), qsizetype(losses.size() * sizeof(float)));
}

// The diagrams are passed on unchanged, so a test may use a few values instead of a full circle.
inline ORAntennaModelPtr makeAntenna(const QString& name, const QString& vendor, double gain,
                                     const QList<double>& horizontal, const QList<double>& vertical)
{
    auto antenna = ORAntennaModel::create();
    antenna->setName(name);
    antenna->setVendor(vendor);
    antenna->setGain(gain);
    antenna->setHorizontalDiagramValues(horizontal);
    antenna->setVerticalDiagramValues(vertical);
    return antenna;
}

}
