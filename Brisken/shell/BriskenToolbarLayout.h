#pragma once

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

// The rules of the main window's toolbar and menus, free of widgets: which items the toolbar holds
// in each mode and survey step, the state of the File menu, and the small numbers of the mode
// switch. The application delegate applies them to the window.
namespace BriskenToolbarLayout {

constexpr quint64 kNoMode = std::numeric_limits<quint64>::max();

inline const QString kDiscoverScan = QStringLiteral("BriskenToolbarItemDiscoverScan");
inline const QString kDiscoverMode = QStringLiteral("BriskenToolbarItemDiscoverMode");
inline const QString kModeControl = QStringLiteral("BriskenToolbarItemModeControl");
inline const QString kSearch = QStringLiteral("BriskenToolbarItemSearch");
inline const QString kExport = QStringLiteral("BriskenToolbarItemExport");
inline const QString kSearchSurvey = QStringLiteral("BriskenToolbarItemSearchSurvey");
inline const QString kCancel = QStringLiteral("BriskenToolbarItemCancel");
inline const QString kTitle = QStringLiteral("BriskenToolbarItemTitle");
inline const QString kEndSurvey = QStringLiteral("BriskenToolbarItemEndSurvey");
inline const QString kSidebarSwitch = QStringLiteral("BriskenToolbarItemSidebarSwitch");
inline const QString kBuildHeatmap = QStringLiteral("BriskenToolbarItemBuildHeatmap");
inline const QString kEditZone = QStringLiteral("BriskenToolbarItemEditZone");
inline const QString kEditSnapshot = QStringLiteral("BriskenToolbarItemEditSnapshot");
inline const QString kExportSurvey = QStringLiteral("BriskenToolbarItemExportSurvey");
inline const QString kFlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");

// The toolbar's items, left to right, for a mode and survey step; none for a mode outside 0 to 2.
std::optional<QStringList> toolbarItemsIdentefiersForMode(quint64 mode, quint64 surveyStep);

// The mode a request enters: 0 and 1 as asked, 2 for every other value.
quint64 normalizedMode(quint64 requested);
// The new view slides in from the right when the new mode is greater (unsigned: the first switch
// from "no mode" comes from the left).
bool slidesFromRight(quint64 newMode, quint64 currentMode);

// The launch events' range text of a project count.
QString projectsRangeText(quint64 count);

struct FileMenuInputs {
    quint64 mode = kNoMode;
    quint64 surveyStep = 0;
    bool hasActiveZone = false;
    bool canSaveSurvey = false;
    bool canExportSurvey = false;
    bool isScanning = false;
};

struct FileMenuState {
    bool exportReportVisible = false;
    bool projectInfoVisible = false;
    bool exportMapVisible = false;
    bool newEnabled = false;
    bool saveEnabled = false;
    bool saveAsEnabled = false;
};

FileMenuState fileMenuState(const FileMenuInputs& inputs);

// The mode items work exactly where the toolbar shows the mode control and no sheet is open.
bool modesMenuEnabled(quint64 mode, quint64 surveyStep, bool active);

}
