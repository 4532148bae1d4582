// The reader of survey databases, schema version 6 and every older column set.
#include "BriskenSurveyProjectData.h"
#include "BriskenLocalization.h"

#include "BriskenMapImageValidation.h"
#include "BriskenNames.h"
#include "BriskenPdfPageImage.h"
#include "BriskenProjectDatabaseRows.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWiFi.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSPath.h"
#include "WSPoint.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using Support = BriskenStorageSupport;

// One Zones row held in memory. The rows are gathered first and the zones are built from them in a
// second loop, after the names have been made distinct. With older column sets the GUID fields
// stay null and the two times stay invalid; the building loop then makes a new map GUID and takes
// the times from the zone itself.
struct ZoneRow {
    qint64 id = 0;
    QString name;
    QString description;
    qint64 mapId = 0;
    double scale = 0;
    double scanDiameterCm = 0;
    QString zoneGuid;
    QString mapGuid;
    QDateTime timeCreated;
    QDateTime timeModified;
};

// A stored text as a QString: empty, never null, for a non-NULL column.
QString textFromUtf8(std::string_view utf8)
{
    // QString::fromUtf8 returns a null string for a null data pointer, and an empty view may carry
    // one. The swap to "" keeps a stored empty text apart from a missing one, for which the reader
    // uses a null QString.
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return text.isNull() ? QStringLiteral("") : text;
}

// The values parsed from texts that repeat from row to row (a survey stores the same BSSIDs, SSIDs
// and mode lists at every point): each distinct text is decoded and parsed once, later rows cost
// one look-up of the stored bytes and share the result.
template<typename Value>
class ParsedTexts {
public:
    // The first call for a text runs parse and stores its result; a later call with the same bytes
    // ignores its parse argument. So one instance has to be used with one way of parsing. The
    // returned reference stays valid while the map grows, because std::unordered_map does not move
    // its elements on a rehash.
    template<typename Parse>
    const Value& value(std::string_view utf8, Parse parse)
    {
        // Searches with the view itself; a std::string key is built only when the text is new.
        auto it = m_values.find(utf8);
        if (it == m_values.end())
            it = m_values.emplace(std::string(utf8), parse(textFromUtf8(utf8))).first;
        return it->second;
    }

private:
    // is_transparent here and in std::equal_to<> lets find() compare a string_view with
    // std::string keys without a temporary string. Both forms must hash alike for this: a stored
    // std::string converts to a view before hashing, so "abc" gives the same hash as key and as
    // probe.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> m_values;
};

// The speed-test values of one network at one point, in the order of ActiveScansData's columns.
using SpeedValues = std::array<std::optional<double>, 10>;

// Every speed-test row of a snapshot, read with one query and found by point and stored BSSID
// (the bytes as stored, as the equality of the former per-network query compared them).
class SnapshotSpeeds {
public:
    // The owning form of the key, as stored in the map. The BSSID is copied because add() receives
    // just a view of the bytes.
    struct Key {
        qint64 point;
        std::string bssid;
    };
    // The borrowed form of the key, for look-ups that copy nothing. It must order exactly like
    // Key, which Less ensures by turning both into the same kind of pair.
    struct KeyView {
        qint64 point;
        std::string_view bssid;
    };

    void clear() { m_rows.clear(); }
    // Appends to the network's list instead of replacing it, so several tests of one network at
    // one point are kept in the order of the calls. The caller feeds rows by ascending _id, which
    // puts the row with the highest _id last.
    void add(qint64 point, std::string_view bssid, const SpeedValues& values)
    {
        auto it = m_rows.find(KeyView { point, bssid });
        if (it == m_rows.end())
            it = m_rows.emplace(Key { point, std::string(bssid) }, std::vector<SpeedValues>()).first;
        it->second.push_back(values);
    }
    // The rows of the network in the order they were stored; null when it has none.
    const std::vector<SpeedValues>* rows(qint64 point, std::string_view bssid) const
    {
        // Answers at once for a file without speed tests, since this is asked once per network
        // row.
        if (m_rows.empty())
            return nullptr;
        const auto it = m_rows.find(KeyView { point, bssid });
        return it == m_rows.end() ? nullptr : &it->second;
    }

private:
    // Orders by point first and then by the BSSID bytes, so (5, "b") comes before (6, "a"). The
    // views made here live no longer than one comparison and allocate nothing.
    struct Less {
        using is_transparent = void;
        static std::pair<qint64, std::string_view> view(const Key& key) { return { key.point, key.bssid }; }
        static std::pair<qint64, std::string_view> view(const KeyView& key) { return { key.point, key.bssid }; }
        template<typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return view(a) < view(b);
        }
    };
    std::map<Key, std::vector<SpeedValues>, Less> m_rows;
};

} // namespace

