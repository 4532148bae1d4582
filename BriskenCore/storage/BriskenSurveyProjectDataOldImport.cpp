// Import of the old single-file survey document (".briskd"): a keyed archive of one dictionary
// with the project's texts, its zones as old survey plans and its aliases. The file is only
// read; the user saves the result as a project container.

#include "BriskenSurveyProjectData.h"

#include "BriskenArchivedDrawingObjects.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "ORPlanMakerData.h"
#include "ORPlanMakerElement.h"
#include "WSNetwork.h"
#include "WSPlanData.h"
#include "WSPlanDataMerged.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QFile>

#include <cstdio>

namespace {
using ZoneData = std::vector<std::pair<QString, WSPlanDataPtr>>;

// Ties the class names found in the archive to the types that stand for them here. The NS names
// are the macOS classes for colours, paths and images, which are read into Brisken's own types. A
// further class to be read from such documents needs an entry here.
BriskenKeyedUnarchiver::AllowList oldDocumentAllowList()
{
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<WSPlanData>(QStringLiteral("WSPlanData"))
        .allow<WSPlanDataMerged>(QStringLiteral("WSPlanDataMerged"))
        .allow<ORPlanMakerData>(QStringLiteral("ORPlanMakerData"))
        .allow<ORPlanMakerElement>(QStringLiteral("ORPlanMakerElement"))
        .allow<WSPointWithValue>(QStringLiteral("WSPointWithValue"))
        .allow<WSWlanScanResult>(QStringLiteral("WSWlanScanResult"))
        .allow<WSNetwork>(QStringLiteral("WSNetwork"))
        .allow<BriskenArchivedColor>(QStringLiteral("NSColor"))
        .allow<BriskenArchivedBezierPath>(QStringLiteral("NSBezierPath"))
        .allow<BriskenArchivedImage>(QStringLiteral("NSImage"));
    return allow;
}

// Characters that cannot stand in a zone name, replaced by "-".
QString safeZoneKey(QString key)
{
    // One character replaces one, so the length stays the same: "Floor 1/2" becomes "Floor 1-2".
    // The key is taken by value, and the caller's text is not changed.
    static const QString kUnsafe = QStringLiteral("/\\?*|\"<>:\r\n");
    for (QChar& c : key) {
        if (kUnsafe.contains(c))
            c = QLatin1Char('-');
    }
    return key;
}

// Reads the surveys of one zone, in the layout of version 2. It stops at the first entry that is
// not a plan and may leave earlier ones in out, so the caller must drop the result on false.
bool collectZoneData(const BriskenArchiveValue& surveys, ZoneData* out)
{
    if (surveys.kind() != BriskenArchiveValue::Kind::Dictionary)
        return false;
    for (const auto& [name, value] : surveys.toDictionary()) {
        auto plan = value.toObjectOfClass<WSPlanData>();
        if (!plan)
            return false;
        out->emplace_back(name.toString(), std::move(plan));
    }
    return true;
}
}

