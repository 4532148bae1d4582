#pragma once

#include "BriskenCoding.h"
#include "BriskenError.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLockedFields.h"
#include "ORAntennaModel.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class BriskenKeyedArchiver;
class BriskenRouter;
class WSNetwork;
class WSPath;

using BriskenRouterPtr = std::shared_ptr<BriskenRouter>;

// One radio of a planned access point in a planning snapshot. Radios that share a name form one
// access point. A router carries its settings (catalogue model, position in data coordinates,
// radio settings, antenna, height, name, description, whether it takes part in predictions) and
// the results others hang on it: the predicted loss raster of the propagation bridge, coverage
// outlines for the preview, and the network record the heat-map code reads.
//
// Every field is read and written whole under the router's own lock, so the bridge may write
// results while the heat-map thread reads them. Angles are radians, lengths metres, powers dBm.
class BriskenRouter : public BriskenCoding, public std::enable_shared_from_this<BriskenRouter>, private BriskenLockedFields {
public:
    using CodeList = QList<qint64>;
    using PathList = std::vector<std::shared_ptr<WSPath>>;
    // Coverage outlines: one list of closed paths per signal level of the preview.
    using IsolineList = std::vector<PathList>;

    // The clipboard type of copied access points.
    static const QString kPasteboardType;
    // Tolerances of isEqual.
    static constexpr double kAngleTolerance = 0.01;
    static constexpr double kPowerTolerance = 0.01;
    static constexpr double kHeightTolerance = 0.001;

    // Every number 0, every flag false, every reference absent.
    BriskenRouter();
    ~BriskenRouter() override;
    static BriskenRouterPtr create();

    // A new router with the settings (texts and lists copied) and the same antenna object; row
    // id, raster, outlines, rebuild flag and network record start afresh.
    BriskenRouterPtr copy() const;

    // Same model, texts (absent = empty), code lists (same count, each of ours in theirs),
    // channel, band, direction type, angles within 0.01, checked, centre channel, width, power
    // within 0.01, height within 0.001 and equal antennas. Position, row id and results play no
    // part.
    bool isEqual(const BriskenRouter* other) const;
    bool isEqual(const BriskenRouterPtr& other) const { return isEqual(other.get()); }

    // "a", "b", "g", "n", "ac", "ax", "be": the names of PHY codes 1 to 7.
    static QStringList allModesStrings();
    // Splits at "/" and looks each piece up exactly: a known name adds its code (repeats kept),
    // anything else adds 0 once.
    void setPHYModesFromString(const QString& text);
    // The codes setPHYModesFromString would set.
    static CodeList phyModesFromString(const QString& text);

    // --- settings
    quint64 modelId() const { return read(modelId_); }
    void setModelId(quint64 value) { write(modelId_, value); }
    QPointF position() const { return read(position_); }
    void setPosition(const QPointF& value) { write(position_, value); }
    QString name() const { return read(name_); }
    void setName(const QString& value) { write(name_, value); }
    QString ssid() const { return read(ssid_); }
    void setSsid(const QString& value) { write(ssid_, value); }
    // Six upper-case hexadecimal pairs joined by ":"; null when the router has none yet.
    QString bssid() const { return read(bssid_); }
    void setBssid(const QString& value) { write(bssid_, value); }
    std::optional<CodeList> securityModes() const { return read(securityModes_); }
    void setSecurityModes(std::optional<CodeList> value) { write(securityModes_, std::move(value)); }
    std::optional<CodeList> phyModes() const { return read(phyModes_); }
    void setPhyModes(std::optional<CodeList> value) { write(phyModes_, std::move(value)); }
    QString routerDescription() const { return read(routerDescription_); }
    void setRouterDescription(const QString& value) { write(routerDescription_, value); }
    quint64 channel() const { return read(channel_); }
    void setChannel(quint64 value) { write(channel_, value); }
    quint64 channelCenter() const { return read(channelCenter_); }
    void setChannelCenter(quint64 value) { write(channelCenter_, value); }
    // MHz, as the network record's frequency width.
    quint64 channelWidth() const { return read(channelWidth_); }
    void setChannelWidth(quint64 value) { write(channelWidth_, value); }
    double power() const { return read(power_); }
    void setPower(double value) { write(power_, value); }
    // 0 for 2.4 GHz, 1 for 5 GHz, 2 for 6 GHz.
    quint64 band() const { return read(band_); }
    void setBand(quint64 value) { write(band_, value); }
    // 0 omnidirectional, 1 directional.
    quint64 directionType() const { return read(directionType_); }
    void setDirectionType(quint64 value) { write(directionType_, value); }
    double directionAngle() const { return read(directionAngle_); }
    void setDirectionAngle(double value) { write(directionAngle_, value); }
    double verticalAngle() const { return read(verticalAngle_); }
    void setVerticalAngle(double value) { write(verticalAngle_, value); }
    bool checked() const { return read(checked_); }
    void setChecked(bool value) { write(checked_, value); }
    // Shared, usually a built-in antenna or the instance of the project's registry.
    ORAntennaModelPtr antenna() const { return read(antenna_); }
    void setAntenna(ORAntennaModelPtr value) { write(antenna_, std::move(value)); }
    double height() const { return read(height_); }
    void setHeight(double value) { write(height_, value); }
    quint64 dbId() const { return read(dbId_); }
    void setDbId(quint64 value) { write(dbId_, value); }

