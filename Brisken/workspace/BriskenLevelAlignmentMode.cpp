/*
 * Runs the workspace's mode for lining up one level over another. alignLevel() loads the pair into
 * the alignment view and setAligningMode() swaps the view and its bar in for the canvas and main
 * header. The bar's buttons then move an offset that lives only in the view. applyAlignment()
 * writes that offset to the level, while cancel() and end() leave without writing it. canClose()
 * picks between the two when something else wants the mode ended. `aligning_` gates the bar's
 * commands, and changes to the mode or the undo history are passed on through the document's
 * editStateChanged().
 */
#include "BriskenLevelAlignmentMode.h"

#include "BriskenWorkspaceDocument.h"

#include "BriskenProjectSidebar.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenZoneCommands.h"

#include "controls/ORButton.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORSidebarWidgets.h"
#include "geometry/WSPoint.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "utilities/BriskenLocalization.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Offsets closer than this are the same alignment.
constexpr double kAlignmentTolerance = 0.01;

// The centre values name the direction the bars are centred along: CenterHorizontal centres them
// along x, so its guide is an upright dashed line at x = 10.
enum class AlignGlyph { Left, Right, Top, Bottom, CenterHorizontal, CenterVertical };

// The bar's pictures: an edge or a centre line with two bars lined up on it.
QIcon alignGlyphIcon(AlignGlyph glyph, const QColor& color)
{
    // 40 pixels painted at scale 2 give a 20 by 20 drawing grid, the size barButton() sets for its
    // icons, with twice the pixels for dense screens.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    // Left, Right and CenterHorizontal shift things along x, so their bars lie flat; the other
    // three use the same numbers with x and y swapped.
    const bool horizontalBars = glyph == AlignGlyph::Left || glyph == AlignGlyph::Right || glyph == AlignGlyph::CenterHorizontal;
    QPen line(color, 1.5);
    if (glyph == AlignGlyph::CenterHorizontal || glyph == AlignGlyph::CenterVertical)
        line.setStyle(Qt::DashLine);
    painter.setPen(line);
    switch (glyph) {
    case AlignGlyph::Left: painter.drawLine(QPointF(3, 2), QPointF(3, 18)); break;
    case AlignGlyph::Right: painter.drawLine(QPointF(17, 2), QPointF(17, 18)); break;
    case AlignGlyph::Top: painter.drawLine(QPointF(2, 3), QPointF(18, 3)); break;
    case AlignGlyph::Bottom: painter.drawLine(QPointF(2, 17), QPointF(18, 17)); break;
    case AlignGlyph::CenterHorizontal: painter.drawLine(QPointF(10, 1), QPointF(10, 19)); break;
    case AlignGlyph::CenterVertical: painter.drawLine(QPointF(1, 10), QPointF(19, 10)); break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double lengths[] = { 12, 7 };
    for (int i = 0; i < 2; ++i) {
        const double length = lengths[i];
        // The bars are 4 thick and start at 5 and 11, so they cover 5 to 9 and 11 to 15 with a gap
        // of 2.
        const double across = 5 + i * 6;
        // Start of the bar in its long direction. For Right the lengths 12 and 7 start at 3 and 8,
        // so both end at 15, 2 short of the line at 17. Centred they start at 4 and 6.5, both with
        // their middle at 10.
        double along = 0;
        switch (glyph) {
        case AlignGlyph::Left:
        case AlignGlyph::Top: along = 5; break;
        case AlignGlyph::Right:
        case AlignGlyph::Bottom: along = 15 - length; break;
        default: along = 10 - length / 2; break;
        }
        painter.drawRoundedRect(horizontalBars ? QRectF(along, across, length, 4) : QRectF(across, along, 4, length), 1, 1);
    }
    // Painting ends before the icon takes its copy, so the icon shares finished pixels and no
    // painter is still active on them.
    painter.end();
    QIcon icon(pixmap);
    return icon;
}

QToolButton* barButton(QWidget* parent, const char* name, const QString& toolTip)
{
    auto* button = new ORFlatButton(parent);
    button->setToolGroupColours();
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setIconSize(QSize(20, 20));
    return button;
}

}

