/*
 * Turns stored wall values into the text an inspector shows and typed text back into stored
 * values, boils a selection of walls down to one set of values, and looks up materials by their
 * numbers. A selection is first summarised; its absorption and reflection can then go to the
 * material matcher, and its figures through the unit conversions. The three parts share one
 * convention: a negative width, absorption or reflection means "no single value", which becomes
 * empty text and rules out offering to save a preset. Nothing is kept between calls, but
 * summarising can make a lone wall calculate its shape, and adding a preset changes the store
 * passed in.
 */
#include "ORWallInspectorValues.h"

#include "BriskenLocalization.h"
#include "BriskenFormatting.h"
#include "BriskenNames.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

// Tries the user's locale first, then plain notation with a point, so "2,5" and "2.5" can both be
// read where the comma is the decimal sign. Empty, unreadable and non-finite input such as "inf"
// gives no value, which the callers pass on.
std::optional<double> numberFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = t.replace(QLocale().decimalPoint(), QStringLiteral(".")).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString fixed(double value, int decimals)
{
    // Rounding comes first because formatting alone would settle ties by the binary value or to
    // even: 2.5 with no decimals has to give "3".
    return QString::number(ORWallInspectorUnits::roundHalfAway(value, decimals), 'f', decimals);
}

} // namespace

double ORWallInspectorUnits::roundHalfAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The constant is the largest double below 0.5. Adding 0.5 itself to 0.49999999999999994 would
    // round the sum up to 1 and give 1 instead of 0, while 2.5 still reaches 3 and -2.5 reaches
    // -3.
    return std::trunc(value * scale + std::copysign(0.49999999999999994, value)) / scale;
}

