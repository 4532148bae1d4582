/*
 * Shows one tickable row per known network and keeps the ticks in selectedNetworksSSIDs_, which is
 * the truth the rows are drawn from. A tick by the user changes that list first, then a queued
 * reloadData rebuilds the rows, the count and the buttons from it. filling_ separates the signals
 * of such a rebuild from those of the user.
 */
#include "ORActiveScanSetupWindow.h"

#include "BriskenActiveScanSetup.h"
#include "BriskenLocalization.h"
#include "CWInterfaceWraper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ORActiveScanSetupWindow* ORActiveScanSetupWindow::activeScanWindow(QWidget* parent, RememberedSource remembered)
{
    // updateKnownNetworks calls the source without testing it, and an empty std::function would
    // throw, so a default is put in here.
    if (!remembered)
        remembered = [] {
            const auto iface = CWInterfaceWraper::currentInterface();
            return iface ? iface->rememberedNetworksSSIDs() : QStringList();
        };
    return new ORActiveScanSetupWindow(parent, std::move(remembered));
}

ORActiveScanSetupWindow::ORActiveScanSetupWindow(QWidget* parent, RememberedSource remembered)
    : QDialog(parent)
    , remembered_(std::move(remembered))
{
    setObjectName(QStringLiteral("ActiveScanSetupWindow"));
    setWindowModality(Qt::WindowModal);
    // Closing through done() also deletes the dialog, so the owner has to read the selection while
    // it handles the finished signal and must not keep the pointer.
    setAttribute(Qt::WA_DeleteOnClose);

    textFieldDescription_ = new QLabel(
        localized("ACTIVE_SCAN_NETWORKS_SELECT_WINDOW_TITLE", "Select networks for measure Upload and Dowload speed"), this);
    textFieldDescription_->setWordWrap(true);
    tableView_ = new QListWidget(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setMinimumSize(320, 220);
    checkBoxSelectAll_ = new QCheckBox(localized("EXPORT_SELECT_ALL_MENU_ITEM_TITLE", "Select all"), this);
    labelSelectedNetworks_ = new QLabel(this);
    buttonCancel_ = new QPushButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    buttonSelect_ = new QPushButton(localized("CONFIRM_BUTTON_TITLE", "Confirm"), this);
    buttonSelect_->setDefault(true);

    auto* footer = new QHBoxLayout();
    footer->addWidget(checkBoxSelectAll_);
    footer->addWidget(labelSelectedNetworks_, 1);
    footer->addWidget(buttonCancel_);
    footer->addWidget(buttonSelect_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textFieldDescription_);
    layout->addWidget(tableView_, 1);
    layout->addLayout(footer);

    connect(tableView_, &QListWidget::itemChanged, this, &ORActiveScanSetupWindow::onItemChanged);
    // clicked comes only from the user. toggled would also fire on the setChecked in
    // updateSelectButton and so change the selection during a refresh.
    connect(checkBoxSelectAll_, &QCheckBox::clicked, this, [this](bool on) { on ? selectAll() : deselectAll(); });
    connect(buttonSelect_, &QPushButton::clicked, this, [this] { done(1); });
    connect(buttonCancel_, &QPushButton::clicked, this, [this] { done(0); });
    reloadData();
}

void ORActiveScanSetupWindow::setSelectedNetworksSSIDs(const QStringList& ssids)
{
    // This sets ticks but makes no rows: rows come from the remembered and the user-selected
    // SSIDs. An SSID without a row stays in the list, uncounted.
    selectedNetworksSSIDs_ = ssids;
    reloadData();
}

void ORActiveScanSetupWindow::setUserSelectedSSIDs(const QStringList& ssids)
{
    userSelectedSSIDs_ = ssids;
    reloadData();
}

void ORActiveScanSetupWindow::updateKnownNetworks()
{
    // Read afresh at every reload: a network remembered meanwhile shows up.
    allKnownNetworksSSIDS_ = BriskenActiveScanSetup::sheetRows(remembered_(), userSelectedSSIDs_);
}

void ORActiveScanSetupWindow::reloadData()
{
    updateKnownNetworks();
    // Setting flags and check states below emits itemChanged. Unguarded, each rebuild would queue
    // the next one without end.
    filling_ = true;
    tableView_->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    for (const QString& ssid : std::as_const(allKnownNetworksSSIDS_)) {
        auto* item = new QListWidgetItem(icon, ssid, tableView_);
        // Rows are not selectable, so a tick is the only mark a row can carry.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(selectedNetworksSSIDs_.contains(ssid) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    updateSelectButton();
}

void ORActiveScanSetupWindow::updateSelectButton()
{
    // Counts rows rather than the length of the selection, which may hold SSIDs without a row.
    // With three rows and two of them ticked, the label says 2, "Select all" is off and Confirm is
    // on.
    qsizetype ticked = 0;
    for (const QString& ssid : std::as_const(allKnownNetworksSSIDS_))
        ticked += selectedNetworksSSIDs_.contains(ssid) ? 1 : 0;
    checkBoxSelectAll_->setChecked(ticked == allKnownNetworksSSIDS_.size());
    labelSelectedNetworks_->setText(
        localized("SELECTED_NETWORKS_STRING_TEMPLATE", "%@ networks selected").replace(QStringLiteral("%@"), QString::number(ticked)));
    buttonSelect_->setEnabled(ticked > 0);
}

void ORActiveScanSetupWindow::selectAll()
{
    // The source is read again first, so a network remembered since the last reload is ticked too.
    // SSIDs without a row drop out of the selection here.
    updateKnownNetworks();
    selectedNetworksSSIDs_ = allKnownNetworksSSIDS_;
    reloadData();
}

void ORActiveScanSetupWindow::deselectAll()
{
    selectedNetworksSSIDs_.clear();
    reloadData();
}

void ORActiveScanSetupWindow::onItemChanged(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const QString ssid = item->text();
    const bool ticked = item->checkState() == Qt::Checked;
    // itemChanged reports more than ticks, so an SSID already in the list must not be added a
    // second time.
    if (ticked && !selectedNetworksSSIDs_.contains(ssid))
        selectedNetworksSSIDs_.append(ssid);
    else if (!ticked)
        selectedNetworksSSIDs_.removeAll(ssid);
    // Deferred: the list is rebuilt, and the item that reported the change must outlive its signal.
    QMetaObject::invokeMethod(this, &ORActiveScanSetupWindow::reloadData, Qt::QueuedConnection);
}
