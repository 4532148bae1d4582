/*
 * Guides the user through setting up a survey zone: a canvas on the left and a sidebar whose page
 * follows the current step. startZone makes the zone from a blank canvas or a map file,
 * dropMapFile swaps the canvas for a file, and editZone opens the walls of an existing zone. Files
 * are decoded on a worker and come back through showDecodedMap, matched by a generation number.
 * setStep is the central switch for view mode, sidebar page and width. Both the points and walls
 * pages finish in onButtonNewZonePointSetupNext, which stores the zone in the project. The active
 * scan choice lives in two globals shared by successive wizards.
 */
#include "BriskenNewZoneWizard.h"

#include "utilities/BriskenNumericPolicy.h"
#include "BriskenZoneSizing.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenFloorOverlap.h"
#include "BriskenLocalization.h"
#include "BriskenMapToPixel.h"
#include "BriskenMapImage.h"
#include "BriskenMapImageValidation.h"
#include "BriskenNames.h"
#include "BriskenPdfPageImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "ORPredictiveWrapper.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWorkQueue.h"

#include "controls/ORButton.h"
#include "controls/ORSegmentedControl.h"
#include "planning/ORWallsInspector.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "workspace/ORActiveScanSetupWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace S = BriskenZoneSizing;

namespace {

// Kept from one wizard run to the next for the whole run of the program.
bool gActiveScanOnlyConnected = false;
// Has three states: no value when nothing was ever chosen, an empty list after Configure was
// opened without a choice, and a filled list. The code below treats the first two alike, as no
// selection, so test for emptiness and not just for a value.
std::optional<QStringList> gActiveScanSelectedNets;

// Plain text format keeps Qt from reading a title that contains angle brackets as rich text. The
// font grows in proportion to the widget's own, so 12 points become 15.
QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    return l;
}

// Secondary text takes its colour from a palette role instead of a fixed colour, so it follows
// light and dark themes. Word wrap is on by default here; a caller that puts the label in a
// toolbar row has to turn it off again.
QLabel* textLabel(const QString& text, QWidget* parent, bool secondary = false)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (secondary)
        l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// A sidebar page: its title and explanation over a column with room around it.
QVBoxLayout* stepPage(QWidget* page, const QString& title, const QString& explanation)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(titleLabel(title, page));
    column->addWidget(textLabel(explanation, page, true));
    return column;
}

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// In megabytes, the unit QImageReader uses. At four bytes a pixel it admits about 268 million
// pixels, such as 16384 x 16384, while 8000 x 6000 takes about 183 MB. The limit belongs to the
// whole process, so it stays raised for other readers once a map has been loaded.
constexpr int kDecodeLimitMb = 1024;

// The map of a file, off the GUI thread: a PDF's first page, else the picture, brought within
// the pixel budget and decoded here so the first paint does not decode it.
std::shared_ptr<BriskenMapImage> mapImageFromFilePath(const QString& path)
{
    // Scanned plans are often far above Qt's default 128 MB decoding limit (8000 x 6000 pixels
    // already are); they are brought within the pixel budget, a PNG while it is decoded and
    // anything else after, so allow up to 1 GB.
    if (QImageReader::allocationLimit() < kDecodeLimitMb)
        QImageReader::setAllocationLimit(kDecodeLimitMb);
    // The suffix alone decides which reader is used, whatever its case, so PLAN.PDF goes to the
    // PDF reader. A file with another suffix is read as a picture.
    BriskenMapImage::Ptr image;
    if (QFileInfo(path).suffix().toLower() == QStringLiteral("pdf"))
        image = imageFromPdfWithPageNumber(path, 0);
    else
        image = BriskenMapImage::imageWithContentsOfFile(path, kBriskenMapPixelBudget);
    // A null result is how failure travels from here: the worker passes it on unchanged and
    // showDecodedMap turns it into the alert and the removal of the zone.
    if (!image || !image->isValid())
        return nullptr;
    image = validMapImageFromImage(image, nullptr, 1.0);
    // Called for its side effect of decoding; the returned bitmap is not needed. PDF maps skip
    // this step.
    if (image && !image->isPdf())
        (void)image->bitmap();
    return image;
}

void showAlert(const QString& title, const QString& text)
{
    BriskenAlertRequest request;
    request.messageText = title;
    request.informativeText = text;
    request.style = BriskenAlertStyle::Warning;
    runBriskenAlert(request);
}

} // namespace

