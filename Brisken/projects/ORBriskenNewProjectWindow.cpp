/*
 * Builds the sheet for a new project and checks its entries before letting it end with 1. The
 * chosen tile decides which checks onButtonSelect runs and whether the size fields take input.
 * Sizes live as text in the fields: validateMapSize rewrites them in their checked form, and
 * mapWidth and mapHeight parse that text again whenever they are asked. zoneRequest is meant to be
 * read after the sheet ended with 1, because the path of a map file is stored just before that.
 */
#include "ORBriskenNewProjectWindow.h"

#include "BriskenZoneSizing.h"
#include "ORBriskenAreaCreationWindow.h"

#include "BriskenLocalization.h"
#include "BriskenNames.h"

#include "controls/ORButton.h"
#include "controls/ORScrollableTextField.h"
#include "controls/ORStringFormatter.h"
#include "controls/WSOnlineNumberFormatter.h"
#include "mapcanvas/BriskenZoomMapView.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace S = BriskenZoneSizing;

namespace {

// Plain text format keeps QLabel from taking a localized string for rich text and reading angle
// brackets in it as markup.
QLabel* rowLabel(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignment);
    return l;
}

double numberOf(const QLineEdit* field)
{
    QString text = field->text().trimmed();
    text.replace(QLocale().decimalPoint(), QStringLiteral("."));
    return text.toDouble();
}

} // namespace

ORBriskenNewProjectWindow::ORBriskenNewProjectWindow(NameValidator validator, QWidget* parent)
    : QDialog(parent)
    , validator_(std::move(validator))
{
    setObjectName(QStringLiteral("ORBriskenNewProjectWindow"));
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, localized("LOAD_MAP_PANEL_CAPTION", "Open image file with map in it"));
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(localized("ProjectCreation_TextBoxPlaceholder_ProjectName", "Project name"));
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), name_);
    description_ = new ORScrollableTextField(this);
    description_->setFixedHeight(60);
    description_->setPlaceholderString(localized("SURVEY_SIDEBAR_INFO_SURVEY_DESCRIPTION_PLACEHOLDER", "Add a description"));
    form->addWidget(rowLabel(localized("Survey_Text_ProjectName", "Project name:"), this), 0, 0);
    form->addWidget(name_, 0, 1);
    form->addWidget(rowLabel(localized("SurveyExport_Text_Description", "Description:"), this, Qt::AlignRight | Qt::AlignTop), 1, 0);
    form->addWidget(description_, 1, 1);
    form->addWidget(rowLabel(localized("Predictive_Label_ChooseBlank", "Your map:"), this, Qt::AlignRight | Qt::AlignTop), 2, 0);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    fileTile_ = new ORAreaMapTypeButton(this);
    fileTile_->setPicture(ORAreaMapTypeButton::LoadFromFile);
    fileTile_->setToolTip(localized("MAP_TYPE_TITLE_LOAD_FILE", "From file"));
    drawTile_ = new ORAreaMapTypeButton(this);
    drawTile_->setPicture(ORAreaMapTypeButton::BlankCanvas);
    drawTile_->setToolTip(localized("MAP_TYPE_TITLE_DRAW", "Draw it"));
    for (ORAreaMapTypeButton* t : {fileTile_, drawTile_}) {
        auto* box = new QVBoxLayout;
        box->addWidget(t);
        box->addWidget(rowLabel(t->toolTip(), this, Qt::AlignHCenter));
        tiles->addLayout(box);
        connect(t, &QAbstractButton::clicked, this, [this, t] { selectTile(t == drawTile_ ? DrawTile : FileTile); });
        connect(t, &ORAreaMapTypeButton::doubleClicked, this, &ORBriskenNewProjectWindow::onButtonSelect);
    }
    tiles->addStretch(1);
    form->addLayout(tiles, 2, 1);
    form->addWidget(rowLabel(localized("Survey_Text_CanvasSize", "Canvas area:"), this), 3, 0);
    auto* size = new QHBoxLayout;
    width_ = new QLineEdit(this);
    height_ = new QLineEdit(this);
    unit_ = new QComboBox(this);
    unit_->addItem(localized("METERS_UNIT_NAME", "Meters"));
    unit_->addItem(localized("FEETS_UNIT_NAME", "Feet"));
    size->addWidget(rowLabel(localized("SURVEY_NEW_ZONE_BLANK_SIZE_WIDTH_MARKER", "W"), this));
    size->addWidget(width_);
    size->addWidget(rowLabel(localized("SURVEY_NEW_ZONE_BLANK_SIZE_HEIGHT_MARKER", "H"), this));
    size->addWidget(height_);
    size->addWidget(unit_);
    for (QLineEdit* field : {width_, height_}) {
        field->setValidator(new WSOnlineNumberValidator(WSOnlineNumberFormatter(), field));
        connect(field, &QLineEdit::editingFinished, this, [this] { validateMapSize(); });
    }
    // activated comes from a user's choice and not from setCurrentIndex, so setDefaultMapSize can
    // switch the unit without a check of fields it has not filled yet.
    connect(unit_, &QComboBox::activated, this, [this] { validateMapSize(); });
    form->addLayout(size, 3, 1);
    column->addLayout(form);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    openExisting_ = new ORButton(localized("Survey_Button_OpenProject", "Open Existing Project…"), this);
    openExisting_->hide();
    buttons->addWidget(openExisting_);
    buttons->addStretch(1);
    cancel_ = new ORButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    // Push buttons in a dialog are auto-default, so a focused Cancel would take the Return key.
    // Without it Return stays with Select.
    cancel_->setAutoDefault(false);
    select_ = new ORButton(localized("SELECT_BUTTON_TITLE", "Select"), this);
    select_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(select_);
    column->addLayout(buttons);
    connect(select_, &QPushButton::clicked, this, &ORBriskenNewProjectWindow::onButtonSelect);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (isVisible())
            done(0);
    });
    connect(openExisting_, &QPushButton::clicked, this, [this] {
        // The sheet goes first: the import then opens its own panel and sheets on the window.
        auto handler = openExistingHandler_;
        // The handler was copied to the stack above, so the call after done(0) no longer depends
        // on the member.
        done(0);
        if (handler)
            handler();
    });
    // The flag must be set before setDefaultMapSize, which takes both the unit entry and the
    // numbers from it.
    isMetrics_ = BriskenZoomMapView::defaultRulerUnitsAreMetric();
    setDefaultMapSize();
    selectTile(FileTile);
    setMinimumWidth(460);
}

