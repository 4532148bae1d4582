#include "ORRouterModels.h"

#include "BriskenFormatting.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {
const QString kDataKey = QStringLiteral("data");
}

ORRouterModelsPtr ORRouterModels::initWithData(const QByteArray& data)
{
    const auto root = ORCatalogueSupport::objectFromCatalogueData(data, "ORRouterModels::initWithData");
    if (!root)
        return nullptr;
    auto catalogue = std::make_shared<ORRouterModels>();
    catalogue->originalData_ = data;
    catalogue->version_ = ORCatalogueSupport::unsignedValue(root->value(QStringLiteral("JsonVersion"))).value_or(0);
    if (catalogue->version_ < kMinimumVersion)
        return nullptr;
    const QJsonValue vendors = root->value(QStringLiteral("Vendor"));
    if (!vendors.isArray())
        return nullptr;
    for (const QJsonValue& value : vendors.toArray()) {
        if (auto vendor = ORRouterVendor::initWithDictionary(value))
            catalogue->vendors_.append(std::move(vendor));
    }
    if (catalogue->vendors_.isEmpty())
        return nullptr;
    return catalogue;
}

ORRouterModelsPtr ORRouterModels::initWithContestOfFile(const QString& path)
{
    const auto data = ORCatalogueSupport::readFile(path, "ORRouterModels::initWithContestOfFile");
    return data ? initWithData(*data) : nullptr;
}

bool ORRouterModels::writeToFileAtPath(const QString& path, BriskenError* error) const
{
    if (originalData_.isEmpty())
        return false;
    // Bytes read plain are scrambled on the way out; bytes read scrambled go back unchanged.
    const bool plain = QJsonDocument::fromJson(originalData_).isObject();
    const QByteArray bytes = plain ? encryptData(originalData_, catalogueScramblerKey()) : originalData_;
    return ORCatalogueSupport::writeFileAtomically(path, bytes, error);
}

ORRouterModelPtr ORRouterModels::modelForId(quint64 modelId) const
{
    for (const auto& vendor : vendors_) {
        for (const auto& model : vendor->routers()) {
            if (model->modelId() == modelId)
                return model;
        }
    }
    return nullptr;
}

ORRouterVendorPtr ORRouterModels::vendorForModelId(quint64 modelId) const
{
    for (const auto& vendor : vendors_) {
        for (const auto& model : vendor->routers()) {
            if (model->modelId() == modelId)
                return vendor;
        }
    }
    return nullptr;
}

void ORRouterModels::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    if (!originalData_.isEmpty())
        coder.encodeData(kDataKey, originalData_);
}

ORRouterModelsPtr ORRouterModels::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    const QByteArray data = coder.decodeData(kDataKey);
    auto catalogue = initWithData(data);
    // An archive whose catalogue cannot be read still opens: the document then has none and the
    // application gives it its own.
    return catalogue ? catalogue : std::make_shared<ORRouterModels>();
}