// Order matters here. The canvas is made before the sidebar, because the points page reports the
// active scan state to it while being built, and metric_ is set before the unit switch reads it.
// setStep comes last, since it touches the drawing tools and the sidebar.
BriskenNewZoneWizard::BriskenNewZoneWizard(QWidget* parent)
    : QWidget(parent)
    , decoder_(std::make_unique<BriskenWorkQueue>(1))
{
    setObjectName(QStringLiteral("viewSurveyNewProjectMain"));
    metric_ = BriskenZoomMapView::defaultRulerUnitsAreMetric();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* canvasColumn = new QVBoxLayout;
    canvasColumn->setSpacing(0);
    map_ = new ORBriskenMapView(this);
    map_->setRulerUnits(metric_);
    canvasColumn->addWidget(map_, 1);

    // The drawing tools under the canvas.
    drawTools_ = new QWidget(this);
    auto* tools = new QHBoxLayout(drawTools_);
    tools->setContentsMargins(12, 6, 12, 6);
    tools->addWidget(textLabel(localized("NEW_ZONE_WIZARD_BUILD_LAYOUT_TOOLBAR_TITLE", "Build Layout"), drawTools_));
    instruments_ = new QButtonGroup(this);
    const auto toolButton = [this] {
        auto* button = new ORFlatButton(drawTools_);
        button->setToolGroupColours();
        return button;
    };
    const QString names[] = {localized("BRISKEN_DRAW_TOOL_SELECT", "Select"), localized("BRISKEN_DRAW_TOOL_LINE", "Line"),
                             localized("BRISKEN_DRAW_TOOL_RECT", "Rectangle"), localized("BRISKEN_DRAW_TOOL_TEXT", "Text")};
    // The button id equals the index and is later cast to BriskenPlanDrawing::Tool by
    // selectDrawInstrument. The order of the names must therefore match that enum: a name inserted
    // in the middle would make the buttons after it pick the wrong tool.
    for (int i = 0; i < 4; ++i) {
        auto* b = toolButton();
        b->setText(names[i]);
        b->setCheckable(true);
        instruments_->addButton(b, i);
        tools->addWidget(b);
    }
    connect(instruments_, &QButtonGroup::idClicked, this, &BriskenNewZoneWizard::selectDrawInstrument);
    drawSettings_ = toolButton();
    drawSettings_->setText(localized("BRISKEN_DRAW_TOOL_SETTINGS", "Style"));
    drawSettings_->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(drawSettings_);
    drawUndo_ = toolButton();
    drawUndo_->setText(localized("Predictive_ToolTip_Undo", "Undo"));
    drawRedo_ = toolButton();
    drawRedo_->setText(localized("Predictive_ToolTip_Redo", "Redo"));
    tools->addWidget(drawUndo_);
    tools->addWidget(drawRedo_);
    drawExport_ = new QToolButton(drawTools_);
    drawExport_->setText(localized("App_Button_Export", "Export"));
    tools->addWidget(drawExport_);
    connect(drawExport_, &QToolButton::clicked, this, [this] { onButtonNewSurveyMapDrawExport(); });
    tools->addStretch(1);
    dropLabel_ = textLabel(localized("NEW_ZONE_DROP_IMAGE_LABLE", "Drop image here"), drawTools_, true);
    // textLabel turns wrapping on, which would let this short hint break over several lines in the
    // narrow tool row.
    dropLabel_->setWordWrap(false);
    tools->addWidget(dropLabel_);
    canvasColumn->addWidget(drawTools_);
    // Clicking the button moves the focus away from the canvas, so it is given back first and
    // later keys reach the drawing again. The buttons are then refreshed, because one undo can
    // both empty the undo list and fill the redo list.
    connect(drawUndo_, &QToolButton::clicked, this, [this] {
        map_->setFocus();
        map_->drawing().undo();
        map_->viewport()->update();
        updateDrawMapUndoRedoButtons();
    });
    connect(drawRedo_, &QToolButton::clicked, this, [this] {
        map_->setFocus();
        map_->drawing().redo();
        map_->viewport()->update();
        updateDrawMapUndoRedoButtons();
    });
    auto* settings = new QMenu(drawSettings_);
    drawSettings_->setMenu(settings);
    // The menu is filled afresh on each opening, because its entries depend on the current tool
    // and the check mark on the current style. With the select tool it stays empty;
    // selectDrawInstrument also disables the button in that case.
    connect(settings, &QMenu::aboutToShow, this, [this, settings] {
        settings->clear();
        const int tool = map_->drawing().tool();
        if (tool == BriskenPlanDrawing::Select)
            return;
        const bool text = tool == BriskenPlanDrawing::TextTool;
        settings->addAction(text ? localized("BRISKEN_DRAW_SETTINGS_MENU_ITEM_FONT_SIZE_TITLE", "Font size")
                                 : localized("BRISKEN_DRAW_SETTINGS_MENU_ITEM_LINE_THIKNESS_TITLE", "Line type"))
            ->setEnabled(false);
        // The number in each pair is the value stored in the drawing, not its place in the menu.
        // Thick comes first but is stored as 2, and Thin, the third entry, as 0, so entries can be
        // reordered freely as long as each keeps its number.
        const QList<QPair<int, QString>> items = text
            ? QList<QPair<int, QString>> {{0, localized("Survey_AccessPointMarkerType_Small", "Small")},
                                          {1, localized("Survey_AccessPointMarkerType_Medium", "Medium")},
                                          {2, localized("Survey_AccessPointMarkerType_Large", "Large")}}
            : QList<QPair<int, QString>> {{2, localized("BRISKEN_DRAW_SETTINGS_MENU_ITEM_LINE_THIKNESS_THICK", "Thick")},
                                          {1, localized("Survey_AccessPointMarkerType_Medium", "Medium")},
                                          {0, localized("BRISKEN_DRAW_SETTINGS_MENU_ITEM_LINE_THIKNESS_THIN", "Thin")},
                                          {3, localized("BRISKEN_DRAW_SETTINGS_MENU_ITEM_LINE_THIKNESS_DASHED", "Dashed")}};
        for (const auto& [tag, title] : items) {
            QAction* action = settings->addAction(title);
            action->setCheckable(true);
            const int current = text ? int(map_->drawing().drawFontSize) : map_->drawing().lineType;
            action->setChecked(tag == current);
            // tag is a structured binding, which C++17 does not let a lambda capture by name
            // alone; the initialiser makes a plain copy. The copy is also needed because the loop
            // variable is gone by the time the action is triggered.
            connect(action, &QAction::triggered, this, [this, text, tag = tag] {
                if (text)
                    map_->drawing().drawFontSize = quint64(tag);
                else
                    map_->drawing().lineType = tag;
                map_->viewport()->update();
            });
        }
    });
    // Drawing changes come from the pointer and keys on the canvas; pictures are dropped on it.
    map_->viewport()->installEventFilter(this);
    // Drag and drop events go to the viewport of a scroll area and not to the view around it, so
    // both the filter and the permission to drop belong on the viewport.
    map_->viewport()->setAcceptDrops(true);
    row->addLayout(canvasColumn, 1);

    buildSidebar();
    row->addWidget(sidebar_);

    // These callbacks hold a bare pointer to the wizard, while the canvas is a child widget that
    // is destroyed after the wizard's own members. The destructor clears them for that reason.
    map_->calibration().pointsCountChanged = [this](qsizetype count) { onCalibrationPointsCount(count); };
    map_->calibration().measurementChanged = [this](double value) { onCalibrationMeasurement(value); };
    // Value 1 is Medium in both the line and the font menu. makeZone and dropMapFile replace the
    // drawing object and have to set these two again.
    map_->drawing().lineType = 1;
    map_->drawing().drawFontSize = 1;
    selectDrawInstrument(BriskenPlanDrawing::LineTool);
    drawTools_->hide();
    // The question is kept in a callback so that another one can take the place of the file
    // dialog. An empty string stands for a cancelled dialog, and exportDrawnPlan then saves
    // nothing. The default suffix covers a name typed without an extension.
    chooseDrawnPlanPath = [this](const QString& name) {
        QFileDialog panel(window());
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setFileMode(QFileDialog::AnyFile);
        panel.setNameFilter(QStringLiteral("PNG (*.png)"));
        panel.setDefaultSuffix(QStringLiteral("png"));
        panel.selectFile(name + QStringLiteral(".png"));
        return panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty() ? panel.selectedFiles().constFirst() : QString();
    };
    // No value means the sheet could not be made or was not accepted, and the caller then keeps
    // its earlier choice. That differs from an empty list, which is an accepted answer with no
    // networks in it.
    chooseNetworks = [this](const QStringList& chosen) -> std::optional<QStringList> {
        std::unique_ptr<ORActiveScanSetupWindow> sheet(ORActiveScanSetupWindow::activeScanWindow(window()));
        if (!sheet)
            return std::nullopt;
        sheet->setUserSelectedSSIDs(chosen);
        sheet->setSelectedNetworksSSIDs(chosen);
        if (sheet->exec() != 1)
            return std::nullopt;
        return sheet->selectedNetworksSSIDs();
    };
    setStep(StepNone);
}

// The worker is stopped and waited for while the wizard still exists, so closing can take as long
// as a decode that is already running. A result it has already posted to the application finds its
// QPointer cleared and does nothing.
BriskenNewZoneWizard::~BriskenNewZoneWizard()
{
    // The sidebar outlives the canvas among the children: it lets go of the editor first.
    wallsInspector_->setWallEditor(nullptr);
    decoder_->cancelAllOperations();
    decoder_->waitUntilAllOperationsAreFinished();
    map_->calibration().pointsCountChanged = nullptr;
    map_->calibration().measurementChanged = nullptr;
}

namespace {

// The one local file a drag carries, or empty.
QString droppedFilePath(const QMimeData* mime)
{
    // Exactly one URL is accepted, and it must name a local file. Two files dragged together or a
    // picture dragged from a web page give an empty path, which the callers treat as nothing to
    // drop.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return QString();
    return mime->urls().first().toLocalFile();
}

} // namespace

bool BriskenNewZoneWizard::canPerformEditCommand(BriskenEditCommand command) const
{
    return map_ && map_->canPerformEditCommand(command);
}

// Menu commands reach the canvas through here without a mouse or key release, so the event filter
// would not notice their effect. The checks it makes after a release are therefore repeated below.
void BriskenNewZoneWizard::performEditCommand(BriskenEditCommand command)
{
    if (!canPerformEditCommand(command))
        return;
    map_->performEditCommand(command);
    // What a key on the canvas would note: an edited wall list, the drawing's buttons.
    if (step_ == StepDraw)
        updateDrawMapUndoRedoButtons();
    else if (step_ == StepWalls && zone_ && map_->editor().wallsGeneration() != wallsGeneration_)
        noteWallsEdited();
}