// The workspace widget owns this object and the stack owns the view. buildHeader() comes last
// because it ends in updateAlignUndoRedo(), which reaches the document, so the workspace must
// already have one.
BriskenLevelAlignmentMode::BriskenLevelAlignmentMode(BriskenWorkspaceHost& workspace, QStackedWidget* content,
                                                     QVBoxLayout* outer, int headerIndex)
    : QObject(&workspace.workspaceWidget())
    , workspace_(workspace)
    , content_(content)
{
    setObjectName(QStringLiteral("levelAlignmentMode"));
    view_ = new ORBriskenAlignLevelView(content);
    view_->setAlignUndoRedoDelegate(this);
    content->addWidget(view_);
    buildHeader(outer, headerIndex);
}

BriskenLevelAlignmentMode::~BriskenLevelAlignmentMode()
{
    // The view belongs to the stack and may be gone before this object or outlive it. The QPointer
    // is null in the first case; in the second the view must not keep calling a destroyed
    // delegate.
    if (view_)
        view_->setAlignUndoRedoDelegate(nullptr);
}

void BriskenLevelAlignmentMode::buildHeader(QVBoxLayout* outer, int headerIndex)
{
    header_ = new QWidget(&workspace_.workspaceWidget());
    header_->setObjectName(QStringLiteral("viewHeaderAlignLevels"));
    auto* bar = new QHBoxLayout(header_);
    bar->setContentsMargins(12, 4, 8, 4);
    bar->setSpacing(4);
    labelAlignLevels = new QLabel(localized("Text_AlignLevels", "Align Levels"), header_);
    QFont bold = labelAlignLevels->font();
    bold.setBold(true);
    labelAlignLevels->setFont(bold);
    bar->addWidget(labelAlignLevels);
    bar->addSpacing(12);
    const QColor glyphColor = header_->palette().color(QPalette::ButtonText);
    struct Command {
        // Address of the public member to fill, so that one loop can create all six buttons and
        // still leave each one reachable by its name.
        QToolButton** button;
        const char* name;
        const char* key;
        const char* text;
        AlignGlyph glyph;
        void (ORBriskenAlignLevelView::*action)();
    };
    const Command commands[] = {
        { &buttonAlignLevelsLeft, "buttonAlignLevelsLeft", "ToolTip_AlignLeft", "Align floors to the left side", AlignGlyph::Left,
          &ORBriskenAlignLevelView::alignLeft },
        { &buttonAlignLevelsCenterHorizontal, "buttonAlignLevelsCenterHorizontal", "ToolTip_AlignMiddle", "Center floors horizontally",
          AlignGlyph::CenterHorizontal, &ORBriskenAlignLevelView::alignHorizontally },
        { &buttonAlignLevelsRight, "buttonAlignLevelsRight", "ToolTip_AlignRight", "Align floors to the right side", AlignGlyph::Right,
          &ORBriskenAlignLevelView::alignRight },
        { &buttonAlignLevelsTop, "buttonAlignLevelsTop", "ToolTip_AlignTop", "Align floors to the top", AlignGlyph::Top,
          &ORBriskenAlignLevelView::alignTop },
        { &buttonAlignLevelsCenterVertical, "buttonAlignLevelsCenterVertical", "ToolTip_AlignCenter", "Center floors vertically",
          AlignGlyph::CenterVertical, &ORBriskenAlignLevelView::alignVertically },
        { &buttonAlignLevelsBottom, "buttonAlignLevelsBottom", "ToolTip_AlignBottom", "Align floors to the bottom", AlignGlyph::Bottom,
          &ORBriskenAlignLevelView::alignBottom },
    };
    for (const Command& command : commands) {
        QToolButton* button = barButton(header_, command.name, localized(command.key, command.text));
        button->setIcon(alignGlyphIcon(command.glyph, glyphColor));
        // Copied out because the table is local to this function, while the click handler lives as
        // long as the button.
        auto action = command.action;
        connect(button, &QToolButton::clicked, this, [this, action] {
            if (aligning_)
                (view_->*action)();
        });
        *command.button = button;
        bar->addWidget(button);
        // The extra gap separates the three horizontal commands from the three vertical ones,
        // which relies on Right being third in the table.
        if (command.glyph == AlignGlyph::Right)
            bar->addSpacing(8);
    }
    bar->addStretch(1);
    buttonAlignLevelsUndo = barButton(header_, "buttonAlignLevelsUndo", localized("Predictive_ToolTip_Undo", "Undo"));
    buttonAlignLevelsUndo->setText(QStringLiteral("↶"));
    buttonAlignLevelsRedo = barButton(header_, "buttonAlignLevelsRedo", localized("Predictive_ToolTip_Redo", "Redo"));
    buttonAlignLevelsRedo->setText(QStringLiteral("↷"));
    connect(buttonAlignLevelsUndo, &QToolButton::clicked, this, &BriskenLevelAlignmentMode::undo);
    connect(buttonAlignLevelsRedo, &QToolButton::clicked, this, &BriskenLevelAlignmentMode::redo);
    bar->addWidget(buttonAlignLevelsUndo);
    bar->addWidget(buttonAlignLevelsRedo);
    bar->addSpacing(12);
    // The bar's text buttons keep a little room beside their titles, as toolbar buttons do.
    buttonAlignLevelsCancel = new ORTextToolbarButton(localized("Reporter_Button_Cancel", "Cancel"), header_);
    buttonAlignLevelsCancel->setObjectName(QStringLiteral("buttonAlignLevelsCancel"));
    buttonAlignLevelsApply = new ORTextToolbarButton(localized("CROP_AREA_APPLY_BUTTON_TITLE", "Apply"), header_);
    buttonAlignLevelsApply->setObjectName(QStringLiteral("buttonAlignLevelsApply"));
    buttonAlignLevelsApply->setDefault(true);
    connect(buttonAlignLevelsCancel, &QPushButton::clicked, this, &BriskenLevelAlignmentMode::cancel);
    connect(buttonAlignLevelsApply, &QPushButton::clicked, this, &BriskenLevelAlignmentMode::apply);
    bar->addWidget(buttonAlignLevelsCancel);
    bar->addWidget(buttonAlignLevelsApply);
    outer->insertWidget(headerIndex, header_);
    // Hidden until setAligningMode(true) shows it in place of the main header.
    header_->hide();
    updateAlignUndoRedo();
}

