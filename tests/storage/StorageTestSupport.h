/*
 * Supplies both ends of the storage tests. On the way in, small builders nest: networks go into
 * scan points, points into a snapshot, the snapshot into a zone and the zone into a project ready
 * to be saved. On the way out, a saved container is unpacked to a folder and its database is
 * turned into lines of text, so a test can compare plain lists. Two other routes bypass saving: a
 * folder whose old-style database is built from SQL statements, and archives put together byte by
 * byte. Failures come back as false, an empty path or a single error row, and it is up to the test
 * to check them.
 */
#pragma once
// Builders shared by the storage tests: small projects with real maps and scans, row dumps of
// project databases, and hand-made zip files for the refusal tests.

#include "BriskenMapImage.h"
#include "TestSupport.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenZipArchive.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSPath.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <ostream>

// Readable failure messages for lists of texts.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "[\n";
    for (const QString& text : list)
        *os << "  \"" << text.toStdString() << "\"\n";
    *os << "]";
}

namespace storagetest {

// Times are fixed in UTC, so the texts expected in the database do not depend on the time zone of
// the machine.
inline QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

inline BriskenMapImage::Ptr bitmapMap(int w, int h, QColor color = Qt::gray)
{
    // A QImage made from a size starts with undefined pixels; without the fill the map's content
    // could differ from run to run.
    QImage pixels(w, h, QImage::Format_RGB32);
    pixels.fill(color);
    return BriskenMapImage::imageWithBitmap(pixels, QSizeF(w, h));
}

// Channel decides band and PHY modes: 36 gives modes 5 and 6 and band 1, stored as "ac/ax" and 1;
// channel 6 gives modes 3 and 4 and band 0, stored as "g/n" and 0.
inline WSNetworkPtr network(const QString& bssid, const QString& ssid, std::optional<double> rssi, qint64 channel,
                            quint64 width = 20)
{
    auto n = std::make_shared<WSNetwork>();
    n->setBssid(bssid);
    n->setSsid(ssid);
    // An empty optional stands for a network without a signal reading; it is passed on as it is.
    n->setRssi(rssi);
    n->setNoise(-92.0);
    n->setChannel(channel);
    // The center equals the primary channel whatever the width, so a 320 MHz network on channel 36
    // is expected in the database as 36 and 36.
    n->setCenterChannel(quint64(channel));
    n->setFrequencyWidth(width);
    n->setPhyModes(channel >= 15 ? QList<qint64> { 5, 6 } : QList<qint64> { 3, 4 });
    n->setSecurityModes(QList<qint64> { 4 });
    n->setWifiBand(channel >= 15 ? 1 : 0);
    return n;
}

inline WSPointWithValuePtr scanPoint(double x, double y, std::vector<WSNetworkPtr> networks, const QDateTime& when)
{
    // The list is taken by value and moved on, but its networks are shared pointers: a caller that
    // keeps one can still change it inside the point.
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    result->setScanDate(when);
    return WSPointWithValue::pointWithXYValue(x, y, result);
}

inline BriskenSurveyZonePtr zone(const QString& name, BriskenMapImage::Ptr map = nullptr, double scale = 25.0)
{
    auto z = BriskenSurveyZone::create();
    z->setName(name);
    // Without a map the zone gets a plain 64 x 48 one, so a zone built here is never without an
    // image.
    z->setMapImage(map ? map : bitmapMap(64, 48));
    z->setScale(scale);
    z->setScanDiameterCm(120);
    // Both GUIDs derive from the name, which lets a test spell them out: "Ground" gives
    // ZONE-Ground and MAP-Ground. Two zones of one name would share them.
    z->setZoneGuid(QStringLiteral("ZONE-") + name);
    z->setMapGuid(QStringLiteral("MAP-") + name);
    z->setTimeCreated(utc(2024, 3, 1, 8, 0, 0));
    z->setTimeModified(utc(2024, 3, 2, 9, 0, 0));
    return z;
}

// A project of one zone with one snapshot of three points, with the awkward values a file must
// keep: a tab that goes, a quote and a line break that stay, a missing RSSI, 320 MHz and a width
// the schema has no text for, speeds on one network only, and a crop outline behind an empty one.
inline BriskenSurveyProjectDataPtr trickyProject()
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Office\t'North'"));
    project->setProjectDescription(QStringLiteral("two\nlines"));
    project->setTimeCreated(utc(2024, 3, 1, 8, 0, 0));
    project->setProjectGuid(QStringLiteral("PROJECT-GUID"));
    // The alias comes first and the BSSID second, the reverse of the column order in the Aliases
    // table.
    project->setAliasForBSSID(QStringLiteral("Lobby AP"), QStringLiteral("AA:BB:CC:00:00:01"));

