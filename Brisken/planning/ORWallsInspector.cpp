/*
 * Builds and runs the panel that edits walls on a plan: tool buttons, undo, redo and export,
 * fields for size, position and angle, bend, colour, material and custom presets. The editor owns
 * the state; refresh() reads it into the widgets, and the widgets' handlers write changes back to
 * the editor. The refreshing_ flag keeps those two directions apart, so filling a field does not
 * count as an edit. Absorption and reflection decide which material the menu shows, through
 * selectMatching() and chosenTag_. buildUi() has to run before anything that refreshes, because
 * refresh() uses the widgets without null checks. Export draws the plan on a work queue and
 * reports back on the main thread.
 */
#include "ORWallsInspector.h"

#include "BriskenWebAddresses.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenError.h"
#include "BriskenMapImage.h"
#include "BriskenWorkQueue.h"
#include "BriskenLocalization.h"
#include "controls/ORButton.h"
#include "controls/ORProgressSheet.h"
#include "mapcanvas/BriskenWallGestures.h"

#include <QBuffer>
#include <QApplication>
#include <QButtonGroup>
#include <QCollator>
#include <QFileDialog>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

// The position in this array is also the id of the colour button, so the order here is the order
// on screen. The strings go to the editor as they are and are compared as text in selectColour().
const std::array<QString, 7> ORWallsInspector::kColours {
    QStringLiteral("#FF5C5C5C"), QStringLiteral("#FFFF3B30"), QStringLiteral("#FFFFB600"), QStringLiteral("#FF08A935"),
    QStringLiteral("#FF325EFB"), QStringLiteral("#FF7725FE"), QStringLiteral("#FFC72DFC"),
};

namespace {

// Wall type of the materials listed for each instrument (none, select and ruler list none).
quint64 typeForInstrument(quint64 instrument)
{
    switch (instrument) {
    case BriskenWallEditor::InstrumentWall:
    case BriskenWallEditor::InstrumentWallRectangle: return BriskenWall::TypeWall;
    case BriskenWallEditor::InstrumentWindow: return BriskenWall::TypeWindow;
    case BriskenWallEditor::InstrumentDoor: return BriskenWall::TypeDoor;
    case BriskenWallEditor::InstrumentRack: return BriskenWall::TypeRack;
    // Zero makes fillMaterials() empty the menu and disable it.
    default: return 0;
    }
}

QColor colourOf(const QString& text)
{
    // "#AARRGGBB"
    return QColor::fromString(text);
}

// Makes a two-state icon: the unchecked picture goes in as Off and the checked one as On, so the
// button swaps them itself. Each pixmap is 44 pixels at ratio 2, which gives 22 units, the icon
// size buildUi() sets for the colour buttons.
QIcon colourIcon(const QString& colour)
{
    QIcon icon;
    for (const bool checked : {false, true}) {
        QPixmap pixmap(44, 44);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(colour));
        // Checked, the disc is 22 - 2 = 20 units wide; unchecked it is 22 - 4 = 18.
        const double inset = checked ? 1 : 2;
        p.drawEllipse(QRectF(inset, inset, 22 - 2 * inset, 22 - 2 * inset));
        p.setBrush(Qt::NoBrush);
        if (checked) {
            // A 2 unit pen on a rectangle from 1 to 21 covers 0 to 22, so the ring just fits the
            // pixmap without being cut off.
            p.setPen(QPen(QColor(0x0A, 0x84, 0xFF), 2));
            p.drawEllipse(QRectF(1, 1, 20, 20));
        } else {
            // The half unit offset puts the 1 unit outline between 2 and 3, so its outer edge
            // meets the edge of the disc.
            p.setPen(QPen(QColor(0, 0, 0, 60), 1));
            p.drawEllipse(QRectF(2.5, 2.5, 17, 17));
        }
        icon.addPixmap(pixmap, QIcon::Normal, checked ? QIcon::On : QIcon::Off);
    }
    return icon;
}

// The painted icons of the tools, undo, redo and export.
QIcon toolIcon(int which)
{
    // 48 pixels at ratio 2 make a 24 by 24 drawing area; the coordinates below are in those units.
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x44, 0x44, 0x48);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (which) {
    case 1: { // select: an arrow
        QPainterPath arrow;
        arrow.moveTo(7, 4);
        arrow.lineTo(7, 19);
        arrow.lineTo(11, 15);
        arrow.lineTo(14, 21);
        arrow.lineTo(16, 20);
        arrow.lineTo(13, 14);
        arrow.lineTo(18, 14);
        arrow.closeSubpath();
        p.setBrush(ink);
        p.drawPath(arrow);
        break;
    }
    case 2: // ruler
        p.drawRect(QRectF(3, 9, 18, 6));
        // Ticks fall at 6, 9, 12, 15 and 18; the odd ones reach down to 12 and the even ones to
        // 11, so long and short alternate.
        for (int x = 6; x < 21; x += 3)
            p.drawLine(QPointF(x, 9), QPointF(x, x % 2 ? 12 : 11));
        break;
    case 3: // wall
        p.setBrush(ink);
        p.drawRect(QRectF(3, 10, 18, 4));
        break;
    case 4: // rectangle of walls
        p.setPen(QPen(ink, 3));
        p.drawRect(QRectF(5, 6, 14, 12));
        break;
    case 5: // window
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawRect(QRectF(6, 10, 12, 4));
        break;
    case 6: // door: a leaf and its swing
        p.drawLine(QPointF(4, 18), QPointF(4, 5));
        // The square is centred on the hinge at (4, 18) with radius 13, the length of the leaf. Qt
        // counts arc angles in sixteenths of a degree, so 90 * 16 is a quarter turn, from (17, 18)
        // up to the leaf's tip at (4, 5).
        p.drawArc(QRectF(-9, 5, 26, 26), 0, 90 * 16);
        p.drawLine(QPointF(2, 18), QPointF(22, 18));
        break;
    case 7: // rack
        p.drawRect(QRectF(6, 4, 12, 16));
        for (int y = 8; y < 20; y += 4)
            p.drawLine(QPointF(6, y), QPointF(18, y));
        break;
    case 8: // undo
    case 9: { // redo
        // Redo is the undo drawing mirrored: the translation and negative scale turn x into 24 -
        // x, so the arrow's tip at 13 lands on 11.
        if (which == 9) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        // The arc starts at the top of the ellipse, (13, 7), where the two strokes of the
        // arrowhead meet. The negative span makes it run clockwise for 200 degrees.
        p.drawArc(QRectF(6, 7, 14, 12), 90 * 16, -200 * 16);
        p.drawLine(QPointF(13, 7), QPointF(9, 4));
        p.drawLine(QPointF(13, 7), QPointF(9, 10));
        break;
    }
    default: // export
        p.drawRect(QRectF(5, 10, 14, 10));
        p.drawLine(QPointF(12, 3), QPointF(12, 14));
        p.drawLine(QPointF(12, 3), QPointF(8, 7));
        p.drawLine(QPointF(12, 3), QPointF(16, 7));
        break;
    }
    return QIcon(pixmap);
}

