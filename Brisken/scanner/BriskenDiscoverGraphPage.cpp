#include "BriskenDiscoverGraphPage.h"

#include "BriskenChannelGraphView.h"
#include "BriskenDiscoverCellDelegate.h"
#include "BriskenDiscoverColumns.h"
#include "BriskenDiscoverTableModel.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "BriskenScannerModel.h"
#include "ORBriskenDiscoverGraphView.h"
#include "controls/ORSplitViewDelegate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The sidebar's width until the user drags the divider.
constexpr int kSidebarWidth = 300;
}

BriskenDiscoverGraphPage::BriskenDiscoverGraphPage(BriskenScannerModel& model, BriskenDiscoverTableModel& tableModel,
                                                   QTableView* table, BriskenDiscoverGraphViewDelegate* graphDelegate,
                                                   QObject* hoverWatcher, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("discoverGraphView"));
    auto* graphLayout = new QVBoxLayout(this);
    auto* radios = new QHBoxLayout;
    graphModeButtons = new QButtonGroup(this);
    const QString channels = localizedString(QStringLiteral("DISCOVER_GRAPH_CHANNELS_LEGEND_STR"), QStringLiteral("Channels"));
    const QString ghz = localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz"));
    const QStringList titles = {localizedString(QStringLiteral("SIGNAL_AND_NOISE_TITLE"), QStringLiteral("Signal and Noise")),
                                QStringLiteral("%1 2.4 %2").arg(channels, ghz), QStringLiteral("%1 5 %2").arg(channels, ghz),
                                QStringLiteral("%1 6 %2").arg(channels, ghz)};
    for (int i = 0; i < titles.size(); ++i) {
        auto* radio = new QRadioButton(titles[i], this);
        graphModeButtons->addButton(radio, i);
        radios->addWidget(radio);
    }
    radios->addStretch(1);
    graphLayout->addLayout(radios);
    graphTitle = new QLabel(this);
    graphTitle->setObjectName(QStringLiteral("textFieldDiscoverGraphModeTitle"));
    graphTitle->setTextFormat(Qt::PlainText);
    graphLayout->addWidget(graphTitle);
    signalControls = new QWidget(this);
    {
        auto* row = new QHBoxLayout(signalControls);
        row->setContentsMargins(0, 0, 0, 0);
        auto* spans = new QButtonGroup(signalControls);
        spanButtons = spans;
        const QString min = localizedString(QStringLiteral("GLOB_MINUTES"), QStringLiteral("min"));
        for (int i = 0; i < 3; ++i) {
            auto* radio = new QRadioButton(QStringLiteral("%1 %2").arg(QStringList{"5", "30", "60"}[i], min), signalControls);
            radio->setChecked(i == 0);
            spans->addButton(radio, i);
            row->addWidget(radio);
        }
        autoscroll = new QCheckBox(localizedString(QStringLiteral("CHECKBOX_GRAPH_AUTOSCROLL"), QStringLiteral("Autoscroll")),
                                      signalControls);
        autoscroll->setChecked(true);
        row->addWidget(autoscroll);
        row->addStretch(1);
        connect(spans, &QButtonGroup::idClicked, this, [this](int id) { signalGraph->setTimeScale(id); });
        connect(autoscroll, &QCheckBox::toggled, this, [this](bool on) {
            if (on != signalGraph->isAutoscroll())
                signalGraph->setIsAutoscroll(on);
        });
    }
    // The channel graphs' own control: networks not heard now drawn at their average.
    inactivesGroup = new QWidget(this);
    inactivesGroup->setObjectName(QStringLiteral("viewGroupDiscoverChannelGraphInactives"));
    {
        auto* row = new QHBoxLayout(inactivesGroup);
        row->setContentsMargins(0, 0, 0, 0);
        inactives = new QCheckBox(localizedString(QStringLiteral("CHECKBOX_GRAPH_SHOW_AVERAGE"),
                                                     QStringLiteral("Show average value for inactive networks")),
                                     inactivesGroup);
        inactives->setObjectName(QStringLiteral("checkBoxDiscoverGraphInactives"));
        inactives->setChecked(true);
        row->addWidget(inactives);
        row->addStretch(1);
        connect(inactives, &QCheckBox::toggled, this,
                [this](bool on) { channelGraph->setShowAvgValuesForInactive(on); });
    }
    // The legend: what the solid and the dashed lines stand for in the graph shown.
    legendGroup = new QWidget(this);
    legendGroup->setObjectName(QStringLiteral("viewGroupDiscoverGraphLegend"));
    {
        auto* row = new QHBoxLayout(legendGroup);
        row->setContentsMargins(0, 0, 0, 0);
        auto sample = [this](bool dashed) {
            const qreal ratio = devicePixelRatioF();
            QPixmap picture(QSize(28, 10) * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(palette().color(QPalette::WindowText), 2);
            if (dashed)
                pen.setDashPattern({2, 2});
            painter.setPen(pen);
            painter.drawLine(QPointF(1, 5), QPointF(27, 5));
            auto* label = new QLabel(legendGroup);
            label->setPixmap(picture);
            return label;
        };
        legendSolid = new QLabel(legendGroup);
        legendSolid->setObjectName(QStringLiteral("labelDiscoverLegendSolid"));
        legendDashed = new QLabel(legendGroup);
        legendDashed->setObjectName(QStringLiteral("labelDiscoverLegendDashed"));
        row->addStretch(1);
        row->addWidget(sample(false));
        row->addWidget(legendSolid);
        row->addSpacing(14);
        row->addWidget(sample(true));
        row->addWidget(legendDashed);
    }
    auto* controlsRow = new QHBoxLayout;
    controlsRow->addWidget(signalControls, 1);
    controlsRow->addWidget(inactivesGroup, 1);
    controlsRow->addWidget(legendGroup);
    graphLayout->addLayout(controlsRow);
    graphStack = new QStackedWidget(this);
    signalGraph = new ORBriskenDiscoverGraphView(model, graphStack);
    signalGraph->setDelegate(graphDelegate);
    channelGraph = new BriskenChannelGraphView(graphStack);
    graphStack->addWidget(signalGraph);
    graphStack->addWidget(channelGraph);
    // The sidebar beside the graph: the listed networks with their check boxes and SNR bars,
    // the same rows as the table and the same selection.
    // The sidebar and the graph share a split view: the user widens the sidebar for long names,
    // within the widths that keep both usable.
    splitView = new ORCustomDrawnSplitView(this);
    splitView->setObjectName(QStringLiteral("splitViewDiscoverGraph"));
    sidebar = new QTableView(this);
    sidebar->setObjectName(QStringLiteral("tableViewDiscoverGraphSidebar"));
    sidebar->setModel(&tableModel);
    sidebar->setSelectionModel(table->selectionModel());
    // A delegate of its own: a view connects to its delegate's commit and close signals, so a
    // shared one would hand the table's alias editor to the sidebar too, which does not own it.
    sidebarDelegate = new BriskenDiscoverCellDelegate(model, sidebar);
    sidebar->setItemDelegate(sidebarDelegate);
    sidebar->setSelectionBehavior(QAbstractItemView::SelectRows);
    sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sidebar->setMouseTracking(true);
    sidebar->viewport()->setAttribute(Qt::WA_Hover);
    sidebar->viewport()->installEventFilter(hoverWatcher);
    sidebar->setShowGrid(false);
    sidebar->verticalHeader()->hide();
    sidebar->verticalHeader()->setDefaultSectionSize(24);
    sidebar->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < tableModel.columnCount(); ++c) {
        const QString id = BriskenDiscoverColumns::columns().at(c).id();
        sidebar->setColumnHidden(c, id != QLatin1String("SSID") && id != QLatin1String("LEVEL"));
    }
    sidebar->setColumnWidth(BriskenDiscoverColumns::indexOf(QStringLiteral("SSID")), 180);
    sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Above the sidebar, its check box for every network heard (filtered ones too); in its
    // place while nothing is listed, the empty state.
    auto* sidebarColumn = new QWidget(splitView);
    sidebarColumn->setObjectName(QStringLiteral("viewDiscoverGraphSidebar"));
    sidebarColumn->setMinimumWidth(0);
    {
        auto* column = new QVBoxLayout(sidebarColumn);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        sidebarSelectAll = new QCheckBox(
            localizedString(QStringLiteral("EXPORT_SELECT_ALL_MENU_ITEM_TITLE"), QStringLiteral("Select all")), sidebarColumn);
        sidebarSelectAll->setObjectName(QStringLiteral("checkBoxDiscoverGraphSidebarSelectAll"));
        column->addWidget(sidebarSelectAll);
        column->addWidget(sidebar, 1);
        sidebarEmpty = new QWidget(sidebarColumn);
        sidebarEmpty->setObjectName(QStringLiteral("viewDiscoverGraphSidebarEmpty"));
        auto* empty = new QVBoxLayout(sidebarEmpty);
        sidebarEmptyImage = new QLabel(sidebarEmpty);
        sidebarEmptyImage->setObjectName(QStringLiteral("imageViewEmptyGraph"));
        sidebarEmptyImage->setAlignment(Qt::AlignCenter);
        sidebarEmptyTitle = new QLabel(sidebarEmpty);
        sidebarEmptyTitle->setObjectName(QStringLiteral("labelDiscoverGraphNoNetworks"));
        sidebarEmptyTitle->setTextFormat(Qt::PlainText);
        sidebarEmptyTitle->setAlignment(Qt::AlignCenter);
        sidebarEmptyTitle->setWordWrap(true);
        QFont strong = sidebarEmptyTitle->font();
        strong.setBold(true);
        sidebarEmptyTitle->setFont(strong);
        sidebarEmptyDescription = new QLabel(sidebarEmpty);
        sidebarEmptyDescription->setObjectName(QStringLiteral("labelDiscoverGraphNoNetworksDesc"));
        sidebarEmptyDescription->setTextFormat(Qt::PlainText);
        sidebarEmptyDescription->setAlignment(Qt::AlignCenter);
        sidebarEmptyDescription->setWordWrap(true);
        empty->addStretch(1);
        empty->addWidget(sidebarEmptyImage);
        empty->addWidget(sidebarEmptyTitle);
        empty->addWidget(sidebarEmptyDescription);
        empty->addStretch(2);
        column->addWidget(sidebarEmpty, 1);
        sidebarEmpty->hide();
    }
    splitView->addWidget(sidebarColumn);
    splitView->addWidget(graphStack);
    splitView->setStretchFactor(0, 0);
    splitView->setStretchFactor(1, 1);
    splitView->setSizes({kSidebarWidth, 1000});
    graphLayout->addWidget(splitView, 1);
}

