#pragma once

#include "support/BriskenGetInfoObject.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class ORWallMaterial;

// Units, limits and texts of the Get Info window, kept apart from the widgets.
namespace BriskenGetInfoUnits {
inline constexpr double kFeetPerMetre = 3.2808399;
inline constexpr double kInchesPerMetre = 39.3701;

double lengthToShown(double metres, bool metric);
double lengthFromShown(double shown, bool metric);
// Stored absorption is shown in dB/m (× 8) or dB/in.
double absorptionToShown(double stored, bool metric);
double absorptionFromShown(double shown, bool metric);
double reflectionToPercent(double fraction);
double reflectionFromPercent(double percent);

double clampedLevelHeight(double metres);     // 1 to 1000 m
double clampedSlabThickness(double metres);   // 0.1 to 3 m
double validatedAbsorbtion(double stored);    // 0 to 15
double validatedReflection(double fraction);  // 0 to 1, three decimals, halves away from zero

// Whole numbers without decimals, others with one or two (the number fields' form).
QString numberText(double value);
// A typed number with either decimal separator; none when the text is not a number.
std::optional<double> parseNumber(const QString& text);

// "—" without both dates, else whole hours, minutes and seconds ("%02ld:%02ld:%02ld").
QString durationText(const QDateTime& start, const QDateTime& end);
// "—" without a date, else the locale's short date and time.
QString dateText(const QDateTime& date);
// The map's size in the shown unit ("40.0 × 20.0 m"); empty without a map or a scale.
QString mapSizeText(QSize pixels, double scale, bool metric);

// The first material within 0.01 of the absorption and 0.001 of the reflection.
std::shared_ptr<ORWallMaterial> materialMatching(const QList<std::shared_ptr<ORWallMaterial>>& materials,
                                                 double absorption, double reflection);
} // namespace BriskenGetInfoUnits

// One row of the Get Info outline.
struct BriskenGetInfoTreeNode {
    enum Type { Project = 0, Building = 1, Level = 2, Zone = 3, Snapshot = 4, FloorSlab = 5 };
    int nodeType = Project;
    QString displayName;
    BriskenGetInfoObject representedObject;
    BriskenGetInfoTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<BriskenGetInfoTreeNode>> children;

    static std::unique_ptr<BriskenGetInfoTreeNode> nodeWithType(int type, const QString& name, BriskenGetInfoObject object);
    BriskenGetInfoTreeNode* addChild(std::unique_ptr<BriskenGetInfoTreeNode> child);
    int childCount() const { return int(children.size()); }
    bool isExpandable() const { return !children.empty(); }
    bool hasRecord() const { return representedObject.index() != 0; }
    // Depth-first, this node first.
    template <typename Fn>
    void forEach(Fn&& fn)
    {
        fn(this);
        for (auto& child : children)
            child->forEach(fn);
    }
};

// The outline of a project: the root (never shown), then the project, each building with its
// levels counted from the top down, and the free zones (grouped as "Other zones" only in a
// planning project that has buildings). A level shows its zone and then the zone's slab.
std::unique_ptr<BriskenGetInfoTreeNode> buildGetInfoTree(const BriskenSurveyProjectInfoPtr& project);

// The row's text for an object (its name, or its kind's default name).
QString getInfoDisplayName(const BriskenGetInfoObject& object);

// Where a row sits in its group's card and its level's sub-card.
struct BriskenGetInfoRowGroup {
    bool isTop = false, isBottom = false, isMiddle = false;
    bool isLevelTop = false, isLevelBottom = false, isLevelMiddle = false;
    // The rows' extra height below a group's last row.
    int extraHeight() const { return (isBottom ? 8 : 0) + (isLevelBottom ? 8 : 0); }
};
// `rows` is the visible rows in order.
BriskenGetInfoRowGroup getInfoRowGroup(const std::vector<const BriskenGetInfoTreeNode*>& rows, int row);