// Watches the canvas without taking its work away: mouse and key releases are looked at and then
// passed on, while accepted drags and drops are consumed by returning true.
bool BriskenNewZoneWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == map_->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // Enter and move events both derive from QDropEvent in Qt, which makes the cast valid for
        // the two types tested above. The drag is accepted just for a blank canvas in the drawing
        // step; a zone that already has a map from a file shows no drop cursor.
        auto* drag = static_cast<QDropEvent*>(event);
        if (step_ == StepDraw && mapType_ == 1 && zone_ && !droppedFilePath(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (watched == map_->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFilePath(drop->mimeData());
        // Only the path and the step are tested here. dropMapFile runs later from the event loop
        // and tests the step again, with the map type, the zone and a running decode, as these may
        // have changed in between.
        if (!path.isEmpty() && step_ == StepDraw) {
            drop->acceptProposedAction();
            // The refusal alert must not run inside the drag's own event loop.
            QMetaObject::invokeMethod(this, [this, path] { dropMapFile(path); }, Qt::QueuedConnection);
            return true;
        }
    }
    if (watched == map_->viewport() && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)) {
        if (step_ == StepDraw)
            updateDrawMapUndoRedoButtons();
        else if (step_ == StepWalls && zone_ && map_->editor().wallsGeneration() != wallsGeneration_)
            noteWallsEdited();
    }
    return QWidget::eventFilter(watched, event);
}

// setStep uses the step number as the page index, so the pages must be added in the order of the
// step values. The empty widget at the end is the page for StepNone.
void BriskenNewZoneWizard::buildSidebar()
{
    sidebar_ = new QStackedWidget(this);
    sidebar_->setObjectName(QStringLiteral("newZoneSidebar"));
    sidebar_->setFixedWidth(280);
    sidebar_->setAutoFillBackground(true);
    sidebar_->addWidget(buildDrawPage());
    sidebar_->addWidget(buildCalibrationPage());
    sidebar_->addWidget(buildWallsPage());
    sidebar_->addWidget(buildPointsPage());
    sidebar_->addWidget(new QWidget(sidebar_));
}

QWidget* BriskenNewZoneWizard::buildDrawPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = stepPage(page, localized("NEW_ZONE_WIZARD_DRAW_TITLE", "Draw map"),
                                   localized("NEW_ZONE_WIZARD_DRAW_DESCRIPTION",
                  "The drawing tools are right beneath your canvas. Use them to sketch a map of your surveyed space. Brisken "
                  "allows you to have your surveyed site divided into zones (useful for larger projects).\n\nZones can be "
                  "floors or different sections of your surveyed area. Zones may contain one or more \"survey snapshots\". "
                  "The latter are useful when you want to survey the same zone more than once, relocating or reconfiguring "
                  "your WiFi equipment, comparing your signal levels with or without staff present."));
    column->addStretch(1);
    drawContinue_ = new QPushButton(localized("NEW_ZONE_WIZARD_CONTINUE_BUTTON_TITLE", "Continue"), page);
    drawContinue_->setDefault(true);
    column->addWidget(drawContinue_);
    connect(drawContinue_, &QPushButton::clicked, this, &BriskenNewZoneWizard::onButtonNewZoneMapContinue);
    return page;
}

QWidget* BriskenNewZoneWizard::buildCalibrationPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = stepPage(page, localized("NEW_ZONE_WIZARD_CALIBRATION_TITLE", "Calibration"),
                                   localized("NEW_ZONE_WIZARD_CALIBRATION_DESCRIPTION",
                                          "Mark a length you know on the map (a wall, a door, a corridor) or a rectangle "
                                          "whose area you know, then type its size. Everything measured on this zone "
                                          "takes its scale from it."));
    column->addWidget(rule(page));
    column->addWidget(textLabel(localized("Survey_Text_CalibrationTools", "Measure"), page));
    auto* radios = new QHBoxLayout;
    lineRadio_ = new QRadioButton(localized("Survey_RadioButton_CalibrationToolLine", "Line"), page);
    rectRadio_ = new QRadioButton(localized("Predictive_Wizard_RadioButton_MeasureSquare", "Square"), page);
    lineRadio_->setToolTip(lineRadio_->text());
    rectRadio_->setToolTip(rectRadio_->text());
    lineRadio_->setChecked(true);
    radios->addWidget(lineRadio_);
    radios->addWidget(rectRadio_);
    radios->addStretch(1);
    column->addLayout(radios);
    column->addWidget(textLabel(localized("Survey_Text_Value", "Value"), page));
    auto* valueRow = new QHBoxLayout;
    calibrationValue_ = new QLineEdit(page);
    calibrationValue_->setObjectName(QStringLiteral("textFieldSurveyNewZoneCalibrationValue"));
    // The field and the Continue button start disabled and are opened together by
    // onCalibrationPointsCount once there is something marked to measure.
    calibrationValue_->setEnabled(false);
    units_ = new ORSegmentedControl(2, page);
    units_->setLabel(0, localized("METERS_UNIT_NAME", "Meters"));
    units_->setLabel(1, localized("FEETS_UNIT_NAME", "Feet"));
    units_->setSelectedSegment(metric_ ? 0 : 1);
    valueRow->addWidget(calibrationValue_, 1);
    valueRow->addWidget(units_);
    column->addLayout(valueRow);
    column->addStretch(1);
    calibrationContinue_ = new QPushButton(localized("NEW_ZONE_WIZARD_CONTINUE_BUTTON_TITLE", "Continue"), page);
    calibrationContinue_->setEnabled(false);
    column->addWidget(calibrationContinue_);

    // Return, Tab or a click elsewhere all end the typing, and each applies the value.
    connect(calibrationValue_, &QLineEdit::editingFinished, this, [this] { setNewBaselineLength(); });
    connect(units_, &ORSegmentedControl::selectionChanged, this, [this] { setNewBaselineLength(); });
    // The typed value is applied before the type changes, because it belongs to the shape measured
    // so far. After the switch the same number would be taken for the other kind of shape.
    auto radio = [this](BriskenMapCalibration::Type type) {
        setNewBaselineLength();
        lineRadio_->setChecked(type == BriskenMapCalibration::Line);
        rectRadio_->setChecked(type == BriskenMapCalibration::Rectangle);
        map_->setCalibrationType(type);
    };
    connect(lineRadio_, &QRadioButton::clicked, this, [radio] { radio(BriskenMapCalibration::Line); });
    connect(rectRadio_, &QRadioButton::clicked, this, [radio] { radio(BriskenMapCalibration::Rectangle); });
    connect(calibrationContinue_, &QPushButton::clicked, this, &BriskenNewZoneWizard::onButtonNewSurveyCalibrationContinue);
    return page;
}

