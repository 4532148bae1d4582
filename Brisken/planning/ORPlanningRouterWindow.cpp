/*
 * Builds and runs the dialog in which an access point is picked, set up and given an antenna. A
 * stack of three panes is switched by setWindowMode: 0 the model lists, 1 the radio settings, 2
 * the antenna list. The widgets keep little state of their own: handlers pass input to editor_,
 * then the reload and update methods fill the controls again from what it returns. loading_ marks
 * such filling, so that change signals raised by it are not taken for user input. Callers set the
 * inputs on editor_ and then call refreshData; the dialog ends with Accepted or Rejected.
 */
#include "ORPlanningRouterWindow.h"

#include "BriskenFormatting.h"
#include "BriskenWebAddresses.h"
#include "controls/ORSidebarWidgets.h"

#include "controls/ORSegmentedControl.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenWiFi.h"
#include "ORAntennaListPane.h"
#include "ORAntennaModel.h"
#include "ORAntennaSettingsBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Longest access-point name, SSID and custom-model name, in QString characters. The line edits
// enforce it with setMaxLength; renaming in the table has no such limit and clips the text
// instead.
constexpr int kNameLimit = 32;

// The key and the English fallback are both passed on, so the text beside each key in this code is
// what localizedString gets as its default.
QString tr_(const char* key, const char* text)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(text));
}

// The band number is an index: 0, 1 and 2 give 2.4, 5 and 6, and a larger number leaves the figure
// empty rather than reading past the array. With the fallback texts, band 1 becomes " Band 5 GHz".
QString bandTitle(quint64 band)
{
    static const char* texts[] = {"2.4", "5", "6"};
    return QStringLiteral(" %1 %2 %3").arg(tr_("App_FilterByBand", "Band"), band < 3 ? QString::fromLatin1(texts[band]) : QString(),
                                           tr_("GHZ_DIM_STR", "GHz"));
}

// Needs at least one header, because column 0 is always set to stretch. The further columns shrink
// to their content, which keeps the pin column narrow. Rows are added later by the reload methods.
QTableWidget* makeTable(const QStringList& headers, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tables start read-only; the custom-model table sets its own trigger afterwards for renaming.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // Without this policy customContextMenuRequested is not emitted and the row menus would never
    // open.
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < headers.size(); ++column)
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    return table;
}

// Leaves out Qt::ItemIsEditable, so a cell is read-only unless the caller adds the flag. The table
// takes ownership of the cell in setItem.
QTableWidgetItem* item(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

// A push pin drawn at run time: solid when pinned, faint when it only offers pinning.
QIcon pinIcon(bool pinned)
{
    // Both icons are painted on the first call and kept for the run, since the reload methods ask
    // for one per row. Index 0 is the faint pin, index 1 the solid one. A QPixmap needs a running
    // QGuiApplication, so this must not be called during static initialisation.
    static const QIcon icons[2] = {[] {
                                       QPixmap pixmap(32, 32);
                                       pixmap.fill(Qt::transparent);
                                       QPainter painter(&pixmap);
                                       painter.setRenderHint(QPainter::Antialiasing);
                                       const QColor colour(0, 0, 0, 60);
                                       painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
                                       painter.drawLine(QPointF(16, 18), QPointF(16, 29));
                                       painter.setPen(Qt::NoPen);
                                       painter.setBrush(colour);
                                       painter.drawEllipse(QPointF(16, 11), 8, 8);
                                       return QIcon(pixmap);
                                   }(),
                                   [] {
                                       QPixmap pixmap(32, 32);
                                       pixmap.fill(Qt::transparent);
                                       QPainter painter(&pixmap);
                                       painter.setRenderHint(QPainter::Antialiasing);
                                       painter.setPen(QPen(QColor(90, 90, 90), 3, Qt::SolidLine, Qt::RoundCap));
                                       painter.drawLine(QPointF(16, 18), QPointF(16, 29));
                                       painter.setPen(Qt::NoPen);
                                       painter.setBrush(QColor(226, 60, 50));
                                       painter.drawEllipse(QPointF(16, 11), 8, 8);
                                       return QIcon(pixmap);
                                   }()};
    return icons[pinned ? 1 : 0];
}

// The pin column of a model or custom model: a pin to click.
QTableWidgetItem* pinItem(bool pinned)
{
    auto* cell = item(QString());
    cell->setIcon(pinIcon(pinned));
    cell->setToolTip(pinned ? tr_("PLANNING_MENU_UNPIN", "Unpin") : tr_("PLANNING_MENU_PIN", "Pin"));
    return cell;
}

// The vendor's mark: shown only while one of its listed models is pinned.
QTableWidgetItem* vendorPinItem(bool pinned)
{
    // An unpinned vendor still gets an empty cell, which replaces an icon left in that row by the
    // previous filling.
    auto* cell = item(QString());
    if (pinned)
        cell->setIcon(pinIcon(true));
    return cell;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// An index outside the table, such as the -1 the editor gives when no vendor is selected, leaves
// the selection as it was.
void selectRow(QTableWidget* table, int row)
{
    if (row >= 0 && row < table->rowCount())
        table->selectRow(row);
}

} // namespace

// The order matters: the panes and buttons must exist before setWindowMode and setWindowModelsType
// run at the end, because both touch the tables and the buttons. The lists are filled here once,
// and again by refreshData when the caller has set the inputs.
ORPlanningRouterWindow::ORPlanningRouterWindow(QWidget* parent, const QString& presetsPath)
    : QDialog(parent), editor_(presetsPath)
{
    setObjectName(QStringLiteral("ORPlanningRouterWindow"));
    // The same text labels the row of radio buttons, where it ends in a colon; the title drops it.
    setWindowTitle(tr_("PLANNING_EDIT_AP_TYPE_TITLE", "Add Access Point:").remove(QLatin1Char(':')));
    // Lets the editor ask for a name without knowing about widgets; it is called while
    // saveAsCustomModel runs.
    editor_.askName = [this](const QString& proposed) { return askCustomModelName(proposed); };

    auto* layout = new QVBoxLayout(this);
    panes_ = new QStackedWidget(this);
    // The order of these three calls fixes the pane numbers, as setWindowMode uses the mode
    // directly as the stack index.
    panes_->addWidget(buildModelsPane());
    panes_->addWidget(buildSettingsPane());
    panes_->addWidget(buildAntennaPane());
    layout->addWidget(panes_, 1);

    auto* buttons = new QHBoxLayout;
    saveAsCustom_ = new QPushButton(tr_("PLANNING_EDIT_AP_BUTTON_SAVE_AS_TEMPLATE", "Save as custom model"), this);
    import_ = new QPushButton(tr_("PREFS_ALIASES_IMPORT_BUTTON_TITLE", "Import..."), this);
    export_ = new QPushButton(tr_("BUTTON_EXPORT_SETUP_EXPORT_TITLE", "Export..."), this);
    close_ = new QPushButton(tr_("App_MenuItem_FileClose", "Close"), this);
    next_ = new QPushButton(tr_("EXPORT_WINDOW_BUTTON_SELECT_TITLE", "Next..."), this);
    // As the default button it is pressed by Return anywhere in the dialog, which is why
    // keyPressEvent holds back a Return that belongs to a field.
    next_->setDefault(true);
    buttons->addWidget(saveAsCustom_);
    buttons->addWidget(import_);
    buttons->addWidget(export_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    buttons->addWidget(next_);
    layout->addLayout(buttons);

    connect(next_, &QPushButton::clicked, this, &ORPlanningRouterWindow::onNext);
    connect(close_, &QPushButton::clicked, this, &ORPlanningRouterWindow::onClose);
    connect(saveAsCustom_, &QPushButton::clicked, this, &ORPlanningRouterWindow::onSaveAsCustom);
    connect(import_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("JSON (*.json)"));
        // A negative result means that nothing was taken and the editor has already shown its
        // alert, so the list is left alone. A cancelled file dialog gives an empty path and stops
        // before that.
        if (!path.isEmpty() && editor_.importPresets(path) >= 0)
            reloadPresets();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), ORModelPresets::kFileName, QStringLiteral("JSON (*.json)"));
        if (!path.isEmpty())
            editor_.exportPresets(path);
    });

    resize(760, 520);
    setWindowMode(0);
    setWindowModelsType(editor_.windowModelsType());
}

