/*
 * Reads one wall material from JSON and finds the text to show for it. initWithDictionary puts
 * defaults in fields it cannot read, so only a value that is not an object fails. name() then
 * combines the id and the English name kept by that step, the id choosing the string-table key
 * where it has a fixed one.
 */
#include "ORWallMaterial.h"

#include "BriskenLocalization.h"
#include "ORCatalogueSupport.h"

#include <array>

ORWallMaterialPtr ORWallMaterial::initWithDictionary(const QJsonValue& dictionary)
{
    if (!dictionary.isObject())
        return nullptr;
    const QJsonObject object = dictionary.toObject();
    auto material = std::make_shared<ORWallMaterial>();
    material->materialId_ = ORCatalogueSupport::unsignedValue(object.value(QStringLiteral("Id"))).value_or(0);
    material->absorption_ = ORCatalogueSupport::doubleValue(object.value(QStringLiteral("Absorption"))).value_or(0);
    material->reflection_ = ORCatalogueSupport::doubleValue(object.value(QStringLiteral("Reflection"))).value_or(0);
    // A "Name" that is neither text nor object leaves nameKey_ null, and name() then returns null
    // whatever the id.
    const QJsonValue name = object.value(QStringLiteral("Name"));
    if (name.isString()) {
        material->nameKey_ = name.toString();
    } else if (name.isObject()) {
        material->names_ = name.toObject();
        material->nameKey_ = ORCatalogueSupport::stringValue(material->names_->value(QStringLiteral("en"))).value_or(QString());
    }
    material->types_ = ORCatalogueSupport::integerList(object.value(QStringLiteral("Type"))).value_or(QList<qint64>());
    return material;
}

QString ORWallMaterial::localizationKeyForId(quint64 materialId)
{
    static const std::array<const char*, 22> keys = {
        "Aluminium", "Iron", "Brick", "Wood", "Glass", "DrywallOrGypsumBoard", "Thermoblock", "ConcreteBlocks",
        "Bamboo", "PlasterAndLathWood", "PlasterAndLathMetal", "Concrete", "Stucco", "Tiles", "VinylSiding",
        "FiberCementPanels", "Stone", "EarthOrMud", "Bookshelves", "RetailShelving", "OfficeShelving",
        "WarehouseShelving",
    };
    // Ids count from 1 and the table from 0: id 12 reads keys[11], "Concrete". Id 0, which a
    // missing "Id" becomes, has to stop here, as subtracting 1 from it would wrap round.
    if (materialId < 1 || materialId > keys.size())
        return QString();
    return QString::fromLatin1(keys[materialId - 1]);
}

QString ORWallMaterial::name() const
{
    if (nameKey_.isEmpty())
        return QString();
    const QString key = localizationKeyForId(materialId_);
    return localizedString(key.isNull() ? nameKey_ : key, nameKey_);
}
