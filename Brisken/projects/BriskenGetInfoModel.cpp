/*
 * Converts and formats the numbers of the Get Info window, and turns a project into the tree its
 * list shows. buildGetInfoTree nests nodes under a root that carries no record, and
 * getInfoRowGroup later takes a flat list of such nodes and finds where each building or level
 * block begins and ends. Parents own their children while the parent links are plain pointers, so
 * node pointers are valid only as long as the root lives.
 */
#include "BriskenGetInfoModel.h"

#include "BriskenLocalization.h"
#include "BriskenMapToPixel.h"
#include "ORWallMaterial.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace BriskenGetInfoUnits {

// The ToShown and FromShown functions are inverse pairs; a factor changed in one must change in
// the other, or a value drifts each time it is shown and committed.
double lengthToShown(double metres, bool metric) { return metric ? metres : metres * kFeetPerMetre; }
double lengthFromShown(double shown, bool metric) { return metric ? shown : shown / kFeetPerMetre; }
// A stored 1.5 shows as 12 in metric, and 12 * 0.125 gives 1.5 again.
double absorptionToShown(double stored, bool metric) { return metric ? stored * 8.0 : stored * 8.0 / kInchesPerMetre; }
double absorptionFromShown(double shown, bool metric) { return metric ? shown * 0.125 : shown * kInchesPerMetre * 0.125; }
double reflectionToPercent(double fraction) { return fraction * 100.0; }
double reflectionFromPercent(double percent) { return percent / 100.0; }

// The limits below apply to stored values, so convert from shown units first. A slab entered in
// feet must be in metres before it meets 0.1 to 3.0.
double clampedLevelHeight(double metres) { return std::clamp(metres, 1.0, 1000.0); }
double clampedSlabThickness(double metres) { return std::clamp(metres, 0.1, 3.0); }
double validatedAbsorbtion(double stored) { return std::clamp(stored, 0.0, 15.0); }
// Clamps, then rounds to thousandths, which is a tenth of a percent: 12.34 % arrives as 0.1234 and
// is kept as 0.123.
double validatedReflection(double fraction) { return std::round(std::clamp(fraction, 0.0, 1.0) * 1000.0) / 1000.0; }

