#pragma once

#include "support/BriskenScannerHost.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenFilterWindow.h"

#include <QPointer>

class BriskenDiscoverView;
class BriskenFilterWindow;

// The live scanner of the program: the scanner view and its filter panel, created and wired in
// the start-up order the scanner expects.
class BriskenDiscoverScannerHost : public BriskenScannerHost {
public:
    explicit BriskenDiscoverScannerHost(QObject* discoverDelegate);
    ~BriskenDiscoverScannerHost() override;

    QWidget* view() override;
    QWidget* focusView() override;
    void initDiscover(const Handover& handover) override;
    void setDiscoverMode(unsigned mode) override;
    void startScan() override;
    void stopScan() override;
    void startUpdateLastSeen(bool start) override;
    void aliasChangedNeedShowColumn(bool showColumn) override;
    QWidget* filterPanel() override;

    BriskenDiscoverView* discoverView() const { return view_; }

private:
    QPointer<BriskenDiscoverView> view_;
    QPointer<BriskenFilterWindow> filters_;
};
