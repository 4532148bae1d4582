/*
 * Builds small survey plans in code and stands between the bridge and the prediction engine, so
 * that tests can check both results and engine calls. The helper functions make zones, walls,
 * access points and catalogues, and planOn joins them into the active plan of a zone.
 * RecordingEngine logs calls as text and then either forwards them to the real engine or answers
 * with fixed values. Its log is guarded by a mutex, while its counters and the progress recorder
 * are not. A hook that should see an engine start has to be set before the calculation runs.
 */
#pragma once
// Planning buildings built in code, and an engine that records the bridge's calls.

#include "BriskenFloorOverlap.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenWall.h"
#include "ORPredictionEngine.h"
#include "ORPredictiveWrapper.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"
#include "WSPath.h"
#include "WSPoint.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace bridgetest {

// A zone of width x height metres (10 map pixels a metre).
inline BriskenSurveyZonePtr makeZone(const QString& name, double width, double height, double levelHeight = 3.0)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    // At 10 pixels a metre and a scale of 0.1, a 10 x 6 m zone is a 100 x 60 image. The conversion
    // cuts off fractions, so sizes should be multiples of 0.1 m.
    QImage image(int(width * 10), int(height * 10), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    zone->setScale(0.1);
    zone->setHeight(levelHeight);
    return zone;
}

inline BriskenWallPtr makeWall(QPointF a, QPointF b, double width, double absorption, double reflection,
                               quint64 type = BriskenWall::TypeWall, qint64 material = 0)
{
    auto wall = BriskenWall::createBetween(a, b, width, type);
    wall->setAbsorption(absorption);
    wall->setReflection(reflection);
    // Material 0 means none, so the absorption and reflection set above count. With a material
    // number, the catalogue given to the bridge decides and these two values are ignored.
    wall->setMaterial(material);
    return wall;
}

inline BriskenRouterPtr makeRouter(QPointF position, double power = 20.0, quint64 band = 0, double height = 2.5)
{
    auto router = BriskenRouter::create();
    router->setPosition(position);
    router->setPower(power);
    router->setBand(band);
    router->setHeight(height);
    // The bridge passes over access points that are not checked, so they are switched on here and
    // a test that wants one skipped turns it off again.
    router->setChecked(true);
    return router;
}

// Planning snapshot of a zone, made active, holding the given access points.
inline std::shared_ptr<BriskenPredictiveSnapshot> planOn(const BriskenSurveyZonePtr& zone,
                                                          const QList<BriskenRouterPtr>& routers)
{
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(QStringLiteral("Plan"));
    snapshot->setIsPredictive(true);
    // The snapshot is added to the zone before it becomes the active one. The access points
    // follow, so an empty list still leaves an active plan behind.
    zone->addSnapshot(snapshot);
    zone->setActiveSnapshot(snapshot);
    for (const auto& r : routers) snapshot->addRouter(r);
    return snapshot;
}

inline ORWallMaterialsPtr materials()
{
    // The numbers 3 and 5 are what walls refer to. Any other, such as the 99 used for an unknown
    // material, finds no entry.
    const QJsonArray list {
        QJsonObject {{"Id", 3}, {"Name", "Brick"}, {"Absorption", 4.0}, {"Reflection", 0.3}, {"Type", QJsonArray {1}}},
        QJsonObject {{"Id", 5}, {"Name", "Glass"}, {"Absorption", 2.4}, {"Reflection", 0.43}, {"Type", QJsonArray {1, 2, 3}}},
    };
    return ORWallMaterials::initWithData(
        QJsonDocument(QJsonObject {{"JsonVersion", 3}, {"Material", list}}).toJson(QJsonDocument::Compact));
}