QWidget* BriskenNewZoneWizard::buildWallsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(titleLabel(localized("Predictive_Label_AddWall", "\"Build\" your space"), page));
    column->addWidget(textLabel(
        localized("Predictive_Label_AddWallExplanation",
                  "Use the tools under your canvas to place and select materials for walls, windows, and doors as they are or "
                  "are going to be located in the surveyed space. This is an important step to get your predictive Wi-Fi "
                  "heatmaps as close to the real-life conditions as possible.\n\nBrisken allows you to have your future Wi-Fi "
                  "site divided into zones (useful for larger projects). Zones can be floors or different sections of your "
                  "covered area, and may contain one or more snapshots. The latter are useful when you want to see how the "
                  "same zone will be covered by signal, while relocating or reconfiguring your WiFi equipment."),
        page, true));
    // The walls sidebar: tools, undo, export and the inspector of the selected walls.
    wallsInspector_ = new ORWallsInspector;
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("wallsInspectorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the inspector, which was made without a parent. It is
    // destroyed with the sidebar, after the wizard's destructor has taken the wall editor away
    // from it.
    scroll->setWidget(wallsInspector_);
    column->addWidget(scroll, 1);
    connect(wallsInspector_, &ORWallsInspector::wallsEdited, this, &BriskenNewZoneWizard::noteWallsEdited);
    auto* buttons = new QHBoxLayout;
    wallsPrev_ = new QPushButton(localized("Survey_Button_Previous", "Previous"), page);
    wallsNext_ = new QPushButton(localized("NEW_ZONE_WIZARD_CONTINUE_BUTTON_TITLE", "Continue"), page);
    buttons->addWidget(wallsPrev_);
    buttons->addWidget(wallsNext_);
    column->addLayout(buttons);
    connect(wallsPrev_, &QPushButton::clicked, this, &BriskenNewZoneWizard::onButtonNewZoneWallsPrev);
    connect(wallsNext_, &QPushButton::clicked, this, &BriskenNewZoneWizard::onButtonNewZoneWallsNext);
    return page;
}

