/*
 * Holds the wall editing state of one zone (instrument, selection, edited wall, per-type settings,
 * snap and split previews) and applies changes to the zone's walls. A typical setter validates its
 * value, stores it for the types concerned, opens an undo action before touching a wall, and then
 * commits or cancels it depending on whether anything differed. Geometry changes must be followed
 * by a rebuild of shapes and joints, either of everything or only around given points. Both ways
 * raise a generation counter and record which walls changed for takeChangedWalls, then notify
 * through onChanged.
 */
#include "BriskenWallEditor.h"
#include "BriskenWallEditorMath.h"

#include "model/BriskenSurveyProjectInterface.h"
#include "platform/BriskenDefaults.h"
#include "utilities/BriskenFormatting.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace wall_editor_math;

namespace {

// Compares by identity, so an equal copy of a wall does not count as contained.
bool contains(const QList<BriskenWallPtr>& walls, const BriskenWall* wall)
{
    return std::any_of(walls.begin(), walls.end(), [wall](const BriskenWallPtr& w) { return w.get() == wall; });
}
} // namespace

// ---------------------------------------------------------------- per-type settings

const std::array<const char*, 4> BriskenWallTypeSettings::widthKeys {"wallWidth", "doorWidth", "windowWidth", "rackWidth"};
// Each of these key arrays is indexed by wall type minus one, the index storeForTypes hands out,
// so their entries must stay in the same order. Renaming a key loses the value stored under the
// old name.
const std::array<const char*, 4> BriskenWallTypeSettings::materialKeys {"wallmaterial", "doorMaterial", "windowMaterial",
                                                                         "rackMaterial"};
const std::array<const char*, 4> BriskenWallTypeSettings::colorKeys {"wallColor", "doorColor", "windowColor", "rackColor"};
const std::array<const char*, 4> BriskenWallTypeSettings::absorptionKeys {"wallAbsorption", "doorAbsorption",
                                                                           "windowAbsorption", "rackAbsorption"};
const std::array<const char*, 4> BriskenWallTypeSettings::reflectionKeys {"wallReflection", "doorReflection",
                                                                           "windowReflection", "rackReflection"};

BriskenWallTypeSettings::BriskenWallTypeSettings()
{
    color.fill(kDefaultColorString);
}

// Keeps widths between 1 cm and 10 m: 12 becomes 10 and 0 becomes 0.01. Non-finite input is caught
// first because clamp would let NaN through; infinity therefore gives the minimum, not the
// maximum.
double BriskenWallTypeSettings::validatedWidth(double metres)
{
    if (!std::isfinite(metres))
        return 0.01;
    return std::clamp(metres, 0.01, 10.0);
}

// Accepts exactly a hash and eight hex digits, so a six-digit colour is refused. The result is
// upper case, which lets setWallColor compare colours as plain strings: "#ff00aa80" and
// "#FF00AA80" are the same choice.
std::optional<QString> BriskenWallTypeSettings::validatedColor(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{8}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toUpper();
}

void BriskenWallTypeSettings::load()
{
    *this = builtIn();
    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Each setting is read on its own over the built-in values, so one missing or unreadable entry
    // leaves only that entry at its default.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        if (defaults.contains(QLatin1String(widthKeys[i]))) {
            // A width the editor could never have stored (outside what it accepts) is damage:
            // the type keeps its built-in width rather than a clamped stand-in.
            const double stored = defaults.value(QLatin1String(widthKeys[i])).toDouble(&ok);
            if (ok && std::isfinite(stored) && stored == validatedWidth(stored))
                width[i] = stored;
        }
        if (defaults.contains(QLatin1String(materialKeys[i]))) {
            const qint64 stored = defaults.value(QLatin1String(materialKeys[i])).toLongLong(&ok);
            if (ok)
                material[i] = validatedMaterial(stored);
        }
        if (defaults.contains(QLatin1String(colorKeys[i]))) {
            if (auto stored = validatedColor(defaults.stringForKey(QLatin1String(colorKeys[i]))))
                color[i] = *stored;
        }
        if (defaults.contains(QLatin1String(absorptionKeys[i]))) {
            const double stored = defaults.value(QLatin1String(absorptionKeys[i])).toDouble(&ok);
            // Unlike a width, a finite number here is not rejected for being out of range but
            // passed through the validator; only unreadable or non-finite values keep the default.
            if (ok && std::isfinite(stored))
                absorption[i] = validatedAbsorbtion(stored);
        }
        if (defaults.contains(QLatin1String(reflectionKeys[i]))) {
            const double stored = defaults.value(QLatin1String(reflectionKeys[i])).toDouble(&ok);
            if (ok && std::isfinite(stored))
                reflection[i] = validatedReflection(stored);
        }
    }
}

namespace {
// Writes the values of all four types even if just one changed, so the stored set matches the
// settings in memory.
template <typename T>
void saveAll(const std::array<const char*, 4>& keys, const std::array<T, 4>& values)
{
    for (int i = 0; i < 4; ++i)
        BriskenDefaults::standard().setValue(QLatin1String(keys[i]), values[i]);
}
} // namespace

