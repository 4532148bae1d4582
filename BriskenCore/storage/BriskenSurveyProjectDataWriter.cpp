// The survey database: schema creation and the writer of a whole project.
#include "BriskenSurveyProjectData.h"

#include "BriskenLocalization.h"
#include "BriskenProjectDatabaseRows.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenSurveyDatabaseSchema.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWiFi.h"
#include "BriskenWorkQueue.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSPath.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cstdio>

namespace {

using Support = BriskenStorageSupport;

// Decides whether a network gets an ActiveScansData row: one value present among the ten is
// enough. The list has to match the values bound to insertSpeeds, or a network holding just a
// newly added kind of value would be saved without it.
bool hasSpeedValue(const WSNetwork& network)
{
    return network.downloadSpeed() || network.uploadSpeed() || network.txRate() || network.iperfTCPDownloadSpeed()
        || network.iperfTCPUploadSpeed() || network.iperfUDPDownloadSpeed() || network.iperfUDPUploadSpeed()
        || network.iperfUDPDownloadRate() || network.iperfUDPUploadRate() || network.iperfUDPJitter();
}

// A survey repeats the same few networks at every point: their stored texts are made once, as
// the UTF-8 bytes the statements bind in place (the cache outlives every step that reads them).
class NetworkTexts {
public:
    // The text as it is, for WlanNetworks; ActiveScansData takes cleanedBssid(). The two need
    // separate caches because the same raw BSSID may give different bytes in each.
    QByteArrayView bssid(const QString& raw) { return cached(m_bssids, raw, [](const QString& text) { return text; }); }
    QByteArrayView cleanedBssid(const QString& raw) { return cached(m_cleanedBssids, raw, &BriskenStorageSupport::cleanedText); }
    QByteArrayView ssid(const QString& raw) { return cached(m_ssids, raw, &BriskenStorageSupport::cleanedText); }
    // A missing list is treated as an empty one and shares its cache entry, so both are stored as
    // the same text.
    QByteArrayView phyModes(const std::optional<QList<qint64>>& modes)
    {
        return cached(m_phy, modes.value_or(QList<qint64>()), &stringForPHYModes);
    }
    QByteArrayView security(const std::optional<QList<qint64>>& modes)
    {
        return cached(m_security, modes.value_or(QList<qint64>()), &dbSecurityStringFromSecurityModes);
    }
    QByteArrayView channelWidth(quint64 width) { return cached(m_widths, width, &BriskenStorageSupport::channelWidthText); }

private:
    // Returns the bytes stored for key and runs make on a miss. Entries are added but not replaced
    // or removed, which keeps earlier views usable for the life of the object.
    template<typename Key, typename Make>
    static QByteArrayView cached(QHash<Key, QByteArray>& cache, const Key& key, Make make)
    {
        auto it = cache.constFind(key);
        if (it == cache.constEnd()) {
            QByteArray utf8 = make(key).toUtf8();
            // Never null: a null view would not tell an empty text from a missing one.
            if (utf8.isNull())
                utf8 = QByteArray("");
            it = cache.insert(key, utf8);
        }
        // The view points at the byte array's own buffer and not into the hash. When the hash
        // grows it moves the QByteArray objects, but their buffers stay where they are.
        return QByteArrayView(it.value());
    }

    QHash<QString, QByteArray> m_bssids;
    QHash<QString, QByteArray> m_cleanedBssids;
    QHash<QString, QByteArray> m_ssids;
    QHash<QList<qint64>, QByteArray> m_phy;
    QHash<QList<qint64>, QByteArray> m_security;
    QHash<quint64, QByteArray> m_widths;
};

// The unit change for stored speeds: 54500000 becomes 54.5, and the reader multiplies by 1000000
// again. An absent value stays absent instead of turning into 0.
std::optional<double> inMegabits(const std::optional<double>& bitsPerSecond)
{
    if (!bitsPerSecond)
        return std::nullopt;
    return *bitsPerSecond / 1000000.0;
}

} // namespace