// Creates a flat button with a painted icon; the 24 unit icon size matches the drawing area of
// toolIcon(), so the picture is not rescaled.
QToolButton* iconButton(int which, const QString& tip, QWidget* parent)
{
    auto* button = new ORFlatButton(parent);
    button->setToolGroupColours();
    button->setIcon(toolIcon(which));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    return button;
}

// A preset row of the materials menu: its name, a check mark when chosen, a delete button shown
// while the row is under the pointer.
class PresetRow : public QWidget {
public:
    // Builds the row with its delete button hidden. The check label stays reachable because
    // showMaterialChoice() rewrites its text when the choice changes, without rebuilding the menu.
    PresetRow(const QString& name, bool checked, QWidget* parent) : QWidget(parent)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 3, 8, 3);
        check = new QLabel(checked ? QStringLiteral("\u2713") : QString(), this);
        // A fixed width keeps the names aligned whether or not a row has its check mark.
        check->setFixedWidth(14);
        label = new QLabel(name, this);
        remove = new QToolButton(this);
        remove->setText(QStringLiteral("\u2715"));
        remove->setToolTip(localized("MENU_ITEM_DELETE_TITLE", "Delete"));
        remove->setAutoRaise(true);
        remove->setVisible(false);
        layout->addWidget(check);
        layout->addWidget(label, 1);
        layout->addWidget(remove);
    }
    std::function<void()> onClick;
    QLabel* check = nullptr;
    QLabel* label = nullptr;
    QToolButton* remove = nullptr;

protected:
    void enterEvent(QEnterEvent*) override { setHovered(true); }
    void leaveEvent(QEvent*) override { setHovered(false); }
    // Handling the release here keeps it from reaching the menu, which therefore does not close by
    // itself; activatePreset() closes it. A left click on the delete button is taken by that
    // button and does not arrive here.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onClick)
            onClick();
    }
    // Draws the highlight by hand, since a widget placed in a menu does not get the menu's own
    // item painting. The labels are child widgets and are painted on top of it.
    void paintEvent(QPaintEvent*) override
    {
        if (!hovered_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Highlight));
        p.setOpacity(0.7);
        p.drawRoundedRect(QRectF(rect()).adjusted(6, 0, -6, 0), 5, 5);
    }

private:
    // Keeps the highlight and the delete button in step; update() is needed because hovered_ is
    // read only when the row is painted.
    void setHovered(bool on)
    {
        hovered_ = on;
        remove->setVisible(on);
        update();
    }
    bool hovered_ = false;
};

QLineEdit* wallNumberField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignRight);
    field->setMaximumWidth(90);
    return field;
}

} // namespace

// Installs the default dialogs as replaceable callbacks, then builds the widgets and fills them.
// No editor is attached yet, so the first refresh shows the hint and disables undo, redo and
// export.
ORWallsInspector::ORWallsInspector(QWidget* parent) : QWidget(parent)
{
    chooseExportPath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("PNG (*.png)"));
    };
    // Returns false when the dialog is cancelled, which savePreset() takes as giving up; an
    // accepted but empty name returns true and is asked for again there.
    askPresetName = [this](const QString& proposal, QString& name) {
        bool ok = false;
        name = QInputDialog::getText(this, localized("NEW_MATERIAL_PRESET_CREATE_TITLE", "Enter new custom material name"), QString(), QLineEdit::Normal,
                                     proposal, &ok);
        return ok;
    };
    // Questions go through the program's alert presenter, which tests script.
    ask = [](const QString& message, const QString& info, const QStringList& buttons) {
        // The result is used by the callers as an index into the buttons, so 0 means the first one
        // in the list.
        return runBriskenAlert(BriskenAlertRequest {message, info, buttons, BriskenAlertStyle::Warning});
    };
    buildUi();
    refresh();
}

ORWallsInspector::~ORWallsInspector()
{
    exportQueue_.reset(); // waits for a running export
    // The delegate is cleared only if it is still this panel, so another one set in the meantime
    // keeps its place.
    if (editor_ && editor_->drawWallDelegate == this)
        editor_->drawWallDelegate = nullptr;
}