// ---------------------------------------------------------------- panes

QWidget* ORPlanningRouterWindow::buildModelsPane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(boldLabel(tr_("PLANNING_EDIT_AP_WINDOW_TITLE", "Select the existing AP model from the list or create a custom AP"), pane));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr_("PLANNING_EDIT_AP_TYPE_TITLE", "Add Access Point:"), pane));
    radioReal_ = new QRadioButton(tr_("PLANNING_EDIT_AP_TYPE_LIST", "From list"), pane);
    radioCustom_ = new QRadioButton(tr_("PLANNING_EDIT_AP_TYPE_CUSTOM", "Custom"), pane);
    row->addWidget(radioReal_);
    row->addWidget(radioCustom_);
    row->addStretch(1);
    search_ = new QLineEdit(pane);
    search_->setPlaceholderText(tr_("SEARCH_PLACEHOLDER", "Search"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(200);
    row->addWidget(search_);
    sort_ = new QToolButton(pane);
    sort_->setPopupMode(QToolButton::InstantPopup);
    // onSortChosen identifies the entries by position: 0 is A - Z, 1 is Z - A, 2 the separator and
    // 3 Recents. Adding or moving an entry means changing the indexes there and in the call below.
    sortMenu_ = new QMenu(sort_);
    for (const QString& text : {tr_("ROUTER_SETTINGS_SORT_AZ", "A - Z"), tr_("ROUTER_SETTINGS_SORT_ZA", "Z - A")}) {
        QAction* action = sortMenu_->addAction(text);
        action->setCheckable(true);
    }
    sortMenu_->addSeparator();
    QAction* recents = sortMenu_->addAction(tr_("ROUTER_SETTINGS_SORT_RECENTS", "Recents"));
    recents->setCheckable(true);
    recents->setChecked(ORPlanningRouterEditorModel::sortRecents());
    sort_->setMenu(sortMenu_);
    sort_->setMinimumWidth(110);
    row->addWidget(sort_);
    layout->addLayout(row);
    connect(sortMenu_, &QMenu::triggered, this, &ORPlanningRouterWindow::onSortChosen);
    // Runs the handler once for the stored direction, so that the check marks and the button
    // caption start right. The lists do not exist yet at this point; the handler tests lists_ for
    // that reason.
    onSortChosen(sortMenu_->actions().at(ORPlanningRouterEditorModel::sortReverse() ? 1 : 0));

    lists_ = new QStackedWidget(pane);
    auto* real = new QWidget(lists_);
    auto* realLayout = new QHBoxLayout(real);
    realLayout->setContentsMargins(0, 0, 0, 0);
    vendorTable_ = makeTable({tr_("PLANNING_VENDOR_COLUMN", "Vendor"), QString()}, real);
    modelTable_ = makeTable({tr_("PLANNING_MODEL_COLUMN", "Model"), tr_("PLANNING_INFO_COLUMN", "Bands and power"), QString()}, real);
    notFound_ = new QLabel(real);
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setWordWrap(true);
    // Rich text is needed for the support link, so whatever reloadModels puts here has to be
    // HTML-escaped first.
    notFound_->setTextFormat(Qt::RichText);
    notFound_->setOpenExternalLinks(true);
    notFound_->hide();
    auto* modelsColumn = new QVBoxLayout;
    modelsColumn->addWidget(modelTable_);
    modelsColumn->addWidget(notFound_);
    realLayout->addWidget(vendorTable_, 2);
    realLayout->addLayout(modelsColumn, 5);
    lists_->addWidget(real);

    auto* custom = new QWidget(lists_);
    auto* customLayout = new QVBoxLayout(custom);
    customLayout->setContentsMargins(0, 0, 0, 0);
    presetTable_ = makeTable({tr_("PLANNING_CUSTOM_COLUMN", "Custom model"), tr_("PLANNING_INFO_COLUMN", "Bands and power"), QString()}, custom);
    // Replaces the read-only setting from makeTable: the platform's edit key opens the name for
    // renaming. Cells without the editable flag, such as the default model's name, still refuse.
    presetTable_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    notFoundPresets_ = new QLabel(custom);
    notFoundPresets_->setAlignment(Qt::AlignCenter);
    notFoundPresets_->setTextFormat(Qt::PlainText);
    notFoundPresets_->hide();
    customLayout->addWidget(presetTable_);
    customLayout->addWidget(notFoundPresets_);
    lists_->addWidget(custom);
    layout->addWidget(lists_, 1);

    // clicked comes from the user and not from setChecked, so the setChecked calls in
    // setWindowModelsType do not lead back here.
    connect(radioReal_, &QRadioButton::clicked, this, [this] { setWindowModelsType(0); });
    connect(radioCustom_, &QRadioButton::clicked, this, [this] { setWindowModelsType(1); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The editor must have the new text before the reload asks it for the filtered list. The
        // list not in view is left for later, as setWindowModelsType reloads it on the switch.
        editor_.setSearchText(text);
        if (editor_.windowModelsType() == 1)
            reloadPresets();
        else
            reloadVendors();
    });
    connect(vendorTable_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (loading_)
            return;
        // The editor's model list depends on the selected vendor, so the row goes to the editor
        // before the models are read again.
        editor_.setSelectedVendorRow(vendorTable_->currentRow());
        reloadModels();
    });
    // The pin column pins and unpins, as the row menu does.
    connect(modelTable_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const auto& models = editor_.sortedModels();
        // Column 2 holds the pins; clicks in the other columns just select the row.
        if (column != 2 || row < 0 || row >= models.size())
            return;
        editor_.togglePin(models[row]);
        // Reloading from the vendors down refreshes the vendor's own pin mark too, and
        // reloadVendors ends by reloading the models.
        reloadVendors();
    });
    connect(presetTable_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const auto& presets = editor_.sortedPresets();
        // The default model is never stored, so a click on its pin does nothing.
        if (column != 2 || row < 0 || row >= presets.size() || editor_.isDefaultPreset(presets[row]))
            return;
        editor_.togglePresetPin(presets[row]);
        reloadPresets();
    });
    connect(modelTable_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // onNext works on the current row, so a double click counts only when it landed on that
        // row.
        if (row == modelTable_->currentRow())
            onNext();
    });
    connect(presetTable_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // The name column is left out here: a double click there does not go on to the settings.
        if (row == presetTable_->currentRow() && column != 0)
            onNext();
    });
    connect(modelTable_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position arrives in viewport coordinates, hence the mapping through the viewport.
        // Below the last row rowAt gives -1, which showModelMenu turns away.
        showModelMenu(modelTable_->rowAt(at.y()), modelTable_->viewport()->mapToGlobal(at));
    });
    connect(presetTable_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showPresetMenu(presetTable_->rowAt(at.y()), presetTable_->viewport()->mapToGlobal(at));
    });
    connect(presetTable_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        // itemChanged is also emitted while reloadPresets fills the table; loading_ separates that
        // from a finished rename, which can only happen in column 0.
        if (loading_ || changed->column() != 0)
            return;
        const auto& presets = editor_.sortedPresets();
        if (changed->row() < presets.size())
            editor_.renamePreset(presets[changed->row()], changed->text().left(kNameLimit));
        // The reload replaces the table's items, including the one whose change is being reported,
        // so it waits until this signal has returned. It runs whether or not the rename was
        // accepted, and the row then shows the name the editor holds.
        QTimer::singleShot(0, this, [this] { reloadPresets(); });
    });
    return pane;
}