QString ORWallInspectorUnits::lengthText(double metres) const
{
    if (metres < 0)
        return {};
    if (metric_)
        return fixed(metres * 100, 1);
    // Inches are shown unrounded; six decimals hold every figure the ruler gives.
    return QString::number(metres * kInchesPerMetre, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

std::optional<double> ORWallInspectorUnits::metresFromText(const QString& text) const
{
    const auto v = numberFromText(text);
    if (!v)
        return std::nullopt;
    return metric_ ? *v / 100 : *v / kInchesPerMetre;
}

std::optional<double> ORWallInspectorUnits::widthFromText(const QString& text, QString* shown) const
{
    auto metres = metresFromText(text);
    if (!metres)
        return std::nullopt;
    // In centimetres, "0.5" is 0.005 m and becomes 0.01 m with "1.0" to show; "1500" becomes 10 m
    // with "1000.0". Within the range `shown` is left untouched, so the caller can tell whether
    // the value was clamped.
    if (*metres < kMinWidth || *metres > kMaxWidth) {
        metres = *metres < kMinWidth ? kMinWidth : kMaxWidth;
        if (shown)
            *shown = metric_ ? QString::number(*metres * 100, 'f', 1) : lengthText(*metres);
    }
    return metres;
}

QString ORWallInspectorUnits::angleText(double radians)
{
    return fixed(radians * 180 / std::numbers::pi, 2);
}

std::optional<double> ORWallInspectorUnits::radiansFromText(const QString& text)
{
    const auto v = numberFromText(text);
    if (!v)
        return std::nullopt;
    return *v * std::numbers::pi / 180;
}

QString ORWallInspectorUnits::absorptionText(double absorption) const
{
    if (absorption < 0)
        return {};
    // One stored unit is 8 dB per metre: 0.5 shows as "4.00" in metric and, divided by 39.3701, as
    // "0.10" per inch. absorptionFromText multiplies by 0.125 to undo this, so both factors must
    // change together.
    return fixed(metric_ ? 8 * absorption : 8 * absorption / kInchesPerMetre, 2);
}

std::optional<double> ORWallInspectorUnits::absorptionFromText(const QString& text) const
{
    const auto v = numberFromText(text);
    if (!v)
        return std::nullopt;
    return validatedAbsorbtion(metric_ ? *v * 0.125 : *v * 0.125 * kInchesPerMetre);
}

QString ORWallInspectorUnits::reflectionText(double reflection)
{
    if (reflection < 0)
        return {};
    return fixed(reflection * 100, 0);
}

std::optional<double> ORWallInspectorUnits::reflectionFromText(const QString& text)
{
    const auto v = numberFromText(text);
    if (!v)
        return std::nullopt;
    return validatedReflection(*v / 100);
}

ORWallSelectionSummary ORWallSelectionSummary::summarise(const QList<BriskenWallPtr>& input)
{
    // Null entries are dropped up front, so the count covers real walls only and the loops below
    // need no checks.
    QList<BriskenWallPtr> walls;
    for (const auto& w : input) {
        if (w)
            walls.append(w);
    }
    ORWallSelectionSummary s;
    s.count = int(walls.size());
    if (walls.isEmpty()) {
        s.title = localized("Predictive_Label_NoSelectedWalls", "No selected objects");
        return s;
    }
    // The first wall is the reference that the others are compared with; a value survives only if
    // no wall strays from it beyond the tolerance.
    const BriskenWallPtr& first = walls.front();
    s.type = first->type();
    s.material = first->material();
    s.width = first->startWidth();
    s.color = first->color();
    s.absorption = first->absorption();
    s.reflection = first->reflection();
    // The bend needs its own reference, since the first object may be a door. It must be found
    // before the next loop, which measures each wall's bend against it.
    for (const auto& w : walls) {
        if (w->type() == BriskenWall::TypeWall) {
            s.bend = w->curveAngle();
            break;
        }
    }
    bool widthsDiffer = false;
    for (const auto& w : walls) {
        if (w->type() == BriskenWall::TypeWall) {
            s.hasWall = true;
            if (std::fabs(w->curveAngle() - s.bend) >= 1)
                s.bendsDiffer = true;
        }
        // Widths count as equal when they differ by less than 0.05 mm. The result is held in a
        // flag and applied after the loop.
        if (std::fabs(w->startWidth() - first->startWidth()) >= 5e-05)
            widthsDiffer = true;
        if (s.absorption >= 0 && std::fabs(w->absorption() - s.absorption) > 1e-4)
            s.absorption = kDiffers;
        if (s.reflection >= 0 && std::fabs(w->reflection() - s.reflection) > 1e-4)
            s.reflection = kDiffers;
        if (w->type() == BriskenWall::TypeDoor)
            s.hasDoor = true;
        if (w->type() != s.type)
            s.type = 0;
        if (w->material() != s.material)
            s.material = -1;
        // An object with an empty colour doesn't break a common one: "red", "", "red" stays "red".
        if (!w->color().isEmpty() && w->color() != s.color)
            s.color = QString();
    }
    if (widthsDiffer)
        s.width = kDiffers;
    if (walls.size() == 1) {
        // A wall that was never drawn has no shape yet; its length and angle come from it.
        if (!first->shapeCalculated())
            first->calculateSimpleShape();
        s.title = first->name();
        // From a bend of 0.5 in either direction the arc length is shown and can't be edited;
        // below that the wall counts as straight.
        const bool bent = std::fabs(first->curveAngle()) >= 0.5;
        s.length = bent ? first->curvedLength() : first->length();
        s.angle = first->angle();
        s.lengthEditable = !bent;
        const auto a = first->start(), b = first->end();
        // Without both end points the centre stays at (0, 0).
        if (a && b)
            s.centre = (a->location() + b->location()) / 2;
        s.bend = std::trunc(first->curveAngle());
    } else {
        s.title = localized("Predictive_Label_MixedWalls", "Multiple selection");
        s.centre = BriskenWall::boundingRectForWalls(walls).center();
        // Only a bend shared by the walls is shown, rounded to a whole number (12.6 gives 13),
        // whereas a single wall's bend is cut to 12.
        s.bend = s.bendsDiffer ? 0 : ORWallInspectorUnits::roundHalfAway(s.bend, 0);
    }
    return s;
}

ORWallMaterialMatcher::Match ORWallMaterialMatcher::match(double absorption, double reflection, quint64 type,
                                                          const BriskenWallMaterialCatalog* catalogue,
                                                          const ORMaterialPresets* presets)
{
    Match m;
    if (catalogue) {
        for (const auto& entry : catalogue->materialsForType(type)) {
            // The first entry within both tolerances wins, not the nearest one: 0.505 and 0.1005
            // match an entry of 0.5 and 0.1. Returning here leaves the preset empty and the save
            // offer off.
            if (std::fabs(entry.absorption - absorption) < 0.01 && std::fabs(entry.reflection - reflection) < 0.001) {
                m.materialId = entry.materialId;
                return m;
            }
        }
    }
    if (presets) {
        if (const auto table = presets->presetsForType(type)) {
            for (const auto& preset : *table) {
                if (preset && std::fabs(preset->absorption - absorption) < 0.01
                    && std::fabs(preset->reflection - reflection) < 0.001) {
                    m.preset = preset;
                    break;
                }
            }
        }
    }
    // A differing value is -1, so a mixed selection never offers to save a preset.
    m.showSavePreset = absorption >= 0 && reflection >= 0 && !m.preset;
    return m;
}

ORMaterialPresetPtr ORWallMaterialMatcher::duplicateOf(double absorption, double reflection, quint64 type,
                                                       const ORMaterialPresets* presets)
{
    if (!presets)
        return nullptr;
    if (const auto table = presets->presetsForType(type)) {
        for (const auto& preset : *table) {
            // Only presets are searched, so values equal to a catalogue material's are no
            // duplicate here. The limits are inclusive, unlike those in match.
            if (preset && std::fabs(preset->absorption - absorption) <= 0.01
                && std::fabs(preset->reflection - reflection) <= 0.001)
                return preset;
        }
    }
    return nullptr;
}

QString ORWallMaterialMatcher::proposedPresetName(quint64 type, const ORMaterialPresets* presets)
{
    QStringList names;
    if (presets) {
        if (const auto table = presets->presetsForType(type))
            names = table->keys();
    }
    return uniqueNameForNameWithNamesArray(localized("CUSTOM_MATERIAL_PRESET_DEFAULT_NAME", "Custom material"), names, true, false);
}

// checkName reserves this title as a name for the type. A mixed selection's type 0 falls to the
// default.
QString ORWallMaterialMatcher::customEntryTitle(quint64 type)
{
    switch (type) {
    case BriskenWall::TypeWall: return localized("CUSTOM_WALLL_MATERIAL_NAME", "Custom wall");
    case BriskenWall::TypeDoor: return localized("CUSTOM_DOOR_MATERIAL_NAME", "Custom door");
    case BriskenWall::TypeWindow: return localized("CUSTOM_WINDOW_MATERIAL_NAME", "Custom window");
    case BriskenWall::TypeRack: return localized("CUSTOM_RACK_MATERIAL_NAME", "Custom rack");
    default: return localized("PLANNING_EDIT_AP_TYPE_CUSTOM", "Custom");
    }
}

void ORWallMaterialMatcher::addPreset(ORMaterialPresets& presets, const ORMaterialPresetPtr& preset, bool replace)
{
    if (!preset)
        return;
    if (replace) {
        if (const auto table = presets.presetsForType(preset->type)) {
            // Each name equal apart from case is removed, so adding "oak" clears both "Oak" and
            // "OAK". This has to precede the add, or the new preset would be removed as well.
            for (const QString& name : table->keys()) {
                if (name.compare(preset->name, Qt::CaseInsensitive) == 0)
                    presets.removePresetWithName(name, preset->type);
            }
        }
    }
    presets.addPreset(preset, preset->type);
}

ORWallMaterialMatcher::NameCheck ORWallMaterialMatcher::checkName(const QString& name, quint64 type,
                                                                  const QStringList& catalogueNames,
                                                                  const ORMaterialPresets* presets)
{
    // Names that can't be replaced are kept apart from the preset names, because the last test
    // needs them alone.
    QStringList fixedNames = catalogueNames;
    fixedNames.append(customEntryTitle(type));
    QStringList used = fixedNames;
    if (presets) {
        if (const auto table = presets->presetsForType(type))
            used.append(table->keys());
    }
    NameCheck check;
    check.unique = uniqueNameForNameWithNamesArray(name, used, true, true);
    check.taken = check.unique != name;
    // A clash with a preset "Oak" allows replacing, which addPreset then carries out; a clash with
    // a catalogue name or the custom entry leaves only the unique name.
    check.replaceAllowed = check.taken && !isNameUsed(name, fixedNames, true);
    return check;
}