// Creates the widgets and connects them. Handlers that write to the editor first check that one is
// attached, because the panel can exist without it.
void ORWallsInspector::buildUi()
{
    auto* root = new QVBoxLayout(this);
    auto* toolRow = new QHBoxLayout;
    tools_ = new QButtonGroup(this);
    // An exclusive group would refuse to uncheck its last checked button, yet instrumentChanged()
    // has to leave all tools unchecked for instrument 0.
    tools_->setExclusive(false);
    // Each tool's tip names it with the key that picks it on the plan, so the two never disagree.
    auto withKeys = [](const QString& name, const QKeySequence& keys) {
        return QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText));
    };
    auto toolTip = [&withKeys](int instrument) {
        QString name;
        switch (instrument) {
        case BriskenWallEditor::InstrumentSelect: name = localized("Predictive_ToolTip_SelectionTool", "Manage objects"); break;
        case BriskenWallEditor::InstrumentRuler: name = localized("TOOLTIP_PLANNING_DRAW_RULLER", "Ruller"); break;
        case BriskenWallEditor::InstrumentWall: name = localized("Predictive_ToolTip_WallsTool", "Walls"); break;
        case BriskenWallEditor::InstrumentWallRectangle: name = localized("TOOLTIP_PLANNING_DRAW_WALL_RECT", "Wall rect"); break;
        case BriskenWallEditor::InstrumentWindow: name = localized("Predictive_ToolTip_WindowsTool", "Windows"); break;
        case BriskenWallEditor::InstrumentDoor: name = localized("Predictive_ToolTip_DoorsTool", "Doors"); break;
        default: name = localized("TOOLTIP_PLANNING_DRAW_RACK", "Rack"); break;
        }
        // Looks for the digit the plan maps to this tool by trying 1 to 9 in turn; a tool without
        // a digit gets its bare name as the tip.
        for (int key = Qt::Key_1; key <= Qt::Key_9; ++key)
            if (BriskenWallGestures::instrumentForShortcutKey(key) == quint64(instrument))
                return withKeys(name, QKeySequence(Qt::CTRL | Qt::Key(key)));
        return name;
    };
    // The button id, the instrument number and the icon number are the same value here, so the
    // instruments must stay numbered 1 to 7 in the order toolIcon() draws them.
    for (int i = 1; i <= 7; ++i) {
        auto* b = iconButton(i, toolTip(i), this);
        b->setCheckable(true);
        tools_->addButton(b, i);
        toolRow->addWidget(b);
    }
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) {
        // Dropping the focus first ends an edit in progress, so a typed value is applied while the
        // old instrument and selection still hold. Switching first would apply it under the new
        // tool.
        if (QWidget* focus = focusWidget())
            focus->clearFocus();
        if (editor_)
            editor_->setWallInstrument(quint64(id));
    });
    toolRow->addStretch(1);
    undo_ = iconButton(8, withKeys(localized("Predictive_ToolTip_Undo", "Undo"), QKeySequence::Undo), this);
    redo_ = iconButton(9, withKeys(localized("Predictive_ToolTip_Redo", "Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)), this);
    export_ = iconButton(10, localized("App_Button_Export", "Export"), this);
    toolRow->addWidget(undo_);
    toolRow->addWidget(redo_);
    toolRow->addWidget(export_);
    root->addLayout(toolRow);
    // Shared by undo and redo. The selection is emptied after the step, since the step can take
    // selected walls off the plan, and the shapes are reset before onChanged asks for a redraw.
    // Ending in wallsModified() makes a step through history count as an edit like the others.
    auto stepHistory = [this](bool back) {
        if (!editor_ || !editor_->activeZone())
            return;
        const auto zone = editor_->activeZone();
        back ? zone->undo() : zone->redo();
        editor_->setSelectedWalls({});
        editor_->markWallsChanged();
        editor_->resetWallShapes();
        if (editor_->onChanged)
            editor_->onChanged();
        wallsModified();
    };
    connect(undo_, &QToolButton::clicked, this, [stepHistory] { stepHistory(true); });
    connect(redo_, &QToolButton::clicked, this, [stepHistory] { stepHistory(false); });
    connect(export_, &QToolButton::clicked, this, [this] {
        if (!editor_ || !editor_->activeZone())
            return;
        // An empty path means the dialog was cancelled, and nothing is exported.
        const QString path = chooseExportPath ? chooseExportPath(editor_->activeZone()->name() + ".png") : QString();
        if (!path.isEmpty())
            exportPlan(path);
    });

    // This hint and inspector_ take turns: refresh() shows exactly one of them.
    empty_ = new QLabel(localized("WALLS_INSPECTOR_EMPTY_HINT", "Select walls on the plan, or choose a tool to draw new ones."), this);
    static_cast<QLabel*>(empty_)->setWordWrap(true);
    root->addWidget(empty_);

    inspector_ = new QWidget(this);
    auto* form = new QVBoxLayout(inspector_);
    form->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(inspector_);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    form->addWidget(title_);

    auto* grid = new QGridLayout;
    dimensionsLabel_ = new QLabel(inspector_);
    width_ = wallNumberField(inspector_);
    length_ = wallNumberField(inspector_);
    width_->setPlaceholderText(localized("Text_Width", "Width"));
    length_->setPlaceholderText(localized("Text_Length", "Length"));
    positionLabel_ = new QLabel(inspector_);
    centreX_ = wallNumberField(inspector_);
    centreY_ = wallNumberField(inspector_);
    centreX_->setPlaceholderText(QStringLiteral("X"));
    centreY_->setPlaceholderText(QStringLiteral("Y"));
    angle_ = wallNumberField(inspector_);
    grid->addWidget(dimensionsLabel_, 0, 0, 1, 2);
    grid->addWidget(width_, 1, 0);
    grid->addWidget(length_, 1, 1);
    grid->addWidget(positionLabel_, 2, 0, 1, 2);
    grid->addWidget(centreX_, 3, 0);
    grid->addWidget(centreY_, 3, 1);
    grid->addWidget(new QLabel(localized("WALLS_INSPECTOR_ANGLE_TITLE", "Angle, \u00b0"), inspector_), 4, 0);
    grid->addWidget(angle_, 4, 1);
    form->addLayout(grid);

    // Connects a field so that apply runs when editing ends, by Return or by loss of focus. The
    // refreshing_ check matters because refresh() disables fields, and a focused field that is
    // disabled loses its focus and can report a finished edit in the middle of the refresh.
    auto ended = [this](QLineEdit* field, auto apply) {
        connect(field, &QLineEdit::editingFinished, this, [this, field, apply] {
            if (refreshing_ || !editor_)
                return;
            if (field->text().trimmed().isEmpty()) {
                refresh(); // an emptied field shows its value again
                return;
            }
            apply();
        });
    };
    // widthFromText() may also hand back a text to display. It is written after refresh(), because
    // refresh() fills the field with its own formatting and would overwrite it.
    ended(width_, [this] {
        QString shown;
        if (const auto m = units_.widthFromText(width_->text(), &shown)) {
            editor_->setWallWidth(*m);
            refresh();
            if (!shown.isEmpty())
                width_->setText(shown);
        }
    });
    // Text that cannot be read as a length leaves the wall unchanged.
    ended(length_, [this] {
        if (const auto m = units_.metresFromText(length_->text()))
            editor_->setWallLength(*m);
    });
    // Used by both coordinate fields. The editor takes a whole point, so finishing either field
    // applies the pair, and nothing moves unless both can be read.
    auto centre = [this] {
        const auto x = units_.metresFromText(centreX_->text()), y = units_.metresFromText(centreY_->text());
        if (x && y)
            editor_->setWallCenter(QPointF(*x, *y));
    };
    ended(centreX_, centre);
    ended(centreY_, centre);
    // The field is in degrees while the editor works in radians; the conversion happens here and
    // in angleText().
    ended(angle_, [this] {
        if (const auto r = ORWallInspectorUnits::radiansFromText(angle_->text()))
            editor_->setWallAngle(*r);
    });

    params_ = new QWidget(inspector_);
    auto* params = new QVBoxLayout(params_);
    params->setContentsMargins(0, 0, 0, 0);
    bendGroup_ = new QWidget(params_);
    auto* bend = new QHBoxLayout(bendGroup_);
    bend->setContentsMargins(0, 0, 0, 0);
    bend->addWidget(new QLabel(localized("WALLS_INSPECTOR_BEND_TITLE", "Bend"), bendGroup_));
    bendSlider_ = new QSlider(Qt::Horizontal, bendGroup_);
    // Slider and spin box share the range of -180 to 180 degrees, the same limits to which
    // setBendControls() clamps.
    bendSlider_->setRange(-180, 180);
    bendSpin_ = new QSpinBox(bendGroup_);
    bendSpin_->setRange(-180, 180);
    bendSpin_->setSuffix(QStringLiteral("\u00b0"));
    bend->addWidget(bendSlider_, 1);
    bend->addWidget(bendSpin_);
    // A drag bends continuously and closes one undo step when the slider is released.
    connect(bendSlider_, &QSlider::valueChanged, this, [this](int v) {
        if (refreshing_ || !editor_)
            return;
        // Marks a bend that is not yet committed; finishBend() does nothing unless this is set.
        bendOpen_ = true;
        editor_->setWallBend(v);
        setBendControls(v);
        if (editor_->onChanged)
            editor_->onChanged();
        // A change by keyboard or wheel has no release to wait for, so its undo step is closed at
        // once.
        if (!bendSlider_->isSliderDown())
            finishBend();
    });
    connect(bendSlider_, &QSlider::sliderReleased, this, [this] { finishBend(); });
    // The spin box commits once when editing ends, not for each step of its arrows, so a run of
    // clicks on them makes a single undo step.
    connect(bendSpin_, &QSpinBox::editingFinished, this, [this] {
        if (refreshing_ || !editor_)
            return;
        bendOpen_ = true;
        editor_->setWallBend(bendSpin_->value());
        finishBend();
    });
    params->addWidget(bendGroup_);

    orientationGroup_ = new QWidget(params_);
    auto* orientation = new QHBoxLayout(orientationGroup_);
    orientation->setContentsMargins(0, 0, 0, 0);
    auto* flipH = new QPushButton(localized("WALLS_INSPECTOR_FLIP_HORIZONTAL", "Flip \u2194"), orientationGroup_);
    auto* flipV = new QPushButton(localized("WALLS_INSPECTOR_FLIP_VERTICAL", "Flip \u2195"), orientationGroup_);
    orientation->addWidget(new QLabel(localized("WALLS_INSPECTOR_OPENING_TITLE", "Opening"), orientationGroup_));
    orientation->addWidget(flipH);
    orientation->addWidget(flipV);
    connect(flipH, &QPushButton::clicked, this, [this] {
        if (editor_)
            editor_->flipDirectionHorizontaly();
    });
    connect(flipV, &QPushButton::clicked, this, [this] {
        if (editor_)
            editor_->flipDirectionVerticaly();
    });
    params->addWidget(orientationGroup_);

    auto* colourRow = new QHBoxLayout;
    colours_ = new QButtonGroup(this);
    // Not exclusive, so that no button is checked when the walls have a colour outside the
    // palette.
    colours_->setExclusive(false);
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(params_);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(colourIcon(kColours[size_t(i)]));
        b->setIconSize(QSize(22, 22));
        b->setToolTip(kColours[size_t(i)]);
        colours_->addButton(b, i);
        colourRow->addWidget(b);
    }
    colourRow->addStretch(1);
    connect(colours_, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the button already checked would uncheck it; selectColour() puts the check
        // back before the colour is applied.
        selectColour(kColours[size_t(id)]);
        if (editor_)
            editor_->setWallColor(kColours[size_t(id)]);
    });
    params->addLayout(colourRow);

    auto* materialRow = new QHBoxLayout;
    materials_ = new QToolButton(params_);
    // The button has no action of its own: a press opens the menu at once, and its text shows the
    // current choice.
    materials_->setPopupMode(QToolButton::InstantPopup);
    materials_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    materials_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    menu_ = new QMenu(materials_);
    materials_->setMenu(menu_);
    valuesHelp_ = new QToolButton(params_);
    valuesHelp_->setText(QStringLiteral("?"));
    valuesHelp_->setToolTip(localized("WALLS_INSPECTOR_VALUES_HELP_TOOLTIP", "About absorption and reflection values"));
    connect(valuesHelp_, &QToolButton::clicked, this, [] {
        // The address comes from configuration and may be empty. refresh() hides the button in
        // that case, and the check below keeps the click from opening an empty address.
        const QUrl address = BriskenWebAddresses::configured(kHelpAddressKey);
        if (!address.isEmpty())
            QDesktopServices::openUrl(address);
    });
    materialRow->addWidget(materials_, 1);
    materialRow->addWidget(valuesHelp_);
    params->addLayout(materialRow);

    auto* values = new QFormLayout;
    absorptionLabel_ = new QLabel(params_);
    absorption_ = wallNumberField(params_);
    reflection_ = wallNumberField(params_);
    values->addRow(absorptionLabel_, absorption_);
    values->addRow(localized("WALLS_INSPECTOR_REFLECTION_TITLE", "Reflection, %"), reflection_);
    params->addLayout(values);
    // The two values are applied as a pair, so finishing either field reads both.
    for (QLineEdit* field : {absorption_, reflection_}) {
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            if (refreshing_ || !editor_)
                return;
            if (field->text().trimmed().isEmpty())
                return refresh();
            applyAbsorptionAndReflection();
        });
        // While typing, the menu shows the match; the walls change when editing ends.
        connect(field, &QLineEdit::textEdited, this, [this] {
            // Runs for typed text but not for setText(), so a refresh does not come through here.
            // While either field cannot be read, the menu keeps its previous choice. The values
            // are rounded before matching, so surplus digits do not hide a match.
            const auto a = units_.absorptionFromText(absorption_->text());
            const auto r = ORWallInspectorUnits::reflectionFromText(reflection_->text());
            if (a && r)
                selectMatching(ORWallInspectorUnits::roundHalfAway(*a, 2), ORWallInspectorUnits::roundHalfAway(*r, 3));
        });
    }
    savePreset_ = new QPushButton(localized("NEW_MATERIAL_PRESET_CREATE_BUTTON_TITLE", "Save preset"), params_);
    connect(savePreset_, &QPushButton::clicked, this, [this] { savePreset(); });
    params->addWidget(savePreset_);
    form->addWidget(params_);
    root->addWidget(inspector_);
    root->addStretch(1);
    // Fills the labels that carry a unit, which have no text until now. It also refreshes, so it
    // must come after the last widget is created.
    setMetric(true);
}

