/*
 * Copies, compares and archives one planned radio, and carries radios through the clipboard.
 * encodeWithCoder and initWithCoder mirror each other key for key, and the clipboard methods, for
 * one radio or a list, are built on that pair. A new stored field therefore needs a place in copy
 * and in both archive methods, and a decision in isEqual. The loss raster and its rebuild flag are
 * computed state: copy, isEqual and the archive leave them out, and the two flag methods change
 * them under the fields mutex.
 */
#include "BriskenRouter.h"

#include "BriskenNames.h"
#include "BriskenWiFi.h"
#include "BriskenLocalization.h"
#include "BriskenKeyedArchiver.h"
#include "WSNetwork.h"
#include "WSPath.h"

#include <cmath>
#include <cstdio>

namespace {
// These keys are the stored format, used for both writing and reading. Changing a text here makes
// the value unreadable in archives already written.
const QString kModelIdKey = QStringLiteral("modelId");
const QString kPositionKey = QStringLiteral("position");
const QString kRouterNameKey = QStringLiteral("name");
const QString kSsidKey = QStringLiteral("ssid");
const QString kBssidKey = QStringLiteral("bssid");
const QString kSecurityModesKey = QStringLiteral("securityModes");
const QString kPhyModesKey = QStringLiteral("phyModes");
const QString kRouterDescriptionKey = QStringLiteral("routerDescription");
const QString kChannelKey = QStringLiteral("channel");
const QString kBandKey = QStringLiteral("band");
const QString kDirectionTypeKey = QStringLiteral("directionType");
const QString kDirectionAngleKey = QStringLiteral("directionAngle");
const QString kCheckedKey = QStringLiteral("checked");
const QString kChannelCenterKey = QStringLiteral("channelCenter");
const QString kChannelWidthKey = QStringLiteral("channelWidth");
const QString kPowerKey = QStringLiteral("power");
const QString kVerticalAngleKey = QStringLiteral("verticalAngle");
const QString kAntennaKey = QStringLiteral("antenna");
const QString kRouterHeightKey = QStringLiteral("height");

// An empty list becomes an empty array, which stays distinct from an absent list, for which
// encodeWithCoder writes no key.
BriskenArchiveValue codesToArchive(const BriskenRouter::CodeList& codes)
{
    BriskenArchiveValue::Array array;
    array.reserve(size_t(codes.size()));
    for (qint64 code : codes)
        array.push_back(BriskenArchiveValue::integer(code));
    return BriskenArchiveValue(std::move(array));
}

// A missing key or a null reference gives no list, without an error. An element that is not a
// number fails the coder and drops the whole list, so a partly read list is never returned.
std::optional<BriskenRouter::CodeList> codesFromArchive(BriskenKeyedUnarchiver& coder, const QString& key)
{
    if (!coder.containsKey(key) || coder.isNullReferenceForKey(key))
        return std::nullopt;
    BriskenRouter::CodeList codes;
    for (const BriskenArchiveValue& value : coder.decodeArray(key)) {
        if (!value.isNumber()) {
            coder.failWithError(localized("ACCESS_POINT_LIST_NOT_NUMBER_ERROR_TEMPLATE",
                                          "The list \"%1\" of a planned access point holds a value that is not a number.")
                                    .arg(key));
            return std::nullopt;
        }
        codes.append(value.toInt64());
    }
    return codes;
}

// Same count, and every code of `ours` occurs in `theirs`.
bool sameCodes(const std::optional<BriskenRouter::CodeList>& ours, const std::optional<BriskenRouter::CodeList>& theirs)
{
    // An absent list counts as an empty one. The order of the codes does not matter: {1, 4} equals
    // {4, 1}.
    const BriskenRouter::CodeList a = ours.value_or(BriskenRouter::CodeList());
    const BriskenRouter::CodeList b = theirs.value_or(BriskenRouter::CodeList());
    if (a.size() != b.size())
        return false;
    for (qint64 code : a) {
        if (!b.contains(code))
            return false;
    }
    return true;
}

bool within(double a, double b, double tolerance)
{
    return orWithinTolerance(a, b, tolerance);
}
} // namespace

// Used both to offer data and to check what is pasted, so the two sides must keep the same text.
const QString BriskenRouter::kPasteboardType = QStringLiteral("BriskenRouterPasteboardType");

BriskenRouter::BriskenRouter() = default;
BriskenRouter::~BriskenRouter() = default;