QWidget* BriskenNewZoneWizard::buildPointsPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = stepPage(page, localized("NEW_ZONE_WIZARD_DATAPOINT_TITLE", "Datapoint"),
                                   localized("NEW_ZONE_WIZARD_DATAPOINT_DESCRIPTION",
                                          "Each measurement stands for the area around it. Choose the size that suits the "
                                          "space: small for rooms behind walls, large for open and outdoor areas.\n\nA "
                                          "point takes about 10 seconds for each of its measurements (three by default, "
                                          "set in Preferences), as Wi-Fi scans are spaced 10 seconds apart."));
    column->addWidget(rule(page));
    column->addWidget(textLabel(localized("NEW_ZONE_WIZARD_DATAPOINT_POINT_RADIUS_TITLE", "Point radius (depth)"), page));
    slider_ = new QSlider(Qt::Horizontal, page);
    slider_->setObjectName(QStringLiteral("sliderScanPointSetup"));
    slider_->setRange(0, S::kPointPositions - 1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    slider_->setPageStep(1);
    // Set before valueChanged is connected further down: the slot writes to the description and
    // size labels, which do not exist yet at this point. Position 1 is the second smallest point
    // size on the scale that starts at 0.
    slider_->setValue(1);
    column->addWidget(slider_);
    auto* ends = new QHBoxLayout;
    ends->addWidget(textLabel(localized("Survey_AccessPointMarkerType_Small", "Small"), page, true));
    ends->addStretch(1);
    ends->addWidget(textLabel(localized("Survey_AccessPointMarkerType_Large", "Large"), page, true));
    ends->addStretch(1);
    ends->addWidget(textLabel(localized("NEW_ZONE_WIZARD_DATAPOINT_POINT_RADIUS_EXTRA", "Extra"), page, true));
    column->addLayout(ends);
    pointDescription_ = textLabel(QString(), page);
    QFont bold = pointDescription_->font();
    bold.setBold(true);
    pointDescription_->setFont(bold);
    pointSize_ = textLabel(QString(), page, true);
    column->addWidget(pointDescription_);
    column->addWidget(pointSize_);
    column->addWidget(rule(page));
    column->addWidget(titleLabel(localized("POPUP_ACTIVE_STR", "Active scanning"), page));
    column->addWidget(textLabel(localized("NEW_ZONE_WIZARD_ACTIEV_SCAN_DESCRIPTION", "Measuring Upload and Download speed"), page, true));
    auto* group = new QButtonGroup(page);
    const QString radios[] = {localized("ACTIVE_SCAN_DISABLED", "Disable"), localized("ACTIVE_SCAN_ENABLE_CONNECTED", "Enable for Connected"),
                              localized("ACTIVE_SCAN_ENABLE_SELECTED", "Enable for Selected")};
    // The ids 0, 1 and 2 are passed straight to setActiveScan and also index scanRadios_, so this
    // order has to stay that of the ActiveScan values.
    for (int i = 0; i < 3; ++i) {
        scanRadios_[i] = new QRadioButton(radios[i], page);
        group->addButton(scanRadios_[i], i);
        column->addWidget(scanRadios_[i]);
    }
    configure_ = new QPushButton(localized("ACTIVE_SCAN_CONFIGURE_BUTTON_TITLE", "Configure..."), page);
    configure_->setEnabled(false);
    column->addWidget(configure_, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    pointsPrev_ = new QPushButton(localized("Survey_Button_Previous", "Previous"), page);
    startScan_ = new QPushButton(localized("Survey_Button_StartScan", "Start scan"), page);
    startScan_->setDefault(true);
    buttons->addWidget(pointsPrev_);
    buttons->addWidget(startScan_);
    column->addLayout(buttons);

    connect(slider_, &QSlider::valueChanged, this, [this] { onSliderNewZonePointSetupRadius(); });
    connect(group, &QButtonGroup::idClicked, this, &BriskenNewZoneWizard::setActiveScan);
    // Opens the network choice and then lets updateActiveScanRadios derive the radio from the
    // stored state. If the user came from Connected and cancels, gActiveScanOnlyConnected is still
    // true and the radio returns to Connected. With no networks stored and that flag false it
    // falls back to Disabled.
    connect(configure_, &QPushButton::clicked, this, [this] {
        if (!gActiveScanSelectedNets)
            gActiveScanSelectedNets = QStringList();
        if (chooseNetworks) {
            if (const auto chosen = chooseNetworks(*gActiveScanSelectedNets)) {
                gActiveScanSelectedNets = *chosen;
                gActiveScanOnlyConnected = false;
            }
        }
        updateActiveScanRadios();
    });
    connect(pointsPrev_, &QPushButton::clicked, this, &BriskenNewZoneWizard::onButtonNewZonePointSetupPrev);
    connect(startScan_, &QPushButton::clicked, this, &BriskenNewZoneWizard::onButtonNewZonePointSetupNext);
    updateActiveScanRadios();
    return page;
}

// ---------------------------------------------------------------- zone

void BriskenNewZoneWizard::setProject(std::shared_ptr<BriskenSurveyProjectData> project)
{
    project_ = std::move(project);
}

// Without a project the answer is false, so the wizard behaves as for a survey. A true answer also
// means that project_ is not null, which makeZone relies on.
bool BriskenNewZoneWizard::isPlanning() const
{
    return project_ && project_->isPredictiveProject();
}

void BriskenNewZoneWizard::setMetric(bool metric)
{
    metric_ = metric;
    map_->setRulerUnits(metric);
    units_->setSelectedSegment(metric ? 0 : 1);
    wallsInspector_->setMetric(metric);
}

// Builds the new zone and resets the state left over from the last one: the wall edit flag, the
// editing flag and the drawing. The project must be set before, as it decides whether the zone
// gets a floor slab.
void BriskenNewZoneWizard::makeZone(const BriskenNewZoneRequest& request)
{
    zone_ = BriskenSurveyZone::create();
    zoneWallsEdited_ = false;
    zone_->setName(request.name);
    zone_->setDescription(request.description);
    editing_ = false;
    // Zero or a negative height means none was given, and the zone keeps the height it was created
    // with. Feet are converted first so that the limits, which are in metres, apply to both units.
    if (request.height > 0) {
        const double metres = request.feet ? request.height / S::kFeetPerMetre : request.height;
        zone_->setHeight(std::clamp(metres, S::kMinHeightMetres, S::kMaxHeightMetres));
    }
    if (isPlanning()) {
        // A new zone's slab is blank: a planning level starts on 20 cm of concrete.
        auto slab = zone_->floor() ? zone_->floor() : BriskenFloorOverlap::create();
        slab->setThickness(0.2);
        BriskenDefaults& defaults = BriskenDefaults::standard();
        const QVariant absorption = defaults.value(QStringLiteral("overlapAbsorption"));
        const QVariant reflection = defaults.value(QStringLiteral("overlapReflection"));
        // The two defaults count as a pair: if just one is stored, both are ignored and the
        // attenuation of wall material 12 is used. If the project has none for that material
        // either, the slab keeps the values it already had.
        if (absorption.isValid() && reflection.isValid()) {
            slab->setAbsorbtion(absorption.toDouble());
            slab->setReflection(reflection.toDouble());
        } else if (const auto concrete = project_->wallMaterialAttenuation(12)) {
            slab->setAbsorbtion(concrete->first);
            slab->setReflection(concrete->second);
        }
        slab->setName(localized("OverlapDefaultName", "Overlap"));
        zone_->setFloor(slab);
    }
    // A new drawing object drops the old elements and with them the undo history. The tool is a
    // setting of that object as well, so selectDrawInstrument has to follow the replacement.
    map_->drawing() = BriskenPlanDrawing();
    map_->drawing().lineType = 1;
    map_->drawing().drawFontSize = 1;
    selectDrawInstrument(BriskenPlanDrawing::LineTool);
}

// Starts a zone from the sheet's answers. For a blank canvas, type 1, the zone is ready on return.
// For a file, true merely says that decoding has begun; the outcome arrives later through the
// mapReady signal.
bool BriskenNewZoneWizard::startZone(const BriskenNewZoneRequest& request)
{
    if (!project_)
        return false;
    drawTools_->hide();
    mapType_ = request.mapType;
    makeZone(request);
    if (request.mapType == 1) {
        log(QStringLiteral("wizardDrawMap"));
        setMetric(!request.feet);
        // blankCanvas works in metres, so feet are converted here: a width of 100 feet is passed
        // as about 30.5. The canvas comes with its own pixels per metre, which is why a drawn zone
        // has no calibration step.
        const double toMetres = request.feet ? 1.0 / S::kFeetPerMetre : 1.0;
        const auto canvas = S::blankCanvas(request.width * toMetres, request.length * toMetres);
        if (!canvas)
            return false;
        auto image = BriskenMapImage::createImageWithPixelDimensions(QSizeF(canvas->pixels));
        zone_->setMapImage(image);
        zone_->setScale(BriskenMapToPixel::fromPixelsPerMetre(canvas->pixelsPerMeter).scale());
        map_->setActiveZone(zone_);
        map_->setPixelsPerMeter(canvas->pixelsPerMeter);
        map_->changeScale();
        // A planning project skips the drawing step, since its layout is made of walls. The zone
        // joins the project at once, before the walls are edited; a survey zone on a blank canvas
        // joins when the wizard finishes.
        if (isPlanning()) {
            map_->setViewMode(ORBriskenMapView::ModeMap);
            addCurrentZoneToProject();
            setStep(StepWalls);
        } else {
            map_->setViewMode(ORBriskenMapView::ModeDraw);
            setStep(StepDraw);
        }
        map_->zoomShowAll();
        return true;
    }
    log(QStringLiteral("wizardAddMap"));
    decodeMapFile(request.mapFilePath);
    return true;
}

// The path and generation are copied into the operation, and the result is posted to the
// application object instead of the wizard, which may be gone by then. The pointer is tested on
// the GUI thread, where widgets are destroyed, so it cannot become null between the test and the
// call.
void BriskenNewZoneWizard::decodeMapFile(const QString& path)
{
    // Decoded on the worker; the canvas keeps what it shows until it arrives.
    decoding_ = true;
    const quint64 generation = ++decodeGeneration_;
    QPointer<BriskenNewZoneWizard> self(this);
    decoder_->addOperation([self, path, generation] {
        auto image = mapImageFromFilePath(path);
        QMetaObject::invokeMethod(qApp, [self, image, generation] {
            if (self)
                self->showDecodedMap(image, generation);
        }, Qt::QueuedConnection);
    });
}

// Replaces the blank canvas of a zone being drawn with a picture file. It returns false if the
// state does not allow it or the file is refused, and in both cases the drawing is left as it was.
bool BriskenNewZoneWizard::dropMapFile(const QString& path)
{
    if (step_ != StepDraw || mapType_ != 1 || !zone_ || decoding_)
        return false;
    if (const auto refusal = S::refusalForMapFile(path)) {
        S::showRefusal(*refusal);
        return false;
    }
    // The zone stays (it may already be in the project or a building); only its map changes.
    mapType_ = 0;
    map_->drawing() = BriskenPlanDrawing();
    map_->drawing().lineType = 1;
    map_->drawing().drawFontSize = 1;
    drawTools_->hide();
    log(QStringLiteral("wizardAddMap"));
    decodeMapFile(path);
    return true;
}

void BriskenNewZoneWizard::setMaterialPresets(ORMaterialPresetsPtr presets, const QString& path)
{
    wallsInspector_->setPresets(std::move(presets), path);
}

void BriskenNewZoneWizard::log(const QString& name, const QVariantMap& parameters, bool addDefaultParameters)
{
    if (logEvent)
        logEvent(name, parameters, addDefaultParameters);
}

// Must run while zone_ is still set. The scan choice is reported as 1 for the connected network, 2
// for selected networks and 0 for none; a planning project reports its number of walls instead.
void BriskenNewZoneWizard::logWizardDone()
{
    const bool planning = isPlanning();
    QVariantMap parameters;
    if (planning) {
        const auto walls = zone_->walls();
        parameters.insert(QStringLiteral("mapWalls"), walls ? walls->size() : 0);
    } else {
        const QStringList selected = gActiveScanSelectedNets.value_or(QStringList());
        parameters.insert(QStringLiteral("activeScan"), gActiveScanOnlyConnected ? 1 : (!selected.isEmpty() ? 2 : 0));
    }
    // The map's size in metres: its pixels over the pixels per metre (the zone's scale is a
    // hundredth of them).
    double area = 0;
    // Some maps have no pixel size, and their logical size is used then. For example, 1000 x 800
    // pixels at 50 pixels per metre make 20 x 16 metres, an area of 320. Without a map or a
    // positive scale the area stays 0.
    if (const auto map = zone_->mapImage(); map && zone_->scale() > 0) {
        const QSizeF pixels = map->pixelSize().isEmpty() ? map->size() : QSizeF(map->pixelSize());
        const QSizeF metres = zone_->mapToPixel().pixelsToMetres(pixels);
        area = metres.width() * metres.height();
    }
    const qint64 rounded = qint64(std::llround(area));
    const QString sizeClass = S::mapSizeClass(area, planning);
    parameters.insert(QStringLiteral("mapAreaInSquareMeters"), rounded);
    parameters.insert(planning ? QStringLiteral("PlanningMapScale") : QStringLiteral("SurveyMapScale"), sizeClass);
    log(QStringLiteral("wizardDone"), parameters);
    log(sizeClass, {}, false);
}

void BriskenNewZoneWizard::showDecodedMap(std::shared_ptr<BriskenMapImage> image, quint64 generation)
{
    // A result is stale if a newer decode was started or dropZone ran in the meantime. decoding_
    // is left alone in that case, because the newer decode may still be under way.
    if (generation != decodeGeneration_ || !zone_)
        return;
    decoding_ = false;
    if (!image) {
        // A file the sheet let through can still fail to decode: no zone without a map.
        const S::ImageRefusal refusal = S::noImageRefusal(QString());
        showAlert(refusal.title, localized("NO_IMAGE_IN_MAP_FILE", "The map file could not be read. The zone was not created."));
        // The zone can already be in the project here, because a file may be dropped on a zone
        // that was added earlier. It is removed before the pointer is cleared, since
        // removeZoneFromProject does nothing without zone_.
        removeZoneFromProject();
        zone_.reset();
        map_->setActiveZone(nullptr);
        Q_EMIT mapReady(false);
        return;
    }
    // A file carries no scale of its own, so a starting value is derived from its pixel size. It
    // lets the canvas work until setNewBaselineLength replaces it with the user's measurement.
    const double ppm = S::startingPixelsPerMeter(QSizeF(image->pixelSize()));
    zone_->setMapImage(image);
    zone_->setScale(BriskenMapToPixel::fromPixelsPerMetre(ppm).scale());
    map_->setActiveZone(zone_);
    map_->zoomShowAll();
    map_->resetCalibration();
    addCurrentZoneToProject();
    setStep(StepCalibration);
    Q_EMIT mapReady(true);
}

// Opens an existing zone directly at its walls. The backup is made before the canvas gets the
// zone, so it holds the walls as they were before editing. A null zone just clears the current one
// and leaves the step unchanged.
void BriskenNewZoneWizard::editZone(std::shared_ptr<BriskenSurveyZone> zone)
{
    zone_ = std::move(zone);
    editing_ = true;
    zoneWallsEdited_ = false;
    mapType_ = 0;
    if (!zone_)
        return;
    zone_->backup();
    map_->setActiveZone(zone_);
    setStep(StepWalls);
    map_->zoomShowAll();
}

// Taking over the editor's generation marks the edit as seen, so the next comparison does not
// report it again. zoneWallsEdited_ stays set until another zone is made or opened, and makes
// onButtonNewZoneWallsNext discard the old predictions.
void BriskenNewZoneWizard::noteWallsEdited()
{
    wallsGeneration_ = map_->editor().wallsGeneration();
    zoneWallsEdited_ = true;
    Q_EMIT wallsEdited();
}

void BriskenNewZoneWizard::dropZone()
{
    // Raising the generation makes a decode still in flight stale. showDecodedMap returns before
    // it clears decoding_ for such a result, so the flag has to be cleared here or later drops
    // would be refused.
    ++decodeGeneration_;
    decoding_ = false;
    zone_.reset();
    editing_ = false;
    map_->setActiveZone(nullptr);
    drawTools_->hide();
    step_ = StepNone;
    sidebar_->setCurrentIndex(StepNone);
}

// ---------------------------------------------------------------- steps

void BriskenNewZoneWizard::setStep(int step)
{
    // The redirection comes before step_ is stored, so the rest of the method and the receivers of
    // stepChanged see the walls step. Adding the zone again is harmless, as
    // addCurrentZoneToProject recognises one that is already in the project.
    if (isPlanning() && step == StepPoints) {
        // Planning zones have no data points: their walls come instead.
        step = StepWalls;
        addCurrentZoneToProject();
    }
    step_ = step;
    drawTools_->hide();
    switch (step) {
    case StepDraw:
        if (mapType_ == 1) {
            map_->setViewMode(isPlanning() ? ORBriskenMapView::ModeMap : ORBriskenMapView::ModeDraw);
            if (!isPlanning()) {
                drawTools_->show();
                updateDrawMapUndoRedoButtons();
            }
        }
        break;
    case StepCalibration:
        map_->setViewMode(ORBriskenMapView::ModeCalibration);
        break;
    case StepWalls: {
        map_->setViewMode(ORBriskenMapView::ModeWalls);
        // Recorded when the step begins, as the mark against which later edits are recognised.
        // Without it, changes made before this step, such as walls rescaled by calibration, would
        // count as edits made here.
        wallsGeneration_ = map_->editor().wallsGeneration();
        map_->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
        if (const auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project_))
            wallsInspector_->setProjectMaterials(plan->wallMaterials(), plan->wallMaterialCatalog());
        wallsInspector_->setMetric(metric_);
        wallsInspector_->setWallEditor(&map_->editor());
        // Previous leads back to calibration, which makes sense just for a new zone from a file.
        // editing_ has to be tested too, because editZone sets mapType_ to 0 as well.
        const bool fromFile = !editing_ && mapType_ == 0;
        wallsPrev_->setVisible(fromFile);
        wallsPrev_->setEnabled(fromFile);
        break;
    }
    case StepPoints:
        onSliderNewZonePointSetupRadius();
        map_->setViewMode(ORBriskenMapView::ModePointPreview);
        onSliderNewZonePointSetupRadius();
        break;
    case StepNone:
        break;
    default:
        map_->setViewMode(ORBriskenMapView::ModeMap);
        break;
    }
    // The step value doubles as the page index, and the clamp sends values above the last step to
    // the empty page.
    sidebar_->setCurrentIndex(std::clamp(step, 0, int(StepNone)));
    // The walls sidebar needs room for its tools, fields and colour row; the canvas, narrower
    // or wider for it, shows the whole map again once the layout has settled.
    const int width = step == StepWalls ? std::max(340, wallsInspector_->minimumSizeHint().width() + 56) : 280;
    // In the walls step an inspector that asks for 300 pixels gives a sidebar of 356, and one that
    // asks for 250 gets the minimum of 340. The zoom is left alone when the width stays the same,
    // so moving between two equally wide pages keeps the user's view.
    if (sidebar_->width() != width) {
        sidebar_->setFixedWidth(width);
        QPointer<BriskenNewZoneWizard> self(this);
        QMetaObject::invokeMethod(this, [self] {
            if (self && self->zone_)
                self->map_->zoomShowAll();
        }, Qt::QueuedConnection);
    }
    Q_EMIT stepChanged(step_);
}