// Moves the panel to another editor, or to none when null is given. The old editor lets go first,
// so it does not keep notifying a panel that now shows something else. instrumentChanged() then
// sets the tool buttons and refreshes.
void ORWallsInspector::setWallEditor(BriskenWallEditor* editor)
{
    if (editor_ && editor_->drawWallDelegate == this)
        editor_->drawWallDelegate = nullptr;
    editor_ = editor;
    if (editor_)
        editor_->drawWallDelegate = this;
    instrumentChanged(editor_ ? editor_->wallInstrument() : 0);
}

// Changes only how values are shown and read. The editor is not touched; refresh() rewrites the
// fields in the new unit from the values it holds.
void ORWallsInspector::setMetric(bool metric)
{
    units_ = ORWallInspectorUnits(metric);
    dimensionsLabel_->setText(QStringLiteral("%1, %2").arg(localized("Predictive_Label_WallDimensions", "Dimensions"), units_.lengthUnit()));
    positionLabel_->setText(QStringLiteral("%1, %2").arg(localized("Predictive_Label_WallPosition", "Position"), units_.lengthUnit()));
    absorptionLabel_->setText(localized("ABSORPTION_WITH_UNITS_NO_COLON_TTEMPLATE", "Absorption, %1").arg(units_.absorptionUnit()));
    refresh();
}

