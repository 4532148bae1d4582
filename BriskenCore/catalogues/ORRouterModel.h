#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class BriskenRouter;
class ORRouterModel;
class ORRouterVendor;

using ORRouterModelPtr = std::shared_ptr<ORRouterModel>;

// One access-point model of the router-model catalogue: its transmit power, the security modes
// it supports and, per band ("0" 2.4 GHz, "1" 5 GHz, "2" 6 GHz), its channels and PHY modes.
// Read once from the catalogue and never changed afterwards.
class ORRouterModel {
public:
    // The id of the user's custom model.
    static constexpr quint64 kCustomModelId = 1;
    // Transmit power of a model that names none, dBm.
    static constexpr double kDefaultPower = 20.0;

    // None when "Id" is missing or not a whole number of the right range; other values of the
    // wrong type read as absent (power 20, no security modes, no bands).
    static ORRouterModelPtr initWithDictionary(const QJsonValue& dictionary);

    quint64 modelId() const { return modelId_; }
    QString name() const { return name_; }
    double power() const { return power_; }
    QList<qint64> securityModes() const { return securityModes_; }
    // The "Band" object as read.
    QJsonObject bands() const { return bands_; }
    // The vendor that lists the model; none once the catalogue is gone.
    std::shared_ptr<ORRouterVendor> vendor() const { return vendor_.lock(); }

    bool hasBand(quint64 band) const;
    // The bands 0, 1, 2 the model has, ascending.
    QList<quint64> supportedBands() const;
    // None without the band; the band's "Channel" list, or every channel of the band when the
    // list is empty or absent.
    std::optional<QList<int>> channelsForBand(quint64 band) const;
    // 20/40 on 2.4 GHz, 20/40/80/160 on 5 and 6 GHz, nothing otherwise; the same for every model.
    static QList<quint64> channelWidthsForBand(quint64 band);
    // None without the band; the PHY codes of the band's "Mode" list.
    std::optional<QList<qint64>> phyModesForBand(quint64 band) const;
    // "Name, 5 GHz" (the unit in the user's language); the custom model uses the localised
    // custom name; for a band above 2 the name alone.
    QString defaultSSIDForBand(quint64 band) const;
    // "<name>, <band text>" for bands 0 to 2 ("2.4 GHz", "5 GHz", "6 GHz" with the localised unit);
    // the name alone for any other band.
    static QString ssidForNameAndBand(const QString& name, quint64 band);

    // The two below make and change planned access points, which live in the model above the
    // catalogues; they are defined there (model/ORRouterModelRouters.cpp).
    // Gives the access point the model's defaults for the access point's band: SSID, first
    // channel (width 20, centre = channel), power - 5 dB, WPA2 Personal when offered (else the
    // last mode, else open), the band's last PHY mode, enabled.
    void setDefaultSettingsForRouter(BriskenRouter& router) const;
    // A new access point of this model on the band with the defaults above and the built-in
    // antenna matching its direction type.
    std::shared_ptr<BriskenRouter> defaultRouterForBand(quint64 band) const;

private:
    friend class ORRouterVendor;
    QJsonObject bandObject(quint64 band) const;

    quint64 modelId_ = 0;
    QString name_;
    double power_ = kDefaultPower;
    QList<qint64> securityModes_;
    QJsonObject bands_;
    std::weak_ptr<ORRouterVendor> vendor_;
};