// Fills this object from the document in stages: decode the archive, check its shape and version,
// gather the plans by zone, convert them, then name and add the zones. Each refusal goes through
// one lambda that logs the reason, keeps it as the last error text and returns false.
bool BriskenSurveyProjectData::loadOldProjectFromFileOnPath(const QString& path)
{
    const char* caller = "BriskenSurveyProjectData::loadOldProjectFromFileOnPath";
    auto refuse = [&](const QString& reason) {
        std::fprintf(stderr, "%s: %s: %s\n", caller, qPrintable(path), qPrintable(reason));
        setLastErrStr(localizedString(QStringLiteral("OLD_PROJECT_UNREADABLE"),
                                      QStringLiteral("The old survey document could not be imported: %1"))
                          .arg(reason));
        return false;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(localized("OLD_PROJECT_FILE_UNREADABLE_REASON_TEMPLATE", "the file cannot be read (%1).").arg(file.errorString()));
    // The size is checked before readAll, so an oversized file is not loaded into memory.
    if (file.size() > BriskenKeyedUnarchiver::kMaxArchiveBytes)
        return refuse(localized("OLD_PROJECT_TOO_LARGE_REASON", "the file is too large."));
    const QByteArray bytes = file.readAll();
    file.close();

    BriskenError error;
    const auto root = BriskenKeyedUnarchiver::unarchiveRootObject(bytes, oldDocumentAllowList(), &error);
    if (!root)
        return refuse(error.message);
    if (root->kind() != BriskenArchiveValue::Kind::Dictionary)
        return refuse(localized("OLD_PROJECT_NOT_SURVEY_REASON", "it does not hold a survey document."));

    setProjectName(root->value(QStringLiteral("surveyName")).toString());
    setProjectDescription(root->value(QStringLiteral("projectDescription")).toString());
    // The old document must not become the place to save to; with an empty path the project has no
    // file of its own yet.
    setProjectPath(QString());

    BriskenArchiveValue zones = root->value(QStringLiteral("data2"));
    // "data" is consulted only when "data2" is absent. Either must be a dictionary, while a
    // document with neither passes the check below.
    if (zones.isNull())
        zones = root->value(QStringLiteral("data"));
    if (!zones.isNull() && zones.kind() != BriskenArchiveValue::Kind::Dictionary)
        return refuse(localized("OLD_PROJECT_ZONE_LIST_REASON", "its zone list is damaged."));

    for (const auto& [bssid, alias] : root->value(QStringLiteral("aliases")).toDictionary()) {
        // An alias that is not a string is skipped and does not stop the import. Note the order of
        // the arguments: alias first, then the BSSID.
        if (alias.kind() == BriskenArchiveValue::Kind::String)
            setAliasForBSSID(alias.toString(), bssid.toString());
    }

    const QString versionText = root->value(QStringLiteral("version")).toString();
    // A missing version counts as 0 and is refused below, with "(none)" in the message.
    const qint64 major = versionText.isEmpty() ? 0 : majorVersionFromString(versionText);
    if (major != 1 && major != 2) {
        std::fprintf(stderr, "Try to load survey file unknown version: %s\n", qPrintable(versionText));
        return refuse(localized("OLD_PROJECT_VERSION_REASON_TEMPLATE", "its version %1 is not one this program knows.")
                          .arg(versionText.isEmpty() ? QStringLiteral("(none)") : versionText));
    }

    // Zone key -> its surveys, by survey name. Version 1 holds one plan per zone, named after
    // its number and the date of its first scan.
    std::vector<std::pair<QString, ZoneData>> zoneData;
    for (const auto& [key, value] : zones.toDictionary()) {
        ZoneData surveys;
        if (major == 1) {
            auto plan = value.toObjectOfClass<WSPlanData>();
            if (!plan)
                return refuse(localized("OLD_PROJECT_NO_PLAN_REASON_TEMPLATE", "the zone \"%1\" holds no survey plan.").arg(key.toString()));
            QDateTime date;
            // If the first point is not a scan result, the date stays invalid and the survey name
            // is made from that.
            if (auto first = std::dynamic_pointer_cast<WSWlanScanResult>(plan->valueForPointAtIndex(0)))
                date = first->scanDate();
            const QString surveyName = nameForSurveyWithNumberDate(1, date);
            plan->setName(surveyName);
            // The single plan is wrapped as a list of one survey, so the code after this loop need
            // not tell the versions apart.
            surveys.emplace_back(surveyName, std::move(plan));
        } else if (!collectZoneData(value, &surveys)) {
            return refuse(localized("OLD_PROJECT_OTHER_PLANS_REASON_TEMPLATE", "the zone \"%1\" holds something other than survey plans.").arg(key.toString()));
        }
        zoneData.emplace_back(key.toString(), std::move(surveys));
    }

    // Gives the sequence in which zones are added. Without a stored array it is the sequence in
    // which the zones were read.
    QStringList order;
    const BriskenArchiveValue orderValue = root->value(QStringLiteral("order"));
    if (orderValue.kind() == BriskenArchiveValue::Kind::Array) {
        for (const auto& entry : orderValue.toArray())
            order.append(entry.toString());
    } else {
        for (const auto& entry : zoneData)
            order.append(entry.first);
    }
    const BriskenArchiveValue descriptions = root->value(QStringLiteral("zonesDescriptions"));

    // Zones are built first and added only when every one converted, so a refusal leaves
    // nothing half-imported behind.
    std::vector<BriskenSurveyZonePtr> converted;
    QStringList takenNames;
    for (const QString& key : order) {
        // Entries that name no zone are skipped. The second loop repeats this test, and the two
        // must stay the same.
        const auto found = std::find_if(zoneData.begin(), zoneData.end(), [&](const auto& e) { return e.first == key; });
        if (found == zoneData.end())
            continue;
        QString zoneError;
        auto zone = BriskenSurveyZone::initWithZoneData(found->second, &zoneError);
        if (!zone)
            return refuse(zoneError);
        converted.push_back(std::move(zone));
    }
    QDateTime earliest = QDateTime::currentDateTime();
    size_t index = 0;
    for (const QString& key : order) {
        if (std::find_if(zoneData.begin(), zoneData.end(), [&](const auto& e) { return e.first == key; })
            == zoneData.end())
            continue;
        // Counts just the keys that have data, to stay in step with the first loop. For the order
        // A, X, B with no data for X, converted holds A and B, and B is found at index 1.
        const auto& zone = converted[index++];
        const QString safe = safeZoneKey(key);
        QString name = key;
        if (!isValidNewZoneName(name)) {
            bool named = false;
            // The original key is tried first, then the cleaned key with a number: "Floor 1/2", if
            // refused, leads to "Floor 1-2 1", then "Floor 1-2 2". The limit ends the search; with
            // three entries in order it is 1003 tries.
            for (qint64 n = 1; n <= qint64(order.size()) + 1000 && !named; ++n) {
                name = QStringLiteral("%1 %2").arg(safe).arg(n);
                named = isValidNewZoneName(name);
            }
            if (!named)
                return refuse(localized("OLD_PROJECT_ZONE_NAME_REASON_TEMPLATE", "no name can be found for the zone \"%1\".").arg(key));
        }
        zone->setName(name);
        // Descriptions are looked up by the cleaned key, not by the key of the zone or its final
        // name: for "A/B" the entry is "A-B".
        zone->setDescription(descriptions.value(safe).toString());
        addZone(zone);
        const QDateTime date = zone->date();
        // The search starts at the present moment, so a date in the future is ignored, and a
        // document without valid dates counts as created at the time of import.
        if (date.isValid() && date < earliest)
            earliest = date;
    }
    setTimeCreated(earliest);
    return true;
}
