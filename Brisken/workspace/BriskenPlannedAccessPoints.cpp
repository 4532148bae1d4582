/*
 * Decides the names and places of planned access points, the meaning of key presses, and the JSON
 * form in which radios travel through the clipboard. The functions share no state: they work from
 * the snapshot, catalogue and radios passed in and hand back a result, and adding it to the
 * snapshot is left to the caller. A copy is made by cloning the radios, then finding one free name
 * and one vacant place for the whole group. A pasted payload is read radio by radio into new
 * objects through a fault-collecting reader, and the list is handed out only when no radio had a
 * fault.
 */
#include "BriskenPlannedAccessPoints.h"

#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenWiFi.h"
#include "ORAntennaModel.h"
#include "ORModelPreset.h"
#include "ORRouterModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace BriskenPlannedAccessPoints {

namespace {

// The reader compares format and version for equality, so after a change to either, payloads
// written with the earlier value are refused.
const QString kPayloadFormat = QStringLiteral("BriskenPlannedAccessPoints");
constexpr int kPayloadVersion = 1;
// Counts QString's UTF-16 units and bounds the access point name, the SSID and the antenna name
// when a payload is read.
constexpr qsizetype kTextLimit = 32;
constexpr qsizetype kMaxRadios = 64;
constexpr qsizetype kMaxPatternValues = 4096;

QString customModelName()
{
    return localizedString(QStringLiteral("CUSTOM_PRESET_DEFAULT_NAME"), QStringLiteral("Custom model"));
}

// "Vendor Model", the custom model's own name, or "Custom model".
QString defaultNameForModel(const ORRouterModel* model, const ORModelPreset* preset)
{
    // With no model the preset is not looked at, even if one is given.
    if (!model)
        return customModelName();
    if (model->modelId() == ORRouterModel::kCustomModelId)
        return preset && !preset->name.isEmpty() ? preset->name : customModelName();
    // A model without a vendor leaves a leading space in the pattern, which trimmed() takes off: "
    // X1" becomes "X1".
    const auto vendor = model->vendor();
    return QStringLiteral("%1 %2").arg(vendor ? vendor->name() : QString(), model->name()).trimmed();
}

// Taking out the radios' own names lets an access point keep its name: accepting "Lobby" unchanged
// for the radios of "Lobby" would otherwise count as a clash and come back numbered. Unnamed
// radios take nothing out, which copiesForPlacement relies on.
QStringList usedNamesWithout(const BriskenPredictiveSnapshot& snapshot, const QList<BriskenRouterPtr>& routers)
{
    QStringList used = snapshot.allRoutersNames();
    for (const BriskenRouterPtr& router : routers) {
        if (router && !router->name().isEmpty())
            used.removeAll(router->name());
    }
    return used;
}

// An absent list and an empty one both become an empty array, so the reader cannot tell them
// apart.
QJsonArray codes(const std::optional<QList<qint64>>& list)
{
    QJsonArray array;
    for (qint64 code : list.value_or(QList<qint64>()))
        array.append(code);
    return array;
}

// Reading the payload: each accessor records the first fault and answers a harmless value, so
// the reader runs straight through and the caller refuses the whole payload at the end.
class Reader {
public:
    QString fault;