void BriskenWallTypeSettings::saveWidths() const
{
    saveAll(widthKeys, width);
}
void BriskenWallTypeSettings::saveMaterials() const
{
    saveAll(materialKeys, material);
}
void BriskenWallTypeSettings::saveColors() const
{
    saveAll(colorKeys, color);
    BriskenDefaults::standard().synchronize();
}
void BriskenWallTypeSettings::saveAbsorption() const
{
    saveAll(absorptionKeys, absorption);
}
void BriskenWallTypeSettings::saveReflection() const
{
    saveAll(reflectionKeys, reflection);
}

// ---------------------------------------------------------------- binding and plain state

BriskenWallEditor::BriskenWallEditor()
{
    // The clipboard is not touched here: walls reach it only through Copy and Cut.
    settings_.load();
}

// On a real change of zone, everything that refers to walls or points of the old one is dropped
// before anyone is notified. The fields are cleared directly, so the delegate gets no selection
// message, only onChanged fires. Passing the same zone again keeps the selection and just takes
// over its scale.
void BriskenWallEditor::setActiveZone(std::shared_ptr<BriskenSurveyZone> zone)
{
    if (zone != zone_) {
        zone_ = std::move(zone);
        currentEditedWall_.reset();
        currentEditedWallPoint.reset();
        joinWallPoint.reset();
        joinWallPointSecond.reset();
        hoveredWall.reset();
        hoveredWallPoint.reset();
        selected_.clear();
        clearPreviewState();
    }
    // The fallback of 100 pixels per metre keeps the scale above zero without a usable zone scale;
    // labelCentre divides by it.
    geometry.pixelsPerMeter = zone_ && zone_->scale() > 0 ? zone_->mapToPixel().pixelsPerMetre() : 100.0;
    markWallsChanged();
}

QList<BriskenWallPtr> BriskenWallEditor::walls() const
{
    if (!zone_)
        return {};
    return zone_->walls().value_or(QList<BriskenWallPtr>());
}

// Only marks and notifies; no shape is rebuilt. The individual set is emptied because the flag for
// all walls covers it.
void BriskenWallEditor::markWallsChanged()
{
    ++generation_;
    allWallsChanged_ = true;
    changedWalls_.clear();
    changed();
}

// The partial counterpart of resetWallShapes. Walls with a moved end are rebuilt, then the joints
// at both of their ends are made anew. In a chain P0-P1-P2-P3 with P0 moved, only the first wall
// is rebuilt, but the second is rejoined at P1 and reported as changed too; the third is left
// alone.
void BriskenWallEditor::refreshWallsAt(const QList<BriskenWallPointPtr>& points)
{
    if (!zone_)
        return;
    QSet<const BriskenWallPoint*> moved;
    for (const auto& point : points)
        if (point)
            moved.insert(point.get());
    if (moved.isEmpty())
        return;
    const auto all = walls();
    QList<BriskenWallPtr> affected;
    QSet<const BriskenWallPoint*> ends;
    // Runs parallel to the wall list, so the second pass can find a wall's ends by index; its
    // shared pointers also keep the points alive behind the raw ones in the sets.
    std::vector<std::pair<BriskenWallPointPtr, BriskenWallPointPtr>> wallEnds;
    wallEnds.reserve(size_t(all.size()));
    for (const auto& wall : all) {
        wallEnds.push_back(wall->ends());
        const auto& [start, end] = wallEnds.back();
        if (moved.contains(start.get()) || moved.contains(end.get())) {
            affected.append(wall);
            ends.insert(start.get());
            ends.insert(end.get());
        }
    }
    for (const auto& wall : affected)
        wall->rebuild();
    // A rebuilt wall's joints at both its ends are gone; every wall meeting there joins again,
    // listed in zone order as the full rebuild lists them.
    QHash<const BriskenWallPoint*, QList<BriskenWallPtr>> atEnd;
    // Remembers the points in the order they are first met, since iterating the hash would join
    // them in an arbitrary order.
    QList<BriskenWallPointPtr> endPoints;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& [start, end] = wallEnds[size_t(i)];
        for (const auto& point : {start, end}) {
            if (!ends.contains(point.get()))
                continue;
            auto& list = atEnd[point.get()];
            if (list.isEmpty())
                endPoints.append(point);
            // A wall's two ends are visited one after the other, so looking at the last entry is
            // enough to keep a wall from being listed twice at one point.
            if (list.isEmpty() || list.last() != all[i])
                list.append(all[i]);
        }
    }
    for (const auto& point : endPoints) {
        const auto& meeting = atEnd[point.get()];
        BriskenWall::joinWallsAtPoint(meeting, point);
        for (const auto& wall : meeting)
            changedWalls_.insert(wall.get());
    }
    ++generation_;
    changed();
}

// The snapshot holds shared pointers to its walls, so the raw pointers used as keys stay valid,
// and no new wall can reuse such an address while the snapshot lives.
BriskenWallEditor::WallSetSnapshot BriskenWallEditor::wallSetSnapshot() const
{
    WallSetSnapshot snapshot;
    snapshot.walls = walls();
    snapshot.ends.reserve(snapshot.walls.size());
    for (const auto& wall : snapshot.walls)
        snapshot.ends.insert(wall.get(), wall->ends());
    return snapshot;
}