QWidget* ORPlanningRouterWindow::buildSettingsPane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);

    auto* top = new QFormLayout;
    auto* modelRow = new QHBoxLayout;
    // Catalogue, model and access-point names are shown as typed, never as markup.
    modelName_ = boldLabel(QString(), pane);
    auto* change = new QPushButton(tr_("PLANNING_EDIT_AP_BUTTON_CHANGE_MODEL", "Change Model"), pane);
    auto* reset = new QToolButton(pane);
    reset->setText(QString::fromUtf8("\xE2\x86\xBA"));
    reset->setToolTip(tr_("Pref_Button_ActiveScanReset", "Reset to defaults"));
    modelRow->addWidget(modelName_, 1);
    modelRow->addWidget(change);
    modelRow->addWidget(reset);
    top->addRow(tr_("PLANNING_EDIT_AP_SETTINGS_MODEL_TILTE", "Vendor / Model:"), modelRow);
    name_ = new QLineEdit(pane);
    name_->setMaxLength(kNameLimit);
    top->addRow(tr_("ROUTER_SETTINGS_AP_NAME", "AP name:"), name_);
    auto* heightRow = new QHBoxLayout;
    height_ = new QLineEdit(pane);
    height_->setMaximumWidth(110);
    heightWarning_ = new QLabel(pane);
    heightWarning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
    heightWarning_->hide();
    heightHint_ = new QLabel(pane);
    heightHint_->setWordWrap(true);
    heightHint_->setTextFormat(Qt::PlainText);
    QFont small = heightHint_->font();
    // Scales the dialog's own font instead of fixing a size: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    heightHint_->setFont(small);
    heightHint_->hide();
    // The height's advice opens while the pointer rests on the icon or the field.
    height_->installEventFilter(this);
    heightWarning_->installEventFilter(this);
    heightRow->addWidget(height_);
    heightRow->addWidget(heightWarning_);
    heightRow->addWidget(heightHint_, 1);
    heightLabel_ = new QLabel(pane);
    top->addRow(heightLabel_, heightRow);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* radios = new QVBoxLayout;
    radioTable_ = makeTable({tr_("PLANNING_RADIOS_COLUMN", "Radios")}, pane);
    radioTable_->setMaximumWidth(200);
    radios->addWidget(radioTable_, 1);
    auto* bandButtons = new QHBoxLayout;
    addBand_ = new QToolButton(pane);
    addBand_->setText(QStringLiteral("+"));
    addBand_->setToolTip(tr_("PREDICTIVE_ROUTER_ADD_BAND_TITLE", "Add radio"));
    addBand_->setPopupMode(QToolButton::InstantPopup);
    auto* addMenu = new QMenu(addBand_);
    // The band number travels as the action's data, so the handler does not depend on the entry's
    // text or position.
    for (quint64 band : {0u, 1u, 2u})
        addMenu->addAction(bandTitle(band))->setData(QVariant::fromValue(band));
    addBand_->setMenu(addMenu);
    deleteBand_ = new QToolButton(pane);
    deleteBand_->setText(QString::fromUtf8("\xE2\x88\x92"));
    deleteBand_->setToolTip(tr_("PREDICTIVE_ROUTER_DELETE_BAND_TITLE", "Delete radio"));
    bandButtons->addWidget(addBand_);
    bandButtons->addWidget(deleteBand_);
    bandButtons->addStretch(1);
    radios->addLayout(bandButtons);
    body->addLayout(radios);

    // The radio's settings and its antenna share the room beside the radio list; the switch
    // above them shows one at a time.
    auto* sideColumn = new QVBoxLayout;
    routerAntennaSwitch_ = new ORSegmentedControl(2, pane);
    routerAntennaSwitch_->setObjectName(QStringLiteral("segmentedControlRouterAntenna"));
    routerAntennaSwitch_->setLabel(0, tr_("PLANNING_ROUTER_SEGMENT_ACCESS_POINT", "Access point"));
    routerAntennaSwitch_->setLabel(1, tr_("PLANNING_ROUTER_SEGMENT_ANTENNA", "Antenna"));
    routerAntennaSwitch_->setSelectedSegment(0);
    auto* switchRow = new QHBoxLayout;
    switchRow->addStretch(1);
    switchRow->addWidget(routerAntennaSwitch_);
    switchRow->addStretch(1);
    sideColumn->addLayout(switchRow);
    routerOrAntenna_ = new QStackedWidget(pane);
    routerBox_ = new QWidget(routerOrAntenna_);
    routerBox_->setObjectName(QStringLiteral("boxRouterSettings"));
    auto* form = new QFormLayout(routerBox_);
    form->setContentsMargins(0, 0, 0, 0);
    ssid_ = new QLineEdit(pane);
    ssid_->setMaxLength(kNameLimit);
    form->addRow(tr_("SSID_COLUMN_TITLE", "SSID"), ssid_);
    mode_ = new QToolButton(pane);
    mode_->setPopupMode(QToolButton::InstantPopup);
    mode_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mode_->setMinimumWidth(140);
    modeMenu_ = new QMenu(mode_);
    mode_->setMenu(modeMenu_);
    form->addRow(tr_("MENU_DISCOVER_FILTER_TYPE_MODE", "Mode"), mode_);
    security_ = new QComboBox(pane);
    form->addRow(tr_("VP_COL_SECURITY", "Security"), security_);
    channel_ = new QComboBox(pane);
    form->addRow(tr_("VP_COL_CHANNEL", "Channel"), channel_);
    width_ = new QComboBox(pane);
    form->addRow(tr_("PREDICTIVE_ROUTER_CHANNEL_WIDTH_TITLE", "Channel width"), width_);
    side_ = new QComboBox(pane);
    // Upper must stay at index 0 and Lower at index 1: the channel methods read and set the side
    // by index, not by the stored data.
    side_->addItem(tr_("PREDICTIVE_ROUTER_CHANNEL_SIDE_UPPER", "Upper"), true);
    side_->addItem(tr_("PREDICTIVE_ROUTER_CHANNEL_SIDE_LOWER", "Lower"), false);
    sideLabel_ = new QLabel(tr_("PREDICTIVE_ROUTER_CHANNEL_SIDE_TITLE", "Side"), pane);
    form->addRow(sideLabel_, side_);
    auto* powerRow = new QHBoxLayout;
    power_ = new QDoubleSpinBox(pane);
    power_->setRange(0, ORPlanningRouterEditorModel::kMaxPower);
    power_->setDecimals(1);
    // The value is reported when typing ends, not on every digit. Otherwise typing 25 would first
    // apply a power of 2 to the radio.
    power_->setKeyboardTracking(false);
    powerSlider_ = new QSlider(Qt::Horizontal, pane);
    // The slider moves in whole dBm while the box beside it takes tenths, so the two can differ by
    // up to half a step.
    powerSlider_->setRange(0, int(ORPlanningRouterEditorModel::kMaxPower));
    powerWithAntenna_ = new QLabel(pane);
    powerRow->addWidget(power_);
    powerRow->addWidget(powerSlider_, 1);
    powerRow->addWidget(powerWithAntenna_);
    form->addRow(tr_("PREDICTIVE_ROUTER_TRANSMIT_POWER", "Transmit power, dBm"), powerRow);
    auto* antennaRow = new QHBoxLayout;
    antennaName_ = new QLabel(pane);
    antennaName_->setTextFormat(Qt::PlainText);
    auto* changeAntenna = new QPushButton(tr_("ANTENNA_CHANGE_BUTTON", "Change..."), pane);
    antennaRow->addWidget(antennaName_, 1);
    antennaRow->addWidget(changeAntenna);
    // The antenna box below shows the antenna with its own Change button.
    antennaName_->hide();
    changeAntenna->hide();
    // Deleting a layout does not delete its widgets. The label and the button belong to the pane,
    // so antennaName_ stays valid and updateData can go on writing to it.
    delete antennaRow;
    // The radio's antenna aimed on its two pattern diagrams.
    antennaBox_ = new ORAntennaSettingsBox(routerOrAntenna_);
    antennaBox_->setObjectName(QStringLiteral("boxAntennaSettings"));
    routerOrAntenna_->addWidget(routerBox_);
    routerOrAntenna_->addWidget(antennaBox_);
    sideColumn->addWidget(routerOrAntenna_, 1);
    connect(routerAntennaSwitch_, &ORSegmentedControl::selectionChanged, this,
            [this](int segment) { routerOrAntenna_->setCurrentIndex(segment == 1 ? 1 : 0); });
    connect(antennaBox_, &ORAntennaSettingsBox::changeRequested, this, [this] { setWindowMode(2); });
    connect(antennaBox_, &ORAntennaSettingsBox::radioChanged, this, [this] { updateApplyButton(); });
    body->addLayout(sideColumn, 1);
    layout->addLayout(body, 1);

    connect(change, &QPushButton::clicked, this, [this] {
        // Goes back to the list the current model came from: the custom list for the custom model,
        // the catalogue for any other or for none. The type is set first so that setWindowMode
        // shows the buttons and reloads the list that go with it.
        const bool custom = editor_.currentModel() && editor_.currentModel()->modelId() == ORRouterModel::kCustomModelId;
        setWindowModelsType(custom ? 1 : 0);
        setWindowMode(0);
    });
    connect(reset, &QToolButton::clicked, this, [this] {
        // Hands over a name that was typed but not yet confirmed, because updateRouterSettings
        // refills the field from the editor and would otherwise overwrite it.
        editor_.applyName(name_->text());
        editor_.resetToDefaults();
        updateRouterSettings();
    });
    connect(changeAntenna, &QPushButton::clicked, this, [this] { setWindowMode(2); });
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        // Tells keyPressEvent that this Return has been used. The line edit passes the key on to
        // the dialog, where it would press Next.
        fieldTookReturn_ = true;
        name_->setText(editor_.applyName(name_->text()));
        updateApplyButton();
        name_->clearFocus();
    });
    connect(ssid_, &QLineEdit::returnPressed, this, [this] {
        fieldTookReturn_ = true;
        // Nothing is applied here: editingFinished follows Return as well as loss of focus, and
        // its handler below stores the SSID.
        ssid_->clearFocus();
    });
    connect(ssid_, &QLineEdit::editingFinished, this, [this] {
        ssid_->setText(editor_.applySsid(ssid_->text()));
        updateApplyButton();
    });
    // textEdited reports typing only. Text set by the program does not arrive here, so code that
    // calls setText updates the warning itself.
    connect(height_, &QLineEdit::textEdited, this, [this] { updateHeightWarning(); });
    // The editor may correct the text, so its answer goes back into the field before the warning
    // is worked out from it.
    const auto commitHeight = [this] {
        height_->setText(editor_.applyHeightText(height_->text()));
        updateHeightWarning();
        updateApplyButton();
    };
    // Leaving the field by Tab or a click commits the height as Return does: a typed height that
    // only Return kept would be lost on the next change of antenna or band. The confirm button
    // commits it itself, so that a height it has to correct is shown before it is used.
    connect(height_, &QLineEdit::editingFinished, this, [this, commitHeight] {
        if (QApplication::focusWidget() != next_)
            commitHeight();
    });
    connect(height_, &QLineEdit::returnPressed, this, [this, commitHeight] {
        fieldTookReturn_ = true;
        commitHeight();
        height_->clearFocus();
    });
    connect(radioTable_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (loading_)
            return;
        const int row = radioTable_->currentRow();
        const auto radios = editor_.routers();
        if (row >= 0 && row < radios.size()) {
            editor_.setCurrentEditedRadio(radios[row]);
            // Only the controls beside the list are refilled. Rebuilding the radio list as well
            // would replace the row the user has just selected.
            updateData();
        }
    });
    connect(radioTable_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        if (loading_)
            return;
        const auto radios = editor_.routers();
        if (changed->row() < radios.size())
            editor_.setRadioChecked(radios[changed->row()], changed->checkState() == Qt::Checked);
        updateApplyButton();
    });
    connect(addMenu, &QMenu::triggered, this, [this](QAction* action) {
        // Read before addBand, which may clear the flag. The hint opens only when the flag goes
        // from true to false in this one call.
        const bool hint = editor_.needShowHintAddBand;
        if (!editor_.addBand(action->data().toULongLong()))
            return;
        updateRouterSettings();
        // The first added radio explains itself once; the project remembers that it did.
        if (hint && !editor_.needShowHintAddBand) {
            // A hint left from an earlier addition is removed first, so that two never stand over
            // the button.
            delete addBandHint_.data();
            addBandHint_ = new ORHintPopoverController(addBand_);
            addBandHint_->setAttribute(Qt::WA_DeleteOnClose);
            addBandHint_->setAttrString(tr_("PREDICTIVE_ROUTER_ADD_BAND_HINT",
                                            "You have added an additional band for a custom router. Attention: a band is not an SSID"));
            addBandHint_->labelHintText()->setAlignment(Qt::AlignCenter);
            addBandHint_->setMaxWidth(150);
            addBandHint_->setHideAfter(7);
            addBandHint_->showRelativeTo(addBand_);
        }
    });
    connect(deleteBand_, &QToolButton::clicked, this, [this] {
        if (editor_.deleteBand(radioTable_->currentRow()))
            updateRouterSettings();
    });
    connect(modeMenu_, &QMenu::triggered, this, [this](QAction* action) {
        editor_.togglePhyMode(action->data().toLongLong());
        // The menu is rebuilt from the radio because the editor refuses to switch off the last
        // mode. Without this the clicked entry would stay unchecked although the mode is still on.
        updateData();
    });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the
    // boxes in updateData does not write back to the radio. The channel, width and side boxes
    // below rely on the same rule.
    connect(security_, &QComboBox::activated, this, [this] {
        editor_.applySecurity(security_->currentData().toLongLong());
        updateApplyButton();
    });
    connect(channel_, &QComboBox::activated, this, [this] { applyChannelFromControls(); });
    connect(width_, &QComboBox::activated, this, [this] { applyChannelFromControls(); });
    connect(side_, &QComboBox::activated, this, [this] { applyChannelFromControls(); });
    connect(power_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (loading_)
            return;
        const double shown = editor_.applyPower(value);
        // The slider is moved under loading_ because its own handler sets the box to a whole
        // number. With 17.5 typed, the slider goes to 18, and without the flag the box would then
        // jump to 18 too.
        loading_ = true;
        powerSlider_->setValue(int(std::lround(shown)));
        loading_ = false;
        powerWithAntenna_->setText(editor_.powerWithAntennaText());
        updateApplyButton();
    });
    // While the slider is dragged only the field follows; the radio takes the value on release.
    connect(powerSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (loading_)
            return;
        // The flag keeps the box's handler from applying the value, which would change the radio
        // at every step of a drag.
        loading_ = true;
        power_->setValue(value);
        loading_ = false;
        // Steps by keyboard or mouse wheel have no release to wait for, so they are applied at
        // once.
        if (!powerSlider_->isSliderDown()) {
            editor_.applyPower(value);
            powerWithAntenna_->setText(editor_.powerWithAntennaText());
            updateApplyButton();
        }
    });
    // Stores the value where the drag ended; valueChanged has only moved the number in the box
    // until now.
    connect(powerSlider_, &QSlider::sliderReleased, this, [this] {
        editor_.applyPower(powerSlider_->value());
        powerWithAntenna_->setText(editor_.powerWithAntennaText());
        updateApplyButton();
    });
    return pane;
}

