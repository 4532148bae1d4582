#pragma once

#include "ORAntennaModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class BriskenRouter;
class ORModelPresetRadio;
using ORModelPresetRadioPtr = std::shared_ptr<ORModelPresetRadio>;

// The settings of one radio (band) of a router-model preset.
class ORModelPresetRadio {
public:
    // The two below read and make planned access points, which live in the model above the
    // catalogues; they are defined there (model/ORModelPresetRouters.cpp).
    // The radio's settings of a planned access point; a default antenna is not kept but becomes
    // the direction type (1 directional, 0 omnidirectional). None for no access point.
    static ORModelPresetRadioPtr radioFromRouter(const BriskenRouter* router);
    // A new planned access point with these settings; without antenna it gets the default
    // antenna of its direction type.
    std::shared_ptr<BriskenRouter> routerFromRadio() const;
    // None for a value that is not an object; mistyped members read as absent.
    static ORModelPresetRadioPtr initWithInfo(const QJsonValue& info);
    QJsonObject radioInfo() const;
    // Same texts, band, flag and channels; power and angles within 0.01; equal code lists and
    // antennas (both absent or equal). The direction type plays no part.
    bool isEqual(const ORModelPresetRadio& other) const;

    QString ssid;
    QList<qint64> securityModes;
    quint64 channel = 0;
    quint64 channelCenter = 0;
    quint64 channelWidth = 0;
    double power = 0.0;
    quint64 band = 0;
    QList<qint64> phyModes;
    bool checked = false;
    double directionAngle = 0.0;
    double verticalAngle = 0.0;
    quint64 directionType = 0;
    ORAntennaModelPtr antenna;

private:
    // The antenna is the built-in one (the same object or an equal one).
    static bool isDefault(const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& builtIn);
};