// Called by a click on a tool as well as from code. setChecked does not emit idClicked, so ticking
// the button here does not call the method again. Numbers outside 0 to 3 are ignored, which keeps
// the cast to the enum valid.
void BriskenNewZoneWizard::selectDrawInstrument(int instrument)
{
    if (instrument < 0 || instrument > 3)
        return;
    if (QAbstractButton* b = instruments_->button(instrument))
        b->setChecked(true);
    map_->drawing().setTool(BriskenPlanDrawing::Tool(instrument));
    drawSettings_->setEnabled(instrument != BriskenPlanDrawing::Select);
}

QToolButton* BriskenNewZoneWizard::drawInstrumentButton(int instrument) const
{
    return qobject_cast<QToolButton*>(instruments_->button(instrument));
}

void BriskenNewZoneWizard::updateDrawMapUndoRedoButtons()
{
    drawUndo_->setEnabled(map_->drawing().canUndo());
    drawRedo_->setEnabled(map_->drawing().canRedo());
}

// An empty path or an empty drawing gives false without a message, since nothing was asked for or
// nothing is there to save. Failures to render or to write are shown to the user. The format is
// PNG whatever extension the path has.
bool BriskenNewZoneWizard::exportDrawnPlan(const QString& path)
{
    if (path.isEmpty() || !map_->drawing().hasDrawnElements())
        return false;
    QString error;
    const auto plan = map_->drawing().drawnPlanImage(&error);
    if (!plan) {
        showAlert(localized("EXPORT_MAP_FAILED", "The map could not be saved"), error);
        return false;
    }
    if (!plan->save(path, "PNG")) {
        showAlert(localized("EXPORT_MAP_FAILED", "The map could not be saved"), path);
        return false;
    }
    return true;
}