    // Later faults are dropped because they may only follow from the first: a bad band reads as 0,
    // and the channel is then checked against the wrong band.
    void fail(const QString& what)
    {
        if (fault.isEmpty())
            fault = what;
    }
    // Both limits are allowed values. A missing key reads as undefined, which is not a number, so
    // each numeric field is required. The answer on a fault is the lower limit, which keeps later
    // conversions in range.
    double number(const QJsonObject& object, const char* key, double low, double high)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() < low || value.toDouble() > high) {
            fail(localized("PASTE_AP_FIELD_NOT_NUMBER_REASON_TEMPLATE", "\"%1\" is not a number from %2 to %3").arg(QLatin1String(key)).arg(low).arg(high));
            return low;
        }
        return value.toDouble();
    }
    // The lower limit must not be negative, as the result is converted to an unsigned type. A
    // value of 1.5 records a fault and still answers 1. The largest limit in use, 1e15, is below
    // 2^53, so a double holds each whole number up to it exactly.
    quint64 whole(const QJsonObject& object, const char* key, double low, double high)
    {
        const double value = number(object, key, low, high);
        if (value != std::floor(value))
            fail(localized("PASTE_AP_FIELD_NOT_WHOLE_REASON_TEMPLATE", "\"%1\" is not a whole number").arg(QLatin1String(key)));
        return quint64(value);
    }
    // Text is the one kind of field that may be missing: undefined and null both give an empty
    // string without a fault.
    QString text(const QJsonObject& object, const char* key, qsizetype limit)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return QString();
        if (!value.isString() || value.toString().size() > limit) {
            fail(localized("PASTE_AP_FIELD_NOT_TEXT_REASON_TEMPLATE", "\"%1\" is not a text of at most %2 characters").arg(QLatin1String(key)).arg(limit));
            return QString();
        }
        return value.toString();
    }
    bool flag(const QJsonObject& object, const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isBool())
            fail(localized("PASTE_AP_FIELD_NOT_FLAG_REASON_TEMPLATE", "\"%1\" is not true or false").arg(QLatin1String(key)));
        return value.toBool();
    }
    // The list must be present but may be empty, and holds at most 16 entries. A caller that needs
    // at least one code has to check that itself.
    QList<qint64> codeList(const QJsonObject& object, const char* key, bool (*known)(qint64))
    {
        QList<qint64> list;
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isArray() || value.toArray().size() > 16) {
            fail(localized("PASTE_AP_FIELD_NOT_CODES_REASON_TEMPLATE", "\"%1\" is not a list of codes").arg(QLatin1String(key)));
            return list;
        }
        for (const QJsonValue& entry : value.toArray()) {
            // The test for a fraction comes before the conversion, or 3.7 would be cut to 3 and
            // pass as a known code.
            if (!entry.isDouble() || entry.toDouble() != std::floor(entry.toDouble()) || !known(qint64(entry.toDouble()))) {
                fail(localized("PASTE_AP_FIELD_UNKNOWN_CODE_REASON_TEMPLATE", "\"%1\" holds an unknown code").arg(QLatin1String(key)));
                return {};
            }
            list.append(qint64(entry.toDouble()));
        }
        return list;
    }
};

bool knownSecurity(qint64 code) { return stringForSecurityMode(code).has_value(); }
bool knownPhy(qint64 code) { return code >= 1 && code <= 7; }

// Accepts 1 to 4096 finite numbers. It looks at the raw JSON, so an entry of the wrong type is
// noticed whatever the antenna model makes of it.
bool patternIsSound(const QJsonValue& value)
{
    if (!value.isArray() || value.toArray().isEmpty() || value.toArray().size() > kMaxPatternValues)
        return false;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isDouble() || !std::isfinite(entry.toDouble()))
            return false;
    }
    return true;
}

} // namespace

QString routerNameForRouters(const BriskenPredictiveSnapshot* snapshot, const QList<BriskenRouterPtr>& routers,
                             const QString& proposedName, const ORRouterModel* model, const ORModelPreset* preset)
{
    if (!snapshot)
        return QString();
    QString base = proposedName.trimmed();
    // Selects the numbering style: it stays true for a typed name or the radios' own name and
    // turns false for a name built from the model.
    bool bracketed = true;
    // A proposal of spaces only has been trimmed to nothing by now, so it counts as not given.
    if (base.isEmpty() && !routers.isEmpty() && routers.first() && !routers.first()->name().isEmpty())
        base = routers.first()->name();
    if (base.isEmpty()) {
        base = defaultNameForModel(model, preset);
        bracketed = false;
    }
    return uniqueNameForNameWithNamesArray(base, usedNamesWithout(*snapshot, routers), true, bracketed);
}

