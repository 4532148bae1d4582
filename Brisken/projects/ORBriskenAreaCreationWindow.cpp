/*
 * Draws the two map-source tiles and runs the sheet that collects a new zone's name, description,
 * map source and dimensions. The factory builds the controls first, then fills in the default
 * name, the texts and the default sizes, since each of those steps writes into existing widgets.
 * Edits to the dimensions go through the sizing rules, which may rewrite the fields, while Create
 * repeats the checks itself and ends the dialog only when they pass. The unit flag follows the
 * unit popup and decides how the numbers are read. The map path is kept only while the file source
 * is selected.
 */
#include "ORBriskenAreaCreationWindow.h"

#include "BriskenZoneSizing.h"

#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"

#include "controls/ORBackgroundView.h"
#include "controls/ORButton.h"
#include "controls/ORScrollableTextField.h"
#include "controls/ORStringFormatter.h"
#include "controls/WSOnlineNumberFormatter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace S = BriskenZoneSizing;

// ---- tiles

ORAreaMapTypeButton::ORAreaMapTypeButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(105, 60);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ORAreaMapTypeButton::setPicture(Picture picture)
{
    picture_ = picture;
    update();
}

// A left double click is handled here without the base class, whose default treats the second
// press as an ordinary press and would produce another click on release. The order of the two
// signals matters: clicked lets the sheet select this tile's map type before doubleClicked starts
// Create. Other buttons go to the base class.
void ORAreaMapTypeButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setChecked(true);
        Q_EMIT clicked(true);
        Q_EMIT doubleClicked();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void ORAreaMapTypeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double line = isChecked() ? 3.0 : 1.0;
    // The pen is centred on the outline, so the frame is inset by half its width to keep the whole
    // stroke inside the widget. With the 3-pixel pen a 105 x 60 tile gets a frame of 102 x 57
    // starting at 1.5, 1.5.
    const QRectF frame = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const QPalette& pal = palette();
    p.setBrush(pal.color(QPalette::Base));
    p.setPen(QPen(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), line));
    p.drawRoundedRect(frame, 8, 8);

    // The picture: a sheet with a sketched room, or a picture file with its folded corner.
    const QRectF art(width() / 2.0 - 18, height() / 2.0 - 16, 36, 32);
    // Only the survey canvas has its own violet; the other two pictures take the palette's text
    // colour and so follow the theme.
    const QColor ink = picture_ == BlankCanvas ? QColor(0x8E, 0x5B, 0xE8)
                                               : pal.color(QPalette::Text);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (picture_ == LoadFromFile) {
        QPainterPath sheet;
        sheet.moveTo(art.left() + 4, art.top());
        sheet.lineTo(art.right() - 10, art.top());
        sheet.lineTo(art.right() - 2, art.top() + 8);
        sheet.lineTo(art.right() - 2, art.bottom());
        sheet.lineTo(art.left() + 4, art.bottom());
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.drawLine(QPointF(art.right() - 10, art.top()), QPointF(art.right() - 10, art.top() + 8));
        p.drawLine(QPointF(art.right() - 10, art.top() + 8), QPointF(art.right() - 2, art.top() + 8));
        QPainterPath hills;
        hills.moveTo(art.left() + 8, art.bottom() - 5);
        hills.lineTo(art.left() + 15, art.bottom() - 14);
        hills.lineTo(art.left() + 20, art.bottom() - 9);
        hills.lineTo(art.left() + 24, art.bottom() - 12);
        hills.lineTo(art.right() - 6, art.bottom() - 5);
        p.drawPath(hills);
        p.drawEllipse(QPointF(art.left() + 13, art.top() + 9), 2.5, 2.5);
    } else {
        p.drawRect(art.adjusted(2, 2, -2, -2));
        p.drawLine(QPointF(art.center().x(), art.top() + 2), QPointF(art.center().x(), art.center().y() + 2));
        // The horizontal wall stops 5 pixels short of the vertical one, which leaves a doorway in
        // the sketch.
        p.drawLine(QPointF(art.left() + 2, art.center().y() + 2), QPointF(art.center().x() - 5, art.center().y() + 2));
        if (picture_ == BlankCanvas) {
            // A pencil over the sheet.
            p.save();
            // The pencil is described upright around its own origin and then turned, so save and
            // restore must enclose the transform. Turning by -45 degrees moves the tip from (0, 5)
            // to about (3.5, 3.5), so it points to the lower right and the body runs to the upper
            // left.
            p.translate(art.right() - 4, art.bottom() - 6);
            p.rotate(-45);
            p.setBrush(ink);
            p.drawRect(QRectF(-3, -14, 6, 14));
            p.drawPolygon(QPolygonF({QPointF(-3, 0), QPointF(3, 0), QPointF(0, 5)}));
            p.restore();
        }
    }
}

