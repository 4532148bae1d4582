/*
 * Translates between the two snapshot fields, a connected-only flag and an optional SSID list, and
 * the three choices shown to the user. choiceOfSnapshot() fixes how the fields are read, and the
 * titles and the configure check build on it. Radio presses, sheet results and exclusions after a
 * measurement write the fields back. The class holds no state, so everything lives in the snapshot
 * passed in.
 */
#include "BriskenActiveScanSetup.h"

#include "BriskenLocalization.h"
#include "WSNetwork.h"

#include <QSet>

#include <algorithm>
#include <mutex>

// The flag is tested before the list because the list is kept while connected-only is on. A
// snapshot with the flag set and three SSIDs is therefore EnableConnected, not EnableSelected.
BriskenActiveScanSetup::Choice BriskenActiveScanSetup::choiceOfSnapshot(const BriskenSurveyZoneSnapshot& snapshot)
{
    if (snapshot.isActiveScanOnlyConnected())
        return Choice::EnableConnected;
    if (snapshot.activeScanningNetworksSSIDs())
        return Choice::EnableSelected;
    return Choice::Disable;
}

QString BriskenActiveScanSetup::titleOfChoice(Choice choice)
{
    switch (choice) {
    case Choice::Disable:
        return localized("ACTIVE_SCAN_DISABLED", "Disable");
    case Choice::EnableConnected:
        return localized("ACTIVE_SCAN_ENABLE_CONNECTED", "Enable for Connected");
    case Choice::EnableSelected:
        break;
    }
    return localized("ACTIVE_SCAN_ENABLE_SELECTED", "Enable for Selected");
}

QString BriskenActiveScanSetup::configureTitle()
{
    return localized("ACTIVE_SCAN_CONFIGURE", "Configure...");
}

QString BriskenActiveScanSetup::popupTitleForSnapshot(const BriskenSurveyZoneSnapshot& snapshot)
{
    const QString prefix = localized("ACTIVE_SCAN_POPUP_PREFIX", "Active scanning:");
    QString state;
    switch (choiceOfSnapshot(snapshot)) {
    case Choice::EnableConnected:
        state = titleOfChoice(Choice::EnableConnected);
        break;
    case Choice::EnableSelected: {
        // A list that is present but empty gives a count of 0, not the Disable title.
        const qsizetype count = snapshot.activeScanningNetworksSSIDs().value_or(QStringList()).size();
        // The template carries a printf-style placeholder, which QString::arg() does not know, so
        // it is replaced as text. Three SSIDs give "Active scanning: Enable for 3 networks" with
        // the English texts.
        state = localized("ACTIVE_SCAN_ENABLE_SELECTED_TEMPLATE", "Enable for %ld networks")
                    .replace(QStringLiteral("%ld"), QString::number(count));
        break;
    }
    case Choice::Disable:
        state = titleOfChoice(Choice::Disable);
        break;
    }
    return prefix + QLatin1Char(' ') + state;
}

bool BriskenActiveScanSetup::canConfigure(const BriskenSurveyZoneSnapshot& snapshot)
{
    return choiceOfSnapshot(snapshot) == Choice::EnableSelected;
}

bool BriskenActiveScanSetup::chooseForSnapshot(BriskenSurveyZoneSnapshot& snapshot, Choice choice,
                                               const std::function<void()>& markChanged)
{
    // A missing list and an empty one are treated alike. This comes before markChanged so that a
    // press that stores nothing does not mark the project.
    if (choice == Choice::EnableSelected && snapshot.activeScanningNetworksSSIDs().value_or(QStringList()).isEmpty())
        return true;
    // The choice is saved with the snapshot, so choosing is an edit of the project.
    if (markChanged)
        markChanged();
    switch (choice) {
    case Choice::Disable:
        snapshot.setIsActiveScanOnlyConnected(false);
        // The list is dropped, not just ignored, since a list left behind would read as
        // EnableSelected. Choosing "Enable for Selected" later has to ask for SSIDs again.
        snapshot.setActiveScanningNetworksSSIDs(std::nullopt);
        break;
    case Choice::EnableConnected:
        // The SSID list stays, so going back to the chosen SSIDs finds it again.
        snapshot.setIsActiveScanOnlyConnected(true);
        break;
    case Choice::EnableSelected:
        // Clearing the flag is enough: the check at the top has made sure that the list holds at
        // least one SSID.
        snapshot.setIsActiveScanOnlyConnected(false);
        break;
    }
    return false;
}