// Finds walls that were added, removed or attached to other points since the snapshot. It compares
// point objects, not positions, so a point that was merely moved in place goes unnoticed here;
// refreshWallsAt has to be called for it directly.
void BriskenWallEditor::refreshWallsChangedSince(const WallSetSnapshot& before)
{
    if (!zone_)
        return;
    QList<BriskenWallPointPtr> touched;
    QSet<const BriskenWall*> present;
    for (const auto& wall : walls()) {
        present.insert(wall.get());
        const auto [start, end] = wall->ends();
        const auto was = before.ends.constFind(wall.get());
        if (was != before.ends.constEnd() && was->first == start && was->second == end)
            continue;
        touched << start << end;
        // The former ends count as well: walls still meeting at a point this wall has left need
        // their joint made again without it.
        if (was != before.ends.constEnd())
            touched << was->first << was->second;
    }
    for (const auto& wall : before.walls) {
        if (!present.contains(wall.get())) {
            const auto& was = before.ends[wall.get()];
            touched << was.first << was.second;
        }
    }
    refreshWallsAt(touched);
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
}

// No value means that every wall may have changed; an empty set means that none did. Reading
// clears the record, so a second reader would miss the changes. The raw pointers do not keep walls
// alive and should be used at once.
std::optional<QSet<BriskenWall*>> BriskenWallEditor::takeChangedWalls()
{
    std::optional<QSet<BriskenWall*>> result;
    if (!allWallsChanged_)
        result = changedWalls_;
    allWallsChanged_ = false;
    changedWalls_.clear();
    return result;
}

void BriskenWallEditor::changed()
{
    if (onChanged)
        onChanged();
}

// Drops the proposals for joining, splitting and removing walls, but leaves the hovered items and
// the alignment guides as they are.
void BriskenWallEditor::clearPreviewState()
{
    wallsToRemove.clear();
    proposedJoinPoints.clear();
    pointsToSplit.clear();
    wallSplitEnd.reset();
    wallSplitStart.reset();
    wallsToSplit.clear();
    joinWallPoint.reset();
    joinWallPointSecond.reset();
}

// The selection is cleared while the old instrument is still set, so the delegate hears of the
// empty selection before it hears of the new instrument. Choosing the current instrument again has
// the same effect.
void BriskenWallEditor::setWallInstrument(quint64 instrument)
{
    // A wall being drawn is cancelled: nothing stays edited or selected.
    currentEditedWallPoint.reset();
    setCurrentEditedWall(nullptr);
    vertcalAlign = horizontalAlign = false;
    alignPointAdd = QPointF(-1, -1);
    hoveredWall.reset();
    wallsToSplit.clear();
    pointsToSplit.clear();
    wallsToRemove.clear();
    instrument_ = instrument;
    if (drawWallDelegate)
        drawWallDelegate->instrumentChanged(instrument);
    changed();
}

// The lists are compared as pointers in order, and the move accumulator survives when the same
// selection is set again.
void BriskenWallEditor::setSelectedWalls(const QList<BriskenWallPtr>& walls)
{
    if (walls != selected_)
        resetMoveAccumulator();
    selected_ = walls;
    // With two or more walls the edited wall is left as it was, so code that means the single
    // selected wall has to check the size of the selection too.
    if (walls.size() <= 1)
        currentEditedWall_ = walls.isEmpty() ? nullptr : walls.first();
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
    changed();
}

// Preview state goes first, as it belongs to the previous wall. A null wall empties the selection
// as well.
void BriskenWallEditor::setCurrentEditedWall(const BriskenWallPtr& wall)
{
    clearPreviewState();
    currentEditedWall_ = wall;
    setSelectedWalls(wall ? QList<BriskenWallPtr> {wall} : QList<BriskenWallPtr>());
}

// ---------------------------------------------------------------- settings of the selected walls

quint64 BriskenWallEditor::instrumentType() const
{
    switch (instrument_) {
    case InstrumentWindow:
        return BriskenWall::TypeWindow;
    case InstrumentDoor:
        return BriskenWall::TypeDoor;
    case InstrumentRack:
        return BriskenWall::TypeRack;
    // Every other instrument, selecting included, counts as a plain wall; storeForTypes checks the
    // instrument's range before it relies on this.
    default:
        return BriskenWall::TypeWall;
    }
}

// A door being edited answers for itself; otherwise the remembered direction is returned.
quint64 BriskenWallEditor::openDirection() const
{
    if (currentEditedWall_ && currentEditedWall_->type() == BriskenWall::TypeDoor)
        return currentEditedWall_->openDirection();
    return openDirection_;
}

// Calls store with the zero-based type index of the drawing instrument and of each selected wall.
// Two selected doors make two calls with the same index, so store has to be a plain assignment
// that may be repeated.
void BriskenWallEditor::storeForTypes(const std::function<void(int)>& store)
{
    if (instrument_ >= InstrumentWall && instrument_ <= InstrumentRack)
        store(int(instrumentType()) - 1);
    for (const auto& wall : selected_) {
        const quint64 type = wall->type();
        if (type >= 1 && type <= 4)
            store(int(type) - 1);
    }
}

bool BriskenWallEditor::isPredictive() const
{
    if (!zone_)
        return false;
    const auto project = zone_->parentProject();
    return project && project->isPredictiveProject();
}

