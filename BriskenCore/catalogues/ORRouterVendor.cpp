/*
 * Turns one vendor's JSON object into an ORRouterVendor, reading its models through ORRouterModel
 * and linking each one back to the vendor, and works out the name to show from the first model in
 * the list.
 */
#include "ORRouterVendor.h"

#include "BriskenLocalization.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>
#include <QJsonObject>

ORRouterVendorPtr ORRouterVendor::initWithDictionary(const QJsonValue& dictionary)
{
    if (!dictionary.isObject())
        return nullptr;
    const QJsonObject object = dictionary.toObject();
    auto vendor = std::make_shared<ORRouterVendor>();
    vendor->name_ = ORCatalogueSupport::stringValue(object.value(QStringLiteral("Name"))).value_or(QString());
    vendor->bssid_ = ORCatalogueSupport::stringValue(object.value(QStringLiteral("BSSID"))).value_or(QString());
    const QJsonValue models = object.value(QStringLiteral("Model"));
    if (models.isArray()) {
        for (const QJsonValue& value : models.toArray()) {
            if (auto model = ORRouterModel::initWithDictionary(value)) {
                // The link is set while `model` still holds the pointer; the move into the list
                // that follows leaves it empty.
                model->vendor_ = vendor;
                vendor->routers_.append(std::move(model));
            }
        }
    }
    return vendor;
}

QString ORRouterVendor::name() const
{
    if (!routers_.isEmpty() && routers_.first()->modelId() == ORRouterModel::kCustomModelId)
        return localizedString(QStringLiteral("PREDICTIVE_CUSTOM_ROUTER_VENDOR_NAME"), QStringLiteral("Custom"));
    return name_;
}