QWidget* ORPlanningRouterWindow::buildAntennaPane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(boldLabel(tr_("ROUTER_SETTINGS_ANTENNA_CHOSE_TITLE", "Select the antenna model"), pane));
    antennaPane_ = new ORAntennaListPane(pane);
    layout->addWidget(antennaPane_, 1);
    auto* importAntenna = new QPushButton(tr_("IMPORT_ANTENNA_BUTTON", "Import..."), pane);
    layout->addWidget(importAntenna, 0, Qt::AlignLeft);
    connect(importAntenna, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr_("IMPORT_ANTENNA_PANEL_CAPTION", "Open antenna pattern file"), QString(),
                                                          tr_("IMPORT_ANTENNA_FILE_FILTER", "Antenna patterns (*.ant *.prn *.msi *.adf *.ana *.json)"));
        if (!path.isEmpty())
            antennaPane_->importFile(path);
    });
    // In the antenna pane Next means taking the selected antenna, so it is available only while
    // one is selected.
    connect(antennaPane_, &ORAntennaListPane::selectionChanged, this,
            [this](const ORAntennaModelPtr& antenna) { next_->setEnabled(antenna != nullptr); });
    // Going through the button keeps one path into onNext, and a disabled button ignores the
    // click.
    connect(antennaPane_, &ORAntennaListPane::antennaActivated, this, [this] { next_->click(); });
    connect(antennaPane_, &ORAntennaListPane::antennasChanged, this, [this] {
        // The delegate hears of the change first, then the settings pane is refilled, as the
        // edited radio's antenna may be among those changed.
        if (editor_.delegate)
            editor_.delegate->antennasChanged();
        updateRouterSettings();
    });
    // Both callbacks look up the delegate when they are called, so it may be set after the dialog
    // is built. Without one, the count is 0 and a replacement does nothing.
    antennaPane_->countOfAps = [this](const ORAntennaModelPtr& antenna) {
        return editor_.delegate ? editor_.delegate->countOfApsForAntennaModel(antenna) : quint64(0);
    };
    antennaPane_->replaceAntennaModel = [this](const ORAntennaModelPtr& antenna, const ORAntennaModelPtr& replacement) {
        if (!editor_.delegate)
            return;
        // Replacing an antenna with the default omnidirectional one is how the list pane reports a
        // removal, and the delegate has a separate call for that. The comparison is by pointer, so
        // it holds only for that shared default object.
        if (replacement == ORAntennaModel::defaultOmnidirectionalAntenna())
            editor_.delegate->removeAntennaModel(antenna);
        else
            editor_.delegate->replaceAntennaModel(antenna, replacement);
    };
    return pane;
}

