#include "ORModelPresetRadio.h"

#include "BriskenWiFi.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>

#include <cmath>

namespace {

constexpr double kTolerance = 0.01;

} // namespace

bool ORModelPresetRadio::isDefault(const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& builtIn)
{
    return antenna && builtIn && (antenna == builtIn || antenna->isEqual(builtIn));
}

ORModelPresetRadioPtr ORModelPresetRadio::initWithInfo(const QJsonValue& info)
{
    if (!info.isObject())
        return nullptr;
    using namespace ORCatalogueSupport;
    const QJsonObject o = info.toObject();
    auto radio = std::make_shared<ORModelPresetRadio>();
    radio->ssid = stringValue(o.value(QStringLiteral("SSID"))).value_or(QString());
    radio->band = unsignedValue(o.value(QStringLiteral("Type"))).value_or(0);
    radio->checked = o.value(QStringLiteral("IsChecked")).toBool(false);
    radio->power = doubleValue(o.value(QStringLiteral("Power"))).value_or(0.0);
    radio->channel = unsignedValue(o.value(QStringLiteral("Channel"))).value_or(0);
    radio->channelWidth = unsignedValue(o.value(QStringLiteral("ChannelWidth"))).value_or(0);
    radio->channelCenter = unsignedValue(o.value(QStringLiteral("ChannelCenter"))).value_or(0);
    if (const auto security = stringValue(o.value(QStringLiteral("Security"))))
        radio->securityModes = securityModesFromStrings({*security});
    if (const auto modes = stringList(o.value(QStringLiteral("Mode"))))
        radio->phyModes = phyModesFromStrings(*modes);
    const QJsonValue antenna = o.value(QStringLiteral("Antenna"));
    if (antenna.isObject())
        radio->antenna = ORAntennaModel::antennaModelWithDataDictionary(antenna);
    radio->directionAngle = doubleValue(o.value(QStringLiteral("DirectionAngle"))).value_or(0.0);
    radio->verticalAngle = doubleValue(o.value(QStringLiteral("VerticalAngle"))).value_or(0.0);
    radio->directionType = unsignedValue(o.value(QStringLiteral("DirectionType"))).value_or(0);
    return radio;
}

QJsonObject ORModelPresetRadio::radioInfo() const
{
    QJsonObject o;
    o.insert(QStringLiteral("SSID"), ssid.isNull() ? QString("") : ssid);
    o.insert(QStringLiteral("Type"), qint64(band));
    o.insert(QStringLiteral("IsChecked"), checked);
    o.insert(QStringLiteral("Power"), power);
    o.insert(QStringLiteral("Channel"), qint64(channel));
    o.insert(QStringLiteral("ChannelWidth"), qint64(channelWidth));
    o.insert(QStringLiteral("ChannelCenter"), qint64(channelCenter));
    if (securityModes.isEmpty()) {
        o.insert(QStringLiteral("Security"), QStringLiteral("Open"));
    } else if (const auto text = stringForDBSecurityMode(securityModes.first())) {
        o.insert(QStringLiteral("Security"), *text);
    }
    QJsonArray modes;
    for (qint64 mode : phyModes)
        if (const auto text = stringForPHYMode(quint64(mode)))
            modes.append(*text);
    o.insert(QStringLiteral("Mode"), modes);
    quint64 type = directionType;
    if (isDefault(antenna, ORAntennaModel::defaultDirectionalAntenna()))
        type = 1;
    else if (antenna && !isDefault(antenna, ORAntennaModel::defaultOmnidirectionalAntenna()))
        o.insert(QStringLiteral("Antenna"), antenna->dataDictionary());
    o.insert(QStringLiteral("DirectionAngle"), directionAngle);
    o.insert(QStringLiteral("VerticalAngle"), verticalAngle);
    o.insert(QStringLiteral("DirectionType"), qint64(type));
    return o;
}

bool ORModelPresetRadio::isEqual(const ORModelPresetRadio& other) const
{
    const bool antennas = (!antenna && !other.antenna) || (antenna && other.antenna && antenna->isEqual(other.antenna));
    return ssid == other.ssid && band == other.band && checked == other.checked && channel == other.channel &&
           channelWidth == other.channelWidth && channelCenter == other.channelCenter &&
           std::fabs(power - other.power) < kTolerance &&
           std::fabs(directionAngle - other.directionAngle) < kTolerance &&
           std::fabs(verticalAngle - other.verticalAngle) < kTolerance && securityModes == other.securityModes &&
           phyModes == other.phyModes && antennas;
}