QString routerNameForRouters(const BriskenPredictiveSnapshot* snapshot, const ORRouterModels* catalogue,
                             const QList<BriskenRouterPtr>& routers, const QString& proposedName)
{
    // Without a catalogue, or without a first radio, the model is null and the fallback name is
    // "Custom model". The local pointer keeps the model alive while its raw pointer is used below.
    const ORRouterModelPtr model = catalogue && !routers.isEmpty() && routers.first()
                                       ? catalogue->modelForId(routers.first()->modelId())
                                       : nullptr;
    return routerNameForRouters(snapshot, routers, proposedName, model.get(), nullptr);
}

QString copyRouterNameForRouters(const BriskenPredictiveSnapshot* snapshot, const ORRouterModels* catalogue,
                                 const QList<BriskenRouterPtr>& routers, const QString& proposedName)
{
    if (!snapshot)
        return QString();
    // Unlike in routerNameForRouters, the proposal is not trimmed, and an empty one goes straight
    // to the model's name without trying the radios' own.
    QString base = proposedName;
    if (base.isEmpty()) {
        const ORRouterModelPtr model = catalogue && !routers.isEmpty() && routers.first()
                                           ? catalogue->modelForId(routers.first()->modelId())
                                           : nullptr;
        base = defaultNameForModel(model.get(), nullptr);
    }
    return duplicateNameForNameWithUsedNames(base, usedNamesWithout(*snapshot, routers));
}

QPointF vacantPlaceForCopy(const QPointF& position, const QSizeF& zoneSize, const QList<QPointF>& occupied)
{
    const double w = zoneSize.width();
    const double h = zoneSize.height();
    // Each axis is judged separately and the border counts as inside. In a zone of 10 by 8, a
    // position of (-1, 3) starts at (5, 3).
    const QPointF start(position.x() < 0 || position.x() > w ? w / 2 : position.x(),
                        position.y() < 0 || position.y() > h ? h / 2 : position.y());
    // A place is taken only when both distances are under the reach, so the blocked area is a
    // square and a neighbour in the same row but 0.1 away does not block.
    auto taken = [&](const QPointF& candidate) {
        for (const QPointF& place : occupied) {
            if (std::abs(place.x() - candidate.x()) < kOccupiedReach && std::abs(place.y() - candidate.y()) < kOccupiedReach)
                return true;
        }
        return false;
    };
    QPointF candidate = start;
    // With places (2, 2) and (2.1, 2.1) occupied, a start at (2, 2) moves to (2.1, 2.1), is still
    // blocked, and ends at (2.2, 2.2). Both coordinates grow on each pass, so the border tests end
    // the loop even in a crowded zone.
    while (taken(candidate)) {
        candidate.rx() += kCopyStep;
        // The start is returned although it is taken, so the copy then lies on top of another
        // access point. In a zone 10 wide, a taken start at x 9.95 steps to 10.05 and comes back
        // to 9.95.
        if (candidate.x() > w)
            return start;
        candidate.ry() += kCopyStep;
        if (candidate.y() > h)
            return start;
    }
    return candidate;
}

QList<QPointF> occupiedPlaces(const BriskenPredictiveSnapshot& snapshot)
{
    QList<QPointF> places;
    for (const QString& name : snapshot.allRoutersNames()) {
        // One radio stands for its whole access point here, in keeping with copiesForPlacement,
        // which gives all radios of a copy the same position.
        const auto radios = snapshot.routersWithName(name);
        if (radios && !radios->isEmpty())
            places.append(radios->first()->position());
    }
    return places;
}

