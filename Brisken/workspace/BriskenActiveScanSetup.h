#pragma once

#include "BriskenSurveyZoneSnapshot.h"
#include "WSScanEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The speed-test choice of a survey snapshot ("Active scanning"): none, the joined network only,
// or the networks of chosen SSIDs. The snapshot keeps the choice in two fields; this class reads
// and writes them the way the header pop-up and its sheet present them, and picks the networks a
// measurement tests. No widgets: the pop-up (BriskenActiveScanPopup) and the sheet
// (ORActiveScanSetupWindow) call it.
class BriskenActiveScanSetup {
public:
    enum class Choice { Disable, EnableConnected, EnableSelected };

    // What the snapshot's fields mean. An empty SSID list still counts as chosen SSIDs (none).
    static Choice choiceOfSnapshot(const BriskenSurveyZoneSnapshot& snapshot);
    // The pop-up's title, "Active scanning: …" with the choice (and the number of SSIDs).
    static QString popupTitleForSnapshot(const BriskenSurveyZoneSnapshot& snapshot);
    // Whether "Configure..." may open the sheet: only with chosen SSIDs.
    static bool canConfigure(const BriskenSurveyZoneSnapshot& snapshot);
    // Titles of the three radio buttons and the configure button, in the pop-up's order.
    static QString titleOfChoice(Choice choice);
    static QString configureTitle();

    // A radio button was pressed. Marks the project changed (markChanged) and stores the choice;
    // "Enable for Selected" with no SSIDs on record changes nothing and answers true: the caller
    // then opens the sheet, as "Configure..." does.
    static bool chooseForSnapshot(BriskenSurveyZoneSnapshot& snapshot, Choice choice,
                                  const std::function<void()>& markChanged);
    // The sheet ended. Confirmed, the ticked SSIDs become the snapshot's list (connected-only is
    // cleared); cancelled, nothing changes. The sheet alone does not mark the project changed.
    static void applySheetResult(BriskenSurveyZoneSnapshot& snapshot, bool confirmed, const QStringList& ticked);

    // The networks a measurement speed-tests among all raw records of its samples, in order:
    // connected-only gives the first record of the joined BSSID (none when not joined); chosen
    // SSIDs give each BSSID of those SSIDs once, its first record. Empty when nothing is to test.
    static QList<WSScanEntry> netsToScanFromScanResult(const BriskenSurveyZoneSnapshot& snapshot,
                                                       const QList<WSScanEntry>& records,
                                                       const std::optional<QString>& joinedBSSID);
    // After the speed tests excluded SSIDs: the list without them, nil when nothing is left.
    // Answers whether nothing is left (speed tests are then disabled for the snapshot).
    static bool removeExcludedSSIDs(BriskenSurveyZoneSnapshot& snapshot, const QStringList& excluded);

    // The rows of the sheet: the remembered SSIDs plus those chosen before, each once, sorted by
    // plain (case-sensitive) comparison.
    static QStringList sheetRows(const QStringList& remembered, const QStringList& chosenBefore);
};
