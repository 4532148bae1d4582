#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The report wizard's choice of visualization kinds: for each of the 23 kinds whether the report
// holds its map, one map per access point and one per band. Kept in the user defaults so that the
// next report starts with the last choice, for survey and planning projects alike.
class ORExportVisualizationChoice {
public:
    static inline const QString kDefaultsKey = QStringLiteral("AdvancedExportSurveyVisualizations");
    static constexpr int kKindCount = 23;
    // Group title rows have negative ids.
    static constexpr int kGroupPassive = -1;
    static constexpr int kGroupActive = -2;
    static constexpr int kGroupTrouble = -3;

    enum Column { Export = 0, PerAPs = 1, PerFreqBand = 2 };

    // Reads the stored choice; anything but 23 entries gives every kind on, per-AP and per-band off.
    void load();
    void save() const;

    const QList<QVariantMap>& entries() const { return entries_; }
    bool isOn(int kind, Column column) const;
    // Turning export off clears the two others; per-AP cannot be set where a kind does not allow it
    // or while export is off.
    void set(int kind, Column column, bool on);
    bool anyExported() const;
    // The context menu's Select all / Deselect all for a column. Select all touches only the kinds
    // the project offers; Deselect all clears every kind.
    void selectAll(Column column, bool planning);
    void deselectAll(Column column);

    // The table's rows: group ids and kinds (26 for survey, 11 for planning projects).
    static QList<int> rows(bool planning);
    static bool allowsPerAPs(int kind);
    static QString groupTitle(int group);

private:
    static QVariantMap defaultEntry();
    static QString columnKey(Column column);
    QList<QVariantMap> entries_;
};