bool BriskenNewZoneWizard::onButtonNewSurveyMapDrawExport()
{
    const QString name = zone_ ? zone_->name() : QString();
    const QString path = chooseDrawnPlanPath ? chooseDrawnPlanPath(name) : QString();
    return exportDrawnPlan(path);
}

// Turns the drawing into the zone's map and goes on to the points. The drawing object itself is
// kept, so that Previous can bring it back for editing.
void BriskenNewZoneWizard::onButtonNewZoneMapContinue()
{
    if (!zone_)
        return;
    QString error;
    const auto plan = map_->drawing().drawnPlanImage(&error);
    if (!plan) {
        // A zone without its drawing would lose what was drawn: stay on the paper and say why.
        showAlert(localized("DRAWN_PLAN_FAILED", "The drawn plan could not be made into the zone's map"), error);
        return;
    }
    {
        // The drawing on white paper becomes the zone's map.
        QImage paper(plan->size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, *plan);
        // Ended before the image is handed on, so that no painter is still active on it when the
        // map is made from it.
        painter.end();
        zone_->setMapImage(BriskenMapImage::imageWithBitmap(paper));
    }
    zone_->setScale(BriskenMapToPixel::fromPixelsPerMetre(map_->pixelsPerMeter()).scale());
    map_->setActiveZone(zone_);
    setStep(StepPoints);
    log(QStringLiteral("wizardDrawContinue"));
}

// One point gives no length, so the field and the button need at least two. They are locked again
// when the points are removed.
void BriskenNewZoneWizard::onCalibrationPointsCount(qsizetype count)
{
    calibrationContinue_->setEnabled(count > 1);
    calibrationValue_->setEnabled(count > 1);
}

void BriskenNewZoneWizard::onCalibrationMeasurement(double value)
{
    // The length is rounded up to two decimals: 3.141 is shown as 3.15. The tolerance is
    // subtracted first so that a length meant to be 2.5, but stored a hair above it, stays 2.5 and
    // does not become 2.51.
    calibrationValue_->setText(S::fieldText(std::ceil(value * 100.0 - BriskenNumeric::kSamePlace) / 100.0));
}

// Applies the typed size to the marked shape and brings the zone in line with the resulting scale.
// It returns whether the canvas accepted the value, and false without a zone. It runs after
// typing, after a change of unit or shape, and on Continue.
bool BriskenNewZoneWizard::setNewBaselineLength()
{
    if (!zone_)
        return false;
    map_->setRulerUnits(units_->selectedSegment() == 0);
    QString text = calibrationValue_->text().trimmed();
    text.replace(QLocale().decimalPoint(), QStringLiteral("."));
    const double value = text.toDouble();
    // Has to be read before setScale overwrites it below, because the factor for the walls comes
    // from the old and new scale together.
    const double oldScale = zone_->scale();
    const bool taken = map_->setNewBaseLineLength(value);
    const double newScale = BriskenMapToPixel::fromPixelsPerMetre(map_->pixelsPerMeter()).scale();
    zone_->setScale(newScale);
    const double factor = S::recalibrationFactor(oldScale, newScale);
    // Walls that are already placed must keep matching the picture when the scale changes. They
    // are altered in the zone behind the editor's back, so the editor has to be told. A factor of
    // exactly 1.0 skips both steps.
    if (factor != 1.0) {
        S::rescaleWalls(*zone_, factor);
        map_->editor().markWallsChanged();
    }
    map_->viewport()->update();
    return taken;
}

void BriskenNewZoneWizard::onButtonNewSurveyCalibrationContinue()
{
    if (!setNewBaselineLength()) {
        setNewBaselineLength();
        return;
    }
    if (logEvent)
        logEvent(QStringLiteral("wizardCalibrateDone"),
                 {{QStringLiteral("calibrationChanged"), zone_ && std::abs(zone_->scale() - 1.0) > 0.000001 ? 1 : 0}}, true);
    // In a planning project setStep turns this into the walls step and adds the zone to the
    // project again, in case Previous on the walls page had removed it.
    setStep(StepPoints);
}

// Runs on each move of the slider and also when the points step opens, so a zone has a diameter
// even if the slider is not touched.
void BriskenNewZoneWizard::onSliderNewZonePointSetupRadius()
{
    const int position = slider_->value();
    const double diameter = S::pointDiameterForPosition(position);
    // The diameter is in metres and the zone keeps centimetres, so 2.5 is stored as 250.
    if (zone_)
        zone_->setScanDiameterCm(100.0 * diameter);
    map_->setScanPointDiameter(diameter);
    // Stays at its invalid default size when there is no map or no scale, and is passed to
    // coverageText like that.
    QSizeF metres;
    if (map_->mapImage() && map_->pixelsPerMeter() > 0)
        metres = BriskenMapToPixel::fromPixelsPerMetre(map_->pixelsPerMeter()).pixelsToMetres(map_->mapImage()->size());
    pointDescription_->setText(S::pointDescriptionForPosition(position));
    pointSize_->setText(S::coverageText(metres, diameter, map_->isMetrics()));
}

void BriskenNewZoneWizard::onButtonNewZonePointSetupPrev()
{
    if (!zone_)
        return;
    // The drawn plan was painted into the map when the user continued, while its elements are
    // still in the drawing. A blank sheet of the same pixel size goes back underneath, or the plan
    // would show twice and moved elements would leave a copy behind.
    if (mapType_ == 1) {
        // Back to the sheet of paper, the drawing still on it.
        const QSize pixels = zone_->mapImage() ? zone_->mapImage()->pixelSize() : QSize();
        if (!pixels.isEmpty()) {
            auto blank = BriskenMapImage::createImageWithPixelDimensions(QSizeF(pixels));
            zone_->setMapImage(blank);
            map_->setMapImage(blank);
        }
        setStep(StepDraw);
    } else {
        setStep(StepCalibration);
    }
}

// The common end of both routes: Start scan on the points page and Continue on the walls page.
// zone_ is kept afterwards, so the owner can still use it until dropZone is called.
void BriskenNewZoneWizard::onButtonNewZonePointSetupNext()
{
    if (!zone_)
        return;
    // Copied up front, because stepChanged is emitted before finished and its receivers could drop
    // the zone.
    const QString name = zone_->name();
    addCurrentZoneToProject();
    logWizardDone();
    step_ = StepNone;
    drawTools_->hide();
    sidebar_->setCurrentIndex(StepNone);
    Q_EMIT stepChanged(step_);
    Q_EMIT finished(name);
}

void BriskenNewZoneWizard::onButtonNewZoneWallsPrev()
{
    // Done before the step changes, so the project does not hold the zone while its scale is being
    // set again. Continuing from calibration adds it back.
    removeZoneFromProject();
    setStep(mapType_ == 1 ? StepDraw : StepCalibration);
}