// ---------------------------------------------------------------- panes and lists

void ORPlanningRouterWindow::refreshData()
{
    // The editor must take in its new inputs before the title and the lists are read from it. The
    // mode is set last, since it refills the visible pane and settles the buttons.
    editor_.refreshData();
    // An access point that already stands on the map is being changed, not added.
    setWindowTitle(editor_.sourceRouters.isEmpty()
                       ? tr_("PLANNING_EDIT_AP_TYPE_TITLE", "Add Access Point:").remove(QLatin1Char(':'))
                       : tr_("MENU_ITEM_EDIT_ROUTER", "Change Settings"));
    reloadVendors();
    reloadPresets();
    setWindowMode(editor_.windowMode());
}

// Also used to refresh a pane that is already showing, since each branch refills its pane. Modes
// outside 0 to 2 have no pane and no branch here.
void ORPlanningRouterWindow::setWindowMode(int mode)
{
    editor_.setWindowMode(mode);
    panes_->setCurrentIndex(mode);
    // Clears a disabled state left by the previous pane; the branch for the new mode then disables
    // the button again if it has nothing to go on with.
    next_->setEnabled(true);
    close_->setText(mode == 2 ? tr_("Reporter_Button_Cancel", "Cancel") : tr_("App_MenuItem_FileClose", "Close"));
    // Read after the editor has the new mode, as the title comes from the editor's own state.
    next_->setText(editor_.nextButtonTitle());
    saveAsCustom_->setVisible(mode == 1);
    import_->setVisible(mode == 0 && editor_.windowModelsType() == 1);
    export_->setVisible(mode == 0 && editor_.windowModelsType() == 1);
    if (mode == 0) {
        if (editor_.windowModelsType() == 1)
            reloadPresets();
        else
            reloadModels();
    } else if (mode == 1) {
        updateRouterSettings();
    } else if (mode == 2) {
        const BriskenRouterPtr radio = editor_.currentEditedRadio();
        // Handed over only when the pane holds a different set, so opening the pane again for the
        // same project does not replace its list.
        if (editor_.importedAntennaModels && antennaPane_->list().imported() != editor_.importedAntennaModels)
            antennaPane_->setImportedAntennas(editor_.importedAntennaModels);
        antennaPane_->setEditorRadios(editor_.routers());
        antennaPane_->reload();
        // Starts on the antenna the radio has now. What is then selected decides whether Next is
        // available.
        antennaPane_->showAntenna(radio ? radio->antenna() : nullptr);
        next_->setEnabled(antennaPane_->selectedAntenna() != nullptr);
    }
}

// Type 0 is the catalogue and 1 the custom models, which are also the indexes in lists_. The
// editor stores the choice at once, so it outlasts the dialog even if that is cancelled.
void ORPlanningRouterWindow::setWindowModelsType(int type)
{
    editor_.setWindowModelsType(type);
    radioReal_->setChecked(type == 0);
    radioCustom_->setChecked(type == 1);
    lists_->setCurrentIndex(type);
    // Importing and exporting concern custom models, so the buttons need both the list pane and
    // type 1. setWindowMode applies the same test, because either value can change alone.
    import_->setVisible(editor_.windowMode() == 0 && type == 1);
    export_->setVisible(editor_.windowMode() == 0 && type == 1);
    if (type == 1)
        reloadPresets();
    else
        reloadVendors();
}

void ORPlanningRouterWindow::onSortChosen(QAction* action)
{
    const QList<QAction*> actions = sortMenu_->actions();
    const int index = int(actions.indexOf(action));
    if (index == 0 || index == 1) {
        // The menu toggles each checkable entry separately. Setting both marks makes the two
        // directions exclude each other, and keeps the mark on when the current direction is
        // clicked again.
        actions[0]->setChecked(index == 0);
        actions[1]->setChecked(index == 1);
        sort_->setText(tr_("ROUTER_SETTINGS_SORT_TEMPLATE", "Sort: %1").arg(action->text()));
        editor_.setSortReverse(index == 1);
    } else if (index == 3) {
        // Recents is an independent switch, so the direction and the caption stay as they are.
        editor_.setSortRecents(action->isChecked());
    }
    // False during the first call from buildModelsPane, when the tables to reload have not been
    // made.
    if (lists_) {
        reloadVendors();
        reloadPresets();
    }
}