    auto z = zone(QStringLiteral("Ground"));
    // The place in the list is the path's number in the database, so this empty path at 0 makes
    // the outline path 1.
    auto empty = std::make_shared<WSPath>();
    auto outline = WSPath::pathWithPoints({ WSPoint::pointWithXY(0.5, 0.5), WSPoint::pointWithXY(2, 0.5), WSPoint::pointWithXY(2, 1.5) });
    // Closing adds no fourth point to what is stored: the outline is expected back as three
    // PathPoints rows.
    outline->closePath();
    z->setCropPaths(BriskenSurveyZone::PathList { empty, outline });
    project->addZone(z);

    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Walk"));
    snapshot->setDescription(QStringLiteral("first 'walk'"));
    snapshot->setSnapshotGuid(QStringLiteral("SNAP-1"));
    snapshot->setDate(utc(2024, 3, 1, 10, 0, 0));
    snapshot->setSelectedNetworksBSSIDs(QStringList { QStringLiteral("AA:BB:CC:00:00:01") });
    snapshot->setCustomGroupsDictionary(BriskenSurveyZoneSnapshot::GroupsDictionary {
        { QStringLiteral("Mine"), { QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("AA:BB:CC:00:00:02") } } });
    snapshot->setIsActiveScanOnlyConnected(true);
    // With the connected-only flag set, this text must not reach the database; the expected
    // ActiveScans table holds one row with a NULL SSID.
    snapshot->setActiveScanningNetworksSSIDs(QStringList { QStringLiteral("ignored when only the connected one") });
    snapshot->setApManualPositionDictionary(BriskenSurveyZoneSnapshot::PositionDictionary {
        { QStringLiteral("AA:BB:CC:00:00:01"), WSPointWithValue::pointWithXYValue(1.0, 1.25, WSMathNumber::numberWithDouble(-41)) } });
    z->addSnapshot(snapshot);

    auto fast = network(QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("Tab\tbed"), -48.0, 36, 320);
    // Speeds are held in bits per second and stored in millions: 12500000 becomes 12.5 in the
    // DownloadSpeed column.
    fast->setDownloadSpeed(12500000.0);
    // Both odd values get a substitute on saving: the missing RSSI is expected as -96.0 and the
    // width 8080 as MHZ_20.
    auto silent = network(QStringLiteral("AA:BB:CC:00:00:02"), QStringLiteral("Quote's"), std::nullopt, 6, 8080);
    silent->setIeData(QByteArray::fromHex("dd0400112233"));
    // The order of points and of networks within a point fixes the row ids: fast becomes network
    // 1, silent network 2, and the networks of the next two points 3 and 4.
    snapshot->addScanPointToPathWithNum(scanPoint(0.5, 0.5, { fast, silent }, utc(2024, 3, 1, 10, 0, 0)), 0, false);
    snapshot->addScanPointToPathWithNum(
        scanPoint(1.5, 0.5, { network(QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("Tab\tbed"), -55.0, 36, 160) },
                  utc(2024, 3, 1, 10, 1, 0)),
        0, false);
    snapshot->addScanPointToPathWithNum(
        scanPoint(1.0, 1.5, { network(QStringLiteral("AA:BB:CC:00:00:03"), QStringLiteral("Guest"), -70.0, 1, 40) },
                  utc(2024, 3, 1, 10, 2, 0)),
        0, false);
    // This time is expected in the saved zone row too, in place of the 2024-03-02 09:00 that
    // zone() set.
    snapshot->setTimeModified(utc(2024, 3, 1, 11, 0, 0));
    return project;
}

