#include "ORModelPreset.h"

#include "ORCatalogueSupport.h"
#include "ORRouterModel.h"

#include <QJsonArray>

#include <vector>

ORModelPresetPtr ORModelPreset::initWithInfo(const QJsonValue& info)
{
    if (!info.isObject())
        return nullptr;
    using namespace ORCatalogueSupport;
    const QJsonObject o = info.toObject();
    auto preset = std::make_shared<ORModelPreset>();
    preset->name = stringValue(o.value(QStringLiteral("Name"))).value_or(QString());
    preset->modelId = unsignedValue(o.value(QStringLiteral("ModelId"))).value_or(0);
    const auto angle = doubleValue(o.value(QStringLiteral("DirectionAngle")));
    const auto type = unsignedValue(o.value(QStringLiteral("DirectionType")));
    QList<ORModelPresetRadioPtr> radios;
    for (const QJsonValue& entry : o.value(QStringLiteral("Bands")).toArray()) {
        auto radio = ORModelPresetRadio::initWithInfo(entry);
        if (!radio)
            continue;
        if (angle)
            radio->directionAngle = *angle;
        if (type) {
            radio->directionType = *type;
            if (!radio->antenna)
                radio->antenna = *type != 0 ? ORAntennaModel::defaultDirectionalAntenna()
                                            : ORAntennaModel::defaultOmnidirectionalAntenna();
        }
        radios.append(radio);
    }
    if (!radios.isEmpty())
        preset->radios = radios;
    return preset;
}

QJsonObject ORModelPreset::presetInfo() const
{
    QJsonArray bands;
    for (const auto& radio : radios.value_or(QList<ORModelPresetRadioPtr>()))
        if (radio)
            bands.append(radio->radioInfo());
    return QJsonObject {{QStringLiteral("Name"), name.isNull() ? QString("") : name},
                        {QStringLiteral("ModelId"), qint64(modelId)},
                        {QStringLiteral("Bands"), bands}};
}

bool ORModelPreset::isEqual(const ORModelPreset& other) const
{
    if (!radios || !other.radios || radios->size() != other.radios->size())
        return false;
    std::vector<bool> used(size_t(other.radios->size()), false);
    for (const auto& radio : *radios) {
        bool paired = false;
        for (qsizetype j = 0; j < other.radios->size() && !paired; ++j) {
            const auto& candidate = other.radios->at(j);
            if (!used[size_t(j)] && radio && candidate && radio->isEqual(*candidate)) {
                used[size_t(j)] = true;
                paired = true;
            }
        }
        if (!paired)
            return false;
    }
    return true;
}
