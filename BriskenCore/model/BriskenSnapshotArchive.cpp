/*
 * Turns a survey snapshot into keyed archive entries and reads them back. encode asks the snapshot
 * for its settings and writes them under fixed keys; decode looks up the same keys and hands the
 * values to the setters of a snapshot the caller has made. Optional settings leave no key when
 * absent, so decode can tell an absent list from an empty one. The scan paths bypass getters and
 * setters: both directions reach the paths_ field directly and hold the snapshot's lock_ while
 * they do.
 */
#include "BriskenSnapshotArchive.h"

#include "BriskenNames.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenSurveyZoneSnapshot.h"

namespace {
// These texts are the archive format, shared by encode and decode. With a changed text, the entry
// in an existing archive would no longer be found.
const QString kSnapshotNameKey = QStringLiteral("name");
const QString kSnapshotDescriptionKey = QStringLiteral("description");
const QString kSnapshotSelectedNetworksKey = QStringLiteral("selectedNetworksBSSIDs");
const QString kSnapshotDateKey = QStringLiteral("date");
const QString kSnapshotGroupsKey = QStringLiteral("customGroupsDictionary");
const QString kSnapshotManualPositionsKey = QStringLiteral("apManualPositionDictionary");
const QString kSnapshotPathsKey = QStringLiteral("paths");
const QString kSnapshotActiveScanningKey = QStringLiteral("activeScanningNetworksSSIDs");
const QString kSnapshotActiveScanOnlyKey = QStringLiteral("isActiveScanOnlyConnected");

// Order and repeats are kept. An empty list becomes an empty array, so its key is still written.
BriskenArchiveValue snapshotArchiveStrings(const QStringList& strings)
{
    BriskenArchiveValue::Array array;
    for (const QString& s : strings)
        array.emplace_back(s);
    return BriskenArchiveValue(std::move(array));
}

QStringList snapshotArchiveStringList(const BriskenArchiveValue& value)
{
    QStringList result;
    for (const auto& item : value.toArray())
        result.append(item.toString());
    return result;
}
} // namespace

void BriskenSnapshotArchive::encode(const BriskenSurveyZoneSnapshot& snapshot, BriskenKeyedArchiver& coder)
{
    coder.encodeString(kSnapshotNameKey, snapshot.name());
    coder.encodeString(kSnapshotDescriptionKey, snapshot.description());
    if (const auto selected = snapshot.selectedNetworksBSSIDs())
        coder.encodeValue(kSnapshotSelectedNetworksKey, snapshotArchiveStrings(*selected));
    coder.encodeDate(kSnapshotDateKey, snapshot.date());
    if (const auto groups = snapshot.customGroupsDictionary()) {
        BriskenArchiveValue::Dictionary dictionary;
        for (auto it = groups->cbegin(); it != groups->cend(); ++it)
            dictionary.emplace_back(BriskenArchiveValue(it.key()), snapshotArchiveStrings(it.value()));
        coder.encodeDictionary(kSnapshotGroupsKey, dictionary);
    }
    if (const auto manual = snapshot.apManualPositionDictionary())
        coder.encodeValue(kSnapshotManualPositionsKey, BriskenArchiveValue::dictionaryFromStringMap(*manual));
    {
        // paths_ is walked in place, not copied, so the lock has to last until the loop is done.
        std::lock_guard<std::recursive_mutex> lock(snapshot.lock_);
        if (snapshot.paths_) {
            BriskenArchiveValue::Array paths;
            for (const auto& path : *snapshot.paths_)
                paths.push_back(BriskenArchiveValue::arrayOfObjects(path));
            coder.encodeArray(kSnapshotPathsKey, paths);
        }
    }
    if (const auto ssids = snapshot.activeScanningNetworksSSIDs())
        coder.encodeValue(kSnapshotActiveScanningKey, snapshotArchiveStrings(*ssids));
    coder.encodeBool(kSnapshotActiveScanOnlyKey, snapshot.isActiveScanOnlyConnected());
}

void BriskenSnapshotArchive::decode(BriskenSurveyZoneSnapshot& target, BriskenKeyedUnarchiver& coder)
{
    auto* snapshot = &target;
    snapshot->setName(coder.decodeString(kSnapshotNameKey, kMaxStoredNameLength));
    snapshot->setDescription(coder.decodeString(kSnapshotDescriptionKey, kMaxStoredDescriptionLength));
    if (coder.containsKey(kSnapshotSelectedNetworksKey)) {
        // The qualified name calls the base class version even when target belongs to a derived
        // class that overrides the setter.
        snapshot->BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(
            snapshotArchiveStringList(coder.decodeValue(kSnapshotSelectedNetworksKey)));
    }
    snapshot->setDate(coder.decodeDate(kSnapshotDateKey));
    if (coder.containsKey(kSnapshotGroupsKey)) {
        BriskenSurveyZoneSnapshot::GroupsDictionary groups;
        for (const auto& [key, value] : coder.decodeDictionary(kSnapshotGroupsKey))
            groups.insert(key.toString(), snapshotArchiveStringList(value));
        snapshot->setCustomGroupsDictionary(groups);
    }
    if (coder.containsKey(kSnapshotManualPositionsKey)) {
        BriskenSurveyZoneSnapshot::PositionDictionary manual;
        for (const auto& [key, value] : coder.decodeDictionary(kSnapshotManualPositionsKey)) {
            // An entry whose value does not come back as a WSPointWithValue is left out, and the
            // rest of the dictionary is still read.
            if (auto point = value.toObjectOfClass<WSPointWithValue>())
                manual.insert(key.toString(), point);
        }
        snapshot->setApManualPositionDictionary(manual);
    }
    if (coder.containsKey(kSnapshotPathsKey)) {
        BriskenScanPaths paths;
        for (const auto& pathValue : coder.decodeArray(kSnapshotPathsKey)) {
            BriskenScanPath path;
            for (const auto& pointValue : pathValue.toArray()) {
                if (auto point = pointValue.toObjectOfClass<WSPointWithValue>())
                    path.push_back(point);
            }
            // A path is kept even when none of its points could be read, so later paths keep their
            // index: three archived paths stay three, though the second may be empty.
            paths.push_back(std::move(path));
        }
        // The paths are complete before the lock is taken, so it is held for the move and not
        // while the archive is decoded.
        std::lock_guard<std::recursive_mutex> lock(snapshot->lock_);
        snapshot->paths_ = std::move(paths);
    }
    if (coder.containsKey(kSnapshotActiveScanningKey))
        snapshot->setActiveScanningNetworksSSIDs(snapshotArchiveStringList(coder.decodeValue(kSnapshotActiveScanningKey)));
    snapshot->setIsActiveScanOnlyConnected(coder.decodeBool(kSnapshotActiveScanOnlyKey));
}