void BriskenActiveScanSetup::applySheetResult(BriskenSurveyZoneSnapshot& snapshot, bool confirmed,
                                              const QStringList& ticked)
{
    if (!confirmed)
        return;
    // Confirming with nothing ticked stores an empty list, so the choice is still EnableSelected,
    // with no networks to test.
    snapshot.setActiveScanningNetworksSSIDs(ticked);
    snapshot.setIsActiveScanOnlyConnected(false);
}

QList<WSScanEntry> BriskenActiveScanSetup::netsToScanFromScanResult(const BriskenSurveyZoneSnapshot& snapshot,
                                                                    const QList<WSScanEntry>& records,
                                                                    const std::optional<QString>& joinedBSSID)
{
    QList<WSScanEntry> chosen;
    if (snapshot.isActiveScanOnlyConnected()) {
        const auto joined = WSNetwork::normalizedBSSIDFromBSSID(joinedBSSID);
        // This check must come before the loop: two empty optionals compare equal, so without it a
        // record whose BSSID cannot be normalized would match "not joined".
        if (!joined)
            return chosen;
        for (const WSScanEntry& record : records) {
            if (WSNetwork::normalizedBSSIDFromBSSID(record.bssid) == joined) {
                chosen.append(record);
                break;
            }
        }
        return chosen;
    }
    const QStringList ssids = snapshot.activeScanningNetworksSSIDs().value_or(QStringList());
    if (ssids.isEmpty())
        return chosen;
    const QSet<QString> wanted(ssids.cbegin(), ssids.cend());
    QSet<QString> seen;
    for (const WSScanEntry& record : records) {
        // Scan records hold the SSID as bytes and the snapshot holds text, so the bytes are
        // converted before comparing.
        if (!wanted.contains(WSNetwork::ssidTextFromBytes(record.ssid)))
            continue;
        const auto bssid = WSNetwork::normalizedBSSIDFromBSSID(record.bssid);
        // The same access point can appear in several samples. Records with BSSIDs A, B, A under a
        // wanted SSID give A and B, each from its first record; a record without a usable BSSID is
        // skipped.
        if (!bssid || seen.contains(*bssid))
            continue;
        seen.insert(*bssid);
        chosen.append(record);
    }
    return chosen;
}

bool BriskenActiveScanSetup::removeExcludedSSIDs(BriskenSurveyZoneSnapshot& snapshot, const QStringList& excluded)
{
    // The measuring thread calls this while the window may change the same list: read, change and
    // write back under the snapshot's lock, so that neither change is lost.
    std::lock_guard<std::recursive_mutex> lock(snapshot.snapshotLock());
    QStringList left = snapshot.activeScanningNetworksSSIDs().value_or(QStringList());
    for (const QString& ssid : excluded)
        left.removeAll(ssid);
    // The list is cleared rather than left empty, because an empty one would still read as
    // EnableSelected. Excluding "Lab" from "Home" and "Lab" leaves "Home" and answers false;
    // excluding both clears the list and answers true. A snapshot that had no list also answers
    // true.
    if (left.isEmpty()) {
        snapshot.setActiveScanningNetworksSSIDs(std::nullopt);
        return true;
    }
    snapshot.setActiveScanningNetworksSSIDs(left);
    return false;
}

QStringList BriskenActiveScanSetup::sheetRows(const QStringList& remembered, const QStringList& chosenBefore)
{
    QStringList rows;
    // SSIDs chosen before are added even if they are no longer remembered, so that the sheet can
    // still show them.
    for (const QString& ssid : remembered + chosenBefore) {
        if (!rows.contains(ssid))
            rows.append(ssid);
    }
    // Capitals sort before small letters: "lab", "Home" and "Attic" become "Attic", "Home", "lab".
    std::sort(rows.begin(), rows.end());
    return rows;
}
