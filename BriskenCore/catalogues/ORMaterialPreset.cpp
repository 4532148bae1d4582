#include "ORMaterialPreset.h"

#include "ORCatalogueSupport.h"

ORMaterialPresetPtr ORMaterialPreset::create(const QString& name, quint64 type, double absorption, double reflection)
{
    auto preset = std::make_shared<ORMaterialPreset>();
    preset->name = name;
    preset->type = type;
    preset->absorption = absorption;
    preset->reflection = reflection;
    return preset;
}

ORMaterialPresetPtr ORMaterialPreset::initWithInfo(const QJsonValue& info)
{
    if (!info.isObject())
        return nullptr;
    const QJsonObject object = info.toObject();
    auto preset = std::make_shared<ORMaterialPreset>();
    preset->name = ORCatalogueSupport::stringValue(object.value(QStringLiteral("Name"))).value_or(QString());
    preset->type = ORCatalogueSupport::unsignedValue(object.value(QStringLiteral("Type"))).value_or(0);
    preset->absorption = ORCatalogueSupport::doubleValue(object.value(QStringLiteral("Absorption"))).value_or(0.0);
    preset->reflection = ORCatalogueSupport::doubleValue(object.value(QStringLiteral("Reflection"))).value_or(0.0);
    return preset;
}

QJsonObject ORMaterialPreset::presetInfo() const
{
    return QJsonObject {{QStringLiteral("Name"), name},
                        {QStringLiteral("Type"), qint64(type)},
                        {QStringLiteral("Absorption"), absorption},
                        {QStringLiteral("Reflection"), reflection}};
}
