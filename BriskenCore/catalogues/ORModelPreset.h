#pragma once

#include "ORModelPresetRadio.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class BriskenRouter;
class ORRouterModel;
class ORModelPreset;
using ORModelPresetPtr = std::shared_ptr<ORModelPreset>;

// A named set of radio settings for one router model.
class ORModelPreset {
public:
    // The two below read and make planned access points, which live in the model above the
    // catalogues; they are defined there (model/ORModelPresetRouters.cpp).
    // The model of the first access point and one radio per access point, without a name; none
    // for an empty list.
    static ORModelPresetPtr presetFromRouters(const QList<std::shared_ptr<BriskenRouter>>& routers);
    // The model's default radio of each band it has, enabled.
    static ORModelPresetPtr presetFromModel(const ORRouterModel* model);
    // None for a value that is not an object. Preset-level "DirectionAngle" and "DirectionType"
    // replace those of every radio.
    static ORModelPresetPtr initWithInfo(const QJsonValue& info);
    QJsonObject presetInfo() const;
    // The same number of radios, each equal to a different radio of the other, in any order.
    bool isEqual(const ORModelPreset& other) const;

    QString name;
    quint64 modelId = 0;
    std::optional<QList<ORModelPresetRadioPtr>> radios;
};