// ---- sheet

namespace {

// Plain text is forced because the same helper makes the caption that shows a chosen file's name;
// with Qt's automatic format, markup in a name would be rendered instead of shown.
QLabel* label(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(10);
    l->setFont(f);
    l->setAlignment(alignment);
    return l;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// The validator does two jobs: it limits typing, and fieldValue gets the decimal separator back
// from it. A field given another kind of validator would no longer have its separator converted.
// The field is the validator's parent and deletes it.
QLineEdit* areaNumberField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFixedHeight(24);
    field->setValidator(new WSOnlineNumberValidator(WSOnlineNumberFormatter(), field));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    return field;
}

// Both the popup entry and the comparison in unitIsFeet use this one lookup; if they used
// different texts, feet would be taken for metres.
QString feetTitle()
{
    return localized("FEETS_UNIT_NAME", "Feet");
}

} // namespace

// Returns a sheet that is filled in but not shown. A parent widget deletes it with itself; without
// a parent the caller has to, because closing the dialog only hides it.
ORBriskenAreaCreationWindow* ORBriskenAreaCreationWindow::areaCreationSheetWindow(const QString& defaultName, bool isMetrics,
                                                                                  bool isPredictive, NameValidator validator,
                                                                                  QWidget* parent)
{
    auto* sheet = new ORBriskenAreaCreationWindow(isMetrics, isPredictive, std::move(validator), parent);
    sheet->name_->setText(defaultName);
    sheet->updateTexts();
    sheet->setDefaultMapSize();
    return sheet;
}