// Fills this project from the folder's database.db3 and the images in Maps. Zone rows are read
// into memory, then built one after another with their map, crop paths and snapshots; ScanPoints,
// ActiveScansData and WlanNetworks are read once for the whole file and dealt out by id. Returns
// false on a failure or a cancel. Zones are attached to the building as they are made, so after
// false the project can be partly filled.
bool BriskenSurveyProjectData::loadProjectFromPath(const QString& folder)
{
    static const char* const kCaller = "BriskenSurveyProjectData::loadProjectFromPath";
    // A path that is no folder gives false without a message, unlike a missing database file,
    // which sets one.
    if (!QFileInfo(folder).isDir())
        return false;
    const QString dbPath = QDir(folder).filePath(QStringLiteral("database.db3"));
    const QString mapsFolder = QDir(folder).filePath(QStringLiteral("Maps"));
    if (!QFileInfo(dbPath).isFile()) {
        setLastErrStr(Support::unsupportedProjectFileText() + localized("PROJECT_NO_DATABASE_DETAIL", "\n(no database)"));
        return false;
    }
    BriskenSqliteDatabase db;
    if (!db.openReadOnly(dbPath)) {
        setLastErrStr(db.errorMessage());
        return false;
    }
    // Asked between rows and before longer steps; a true answer makes the load return false at
    // that point.
    auto canceled = [this] { return BriskenProjectRowReader::stopIfCanceled(*this); };
    // Statements prepared ahead of their use report their own message: the database's last
    // message may belong to a later statement by then.
    auto prepareFailed = [this, &db](const char* table, const BriskenSqliteStatement* statement = nullptr) {
        // Without a statement the message comes from the database, which fits only right after the
        // prepare that failed. The lambda returns false so that callers can leave with return
        // prepareFailed(...).
        const QString message = statement ? statement->errorMessage() : db.errorMessage();
        std::fprintf(stderr, "%s: Error prepare select from %s %s\n", kCaller, table, qPrintable(message));
        setLastErrStr(message);
        return false;
    };

    // ---- project row
    qint64 projectId = 0;
    QDateTime modified;
    // A missing project row gets its own message below; for another outcome that is not Read the
    // method just returns false. projectId later selects the Zones rows through their SurveyId.
    const auto projectRow = BriskenProjectRowReader::readProjectRow(db, "SurveyData", canceled, kCaller, *this, &projectId, &modified);
    if (projectRow == BriskenProjectRowReader::ProjectRow::Missing)
        setLastErrStr(Support::unsupportedProjectFileText() + localized("PROJECT_NO_PROJECT_ROW_DETAIL", "\n(no project)"));
    if (projectRow != BriskenProjectRowReader::ProjectRow::Read)
        return false;

    // ---- aliases
    {
        // Takes just the aliases that are tied to no snapshot. The writer's INSERT does not name
        // SnapId either.
        BriskenSqliteStatement aliases(db, "SELECT BSSID, Alias FROM Aliases WHERE SnapId IS NULL");
        if (!aliases.isValid())
            return prepareFailed("Aliases");
        QVariantMap dictionary;
        while (aliases.step() == BriskenSqliteStatement::StepResult::Row) {
            if (aliases.isNull(0) || aliases.isNull(1))
                continue;
            // QVariantMap keeps one value per key, so of two rows with the same BSSID the one read
            // later wins.
            dictionary.insert(aliases.columnText(0), aliases.columnText(1));
        }
        // Set even when no row was found, so the project then holds an empty dictionary.
        setDataValue(kAliasesKey, QVariant(dictionary));
    }

    // ---- zone rows
    std::vector<ZoneRow> zoneRows;
    {
        std::unique_ptr<BriskenSqliteStatement> zones;
        // Tries the newest column list first and drops to older ones. The returned index tells
        // which columns exist: 0 has GUIDs and times, 1 has GUIDs but no times, 2 has neither, and
        // a negative value means that no list could be prepared. The lists share their leading
        // columns in the same order; the fixed column numbers below depend on that.
        const int zoneSet = Support::prepareFirstAccepted(
            db,
            { "SELECT _id, SurveyId, Name, Description, MapId, Scale, ScanDiameterCm, ZoneGuid, MapGuid, TimeCreated, "
              "TimeModified FROM Zones WHERE SurveyId = ?",
              "SELECT _id, SurveyId, Name, Description, MapId, Scale, ScanDiameterCm, ZoneGuid, MapGuid FROM Zones WHERE SurveyId = ?",
              "SELECT _id, SurveyId, Name, Description, MapId, Scale, ScanDiameterCm FROM Zones WHERE SurveyId = ?" },
            zones);
        if (zoneSet < 0)
            return prepareFailed("Zones");
        if (canceled())
            return false;
        // Parameters are numbered from 1, result columns from 0.
        zones->bindInt64(1, projectId);
        QStringList names;
        while (zones->step() == BriskenSqliteStatement::StepResult::Row) {
            if (canceled())
                return false;
            ZoneRow row;
            row.id = zones->columnInt64(0);
            row.name = zones->columnText(2);
            if (row.name.isNull())
                row.name = QStringLiteral("");
            row.description = zones->columnText(3);
            row.mapId = zones->columnInt64(4);
            row.scale = zones->columnDouble(5);
            // A scale that is not a positive number would break every distance of the zone.
            if (!std::isfinite(row.scale) || row.scale <= 0) {
                setLastErrStr(Support::unsupportedProjectFileText() + QStringLiteral("\n(scale = %1)").arg(row.scale));
                return false;
            }
            // Cuts the fraction toward zero: a stored 45.9 becomes 45.
            row.scanDiameterCm = std::trunc(zones->columnDouble(6));
            // Columns 7 and 8 exist in sets 0 and 1, columns 9 and 10 in set 0 alone.
            if (zoneSet <= 1) {
                row.zoneGuid = zones->columnText(7);
                row.mapGuid = zones->columnText(8);
            }
            if (zoneSet == 0) {
                row.timeCreated = Support::dateFromText(zones->columnText(9));
                row.timeModified = Support::dateFromText(zones->columnText(10));
            }
            // names holds the final names of the zones accepted so far, so a new name is checked
            // against renamed ones too. A zone for which no unique name can be made is left out,
            // and the load goes on with the next row.
            if (names.contains(row.name)) {
                const QString unique = uniqueNameForNameWithNamesArray(row.name, names, false, false);
                if (unique.isEmpty()) {
                    std::fprintf(stderr, "%s: Can't create unique name\n", kCaller);
                    continue;
                }
                row.name = unique;
            }
            names.append(row.name);
            zoneRows.push_back(std::move(row));
        }
    }

    // These statements are prepared once and reused from row to row. Whether they are valid is
    // tested where they are used, because the tables differ in weight: the load fails without
    // Maps, SelectedNetworks, ActiveScans or ScanPoints as soon as one is needed, while manual
    // positions that cannot be queried are skipped.
    BriskenSqliteStatement mapQuery(db, "SELECT OriginalName, PngName FROM Maps WHERE _id = ?");
    BriskenSqliteStatement cropQuery(db, "SELECT _id, x, y, PathNum FROM PathPoints WHERE ZoneId = ?");
    BriskenSqliteStatement selectedQuery(db, "SELECT _id, BSSID FROM SelectedNetworks WHERE SnapId = ?");
    BriskenSqliteStatement groupsQuery(db, "SELECT _id, GroupName FROM Groups WHERE SnapId = ?");
    BriskenSqliteStatement groupItemsQuery(db, "SELECT BSSID FROM GroupsItems WHERE GroupId = ?");
    BriskenSqliteStatement manualQuery(db, "SELECT _id, BSSID, x, y, maxRSSI FROM ManualAccessPointPosition WHERE SnapId = ?");
    BriskenSqliteStatement activeQuery(db, "SELECT _id, SSID FROM ActiveScans WHERE SnapId = ?");
    // The points of every walk in one pass in stored order, grouped by walk when the first walk
    // needs them: the table has no index by walk, and a query per walk would read it whole each time.
    BriskenSqliteStatement pointsQuery(db, "SELECT _id, x, y, SnapPathNum, Time, SnapId FROM ScanPoints ORDER BY _id");
    // A ScanPoints row without its SnapId, which becomes the key of pointsBySnapshot. The time
    // stays text until the scan result is built.
    struct PointRow {
        qint64 id;
        double x;
        double y;
        qint64 pathNum;
        QString time;
    };
    std::unordered_map<qint64, std::vector<PointRow>> pointsBySnapshot;
    bool pointsRead = false;
    // The speed tests of the whole file in one query; within one network the rows keep their
    // stored order, later ones overriding earlier ones.
    BriskenSqliteStatement speedsQuery(db, "SELECT _id, SSID, DownloadSpeed, UploadSpeed, WirelessTransmitRate, "
                                           "IperfTCPDownloadSpeed, IperfTCPUploadSpeed, IperfUDPDownloadSpeed, "
                                           "IperfUDPUploadSpeed, IperfUDPJitter, IperfUDPDownloadRate, IperfUDPUploadRate, "
                                           "ScanPointId, BSSID FROM ActiveScansData ORDER BY _id");
    std::unique_ptr<BriskenSqliteStatement> networksQuery;
    int networkSet = -2; // prepared on the first point
    // The networks of every point, read in one pass over the table in stored order (the order a
    // point's own rows always came in) when the first point needs them, and handed to the points.
    std::unordered_map<qint64, std::vector<WSNetworkPtr>> networksByPoint;
    // Builds networksByPoint; false when the read was cancelled.
    auto readAllNetworks = [&]() -> bool {
        // Filled completely before the networks are read, as the network loop looks up the speed
        // values while it builds each network. It lives for this one pass; the values end up in
        // the networks.
        SnapshotSpeeds speeds;
        if (speedsQuery.isValid()) {
            while (speedsQuery.step() == BriskenSqliteStatement::StepResult::Row) {
                if (canceled())
                    return false;
                // A NULL never equalled the BSSID of a network.
                if (speedsQuery.isNull(12) || speedsQuery.isNull(13))
                    continue;
                SpeedValues values;
                // Array index i holds query column i + 2: index 0 is DownloadSpeed in column 2 and
                // index 9 is IperfUDPUploadRate in column 11. Columns 12 and 13 form the key.
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = speedsQuery.columnOptionalNumber(int(i) + 2);
                speeds.add(speedsQuery.columnInt64(12), speedsQuery.columnUtf8(13), values);
            }
        }
        // One cache per column, because each column is parsed in its own way. They are shared by
        // the rows of the whole file and dropped when the pass ends.
        ParsedTexts<QString> bssids;
        ParsedTexts<QString> ssids;
        ParsedTexts<QList<qint64>> phyModes;
        ParsedTexts<QList<qint64>> securityModes;
        // ScanPointId stands last in both column lists, so its place follows from the count: 14
        // columns with WiFiBand give 13, and 13 columns without it give 12.
        const int pointColumn = networksQuery->columnCount() - 1;
        while (networksQuery->step() == BriskenSqliteStatement::StepResult::Row) {
            if (canceled())
                return false;
            const BriskenSqliteStatement& n = *networksQuery;
            // A row of no point belonged to none.
            if (n.isNull(pointColumn))
                continue;
            const qint64 pointId = n.columnInt64(pointColumn);
            auto network = std::make_shared<WSNetwork>();
            const std::string_view storedBSSID = n.columnUtf8(1);
            if (n.isNull(1)) {
                // A NULL becomes a null QString. It bypasses the cache, whose keys are texts and
                // cannot tell NULL from "".
                network->setBssid(QString());
            } else {
                // A BSSID that cannot be normalized is kept as stored, so the network is not lost.
                // Selected networks and manual markers are treated more strictly: there such an
                // entry is dropped.
                network->setBssid(bssids.value(storedBSSID, [](const QString& stored) {
                    return WSNetwork::normalizedBSSIDFromBSSID(stored).value_or(stored);
                }));
            }
            if (n.isNull(2))
                network->setSsid(std::nullopt);
            else
                network->setSsid(ssids.value(n.columnUtf8(2), [](const QString& text) { return text; }));
            const double rssi = n.columnDouble(3);
            const double noise = n.columnDouble(4);
            // Signal and noise are expected to be negative; 0 or a positive number is taken as no
            // reading and becomes -96, the value the writer also stores for an absent one.
            network->setRssi(rssi < 0 ? rssi : -96.0);
            network->setNoise(noise < 0 ? noise : -96.0);
            // Negative numbers are raised to 0 first: a cast of -1 to quint64 would give
            // 18446744073709551615.
            network->setCenterChannel(quint64(std::max<qint64>(n.columnInt64(6), 0)));
            const qint64 channel = n.columnInt64(5);
            network->setChannel(channel);
            network->setPhyModes(phyModes.value(n.columnUtf8(10), [](const QString& phy) {
                return phy.isEmpty() ? QList<qint64> { 0 } : phyModesFromString(phy);
            }));
            // Column set 0 stores the band. For the older set it is derived from the primary
            // channel: channel 36 gives 1, channel 11 gives 0. Column 12 must not be read as the
            // band there, as it is ScanPointId.
            if (networkSet == 0)
                network->setWifiBand(quint64(std::max<qint64>(n.columnInt64(12), 0)));
            else
                network->setWifiBand(channel >= 15 ? 1 : 0);
            network->setIsIBSS(n.columnInt64(9) != 0);
            if (const auto ie = n.columnBlob(8))
                network->setIeData(*ie);
            const std::string_view width = n.columnUtf8(7);
            // Stays at 20 for a text that matches none of the names below, an empty one included.
            quint64 widthMHz = 20;
            if (width == "MHZ_40")
                widthMHz = 40;
            else if (width == "MHZ_80" || width == "MHZ_80_PLUS")
                widthMHz = 80;
            else if (width == "MHZ_160")
                widthMHz = 160;
            else if (width == "MHZ_320")
                widthMHz = 320;
            network->setFrequencyWidth(widthMHz);
            // The stored text is split between brackets: "[A][B]" gives "[A" and "B]", so the
            // outer brackets are still on the pieces that securityModesFromStrings receives.
            network->setSecurityModes(securityModes.value(n.columnUtf8(11), [](const QString& text) {
                return securityModesFromStrings(text.split(QStringLiteral("][")));
            }));
            // An absent or empty blob is not parsed. Parsing works on a network whose column
            // values have already been set.
            if (network->ieData() && !network->ieData()->isEmpty())
                network->parseIEData(network->ieData());

            // An ActiveScansData table that cannot be queried does not stop the load: the message
            // is recorded and the networks come in without these speeds. The look-up uses
            // storedBSSID and not the normalized form, since SnapshotSpeeds is keyed by the bytes
            // as stored.
            if (!speedsQuery.isValid()) {
                std::fprintf(stderr, "%s: Error prepare select from ActiveScansData %s\n", kCaller,
                             qPrintable(speedsQuery.errorMessage()));
                setLastErrStr(speedsQuery.errorMessage());
            } else if (const auto* rows = speeds.rows(pointId, storedBSSID)) {
                for (const SpeedValues& values : *rows) {
                    // column is the number in speedsQuery, hence the - 2. Stored megabits become
                    // bits per second: 54.5 gives 54500000. A NULL leaves the setter uncalled, so
                    // with several rows a value from an earlier row survives a gap in a later one.
                    auto megabits = [&](size_t column, void (WSNetwork::*set)(std::optional<double>)) {
                        if (const auto value = values[column - 2])
                            ((*network).*set)(*value * 1000000.0);
                    };
                    // For WirelessTransmitRate and IperfUDPJitter, which are stored unscaled.
                    auto plain = [&](size_t column, void (WSNetwork::*set)(std::optional<double>)) {
                        if (const auto value = values[column - 2])
                            ((*network).*set)(*value);
                    };
                    megabits(2, &WSNetwork::setDownloadSpeed);
                    megabits(3, &WSNetwork::setUploadSpeed);
                    plain(4, &WSNetwork::setTxRate);
                    megabits(5, &WSNetwork::setIperfTCPDownloadSpeed);
                    megabits(6, &WSNetwork::setIperfTCPUploadSpeed);
                    megabits(7, &WSNetwork::setIperfUDPDownloadSpeed);
                    megabits(8, &WSNetwork::setIperfUDPUploadSpeed);
                    plain(9, &WSNetwork::setIperfUDPJitter);
                    megabits(10, &WSNetwork::setIperfUDPDownloadRate);
                    megabits(11, &WSNetwork::setIperfUDPUploadRate);
                }
            }
            networksByPoint[pointId].push_back(std::move(network));
        }
        return true;
    };
    std::unique_ptr<BriskenSqliteStatement> snapshotsQuery;
    // Tells prepareOnFirstUse that nothing has been prepared yet. Afterwards it holds the index of
    // the accepted column list, which the snapshots of the following zones rely on too.
    int snapshotSet = Support::kNotPrepared;

    for (const ZoneRow& row : zoneRows) {
        if (canceled())
            return false;
        auto zone = BriskenSurveyZone::create();
        zone->setName(row.name);
        zone->setDescription(row.description);
        zone->setScale(row.scale);
        zone->setScanDiameterCm(row.scanDiameterCm);
        zone->setZoneGuid(row.zoneGuid);
        if (!row.mapGuid.isEmpty()) {
            zone->setMapGuid(row.mapGuid);
        } else {
            // A zone without a map GUID gets a fresh one, in upper case and without braces. It
            // exists only in memory until the project is saved, hence the resave mark.
            zone->setMapGuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            setNeedResave(true);
        }

        // Map image.
        if (!mapQuery.isValid())
            return prepareFailed("Maps", &mapQuery);
        mapQuery.reset();
        mapQuery.bindInt64(1, row.mapId);
        // A zone whose Maps row is missing fails the whole load, as does one whose image cannot be
        // read below.
        if (mapQuery.step() != BriskenSqliteStatement::StepResult::Row) {
            setLastErrStr(localized("PROJECT_ZONE_NO_MAP_ERROR_TEMPLATE", "No zone map image for zone %1").arg(row.name));
            return false;
        }
        if (canceled())
            return false;
        const QString originalName = mapQuery.columnText(0);
        const QString pngName = mapQuery.columnText(1);
        // The names come from the file: only a bare name inside Maps is ever opened.
        std::shared_ptr<BriskenMapImage> image;
        if (!originalName.isEmpty())
            image = Support::imageFromMapFile(Support::mapFilePath(mapsFolder, originalName));
        // Second choice when the original is missing or unreadable. For a PDF map the writer
        // stores the PDF as OriginalName and a PNG as PngName, so the zone can still be opened
        // with the PNG.
        if (!image && !pngName.isEmpty())
            image = Support::imageFromMapFile(Support::mapFilePath(mapsFolder, pngName));
        if (!image) {
            setLastErrStr(localized("PROJECT_ZONE_NO_MAP_ERROR_TEMPLATE", "No zone map image for zone %1").arg(row.name));
            return false;
        }
        // validMapImageFromImage can report through factor how the scale has to change with the
        // image it returns; the initial 1.0 leaves the scale alone. A scale of 50 with a factor of
        // 0.5 is set as 25, replacing the unscaled value set earlier.
        double factor = 1.0;
        image = validMapImageFromImage(image, &factor, 1.1);
        if (!image) {
            setLastErrStr(localized("PROJECT_ZONE_NO_MAP_ERROR_TEMPLATE", "No zone map image for zone %1").arg(row.name));
            return false;
        }
        zone->setScale(row.scale * factor);
        zone->setMapImage(image);

        // Zones go to the first building, which is made when the first zone needs it.
        // weak_from_this() gives a usable pointer only if the project is owned by a
        // std::shared_ptr.
        auto building = buildings().isEmpty() ? nullptr : buildings().first();
        if (!building) {
            building = BriskenSurveyBuilding::create();
            building->setParentProject(weak_from_this());
            setBuildings({ building });
        }
        building->addZone(zone);

        // Crop paths; a table that cannot be read leaves the zone uncropped.
        zone->setCropPaths(BriskenProjectRowReader::readCropPaths(cropQuery, row.id, kCaller).value_or(BriskenSurveyZone::PathList()));

        // Snapshots.
        if (Support::prepareOnFirstUse(
                db,
                { "SELECT _id, Name, Description, Merged, TimeCreated, SnapshotGuid, TimeModified FROM Snapshots WHERE ZoneId = ?",
                  "SELECT _id, Name, Description, Merged, Time, SnapshotGuid FROM Snapshots WHERE ZoneId = ?",
                  "SELECT _id, Name, Description, Merged, Time FROM Snapshots WHERE ZoneId = ?" },
                snapshotsQuery, snapshotSet)
            < 0)
            return prepareFailed("Snapshots");
        if (canceled())
            return false;
        // One statement serves the zones in turn, so it has to be rewound before the next id is
        // bound.
        snapshotsQuery->reset();
        snapshotsQuery->bindInt64(1, row.id);
        while (snapshotsQuery->step() == BriskenSqliteStatement::StepResult::Row) {
            if (canceled())
                return false;
            const qint64 snapId = snapshotsQuery->columnInt64(0);
            QString name = snapshotsQuery->columnText(1);
            if (name.isNull())
                name = QStringLiteral("");
            if (zone->snapshotWithName(name)) {
                // Counts up from 2 until the name is free in this zone: with "Walk" and "Walk 2"
                // present, another "Walk" becomes "Walk 3".
                qint64 n = 2;
                while (zone->snapshotWithName(QStringLiteral("%1 %2").arg(name).arg(n)))
                    ++n;
                name = QStringLiteral("%1 %2").arg(name).arg(n);
            }
            auto snapshot = BriskenSurveyZoneSnapshot::create();
            snapshot->setName(name);
            if (!snapshotsQuery->isNull(2))
                snapshot->setDescription(snapshotsQuery->columnText(2));
            // SnapshotGuid is column 5 in sets 0 and 1. The creation time is column 4 in all three
            // sets, under the name TimeCreated or Time.
            if (snapshotSet <= 1 && !snapshotsQuery->isNull(5))
                snapshot->setSnapshotGuid(snapshotsQuery->columnText(5));
            const QDateTime snapshotCreated = Support::dateFromText(snapshotsQuery->columnText(4));
            // Without a readable date the snapshot gets the time of loading, so its date is valid
            // either way.
            snapshot->setDate(snapshotCreated.isValid() ? snapshotCreated : QDateTime::currentDateTimeUtc());
            const QDateTime snapshotModified =
                snapshotSet == 0 ? Support::dateFromText(snapshotsQuery->columnText(6)) : QDateTime();

            // Selected networks.
            if (!selectedQuery.isValid()) {
                std::fprintf(stderr, "%s: Error prepare select from SelectedNetorks %s\n", kCaller, qPrintable(selectedQuery.errorMessage()));
                setLastErrStr(selectedQuery.errorMessage());
                return false;
            }
            QStringList selected;
            selectedQuery.reset();
            selectedQuery.bindInt64(1, snapId);
            while (selectedQuery.step() == BriskenSqliteStatement::StepResult::Row) {
                if (canceled())
                    return false;
                if (const auto bssid = WSNetwork::normalizedBSSIDFromBSSID(selectedQuery.columnText(1)))
                    selected.append(*bssid);
            }
            snapshot->setSelectedNetworksBSSIDs(selected);

            if (!BriskenProjectRowReader::readGroups(groupsQuery, groupItemsQuery, snapId, canceled, kCaller, *this, *snapshot))
                return false;

            // Access-point markers placed by hand.
            if (manualQuery.isValid()) {
                manualQuery.reset();
                manualQuery.bindInt64(1, snapId);
                while (manualQuery.step() == BriskenSqliteStatement::StepResult::Row) {
                    if (canceled())
                        return false;
                    const auto bssid = WSNetwork::normalizedBSSIDFromBSSID(manualQuery.columnText(1));
                    if (!bssid)
                        continue;
                    // value_or hands back a copy, so the extended dictionary has to be set again
                    // after the insert.
                    auto positions = snapshot->apManualPositionDictionary().value_or(BriskenSurveyZoneSnapshot::PositionDictionary());
                    // A marker placed without a measurement has NULL here: it stays a marker
                    // with no value, never a 0 dBm reading.
                    const auto strongest = manualQuery.columnOptionalNumber(4);
                    positions.insert(*bssid, WSPointWithValue::pointWithXYValue(
                                                 manualQuery.columnDouble(2), manualQuery.columnDouble(3),
                                                 strongest ? WSMathValue(WSMathNumber::numberWithDouble(*strongest)) : WSMathValue()));
                    snapshot->setApManualPositionDictionary(positions);
                }
            }

            // Networks of the speed tests.
            snapshot->setIsActiveScanOnlyConnected(false);
            if (!activeQuery.isValid()) {
                std::fprintf(stderr, "%s: Error prepare select from ActiveScans %s\n", kCaller, qPrintable(activeQuery.errorMessage()));
                setLastErrStr(activeQuery.errorMessage());
                return false;
            }
            {
                // Three outcomes: rows with an SSID give the list of SSIDs; rows holding nothing
                // but NULL turn on isActiveScanOnlyConnected; no rows leave the list unset and the
                // flag false. The writer stores the second case as one row with a NULL SSID.
                QStringList ssids;
                bool anyRow = false;
                activeQuery.reset();
                activeQuery.bindInt64(1, snapId);
                while (activeQuery.step() == BriskenSqliteStatement::StepResult::Row) {
                    anyRow = true;
                    if (!activeQuery.isNull(1))
                        ssids.append(activeQuery.columnText(1));
                }
                if (!ssids.isEmpty())
                    snapshot->setActiveScanningNetworksSSIDs(ssids);
                else if (anyRow)
                    snapshot->setIsActiveScanOnlyConnected(true);
            }

            zone->addSnapshot(snapshot);

            // Scan points.
            if (!pointsQuery.isValid())
                return prepareFailed("ScanPoints", &pointsQuery);
            if (!pointsRead) {
                // Set before the pass, which uses up the statement; later snapshots find their
                // points in the map.
                pointsRead = true;
                while (pointsQuery.step() == BriskenSqliteStatement::StepResult::Row) {
                    if (canceled())
                        return false;
                    // A point of no walk belonged to none.
                    if (pointsQuery.isNull(5))
                        continue;
                    pointsBySnapshot[pointsQuery.columnInt64(5)].push_back(
                        { pointsQuery.columnInt64(0), pointsQuery.columnDouble(1), pointsQuery.columnDouble(2),
                          pointsQuery.columnInt64(3), pointsQuery.columnText(4) });
                }
            }
            // The rows are moved out and their entry erased, so the map shrinks as the snapshots
            // are built.
            std::vector<PointRow> pointRowsOfSnapshot;
            if (const auto found = pointsBySnapshot.find(snapId); found != pointsBySnapshot.end()) {
                pointRowsOfSnapshot = std::move(found->second);
                pointsBySnapshot.erase(found);
            }
            const qint64 pointRows = qint64(pointRowsOfSnapshot.size());
            for (const PointRow& pointRow : pointRowsOfSnapshot) {
                if (canceled())
                    return false;
                const qint64 pointId = pointRow.id;
                const qint64 pathNum = pointRow.pathNum;
                // Bounds the path number by the number of points in the snapshot plus a slack. A
                // negative one would turn into a huge number in the quint64 cast below. A point
                // out of range is logged and skipped, and its networks are not used.
                if (pathNum < 0 || pathNum > pointRows + Support::kPathNumberSlack) {
                    std::fprintf(stderr, "%s: ignored a scan point with path number %lld\n", kCaller, static_cast<long long>(pathNum));
                    continue;
                }
                // -2 means not tried yet. The test sits inside the point loop, so a file without
                // usable scan points loads even when WlanNetworks cannot be prepared.
                if (networkSet == -2) {
                    networkSet = Support::prepareFirstAccepted(
                        db,
                        { "SELECT _id, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, ieData, IBSS, "
                          "PHYModes, SecurityMode, WiFiBand, ScanPointId FROM WlanNetworks ORDER BY _id",
                          "SELECT _id, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, ieData, IBSS, "
                          "PHYModes, SecurityMode, ScanPointId FROM WlanNetworks ORDER BY _id" },
                        networksQuery);
                    // readAllNetworks returns false for a cancel alone, so no error message is set
                    // here.
                    if (networkSet >= 0 && !readAllNetworks())
                        return false;
                }
                if (networkSet < 0)
                    return prepareFailed("WlanNetworks");
                // A point without networks still gets a scan result with an empty list, which
                // carries its scan date.
                std::vector<WSNetworkPtr> networks;
                if (const auto found = networksByPoint.find(pointId); found != networksByPoint.end()) {
                    networks = std::move(found->second);
                    networksByPoint.erase(found);
                }
                auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
                result->setScanDate(Support::dateFromText(pointRow.time));
                snapshot->addScanPointToPathWithNum(
                    WSPointWithValue::pointWithXYValue(pointRow.x, pointRow.y, result),
                    quint64(pathNum), false);
            }
            // The triangulation and the surveyed area are made when first asked for, not here.
            snapshot->setTimeModified(snapshotModified.isValid() ? snapshotModified : snapshot->finishDate());
        }

        // Comes after the snapshots are in place, because without stored times the zone is asked
        // for its own date() and finishDate().
        zone->setTimeCreated(row.timeCreated.isValid() ? row.timeCreated : zone->date());
        zone->setTimeModified(row.timeModified.isValid() ? row.timeModified : zone->finishDate());
    }

    // True when the file has no zones; the loaded project then still has one building.
    if (buildings().isEmpty()) {
        auto building = BriskenSurveyBuilding::create();
        building->setParentProject(weak_from_this());
        setBuildings({ building });
    }
    // The stored modification time is applied last, so it wins over whatever the calls above did
    // to it.
    setTimeModified(modified);
    return true;
}