void ORPlanningRouterWindow::reloadVendors()
{
    const auto& vendors = editor_.sortedVendors();
    // Filling the table and restoring the selection both emit itemSelectionChanged. Under the flag
    // the handler does not mistake them for a newly chosen vendor.
    loading_ = true;
    vendorTable_->setRowCount(int(vendors.size()));
    for (int row = 0; row < vendors.size(); ++row) {
        vendorTable_->setItem(row, 0, item(vendors[row]->name()));
        vendorTable_->setItem(row, 1, vendorPinItem(editor_.vendorHasPinnedModels(vendors[row])));
    }
    selectRow(vendorTable_, editor_.selectedVendorRow());
    loading_ = false;
    // The models depend on the vendor, and the handler that normally reloads them was silenced
    // above.
    reloadModels();
}

void ORPlanningRouterWindow::reloadModels()
{
    const auto& models = editor_.sortedModels();
    modelTable_->setRowCount(int(models.size()));
    for (int row = 0; row < models.size(); ++row) {
        modelTable_->setItem(row, 0, item(models[row]->name()));
        modelTable_->setItem(row, 1, item(ORPlanningRouterEditorModel::infoStringForModel(*models[row], false)));
        modelTable_->setItem(row, 2, pinItem(editor_.isModelPinned(models[row])));
    }
    // Selects the first row only when there is no current one, so a reload after a pin click keeps
    // the row position. The position is kept, not the model, which may have moved in the sort
    // order.
    if (!models.isEmpty() && modelTable_->currentRow() < 0)
        modelTable_->selectRow(0);
    const bool empty = models.isEmpty();
    modelTable_->setVisible(!empty);
    notFound_->setVisible(empty);
    if (empty) {
        const QString searched = tr_("ROUTER_SETTINGS_NOT_FOUND_PRESET_TEMPLATE", "No model were found for \"%1\".").arg(search_->text());
        // The invitation to ask for a model is shown only with a support address to follow.
        const QUrl support = BriskenWebAddresses::configured(QStringLiteral("PlanningSupportLink"));
        // The searched text is typed by the user and the label shows rich text; without escaping,
        // a search for "<b>" would be read as markup.
        QString text = searched.toHtmlEscaped();
        if (!support.isEmpty()) {
            // Passing both values in one arg call replaces the markers in a single pass, so a
            // percent sign in the encoded address is not taken for a marker.
            const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(support.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                          tr_("ROUTER_SETTINGS_NOT_FOUND_ADD_LINK_STR", "contact our support team").toHtmlEscaped());
            // The sentence is escaped before the link goes in, since escaping afterwards would
            // show the link's tags as text. Line breaks become tags because HTML treats a plain
            // newline as a space.
            text += QStringLiteral("<br><br>") +
                    tr_("ROUTER_SETTINGS_NOT_FOUND_ADD_MODEL_TEMPLATE", "If you can't see the needed AP on the list,\n%1 and we'll add it asap")
                        .toHtmlEscaped()
                        .replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                        .arg(link);
        }
        notFound_->setText(text);
    }
    // This method also runs while another pane or the custom list is showing, and Next must then
    // follow that view instead.
    if (editor_.windowMode() == 0 && editor_.windowModelsType() == 0)
        next_->setEnabled(!empty);
}

void ORPlanningRouterWindow::reloadPresets()
{
    const auto& presets = editor_.sortedPresets();
    // Setting the items emits itemChanged, which outside this flag means that the user renamed a
    // model.
    loading_ = true;
    presetTable_->setRowCount(int(presets.size()));
    for (int row = 0; row < presets.size(); ++row) {
        auto* name = item(presets[row]->name);
        // The default model is not stored, so its name stays read-only.
        if (!editor_.isDefaultPreset(presets[row]))
            name->setFlags(name->flags() | Qt::ItemIsEditable);
        presetTable_->setItem(row, 0, name);
        presetTable_->setItem(row, 1, item(ORPlanningRouterEditorModel::infoStringForPreset(*presets[row])));
        presetTable_->setItem(row, 2, pinItem(editor_.isPresetPinned(presets[row])));
    }
    if (!presets.isEmpty() && presetTable_->currentRow() < 0)
        presetTable_->selectRow(0);
    loading_ = false;
    const bool empty = presets.isEmpty();
    presetTable_->setVisible(!empty);
    notFoundPresets_->setVisible(empty);
    notFoundPresets_->setText(tr_("ROUTER_SETTINGS_NOT_FOUND_PRESET_TEMPLATE", "No model were found for \"%1\".").arg(search_->text()));
    // Needs a stored model that is also in the shown list. A search that hides every stored model
    // therefore disables Export, although the store is not empty.
    export_->setEnabled(!editor_.presets()->allPresetNames().isEmpty() &&
                        std::any_of(presets.begin(), presets.end(), [this](const ORModelPresetPtr& p) { return !editor_.isDefaultPreset(p); }));
    if (editor_.windowMode() == 0 && editor_.windowModelsType() == 1)
        next_->setEnabled(!empty);
}

void ORPlanningRouterWindow::showModelMenu(int row, const QPoint& global)
{
    const auto& models = editor_.sortedModels();
    if (row < 0 || row >= models.size())
        return;
    modelTable_->selectRow(row);
    // The menu action captures a shared pointer of its own, as the list behind the reference may
    // be rebuilt while the menu is open or the action runs.
    const ORRouterModelPtr model = models[row];
    QMenu menu(this);
    for (const QString& title : editor_.menuForModel())
        menu.addAction(title, this, [this, model] {
            // The radios must exist before the dialog ends, because the caller reads them from the
            // editor after Accepted.
            editor_.createRoutersFromModel(model);
            editor_.addModelToRecents(model);
            addOnMapAndFinish();
        });
    // While an access point is edited the rows offer nothing; pins live in their own column.
    if (!menu.isEmpty())
        menu.exec(global);
}

void ORPlanningRouterWindow::showPresetMenu(int row, const QPoint& global)
{
    const auto& presets = editor_.sortedPresets();
    if (row < 0 || row >= presets.size())
        return;
    presetTable_->selectRow(row);
    const ORModelPresetPtr preset = presets[row];
    QMenu menu(this);
    const QStringList items = editor_.menuForPreset(preset);
    const bool adding = editor_.sourceRouters.isEmpty();
    for (int i = 0; i < items.size(); ++i) {
        // The kinds are 0 to add, 1 to rename and 2 to remove. While an existing access point is
        // edited the menu has no add entry, so the positions shift by one: entry 0 is then kind 1,
        // rename.
        const int kind = adding ? i : i + 1;
        menu.addAction(items[i], this, [this, preset, row, kind] {
            if (kind == 0) {
                editor_.createRoutersFromPreset(preset);
                editor_.addPresetToRecents(preset);
                addOnMapAndFinish();
            } else if (kind == 1) {
                // Only opens the name for editing. The rename itself happens in the itemChanged
                // handler when the user finishes.
                presetTable_->editItem(presetTable_->item(row, 0));
            } else if (editor_.removePreset(preset)) {
                reloadPresets();
            }
        });
    }
    if (!menu.isEmpty())
        menu.exec(global);
}