ORBriskenAreaCreationWindow::ORBriskenAreaCreationWindow(bool isMetrics, bool isPredictive, NameValidator validator, QWidget* parent)
    : QDialog(parent)
    , isMetrics_(isMetrics)
    , isPredictive_(isPredictive)
    , validator_(std::move(validator))
{
    setObjectName(QStringLiteral("ORBriskenAreaCreationWindow"));
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    // The default picker offers each format the image plugins can read, and PDF is added by hand.
    // The filter becomes a single group such as "(*.png *.jpg *.pdf)". An empty result means the
    // user cancelled.
    chooseFile = [this] {
        QStringList patterns;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        patterns << QStringLiteral("*.pdf");
        return QFileDialog::getOpenFileName(this, localized("LOAD_MAP_PANEL_CAPTION", "Open image file with map in it"),
                                            QString(), QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
    };
    build();
    // The sheet starts on the file source, so width and length begin disabled. Selecting the type
    // directly, not through the tile's click, opens no file dialog. It has to follow build, which
    // creates the tiles and fields.
    selectMapType(MapFromFile);
}

void ORBriskenAreaCreationWindow::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new ORBackgroundView(this);
    background->setBackgroundColor(palette().color(QPalette::Window));
    outer->addWidget(background);

    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);

    titleLabel_ = label(QString(), background, Qt::AlignCenter);
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(11);
    titleLabel_->setFont(titleFont);
    column->addWidget(titleLabel_);
    column->addWidget(separator(background));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->addWidget(label(localized("ProjectCreation_Text_ZoneName", "Zone name:"), background, Qt::AlignRight | Qt::AlignVCenter), 0, 0);
    name_ = new QLineEdit(background);
    name_->setFixedSize(245, 24);
    name_->setPlaceholderText(localized("ProjectCreation_TextBoxPlaceholder_ZoneName", "Zone name"));
    name_->setAttribute(Qt::WA_MacShowFocusRect, false);
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), name_);
    form->addWidget(name_, 0, 1, Qt::AlignLeft);
    form->addWidget(label(localized("SurveyExport_Text_Description", "Description:"), background, Qt::AlignRight | Qt::AlignTop), 1, 0);
    description_ = new ORScrollableTextField(background);
    description_->setFixedSize(245, 72);
    description_->setPlaceholderString(localized("SURVEY_SIDEBAR_INFO_SURVEY_DESCRIPTION_PLACEHOLDER", "Add a description"));
    auto descriptionFormatter = std::make_shared<ORNameFormatter>();
    descriptionFormatter->setLengthLimit(256);
    description_->setFormatter(descriptionFormatter);
    form->addWidget(description_, 1, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);
    column->addLayout(form);
    column->addWidget(separator(background));

    // The area panel: map source, then dimensions.
    auto* panel = new ORBackgroundView(background);
    panel->setBackgroundColor(QColor(0, 0, 0, 13));
    panel->setRoundRadius(12);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(20, 14, 20, 16);
    panelColumn->setSpacing(10);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(16);
    QLabel* mapLabel = label(localized("Text_AreaMap", "Area map:"), panel, Qt::AlignRight | Qt::AlignTop);
    mapLabel->setWordWrap(true);
    mapLabel->setFixedWidth(82);
    sourceRow->addWidget(mapLabel, 0, Qt::AlignTop);
    // Builds one tile with its caption and hands both back through the reference parameters. The
    // tag property carries the MapType value that onMapTypeButton reads later.
    auto tileColumn = [&](ORAreaMapTypeButton*& tile, QLabel*& caption, int tag) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        tile = new ORAreaMapTypeButton(panel);
        tile->setProperty("tag", tag);
        caption = label(QString(), panel, Qt::AlignHCenter | Qt::AlignTop);
        caption->setWordWrap(true);
        caption->setFixedWidth(105);
        box->addWidget(tile);
        box->addWidget(caption);
        sourceRow->addLayout(box);
        // The tile pointer is captured by value after it has been assigned; a captured reference
        // to the parameter would no longer be valid once the lambda that builds the column
        // returns.
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { onMapTypeButton(tile); });
        connect(tile, &ORAreaMapTypeButton::doubleClicked, this, [this] { onButtonCreate(); });
    };
    tileColumn(blankTile_, blankCaption_, MapBlankCanvas);
    tileColumn(fileTile_, fileCaption_, MapFromFile);
    sourceRow->addStretch(1);
    panelColumn->addLayout(sourceRow);
    panelColumn->addWidget(separator(panel));

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(label(localized("Text_ZoneDimensions", "Zone dimensions:"), panel));
    unitRow->addStretch(1);
    unit_ = new QComboBox(panel);
    unit_->setFrame(false);
    unit_->addItem(localized("METERS_UNIT_NAME", "Meters"));
    unit_->addItem(feetTitle());
    unitRow->addWidget(unit_);
    panelColumn->addLayout(unitRow);
    panelColumn->addSpacing(6);

    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(12);
    // Returns the holder of title and field so that a whole column can be hidden at once, as
    // updateTexts does with the height. The title label is handed out only where the caller passes
    // a place for it.
    auto sizeColumn = [&](const QString& title, QLineEdit*& field, QLabel** titleOut) -> QWidget* {
        auto* holder = new QWidget(panel);
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(8);
        QLabel* l = label(title, holder);
        box->addWidget(l);
        field = areaNumberField(holder);
        box->addWidget(field);
        if (titleOut)
            *titleOut = l;
        sizes->addWidget(holder, 1);
        return holder;
    };
    sizeColumn(localized("Text_Width", "Width"), width_, nullptr);
    sizeColumn(localized("Text_Length", "Length"), length_, nullptr);
    heightColumn_ = sizeColumn(localized("Text_Height", "Height"), height_, &heightLabel_);
    panelColumn->addLayout(sizes);
    column->addWidget(panel);
    column->addWidget(separator(background));
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    cancel_ = new ORButton(localized("Reporter_Button_Cancel", "Cancel"), background);
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    create_ = new ORButton(localized("Button_Create", "Create"), background);
    create_->setDefault(true);
    create_->setAutoDefault(true);
    // In a dialog a focused auto-default button takes over the Enter key. With this off for
    // Cancel, Enter still goes to Create while Cancel has the focus.
    cancel_->setAutoDefault(false);
    for (ORButton* b : {cancel_, create_}) {
        // With tab focus only, a mouse click on a button leaves the focus in the text field, so
        // editingFinished may not have fired by then. This is why onButtonCreate runs the checks
        // itself.
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    connect(create_, &QPushButton::clicked, this, &ORBriskenAreaCreationWindow::onButtonCreate);
    connect(cancel_, &QPushButton::clicked, this, &ORBriskenAreaCreationWindow::onButtonCancel);
    connect(width_, &QLineEdit::editingFinished, this, [this] { validateMapSize(); });
    connect(length_, &QLineEdit::editingFinished, this, [this] { validateMapSize(); });
    connect(height_, &QLineEdit::editingFinished, this, [this] { validateHeight(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. The
    // size check must run first because it refreshes isMetrics_, which the height check reads.
    // Typed numbers are not converted but read in the new unit: 16 and 10 metres become 16 and 10
    // feet, about 4.88 and 3.05 m, still above the 3 m minimum.
    connect(unit_, &QComboBox::activated, this, [this] {
        validateMapSize();
        validateHeight();
    });
}

void ORBriskenAreaCreationWindow::updateTexts()
{
    const QString title = localized("ProjectCreation_Caption_Zone", "Create zone");
    setWindowTitle(title);
    titleLabel_->setText(title);
    blankTile_->setPicture(isPredictive_ ? ORAreaMapTypeButton::PlanningCanvas : ORAreaMapTypeButton::BlankCanvas);
    blankCaption_->setText(isPredictive_ ? localized("RadioButton_BlankCanvas", "Blank canvas")
                                         : localized("MAP_TYPE_TITLE_DRAW", "Draw it"));
    fileTile_->setPicture(ORAreaMapTypeButton::LoadFromFile);
    fileCaption_->setText(localized("RadioButton_LoadFromFile", "Load from file"));
    // Survey projects have no level height: width and length share the row.
    heightColumn_->setVisible(isPredictive_);
    // The height column may just have been hidden, so the layout is brought up to date before its
    // size hint is read. The sheet then gets at least 400 x 525, and more height when translated
    // texts need it.
    layout()->activate();
    const QSize fitting = sizeHint();
    setMinimumSize(400, std::max(525, fitting.height()));
    resize(400, std::max(525, fitting.height()));
}

// The feet defaults are round figures of their own, not conversions: 64 x 40 feet is about 19.5 x
// 12.2 m, against 16 x 10 m. Setting the popup and the texts from code emits neither activated nor
// editingFinished, so no check runs here.
void ORBriskenAreaCreationWindow::setDefaultMapSize()
{
    unit_->setCurrentIndex(isMetrics_ ? 0 : 1);
    width_->setText(isMetrics_ ? QStringLiteral("16") : QStringLiteral("64"));
    length_->setText(isMetrics_ ? QStringLiteral("10") : QStringLiteral("40"));
    height_->setText(S::fieldText(isMetrics_ ? 2.5 : 10));
}

bool ORBriskenAreaCreationWindow::unitIsFeet() const
{
    return unit_->currentText() == feetTitle();
}

double ORBriskenAreaCreationWindow::fieldValue(const QLineEdit* field)
{
    QString text = field->text().trimmed();
    const auto* validator = dynamic_cast<const WSOnlineNumberValidator*>(field->validator());
    if (validator && !validator->formatter().decimalSeparator().isNull())
        text.replace(validator->formatter().decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// Keeps the tiles exclusive by setting both, as no button group does it. This also restores a
// chosen tile that a second click has just toggled off. Going to the blank canvas drops the chosen
// file, so mapFilePath is empty for a canvas, and a return to the file source needs a new choice.
void ORBriskenAreaCreationWindow::selectMapType(int type)
{
    blankTile_->setChecked(type == MapBlankCanvas);
    fileTile_->setChecked(type != MapBlankCanvas);
    width_->setEnabled(type == MapBlankCanvas);
    length_->setEnabled(type == MapBlankCanvas);
    if (type == MapBlankCanvas)
        setChosenMapFile(QString());
}

void ORBriskenAreaCreationWindow::setChosenMapFile(const QString& path)
{
    mapFilePath_ = path;
    const QString caption = localized("RadioButton_LoadFromFile", "Load from file");
    // The name is shortened in the middle to the caption's fixed width, which keeps its beginning
    // and its extension readable; the tooltip holds the full path. An empty path brings the
    // standard caption back.
    fileCaption_->setText(path.isEmpty() ? caption
                                         : fileCaption_->fontMetrics().elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle,
                                                                                  fileCaption_->width()));
    fileCaption_->setToolTip(path);
}

void ORBriskenAreaCreationWindow::onMapTypeButton(ORAreaMapTypeButton* tile)
{
    const int type = tile->property("tag").toInt();
    selectMapType(type);
    // "Load from file" asks for the file at once; Create then takes it without asking again.
    if (type == MapFromFile && isVisible()) {
        // Asked again even when a file is already chosen, so clicking the tile once more is the
        // way to replace it. A cancelled or refused choice leaves the earlier file in place.
        const QString path = requestMapFilePath();
        if (!path.isEmpty())
            setChosenMapFile(path);
    }
}

int ORBriskenAreaCreationWindow::selectedMapType() const
{
    return fileTile_->isChecked() ? MapFromFile : MapBlankCanvas;
}

QString ORBriskenAreaCreationWindow::areaName() const
{
    return name_->text();
}

QString ORBriskenAreaCreationWindow::areaDescription() const
{
    const QString text = description_->stringValue();
    return text.isEmpty() ? QString() : text;
}

QString ORBriskenAreaCreationWindow::selectedUnitTitle() const
{
    return unit_->currentText();
}

double ORBriskenAreaCreationWindow::areaWidth() const
{
    return fieldValue(width_);
}

double ORBriskenAreaCreationWindow::areaLength() const
{
    return fieldValue(length_);
}

double ORBriskenAreaCreationWindow::areaHeight() const
{
    return fieldValue(height_);
}

// Besides checking, this updates isMetrics_ from the popup and writes the corrected numbers back.
// The result judges what was typed, not the correction: a width of 1 m is refused and becomes 3,
// and the next attempt passes.
bool ORBriskenAreaCreationWindow::validateMapSize()
{
    isMetrics_ = !unitIsFeet();
    const S::SideCheck check = S::checkSides(areaWidth(), areaLength(), isMetrics_);
    width_->setText(check.widthText);
    length_->setText(check.lengthText);
    return check.acceptable;
}

// Survey sheets hide the height, so there it passes unchecked. The unit is isMetrics_ as last set,
// not the popup itself, so a caller that changes the popup from code has to run validateMapSize
// first.
bool ORBriskenAreaCreationWindow::validateHeight()
{
    if (!isPredictive_)
        return true;
    const S::HeightCheck check = S::checkHeight(areaHeight(), isMetrics_);
    if (!check.acceptable)
        height_->setText(S::fieldText(check.correctedValue));
    return check.acceptable;
}

// Only returns the path and stores nothing; the callers decide what to do with it. An unset
// chooseFile counts as a cancelled choice.
QString ORBriskenAreaCreationWindow::requestMapFilePath()
{
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return QString();
    // A file that gives no picture would leave a zone without a map: it is refused here too.
    if (const auto refusal = S::refusalForMapFile(path)) {
        S::showRefusal(*refusal);
        return QString();
    }
    return path;
}

bool ORBriskenAreaCreationWindow::acceptTypedName(QLineEdit* field, const NameValidator& validator)
{
    const QString trimmed = field->text().trimmed();
    if (validator) {
        const QString accepted = validator(trimmed);
        // Even when the user agrees to the suggested name the answer is false: the sheet stays
        // open with the new name in the field, and Create must be pressed again. An empty field
        // skips the question, since there is no typed name to give up.
        if (accepted != trimmed) {
            if (trimmed.isEmpty() || showNameIsTakenAlertChangeWithName(accepted))
                field->setText(accepted);
            field->setFocus();
            return false;
        }
    }
    // Reached with an empty name only if there is no validator or it answers an empty name with an
    // empty one.
    if (trimmed.isEmpty()) {
        field->setFocus();
        return false;
    }
    field->setText(trimmed);
    return true;
}

// Each failed check returns with the sheet still open, and the corrected field shows what changed.
// The visibility test makes a further trigger harmless after the dialog has ended, as done hides
// it.
void ORBriskenAreaCreationWindow::onButtonCreate()
{
    if (!isVisible())
        return;
    if (!acceptTypedName(name_, validator_))
        return;
    if (!validateHeight())
        return;
    if (selectedMapType() == MapBlankCanvas) {
        if (!validateMapSize())
            return;
        // The fields are read again because validateMapSize may have rewritten them; these are
        // also the numbers the caller will read. The ratio is taken in metres: both sides of 2000
        // x 3 m are within range, yet their ratio of about 667 is over the limit of 183.
        const S::SideCheck sides = S::checkSides(areaWidth(), areaLength(), isMetrics_);
        const double longer = std::max(sides.widthMetres, sides.lengthMetres);
        const double shorter = std::min(sides.widthMetres, sides.lengthMetres);
        if (const auto refusal = S::refusalForAspect(longer, shorter)) {
            S::showRefusal(*refusal);
            return;
        }
    } else {
        // A file picked with the tile was vetted then and is used as it is. Otherwise the user is
        // asked now, and cancelling or a refusal keeps the sheet open.
        if (mapFilePath_.isEmpty())
            mapFilePath_ = requestMapFilePath();
        if (mapFilePath_.isEmpty())
            return;
    }
    // The value 1 is QDialog::Accepted and the 0 in onButtonCancel is QDialog::Rejected, so the
    // accepted and rejected signals work as usual.
    done(1);
}

void ORBriskenAreaCreationWindow::onButtonCancel()
{
    if (!isVisible())
        return;
    done(0);
}