// Radios need a shared owner, because pasteboardPropertyListForType calls shared_from_this.
BriskenRouterPtr BriskenRouter::create()
{
    return std::make_shared<BriskenRouter>();
}

// Goes through the getters and setters field by field, so a field missing here keeps its default
// in the copy. The BSSID is taken over as it is; making it unique is left to whoever adds the copy
// to a project. The copy receives no loss raster from this radio.
BriskenRouterPtr BriskenRouter::copy() const
{
    auto router = create();
    router->setModelId(modelId());
    router->setPosition(position());
    router->setChecked(checked());
    router->setChannel(channel());
    router->setBand(band());
    router->setDirectionType(directionType());
    router->setDirectionAngle(directionAngle());
    router->setChannelWidth(channelWidth());
    router->setChannelCenter(channelCenter());
    router->setPower(power());
    router->setVerticalAngle(verticalAngle());
    router->setHeight(height());
    router->setName(name());
    router->setRouterDescription(routerDescription());
    router->setPhyModes(phyModes());
    router->setBssid(bssid());
    router->setSsid(ssid());
    router->setSecurityModes(securityModes());
    router->setAntenna(antenna());
    return router;
}

// Compares the settings, with tolerances for angles, power and height and exact matches for the
// rest. Position takes no part: radios that differ only in their place on the map are equal.
bool BriskenRouter::isEqual(const BriskenRouter* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    if (modelId() != other->modelId())
        return false;
    // Texts compare with an absent text counting as empty; QString's equality already does.
    if (ssid() != other->ssid() || name() != other->name() || routerDescription() != other->routerDescription()
        || bssid() != other->bssid())
        return false;
    if (!sameCodes(securityModes(), other->securityModes()) || !sameCodes(phyModes(), other->phyModes()))
        return false;
    if (channel() != other->channel() || band() != other->band() || directionType() != other->directionType())
        return false;
    if (!within(directionAngle(), other->directionAngle(), kAngleTolerance)
        || !within(verticalAngle(), other->verticalAngle(), kAngleTolerance))
        return false;
    if (checked() != other->checked() || channelCenter() != other->channelCenter()
        || channelWidth() != other->channelWidth())
        return false;
    if (!within(power(), other->power(), kPowerTolerance) || !within(height(), other->height(), kHeightTolerance))
        return false;
    // Both pointers are held locally, so the null tests and the comparison see the same two
    // antennas. Two absent antennas are equal; one absent antenna makes the radios differ.
    const ORAntennaModelPtr mine = antenna();
    const ORAntennaModelPtr theirs = other->antenna();
    if (!mine || !theirs)
        return !mine && !theirs;
    return mine->isEqual(theirs);
}

// The order is part of the data: a mode's code is its index here plus one. New modes belong at the
// end, since moving an entry changes the meaning of codes already stored.
QStringList BriskenRouter::allModesStrings()
{
    return {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("g"), QStringLiteral("n"),
            QStringLiteral("ac"), QStringLiteral("ax"), QStringLiteral("be")};
}

// Splits at "/" and looks up each piece exactly, with no trimming or change of case. All unknown
// pieces together give a single 0, at the place of the first: "a/x/n/y" gives {1, 0, 4}. Repeated
// known names are kept, and an empty text gives {0}, as the split yields one empty piece.
BriskenRouter::CodeList BriskenRouter::phyModesFromString(const QString& text)
{
    const QStringList names = allModesStrings();
    CodeList codes;
    bool unknownAdded = false;
    for (const QString& piece : text.split(QLatin1Char('/'))) {
        const qsizetype index = names.indexOf(piece);
        if (index >= 0) {
            codes.append(qint64(index + 1));
        } else if (!unknownAdded) {
            codes.append(0);
            unknownAdded = true;
        }
    }
    return codes;
}

void BriskenRouter::setPHYModesFromString(const QString& text)
{
    setPhyModes(phyModesFromString(text));
}

// Drops the loss raster whatever the value, so passing false also discards it. Use
// clearNeedRebuildData to lower the flag and keep the raster.
void BriskenRouter::setNeedRebuildData(bool value)
{
    // Declared outside the locked block so that the old raster, swapped in here, is released only
    // after the mutex is free. The flag and the raster change under one lock, so no other holder
    // of it sees one without the other.
    QByteArray dropped;
    {
        std::lock_guard<std::mutex> lock(fieldsMutex());
        std::swap(dropped, signalLossData_);
        needRebuildData_ = value;
    }
}