// Cancelling when no wall differed keeps empty steps out of the undo history, and the delegate is
// then not told of a modification.
void BriskenWallEditor::finishSettingUndo(bool changedAny)
{
    if (!zone_)
        return;
    if (changedAny) {
        zone_->commitUndoAction();
        if (drawWallDelegate)
            drawWallDelegate->wallsModified();
    } else {
        zone_->cancelUndoAction();
    }
}

void BriskenWallEditor::setWallWidth(double metres)
{
    const double width = BriskenWallTypeSettings::validatedWidth(metres);
    storeForTypes([&](int i) { settings_.width[i] = width; });
    const bool undoable = zone_ && !selected_.isEmpty() && instrument_ == InstrumentSelect;
    // The action must be open before the first wall is written, so that undo can return to the old
    // widths.
    if (undoable)
        zone_->beginUndoAction();
    bool changedAny = false;
    for (const auto& wall : selected_) {
        // Differences under 0.1 mm do not count as a change, so confirming the width a wall
        // already has leaves no undo step.
        if (std::abs(wall->startWidth() - width) >= 0.0001)
            changedAny = true;
        wall->setEndWidth(width);
        wall->setStartWidth(width);
    }
    finishSettingUndo(changedAny);
    settings_.saveWidths();
    // The width shapes the outline and the joints, so a full rebuild is needed; a colour change
    // gets by with marking the walls.
    resetWallShapes();
}

// Changes only the stored per-type value, not the selected walls. They take it over in
// setWallMaterialId when the material is set to 0.
void BriskenWallEditor::setWallAbsorption(double value)
{
    const double absorption = validatedAbsorbtion(value);
    storeForTypes([&](int i) { settings_.absorption[i] = absorption; });
    settings_.saveAbsorption();
    changed();
}

void BriskenWallEditor::setWallReflection(double value)
{
    const double reflection = validatedReflection(value);
    storeForTypes([&](int i) { settings_.reflection[i] = reflection; });
    settings_.saveReflection();
    changed();
}

void BriskenWallEditor::setWallColor(const QString& text)
{
    // Text that is not a valid colour selects the default colour instead of being ignored.
    const QString color = BriskenWallTypeSettings::validatedColor(text).value_or(kDefaultColorString);
    storeForTypes([&](int i) { settings_.color[i] = color; });
    const bool undoable = zone_ && !selected_.isEmpty() && instrument_ == InstrumentSelect;
    if (undoable)
        zone_->beginUndoAction();
    bool changedAny = false;
    for (const auto& wall : selected_) {
        if (wall->color() != color)
            changedAny = true;
        wall->setColor(color);
    }
    finishSettingUndo(changedAny);
    settings_.saveColors();
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
    markWallsChanged();
}

// Id 0 means no project material: the wall takes absorption and reflection from its type's
// settings. Another id takes them from the project's material, but only in a predictive project
// and if the lookup finds one; otherwise the wall keeps its values and just the id changes.
void BriskenWallEditor::setWallMaterialId(qint64 value)
{
    const qint64 id = BriskenWallTypeSettings::validatedMaterial(value);
    storeForTypes([&](int i) { settings_.material[i] = id; });
    const bool undoable = zone_ && !selected_.isEmpty() && instrument_ == InstrumentSelect;
    if (undoable)
        zone_->beginUndoAction();
    // True only if the zone has a project, which is why the project is used below without a null
    // check.
    const bool predictive = isPredictive();
    const auto project = zone_ ? zone_->parentProject() : nullptr;
    bool changedAny = false;
    for (const auto& wall : selected_) {
        if (wall->material() != id)
            changedAny = true;
        wall->setMaterial(id);
        if (id != 0 && predictive) {
            if (auto attenuation = project->wallMaterialAttenuation(quint64(id))) {
                wall->setAbsorption(attenuation->first);
                wall->setReflection(attenuation->second);
            }
        } else if (id == 0) {
            const quint64 type = wall->type();
            const int i = type >= 1 && type <= 4 ? int(type) - 1 : 0;
            // The material may already be 0 while the type's settings have changed since, so the
            // two values are compared too and can justify an undo step on their own.
            if (std::abs(wall->absorption() - settings_.absorption[i]) >= 0.01
                || std::abs(wall->reflection() - settings_.reflection[i]) >= 0.001)
                changedAny = true;
            wall->setAbsorption(settings_.absorption[i]);
            wall->setReflection(settings_.reflection[i]);
        }
    }
    finishSettingUndo(changedAny);
    settings_.saveMaterials();
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
    changed();
}

QSizeF BriskenWallEditor::zoneSize() const
{
    return zone_ ? zone_->size() : QSizeF();
}

BriskenWallPtr BriskenWallEditor::wallNamedInZone(const QString& name) const
{
    for (const auto& wall : walls())
        if (wall->name() == name)
            return wall;
    return nullptr;
}