// Creates the survey tables by handing the survey statement list to createDatabaseAtPath, which
// takes its statements as a parameter.
bool BriskenSurveyProjectData::createDBAtPath(const QString& dbPath)
{
    return createDatabaseAtPath(dbPath, BriskenSurveyDatabaseSchema::kSurveyStatements.data(),
                                BriskenSurveyDatabaseSchema::kSurveyStatements.size(), "BriskenSurveyProjectData::createDBAtPath");
}

// Builds a new database by running the given statements in array order. It stops at the first one
// that fails and keeps the database's message as the project's last error. statements must point
// to at least count entries; their names and caller serve the log alone.
bool BriskenSurveyProjectData::createDatabaseAtPath(const QString& dbPath, const BriskenSurveyDatabaseSchema::Statement* statements,
                                                    size_t count, const char* caller)
{
    // An empty path is refused without a message.
    if (dbPath.isEmpty())
        return false;
    // An old file is removed so that the statements meet an empty database. A failed removal is
    // logged, and the steps below decide the result.
    if (QFileInfo::exists(dbPath) && !QFile::remove(dbPath))
        std::fprintf(stderr, "%s: could not remove %s\n", caller, qPrintable(dbPath));
    BriskenSqliteDatabase db;
    if (!db.open(dbPath, true)) {
        setLastErrStr(db.errorMessage());
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!db.exec(statements[i].sql)) {
            std::fprintf(stderr, "%s: Failed to create table %s:\n%s\n", caller, statements[i].name, qPrintable(db.errorMessage()));
            setLastErrStr(db.errorMessage());
            return false;
        }
    }
    return true;
}

// Writes the zone's crop paths as PathPoints rows, one per point, with the path's number and
// zoneId to group them again. A null zone or one without paths counts as success with nothing
// written. On a failure it does not roll back: that is left to the caller, which holds the
// transaction.
bool BriskenSurveyProjectData::saveCropPathForZone(const BriskenSurveyZonePtr& zone, qint64 zoneId,
                                                   BriskenSqliteDatabase& database, QString* errorMessage)
{
    const auto paths = zone ? zone->cropPaths() : std::nullopt;
    if (!paths)
        return true;
    BriskenSqliteStatement insert(database, "INSERT INTO PathPoints (x, y, ZoneId, PathNum) VALUES (?, ?, ?, ?)");
    qint64 pathNum = 0;
    for (const auto& path : *paths) {
        // The number is taken before the null test, so a skipped path leaves a gap: with a null
        // path between two good ones the rows carry 0 and 2.
        const qint64 number = pathNum++;
        if (!path || !path->points())
            continue;
        for (const auto& point : *path->points()) {
            if (!point)
                continue;
            insert.reset();
            insert.bindDouble(1, point->x());
            insert.bindDouble(2, point->y());
            insert.bindInt64(3, zoneId);
            insert.bindInt64(4, number);
            // A failed prepare is noticed here, at the first point, so paths without points do not
            // fail on it.
            if (!insert.isValid() || !insert.execute()) {
                const QString message = database.errorMessage();
                std::fprintf(stderr, "BriskenSurveyProjectData::saveCropPathForZone: Failed to insert table PathPoints:\n%s\n",
                             qPrintable(message));
                // The out parameter is optional: the project save passes nullptr and relies on the
                // last error set below.
                if (errorMessage)
                    *errorMessage = message;
                setLastErrStr(message);
                return false;
            }
        }
    }
    return true;
}

