/*
 * Loads the wall-material list from JSON bytes, answers lookups by id and by wall kind, and offers
 * the same answers through the interface zones use. File reading and unarchiving both end in
 * initWithData, which keeps the raw bytes beside the parsed materials; writing and archiving use
 * those bytes alone. The nested Catalog holds no data of its own: it asks its owner and converts
 * each result with entryForMaterial.
 */
#include "ORWallMaterials.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>

namespace {
const QString kMaterialsDataKey = QStringLiteral("data");
}

// The catalogue as the zone sees it when it matches wall materials.
class ORWallMaterials::Catalog : public BriskenWallMaterialCatalog {
public:
    explicit Catalog(const ORWallMaterials& owner)
        : owner_(owner)
    {
    }
    std::optional<BriskenWallMaterialEntry> materialForId(qint64 materialId) const override
    {
        // Zone ids are signed and catalogue ids are not; without this test -1 would be looked up
        // as 18446744073709551615.
        if (materialId < 0)
            return std::nullopt;
        const auto material = owner_.materialForId(quint64(materialId));
        if (!material)
            return std::nullopt;
        return entryForMaterial(*material);
    }
    QList<BriskenWallMaterialEntry> materialsForType(quint64 type) const override
    {
        QList<BriskenWallMaterialEntry> result;
        for (const auto& material : owner_.materialsForType(type))
            result.append(entryForMaterial(*material));
        return result;
    }

private:
    const ORWallMaterials& owner_;
};

// The Catalog gets a reference to an object still under construction, so its constructor may bind
// it but not read through it. The unique_ptr member makes this class uncopyable, so no copy can
// carry a Catalog that refers to another owner.
ORWallMaterials::ORWallMaterials()
    : catalog_(std::make_unique<Catalog>(*this))
{
}

// Defined here because unique_ptr needs the complete Catalog type to delete it, and the header
// only declares that class.
ORWallMaterials::~ORWallMaterials() = default;

ORWallMaterialsPtr ORWallMaterials::initWithData(const QByteArray& data)
{
    const auto root = ORCatalogueSupport::objectFromCatalogueData(data, "ORWallMaterials::initWithData");
    if (!root)
        return nullptr;
    auto catalogue = std::make_shared<ORWallMaterials>();
    catalogue->originalData_ = data;
    catalogue->version_ = ORCatalogueSupport::unsignedValue(root->value(QStringLiteral("JsonVersion"))).value_or(0);
    catalogue->versionWithoutConfirmation_ =
        ORCatalogueSupport::unsignedValue(root->value(QStringLiteral("NeedConfirmationIfVersionLess"))).value_or(0);
    const QJsonValue materials = root->value(QStringLiteral("Material"));
    if (!materials.isArray())
        return nullptr;
    for (const QJsonValue& value : materials.toArray()) {
        // An entry that is not an object is dropped without failing the rest. An object with no
        // readable fields still counts as a material, with id 0.
        if (auto material = ORWallMaterial::initWithDictionary(value))
            catalogue->materials_.append(std::move(material));
    }
    if (catalogue->materials_.isEmpty())
        return nullptr;
    return catalogue;
}

ORWallMaterialsPtr ORWallMaterials::initWithContestOfFile(const QString& path)
{
    const auto data = ORCatalogueSupport::readFile(path, "ORWallMaterials::initWithContestOfFile");
    return data ? initWithData(*data) : nullptr;
}

bool ORWallMaterials::writeToFileAtPath(const QString& path, BriskenError* error) const
{
    if (originalData_.isEmpty())
        return false;
    return ORCatalogueSupport::writeFileAtomically(path, originalData_, error);
}

ORWallMaterialPtr ORWallMaterials::materialForId(quint64 materialId) const
{
    for (const auto& material : materials_) {
        if (material->materialId() == materialId)
            return material;
    }
    return nullptr;
}

QList<ORWallMaterialPtr> ORWallMaterials::materialsForType(quint64 type) const
{
    QList<ORWallMaterialPtr> result;
    for (const auto& material : materials_) {
        if (material->types().contains(qint64(type)))
            result.append(material);
    }
    return result;
}

const BriskenWallMaterialCatalog& ORWallMaterials::wallCatalog() const
{
    return *catalog_;
}

std::shared_ptr<const BriskenWallMaterialCatalog> ORWallMaterials::wallCatalogOf(const ORWallMaterialsPtr& materials)
{
    if (!materials)
        return nullptr;
    // The aliasing constructor points at the Catalog but shares the reference count of the whole
    // catalogue, which has to stay alive because the Catalog reads through owner_.
    return std::shared_ptr<const BriskenWallMaterialCatalog>(materials, &materials->wallCatalog());
}

BriskenWallMaterialEntry ORWallMaterials::entryForMaterial(const ORWallMaterial& material)
{
    BriskenWallMaterialEntry entry;
    entry.materialId = qint64(material.materialId());
    for (qint64 type : material.types()) {
        // Negative kinds are left out, because the cast would turn -1 into a huge unsigned kind.
        if (type >= 0)
            entry.types.append(quint64(type));
    }
    entry.reflection = material.reflection();
    entry.absorption = material.absorption();
    return entry;
}

void ORWallMaterials::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    // A catalogue without bytes, such as the one initWithCoder falls back to, leaves the key out
    // of the archive.
    if (!originalData_.isEmpty())
        coder.encodeData(kMaterialsDataKey, originalData_);
}

ORWallMaterialsPtr ORWallMaterials::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto catalogue = initWithData(coder.decodeData(kMaterialsDataKey));
    // See ORRouterModels::initWithCoder: an unreadable catalogue decodes as an empty one.
    return catalogue ? catalogue : std::make_shared<ORWallMaterials>();
}
