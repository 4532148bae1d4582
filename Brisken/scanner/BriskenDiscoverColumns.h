#pragma once

#include "BriskenScannerModel.h"

#include <QList>
#include <QString>
#include <QVariant>

// The network table's columns: identifiers, titles, widths, default visibility, sort prototypes
// and header tooltips, in the default order. The first two (SSID, BSSID) never move or hide.
struct BriskenDiscoverColumn {
    const char* identifier;
    const char* titleKey;
    const char* titleDefault;
    int width;
    int minWidth;
    int maxWidth;
    bool shown;
    const char* sortKey;
    bool ascending;
    const char* tooltipKey;  // nullptr: the title
    const char* tooltipDefault;
    bool popup;  // adds an item to the graph sidebar's sort pop-up

    QString id() const { return QLatin1String(identifier); }
    QString title() const;
    QString tooltip() const;
    BriskenDiscoverSortDescriptor sortPrototype() const { return {QLatin1String(sortKey), ascending}; }
};

// Where a column stands in the table and how it looks.
struct BriskenDiscoverColumnState {
    QString identifier;
    bool hidden = false;
    int width = 0;
    bool operator==(const BriskenDiscoverColumnState&) const = default;
};

class BriskenDiscoverColumns {
public:
    static const QList<BriskenDiscoverColumn>& columns();
    // Index of an identifier in columns(), or -1.
    static int indexOf(const QString& identifier);
    static int fixedColumnCount() { return 2; }

    static QList<BriskenDiscoverColumnState> defaultLayout();
    // A stored layout applied onto the current columns: stored entries in their stored order by
    // identifier (unknown identifiers and repeats skipped, widths of 0 or less ignored), SSID and
    // BSSID kept first and shown, and columns the stored layout lacks appended in their default
    // place and visibility. Anything that is not a list of dictionaries gives the default.
    static QList<BriskenDiscoverColumnState> layoutFromStored(const QVariant& stored);
    static QVariantList storedFromLayout(const QList<BriskenDiscoverColumnState>& layout);

    // Sort descriptors as JSON text ([{"key": "snr", "ascending": false}]). Reading accepts only
    // known sort keys; nullopt when the text is not such a list.
    static QString storedFromSort(const QList<BriskenDiscoverSortDescriptor>& sort);
    static std::optional<QList<BriskenDiscoverSortDescriptor>> sortFromStored(const QVariant& stored);
};

inline const QString kBriskenDiscoverNewTableSettingsKey = QStringLiteral("BriskenDiscoverNewTableSettings");
inline const QString kBriskenDiscoverNewSortKey = QStringLiteral("BriskenDiscoverNewSort");
inline const QString kBriskenDiscoverLastCheckedKey = QStringLiteral("BriskenDiscoverLastChecked");
inline const QString kBriskenDiscoverFavoritesKey = QStringLiteral("BriskenDiscoverFavorites");
inline const QString kBriskenDiscoverScanTimeoutSecondsKey = QStringLiteral("BriskenDiscoverScanTimeoutSeconds");
inline const QString kBriskenDiscoverScanTimeoutKey = QStringLiteral("BriskenDiscoverScanTimeout");
inline const QString kBriskenDiscoverAutoclearKey = QStringLiteral("BriskenDiscoverAutoclearOldTimeoutSeconds");
inline const QString kBriskenDiscoverEraseOldDataKey = QStringLiteral("BriskenDiscoverEraseOldDataSeconds");