// Stores the zone's map in mapsPath and hands back the bare file names for the Maps row. A PDF map
// is written twice, as the PDF and as a PNG, and originalName is then the PDF. For other maps one
// PNG is written and both names are the same. The out parameters are set on success only; they and
// zone must not be null.
bool BriskenSurveyProjectData::writeZoneMapFiles(const BriskenSurveyZonePtr& zone, const QString& mapsPath,
                                                 QString* originalName, QString* pngName)
{
    const auto map = zone->mapImage();
    const QString base = Support::mapFileBaseName(zone->name());
    QString pdfName;
    if (map && map->isPdf()) {
        pdfName = Support::freeFileName(mapsPath, base, QStringLiteral("pdf"));
        QSaveFile pdf(QDir(mapsPath).filePath(pdfName));
        // The conditions run in order and stop at the first failure. Comparing the written count
        // with the size catches a short write. QSaveFile puts the file in place at commit(), so a
        // failure before that leaves no partial PDF under this name.
        if (!pdf.open(QIODevice::WriteOnly) || pdf.write(map->pdfData()) != map->pdfData().size() || !pdf.commit()) {
            std::fprintf(stderr, "BriskenSurveyProjectData::writeZoneMapFiles: Failed to write file:%s\n%s\n",
                         qPrintable(pdf.fileName()), qPrintable(pdf.errorString()));
            setLastErrStr(localized("PROJECT_ZONE_MAP_NOT_WRITTEN_DETAIL_ERROR_TEMPLATE", "The map of the zone \"%1\" could not be written: %2").arg(zone->name(), pdf.errorString()));
            return false;
        }
    }
    // Written for a PDF map too; the reader turns to it when the original cannot be opened.
    const QString png = Support::freeFileName(mapsPath, base, QStringLiteral("png"));
    if (!saveImageToPath(map, QDir(mapsPath).filePath(png))) {
        std::fprintf(stderr, "BriskenSurveyProjectData::writeZoneMapFiles: Failed to write file:%s\n\n",
                     qPrintable(QDir(mapsPath).filePath(png)));
        // A cancelled save is the user's own doing and needs no message.
        setLastErrStr(briskenCurrentWorkIsCancelled()
                          ? QString()
                          : localized("PROJECT_ZONE_MAP_NOT_WRITTEN_ERROR_TEMPLATE", "The map of the zone \"%1\" could not be written.").arg(zone->name()));
        return false;
    }
    *originalName = pdfName.isEmpty() ? png : pdfName;
    *pngName = png;
    return true;
}

// Writes the map files first, then the Maps row that names them, then the Zones row that needs the
// new map id. The caller must have reset insertZone and bound the scan diameter beforehand, since
// the row is inserted in here.
bool BriskenSurveyProjectData::writeZone(BriskenProjectRowWriter& rows, BriskenSqliteStatement& insertZone,
                                         const BriskenSurveyZonePtr& zone, const QString& mapsPath, qint64 projectId,
                                         qint64* zoneId)
{
    QString originalName;
    QString pngName;
    // This zone has no rows yet, but the project row and earlier zones do, so the transaction is
    // undone as a whole. The message has already been set by writeZoneMapFiles.
    if (!writeZoneMapFiles(zone, mapsPath, &originalName, &pngName))
        return rows.rollBack();
    qint64 mapId = 0;
    // With && the Zones row is not tried when the Maps row failed, as there would be no map id to
    // refer to.
    return rows.insertMap(originalName, pngName, &mapId) && rows.insertZone(insertZone, *zone, mapId, projectId, zoneId);
}