QList<BriskenRouterPtr> copiesForPlacement(const BriskenPredictiveSnapshot& snapshot, const ORRouterModels* catalogue,
                                           const QList<BriskenRouterPtr>& routers, const QPointF& position,
                                           const QSizeF& zoneSize)
{
    QList<BriskenRouterPtr> copies;
    for (const BriskenRouterPtr& router : routers) {
        if (!router)
            continue;
        // The setters below act on the clone, so the source radios keep their name, BSSID and
        // position.
        BriskenRouterPtr copy = router->copy();
        // The name must be empty before the copy name is worked out. If the copies still carried
        // "Lobby", usedNamesWithout would strike it from the taken names, the copies would be
        // named "Lobby" too, and they would merge with their source.
        copy->setName(QString());
        copy->setBssid(QString());
        copies.append(copy);
    }
    if (copies.isEmpty())
        return copies;
    // Name and place are found once for the group, since radios form one access point only by
    // sharing a name. Naming them one at a time could split a two-band access point in two.
    const QString name = copyRouterNameForRouters(&snapshot, catalogue, copies, routers.first()->name());
    const QPointF place = vacantPlaceForCopy(position, zoneSize, occupiedPlaces(snapshot));
    for (const BriskenRouterPtr& copy : copies) {
        copy->setName(name);
        copy->setPosition(place);
    }
    return copies;
}

QList<BriskenRouterPtr> selectedRouters(const BriskenPredictiveSnapshot& snapshot, const QString& highlightedBSSID)
{
    if (highlightedBSSID.isEmpty())
        return {};
    // Looked up among the snapshot's own radios: the highlight may name a radio of another level.
    BriskenRouterPtr radio;
    for (const BriskenRouterPtr& candidate : snapshot.routers()) {
        if (candidate->bssid() == highlightedBSSID) {
            radio = candidate;
            break;
        }
    }
    if (!radio)
        return {};
    // If the lookup by name gives nothing, the highlighted radio alone is the selection.
    return snapshot.routersWithName(radio->name()).value_or(QList<BriskenRouterPtr> {radio});
}

QString lastVisibleBandRouterKey(const QString& zoneName, const QString& snapshotName, const QString& routerName)
{
    // The line breaks keep neighbouring names from running together: zone "A" with snapshot "BC"
    // differs from zone "AB" with snapshot "C". The three-argument arg() fills all places in one
    // pass, so a "%2" inside a zone name stays as it is.
    return QStringLiteral("%1\n%2\n%3").arg(zoneName, snapshotName, routerName);
}

// One antenna equal to neither built-in decides for "custom" at once. Otherwise a single
// directional antenna outweighs any number of omnidirectional ones. Radios without an antenna are
// passed over, so an empty list gives "omnidirectional".
QString antennaTypeForRouters(const QList<BriskenRouterPtr>& routers)
{
    const ORAntennaModelPtr omni = ORAntennaModel::defaultOmnidirectionalAntenna();
    const ORAntennaModelPtr directional = ORAntennaModel::defaultDirectionalAntenna();
    bool anyDirectional = false;
    for (const BriskenRouterPtr& router : routers) {
        const ORAntennaModelPtr antenna = router ? router->antenna() : nullptr;
        if (!antenna)
            continue;
        if (!antenna->isEqual(omni) && !antenna->isEqual(directional))
            return QStringLiteral("custom");
        anyDirectional = anyDirectional || antenna->isEqual(directional);
    }
    return anyDirectional ? QStringLiteral("directional") : QStringLiteral("omnidirectional");
}

// The order of the tests sets the priority between a selected shape and a selected access point.
// Refuse differs from None in that the key is recognised but may not act now.
KeyAction keyActionFor(const KeyState& state, int key, Qt::KeyboardModifiers modifiers)
{
    if (!state.planning)
        return KeyAction::None;
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Tested before the access point's Ctrl+D, so with the select tool active and a shape
    // selected, the shape is duplicated even if an access point is selected too.
    if (command && key == Qt::Key_D && state.shapeTool == 1 && state.shapeSelected)
        return KeyAction::DuplicateShape;
    if (command && key == Qt::Key_Z && state.heatMapMode) {
        if (state.dragging)
            return KeyAction::Refuse;
        return shift ? KeyAction::Redo : KeyAction::Undo;
    }
    // An active shape tool or a drag refuses the key before the selection is looked at. With
    // neither of them and nothing selected, the key falls through to None.
    if (!command && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        if (state.dragging || state.shapeTool != 0)
            return KeyAction::Refuse;
        if (state.accessPointSelected)
            return KeyAction::DeleteSelected;
    }
    if (command && key == Qt::Key_D && state.accessPointSelected)
        return state.dragging ? KeyAction::Refuse : KeyAction::DuplicateSelected;
    return KeyAction::None;
}

