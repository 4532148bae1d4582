/*
 * Parses a recording once, in the constructor, into ready scan results, then serves the
 * interface's queries from that list and from the kept JSON object. fromFile checks the file
 * before it constructs anything, so its refusals are reported while the constructor itself fills
 * gaps with defaults. Scanning moves a cursor through the list and may switch the radio off until
 * a deadline. Joining and leaving change the network name, BSSID and rate that the link queries
 * report. The mutex guards this changing state, while the JSON is only read after construction and
 * needs no lock.
 */
#include "BriskenReplayWiFiBackend.h"

#include "BriskenLocalization.h"
#include "CWInterfaceWraper.h"
#include "WSNetwork.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

// The checks run from the file to its content, so the first fault found is the one reported. Only
// the presence of a non-empty "scans" list is checked; the fields inside are left to the
// constructor, which replaces missing or mistyped ones with defaults.
std::unique_ptr<BriskenReplayWiFiBackend> BriskenReplayWiFiBackend::fromFile(const QString& path, BriskenError* error)
{
    auto refuse = [&](const QString& fault) -> std::unique_ptr<BriskenReplayWiFiBackend> {
        // Both values go into one arg call because chained calls would treat a "%2" within the
        // path as the next placeholder.
        const QString message = localized("WIFI_REPLAY_UNPLAYABLE_ERROR_TEMPLATE", "The Wi-Fi recording \"%1\" cannot be played: %2.").arg(path, fault);
        std::fprintf(stderr, "BriskenReplayWiFiBackend::fromFile: %s\n", qPrintable(message));
        BriskenError::set(error, kBriskenWiFiErrorDomain, kBriskenWiFiErrorReplayUnreadable, message);
        return nullptr;
    };
    QFile file(path);
    if (!file.exists())
        return refuse(localized("WIFI_REPLAY_NO_FILE_REASON", "there is no such file"));
    if (!file.open(QIODevice::ReadOnly))
        return refuse(localized("WIFI_REPLAY_NOT_OPENED_REASON_TEMPLATE", "it cannot be opened (%1)").arg(file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(localized("WIFI_REPLAY_NOT_JSON_REASON_TEMPLATE", "it is not valid JSON (%1 at byte %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!doc.isObject())
        return refuse(localized("WIFI_REPLAY_LIST_NOT_OBJECT_REASON", "it holds a list, not an object with a \"scans\" list"));
    const QJsonValue scans = doc.object().value(QStringLiteral("scans"));
    if (!scans.isArray())
        return refuse(localized("WIFI_REPLAY_NO_SCANS_REASON", "it has no \"scans\" list"));
    if (scans.toArray().isEmpty())
        return refuse(localized("WIFI_REPLAY_SCANS_EMPTY_REASON", "its \"scans\" list is empty"));
    return std::make_unique<BriskenReplayWiFiBackend>(doc.object());
}

// Missing or mistyped fields don't fail the entry: text becomes empty and numbers become 0.
WSScanEntry BriskenReplayWiFiBackend::entryFromJson(const QJsonObject& o)
{
    WSScanEntry e;
    // The bytes are kept raw because an SSID need not be text. With neither key the SSID stays
    // empty, which scan treats as a hidden network.
    if (o.contains(QStringLiteral("ssidHex")))
        e.ssid = QByteArray::fromHex(o.value(QStringLiteral("ssidHex")).toString().toLatin1());
    else if (o.contains(QStringLiteral("ssid")))
        e.ssid = o.value(QStringLiteral("ssid")).toString().toUtf8();
    e.bssid = o.value(QStringLiteral("bssid")).toString();
    e.channel = o.value(QStringLiteral("channel")).toInt();
    // These codes count from 0 (0 is 2.4 GHz), unlike the "bands" list of the recording, where 1
    // is 2.4 GHz. The fallback of -1 keeps a missing band from being read as 0, so it ends up
    // Unknown.
    switch (o.value(QStringLiteral("band")).toInt(-1)) {
    case 0: e.band = WSScanEntry::Band::GHz2; break;
    case 1: e.band = WSScanEntry::Band::GHz5; break;
    case 2: e.band = WSScanEntry::Band::GHz6; break;
    default: e.band = WSScanEntry::Band::Unknown; break;
    }
    e.frequencyMHz = o.value(QStringLiteral("frequency")).toInt();
    e.channelWidthMHz = o.value(QStringLiteral("width")).toInt();
    e.rssi = o.value(QStringLiteral("rssi")).toInt();
    // Set only when recorded, so that a missing value isn't turned into a reading of 0 dBm.
    if (o.contains(QStringLiteral("noise")))
        e.noise = o.value(QStringLiteral("noise")).toInt();
    if (o.contains(QStringLiteral("ies")))
        e.informationElements = QByteArray::fromHex(o.value(QStringLiteral("ies")).toString().toLatin1());
    e.capability = static_cast<quint16>(o.value(QStringLiteral("capability")).toInt());
    // Keeps "not recorded" apart from "recorded as none": a missing key gives nullopt, an empty
    // array gives an empty list.
    auto codes = [&](const char* key) -> std::optional<QList<qint64>> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray())
            return std::nullopt;
        QList<qint64> list;
        for (const QJsonValue& c : v.toArray())
            list << c.toInteger();
        return list;
    };
    e.securityModes = codes("security");
    e.phyModes = codes("phy");
    return e;
}

BriskenReplayWiFiBackend::BriskenReplayWiFiBackend(const QJsonObject& recording)
    : recording_(recording)
{
    // Templates are looked up only while the scans are parsed; the stored entries are already
    // merged and hold no reference to them.
    const QJsonObject templates = recording.value(QStringLiteral("networks")).toObject();
    auto networksOf = [&](const QJsonArray& list) {
        QList<WSScanEntry> entries;
        for (const QJsonValue& network : list) {
            QJsonObject object = network.toObject();
            const QJsonValue ref = object.value(QStringLiteral("ref"));
            if (ref.isString()) {
                // The entry's own fields are written over the template's: a template with channel
                // 6 and rssi -60 and an entry with only "ref" and rssi -51 give channel 6 and rssi
                // -51. An unknown name gives an empty template, leaving just the entry's own
                // fields. References are followed one level deep. Since "ssidHex" wins over "ssid"
                // after the merge too, a template that has it can be renamed only by another
                // "ssidHex".
                QJsonObject merged = templates.value(ref.toString()).toObject();
                for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                    merged.insert(it.key(), it.value());
                object = merged;
            }
            entries << entryFromJson(object);
        }
        return entries;
    };
    for (const QJsonValue& scan : recording.value(QStringLiteral("scans")).toArray()) {
        RecordedScan recorded;
        if (scan.isArray()) {
            recorded.entries = networksOf(scan.toArray());
        } else {
            const QJsonObject object = scan.toObject();
            // "error" is tested before "power", so an object with both counts as a failure. An
            // object with neither an error nor "power": false is read as a list of networks, empty
            // if it has none, and still takes its turn in the sequence.
            if (object.value(QStringLiteral("error")).isObject()) {
                const QJsonObject e = object.value(QStringLiteral("error")).toObject();
                recorded.kind = RecordedScan::Failure;
                recorded.error.domain = e.value(QStringLiteral("domain")).toString(kBriskenWiFiErrorDomain);
                recorded.error.code = e.value(QStringLiteral("code")).toInteger(-3931);
                recorded.error.message = e.value(QStringLiteral("message")).toString(localized("WIFI_REPLAY_SCAN_FAILED_ERROR", "The scan failed"));
            } else if (object.value(QStringLiteral("power")).isBool() && !object.value(QStringLiteral("power")).toBool()) {
                recorded.kind = RecordedScan::PowerOff;
                // A negative duration becomes 0: that scan still fails, but the radio is on again
                // at once. Without "seconds" the radio stays off for 30 seconds.
                recorded.offSeconds = std::max(0.0, object.value(QStringLiteral("seconds")).toDouble(30.0));
            } else {
                recorded.entries = networksOf(object.value(QStringLiteral("networks")).toArray());
            }
        }
        scans_ << recorded;
    }
    const QJsonObject connected = recording.value(QStringLiteral("connected")).toObject();
    // The BSSID decides whether the interface starts out joined; an SSID alone leaves it unjoined.
    if (connected.contains(QStringLiteral("bssid"))) {
        ssid_ = connected.value(QStringLiteral("ssid")).toString();
        bssid_ = connected.value(QStringLiteral("bssid")).toString();
        txRate_ = connected.value(QStringLiteral("txRate")).toDouble();
    }
}

QString BriskenReplayWiFiBackend::interfaceName() const
{
    return recording_.value(QStringLiteral("interface")).toString(QStringLiteral("replay0"));
}

// The lock keeps the clock from being replaced while another thread reads the time through it.
void BriskenReplayWiFiBackend::setClock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

// Called with mutex_ held, as it reads clock_. A clock set by a test therefore must not call back
// into a method that locks, since the mutex is not recursive.
std::chrono::steady_clock::time_point BriskenReplayWiFiBackend::now() const
{
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// The caller must hold mutex_; scan uses this form because it has already locked. A recorded
// "power": false keeps the radio off for good, whatever the deadline says. The initial deadline is
// the clock's epoch, so a test clock that starts at zero finds the radio on.
bool BriskenReplayWiFiBackend::powerOnLocked() const
{
    return recording_.value(QStringLiteral("power")).toBool(true) && now() >= radioOffUntil_;
}

bool BriskenReplayWiFiBackend::powerOn() const
{
    std::lock_guard lock(mutex_);
    return powerOnLocked();
}

int BriskenReplayWiFiBackend::interfaceMode() const
{
    return recording_.value(QStringLiteral("mode")).toInt(2);
}

std::optional<QString> BriskenReplayWiFiBackend::ssid() const
{
    std::lock_guard lock(mutex_);
    return ssid_;
}

std::optional<QString> BriskenReplayWiFiBackend::bssid() const
{
    std::lock_guard lock(mutex_);
    return bssid_;
}

double BriskenReplayWiFiBackend::transmitRate() const
{
    std::lock_guard lock(mutex_);
    return txRate_;
}

QList<int> BriskenReplayWiFiBackend::supportedChannelBands() const
{
    QList<int> bands;
    for (const QJsonValue& v : recording_.value(QStringLiteral("bands")).toArray())
        bands << v.toInt();
    return bands;
}

QStringList BriskenReplayWiFiBackend::rememberedNetworkSSIDs() const
{
    QStringList list;
    for (const QJsonValue& v : recording_.value(QStringLiteral("remembered")).toArray())
        list << v.toString();
    return list;
}

// Returns nullopt with the error set when the radio is off or the recorded scan is a failure; an
// empty list means the scan worked but nothing matched.
std::optional<QList<WSScanEntry>> BriskenReplayWiFiBackend::scan(const std::optional<QByteArray>& ssid,
                                                                 bool includeHidden, BriskenError* error)
{
    std::lock_guard lock(mutex_);
    auto radioOff = [&] {
        BriskenError::set(error, kBriskenWiFiErrorDomain, kBriskenWiFiErrorNotPermitted,
                          localized("WIFI_RADIO_OFF_ERROR", "The Wi-Fi radio is off"));
        return std::nullopt;
    };
    // Tested before the cursor moves, so attempts made while the radio is off use up no recorded
    // scans.
    if (!powerOnLocked())
        return radioOff();
    if (scans_.isEmpty())
        return QList<WSScanEntry>();
    const RecordedScan& recorded = scans_.at(nextScan_);
    // The cursor moves on for failures and power-offs too, so a retry gets the next scan. With
    // three scans it runs 0, 1, 2 and then (2 + 1) % 3 = 0.
    nextScan_ = (nextScan_ + 1) % scans_.size();
    if (recorded.kind == RecordedScan::Failure) {
        BriskenError::set(error, recorded.error.domain, recorded.error.code, recorded.error.message);
        return std::nullopt;
    }
    if (recorded.kind == RecordedScan::PowerOff) {
        // The time counts from this call: at 100 s on the clock with 40 recorded seconds, scans
        // fail until 140 s, when the radio counts as on again.
        radioOffUntil_ = now()
                         + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(recorded.offSeconds));
        return radioOff();
    }
    QList<WSScanEntry> result;
    for (const WSScanEntry& e : recorded.entries) {
        // The SSID is compared byte for byte, so case matters. Both filters apply, so asking for a
        // name never brings in unnamed entries.
        if (ssid && e.ssid != *ssid)
            continue;
        if (!includeHidden && e.ssid.isEmpty())
            continue;
        result << e;
    }
    return result;
}

// The first entry that matches SSID, class and domain wins. An entry without a domain counts as
// "user", but its class must be given. The recorded SSID is compared as UTF-8, so an SSID with
// bytes that are not valid UTF-8 finds nothing here.
std::optional<QJsonObject> BriskenReplayWiFiBackend::credential(const QByteArray& ssid, const QString& cls,
                                                                BriskenCredentialDomain domain) const
{
    const QString domainText = domain == BriskenCredentialDomain::User ? QStringLiteral("user") : QStringLiteral("system");
    for (const QJsonValue& v : recording_.value(QStringLiteral("credentials")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c.value(QStringLiteral("ssid")).toString().toUtf8() == ssid && c.value(QStringLiteral("class")).toString() == cls
            && c.value(QStringLiteral("domain")).toString(QStringLiteral("user")) == domainText)
            return c;
    }
    return std::nullopt;
}

// The texts must equal the "class" values written in recordings, since credential compares them
// exactly.
static QString classText(BriskenSecurityClass cls)
{
    switch (cls) {
    case BriskenSecurityClass::Open: return QStringLiteral("open");
    case BriskenSecurityClass::Personal: return QStringLiteral("personal");
    case BriskenSecurityClass::Enterprise: return QStringLiteral("enterprise");
    }
    return QString();
}

// Hands back the name of the saved connection rather than a password. The name falls back to the
// SSID when the entry has no "connection".
std::optional<BriskenSavedCredential> BriskenReplayWiFiBackend::findWiFiPassword(const QByteArray& ssid,
                                                                                 BriskenSecurityClass cls,
                                                                                 BriskenCredentialDomain domain)
{
    const std::optional<QJsonObject> c = credential(ssid, classText(cls), domain);
    if (!c)
        return std::nullopt;
    BriskenSavedCredential found;
    found.savedConnection = c->value(QStringLiteral("connection")).toString(QString::fromUtf8(ssid));
    return found;
}

std::optional<QString> BriskenReplayWiFiBackend::copyEAPIdentity(const QByteArray& ssid, BriskenCredentialDomain domain)
{
    // Identities are looked up under the enterprise class only; an entry that lacks "identity"
    // counts as not found rather than as an empty identity.
    const std::optional<QJsonObject> c = credential(ssid, QStringLiteral("enterprise"), domain);
    if (!c || !c->contains(QStringLiteral("identity")))
        return std::nullopt;
    return c->value(QStringLiteral("identity")).toString();
}

std::optional<BriskenSavedCredential> BriskenReplayWiFiBackend::findEAPUsernameAndPassword(const QByteArray& ssid,
                                                                                           BriskenCredentialDomain domain)
{
    const std::optional<QJsonObject> c = credential(ssid, QStringLiteral("enterprise"), domain);
    // An entry with an identity but no user name gives nothing here, though copyEAPIdentity still
    // answers from it.
    if (!c || !c->contains(QStringLiteral("username")))
        return std::nullopt;
    BriskenSavedCredential found;
    found.username = c->value(QStringLiteral("username")).toString();
    found.savedConnection = c->value(QStringLiteral("connection")).toString(QString::fromUtf8(ssid));
    return found;
}

// Takes the lock itself, so callers must not hold it. On failure the current link stays as it was.
bool BriskenReplayWiFiBackend::join(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                                    BriskenError* error)
{
    std::lock_guard lock(mutex_);
    for (const RecordedScan& scan : scans_) {
        for (const WSScanEntry& e : scan.entries) {
            // Searches the networks of every recorded scan, not just the one last returned, and
            // ignores the case of the BSSID. The first match in recording order supplies the SSID,
            // so a BSSID recorded under two names joins under the earlier one.
            if (e.bssid.compare(network.bssid, Qt::CaseInsensitive) != 0)
                continue;
            ssid_ = WSNetwork::ssidTextFromBytes(e.ssid);
            bssid_ = e.bssid;
            txRate_ = recording_.value(QStringLiteral("joinTxRate")).toDouble(144.4);
            return true;
        }
    }
    BriskenError::set(error, kBriskenWiFiErrorDomain, -3900, localized("WIFI_JOIN_NOT_IN_RANGE_ERROR", "The network is not in range"));
    return false;
}

bool BriskenReplayWiFiBackend::associate(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                                         BriskenError* error)
{
    return join(network, profile, error);
}

bool BriskenReplayWiFiBackend::associateEnterprise(const WSScanEntry& network, const CWNetworkConnectProfile& profile,
                                                   BriskenError* error)
{
    return join(network, profile, error);
}

// Also ends a link that came from "connected"; only a later join brings one back.
void BriskenReplayWiFiBackend::disassociate()
{
    std::lock_guard lock(mutex_);
    ssid_.reset();
    bssid_.reset();
    txRate_ = 0.0;
}

std::optional<QString> BriskenReplayWiFiBackend::ipv4AddressForInterface(const QString&) const
{
    std::lock_guard lock(mutex_);
    // An address exists only while joined, which the BSSID tells. The interface name plays no
    // part, as there is just one interface.
    if (!bssid_)
        return std::nullopt;
    return recording_.value(QStringLiteral("address")).toString(QStringLiteral("192.168.1.20"));
}