void BriskenRouter::clearNeedRebuildData()
{
    std::lock_guard<std::mutex> lock(fieldsMutex());
    needRebuildData_ = false;
}

// ---------------------------------------------------------------------------------------------
// Archive

void BriskenRouter::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeInt64(kModelIdKey, qint64(modelId()));
    coder.encodePoint(kPositionKey, position());
    // The local hides the method of the same name, hence "this->". A null text is left out, while
    // an empty one is written, so decoding can tell the two apart.
    const QString name = this->name();
    if (!name.isNull())
        coder.encodeString(kRouterNameKey, name);
    const QString ssid = this->ssid();
    if (!ssid.isNull())
        coder.encodeString(kSsidKey, ssid);
    const QString bssid = this->bssid();
    if (!bssid.isNull())
        coder.encodeString(kBssidKey, bssid);
    // Written only when the list is present; an empty list is still stored, as an empty array.
    if (const auto modes = securityModes())
        coder.encodeValue(kSecurityModesKey, codesToArchive(*modes));
    if (const auto modes = phyModes())
        coder.encodeValue(kPhyModesKey, codesToArchive(*modes));
    const QString description = routerDescription();
    if (!description.isNull())
        coder.encodeString(kRouterDescriptionKey, description);
    coder.encodeInt64(kChannelKey, qint64(channel()));
    coder.encodeInt64(kBandKey, qint64(band()));
    coder.encodeInt64(kDirectionTypeKey, qint64(directionType()));
    coder.encodeDouble(kDirectionAngleKey, directionAngle());
    coder.encodeBool(kCheckedKey, checked());
    coder.encodeInt64(kChannelCenterKey, qint64(channelCenter()));
    coder.encodeInt64(kChannelWidthKey, qint64(channelWidth()));
    coder.encodeDouble(kPowerKey, power());
    coder.encodeDouble(kVerticalAngleKey, verticalAngle());
    coder.encodeObject(kAntennaKey, antenna());
    coder.encodeDouble(kRouterHeightKey, height());
}

// Reads every field even after the coder has failed on an earlier one, and returns a radio
// regardless; the failure is recorded in the coder, not in the result.
BriskenRouterPtr BriskenRouter::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto router = create();
    router->setModelId(quint64(coder.decodeInt64(kModelIdKey)));
    router->setPosition(coder.decodePoint(kPositionKey));
    // Without the key the setter is not called and the name keeps its default. The length limit
    // bounds what an archive can put into the field.
    if (coder.containsKey(kRouterNameKey))
        router->setName(coder.decodeString(kRouterNameKey, kMaxStoredNameLength));
    if (coder.containsKey(kSsidKey))
        router->setSsid(coder.decodeString(kSsidKey, kMaxSSIDTextLength));
    if (coder.containsKey(kBssidKey)) {
        const QString stored = coder.decodeString(kBssidKey, kBSSIDTextLength);
        // Only the normalized form is kept, so that one address has one spelling. A text that
        // cannot be normalized leaves the radio with a null BSSID instead of failing the archive.
        const auto normalized = stored.isNull() ? std::nullopt : WSNetwork::normalizedBSSIDFromBSSID(stored);
        router->setBssid(normalized.value_or(QString()));
    }
    router->setSecurityModes(codesFromArchive(coder, kSecurityModesKey));
    router->setPhyModes(codesFromArchive(coder, kPhyModesKey));
    if (coder.containsKey(kRouterDescriptionKey))
        router->setRouterDescription(coder.decodeString(kRouterDescriptionKey, kMaxStoredDescriptionLength));
    router->setChannel(quint64(coder.decodeInt64(kChannelKey)));
    router->setBand(quint64(coder.decodeInt64(kBandKey)));
    router->setDirectionType(quint64(coder.decodeInt64(kDirectionTypeKey)));
    router->setDirectionAngle(coder.decodeDouble(kDirectionAngleKey));
    router->setChecked(coder.decodeBool(kCheckedKey));
    router->setChannelCenter(quint64(coder.decodeInt64(kChannelCenterKey)));
    router->setChannelWidth(quint64(coder.decodeInt64(kChannelWidthKey)));
    router->setPower(coder.decodeDouble(kPowerKey));
    router->setVerticalAngle(coder.decodeDouble(kVerticalAngleKey));
    ORAntennaModelPtr antenna = coder.decodeObjectOfClass<ORAntennaModel>(kAntennaKey);
    // Decoded routers share the built-in antennas with the rest of the program.
    if (antenna) {
        // Matched by content, because decoding yields a separate object. An antenna equal to
        // neither built-in one stays as decoded.
        if (const auto directional = ORAntennaModel::defaultDirectionalAntenna(); antenna->isEqual(directional))
            antenna = directional;
        else if (const auto omnidirectional = ORAntennaModel::defaultOmnidirectionalAntenna();
                 antenna->isEqual(omnidirectional))
            antenna = omnidirectional;
    }
    router->setAntenna(antenna);
    router->setHeight(coder.decodeDouble(kRouterHeightKey));
    return router;
}