void ORBriskenNewProjectWindow::setOpenExistingHandler(std::function<void()> handler)
{
    openExistingHandler_ = std::move(handler);
    openExisting_->setVisible(bool(openExistingHandler_));
}

// Both pairs have the same shape, 16 / 10 = 64 / 40 = 1.6, but not the same size: 64 feet are
// about 19.5 metres. Switching the unit later does not come through here, so it does not bring the
// other pair back.
void ORBriskenNewProjectWindow::setDefaultMapSize()
{
    unit_->setCurrentIndex(isMetrics_ ? 0 : 1);
    width_->setText(isMetrics_ ? QStringLiteral("16") : QStringLiteral("64"));
    height_->setText(isMetrics_ ? QStringLiteral("10") : QStringLiteral("40"));
}

// Sets both tiles on each call, so exactly one is checked afterwards; a value other than DrawTile
// selects the file tile. selectedTile reads the choice back from the draw tile alone.
void ORBriskenNewProjectWindow::selectTile(int tile)
{
    fileTile_->setChecked(tile != DrawTile);
    drawTile_->setChecked(tile == DrawTile);
    // The canvas size matters only for a drawn map.
    for (QWidget* w : {static_cast<QWidget*>(width_), static_cast<QWidget*>(height_), static_cast<QWidget*>(unit_)})
        w->setEnabled(tile == DrawTile);
}

int ORBriskenNewProjectWindow::selectedTile() const
{
    return drawTile_->isChecked() ? DrawTile : FileTile;
}

QString ORBriskenNewProjectWindow::unitTitle() const
{
    return unit_->currentText();
}

double ORBriskenNewProjectWindow::mapWidth() const
{
    return numberOf(width_);
}

double ORBriskenNewProjectWindow::mapHeight() const
{
    return numberOf(height_);
}

// The sheet's height becomes the request's length. Feet are told by the unit's position in the
// popup, so the order in which the constructor adds Meters and Feet matters. The file path is
// empty until onButtonSelect has accepted a file.
BriskenNewZoneRequest ORBriskenNewProjectWindow::zoneRequest() const
{
    BriskenNewZoneRequest request;
    request.name = name_->text();
    request.description = description_->stringValue();
    request.mapType = selectedTile();
    request.feet = unit_->currentIndex() == 1;
    request.width = mapWidth();
    request.length = mapHeight();
    request.mapFilePath = mapFilePath_;
    return request;
}

// The checked texts go back into the fields even when the answer is false, so the user sees what
// was made of the entry. Callers that need numbers must read mapWidth and mapHeight after this
// call, not before.
bool ORBriskenNewProjectWindow::validateMapSize()
{
    isMetrics_ = unit_->currentIndex() == 0;
    const S::SideCheck check = S::checkSides(mapWidth(), mapHeight(), isMetrics_);
    width_->setText(check.widthText);
    height_->setText(check.lengthText);
    return check.acceptable;
}

// Checks the name first, then the canvas or the file, and returns at the first problem with the
// sheet still open. The Select button and a double click on a tile both lead here; the visibility
// test drops a second trigger that arrives after the sheet has ended.
void ORBriskenNewProjectWindow::onButtonSelect()
{
    if (!isVisible())
        return;
    if (!ORBriskenAreaCreationWindow::acceptTypedName(name_, validator_))
        return;
    if (selectedTile() == DrawTile) {
        if (!validateMapSize())
            return;
        // Read after validateMapSize, so these are the corrected values. The longer side is passed
        // first, which makes the test independent of orientation: 16 x 10 and 10 x 16 both ask
        // about (16, 10).
        const double w = mapWidth(), h = mapHeight();
        if (const auto refusal = S::refusalForAspect(std::max(w, h), std::min(w, h))) {
            S::showRefusal(*refusal);
            return;
        }
    } else {
        const QString path = chooseFile ? chooseFile() : QString();
        if (path.isEmpty())
            return;
        if (const auto refusal = S::refusalForMapFile(path)) {
            S::showRefusal(*refusal);
            return;
        }
        // Stored only once the file has passed the refusal test, so a refused file leaves the
        // earlier path in place.
        mapFilePath_ = path;
    }
    done(1);
}