std::shared_ptr<BriskenSurveyZone> BriskenLevelAlignmentMode::belowZoneForZone(const std::shared_ptr<BriskenSurveyZone>& level)
{
    const auto building = level ? level->parentBuilding() : nullptr;
    // Free zones are not stacked: none lies below another.
    if (building && !building->isFreeZones()) {
        const auto levels = building->zones().value_or(BriskenSurveyBuilding::ZoneList());
        // Zones are listed from the bottom up and compared by pointer. In a building of A, B, C,
        // level C is at 2 and gets B. A is at 0 and an unknown level at -1, so both fall through
        // to the warning and null.
        const qsizetype at = levels.indexOf(level);
        if (at > 0)
            return levels.at(at - 1);
    }
    qWarning("No such zone");
    return nullptr;
}

void BriskenLevelAlignmentMode::alignLevel(const std::shared_ptr<BriskenSurveyZone>& level, std::shared_ptr<BriskenSurveyZone> reference)
{
    // A running alignment has to be settled before its level is replaced in the view; a refusal
    // leaves it running untouched.
    if (aligning_ && !workspace_.document().canCloseCurrentZone())
        return;
    if (!level)
        return;
    if (!reference)
        reference = belowZoneForZone(level);
    if (!reference) {
        qWarning("Try align first zone");
        return;
    }
    // One level of the pair has to be the active zone. If the reference already is, the selection
    // stays there; only when neither is active does the upper level get selected.
    const auto active = workspace_.document().activeZone();
    if (level != active && reference != active) {
        // The level's row is shown before it is selected, inside a folded building too.
        if (sidebar_)
            sidebar_->projectSidebar()->expandBuilding(level->parentBuilding());
        workspace_.document().selectZoneWithName(level->name());
        // Selecting may not succeed, so the result is read back, and the mode is not entered for a
        // level that did not become active.
        if (workspace_.document().activeZone() != level)
            return;
    }
    setAligningMode(true);
    // The previous level is taken out first, so the view does not pair it with the new reference
    // while it is being refilled.
    view_->setAligningZone(nullptr);
    view_->setIsShowWalls(workspace_.canvas()->isShowWalls());
    view_->setIsShowMap(workspace_.canvas()->isShowMap());
    view_->setActiveZone(reference);
    view_->setAligningZone(level);
    view_->setAlignPoint(level->alignPoint());
    // Cleared after the stored offset is loaded, so undo cannot step back past the level's
    // starting position.
    view_->resetAlignUndoHistory();
    view_->zoomShowAll();
    // setAligningMode() already ran this, but before the new level was in the view; only now can
    // the right connector be found.
    updateAlignLevelsButtons();
}

