#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class ORAdvancedExportTroubleSettings;
class ORAdvancedExportVisualizationSettings;

// The kinds of export the survey window offers, in the order of the tiles of the export sheet.
enum class ORExportKind { Advanced = 0, Quick = 1, Heatmap = 2, Csv = 3 };

// The four numbers a map page prints for its scale, in the page's display units.
struct ORExportScaleValues {
    qint64 minValue = 0;
    qint64 maxValue = 0;
    qint64 minVisValue = 0;
    qint64 maxVisValue = 0;
    bool operator==(const ORExportScaleValues&) const = default;
};

// Names of exported files and the numbers written with them. Plain functions of their inputs, so
// that the worker threads of the quick exports can call them with values copied on the GUI thread.
class ORExportNames {
public:
    // The name sent with the "report" usage event; empty for an unknown kind.
    static QString analyticsName(int kind);

    // The user's name of the visualization kind shown ("Signal level" for 0 and unknown kinds).
    static QString reportName(quint64 kind);
    // "[project][zone][snapshot][visualization]" in lower case, characters that file systems or
    // shells treat specially replaced by spaces. The extension is left to the caller.
    static QString reportFileName(const QString& project, const QString& zone, const QString& snapshot, quint64 kind);
    // Each of / \ ? * | " < > : CR LF becomes one space.
    static QString replaceReservedCharacters(QString text);

    // The file of one network's measurements: "<ssid>(<bssid>).csv" with reserved characters,
    // control characters and undecodable bytes turned into spaces and leading dots and spaces
    // removed, so that an SSID can neither leave the folder nor hide the file.
    static QString csvFileName(const QString& ssid, const QString& bssid);

    // Scale numbers of the quick report's map page for a kind, rounded half away from zero.
    static ORExportScaleValues scaleValues(int kind, const ORAdvancedExportVisualizationSettings& vis,
                                           const ORAdvancedExportTroubleSettings& trouble);

    // Where the legend goes on an exported heat map: `margin` from the right and the lower edge,
    // in the image's own (top-left) coordinates.
    static QRect legendRect(const QSize& image, const QSize& legend, int margin = 20);
};