// Turns or stretches the edited wall about its start. Both the zone and the edited wall must
// exist, which the two callers check. The order of commit and notification is the only thing
// commitFirst decides.
void BriskenWallEditor::placeEditedWallEnd(double angle, double length, bool commitFirst)
{
    // This copy keeps the wall alive through a rollback, after which its name may still be needed
    // to find its successor.
    const auto wall = currentEditedWall_;
    zone_->beginUndoAction();
    const QPointF start = wall->start()->location();
    const QSizeF size = zoneSize();
    const double c = std::cos(angle), s = std::sin(angle);
    const double ex = start.x() + length * c, ey = start.y() + length * s;
    // The greatest overrun, measured along the wall, is cut off so that the direction stays exact.
    // In a 10 x 8 m zone, a 5 m wall from (8, 4) with cosine 0.6 and sine 0.8 would end at (11,
    // 8); the overrun is 1 / 0.6 = 1.67, so it is placed 3.33 m long and ends at (10, 6.67). With
    // the start inside the zone, a side can be crossed only if its divisor is not zero.
    double t = 0;
    if (ex < 0)
        t = std::max(t, ex / c);
    if (ey < 0)
        t = std::max(t, ey / s);
    if (ex > size.width())
        t = std::max(t, (ex - size.width()) / c);
    if (ey > size.height())
        t = std::max(t, (ey - size.height()) / s);
    const double placed = length - t;
    wall->end()->setLocation(start + QPointF(placed * c, placed * s));
    resetWallShapes();
    // The other walls sharing this point have moved with it, so they must pass the check as well.
    const auto atEnd = zone_->wallsForWallPoint(wall->end()).value_or(QList<BriskenWallPtr>());
    if (isWallsValid(atEnd)) {
        if (commitFirst) {
            zone_->commitUndoAction();
            if (drawWallDelegate)
                drawWallDelegate->wallsModified();
        } else {
            if (drawWallDelegate)
                drawWallDelegate->wallsModified();
            zone_->commitUndoAction();
        }
    } else {
        // The restored walls are new objects: the edited wall is found again by identity of its
        // place in the list, which survives the copy, and by name as the stored files know it.
        const auto before = walls();
        // The index has to be taken before the rollback, while the list still contains this
        // object.
        const qsizetype index = before.indexOf(wall);
        zone_->rollbackUndoAction();
        const auto restored = walls();
        BriskenWallPtr again = index >= 0 && index < restored.size() ? restored[index] : wallNamedInZone(wall->name());
        currentEditedWall_ = again;
        selected_ = again ? QList<BriskenWallPtr> {again} : QList<BriskenWallPtr>();
    }
    resetWallShapes();
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(currentEditedWall_ ? QList<BriskenWallPtr> {currentEditedWall_}
                                                                  : QList<BriskenWallPtr>());
}

// Changes below 0.001 radians are ignored. The length is kept unless the zone's edge cuts it
// short.
void BriskenWallEditor::setWallAngle(double radians)
{
    if (!zone_ || !currentEditedWall_ || std::abs(radians - currentEditedWall_->angle()) < 0.001)
        return;
    placeEditedWallEnd(radians, currentEditedWall_->length(), false);
}

// A shorter request is raised to the minimum length, and the zone's edge may still shorten the
// wall, in which case the validity check decides.
void BriskenWallEditor::setWallLength(double metres)
{
    if (!zone_ || !currentEditedWall_ || std::abs(metres - currentEditedWall_->length()) < 0.0001)
        return;
    placeEditedWallEnd(currentEditedWall_->angle(), std::max(metres, minWallLength), true);
}

// One wall is centred on the midpoint between its ends, the same point sizeLabel anchors to;
// several walls use the centre of their common box.
static QPointF centreOfWalls(const QList<BriskenWallPtr>& walls)
{
    if (walls.size() == 1)
        return (walls.first()->start()->location() + walls.first()->end()->location()) / 2;
    return BriskenWall::boundingRectForWalls(walls).center();
}

// Opens no undo action, unlike setWallCenter, so a caller that wants an undo step has to provide
// it.
void BriskenWallEditor::moveWallsToCenter(const QList<BriskenWallPtr>& walls, const QPointF& target)
{
    if (walls.isEmpty())
        return;
    const QPointF centre = centreOfWalls(walls);
    resetMoveAccumulator();
    const QPointF offset = target - centre;
    moveWalls(walls, QSizeF(offset.x(), offset.y()), false);
    clearSnapState();
}

// Differs from clearPreviewState: it also resets the alignment guides, but keeps the proposed join
// points and the split start and end.
void BriskenWallEditor::clearSnapState()
{
    vertcalAlign = horizontalAlign = false;
    alignPointAdd = QPointF(-1, -1);
    joinWallPoint.reset();
    joinWallPointSecond.reset();
    pointsToSplit.clear();
    wallsToSplit.clear();
    wallsToRemove.clear();
}

void BriskenWallEditor::setWallCenter(const QPointF& target)
{
    if (!zone_ || selected_.isEmpty())
        return;
    const QPointF centre = selected_.size() == 1 && currentEditedWall_ ? centreOfWalls({currentEditedWall_})
                                                                      : centreOfWalls(selected_);
    const QPointF offset = target - centre;
    // A shift below 1 mm on both axes is treated as no move, so neither an undo action nor a
    // rebuild takes place.
    if (std::abs(offset.x()) >= 0.001 || std::abs(offset.y()) >= 0.001) {
        zone_->beginUndoAction();
        resetMoveAccumulator();
        const QSizeF applied = moveWalls(selected_, QSizeF(offset.x(), offset.y()), false);
        resetMoveAccumulator();
        clearSnapState();
        // The decision rests on the shift that was actually applied, not on the one requested: if
        // nothing moved, the open action is cancelled.
        if (std::abs(applied.width()) > 0.0001 || std::abs(applied.height()) > 0.0001) {
            zone_->commitUndoAction();
            if (drawWallDelegate)
                drawWallDelegate->wallsModified();
        } else {
            zone_->cancelUndoAction();
        }
        resetWallShapes();
    }
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
}