// Switches the surrounding controls both ways and stores no offset. The flag is set first because
// the refresh calls at the end read it.
void BriskenLevelAlignmentMode::setAligningMode(bool on)
{
    aligning_ = on;
    if (on) {
        content_->setCurrentWidget(view_);
        workspace_.widgets().mainHeader->hide();
        header_->show();
        if (sidebar_)
            sidebar_->showSide(0);
        view_->setFocus(Qt::OtherFocusReason);
    } else {
        view_->resetAlignUndoHistory();
        header_->hide();
        const bool empty = workspace_.isProjectEmpty();
        workspace_.widgets().mainHeader->setVisible(!empty);
        // An open project without content keeps the stack's present page, and its main header
        // stays hidden; otherwise the canvas comes back.
        if (!empty || !workspace_.document().project())
            content_->setCurrentWidget(workspace_.canvas());
    }
    // The mode buttons, the sidebar switch and Export rest while levels are aligned.
    for (QWidgetAction* item : { workspace_.handedControls().editZoneItem, workspace_.handedControls().editSnapshotItem }) {
        if (item && item->defaultWidget())
            item->defaultWidget()->setEnabled(!on);
    }
    if (sidebar_)
        sidebar_->projectNetworksSwitch()->setEnabled(!on);
    // Another undo owner; back from the alignment, Export is there again when a heat map is.
    workspace_.document().editStateChanged();
    updateAlignLevelsButtons();
    updateAlignUndoRedo();
}

void BriskenLevelAlignmentMode::updateAlignLevelsButtons()
{
    if (!sidebar_)
        return;
    BriskenProjectSidebar* outline = sidebar_->projectSidebar();
    outline->setControlsEnabled(!aligning_);
    if (!aligning_)
        return;
    // The connector between the two levels shows which pair is being aligned.
    const QModelIndex row = outline->model().alignRowForLevel(view_->aligningZone());
    // The cast gives null when the row has no widget or one of another kind, and then no connector
    // is marked.
    if (auto* cell = qobject_cast<ORCellViewAlignZonesButton*>(outline->rowWidget(row)))
        cell->setActiveAlignment(true);
}

void BriskenLevelAlignmentMode::apply()
{
    applyAlignment(true);
}