// Covers the radio and its antenna, and serves both clipboard readers. An object of another class
// added to encodeWithCoder must be allowed here too.
BriskenKeyedUnarchiver::AllowList BriskenRouter::archiveAllowList()
{
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<BriskenRouter>(QStringLiteral("BriskenRouter")).allow<ORAntennaModel>(QStringLiteral("ORAntennaModel"));
    return allow;
}

// ---------------------------------------------------------------------------------------------
// Clipboard

QStringList BriskenRouter::writableTypesForPasteboard()
{
    return {kPasteboardType};
}

QStringList BriskenRouter::readableTypesForPasteboard()
{
    return {kPasteboardType};
}

std::optional<QByteArray> BriskenRouter::pasteboardPropertyListForType(const QString& type) const
{
    if (type != kPasteboardType)
        return std::nullopt;
    // The cast is needed because shared_from_this gives a pointer to const in a const method.
    // Archiving does not change the radio, as encodeWithCoder is const.
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(
        BriskenCodingPtr(std::const_pointer_cast<BriskenRouter>(shared_from_this())));
    if (data.isEmpty()) {
        std::fprintf(stderr, "%s\n%s\n", "BriskenRouter::pasteboardPropertyListForType", "the router could not be archived");
        return std::nullopt;
    }
    return data;
}

BriskenRouterPtr BriskenRouter::initWithPasteboardPropertyList(const QByteArray& data, const QString& type,
                                                               BriskenError* error)
{
    if (type != kPasteboardType) {
        BriskenError::set(error, kBriskenErrorDomain, BriskenKeyedUnarchiver::kErrorCorrupt,
                          localized("PASTE_NO_ACCESS_POINT", "The clipboard holds no planned access point."));
        return nullptr;
    }
    // Collects the error locally so that its message can be logged even when the caller passes no
    // error pointer. On success the caller's error is not touched.
    BriskenError local;
    auto router = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenRouter>(data, archiveAllowList(), &local);
    if (!router) {
        std::fprintf(stderr, "%s\n%s\n", "BriskenRouter::initWithPasteboardPropertyList", qPrintable(local.message));
        if (error)
            *error = local;
    }
    return router;
}

// No radios give empty data, not an archived empty list, which routersFromPasteboardData would
// refuse.
QByteArray BriskenRouter::pasteboardDataForRouters(const QList<BriskenRouterPtr>& routers)
{
    if (routers.isEmpty())
        return QByteArray();
    return BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue::arrayOfObjects(routers));
}

// Returns at least one radio or nothing. A failure to unarchive reports the unarchiver's own
// error; readable data of the wrong shape reports the one set by refuse.
std::optional<QList<BriskenRouterPtr>> BriskenRouter::routersFromPasteboardData(const QByteArray& data,
                                                                                BriskenError* error)
{
    const auto root = BriskenKeyedUnarchiver::unarchiveRootObject(data, archiveAllowList(), error);
    if (!root)
        return std::nullopt;
    const auto refuse = [&]() -> std::optional<QList<BriskenRouterPtr>> {
        BriskenError::set(error, kBriskenErrorDomain, BriskenKeyedUnarchiver::kErrorCorrupt,
                          localized("PASTE_NO_ACCESS_POINT_LIST", "The clipboard holds no list of planned access points."));
        return std::nullopt;
    };
    // The kind is tested first, so the contents are taken as an array only when the root is one.
    if (root->kind() != BriskenArchiveValue::Kind::Array || root->toArray().empty())
        return refuse();
    QList<BriskenRouterPtr> routers;
    for (const BriskenArchiveValue& value : root->toArray()) {
        auto router = value.toObjectOfClass<BriskenRouter>();
        // One element that is not a radio rejects the whole list, so a paste is never partial.
        if (!router)
            return refuse();
        routers.append(std::move(router));
    }
    return routers;
}