void BriskenWallEditor::setWallBend(double degrees)
{
    if (!zone_)
        return;
    double angle = std::clamp(degrees, -180.0, 180.0);
    QList<BriskenWallPtr> bent;
    // Doors, windows and racks in the selection are not bent, yet the bounds check below still
    // covers the whole selection.
    for (const auto& wall : selected_)
        if (wall->type() == BriskenWall::TypeWall)
            bent.append(wall);
    // An undo action is requested only for a wall whose bend differs by more than 0.1 degrees, and
    // before that wall is written. Nothing in this method commits or cancels it.
    auto apply = [&](double value) {
        for (const auto& wall : bent) {
            if (std::abs(wall->curveAngle() - value) > 0.1)
                zone_->beginUndoAction();
            wall->setCurveAngle(value);
        }
    };
    apply(angle);
    const bool positive = angle > 0;
    // Flattens the bend a degree at a time until the selection fits: 30.5 goes to 29.5 and, if
    // need be, down to 0.5 and then 0. The max and min stop it from crossing to the other side, so
    // it ends after at most 180 steps. Each check rebuilds the shapes, since a new bend changes
    // the box.
    while (!bent.isEmpty() && angle != 0 && !isWallsInMapBounds(selected_)) {
        angle = positive ? std::max(0.0, angle - 1.0) : std::min(0.0, angle + 1.0);
        apply(angle);
    }
    if (selected_.size() == 1)
        wallsToRemove = wallsToRemoveForWall(currentEditedWall_);
    // Keeps the bend that was reached, which may be smaller than the one requested.
    wallBend_ = angle;
    resetWallShapes();
}

void BriskenWallEditor::setOpenDirection(quint64 direction)
{
    // Only the two low bits count, so 6 becomes 2. The value is remembered even when no door is
    // being edited.
    openDirection_ = direction & 3;
    if (currentEditedWall_ && currentEditedWall_->type() == BriskenWall::TypeDoor && zone_) {
        if (instrument_ == InstrumentSelect)
            zone_->addUndoState();
        currentEditedWall_->setOpenDirection(openDirection_);
        resetWallShapes();
    }
    changed();
}

void BriskenWallEditor::flipSelectedDoors(quint64 mask)
{
    bool saved = false;
    for (const auto& wall : selected_) {
        if (wall->type() != BriskenWall::TypeDoor)
            continue;
        // One undo state, taken before the first door changes, covers the whole selection; without
        // a door none is added.
        if (!saved && zone_) {
            zone_->addUndoState();
            saved = true;
        }
        // Exclusive or toggles just the masked bit: direction 1 with mask 2 becomes 3, and
        // flipping again gives 1. Doors that face differently therefore stay different.
        wall->setOpenDirection(wall->openDirection() ^ mask);
        openDirection_ = wall->openDirection();
    }
    resetWallShapes();
}

void BriskenWallEditor::flipDirectionHorizontaly()
{
    flipSelectedDoors(1);
}

void BriskenWallEditor::flipDirectionVerticaly()
{
    flipSelectedDoors(2);
}

// ---------------------------------------------------------------- queries

void BriskenWallEditor::resetWallShapes()
{
    if (zone_) {
        const auto all = walls();
        // All walls are rebuilt before any is joined, because rebuilding a wall discards its
        // joints; doing both in one pass would undo joints already made with a neighbour.
        for (const auto& wall : all)
            wall->rebuild();
        const PointIndexScope index(*this);
        for (const auto& point : zonePoints())
            BriskenWall::joinWallsAtPoint(wallsAt(point), point);
    }
    // Runs without a zone too, so the delegate and the listener are told in either case.
    allWallsChanged_ = true;
    changedWalls_.clear();
    ++generation_;
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
    changed();
}

// Not a mere query: it rebuilds every wall of the zone, which drops their joints, and marks them
// all as changed. Callers need resetWallShapes afterwards, as placeEditedWallEnd and setWallBend
// do; wallsInsideZone is the test without these effects.
bool BriskenWallEditor::isWallsInMapBounds(const QList<BriskenWallPtr>& list)
{
    if (zone_) {
        for (const auto& wall : walls())
            wall->rebuild();
        markWallsChanged();
    }
    return wallsInsideZone(list);
}

bool BriskenWallEditor::wallsInsideZone(const QList<BriskenWallPtr>& list) const
{
    const QRectF box = BriskenWall::boundingRectForWalls(list);
    const QSizeF size = zoneSize();
    // Box and zone go through the same rounding, so tiny floating-point drift does not put a wall
    // that touches the edge outside. Without a zone the size is the default QSizeF with sides of
    // -1, and nothing fits.
    const double x = roundCentimetre(box.x()), y = roundCentimetre(box.y());
    const double w = roundCentimetre(box.width()), h = roundCentimetre(box.height());
    return x >= 0 && y >= 0 && x + w <= roundCentimetre(size.width()) && y + h <= roundCentimetre(size.height());
}

