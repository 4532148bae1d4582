#include "BriskenDiscoverView.h"

#include "BriskenDiscoverFiltersController.h"
#include "BriskenScannerModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

class BriskenDiscoverViewPrivate {
public:
    BriskenScannerModel model;
    QObject* delegate = nullptr;
    QPointer<QWidget> windowPreferences;
    QPointer<QComboBox> intervalPopup;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorTranslator;
    BriskenDiscoverView::AnalyticsLogger analytics;
    QPointer<QLineEdit> searchField;
    QPointer<QWidget> modeControl;
    QPointer<QAbstractButton> exportButton;
    QPointer<QAbstractButton> scanButton;
    BriskenDiscoverFiltersController* filterController = nullptr;
    QTableView* table = nullptr;
    unsigned mode = 0;
    int repeatTimeout = 10;
};

BriskenDiscoverView::BriskenDiscoverView(QWidget* parent)
    : QWidget(parent), d(std::make_unique<BriskenDiscoverViewPrivate>())
{
    auto* layout = new QVBoxLayout(this);
    d->table = new QTableView(this);
    layout->addWidget(d->table);
}

BriskenDiscoverView::~BriskenDiscoverView() = default;

BriskenDiscoverView* BriskenDiscoverView::discoverView(QWidget* parent) { return new BriskenDiscoverView(parent); }
void BriskenDiscoverView::setDiscoverDelegate(QObject* delegate) { d->delegate = delegate; }
QObject* BriskenDiscoverView::discoverDelegate() const { return d->delegate; }
void BriskenDiscoverView::setWindowPreferences(QWidget* window) { d->windowPreferences = window; }
QWidget* BriskenDiscoverView::windowPreferences() const { return d->windowPreferences; }
void BriskenDiscoverView::setPopupButtonPrefsDiscoverScanInterval(QComboBox* popup) { d->intervalPopup = popup; }
QComboBox* BriskenDiscoverView::popupButtonPrefsDiscoverScanInterval() const { return d->intervalPopup; }
void BriskenDiscoverView::setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> t) { d->vendorTranslator = t; }
std::shared_ptr<DeviceMacToVendorsTranslator> BriskenDiscoverView::vendorTranslator() const { return d->vendorTranslator; }
void BriskenDiscoverView::setAnalyticsService(AnalyticsLogger logger) { d->analytics = std::move(logger); }
void BriskenDiscoverView::setSearchFieldToolbarFilter(QLineEdit* field) { d->searchField = field; }
QLineEdit* BriskenDiscoverView::searchFieldToolbarFilter() const { return d->searchField; }
void BriskenDiscoverView::setSegmentedDiscoverModeControl(QWidget* control) { d->modeControl = control; }
QWidget* BriskenDiscoverView::segmentedDiscoverModeControl() const { return d->modeControl; }
void BriskenDiscoverView::setButtonToolbarExport(QAbstractButton* button) { d->exportButton = button; }
QAbstractButton* BriskenDiscoverView::buttonToolbarExport() const { return d->exportButton; }
void BriskenDiscoverView::setButtonToolbarDiscoverScan(QAbstractButton* button) { d->scanButton = button; }
QAbstractButton* BriskenDiscoverView::buttonToolbarDiscoverScan() const { return d->scanButton; }
void BriskenDiscoverView::setFilterController(BriskenDiscoverFiltersController* c) { d->filterController = c; }
BriskenDiscoverFiltersController* BriskenDiscoverView::filterController() const { return d->filterController; }
void BriskenDiscoverView::initDiscover() {}
unsigned BriskenDiscoverView::discoverMode() const { return d->mode; }
void BriskenDiscoverView::setDiscoverMode(unsigned mode) { d->mode = mode; }
void BriskenDiscoverView::startScan() {}
void BriskenDiscoverView::stopScan() {}
bool BriskenDiscoverView::isDiscoverScanning() const { return false; }
void BriskenDiscoverView::startUpdateLastSeen(bool) {}
QTableView* BriskenDiscoverView::tableViewMainDiscover() const { return d->table; }
void BriskenDiscoverView::aliasChangedNeedShowColumn(bool) {}
void BriskenDiscoverView::initTimeoutMenu() {}
void BriskenDiscoverView::onMenuScanTimeout(int) {}
BriskenScannerModel& BriskenDiscoverView::model() const { return d->model; }
BriskenDiscoverTableModel* BriskenDiscoverView::tableModel() const { return nullptr; }
int BriskenDiscoverView::repeatTimeout() const { return d->repeatTimeout; }
QString BriskenDiscoverView::selectedNetworksText() const { return QString(); }
void BriskenDiscoverView::onDiscoverViewMode(int segment) { setDiscoverMode(segment < 1 ? 0 : unsigned(segment)); }
void BriskenDiscoverView::onButtonDiscoverScan() {}
void BriskenDiscoverView::refreshTable() {}
void BriskenDiscoverView::updateTableOnPause() {}