// Every row of every table (ordered by _id), one text per row: "Table|v1|v2|...". Blobs as hex,
// NULL as "<null>". `skip` names columns to leave out ("SurveyData.TimeModified").
inline QStringList dumpRows(const QString& dbPath, const QStringList& skip = {})
{
    QStringList rows;
    BriskenSqliteDatabase db;
    // A database that does not open yields one telling row instead of an empty list, so it cannot
    // pass for a database without rows.
    if (!db.openReadOnly(dbPath))
        return { QStringLiteral("cannot open ") + dbPath };
    QStringList tables;
    {
        // SQLite keeps sqlite_sequence itself for AUTOINCREMENT tables. It has no _id column, so
        // the ordered query below could not read it.
        BriskenSqliteStatement list(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name");
        while (list.step() == BriskenSqliteStatement::StepResult::Row)
            tables << list.columnText(0);
    }
    for (const QString& table : tables) {
        BriskenSqliteStatement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        columns.bindText(1, table);
        QStringList names;
        while (columns.step() == BriskenSqliteStatement::StepResult::Row)
            names << columns.columnText(0);
        // An identifier cannot be bound as a parameter, so the name is quoted into the text. The
        // order makes dumps comparable and requires an _id column in each table.
        BriskenSqliteStatement select(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY _id").arg(table));
        while (select.step() == BriskenSqliteStatement::StepResult::Row) {
            QStringList values { table };
            for (int c = 0; c < select.columnCount(); ++c) {
                // A skipped column leaves no gap: the fields after it move one place to the left
                // in the row.
                if (skip.contains(table + QLatin1Char('.') + names.value(c)))
                    continue;
                // NULL is tested first to keep it apart from an empty text, which comes out as
                // nothing between two bars. Hex is used for the column named ieData only.
                if (select.isNull(c))
                    values << QStringLiteral("<null>");
                else if (const auto blob = select.columnBlob(c); blob && names.value(c) == QLatin1String("ieData"))
                    values << QString::fromLatin1(blob->toHex());
                else
                    values << select.columnText(c);
            }
            // Values are not escaped, so a text holding a bar would look like two fields to a test
            // that splits the row.
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Tables that older databases share, in their oldest form (fixtures add the rest).
inline const std::vector<const char*>& oldSharedTables()
{
    // Built once and kept for the whole run, so the pointer that writeOldProjectFolder takes to it
    // stays valid.
    static const std::vector<const char*> tables = {
        "CREATE TABLE Maps (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, OriginalName text, PngName text, Data blob)",
        "CREATE TABLE ScanPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, x real, y real, SnapId integer, SnapPathNum integer, Time datetime)",
        "CREATE TABLE Aliases (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, Alias text, SnapId integer)",
        "CREATE TABLE Groups (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, GroupName text, SnapId integer)",
        "CREATE TABLE GroupsItems (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, GroupId integer)",
        "CREATE TABLE SelectedNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, SnapId integer)",
        "CREATE TABLE ActiveScans (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, SSID text, SnapId integer)",
        "CREATE TABLE ActiveScansData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, SSID text, BSSID text, "
        "DownloadSpeed real, UploadSpeed real, WirelessTransmitRate real, IperfTCPDownloadSpeed real, IperfTCPUploadSpeed real, "
        "IperfUDPDownloadSpeed real, IperfUDPUploadSpeed real, IperfUDPJitter real, IperfUDPDownloadRate real, IperfUDPUploadRate real)",
        "CREATE TABLE ManualAccessPointPosition (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, x real, y real, maxRSSI real, SnapId integer)",
        "CREATE TABLE PathPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, x real, y real, ZoneId integer, PathNum integer)",
    };
    return tables;
}

// A folder as an older container unpacks: database.db3 from the shared tables and
// `statements`, and a 50 x 40 map Maps/Plan.png.
inline bool writeOldProjectFolder(const QString& folder, const std::vector<const char*>& statements)
{
    if (!QDir().mkpath(folder + "/Maps"))
        return false;
    QImage plan(50, 40, QImage::Format_RGB32);
    plan.fill(Qt::white);
    if (!plan.save(folder + "/Maps/Plan.png"))
        return false;
    BriskenSqliteDatabase db;
    if (!db.open(folder + "/database.db3", true))
        return false;
    // The shared tables come first because the caller's statements may already insert into them,
    // as a fixture does with its Maps row.
    for (const auto* list : { &oldSharedTables(), &statements }) {
        for (const char* sql : *list) {
            if (!db.exec(sql)) {
                // The caller only sees false, so the failing statement and the database's message
                // are printed here. Statements run before it stay in the file.
                std::fprintf(stderr, "fixture statement failed: %s\n%s\n", sql, qPrintable(db.errorMessage()));
                return false;
            }
        }
    }
    return true;
}

// Unpacks a container into a fresh folder under `parent`; returns the folder.
inline QString unpack(const QString& container, const QString& parent)
{
    // The random part lets the same container be unpacked more than once under one parent without
    // meeting its earlier folder.
    const QString folder = QDir(parent).filePath(QStringLiteral("unpacked-%1").arg(qHash(container) ^ quint64(rand())));
    BriskenError error;
    if (!BriskenZipArchive::unzipToFolder(container, folder, &error))
        return QString();
    return folder;
}

using brisken_test::readAll;

// The scan result a point carries, or null.
inline WSWlanScanResultPtr scanOf(const WSPointWithValuePtr& point)
{
    // The cast gives null both for a point without a value and for a value of another kind; the
    // point itself must not be null.
    return std::dynamic_pointer_cast<WSWlanScanResult>(point->value());
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // The count is compared because a write can fall short; on an error it is -1, which matches no
    // size.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// ---- hand-made zip files (stored entries), for archives our writer would never produce

inline quint32 crc32Of(const QByteArray& data)
{
    // The register starts with all bits set and is inverted at the end, so empty data gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // Without the cast a byte from 0x80 up could be sign-extended where char is signed, and
        // would disturb the upper 24 bits.
        crc ^= quint8(byte);
        // The mask is all ones when the lowest bit is set and zero otherwise, so the polynomial is
        // mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The name goes into the archive unchecked, byte for byte. For a symlink, data holds the path the
// link points to.
struct RawZipEntry {
    QByteArray name;
    QByteArray data;
    bool symlink = false;
    quint32 declaredSize = 0; // 0: the real size
};

inline QByteArray rawZip(const std::vector<RawZipEntry>& entries)
{
    QByteArray out;
    QByteArray central;
    // Zip numbers are little-endian, so the low byte goes first; u32 does the same with its two
    // halves.
    auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray& b, quint32 v) { u16(b, quint16(v & 0xFFFF)); u16(b, quint16(v >> 16)); };
    for (const RawZipEntry& e : entries) {
        // Must be read before the local header is appended, since the central directory points to
        // the header's first byte. After an entry named "a" with data "xyz", the next offset is 30
        // + 1 + 3 = 34.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32Of(e.data);
        // A declared size replaces only the uncompressed size, in both headers. The compressed
        // size and the checksum stay true to the data, so the entry can still be walked over.
        const quint32 size = e.declaredSize ? e.declaredSize : quint32(e.data.size());
        u32(out, 0x04034b50); u16(out, 10); u16(out, 0); u16(out, 0); u16(out, 0); u16(out, 0);
        u32(out, crc); u32(out, quint32(e.data.size())); u32(out, size);
        u16(out, quint16(e.name.size())); u16(out, 0);
        out.append(e.name).append(e.data);
        // The high byte 3 marks the entry as made on Unix; that is what gives the mode written
        // below its meaning to a reader.
        u32(central, 0x02014b50); u16(central, quint16((3 << 8) | 20)); u16(central, 10); u16(central, 0); u16(central, 0);
        u16(central, 0); u16(central, 0); u32(central, crc); u32(central, quint32(e.data.size())); u32(central, size);
        u16(central, quint16(e.name.size())); u16(central, 0); u16(central, 0); u16(central, 0); u16(central, 0);
        const quint32 mode = e.symlink ? 0120777u : 0100644u;
        // The Unix mode sits in the upper half of the external attributes: 0120777 marks a
        // symlink, 0100644 a regular file.
        u32(central, mode << 16); u32(central, offset);
        central.append(e.name);
    }
    // Taken before the directory is appended, for the end record has to point to its start. With
    // no entries the result is the 22-byte end record alone.
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, quint16(entries.size())); u16(out, quint16(entries.size()));
    u32(out, quint32(central.size())); u32(out, centralOffset); u16(out, 0);
    return out;
}

} // namespace storagetest