bool BriskenWallEditor::isWallsValid(const QList<BriskenWallPtr>& list)
{
    if (!isWallsInMapBounds(list))
        return false;
    // The tolerance of 0.1 mm lets a wall pass that was set to exactly the minimum but measures
    // slightly less after its end was computed by sine and cosine.
    for (const auto& wall : list)
        if (wall->length() < minWallLength && minWallLength - wall->length() > 0.0001)
            return false;
    return true;
}

QList<BriskenWallPtr> BriskenWallEditor::wallsWithWallPoint(const BriskenWallPointPtr& point,
                                                            const QList<BriskenWallPtr>& list)
{
    QList<BriskenWallPtr> result;
    for (const auto& wall : list)
        if (wall->hasEnd(point.get()))
            result.append(wall);
    return result;
}

// Collects the walls reachable from a point through shared points: first those touching it, then,
// recursively, those beyond their far ends. For a square A-B-C-D started at A, it takes AB and DA,
// then BC and CD by way of B, and stops with nothing left for D.
QList<BriskenWallPtr> BriskenWallEditor::wallsChainForPoint(const BriskenWallPointPtr& point,
                                                            const QList<BriskenWallPtr>& list)
{
    QList<BriskenWallPtr> result;
    QList<BriskenWallPointPtr> frontier;
    for (const auto& wall : list) {
        if (wall->start() != point && wall->end() != point)
            continue;
        if (contains(result, wall.get()))
            continue;
        result.append(wall);
        const auto far = wall->start() == point ? wall->end() : wall->start();
        if (!frontier.contains(far))
            frontier.append(far);
    }
    // Recursion sees only walls not yet taken, so the list shrinks at each level and closed loops
    // come to an end without listing a wall twice.
    QList<BriskenWallPtr> rest;
    for (const auto& wall : list)
        if (!contains(result, wall.get()))
            rest.append(wall);
    for (const auto& next : frontier) {
        if (rest.isEmpty())
            break;
        const auto chain = wallsChainForPoint(next, rest);
        for (const auto& wall : chain) {
            rest.removeAll(wall);
            result.append(wall);
        }
    }
    return result;
}

QList<BriskenWallPtr> BriskenWallEditor::wallsConectedToWall(const BriskenWallPtr& wall,
                                                             std::optional<QList<BriskenWallPtr>> list) const
{
    if (!wall)
        return {};
    const QList<BriskenWallPtr> all = list.value_or(walls());
    if (!contains(all, wall.get()))
        return {};
    // Starting at one end is enough: the wall itself touches that point, so its far end is
    // followed as well.
    return wallsChainForPoint(wall->start(), all);
}

QList<BriskenWallPointPtr> BriskenWallEditor::allPointsFromWalls(const QList<BriskenWallPtr>& list)
{
    QList<BriskenWallPointPtr> points;
    for (const auto& wall : list) {
        if (!points.contains(wall->start()))
            points.append(wall->start());
        if (!points.contains(wall->end()))
            points.append(wall->end());
    }
    return points;
}

QRectF BriskenWallEditor::rectForWalls(const QList<BriskenWallPtr>& list) const
{
    const QRectF box = BriskenWall::boundingRectForWalls(list);
    const QRectF plan = geometry.mapToPixel().metresToPixels(box);
    // The result is relative to the map's top left corner, whereas resizeSidesForPoint works in
    // plain view coordinates; the two rectangles must not be mixed.
    return geometry.viewRectFromPlanRect(plan).translated(-geometry.mapRect().topLeft());
}

// A group needs at least two walls, and a single bent one rules out resizing.
bool BriskenWallEditor::canResizeWallsGroup(const QList<BriskenWallPtr>& list)
{
    if (list.size() < 2)
        return false;
    return std::none_of(list.begin(), list.end(), [](const BriskenWallPtr& w) { return w->bent(); });
}

quint64 BriskenWallEditor::resizeSidesForPoint(const QPointF& p) const
{
    if (!canResizeWallsGroup(selected_))
        return 0;
    const QRectF box = BriskenWall::boundingRectForWalls(selected_);
    const QRectF r = geometry.viewRectFromPlanRect(geometry.mapToPixel().metresToPixels(box));
    const double dl = std::abs(p.x() - r.left()), dr = std::abs(p.x() - r.right());
    const double dt = std::abs(p.y() - r.top()), db = std::abs(p.y() - r.bottom());
    const double tol = pointerTolerance;
    quint64 bits = 0;
    const bool insideY = r.top() < p.y() && p.y() < r.bottom();
    const bool insideX = r.left() < p.x() && p.x() < r.right();
    // The bits are 1 left, 2 right, 4 top and 8 bottom, so a corner is a sum: 5 is top left and 10
    // bottom right. Corners win over sides, and a side counts only between its corners. In a box
    // narrower than the tolerance, the nearer side is taken.
    if (dl <= tol && dr > dl)
        bits = dt <= tol ? 5 : db <= tol ? 9 : insideY ? 1 : 0;
    else if (dr <= tol)
        bits = dt <= tol ? 6 : db <= tol ? 10 : insideY ? 2 : 0;
    else if (dt <= tol && db > dt)
        bits = insideX ? 4 : 0;
    else if (db <= tol)
        bits = insideX ? 8 : 0;
    // A box without width cannot be stretched sideways, so a hit on its top left corner, 5, is
    // reduced to 4.
    if (roundCentimetre(box.width()) == 0)
        bits &= ~quint64(SideMinX | SideMaxX);
    if (roundCentimetre(box.height()) == 0)
        bits &= ~quint64(SideMinY | SideMaxY);
    return bits;
}