inline ORRouterModelsPtr models()
{
    const QJsonObject band {{"Channel", QJsonArray {1, 6, 11}}, {"Mode", QJsonArray {"n"}}};
    // Model 7 is the single entry, with a power of 17, so a test that asks for model 8 exercises
    // the unknown case.
    const QJsonArray list {QJsonObject {{"Id", 7}, {"Name", "Seven"}, {"Power", 17}, {"Band", QJsonObject {{"0", band}}}}};
    const QJsonObject root {{"JsonVersion", 7}, {"Vendor", QJsonArray {QJsonObject {{"Name", "Acme"}, {"BSSID", "0A:BB:CC"}, {"Model", list}}}}};
    return ORRouterModels::initWithData(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Forwards to the real engine (or, with `fake`, to nothing) and writes down every call.
class RecordingEngine : public ORPredictionEngine {
public:
    explicit RecordingEngine(bool fake = false) : fake_(fake) {}

    void* CreateMap(float w, float h, float c) override
    {
        note(QStringLiteral("CreateMap %1 %2 %3").arg(w).arg(h).arg(c));
        // Fake floor numbers start again at 0 for each new context, as callers expect the first
        // AddFloor to return 0. The counter is shared, so fake contexts have to be filled one
        // after the other.
        floors_ = 0;
        return fake_ ? newFake() : ORPredictionEngine::CreateMap(w, h, c);
    }
    void* CreateMapRadiantZone(float w, float h, float c) override
    {
        note(QStringLiteral("CreateMapRadiantZone %1 %2 %3").arg(w).arg(h).arg(c));
        floors_ = 0;
        return fake_ ? newFake() : ORPredictionEngine::CreateMapRadiantZone(w, h, c);
    }
    void FreeContext(void* c) override
    {
        note(QStringLiteral("FreeContext"));
        if (!fake_) ORPredictionEngine::FreeContext(c);
    }
    // Goes to the real engine even in fake mode, because the fake maps and outlines are real
    // arrays that must be released. It leaves no entry in the log.
    void FreeMap(void* c, float* m) override { ORPredictionEngine::FreeMap(c, m); }
    void ClearMap(void* c) override
    {
        note(QStringLiteral("ClearMap"));
        if (!fake_) ORPredictionEngine::ClearMap(c);
    }
    intptr_t AddFloor(void* c, float h) override
    {
        note(QStringLiteral("AddFloor %1").arg(h));
        // Returns the number before counting up, so floors are 0, 1, 2 in the order they are
        // added.
        return fake_ ? floors_++ : ORPredictionEngine::AddFloor(c, h);
    }
    void AddWall(void* c, intptr_t f, float x1, float y1, float x2, float y2, float sw, float ew, float angle, float a,
                 float r) override
    {
        note(QStringLiteral("AddWall %1 %2,%3 %4,%5 w %6 %7 curve %8 abs %9 refl %10")
                 .arg(f).arg(x1).arg(y1).arg(x2).arg(y2).arg(sw).arg(ew).arg(angle).arg(a).arg(r));
        if (!fake_) ORPredictionEngine::AddWall(c, f, x1, y1, x2, y2, sw, ew, angle, a, r);
    }
    void AddWallPolygon(void* c, intptr_t f, const float* p, int n, float a, float r) override
    {
        QStringList points;
        // The count is in floats, not in corners: a rectangle arrives as 8 numbers, x and y in
        // turn.
        for (int i = 0; i < n; ++i) points << QString::number(p[i]);
        note(QStringLiteral("AddWallPolygon %1 [%2] abs %3 refl %4").arg(f).arg(points.join(' ')).arg(a).arg(r));
        if (!fake_) ORPredictionEngine::AddWallPolygon(c, f, p, n, a, r);
    }
    void SetReflactoinLevel(void* c, int l) override
    {
        note(QStringLiteral("SetReflactoinLevel %1").arg(l));
        if (!fake_) ORPredictionEngine::SetReflactoinLevel(c, l);
    }
    void SetLfFunc(void* c, int m) override
    {
        note(QStringLiteral("SetLfFunc %1").arg(m));
        if (!fake_) ORPredictionEngine::SetLfFunc(c, m);
    }
    void SetInvestigateThreads(void* c, int t) override
    {
        note(QStringLiteral("SetInvestigateThreads %1").arg(t));
        if (!fake_) ORPredictionEngine::SetInvestigateThreads(c, t);
    }
    void SetDirectionalChart(void* c, bool h, int angle, const float* v, int n) override
    {
        // Logs how many values the chart has but not the values themselves.
        note(QStringLiteral("SetDirectionalChart %1 %2 %3").arg(h ? "horizontal" : "vertical").arg(angle).arg(n));
        if (!fake_) ORPredictionEngine::SetDirectionalChart(c, h, angle, v, n);
    }
    void SetDefaultChart(void* c, int az, int tilt, float scale) override
    {
        note(QStringLiteral("SetDefaultChart %1 %2 %3").arg(az).arg(tilt).arg(scale));
        if (!fake_) ORPredictionEngine::SetDefaultChart(c, az, tilt, scale);
    }
    bool SetInvestigateArea(void* c, float x1, float y1, float x2, float y2) override
    {
        note(QStringLiteral("SetInvestigateArea %1,%2 %3,%4").arg(x1).arg(y1).arg(x2).arg(y2));
        // In fake mode the area is accepted without asking the real engine, since the left side
        // already decides the result.
        return fake_ || ORPredictionEngine::SetInvestigateArea(c, x1, y1, x2, y2);
    }
    void SetMaxLevelOfSignal(void* c, float l) override
    {
        note(QStringLiteral("SetMaxLevelOfSignal %1").arg(l));
        if (!fake_) ORPredictionEngine::SetMaxLevelOfSignal(c, l);
    }
    bool SetRadiantResolution(void* c, int rays) override
    {
        note(QStringLiteral("SetRadiantResolution %1").arg(rays));
        return fake_ || ORPredictionEngine::SetRadiantResolution(c, rays);
    }
    int SetRadiantZones(void* c, const float* levels, int n) override
    {
        QStringList list;
        for (int i = 0; i < n; ++i) list << QString::number(levels[i]);
        note(QStringLiteral("SetRadiantZones [%1]").arg(list.join(' ')));
        return fake_ ? 1 : ORPredictionEngine::SetRadiantZones(c, levels, n);
    }
    void StartInvestigate(void* c, intptr_t t, intptr_t s, float x, float y, float z, float ch, float f, float d) override
    {
        note(QStringLiteral("StartInvestigate %1 %2 %3,%4 z %5 %6 %7 %8").arg(t).arg(s).arg(x).arg(y).arg(z).arg(ch).arg(f).arg(d));
        // The hook runs after the call is logged and before any computing, so a flag it sets is up
        // during this start. The count goes up just when a hook is set, and clear() does not reset
        // it.
        if (onStart) onStart(startCount_++);
        if (!fake_) ORPredictionEngine::StartInvestigate(c, t, s, x, y, z, ch, f, d);
    }
    void CancelInvestigate(void* c) override
    {
        if (!fake_) ORPredictionEngine::CancelInvestigate(c);
    }
    float* GetMapArea(void* c, float x1, float y1, float x2, float y2, int* w, int* h) override
    {
        // The fake map ignores the requested area: 3 cells wide, 2 high, with the values 1 to 6.
        // The caller owns the array and gives it back through FreeMap.
        if (!fake_) return ORPredictionEngine::GetMapArea(c, x1, y1, x2, y2, w, h);
        *w = 3;
        *h = 2;
        return new float[6] {1, 2, 3, 4, 5, 6};
    }
    float* GetRadiantZonePolygon(void* c, float level, bool escape, int index, int* count) override
    {
        if (!fake_) return ORPredictionEngine::GetRadiantZonePolygon(c, level, escape, index, count);
        *count = 0;
        // One outline of each kind exists for a level, and null for the next index ends the
        // caller's search. The count is already 0 by then.
        if (index > 0) return nullptr;
        // Both turning the wrong way round for the bridge, which must reverse them.
        const std::vector<float> fill = {1, 1, 1, 5, 5, 5, 5, 1};
        // Lies inside the fill: it spans 2 to 4 and the fill 1 to 5. The escape argument picks
        // between the two.
        const std::vector<float> hole = {2, 2, 4, 2, 4, 4, 2, 4};
        const std::vector<float>& p = escape ? hole : fill;
        // The caller gets its own copy, since the vectors end with this call. The count reported
        // with it is in points, so 8 floats make 4.
        float* out = new float[p.size()];
        std::copy(p.begin(), p.end(), out);
        *count = int(p.size() / 2);
        return out;
    }

    QStringList calls() const
    {
        // Hands out a copy made under the lock, so the caller can go through it while the engine
        // goes on logging.
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    QStringList callsStartingWith(const QString& prefix) const
    {
        // Compares plain text beginnings: "AddWall " with its space leaves out AddWallPolygon,
        // whereas "CreateMap" also finds CreateMapRadiantZone.
        QStringList out;
        for (const QString& c : calls())
            if (c.startsWith(prefix)) out << c;
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Empties the log and nothing else; the counters for floors, contexts and starts keep
        // their values.
        calls_.clear();
    }
    // Called on the thread that starts the engine and without the lock held, so it may read the
    // log itself.
    std::function<void(int)> onStart;

private:
    void note(const QString& call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_ << call;
    }
    // Gives the address of one of four bytes as a context. It is not null and differs between
    // neighbouring contexts, but the fifth gets the address of the first again. Fake calls do not
    // look at what it points to.
    void* newFake() { return &fakeContexts_[contexts_++ % 4]; }

    const bool fake_;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    QStringList calls_;
    intptr_t floors_ = 0;
    int contexts_ = 0;
    int startCount_ = 0;
    char fakeContexts_[4] = {};
};

class RecordingProgress : public ORPredictiveProgressDelegate {
public:
    // Adds without a lock, so reports must not arrive from two threads at once. The order of the
    // values is the order of the calls, which the tests compare.
    void progressChanged(double percent) override { values.push_back(percent); }
    std::vector<double> values;
};

} // namespace bridgetest
