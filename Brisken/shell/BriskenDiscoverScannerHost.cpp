/*
 * Forwards the shell's scanner calls to one scanner view and hands it the toolbar controls,
 * preferences and analytics it works with. The view exists from construction, but the filter
 * window only from initDiscover() on, so filterPanel() returns null before that. Both are held by
 * guarded pointers that turn null when the widgets are destroyed elsewhere, which is why the calls
 * check the view first.
 */
#include "BriskenDiscoverScannerHost.h"

#include "ORAnalyticsService.h"
#include "scanner/BriskenDiscoverView.h"
#include "scanner/BriskenFilterWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

BriskenDiscoverScannerHost::BriskenDiscoverScannerHost(QObject* discoverDelegate)
    : view_(BriskenDiscoverView::discoverView())
{
    view_->setDiscoverDelegate(discoverDelegate);
}

BriskenDiscoverScannerHost::~BriskenDiscoverScannerHost()
{
    // The view may already have gone with its parent. If it is still here, scanning and the
    // last-seen updates stop before it can be deleted, and only a view without a parent is
    // deleted, since a parent deletes its own children.
    if (view_) {
        view_->stopScan();
        view_->startUpdateLastSeen(false);
        if (!view_->parent())
            delete view_.data();
    }
    if (filters_ && !filters_->parent())
        delete filters_.data();
}

QWidget* BriskenDiscoverScannerHost::view()
{
    return view_;
}

QWidget* BriskenDiscoverScannerHost::focusView()
{
    return view_ ? view_->tableViewMainDiscover() : nullptr;
}

void BriskenDiscoverScannerHost::initDiscover(const Handover& handover)
{
    if (!view_)
        return;
    view_->setWindowPreferences(handover.windowPreferences);
    view_->setPopupButtonPrefsDiscoverScanInterval(handover.popupScanInterval);
    view_->setVendorTranslator(handover.vendorTranslator);
    if (ORAnalyticsService* analytics = handover.analyticsService) {
        // The callback keeps the bare pointer, so the service must outlive every call the view
        // makes through it.
        view_->setAnalyticsService([analytics](const QString& event, const QVariantMap& parameters) {
            analytics->logEvent(event, parameters);
        });
    }
    view_->setSearchFieldToolbarFilter(handover.searchFieldToolbarFilter);
    view_->setSegmentedDiscoverModeControl(handover.segmentedDiscoverModeControl);
    view_->setButtonToolbarExport(handover.buttonToolbarExport);
    view_->setButtonToolbarDiscoverScan(handover.buttonToolbarDiscoverScan);
    view_->initDiscover();

    filters_ = BriskenFilterWindow::filtersWindow();
    // The filter window gets the same search field as the view, and its controller is handed over
    // only after initFilters() has run.
    filters_->setSearchFieldToolbarFilter(handover.searchFieldToolbarFilter);
    filters_->initFilters();
    view_->setFilterController(filters_->filterController());
}

void BriskenDiscoverScannerHost::setDiscoverMode(unsigned mode)
{
    if (view_)
        view_->setDiscoverMode(mode);
}

void BriskenDiscoverScannerHost::startScan()
{
    if (view_)
        view_->startScan();
}

void BriskenDiscoverScannerHost::stopScan()
{
    if (view_)
        view_->stopScan();
}

void BriskenDiscoverScannerHost::startUpdateLastSeen(bool start)
{
    if (view_)
        view_->startUpdateLastSeen(start);
}

void BriskenDiscoverScannerHost::aliasChangedNeedShowColumn(bool showColumn)
{
    if (view_)
        view_->aliasChangedNeedShowColumn(showColumn);
}

QWidget* BriskenDiscoverScannerHost::filterPanel()
{
    return filters_;
}