QString numberText(double value)
{
    // Values this close to a whole number print without decimals, so 2.996 gives "3". What remains
    // has a nonzero decimal, so at most one trailing zero needs dropping: "2.50" becomes "2.5".
    if (std::abs(value - std::round(value)) < 0.005)
        return QString::number(std::llround(value));
    QString text = QString::number(value, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

std::optional<double> parseNumber(const QString& text)
{
    QString plain = text.trimmed();
    plain.replace(QLocale().decimalPoint(), QStringLiteral("."));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString durationText(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("—");
    // Part seconds are cut, not rounded: 3661.9 s gives 01:01:01. Hours do not wrap into days, so
    // 90000 s gives 25:00:00.
    const long seconds = long(std::trunc(double(start.msecsTo(end)) / 1000.0));
    return QString::asprintf("%02ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QString dateText(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("—");
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

QString mapSizeText(QSize pixels, double scale, bool metric)
{
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones.
    if (pixels.isEmpty() || !(scale > 0))
        return {};
    const auto toPixel = BriskenMapToPixel::fromScale(scale);
    const QString unit = metric ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_ABBREVATION_STRING", "ft");
    // The translated pattern holds printf-style and %@ placeholders, which are filled by hand.
    // Each search finds the first one left, so the width must go in before the height; a pattern
    // lacking one simply omits that number.
    QString text = localized("ZONE_DIMENSIONS_FORMAT", "%.1f × %.1f %@");
    const qsizetype first = text.indexOf(QStringLiteral("%.1f"));
    if (first >= 0)
        text.replace(first, 4,
                     QString::number(lengthToShown(toPixel.pixelsToMetres(double(pixels.width())), metric), 'f', 1));
    const qsizetype second = text.indexOf(QStringLiteral("%.1f"));
    if (second >= 0)
        text.replace(second, 4,
                     QString::number(lengthToShown(toPixel.pixelsToMetres(double(pixels.height())), metric), 'f', 1));
    return text.replace(QStringLiteral("%@"), unit);
}

std::shared_ptr<ORWallMaterial> materialMatching(const QList<std::shared_ptr<ORWallMaterial>>& materials,
                                                 double absorption, double reflection)
{
    // The first match wins, so list order decides between near-equal materials. A stored
    // absorption of 3.005 matches 3.0, while 3.02 does not. Null entries are skipped.
    for (const auto& material : materials)
        if (material && std::abs(material->absorption() - absorption) < 0.01
            && std::abs(material->reflection() - reflection) < 0.001)
            return material;
    return nullptr;
}

} // namespace BriskenGetInfoUnits

std::unique_ptr<BriskenGetInfoTreeNode> BriskenGetInfoTreeNode::nodeWithType(int type, const QString& name,
                                                                              BriskenGetInfoObject object)
{
    auto node = std::make_unique<BriskenGetInfoTreeNode>();
    node->nodeType = type;
    node->displayName = name;
    node->representedObject = std::move(object);
    return node;
}

// Takes ownership and returns a borrowed pointer. It stays valid when more children are added,
// since the vector moves only the owning pointers, not the nodes.
BriskenGetInfoTreeNode* BriskenGetInfoTreeNode::addChild(std::unique_ptr<BriskenGetInfoTreeNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

QString getInfoDisplayName(const BriskenGetInfoObject& object)
{
    auto orDefault = [](const QString& name, const char* key, const char* text) {
        return name.isEmpty() ? localizedString(QString::fromLatin1(key), QString::fromUtf8(text)) : name;
    };
    // Each branch also checks the pointer inside the variant, so a null record falls through to
    // the empty string.
    if (auto* p = std::get_if<BriskenSurveyProjectInfoPtr>(&object); p && *p)
        return orDefault((*p)->projectName(), "DEFAULT_PROJECT_NAME", "Project");
    if (auto* b = std::get_if<BriskenSurveyBuildingInfoPtr>(&object); b && *b)
        return orDefault((*b)->name(), "ADVANCED_EXPORT_BUILDING_TITLE", "Building");
    if (auto* z = std::get_if<BriskenSurveyZoneInfoPtr>(&object); z && *z)
        return orDefault((*z)->name(), "DEFAULT_ZONE_NAME", "Zone");
    if (auto* s = std::get_if<BriskenSurveySnapshotInfoPtr>(&object); s && *s)
        return orDefault((*s)->name(), "ZP_COL_NAME", "Snapshot");
    if (auto* f = std::get_if<BriskenFloorOverlapPtr>(&object); f && *f)
        return (*f)->name().isEmpty() ? QStringLiteral("Floor Overlap") : (*f)->name();
    return {};
}

namespace {

// Adds the zone with its snapshots beneath it, then its slab as the next sibling, not as a child.
// The zone must not be null.
void addZoneNode(const BriskenSurveyZoneInfoPtr& zone, BriskenGetInfoTreeNode* parent)
{
    auto node = BriskenGetInfoTreeNode::nodeWithType(BriskenGetInfoTreeNode::Zone, getInfoDisplayName(zone), zone);
    for (const auto& snapshot : zone->snapshotsInfo().value_or(BriskenSurveyZoneInfo::SnapshotInfoList{}))
        node->addChild(BriskenGetInfoTreeNode::nodeWithType(BriskenGetInfoTreeNode::Snapshot, getInfoDisplayName(snapshot),
                                                            snapshot));
    parent->addChild(std::move(node));
    // Free zones hang under the root or under a Building node made without a record; hasRecord
    // tells that group from a real building.
    const bool underBuilding = parent->nodeType == BriskenGetInfoTreeNode::Level
                               || (parent->nodeType == BriskenGetInfoTreeNode::Building && parent->hasRecord());
    if (underBuilding && zone->floor())
        parent->addChild(BriskenGetInfoTreeNode::nodeWithType(BriskenGetInfoTreeNode::FloorSlab,
                                                              getInfoDisplayName(zone->floor()), zone->floor()));
}

} // namespace

std::unique_ptr<BriskenGetInfoTreeNode> buildGetInfoTree(const BriskenSurveyProjectInfoPtr& project)
{
    if (!project)
        return nullptr;
    auto root = BriskenGetInfoTreeNode::nodeWithType(BriskenGetInfoTreeNode::Project, QStringLiteral("VirtualRoot"), {});
    // The project row is the first child of the root and a sibling of the buildings, not their
    // parent.
    root->addChild(BriskenGetInfoTreeNode::nodeWithType(BriskenGetInfoTreeNode::Project, getInfoDisplayName(project), project));
    const auto buildings = project->buildingsInfo().value_or(BriskenSurveyProjectInfo::BuildingInfoList{});
    for (const auto& building : buildings) {
        auto* buildingNode = root->addChild(
            BriskenGetInfoTreeNode::nodeWithType(BriskenGetInfoTreeNode::Building, getInfoDisplayName(building), building));
        const auto zones = building->zonesInfo().value_or(BriskenSurveyBuildingInfo::ZoneInfoList{});
        // Runs backwards so the highest level comes first: three zones give Level 3, 2, 1. The
        // signed index lets the loop end below zero and skip an empty list.
        for (qsizetype i = zones.size() - 1; i >= 0; --i) {
            auto* level = buildingNode->addChild(BriskenGetInfoTreeNode::nodeWithType(
                BriskenGetInfoTreeNode::Level,
                localized("LevelNameDefault_Mac", "Level %ld").replace(QStringLiteral("%ld"), QString::number(i + 1)), {}));
            addZoneNode(zones[i], level);
        }
    }
    const auto freeZones = project->zonesInfo().value_or(BriskenSurveyProjectInfo::ZoneInfoList{});
    if (!freeZones.isEmpty()) {
        BriskenGetInfoTreeNode* parent = root.get();
        if (project->projectType() == 1 && !buildings.isEmpty())
            parent = root->addChild(BriskenGetInfoTreeNode::nodeWithType(
                BriskenGetInfoTreeNode::Building,
                localizedString(QStringLiteral("UNGROUPED_BUILDING_NAME"), QStringLiteral("Other zones")), {}));
        for (const auto& zone : freeZones)
            addZoneNode(zone, parent);
    }
    return root;
}

namespace {
// Climbs to the ancestor directly under the root: a snapshot passes zone and level and stops at
// its building. The root itself has no head.
const BriskenGetInfoTreeNode* buildingHead(const BriskenGetInfoTreeNode* node)
{
    if (!node || !node->parent)
        return nullptr;
    while (node->parent && node->parent->parent)
        node = node->parent;
    return node;
}
const BriskenGetInfoTreeNode* levelHead(const BriskenGetInfoTreeNode* node)
{
    for (; node; node = node->parent)
        if (node->nodeType == BriskenGetInfoTreeNode::Level)
            return node;
    return nullptr;
}
} // namespace

BriskenGetInfoRowGroup getInfoRowGroup(const std::vector<const BriskenGetInfoTreeNode*>& rows, int row)
{
    BriskenGetInfoRowGroup group;
    if (row < 0 || row >= int(rows.size()) || !rows[row])
        return group;
    auto flags = [&](auto head, bool& top, bool& bottom, bool& middle) {
        const auto* mine = head(rows[row]);
        if (!mine)
            return;
        // Heads are compared by address, so equal names do not merge groups. The row checks come
        // first to keep the neighbour index in range. A group of one row is both top and bottom,
        // never middle.
        top = row == 0 || head(rows[row - 1]) != mine;
        bottom = row == int(rows.size()) - 1 || head(rows[row + 1]) != mine;
        middle = !top && !bottom;
    };
    flags(buildingHead, group.isTop, group.isBottom, group.isMiddle);
    flags(levelHead, group.isLevelTop, group.isLevelBottom, group.isLevelMiddle);
    return group;
}
