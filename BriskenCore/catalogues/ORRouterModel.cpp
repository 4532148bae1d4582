#include "ORRouterModel.h"

#include "BriskenLocalization.h"
#include "BriskenWiFi.h"
#include "ORAntennaModel.h"
#include "ORCatalogueSupport.h"
#include "ORRouterVendor.h"

#include <QJsonArray>

namespace {
const QString kIdKey = QStringLiteral("Id");
const QString kModelNameKey = QStringLiteral("Name");
const QString kModelPowerKey = QStringLiteral("Power");
const QString kSecurityKey = QStringLiteral("Security");
const QString kModelBandKey = QStringLiteral("Band");
const QString kModelChannelKey = QStringLiteral("Channel");
const QString kModeKey = QStringLiteral("Mode");

} // namespace

ORRouterModelPtr ORRouterModel::initWithDictionary(const QJsonValue& dictionary)
{
    if (!dictionary.isObject())
        return nullptr;
    const QJsonObject object = dictionary.toObject();
    const auto modelId = ORCatalogueSupport::unsignedValue(object.value(kIdKey));
    if (!modelId)
        return nullptr;
    auto model = std::make_shared<ORRouterModel>();
    model->modelId_ = *modelId;
    model->name_ = ORCatalogueSupport::stringValue(object.value(kModelNameKey)).value_or(QString());
    model->power_ = ORCatalogueSupport::doubleValue(object.value(kModelPowerKey)).value_or(kDefaultPower);
    if (const auto security = ORCatalogueSupport::stringList(object.value(kSecurityKey)); security && !security->isEmpty())
        model->securityModes_ = securityModesFromStrings(*security);
    const QJsonValue bands = object.value(kModelBandKey);
    if (bands.isObject())
        model->bands_ = bands.toObject();
    return model;
}

QJsonObject ORRouterModel::bandObject(quint64 band) const
{
    const QJsonValue value = bands_.value(QString::number(band));
    return value.isObject() ? value.toObject() : QJsonObject();
}

bool ORRouterModel::hasBand(quint64 band) const
{
    return bands_.contains(QString::number(band));
}

QList<quint64> ORRouterModel::supportedBands() const
{
    QList<quint64> result;
    for (quint64 band = 0; band <= 2; ++band) {
        if (hasBand(band))
            result.append(band);
    }
    return result;
}

std::optional<QList<int>> ORRouterModel::channelsForBand(quint64 band) const
{
    if (!hasBand(band))
        return std::nullopt;
    QList<int> channels;
    if (const auto listed = ORCatalogueSupport::integerList(bandObject(band).value(kModelChannelKey))) {
        for (qint64 channel : *listed) {
            if (channel > 0 && channel <= 0xFFFF)
                channels.append(int(channel));
        }
    }
    if (channels.isEmpty())
        return ::channelsForBand(int(band));
    return channels;
}

QList<quint64> ORRouterModel::channelWidthsForBand(quint64 band)
{
    switch (band) {
    case 0:
        return {20, 40};
    case 1:
    case 2:
        return {20, 40, 80, 160};
    default:
        return {};
    }
}

std::optional<QList<qint64>> ORRouterModel::phyModesForBand(quint64 band) const
{
    if (!hasBand(band))
        return std::nullopt;
    return phyModesFromStrings(ORCatalogueSupport::stringList(bandObject(band).value(kModeKey)).value_or(QList<QString>()));
}

QString ORRouterModel::defaultSSIDForBand(quint64 band) const
{
    QString name = name_;
    if (modelId_ == kCustomModelId)
        name = localizedString(QStringLiteral("PREDICTIVE_CUSTOM_ROUTER_VENDOR_NAME"), QStringLiteral("Custom"));
    return ssidForNameAndBand(name, band);
}

QString ORRouterModel::ssidForNameAndBand(const QString& name, quint64 band)
{
    static const char* const bandTexts[] = {"2.4", "5", "6"};
    if (band > 2)
        return name;
    const QString unit = localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz"));
    const QString bandText = QStringLiteral("%1 %2").arg(QString::fromLatin1(bandTexts[band]), unit);
    return QStringLiteral("%1, %2").arg(name, bandText);
}