// Writes the whole project in one transaction, from rows.begin to rows.commit. Parents are
// inserted before their children, because a child row carries the id its parent has just received:
// project, zone, snapshot, scan point, network. A failure ends the save at once with false. Map
// files are written to mapsPath along the way and are not part of the transaction.
bool BriskenSurveyProjectData::saveProjectDataToDatabaseAtPath(const QString& dbPath, const QString& mapsPath)
{
    BriskenSqliteDatabase db;
    BriskenProjectRowWriter rows(db, *this, "BriskenSurveyProjectData::saveProjectDataToDatabaseAtPath");
    // db is not open before this call, so the statements can be prepared only after it.
    if (!rows.begin(dbPath))
        return false;

    // Project row.
    qint64 projectId = 0;
    if (!insertProjectDataRow(db, "SurveyData", BriskenSurveyDatabaseSchema::kVersion, &projectId))
        return rows.fail("SurveyData");

    // Project aliases. A lost alias would be silent data loss, so a failed insert fails the save.
    if (const auto aliases = aliasDictionary()) {
        // Prepared only when there is a dictionary. A failed prepare is noticed at the first
        // alias, so an empty dictionary does not fail the save.
        BriskenSqliteStatement insert(db, "INSERT INTO Aliases (BSSID, Alias) VALUES (?, ?)");
        for (auto it = aliases->cbegin(); it != aliases->cend(); ++it) {
            insert.reset();
            insert.bindText(1, Support::cleanedText(it.key()));
            insert.bindText(2, Support::cleanedText(it.value().toString()));
            if (!insert.isValid() || !insert.execute())
                return rows.fail("Aliases");
        }
    }

    BriskenSqliteStatement insertZone(db, "INSERT INTO Zones (Name, MapId, Scale, Description, SurveyId, ZoneGuid, MapGuid, "
                                          "TimeCreated, TimeModified, ScanDiameterCm) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    BriskenSqliteStatement insertSelected(db, "INSERT INTO SelectedNetworks (BSSID, SnapId) VALUES (?, ?)");
    BriskenSqliteStatement insertActiveScan(db, "INSERT INTO ActiveScans (SSID, SnapId) VALUES (?, ?)");
    BriskenSqliteStatement insertManual(db, "INSERT INTO ManualAccessPointPosition (BSSID, x, y, maxRSSI, SnapId) "
                                            "VALUES (?, ?, ?, ?, ?)");
    BriskenSqliteStatement insertPoint(db, "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (?, ?, ?, ?, ?)");
    BriskenSqliteStatement insertNetwork(db, "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, "
                                             "ChannelPrimary, ChannelCenter, ChannelWidth, ieData, IBSS, PHYModes, "
                                             "SecurityMode, WiFiBand) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Checked up front because the network loop calls execute() without testing isValid(), unlike
    // the loops of the other statements. The save therefore ends here even for a project without
    // networks.
    if (!insertNetwork.isValid()) {
        std::fprintf(stderr, "BriskenSurveyProjectData::saveProjectDataToDatabaseAtPath: Error while creating insert statement:%s\n",
                     qPrintable(insertNetwork.errorMessage()));
        setLastErrStr(insertNetwork.errorMessage());
        db.rollback();
        return false;
    }
    BriskenSqliteStatement insertSpeeds(db, "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed, "
                                            "UploadSpeed, WirelessTransmitRate, IperfTCPDownloadSpeed, IperfTCPUploadSpeed, "
                                            "IperfUDPDownloadSpeed, IperfUDPUploadSpeed, IperfUDPJitter, IperfUDPDownloadRate, "
                                            "IperfUDPUploadRate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

    // Declared outside the zone loop, so a repeated text is converted once per save and not once
    // per zone.
    NetworkTexts texts;
    for (const auto& zone : allZones()) {
        if (!zone)
            continue;
        insertZone.reset();
        // ScanDiameterCm stands last in the column list of insertZone, right behind the
        // kZoneColumnsBound parameters that rows.insertZone fills, so it is bound here. Moving a
        // column in that statement would break this numbering.
        insertZone.bindDouble(BriskenProjectRowWriter::kZoneColumnsBound + 1, zone->scanDiameterCm());
        qint64 zoneId = 0;
        if (!writeZone(rows, insertZone, zone, mapsPath, projectId, &zoneId))
            return false;

        // saveCropPathForZone has already set the message, so rolling back is all that is left to
        // do.
        if (!saveCropPathForZone(zone, zoneId, db, nullptr))
            return rows.rollBack();

        for (const auto& snapshot : zone->snapshots()) {
            if (!snapshot)
                continue;
            // Changes the snapshot in memory as well, so that the open project and the file agree
            // on the date.
            if (!snapshot->date().isValid())
                snapshot->setDate(QDateTime::currentDateTimeUtc());
            qint64 snapId = 0;
            if (!rows.insertSnapshot(*snapshot, zoneId, &snapId))
                return false;

            if (const auto selected = snapshot->selectedNetworksBSSIDs()) {
                for (const QString& bssid : *selected) {
                    insertSelected.reset();
                    insertSelected.bindText(1, Support::cleanedText(bssid));
                    insertSelected.bindInt64(2, snapId);
                    if (!insertSelected.isValid() || !insertSelected.execute())
                        return rows.fail("SelectedNetworks");
                }
            }
            if (!rows.insertGroups(*snapshot, snapId))
                return false;
            // The flag goes before the list: when it is set, one row with a NULL SSID is stored
            // and the SSID list is not written. The reader turns such a lone NULL back into the
            // flag.
            if (snapshot->isActiveScanOnlyConnected()) {
                insertActiveScan.reset();
                insertActiveScan.bindNull(1);
                insertActiveScan.bindInt64(2, snapId);
                if (!insertActiveScan.isValid() || !insertActiveScan.execute())
                    return rows.fail("ActiveScans");
            } else if (const auto ssids = snapshot->activeScanningNetworksSSIDs()) {
                for (const QString& ssid : *ssids) {
                    insertActiveScan.reset();
                    insertActiveScan.bindText(1, Support::cleanedText(ssid));
                    insertActiveScan.bindInt64(2, snapId);
                    if (!insertActiveScan.isValid() || !insertActiveScan.execute())
                        return rows.fail("ActiveScans");
                }
            }
            if (const auto positions = snapshot->apManualPositionDictionary()) {
                for (auto it = positions->cbegin(); it != positions->cend(); ++it) {
                    const auto& marker = it.value();
                    if (!marker)
                        continue;
                    insertManual.reset();
                    insertManual.bindText(1, it.key());
                    insertManual.bindDouble(2, marker->x());
                    insertManual.bindDouble(3, marker->y());
                    // A marker without a number is stored as NULL, which the reader takes as a
                    // marker with no value.
                    insertManual.bindOptionalDouble(4, WSMathNumber::numberFromValue(marker->value()));
                    insertManual.bindInt64(5, snapId);
                    if (!insertManual.isValid() || !insertManual.execute())
                        return rows.fail("ManualAccessPointPosition");
                }
            }

            const quint64 pathsCount = snapshot->pathsCount();
            // pathNum counts on when a path is skipped, so the stored numbers stay those of the
            // snapshot and are not closed up.
            for (quint64 pathNum = 0; pathNum < pathsCount; ++pathNum) {
                const auto points = snapshot->dataPointsForPathWithNum(pathNum);
                if (!points)
                    continue;
                for (const auto& point : *points) {
                    if (!point)
                        continue;
                    // Null when the point's value is no scan result. The point is still written,
                    // with the text made from an invalid date, but no networks follow.
                    const auto result = std::dynamic_pointer_cast<WSWlanScanResult>(point->value());
                    insertPoint.reset();
                    insertPoint.bindDouble(1, point->x());
                    insertPoint.bindDouble(2, point->y());
                    insertPoint.bindInt64(3, snapId);
                    insertPoint.bindInt64(4, qint64(pathNum));
                    insertPoint.bindText(5, Support::dateText(result ? result->scanDate() : QDateTime()));
                    if (!insertPoint.isValid() || !insertPoint.execute())
                        return rows.fail("ScanPoints");
                    // Must be read before the inserts below, because each inserted network or
                    // speed row changes the last row id. Both kinds of row carry this point id.
                    const qint64 pointId = db.lastInsertRowId();
                    if (!result)
                        continue;
                    for (const auto& network : result->scanResultArray()) {
                        if (!network)
                            continue;
                        insertNetwork.reset();
                        insertNetwork.bindInt64(1, pointId);
                        insertNetwork.bindUtf8(2, texts.bssid(network->bssid()));
                        insertNetwork.bindUtf8(3, texts.ssid(network->ssid()));
                        // An absent reading is stored as -96, the same number the reader puts in
                        // for one that is not negative.
                        insertNetwork.bindDouble(4, network->rssi().value_or(-96.0));
                        insertNetwork.bindDouble(5, network->noise().value_or(-96.0));
                        // An absent channel is stored as NULL, which keeps it apart from a channel
                        // number 0 in the file.
                        if (network->channel())
                            insertNetwork.bindInt64(6, *network->channel());
                        else
                            insertNetwork.bindNull(6);
                        insertNetwork.bindInt64(7, qint64(network->centerChannel()));
                        insertNetwork.bindUtf8(8, texts.channelWidth(network->frequencyWidth()));
                        // Absent and empty IE data are bound alike, as an empty QByteArray; the
                        // reader parses neither.
                        insertNetwork.bindBlob(9, network->ieData() && !network->ieData()->isEmpty() ? *network->ieData() : QByteArray());
                        insertNetwork.bindInt64(10, network->isIBSS() ? 1 : 0);
                        insertNetwork.bindUtf8(11, texts.phyModes(network->phyModes()));
                        insertNetwork.bindUtf8(12, texts.security(network->securityModes()));
                        insertNetwork.bindInt64(13, qint64(network->wifiBand()));
                        if (!insertNetwork.execute()) {
                            std::fprintf(stderr, "BriskenSurveyProjectData::saveProjectDataToDatabaseAtPath: Error while updating: %s\n",
                                         qPrintable(db.errorMessage()));
                            setLastErrStr(db.errorMessage());
                            db.rollback();
                            return false;
                        }
                        if (!hasSpeedValue(*network))
                            continue;
                        insertSpeeds.reset();
                        insertSpeeds.bindInt64(1, pointId);
                        insertSpeeds.bindUtf8(2, texts.ssid(network->ssid()));
                        insertSpeeds.bindUtf8(3, texts.cleanedBssid(network->bssid()));
                        // Parameters 4 to 13 follow the column list of insertSpeeds. Transmit rate
                        // and jitter are bound unscaled, since the reader does not multiply these
                        // two either; 866500000 bits per second in one of the others is stored as
                        // 866.5.
                        insertSpeeds.bindOptionalDouble(4, inMegabits(network->downloadSpeed()));
                        insertSpeeds.bindOptionalDouble(5, inMegabits(network->uploadSpeed()));
                        insertSpeeds.bindOptionalDouble(6, network->txRate());
                        insertSpeeds.bindOptionalDouble(7, inMegabits(network->iperfTCPDownloadSpeed()));
                        insertSpeeds.bindOptionalDouble(8, inMegabits(network->iperfTCPUploadSpeed()));
                        insertSpeeds.bindOptionalDouble(9, inMegabits(network->iperfUDPDownloadSpeed()));
                        insertSpeeds.bindOptionalDouble(10, inMegabits(network->iperfUDPUploadSpeed()));
                        insertSpeeds.bindOptionalDouble(11, network->iperfUDPJitter());
                        insertSpeeds.bindOptionalDouble(12, inMegabits(network->iperfUDPDownloadRate()));
                        insertSpeeds.bindOptionalDouble(13, inMegabits(network->iperfUDPUploadRate()));
                        if (!insertSpeeds.isValid() || !insertSpeeds.execute())
                            return rows.fail("ActiveScansData");
                    }
                }
            }
        }
    }

    // Reached once the inserts above have succeeded; the earlier returns leave the transaction
    // without a commit.
    return rows.commit(BriskenSurveyDatabaseSchema::kVersion);
}

// Inserts the project row into the given table and returns its id through rowId, which stays
// untouched on failure. It sets no error message itself, so the caller has to report the failure,
// as the save does with rows.fail. The binds follow the order of the column list.
bool BriskenSurveyProjectData::insertProjectDataRow(BriskenSqliteDatabase& db, const char* table, qint64 version,
                                                    qint64* rowId) const
{
    // An SQL parameter cannot stand for a table name, so the name is put into the text. It is
    // inserted without quotes and has to be a plain identifier.
    BriskenSqliteStatement insert(db, QStringLiteral("INSERT INTO %1 (Name, Description, Version, Author, OS, AppVersion, "
                                                     "TimeCreated, TimeModified, ProjectGuid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                          .arg(QLatin1String(table)));
    insert.bindText(1, Support::cleanedText(projectName()));
    insert.bindText(2, Support::cleanedText(projectDescription()));
    insert.bindInt64(3, version);
    insert.bindText(4, QStringLiteral("Brisken for Mac"));
    insert.bindText(5, osVersionString());
    insert.bindText(6, QCoreApplication::applicationVersion());
    insert.bindText(7, Support::dateText(timeCreated()));
    insert.bindText(8, Support::dateText(timeModified()));
    insert.bindText(9, Support::cleanedText(projectGuid()));
    // This one test covers both a failed prepare and a failed insert; the binds above are made
    // without checking.
    if (!insert.isValid() || !insert.execute())
        return false;
    *rowId = db.lastInsertRowId();
    return true;
}