void ORWallsInspector::setProjectMaterials(ORWallMaterialsPtr materials,
                                           std::shared_ptr<const BriskenWallMaterialCatalog> catalogue)
{
    // This must come before the next line: the fallback catalogue is derived from materials, which
    // is empty once it has been moved from.
    catalogue_ = catalogue ? std::move(catalogue) : ORWallMaterials::wallCatalogOf(materials);
    materialsCatalogue_ = std::move(materials);
    // No wall type has this value, so the next refresh with a selection sees a difference and
    // refills the menu from the new catalogue.
    menuType_ = quint64(-1);
    refresh();
}

// Replaces the custom presets and remembers where they are written. With an empty path the presets
// work for the session but writePresets() stores nothing. The menu type is reset so that the menu
// is filled again.
void ORWallsInspector::setPresets(ORMaterialPresetsPtr presets, const QString& path)
{
    presets_ = std::move(presets);
    presetsPath_ = path;
    menuType_ = quint64(-1);
    refresh();
}

// Returns null for an instrument that has no button, such as 0.
QAbstractButton* ORWallsInspector::toolButton(quint64 instrument) const { return tools_->button(int(instrument)); }
QAbstractButton* ORWallsInspector::undoButton() const { return undo_; }
QAbstractButton* ORWallsInspector::redoButton() const { return redo_; }
QAbstractButton* ORWallsInspector::colourButton(int i) const { return colours_->button(i); }

// Brings the tool buttons into line with the editor. setChecked() does not emit idClicked, so this
// does not send the instrument back to the editor.
void ORWallsInspector::instrumentChanged(quint64 instrument)
{
    for (QAbstractButton* b : tools_->buttons())
        b->setChecked(tools_->id(b) == int(instrument));
    refresh();
}

// The list passed in is not used; refresh() asks the editor for its current selection instead.
void ORWallsInspector::selectedWallsChanged(const QList<BriskenWallPtr>&)
{
    refresh();
}

// Runs after the walls have changed, including undo, redo and a finished bend. It does not rewrite
// the fields, so a caller whose change affects them refreshes as well, as finishBend() does.
void ORWallsInspector::wallsModified()
{
    // The plan with other walls is no longer the plan the identifier stood for.
    if (editor_ && editor_->activeZone())
        editor_->activeZone()->setMapGuid(QString());
    updateUndoButtons();
    emit wallsEdited();
}

// Without an editor or an active zone all three buttons are disabled, and their handlers test for
// the same condition.
void ORWallsInspector::updateUndoButtons()
{
    const auto zone = editor_ ? editor_->activeZone() : nullptr;
    undo_->setEnabled(zone && zone->canUndo());
    redo_->setEnabled(zone && zone->canRedo());
    export_->setEnabled(zone != nullptr);
}

// Checks the button whose text equals the colour exactly, so "#FFFF3B30" checks button 1. A colour
// outside the palette, or one spelled in lower case, leaves all seven unchecked.
void ORWallsInspector::selectColour(const QString& colour)
{
    for (int i = 0; i < 7; ++i)
        colours_->button(i)->setChecked(kColours[size_t(i)] == colour);
}

// Writes a bend to both controls without letting the slider's handler treat it as a user's change.
void ORWallsInspector::setBendControls(int value)
{
    // The old flag is restored, not just cleared, because refresh() calls this with the flag
    // already set. Clearing it here would let handlers fire during the rest of that refresh.
    const bool was = refreshing_;
    refreshing_ = true;
    // Values past the limits are shown at the limit: 200 appears as 180.
    value = std::clamp(value, -180, 180);
    // During a drag the slider belongs to the user and is left where it is; the spin box follows.
    if (!bendSlider_->isSliderDown())
        bendSlider_->setValue(value);
    bendSpin_->setValue(value);
    refreshing_ = was;
}

// Closes a bend begun by the slider or the spin box. It can be called twice for one change, and
// the second call returns at once because bendOpen_ is already cleared.
void ORWallsInspector::finishBend()
{
    if (!bendOpen_ || !editor_ || !editor_->activeZone())
        return;
    bendOpen_ = false;
    // A bent wall may now lie on another between the same points: the same swallowing and cuts as
    // after a drag on the plan, inside the one undo step of the bend.
    const auto selected = editor_->selectedWalls();
    // With several walls selected this step is skipped and the bend is committed as it stands.
    if (selected.size() == 1)
        editor_->updateWallsForModifiedWall(selected.first());
    // The undo step is committed after the adjustments above so that they are undone together with
    // the bend. Listeners are told only when the commit reports true.
    if (editor_->activeZone()->commitUndoAction())
        wallsModified();
    refresh();
}