void BriskenNewZoneWizard::onButtonNewZoneWallsNext()
{
    if (!zone_)
        return;
    map_->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    const auto walls = zone_->walls();
    if (!walls || walls->isEmpty()) {
        BriskenAlertRequest request;
        request.messageText = localized("NO_WALLS_ALERT_TITLE", "No walls, windows, or doors have been added to the layout.");
        request.informativeText = localized(
            "NO_WALLS_ALERT_DESCRIPTION",
            "Adding building elements and specifying their materials is essential to proper Wi-Fi planning surveys. This "
            "allows for the most realistic estimation of signal penetration and distribution. Are you sure you want to "
            "proceed as it is now?");
        request.buttons = {localized("NO_WALLS_ALERT_BUTTON_ADD_WALLS", "Add elements to layout"),
                           localized("NO_WALLS_ALERT_BUTTON_PROCEED", "Proceed")};
        // Proceed is the second button, number 1 counting from 0. Any other answer leaves the user
        // on the walls page, so a change in the order of the buttons must be made here too.
        if (runBriskenAlert(request) != 1)
            return;
    }
    zone_->removeDuplicateWalls();
    // An edit the pointer made without a release the filter saw (a button, a menu) counts too.
    if (map_->editor().wallsGeneration() != wallsGeneration_)
        noteWallsEdited();
    if (zoneWallsEdited_) {
        // The predictions were made with the old walls: the building calculates afresh. Their
        // bridges are let go on a worker, as freeing a large plan's engine contexts takes a while.
        zone_->setTimeModified(QDateTime::currentDateTimeUtc());
        // The calculators are collected before the reset below lets go of them. Holding them in
        // this list keeps them from being freed on the GUI thread and hands them to the background
        // release together.
        std::vector<ORPredictiveWrapperPtr> old {zone_->dataCalculator()};
        if (const auto building = zone_->parentBuilding()) {
            old.push_back(building->buildingCalculator());
            for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList()))
                old.push_back(zone->dataCalculator());
            // Zones of a building affect each other through the floors between them, so one edited
            // zone makes the calculations of the whole building stale. A zone without a building
            // has just its own calculator to clear.
            building->resetBuildingCalculations();
        } else {
            zone_->setDataCalculator(nullptr);
        }
        ORPredictiveWrapper::releaseInBackground(std::move(old));
    }
    onButtonNewZonePointSetupNext();
}

// Can be called repeatedly for the same zone and is, at several steps. The first call adds the
// zone with a snapshot and emits zoneAddedToProject; later ones refresh the times and the scan
// settings and drop cached results.
void BriskenNewZoneWizard::addCurrentZoneToProject()
{
    if (!project_ || !zone_)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!project_->timeCreated().isValid())
        project_->setTimeCreated(now);
    project_->setTimeModified(now);
    // What was calculated for the zone of this name belongs to its old state.
    if (const auto previous = project_->zoneWithName(zone_->name())) {
        previous->clearSnapshotsCache();
        previous->setDataCalculator(nullptr);
    }
    // A map id that exists is kept, so adding the zone again does not give its map a new identity.
    if (zone_->mapGuid().isEmpty())
        zone_->setMapGuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const bool planning = isPlanning();
    auto newSnapshot = [planning]() -> BriskenSurveyZoneSnapshotPtr {
        // Both branches need one common type for the conditional expression, hence the explicit
        // conversion of the predictive snapshot to the base pointer.
        BriskenSurveyZoneSnapshotPtr snapshot = planning ? BriskenSurveyZoneSnapshotPtr(BriskenPredictiveSnapshot::create())
                                                         : BriskenSurveyZoneSnapshot::create();
        snapshot->setName(nameForSurveyWithNumberAndDate(1, QDateTime::currentDateTime()));
        return snapshot;
    };
    auto applyScan = [this](const BriskenSurveyZoneSnapshotPtr& snapshot) {
        snapshot->setIsActiveScanOnlyConnected(gActiveScanOnlyConnected);
        // The list can outlive a switch to Connected, because setActiveScan keeps it for a later
        // return to Selected. Testing the radio button prevents such a leftover list from being
        // written to the snapshot.
        if (scanRadios_[ActiveScanSelected]->isChecked() && gActiveScanSelectedNets)
            snapshot->setActiveScanningNetworksSSIDs(*gActiveScanSelectedNets);
    };
    // Compares the object and not just the name: another zone with the same name does not count as
    // already added. The scan settings are applied on this path too, because a zone from a file
    // joins the project before the user reaches the scan choices.
    if (project_->zoneWithName(zone_->name()) == zone_) {
        BriskenSurveyZoneSnapshotPtr snapshot = zone_->activeSnapshot();
        if (!snapshot) {
            snapshot = newSnapshot();
            zone_->addSnapshot(snapshot);
        }
        applyScan(snapshot);
        return;
    }
    if (zone_->snapshots().isEmpty()) {
        auto snapshot = newSnapshot();
        applyScan(snapshot);
        zone_->addSnapshot(snapshot);
    }
    if (project_->addZone(zone_))
        Q_EMIT zoneAddedToProject();
}

void BriskenNewZoneWizard::removeZoneFromProject()
{
    // The comparison with zone_ protects a different zone that happens to have the same name. It
    // also makes the call do nothing for a zone that was not added yet.
    if (project_ && zone_ && project_->zoneWithName(zone_->name()) == zone_)
        project_->removeZone(zone_);
}

// ---------------------------------------------------------------- active scan

bool BriskenNewZoneWizard::activeScanOnlyConnected()
{
    return gActiveScanOnlyConnected;
}

// An empty list stands both for no choice made and for a choice of no networks, so callers cannot
// tell these two apart.
QStringList BriskenNewZoneWizard::activeScanSelectedNetworks()
{
    return gActiveScanSelectedNets.value_or(QStringList());
}

// Changes just the stored state. A wizard that is already built keeps showing its old radio until
// updateActiveScanRadios runs.
void BriskenNewZoneWizard::resetActiveScanSettings()
{
    gActiveScanOnlyConnected = false;
    gActiveScanSelectedNets.reset();
}

QRadioButton* BriskenNewZoneWizard::radioActiveScan(int choice) const
{
    return choice >= 0 && choice < 3 ? scanRadios_[choice] : nullptr;
}

// Handles a click on a scan radio. Disabled forgets the chosen networks, while Connected keeps
// them, so that returning to Selected brings the old list back without asking again.
void BriskenNewZoneWizard::setActiveScan(int choice)
{
    switch (choice) {
    case ActiveScanDisabled:
        configure_->setEnabled(false);
        gActiveScanOnlyConnected = false;
        gActiveScanSelectedNets.reset();
        break;
    case ActiveScanConnected:
        configure_->setEnabled(false);
        gActiveScanOnlyConnected = true;
        break;
    case ActiveScanSelected:
        // Must come before the click() below, because Qt ignores click() on a disabled button and
        // the network sheet would not open.
        configure_->setEnabled(true);
        if (gActiveScanSelectedNets && !gActiveScanSelectedNets->isEmpty()) {
            gActiveScanOnlyConnected = false;
        } else {
            // With no networks chosen yet the sheet is opened right away. The button's handler
            // sets the radios and the canvas from the outcome, so returning here avoids ticking
            // Selected after a cancelled sheet.
            configure_->click();
            return;
        }
        break;
    default:
        return;
    }
    scanRadios_[choice]->setChecked(true);
    map_->setIsActiveScanEnabled(choice != ActiveScanDisabled);
}

// Brings the radios, the Configure button and the canvas in line with the globals, also in a new
// wizard that inherits the last choice. Connected is tested first, because a list of networks may
// still be stored beside it. Ticking a radio from code does not emit idClicked, so setActiveScan
// is not called.
void BriskenNewZoneWizard::updateActiveScanRadios()
{
    int choice = ActiveScanDisabled;
    if (gActiveScanOnlyConnected)
        choice = ActiveScanConnected;
    else if (gActiveScanSelectedNets && !gActiveScanSelectedNets->isEmpty())
        choice = ActiveScanSelected;
    scanRadios_[choice]->setChecked(true);
    configure_->setEnabled(choice == ActiveScanSelected);
    map_->setIsActiveScanEnabled(choice != ActiveScanDisabled);
}