// Null radios are skipped, and if none remain the result is empty, which copyToClipboard takes as
// nothing to copy. The keys must match those in routersFromPasteboardData; a numeric field missing
// here would make the reader refuse the payload.
QByteArray pasteboardDataForRouters(const QList<BriskenRouterPtr>& routers)
{
    QJsonArray radios;
    for (const BriskenRouterPtr& router : routers) {
        if (!router)
            continue;
        QJsonObject radio {
            {"modelId", double(router->modelId())},
            {"name", router->name()},
            {"ssid", router->ssid()},
            {"securityModes", codes(router->securityModes())},
            {"phyModes", codes(router->phyModes())},
            {"channel", double(router->channel())},
            {"channelCenter", double(router->channelCenter())},
            {"channelWidth", double(router->channelWidth())},
            {"power", router->power()},
            {"band", double(router->band())},
            {"directionType", double(router->directionType())},
            {"directionAngle", router->directionAngle()},
            {"verticalAngle", router->verticalAngle()},
            {"checked", router->checked()},
            {"height", router->height()},
            {"x", router->position().x()},
            {"y", router->position().y()},
        };
        // Without an antenna the key is left out rather than written as null, because the reader
        // takes a missing key as a request for a built-in antenna and a null one as damage.
        if (router->antenna())
            radio.insert(QStringLiteral("antenna"), router->antenna()->dataDictionary());
        radios.append(radio);
    }
    if (radios.isEmpty())
        return QByteArray();
    return QJsonDocument(QJsonObject {{"format", kPayloadFormat}, {"version", kPayloadVersion}, {"radios", radios}})
        .toJson(QJsonDocument::Compact);
}