// `selectAgain` is false when canClose() applies on behalf of a caller that is about to switch
// zones itself.
void BriskenLevelAlignmentMode::applyAlignment(bool selectAgain)
{
    const auto zone = view_->aligningZone();
    if (!aligning_ || !zone) {
        end();
        return;
    }
    const QPointF offset = view_->alignPoint();
    // Worked out before the level is written, since both of its inputs are overwritten below. A
    // shift of 0.005 on an aligned level is no change, but a level not yet aligned counts as
    // changed even with the same offset, because its flag flips.
    const bool changed = distanceBetwenPoints(zone->alignPoint(), offset) > kAlignmentTolerance || !zone->isAligned();
    const auto building = zone->parentBuilding();
    if (changed && building)
        building->resetBuildingCalculations();
    zone->setAlignPoint(offset);
    zone->setIsAligned(true);
    // The mode goes off before the selection below, so canClose() answers true from here on and
    // does not ask about an edit that is already stored.
    setAligningMode(false);
    if (sidebar_)
        sidebar_->projectSidebar()->reloadZones();
    // The active zone may be the reference and not the level just aligned, so the zone selected
    // again is read from the document.
    if (const auto active = workspace_.document().activeZone(); selectAgain && active)
        workspace_.document().selectZoneWithName(active->name());
    if (changed) {
        if (building)
            building->setTimeModified(QDateTime::currentDateTime());
        workspace_.document().setIsSurveyHasChanges(true);
    }
    workspace_.document().editStateChanged();
    // The levels above and below reach this one through the new offset.
    if (changed)
        workspace_.document().heatmapInputsChanged(BriskenHeatmapInput::Levels);
    else
        workspace_.document().refreshPreview();
}

// Until this is called, and after the sidebar is destroyed, the pointer is null and the steps that
// touch the sidebar are skipped.
void BriskenLevelAlignmentMode::setSidebar(BriskenWorkspaceSidebar* sidebar)
{
    sidebar_ = sidebar;
}

// No restoring is needed: the moved offset was held by the view and never reached the level.
void BriskenLevelAlignmentMode::cancel()
{
    end();
}

void BriskenLevelAlignmentMode::end()
{
    // Outside the mode this does nothing; switching off regardless would bring the canvas and main
    // header forward over whatever is showing.
    if (aligning_)
        setAligningMode(false);
}

void BriskenLevelAlignmentMode::undo()
{
    if (!aligning_)
        return;
    view_->undoAlign();
    updateAlignUndoRedo();
}

void BriskenLevelAlignmentMode::redo()
{
    if (!aligning_)
        return;
    view_->redoAlign();
    updateAlignUndoRedo();
}

bool BriskenLevelAlignmentMode::canClose()
{
    if (!aligning_)
        return true;
    const auto zone = view_->aligningZone();
    // Only the offset counts here, not the aligned flag, so a level not yet aligned and not moved
    // closes unasked and stays unaligned. A move by (3, 4) is a distance of 5, well over 0.01, and
    // brings up the question.
    if (!zone || distanceBetwenPoints(view_->alignPoint(), zone->alignPoint()) <= kAlignmentTolerance) {
        cancel();
        return true;
    }
    using Answer = BriskenZoneCommands::LeaveEditAnswer;
    switch (BriskenZoneCommands::askApplyLeftEdit(localized("Alert_AlignLevelsChange", "Do you want to apply changes to the Align Levels?"))) {
    case Answer::Apply:
        // The caller is about to change the zone: no selection of its own here.
        applyAlignment(false);
        return true;
    case Answer::Discard: cancel(); return true;
    case Answer::Cancel: break;
    }
    // Reached when the user chose Cancel: the mode stays on with its offset and undo history
    // intact.
    return false;
}

void BriskenLevelAlignmentMode::alignLevelViewUndoRedoStateChanged(ORBriskenAlignLevelView*)
{
    updateAlignUndoRedo();
}

void BriskenLevelAlignmentMode::updateAlignUndoRedo()
{
    // The view gets its delegate before the bar is built, so a report from it could arrive while
    // there are no buttons yet.
    if (!buttonAlignLevelsUndo)
        return;
    // With the mode off both buttons are disabled without consulting the view's history.
    buttonAlignLevelsUndo->setEnabled(aligning_ && view_->canUndoAlign());
    buttonAlignLevelsRedo->setEnabled(aligning_ && view_->canRedoAlign());
    workspace_.document().editStateChanged();
}
