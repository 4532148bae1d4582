/*
 * Shows one network's name, averages and scan history above each other, fed by the scanner model.
 * The constructor builds the widgets once and leaves them without data; showNetwork() then fills
 * the labels and points the history model at the BSSID. It takes a snapshot for the labels, so it
 * must be called again after a scan to bring them and the table up to date. Closing is only
 * signalled, and the owner decides what replaces the page.
 */
#include "BriskenDiscoverDetailsPage.h"

#include "BriskenDiscoverCellText.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenScannerModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The page and its history model keep references to the same scanner, which must outlive both. The
// table has no rows until showNetwork() sets a BSSID.
BriskenDiscoverDetailsPage::BriskenDiscoverDetailsPage(BriskenScannerModel& model, QWidget* parent)
    : QWidget(parent), scanner_(model), model_(model)
{
    setObjectName(QStringLiteral("discoverTabularDataView"));
    auto* detailsLayout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    ssid_ = new QLabel(this);
    // The SSID is chosen by whoever runs the network. Without this, a label would detect markup in
    // it and render it instead of showing the characters.
    ssid_->setTextFormat(Qt::PlainText);
    QFont bold = ssid_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    ssid_->setFont(bold);
    bssid_ = new QLabel(this);
    bssid_->setTextFormat(Qt::PlainText);
    bssid_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copyButton = new QPushButton(
        localizedString(QStringLiteral("DISCOVER_TABULAR_DATA_COPY_CLIPBOARD"), QStringLiteral("Copy to Clipboard")), this);
    auto* closeButton = new QPushButton(localizedString(QStringLiteral("App_Button_Close"), QStringLiteral("Close")), this);
    head->addWidget(ssid_);
    head->addWidget(bssid_);
    head->addStretch(1);
    head->addWidget(copyButton);
    head->addWidget(closeButton);
    detailsLayout->addLayout(head);
    averages_ = new QLabel(this);
    averages_->setTextFormat(Qt::PlainText);
    detailsLayout->addWidget(averages_);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tableViewDiscoverTabularData"));
    // The view does not take ownership of its model, so the page's own member can be passed.
    table_->setModel(&model_);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The start and stop rows name their marker beside the time: one line each.
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->setDefaultSectionSize(22);
    // Sized to its contents because marker rows put a label after the time. This needs the model
    // set first: before that the header has no section 0.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailsLayout->addWidget(table_, 1);
    // Reads the label at click time, so it copies the BSSID of the network shown last.
    connect(copyButton, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(bssid_->text()); });
    connect(closeButton, &QPushButton::clicked, this, &BriskenDiscoverDetailsPage::closeRequested);}

// The scanner may no longer list the network; the page is still filled, with the BSSID taken from
// the argument.
void BriskenDiscoverDetailsPage::showNetwork(const QString& bssid)
{
    const auto network = scanner_.statisticForBSSID(bssid);
    const BriskenDiscoverDetails details = scanner_.detailsForBSSID(bssid);
    // A network that is not found is passed on as an empty name, so it reads "[Hidden SSID]" just
    // like a hidden one.
    ssid_->setText(BriskenDiscoverCellText::shownSSID(network ? network->ssid() : QString()));
    bssid_->setText(bssid);
    // Kept as the scanner delivers them; only the copies put into the label below are trimmed.
    averageTexts_ = {details.averageSignal, details.averageNoise, details.averageSNR};
    // All seven values go into a single arg() call, which replaces in one pass, so a "%1" inside a
    // translated text is not taken for a placeholder.
    averages_->setText(QStringLiteral("%1  %2: %3   %4: %5   %6: %7")
                           .arg(localizedString(QStringLiteral("DISCOVER_TABULAR_DATA_AVERAGE"), QStringLiteral("Average value:")),
                                localizedString(QStringLiteral("Discover_DataGridColumn_RecordRssi"), QStringLiteral("Signal")),
                                details.averageSignal.trimmed(),
                                localizedString(QStringLiteral("DISCOVER_TABULAR_DATA_AVERAGE_NOISE"), QStringLiteral("Noise")),
                                details.averageNoise.trimmed(),
                                localizedString(QStringLiteral("SNR_COLUMN_TITLE"), QStringLiteral("SNR")),
                                details.averageSNR.trimmed()));
    // Called for the same BSSID too, since the model reset is what makes the table pick up new
    // rows. The reset also clears the table's selection.
    model_.setBSSID(bssid);
}