// Rebuilds the panel from the editor's state. With walls selected it shows their summary; with
// none it shows the values the chosen tool will draw with, or the hint. Everything is first set to
// a neutral state, and the branches then enable and fill what applies. The guard stops nested
// calls, so every way out below must clear refreshing_.
void ORWallsInspector::refresh()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    updateUndoButtons();
    const quint64 instrument = editor_ ? editor_->wallInstrument() : 0;
    const QList<BriskenWallPtr> walls = editor_ ? editor_->selectedWalls() : QList<BriskenWallPtr>();
    // Instruments below 2 are none and select, which have nothing to show without a selection. The
    // ruler is 2 and does show the panel.
    const bool shown = editor_ && !(walls.isEmpty() && instrument < 2);
    inspector_->setVisible(shown);
    empty_->setVisible(!shown);
    // Fields start disabled and the branches switch on those that can be edited now, so nothing
    // stays enabled from the previous state.
    for (QLineEdit* f : {angle_, length_, width_, centreX_, centreY_})
        f->setEnabled(false);
    // The width field is missing from this list because both branches below set its text.
    for (QLineEdit* f : {angle_, length_, centreX_, centreY_})
        f->clear();
    title_->clear();
    valuesHelp_->setVisible(!BriskenWebAddresses::configured(kHelpAddressKey).isEmpty());
    bendGroup_->setEnabled(true);
    orientationGroup_->setEnabled(true);
    savePreset_->setVisible(false);
    // An early return has to reset the flag itself, or later refreshes would all be ignored.
    if (!editor_) {
        refreshing_ = false;
        return;
    }
    selectColour(editor_->wallColor());

    // Until the ruler has an end point the start is used for both, which gives length 0. The
    // position shown is the midpoint: from (0, 0) to (3, 4) metres the length is 5 and the centre
    // (1.5, 2).
    if (instrument == BriskenWallEditor::InstrumentRuler && editor_->rullerStartPoint) {
        const QPointF a = *editor_->rullerStartPoint;
        const QPointF b = editor_->rullerEndPoint.value_or(a);
        length_->setText(units_.lengthText(std::hypot(b.x() - a.x(), b.y() - a.y())));
        centreX_->setText(units_.lengthText((a.x() + b.x()) / 2));
        centreY_->setText(units_.lengthText((a.y() + b.y()) / 2));
    }

    const auto s = ORWallSelectionSummary::summarise(walls);
    title_->setText(s.title);
    if (walls.isEmpty()) {
        setBendControls(0);
        // The bend is shown for the wall tool but disabled, since there is no wall to bend yet.
        // The same goes for the door's opening below.
        bendGroup_->setVisible(instrument == BriskenWallEditor::InstrumentWall);
        bendGroup_->setEnabled(false);
        orientationGroup_->setVisible(instrument == BriskenWallEditor::InstrumentDoor);
        orientationGroup_->setEnabled(false);
        // From 3 upwards the instruments draw something that has a width; the ruler only measures.
        width_->setEnabled(instrument >= 3);
        width_->setText(instrument == BriskenWallEditor::InstrumentRuler ? QString() : units_.lengthText(editor_->wallWidth()));
        params_->setVisible(instrument != BriskenWallEditor::InstrumentRuler);
        fillMaterials(typeForInstrument(instrument));
        if (instrument >= 3) {
            const qint64 id = editor_->wallMaterialId();
            double a = editor_->wallAbsorption(), r = editor_->wallReflection();
            // When a catalogue material is chosen its own values are shown. With id 0, or an id
            // the catalogue does not have, the editor's absorption and reflection stay.
            if (id > 0 && materialsCatalogue_) {
                if (const auto m = materialsCatalogue_->materialForId(quint64(id))) {
                    a = m->absorption();
                    r = m->reflection();
                }
            }
            // This choice is provisional: updateAbsorption() matches the values next and replaces
            // it, unless matching is skipped because the menu is disabled.
            showMaterialChoice(id);
            updateAbsorption(a, r);
        }
    } else {
        params_->setVisible(true);
        // Position, angle and length can be edited only with the select tool, while the width can
        // be changed under any tool.
        const bool select = instrument == BriskenWallEditor::InstrumentSelect;
        width_->setEnabled(true);
        centreX_->setEnabled(select);
        centreY_->setEnabled(select);
        // The menu is refilled only when the type differs from the one it holds, which is why
        // setting menuType_ to an impossible value forces a refill.
        if (s.type != menuType_)
            fillMaterials(s.type);
        bendGroup_->setVisible(s.hasWall);
        orientationGroup_->setVisible(s.hasDoor);
        width_->setText(units_.lengthText(s.width));
        centreX_->setText(units_.lengthText(s.centre.x()));
        centreY_->setText(units_.lengthText(s.centre.y()));
        // Angle and length describe one wall; for several they stay cleared and disabled.
        if (s.count == 1) {
            angle_->setEnabled(select);
            length_->setEnabled(select && s.lengthEditable);
            angle_->setText(ORWallInspectorUnits::angleText(s.angle));
            length_->setText(units_.lengthText(s.length));
        }
        // When the selected walls have different bends the slider rests at 0 and the spin box is
        // left blank, so 0 is not presented as their common value.
        if (s.bendsDiffer) {
            setBendControls(0);
            bendSpin_->clear();
        } else {
            setBendControls(int(s.bend));
        }
        selectColour(s.color);
        // A negative value or material -1 counts as unknown, and the menu button is then left
        // without text.
        const bool unknown = s.absorption < 0 || s.reflection < 0 || s.material == -1;
        showMaterialChoice(unknown ? -1 : s.material);
        updateAbsorption(s.absorption, s.reflection);
        // Repeated on purpose: updateAbsorption() has just run the matcher on these values and may
        // have named a material, so the unknown state has to be set again.
        if (unknown)
            showMaterialChoice(-1);
        if (s.type == 0)
            savePreset_->setVisible(false);
        reflection_->setVisible(!(s.material == -1));
    }
    refreshing_ = false;
}

// Used by savePreset() to keep a new preset's name apart from the built-in ones. Without a
// catalogue the list is empty.
QStringList ORWallsInspector::catalogueNames(quint64 type) const
{
    QStringList names;
    if (materialsCatalogue_) {
        for (const auto& m : materialsCatalogue_->materialsForType(type))
            names.append(m->name());
    }
    return names;
}