void BriskenDiscoverGraphPage::showGraphMode(unsigned mode)
{
    if (QAbstractButton* radio = graphModeButtons->button(int(mode)))
        radio->setChecked(true);
    signalControls->setVisible(mode == 0);
    inactivesGroup->setVisible(mode != 0);
    legendSolid->setText(mode == 0 ? localizedString(QStringLiteral("Discover_DataGridColumn_RecordRssi"), QStringLiteral("Signal"))
                                   : localizedString(QStringLiteral("Discover_Label_ActivesLegendMark"), QStringLiteral("Active")));
    legendDashed->setText(mode == 0 ? localizedString(QStringLiteral("DISCOVER_TABULAR_DATA_AVERAGE_NOISE"), QStringLiteral("Noise"))
                                    : localizedString(QStringLiteral("Discover_Label_InactivesLegendMark"), QStringLiteral("Inactive")));
    if (mode == 0) {
        graphStack->setCurrentWidget(signalGraph);
        graphTitle->setText(localizedString(QStringLiteral("SIGNAL_AND_NOISE_TITLE"), QStringLiteral("Signal and Noise")));
    } else {
        channelGraph->setType(int(mode) - 1);
        graphStack->setCurrentWidget(channelGraph);
        static const char* bands[] = {"2.4", "5", "6"};
        graphTitle->setText(QStringLiteral("%1 %2 %3").arg(
            localizedString(QStringLiteral("DISCOVER_GRAPH_CHANNELS_LEGEND_STR"), QStringLiteral("Channels")),
            QLatin1String(bands[mode - 1]), localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz"))));
    }
}

void BriskenDiscoverGraphPage::updateGraphs(BriskenScannerModel& model, const QString& activeBSSID)
{
    channelGraph->setShowAvgValuesForInactive(inactives->isChecked());
    channelGraph->setNetworksArray(model.scanResultArray());
    channelGraph->setSelectedNetworksBSSIDs(model.graphedBSSIDs());
    channelGraph->setColorsDict(model.colorsDict());
    channelGraph->setActiveNetworkBSSID(activeBSSID);
    signalGraph->setSelectedNetworkBSSIDs(model.graphedBSSIDs());
    signalGraph->setColorsDict(model.colorsDict());
    signalGraph->setActiveNetworkBSSID(activeBSSID);
    signalGraph->historyChanged();
    if (autoscroll)
        autoscroll->setChecked(signalGraph->isAutoscroll());
    updateSelectAll(model);
}

// On while every network heard is checked, off while none is, partly on otherwise.
void BriskenDiscoverGraphPage::updateSelectAll(BriskenScannerModel& model)
{
    if (!sidebarSelectAll)
        return;
    const auto& raw = model.rawScanResultArray();
    qsizetype checked = 0;
    for (const auto& network : raw)
        checked += model.isChecked(network->bssid()) ? 1 : 0;
    const QSignalBlocker quiet(sidebarSelectAll);
    sidebarSelectAll->setCheckState(checked == 0 ? Qt::Unchecked : checked == raw.size() ? Qt::Checked : Qt::PartiallyChecked);
}

void BriskenDiscoverGraphPage::showSidebarRows(bool hasRows)
{
    sidebarEmpty->setVisible(!hasRows);
    sidebar->setVisible(hasRows);
}

void BriskenDiscoverGraphPage::setSidebarEmptyState(const QString& title, const QString& description, const QPixmap& image)
{
    sidebarEmptyTitle->setText(title);
    sidebarEmptyDescription->setText(description);
    sidebarEmptyImage->setPixmap(image);
}

QString BriskenDiscoverGraphPage::legendText() const
{
    return legendSolid->text() + QLatin1Char('/') + legendDashed->text();
}
