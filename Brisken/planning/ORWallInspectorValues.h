#pragma once

#include "BriskenWall.h"
#include "BriskenWallMaterialCatalog.h"
#include "ORMaterialPresets.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// Units of the walls inspector: lengths are stored in metres and shown in centimetres or inches,
// absorption is stored as 0..15 and shown in dB per metre or per inch, reflection 0..1 as percent.
// A stored value below 0 marks a value that differs across the selection and shows as empty text.
class ORWallInspectorUnits {
public:
    static constexpr double kInchesPerMetre = 39.3701;
    static constexpr double kMinWidth = 0.01;
    static constexpr double kMaxWidth = 10.0;

    explicit ORWallInspectorUnits(bool metric) : metric_(metric) {}
    bool isMetric() const { return metric_; }

    // Half away from zero to `decimals` places.
    static double roundHalfAway(double value, int decimals);

    QString lengthUnit() const { return metric_ ? QStringLiteral("cm") : QStringLiteral("in"); }
    QString absorptionUnit() const { return metric_ ? QStringLiteral("dB/m") : QStringLiteral("dB/in"); }

    QString lengthText(double metres) const;
    std::optional<double> metresFromText(const QString& text) const;
    // Width typed: clamped to 0.01..10 m; `shown` gets the text to show when it was clamped.
    std::optional<double> widthFromText(const QString& text, QString* shown) const;
    static QString angleText(double radians);
    static std::optional<double> radiansFromText(const QString& text);
    QString absorptionText(double absorption) const;
    std::optional<double> absorptionFromText(const QString& text) const;
    static QString reflectionText(double reflection);
    static std::optional<double> reflectionFromText(const QString& text);

private:
    bool metric_ = true;
};

// What the inspector shows for a selection: values common to every wall, differing ones marked.
struct ORWallSelectionSummary {
    static constexpr double kDiffers = -1;

    int count = 0;
    quint64 type = 0;       // 0 when the types differ (or nothing is selected)
    qint64 material = 0;    // -1 when the materials differ
    double width = 0;       // kDiffers when the widths differ
    QString color;          // null when the colours differ
    double absorption = 0;  // kDiffers when they differ
    double reflection = 0;  // kDiffers when they differ
    bool hasWall = false;   // a wall of type 1 is selected: the bend group shows
    bool hasDoor = false;   // a door is selected: the orientation group shows
    bool bendsDiffer = false;
    double bend = 0;        // of the first wall of type 1
    QPointF centre;
    QString title;          // the wall's name, "No selected objects" or "Multiple selection"
    // One straight wall: its length (a bent wall's arc length) and angle.
    double length = 0;
    double angle = 0;
    bool lengthEditable = false;

    static ORWallSelectionSummary summarise(const QList<BriskenWallPtr>& walls);
};

// The materials of one wall type: matching values against the project's catalogue and the presets.
class ORWallMaterialMatcher {
public:
    struct Match {
        qint64 materialId = 0;       // a catalogue material, or 0
        ORMaterialPresetPtr preset;  // else a preset of the type, or none
        bool showSavePreset = false; // neither matched and both values are known
    };
    // The project's catalogue is searched first: the menu lists its materials, so a match must
    // name one of them.
    static Match match(double absorption, double reflection, quint64 type, const BriskenWallMaterialCatalog* catalogue,
                       const ORMaterialPresets* presets);
    // A preset of the type with the same values, or none.
    static ORMaterialPresetPtr duplicateOf(double absorption, double reflection, quint64 type,
                                           const ORMaterialPresets* presets);
    // "Custom material", "Custom material 2", ... unique against the type's preset names.
    static QString proposedPresetName(quint64 type, const ORMaterialPresets* presets);
    static QString customEntryTitle(quint64 type);
    // Files the preset under its type; with `replace`, a preset whose name differs only in case
    // goes first, so one name never stands twice.
    static void addPreset(ORMaterialPresets& presets, const ORMaterialPresetPtr& preset, bool replace);
    // The name made unique against presets, catalogue names and the custom entry ("Name (2)"), and
    // whether "Replace existing" may be offered (the name is no catalogue name nor the custom one).
    struct NameCheck {
        QString unique;
        bool taken = false;
        bool replaceAllowed = false;
    };
    static NameCheck checkName(const QString& name, quint64 type, const QStringList& catalogueNames,
                               const ORMaterialPresets* presets);
};