// Rebuilds the menu for one wall type: the custom entry, then the presets, then the catalogue. The
// data of each action is the tag showMaterialChoice() looks for: 0 for custom, -1 for a preset,
// the material id for the rest.
void ORWallsInspector::fillMaterials(quint64 type)
{
    // Stored even when the menu ends up disabled, because selectMatching() and savePreset() read
    // the type from here.
    menuType_ = type;
    menu_->clear();
    if (type == 0 || !materialsCatalogue_) {
        materials_->setEnabled(false);
        materials_->setText(QString());
        return;
    }
    materials_->setEnabled(true);
    menu_->addAction(ORWallMaterialMatcher::customEntryTitle(type), this, [this] { chooseMaterial(0); })->setData(0);
    menu_->addSeparator();
    if (presets_) {
        if (const auto table = presets_->presetsForType(type)) {
            QStringList names = table->keys();
            QCollator collator;
            // Numeric mode sorts by value, so "Brick 2" comes before "Brick 10".
            collator.setNumericMode(true);
            std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
            for (const QString& name : names) {
                const ORMaterialPresetPtr preset = table->value(name);
                auto* action = new QWidgetAction(menu_);
                auto* row = new PresetRow(name, false, menu_);
                // The row holds a weak reference, so it does not keep a removed preset alive; a
                // click that comes after the removal finds nothing and does nothing.
                std::weak_ptr<ORMaterialPreset> weak = preset;
                row->onClick = [this, weak] {
                    if (const auto p = weak.lock())
                        activatePreset(p);
                };
                connect(row->remove, &QToolButton::clicked, this, [this, weak] {
                    // The deletion is queued, not run here. deletePreset() rebuilds the menu,
                    // which destroys this row, and its button is still in the middle of emitting
                    // the click.
                    menu_->close();
                    // After the menu has closed.
                    QMetaObject::invokeMethod(this, [this, weak] {
                        if (const auto p = weak.lock())
                            deletePreset(p);
                    }, Qt::QueuedConnection);
                });
                action->setDefaultWidget(row);
                // Presets have no id, so they all share -1, and showMaterialChoice() finds them by
                // the action's text, set on the next line. The text is not displayed, as the row
                // widget takes the action's place.
                action->setData(-1);
                action->setText(name);
                menu_->addAction(action);
            }
        }
    }
    menu_->addSeparator();
    auto materials = materialsCatalogue_->materialsForType(type);
    QCollator collator;
    // Sorts a local copy, so the order inside the catalogue is not changed.
    std::sort(materials.begin(), materials.end(),
              [&](const ORWallMaterialPtr& a, const ORWallMaterialPtr& b) { return collator.compare(a->name(), b->name()) < 0; });
    for (const auto& m : materials) {
        const qint64 id = qint64(m->materialId());
        menu_->addAction(m->name(), this, [this, id] { chooseMaterial(id); })->setData(id);
    }
}

// Records and displays a choice without touching the walls. A preset is passed as tag -1 with its
// name and gets a check mark in its row; other entries appear only as the button's text. A tag
// with no entry, or -1 without a name, leaves the button blank.
void ORWallsInspector::showMaterialChoice(qint64 tag, const QString& presetName)
{
    chosenTag_ = tag;
    QString text;
    for (QAction* action : menu_->actions()) {
        if (auto* wa = qobject_cast<QWidgetAction*>(action)) {
            if (auto* row = static_cast<PresetRow*>(wa->defaultWidget()))
                row->check->setText(!presetName.isEmpty() && wa->text() == presetName ? QStringLiteral("\u2713") : QString());
            continue;
        }
        // The tag >= 0 test keeps -1 from being matched as if it were an entry.
        if (!action->isSeparator() && action->data().toLongLong() == tag && tag >= 0)
            text = action->text();
    }
    materials_->setText(!presetName.isEmpty() ? presetName : text);
}

// Shows the two values and then lets them pick the menu entry, so fields and menu agree.
void ORWallsInspector::updateAbsorption(double absorption, double reflection)
{
    absorption_->setText(units_.absorptionText(absorption));
    reflection_->setText(ORWallInspectorUnits::reflectionText(reflection));
    selectMatching(absorption, reflection);
}

// Finds the entry that fits the values, with a catalogue material going before a preset and the
// custom entry used when neither fits. It changes chosenTag_ but not the walls. With a disabled
// menu it leaves the present choice alone.
void ORWallsInspector::selectMatching(double absorption, double reflection)
{
    if (menuType_ == 0 || !materials_->isEnabled())
        return;
    const auto m = ORWallMaterialMatcher::match(absorption, reflection, menuType_, catalogue_.get(), presets_.get());
    // Saving is offered only for values that belong to no catalogue material, and then only if the
    // matcher asks for it.
    savePreset_->setVisible(m.showSavePreset && m.materialId == 0);
    if (m.materialId > 0)
        showMaterialChoice(m.materialId);
    else if (m.preset)
        showMaterialChoice(-1, m.preset->name);
    else
        showMaterialChoice(0);
}

// Applies the typed pair to the walls. If either text cannot be read, refresh() restores both
// fields and nothing is changed.
void ORWallsInspector::applyAbsorptionAndReflection()
{
    const auto a = units_.absorptionFromText(absorption_->text());
    const auto r = ORWallInspectorUnits::reflectionFromText(reflection_->text());
    if (!a || !r)
        return refresh();
    // This has to run before chosenTag_ is read, since the matching inside it sets the tag.
    updateAbsorption(*a, *r);
    const qint64 tag = chosenTag_;
    // If the values match catalogue material 5, the walls just receive id 5. With tag 0 or -1 the
    // numbers themselves are written and the id becomes 0, which marks them as custom; a preset
    // takes this path too.
    if (tag < 1) {
        editor_->setWallAbsorption(*a);
        editor_->setWallReflection(*r);
    }
    editor_->setWallMaterialId(tag < 1 ? 0 : tag);
    refresh();
}

// The tag is the data of the menu entry: 0 for the custom one, otherwise a material id. The
// refresh afterwards shows the values that go with it.
void ORWallsInspector::chooseMaterial(qint64 tag)
{
    if (!editor_)
        return;
    editor_->setWallMaterialId(tag);
    refresh();
}

void ORWallsInspector::activatePreset(const ORMaterialPresetPtr& preset)
{
    // Needed here because the row consumes the mouse release, so the menu stays open otherwise.
    menu_->close();
    if (!editor_ || !preset)
        return;
    editor_->setWallAbsorption(preset->absorption);
    editor_->setWallReflection(preset->reflection);
    // A preset is not stored on the walls as such: they get its numbers and id 0. The refresh
    // below recognises the preset again by matching those numbers.
    editor_->setWallMaterialId(0);
    refresh();
}

// Asks first, then removes the preset from the set and from its file. Walls drawn with it are not
// touched and keep their numbers.
void ORWallsInspector::deletePreset(const ORMaterialPresetPtr& preset)
{
    if (!presets_ || !preset)
        return;
    const int answer = ask(localized("ALERT_MATERIAL_REMOVE_PRESET_TITLE", "Delete custom material"),
                           localized("ALERT_MATERIAL_REMOVE_PRESET_INFO_TEMPLATE", "The material \"%1\" will be removed").arg(preset->name),
                           {localized("REMOVE_SURVEY_ALERT_BUTTON_STR", "Remove"), localized("Reporter_Button_Cancel", "Cancel")});
    // Index 0 is the Remove button; other answers leave the preset in place.
    if (answer != 0)
        return;
    const quint64 type = preset->type;
    presets_->removePresetWithName(preset->name, type);
    writePresets();
    menuType_ = quint64(-1);
    refresh();
}

