#pragma once

#include <QString>

#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;
class DeviceMacToVendorsTranslator;
class ORAnalyticsService;

// What the shell needs of the live scanner (mode 0) and its filter panel. The program's host is
// BriskenDiscoverScannerHost over the scanner view; tests put a recording fake in its place.
class BriskenScannerHost {
public:
    // The controls of the main window and the Preferences window handed to the scanner at start-up.
    struct Handover {
        QWidget* windowPreferences = nullptr;
        QComboBox* popupScanInterval = nullptr;
        std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator;
        ORAnalyticsService* analyticsService = nullptr;
        QLineEdit* searchFieldToolbarFilter = nullptr;
        QWidget* segmentedDiscoverModeControl = nullptr;
        QAbstractButton* buttonToolbarExport = nullptr;
        QAbstractButton* buttonToolbarDiscoverScan = nullptr;
    };

    virtual ~BriskenScannerHost() = default;

    // The scanner view (owned by the host until the main window takes it as content).
    virtual QWidget* view() = 0;
    // The network table, which takes the keyboard focus in mode 0.
    virtual QWidget* focusView() = 0;
    // Hands the controls over and sets the scanner and its filter panel up once.
    virtual void initDiscover(const Handover& handover) = 0;
    virtual void setDiscoverMode(unsigned mode) = 0;
    virtual void startScan() = 0;
    virtual void stopScan() = 0;
    virtual void startUpdateLastSeen(bool start) = 0;
    virtual void aliasChangedNeedShowColumn(bool showColumn) = 0;
    // The filter panel (may be none).
    virtual QWidget* filterPanel() { return nullptr; }
};