// "Add AP on map" from a row's menu: the radios are made and the sheet ends at once.
void ORPlanningRouterWindow::addOnMapAndFinish()
{
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------- settings pane

void ORPlanningRouterWindow::reloadRadios()
{
    const auto radios = editor_.routers();
    // Setting the check marks emits itemChanged and selecting the row emits itemSelectionChanged;
    // neither may reach the radios here.
    loading_ = true;
    radioTable_->setRowCount(int(radios.size()));
    for (int row = 0; row < radios.size(); ++row) {
        auto* cell = new QTableWidgetItem(bandTitle(radios[row]->band()));
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        cell->setCheckState(radios[row]->checked() ? Qt::Checked : Qt::Unchecked);
        radioTable_->setItem(row, 0, cell);
        if (radios[row] == editor_.currentEditedRadio())
            radioTable_->selectRow(row);
    }
    loading_ = false;
    // An access point keeps at least one radio, so the last one cannot be deleted.
    deleteBand_->setEnabled(radios.size() > 1);
}

// Refills the whole settings pane after the set of radios or the model has changed. For a change
// within one radio updateData is enough.
void ORPlanningRouterWindow::updateRouterSettings()
{
    // The name goes through applyName, so the field shows the form the editor accepts and not the
    // raw one.
    name_->setText(editor_.applyName(editor_.routerName()));
    modelName_->setText(editor_.modelLabel());
    heightLabel_->setText(editor_.heightLabel());
    // The height belongs to the access point as a whole and is written to every radio, so the
    // first one speaks for all. Without radios the stored default is shown.
    height_->setText(editor_.heightText(editor_.routers().isEmpty() ? ORPlanningRouterEditorModel::defaultHeight()
                                                                    : editor_.routers().first()->height()));
    updateHeightWarning();
    reloadRadios();
    updateData();
}

// Fills the controls from the edited radio. With no radio, the menu and the boxes cleared below
// stay empty, and the other fields keep their last content.
void ORPlanningRouterWindow::updateData()
{
    const BriskenRouterPtr radio = editor_.currentEditedRadio();
    // Covers the clearing and filling that follow. Without it, setting the power here would be
    // handled as a new value from the user and applied to the radio.
    loading_ = true;
    modeMenu_->clear();
    security_->clear();
    channel_->clear();
    width_->clear();
    if (radio) {
        const QList<qint64> selected = radio->phyModes().value_or(QList<qint64>());
        for (qint64 mode : editor_.supportedModes()) {
            // A mode without a known name appears as its number, so it can still be seen and
            // switched.
            QAction* action = modeMenu_->addAction(stringForPHYMode(quint64(mode)).value_or(QString::number(mode)));
            action->setCheckable(true);
            action->setChecked(selected.contains(mode));
            action->setData(QVariant::fromValue(mode));
        }
        mode_->setText(stringForPHYModes(selected));
        for (qint64 code : editor_.supportedSecurities())
            security_->addItem(stringForSecurityMode(code).value_or(QString::number(code)), QVariant::fromValue(code));
        const QList<qint64> securities = radio->securityModes().value_or(QList<qint64>());
        // A radio without security modes counts as code 0. A code missing from the list makes
        // findData return -1, which becomes 0 and selects the first entry instead of leaving the
        // box blank.
        security_->setCurrentIndex(std::max(0, security_->findData(QVariant::fromValue(securities.isEmpty() ? qint64(0) : securities.first()))));
        for (quint64 channel : editor_.supportedChannels())
            channel_->addItem(QString::number(channel), QVariant::fromValue(channel));
        for (quint64 width : editor_.supportedWidths())
            width_->addItem(QString::number(width), QVariant::fromValue(width));
        channel_->setCurrentIndex(std::max(0, channel_->findData(QVariant::fromValue(radio->channel()))));
        width_->setCurrentIndex(std::max(0, width_->findData(QVariant::fromValue(radio->channelWidth()))));
        ssid_->setText(radio->ssid().isEmpty() ? editor_.defaultSSID() : radio->ssid());
        power_->setValue(radio->power());
        powerSlider_->setValue(int(std::lround(radio->power())));
        powerWithAntenna_->setText(editor_.powerWithAntennaText());
        antennaName_->setText(radio->antenna() ? QStringLiteral("%1, %2 dBi").arg(radio->antenna()->uiName(), stringForDouble(radio->antenna()->gain()))
                                               : QString());
        // A channel below its centre shows Lower, one at or above it Upper: channel 6 with centre
        // 8 gives index 1, Lower. The call to applyChannel below uses the same comparison.
        side_->setCurrentIndex(radio->channel() < radio->channelCenter() ? 1 : 0);
        // The box is given the radio only when it is a different one, so refreshing the other
        // controls does not set it up again.
        if (antennaBox_->radio() != radio)
            antennaBox_->setRadio(radio);
    }
    loading_ = false;
    // Passes the radio's own values through the channel rules to learn which widths and sides to
    // offer. It follows the end of the filling because updateChannelControls clears loading_
    // itself, and the flag does not count nested use.
    if (radio)
        updateChannelControls(editor_.applyChannel(radio->channel(), radio->channelWidth(), radio->channel() >= radio->channelCenter()));
    updateApplyButton();
}

void ORPlanningRouterWindow::applyChannelFromControls()
{
    if (loading_ || !editor_.currentEditedRadio())
        return;
    // When no side is selected the index is -1, which is passed on as not upper.
    const bool upper = side_->currentIndex() == 0;
    // The three boxes are sent together, since the rules for one depend on the other two. What
    // comes back may differ from what was picked, and the controls then show the corrected values.
    updateChannelControls(editor_.applyChannel(channel_->currentData().toULongLong(), width_->currentData().toULongLong(), upper));
    updateApplyButton();
}

void ORPlanningRouterWindow::updateChannelControls(const ORPlanningChannelChoice& choice)
{
    const BriskenRouterPtr radio = editor_.currentEditedRadio();
    loading_ = true;
    // A combo box uses a QStandardItemModel by default, and only through it can single entries be
    // disabled. Widths that do not suit the channel stay in the list, greyed out.
    if (auto* model = qobject_cast<QStandardItemModel*>(width_->model())) {
        for (int i = 0; i < width_->count(); ++i) {
            if (QStandardItem* entry = model->item(i))
                entry->setEnabled(choice.enabledWidths.contains(width_->itemData(i).toULongLong()));
        }
    }
    width_->setCurrentIndex(std::max(0, width_->findData(QVariant::fromValue(choice.width))));
    // Band 0 is 2.4 GHz, the only band for which the side is shown.
    const bool band24 = radio && radio->band() == 0;
    side_->setVisible(band24);
    sideLabel_->setVisible(band24);
    side_->setEnabled(choice.sideEnabled);
    if (auto* model = qobject_cast<QStandardItemModel*>(side_->model())) {
        model->item(0)->setEnabled(choice.upperEnabled);
        model->item(1)->setEnabled(choice.lowerEnabled);
    }
    // When the rules give neither side, index -1 leaves the box blank.
    side_->setCurrentIndex(choice.side == ORPlanningChannelChoice::Side::Upper   ? 0
                           : choice.side == ORPlanningChannelChoice::Side::Lower ? 1
                                                                                 : -1);
    loading_ = false;
}

void ORPlanningRouterWindow::updateApplyButton()
{
    // In the other panes setWindowMode and the reload methods decide about Next, so a late signal
    // from a settings field must not change it there.
    if (editor_.windowMode() == 1)
        next_->setEnabled(editor_.sourceChanged());
}

// Brings the icon, the short line, the tool tips and the open popover in step with the field's
// text. It has to be called after every change to the field made by the program.
void ORPlanningRouterWindow::updateHeightWarning()
{
    const QString hint = editor_.heightHintForText(height_->text());
    heightWarning_->setVisible(!hint.isEmpty());
    // The first line names both heights; the advice stays in the tool tip.
    heightHint_->setText(hint.section(QLatin1Char('\n'), 0, 0));
    heightHint_->setVisible(!hint.isEmpty());
    heightWarning_->setToolTip(hint);
    height_->setToolTip(hint);
    // The whole advice opens over the icon or the field the pointer rests on, so typing is never
    // covered by it; an open one follows the text.
    if (hint.isEmpty()) {
        closeHeightHint();
        return;
    }
    // An open popover is updated in place while its anchor can be seen, so it does not flicker as
    // the user types.
    if (heightPopover_ && heightPopoverAnchor_ && heightPopoverAnchor_->isVisible()) {
        heightPopover_->setAttrString(hint);
        heightPopover_->adjustSize();
        return;
    }
    closeHeightHint();
    // If the pointer was already resting on the icon or the field when the hint arose, no Enter
    // event will follow, so the popover is opened from here.
    if (heightWarning_->isVisible() && heightWarning_->underMouse())
        showHeightHintFor(heightWarning_);
    else if (height_->isVisible() && height_->underMouse())
        showHeightHintFor(height_);
}

void ORPlanningRouterWindow::showHeightHintFor(QWidget* anchor)
{
    const QString hint = editor_.heightHintForText(height_->text());
    if (hint.isEmpty() || !anchor || !anchor->isVisible()) {
        closeHeightHint();
        return;
    }
    // Entering the same widget again only refreshes the text; a different anchor gets a new
    // popover after the old one is closed.
    if (heightPopover_ && heightPopoverAnchor_ == anchor) {
        heightPopover_->setAttrString(hint);
        heightPopover_->adjustSize();
        return;
    }
    closeHeightHint();
    heightPopover_ = new ORHintPopoverController(height_);
    heightPopover_->setAttribute(Qt::WA_DeleteOnClose);
    heightPopover_->labelHintText()->setAlignment(Qt::AlignCenter);
    heightPopover_->setMaxWidth(260);
    heightPopover_->setPreservesFocus(true);
    heightPopover_->setAttrString(hint);
    heightPopover_->showRelativeTo(anchor);
    heightPopoverAnchor_ = anchor;
}

void ORPlanningRouterWindow::closeHeightHint()
{
    if (heightPopover_)
        heightPopover_->close();
    // The popover deletes itself on closing, so both pointers are cleared together and the next
    // hint starts from a new one.
    heightPopover_ = nullptr;
    heightPopoverAnchor_ = nullptr;
}

bool ORPlanningRouterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == height_ || watched == heightWarning_) {
        // Leaving closes the popover only when it stands over the widget being left. The event is
        // passed on in every case, so the field and the icon behave as usual.
        if (event->type() == QEvent::Enter)
            showHeightHintFor(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Leave && heightPopoverAnchor_ == watched)
            closeHeightHint();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- buttons

void ORPlanningRouterWindow::onNext()
{
    switch (editor_.windowMode()) {
    case 0: {
        QTableWidget* table = editor_.windowModelsType() == 0 ? modelTable_ : presetTable_;
        // Without a selected row the editor returns false and the lists stay open.
        if (editor_.chooseSelected(table->currentRow()))
            setWindowMode(1);
        return;
    }
    case 2: {
        const ORAntennaModelPtr chosen = antennaPane_->selectedAntenna();
        // The antenna is set through the settings box for the edited radio, and the list pane is
        // told of the choice as well. The dialog returns to the settings even when nothing was
        // set.
        if (editor_.currentEditedRadio() && chosen) {
            antennaBox_->selectAntenna(chosen);
            antennaPane_->choose(chosen);
        }
        setWindowMode(1);
        return;
    }
    default:
        break;
    }
    // confirm reads these texts and writes back the corrected ones. The initialiser has no names,
    // so its order must follow the struct: SSID, name, height.
    ORPlanningRouterEditorModel::FieldTexts fields {ssid_->text(), name_->text(), height_->text()};
    // Kept from before confirm, to tell afterwards whether the height was changed.
    const QString typedHeight = height_->text().trimmed();
    const bool finished = editor_.confirm(fields);
    ssid_->setText(fields.ssid);
    name_->setText(fields.name);
    height_->setText(fields.height);
    updateHeightWarning();
    if (finished) {
        done(QDialog::Accepted);
        return;
    }
    // A height out of range was brought within it: the sheet stays open, and says why.
    if (!typedHeight.isEmpty() && fields.height != typedHeight && heightHint_->isHidden()) {
        heightHint_->setText(tr_("ROUTER_HEIGHT_CORRECTED_HINT", "The height was out of range and is now %1. Confirm again to use it.")
                                 .arg(fields.height));
        heightHint_->show();
        height_->setFocus();
    }
}

void ORPlanningRouterWindow::onClose()
{
    // In the antenna pane this button reads Cancel: it goes back to the settings without applying
    // the selected antenna.
    if (editor_.windowMode() == 2) {
        setWindowMode(1);
        return;
    }
    done(QDialog::Rejected);
}

void ORPlanningRouterWindow::onSaveAsCustom()
{
    if (editor_.saveAsCustomModel())
        reloadPresets();
}

void ORPlanningRouterWindow::keyPressEvent(QKeyEvent* event)
{
    // Return in a field applies that field (its own handler, which also moves the focus away)
    // rather than pressing Next; the field hands the key on to the window afterwards.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A number field (the power, the antenna's angles) has taken the typed value by now; the key
    // only leaves it.
    QWidget* focus = focusWidget();
    QAbstractSpinBox* spin = focus ? qobject_cast<QAbstractSpinBox*>(focus) : nullptr;
    // The focus may be on the line edit inside the spin box, so the parent is tried as well.
    if (!spin && focus)
        spin = qobject_cast<QAbstractSpinBox*>(focus->parentWidget());
    if (enter && (fieldTookReturn_ || spin)) {
        // Used up by this one key press; left set, it would swallow the next Return meant for
        // Next.
        fieldTookReturn_ = false;
        if (spin)
            spin->clearFocus();
        event->accept();
        return;
    }
    // QDialog would reject the whole dialog on Escape. Going through onClose makes it step back
    // from the antenna pane first.
    if (event->key() == Qt::Key_Escape) {
        onClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QString> ORPlanningRouterWindow::askCustomModelName(const QString& proposed)
{
    QDialog sheet(this);
    sheet.setWindowTitle(tr_("NEW_PRESET_CREATE_TITLE", "Enter new custom model name"));
    auto* layout = new QFormLayout(&sheet);
    layout->addRow(new QLabel(tr_("NEW_PRESET_CREATE_TITLE", "Enter new custom model name"), &sheet));
    auto* field = new QLineEdit(proposed, &sheet);
    field->setMaxLength(kNameLimit);
    layout->addRow(tr_("SurveyDetails_Text_ProjectName", "Name:"), field);
    auto* buttons = new QDialogButtonBox(&sheet);
    QPushButton* save = buttons->addButton(tr_("NEW_PRESET_CREATE_BUTTON_TITLE", "Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr_("Reporter_Button_Cancel", "Cancel"), QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    // Covers the proposed name, as textChanged is not emitted for text that is there from the
    // start. Spaces alone do not count as a name.
    save->setEnabled(!proposed.trimmed().isEmpty());
    connect(field, &QLineEdit::textChanged, &sheet, [save](const QString& text) { save->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    if (sheet.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returned as typed, with any spaces around it. Cancelling gives no value at all, which the
    // editor can tell from a text.
    return field->text();
}

ORHintPopoverController* ORPlanningRouterWindow::heightHintPopover() const
{
    // Null while no height hint is open.
    return heightPopover_.data();
}