// Writes the whole set. Having no set or no path counts as success, because there is nothing to
// write; false is returned only after a failed write has been reported.
bool ORWallsInspector::writePresets()
{
    if (!presets_ || presetsPath_.isEmpty())
        return true;
    BriskenError error;
    if (presets_->writeToFileAtPath(presetsPath_, &error))
        return true;
    // The set in memory stays changed; say so now rather than lose it silently at quit.
    ask(localized("CUSTOM_MATERIALS_SAVE_ERROR", "Couldn't save the custom materials"), error.message, {localized("Button_OK", "OK")});
    return false;
}

// Saves the values now in the fields as a custom preset of the menu's type. It refuses when the
// menu has no definite type, when a value cannot be read, or when a preset with the same values
// exists. That last test comes before the name is asked for, so nobody types a name in vain.
void ORWallsInspector::savePreset()
{
    if (!presets_ || menuType_ == 0 || menuType_ == quint64(-1))
        return;
    const auto a = units_.absorptionFromText(absorption_->text());
    const auto r = ORWallInspectorUnits::reflectionFromText(reflection_->text());
    if (!a || !r)
        return;
    const quint64 type = menuType_;
    if (const auto same = ORWallMaterialMatcher::duplicateOf(*a, *r, type, presets_.get())) {
        ask(localized("ALERT_SAME_SETTINGS_WARNING", "Saving duplicate"),
            localized("ALERT_SAME_SETTINGS_MATERIAL_PRESET_INFO_TEMPLATE", "A custom material \"%1\" with the identical parameters already exists.").arg(same->name),
            {localized("Button_OK", "OK")});
        return;
    }
    QString name;
    // Repeats until there is a name or the dialog is cancelled; a name of spaces alone is empty
    // after trimming and is asked for again.
    for (;;) {
        if (!askPresetName(ORWallMaterialMatcher::proposedPresetName(type, presets_.get()), name))
            return;
        name = name.trimmed();
        if (!name.isEmpty())
            break;
    }
    const auto check = ORWallMaterialMatcher::checkName(name, type, catalogueNames(type), presets_.get());
    bool replace = false;
    if (check.taken) {
        QStringList buttons {localized("DgBox_NameAlreadyExistsError_Confirm", "Use suggested")};
        // The replace button is optional and shifts the one after it. With it the answers are 0
        // suggested, 1 replace, 2 no thanks; without it 1 already means no thanks, so
        // replaceAllowed is tested together with the answer below.
        if (check.replaceAllowed)
            buttons.append(localized("ALERT_NAME_IS_TAKEN_REPLACE_BUTTON", "Replace existing"));
        buttons.append(localized("DgBox_NameAlreadyExistsError_Ignore", "No, thanks"));
        const int answer = ask(localized("ALERT_NAME_IS_TAKEN_TEMPLATE", "This name is already taken. Would you like to use \"%1\" instead?").arg(check.unique),
                               QString(), buttons);
        if (answer == 0)
            name = check.unique;
        else if (check.replaceAllowed && answer == 1)
            replace = true;
        else
            return;
    }
    ORWallMaterialMatcher::addPreset(*presets_, ORMaterialPreset::create(name, type, *a, *r), replace);
    writePresets();
    // The menu is refilled first so that the new preset has a row; matching the values then finds
    // the preset and gives that row its check mark.
    fillMaterials(type);
    updateAbsorption(*a, *r);
}

// Starts an export and returns before it is finished. The drawing and writing happen on the queue,
// and the result is posted back to the main thread, which closes the sheet, reports a failure and
// emits exportFinished().
void ORWallsInspector::exportPlan(const QString& path)
{
    const auto zone = editor_ ? editor_->activeZone() : nullptr;
    if (!zone)
        return;
    // The queue is created with the first export and reused; the destructor resets it.
    if (!exportQueue_)
        exportQueue_ = std::make_unique<BriskenWorkQueue>(1);
    // The sheet covers the window while the plan is drawn and written, so the walls it reads
    // cannot change under it.
    auto* sheet = new ORProgressSheet(window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setTitle(zone->name());
    sheet->setDescription(localized("SAVE_PROJECT_SHEET_TEMPLATE", "Saving %1").arg(zone->name()));
    sheet->setCancelVisible(false);
    exportSheet_ = sheet;
    sheet->begin();
    // The queued work only carries this pointer along. It is tested on the main thread, where the
    // panel could have been destroyed by then.
    QPointer<ORWallsInspector> self(this);
    exportQueue_->addOperation([zone, path, self] {
        const auto map = zone->mapImage();
        const QSize size = map ? map->pixelSize() : QSize();
        QString message;
        bool ok = false;
        // A zone without a map image gives an empty size, and the export then fails with a message
        // before any file is opened.
        if (size.isEmpty()) {
            message = localized("EXPORT_PLAN_NO_IMAGE_ERROR", "The level has no plan to export.");
        } else {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // Transparent parts of the map come out white in the PNG.
            image.fill(Qt::white);
            {
                // The painter lives in its own block so that it has finished with the image before
                // the image is saved.
                QPainter painter(&image);
                painter.drawImage(QPoint(0, 0), map->renderedImage(size));
                // The image has the map's full pixel size, so the walls are drawn with the map's
                // own pixels per metre and land where they belong. A zone without walls exports
                // the bare map.
                if (const auto walls = zone->walls(); walls && !walls->isEmpty())
                    zone->drawWallsWithScale(painter, zone->mapToPixel().pixelsPerMetre(), true);
            }
            QSaveFile file(path);
            // The chain stops at the first step that fails. QSaveFile replaces the target only in
            // commit(), so a failed export leaves a file already at that path as it was.
            ok = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
            if (!ok)
                message = file.errorString();
        }
        // Posted to the application object and not to the panel, which may no longer exist; the
        // test inside drops the result in that case.
        QMetaObject::invokeMethod(qApp, [self, ok, message, path] {
            if (!self)
                return;
            if (self->exportSheet_)
                self->exportSheet_->done(ok ? 1 : 0);
            if (!ok) {
                BriskenAlertRequest request;
                request.messageText = localized("ERROR_SAVING_PROJECT_ALERT_TITLE_TEMPLATE", "Error saving file to path: %1").arg(path);
                request.informativeText = message;
                request.style = BriskenAlertStyle::Critical;
                runBriskenAlert(request);
            }
            // Sent for success and failure alike; the message is empty when the export succeeded.
            emit self->exportFinished(ok, message);
        }, Qt::QueuedConnection);
    });
}