std::optional<QList<BriskenRouterPtr>> routersFromPasteboardData(const QByteArray& data, BriskenError* error)
{
    auto refuse = [&](const QString& why) -> std::optional<QList<BriskenRouterPtr>> {
        BriskenError::set(error, kBriskenErrorDomain, 1, localized("PASTE_ACCESS_POINTS_ERROR_TEMPLATE", "The clipboard holds no access points: %1").arg(why));
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return refuse(localized("PASTE_AP_NOT_OUR_DATA_REASON", "not our data"));
    const QJsonObject root = document.object();
    // A missing format reads as an empty string and a missing or non-numeric version as 0, so
    // neither passes for ours.
    if (root.value(QStringLiteral("format")).toString() != kPayloadFormat || root.value(QStringLiteral("version")).toInt() != kPayloadVersion)
        return refuse(localized("PASTE_AP_NOT_OUR_DATA_REASON", "not our data"));
    const QJsonValue list = root.value(QStringLiteral("radios"));
    if (!list.isArray() || list.toArray().isEmpty() || list.toArray().size() > kMaxRadios)
        return refuse(localized("PASTE_AP_NO_RADIOS_REASON", "no list of radios"));

    // One reader serves all radios, and its fault is looked at after each of them, so reading
    // stops at the first faulty radio.
    Reader reader;
    QList<BriskenRouterPtr> routers;
    for (const QJsonValue& value : list.toArray()) {
        if (!value.isObject())
            return refuse(localized("PASTE_AP_RADIO_NOT_OBJECT_REASON", "a radio is not an object"));
        const QJsonObject o = value.toObject();
        auto router = BriskenRouter::create();
        router->setModelId(reader.whole(o, "modelId", 0, 1e15));
        router->setName(reader.text(o, "name", kTextLimit));
        router->setSsid(reader.text(o, "ssid", kTextLimit));
        router->setSecurityModes(reader.codeList(o, "securityModes", &knownSecurity));
        const QList<qint64> phy = reader.codeList(o, "phyModes", &knownPhy);
        // codeList accepts an empty array, so the need for at least one PHY mode is enforced here.
        // Security modes may be empty.
        if (phy.isEmpty())
            reader.fail(localized("PASTE_AP_NO_PHY_MODE_REASON", "no PHY mode"));
        router->setPhyModes(phy);
        // The band is read before the channel and the width because both are checked against what
        // it offers.
        const quint64 band = reader.whole(o, "band", 0, 2);
        router->setBand(band);
        const quint64 channel = reader.whole(o, "channel", 1, 233);
        // The range of 1 to 233 is only an outer limit; the band's own channel list decides.
        if (!channelsForBand(int(band)).contains(int(channel)))
            reader.fail(localized("PASTE_AP_CHANNEL_NOT_ON_BAND_REASON_TEMPLATE", "channel %1 is not on the band").arg(channel));
        router->setChannel(channel);
        router->setChannelCenter(reader.whole(o, "channelCenter", 1, 233));
        const quint64 width = reader.whole(o, "channelWidth", 20, 160);
        if (!ORRouterModel::channelWidthsForBand(band).contains(width))
            reader.fail(localized("PASTE_AP_WIDTH_NOT_ON_BAND_REASON_TEMPLATE", "width %1 is not offered on the band").arg(width));
        router->setChannelWidth(width);
        router->setPower(reader.number(o, "power", 0, 40));
        router->setDirectionType(reader.whole(o, "directionType", 0, 1));
        // The margin of 1e-9 lets a full turn pass when rounding has put it slightly above 2 *
        // M_PI. The vertical angle has the same margin at both ends.
        router->setDirectionAngle(reader.number(o, "directionAngle", 0, 2 * M_PI + 1e-9));
        router->setVerticalAngle(reader.number(o, "verticalAngle", -M_PI / 2 - 1e-9, M_PI / 2 + 1e-9));
        router->setChecked(reader.flag(o, "checked"));
        router->setHeight(reader.number(o, "height", 0, 1000));
        router->setPosition(QPointF(reader.number(o, "x", -1e6, 1e6), reader.number(o, "y", -1e6, 1e6)));
        const QJsonValue antenna = o.value(QStringLiteral("antenna"));
        // Only a missing key leads to the built-in antennas below. A value that is present but not
        // an object leaves the model null and is a fault.
        if (!antenna.isUndefined()) {
            const QJsonObject a = antenna.toObject();
            ORAntennaModelPtr model;
            if (antenna.isObject())
                model = ORAntennaModel::antennaModelWithDataDictionary(antenna);
            // The null test must stay first, since the later terms use the model.
            if (!model || !patternIsSound(a.value(QStringLiteral("Horizontal"))) || !patternIsSound(a.value(QStringLiteral("Vertical"))) ||
                !std::isfinite(model->gain()) || std::abs(model->gain()) > 100 || model->name().size() > kTextLimit)
                reader.fail(localized("PASTE_AP_ANTENNA_DAMAGED_REASON", "the antenna is damaged"));
            // A built-in antenna becomes the shared built-in object again.
            for (const ORAntennaModelPtr& builtIn : {ORAntennaModel::defaultOmnidirectionalAntenna(), ORAntennaModel::defaultDirectionalAntenna()}) {
                if (model && model->isEqual(builtIn))
                    model = builtIn;
            }
            // The model can be null here only after a recorded fault, and the check below then
            // refuses the payload before this radio joins the list.
            router->setAntenna(model);
        } else {
            router->setAntenna(router->directionType() == 1 ? ORAntennaModel::defaultDirectionalAntenna()
                                                            : ORAntennaModel::defaultOmnidirectionalAntenna());
        }
        if (!reader.fault.isEmpty())
            return refuse(reader.fault);
        routers.append(router);
    }
    return routers;
}

} // namespace BriskenPlannedAccessPoints