    // --- computed results
    // Loss in dB, signalLossDataWidth x signalLossDataHeight 32-bit floats row by row; null when
    // absent.
    QByteArray signalLossData() const { return read(signalLossData_); }
    void setSignalLossData(const QByteArray& value) { write(signalLossData_, value); }
    qint32 signalLossDataWidth() const { return read(signalLossDataWidth_); }
    void setSignalLossDataWidth(qint32 value) { write(signalLossDataWidth_, value); }
    qint32 signalLossDataHeight() const { return read(signalLossDataHeight_); }
    void setSignalLossDataHeight(qint32 value) { write(signalLossDataHeight_, value); }
    std::optional<IsolineList> isolines() const { return read(isolines_); }
    void setIsolines(std::optional<IsolineList> value) { write(isolines_, std::move(value)); }
    // The isolines, leaving none: for a caller that lets them go elsewhere.
    std::optional<IsolineList> takeIsolines()
    {
        std::lock_guard<std::mutex> lock(fieldsMutex());
        return std::exchange(isolines_, std::nullopt);
    }
    bool needRebuildData() const { return read(needRebuildData_); }
    // Drops the raster first, whatever the value, then stores the flag (size and outlines stay).
    // Whoever restores a saved state sets the flag before the raster.
    void setNeedRebuildData(bool value);
    // Lowers the flag once the outlines were made again. A raster present now was computed after
    // the flag went up (raising it dropped the one before), so it is of the radio as it is and
    // stays: a heat map built meanwhile keeps the values its pop-up and markers read.
    void clearNeedRebuildData();
    std::shared_ptr<WSNetwork> representingNetwork() const { return read(representingNetwork_); }
    void setRepresentingNetwork(std::shared_ptr<WSNetwork> value) { write(representingNetwork_, std::move(value)); }

    // --- archive and clipboard
    QString archiveClassName() const override { return QStringLiteral("BriskenRouter"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    // Missing keys read as 0, false or absent; the BSSID is normalised (absent when it cannot
    // be), and an antenna equal to a built-in one becomes that shared object.
    static BriskenRouterPtr initWithCoder(BriskenKeyedUnarchiver& coder);
    // Routers and antenna models: what a router archive may hold.
    static BriskenKeyedUnarchiver::AllowList archiveAllowList();

    static QStringList writableTypesForPasteboard();
    static QStringList readableTypesForPasteboard();
    // This router alone as the root of a keyed archive; none for another type.
    std::optional<QByteArray> pasteboardPropertyListForType(const QString& type) const;
    // The router of such data; none (logged, error filled) for another type, a damaged archive
    // or a root that is not a router.
    static BriskenRouterPtr initWithPasteboardPropertyList(const QByteArray& data, const QString& type,
                                                           BriskenError* error = nullptr);
    // The clipboard payload of a selection: one archive whose root is the list; empty bytes for
    // an empty selection.
    static QByteArray pasteboardDataForRouters(const QList<BriskenRouterPtr>& routers);
    // The routers of such a payload; none (and an error) unless the root is a non-empty list of
    // routers.
    static std::optional<QList<BriskenRouterPtr>> routersFromPasteboardData(const QByteArray& data,
                                                                            BriskenError* error = nullptr);

private:
    quint64 modelId_ = 0;
    QPointF position_;
    QString name_;
    QString ssid_;
    QString bssid_;
    std::optional<CodeList> securityModes_;
    std::optional<CodeList> phyModes_;
    QString routerDescription_;
    quint64 channel_ = 0;
    quint64 channelCenter_ = 0;
    quint64 channelWidth_ = 0;
    double power_ = 0;
    quint64 band_ = 0;
    quint64 directionType_ = 0;
    double directionAngle_ = 0;
    double verticalAngle_ = 0;
    bool checked_ = false;
    ORAntennaModelPtr antenna_;
    double height_ = 0;
    quint64 dbId_ = 0;

    QByteArray signalLossData_;
    qint32 signalLossDataWidth_ = 0;
    qint32 signalLossDataHeight_ = 0;
    std::optional<IsolineList> isolines_;
    bool needRebuildData_ = false;
    std::shared_ptr<WSNetwork> representingNetwork_;
};