// ---------------------------------------------------------------- size label

QString BriskenWallEditor::sizeLabelText(double lengthMetres, double widthMetres, bool metric, const QLocale& locale)
{
    // Centimetres or inches, with no unit in the text: 2.5 m by 0.1 m reads 250.0x10.0 or
    // 98.4x3.9.
    const double factor = metric ? 100.0 : 39.3701;
    auto oneDecimal = [](double v) { return std::round(v * 10.0) / 10.0; };
    QString text = QString::asprintf("%.1fx%.1f", oneDecimal(lengthMetres * factor), oneDecimal(widthMetres * factor));
    // asprintf writes a point whatever the locale, so the locale's own decimal sign is put in
    // afterwards.
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QString BriskenWallEditor::distanceLabelText(double metres, bool metric, const QLocale& locale)
{
    const double factor = metric ? 100.0 : 39.3701;
    QString text = QString::asprintf("%.1f", std::round(metres * factor * 10.0) / 10.0);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// Turns text by half a circle where it would stand on its head: 135 degrees becomes -45 and -135
// becomes 45. Angles up to 0.05 radians short of vertical are turned as well, so a label does not
// flip back and forth on a nearly vertical wall.
double BriskenWallEditor::readableAngle(double a)
{
    if (a >= M_PI / 2 || std::abs(a - M_PI / 2) < 0.05)
        return a - M_PI;
    if (a < -M_PI / 2)
        return a + M_PI;
    return a;
}

std::optional<BriskenWallEditor::SizeLabel> BriskenWallEditor::sizeLabel(bool metric, const QLocale& locale) const
{
    if (selected_.isEmpty())
        return std::nullopt;
    SizeLabel label;
    if (selected_.size() == 1 && currentEditedWall_) {
        const auto& wall = currentEditedWall_;
        // A bent wall is measured along its curve, although the label's angle and anchor still
        // follow the straight line between its ends.
        label.length = wall->bent() ? wall->curvedLength() : wall->length();
        label.width = wall->startWidth();
        label.angle = readableAngle(wall->angle());
        label.anchor = (wall->start()->location() + wall->end()->location()) / 2;
    } else {
        const QRectF box = BriskenWall::boundingRectForWalls(selected_);
        label.length = box.width();
        label.width = box.height();
        label.angle = 0;
        label.anchor = box.center();
    }
    label.text = sizeLabelText(label.length, label.width, metric, locale);
    return label;
}

QPointF BriskenWallEditor::labelCentre(const QPointF& anchor, double a, double halfWidth, const QSizeF& labelSize) const
{
    const double perMetre = geometry.pixelsPerMeter * geometry.zoomScale;
    // Half the label's height plus a gap of 8 view points, in metres. At 100 view points per
    // metre, a label 24 high gives 0.2 m, and a half width of 0.05 m puts the label's centre 0.25
    // m from the anchor.
    const double d = (labelSize.height() / 2 + 8) / perMetre;
    const double o = halfWidth + d;
    const QSizeF zone = zoneSize();
    const QPointF first = anchor + o * QPointF(-std::sin(a), std::cos(a));
    const QPointF second = anchor + o * QPointF(std::sin(a), -std::cos(a));
    QPointF c = first;
    // The two candidates lie on opposite sides of the wall, and each axis switches on its own.
    // With the figures above, a level wall at y 7.9 in a zone 8 m high gives 8.15, beyond the
    // limit of 7.8, so the label goes to 7.65.
    if (c.x() < d || c.x() > zone.width() - d)
        c.setX(second.x());
    if (c.y() < d || c.y() > zone.height() - d)
        c.setY(second.y());
    // The label's half extent (of its rotated box) in metres.
    const double hw = (std::abs(std::cos(a)) * labelSize.width() + std::abs(std::sin(a)) * labelSize.height()) / 2 / perMetre;
    const double hh = (std::abs(std::sin(a)) * labelSize.width() + std::abs(std::cos(a)) * labelSize.height()) / 2 / perMetre;
    // The half-zone terms keep the lower bound from exceeding the upper one, which clamp requires.
    // A label with a half extent of 0.8 m in a zone 1 m wide gets 0.5 for both bounds and is
    // centred.
    c.setX(std::clamp(c.x(), std::min(hw, zone.width() / 2), std::max(zone.width() - hw, zone.width() / 2)));
    c.setY(std::clamp(c.y(), std::min(hh, zone.height() / 2), std::max(zone.height() - hh, zone.height() / 2)));
    return c;
}
