#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class ORAdvancedExportTroubleSettings;
class ORAdvancedExportVisualizationSettings;

// How the legend shows one heat-map kind.
struct BriskenLegendKind {
    enum Shape { None, ColourBar, APCount, Bands, PHYModes, Troubleshooting };
    Shape shape = None;
    // Stored value × factor = the value the legend prints (bit/s to Mbps, seconds to ms).
    double factor = 1;
    QString unit;
    // Low values are good: the bar is mirrored and its thumbs swapped.
    bool reversed = false;
};
BriskenLegendKind BriskenLegendKindForVisualizationType(quint64 kind);

// The troubleshooting class of a value: 0 critical, 1 warning, 2 good, −1 when it does not
// compare. The comparisons run critical first, so thresholds in the wrong order still classify.
int BriskenTroubleshootingClass(quint64 kind, double value, double critical, double good);
// The class of the value under the pointer for kinds 16..22 (none counts as −96 dB(m) or 0 bit/s;
// speeds arrive in Mbps).
int BriskenTroubleshootingClassForValue(quint64 kind, std::optional<double> value,
                                        const ORAdvancedExportTroubleSettings& trouble);

// The left edge of the value marker on a bar starting at barX and barWidth wide; none for a range
// that is empty, negative or not finite. A value outside the range sits at the nearer end.
std::optional<double> BriskenLegendMarkerX(double minimum, double maximum, double value, double barX, double barWidth);
// Where the label colour is read from the gradient (0..1), mirrored for reversed kinds.
double BriskenLegendColourLocation(double minimum, double maximum, double value, bool reversed);
// The highlighted access-point count cell; −1 for none.
int BriskenAPCountCell(int count);
// "−60 dBm", or "1.25 ms" for jitter.
QString BriskenLegendValueText(quint64 kind, double value);
// The planning preview's level (0 weakest to 4 strongest) as a signal range, "Good from −67 dBm
// to −55 dBm"; empty for any other level.
QString BriskenPreviewLevelDescription(int level);

// The colour bar of a continuous kind; values printed when some network is selected.
// Every legend is laid out in `size` points; `pixelRatio` pixels a point (the image carries it as
// its device pixel ratio) make it finer for a picture larger than the screen.
QImage BriskenColourBarLegendImage(int legendType, const QSize& size, double minimum, double maximum,
                                   std::optional<double> current, const QString& unit, bool reversed,
                                   const QColor& thumbColour, bool showValues, double pixelRatio = 1.0);
QImage BriskenAPCountLegendImage(const QSize& size, int count, double pixelRatio = 1.0);
QImage BriskenTroubleshootingLegendImage(const QSize& size, int highlightedClass, double pixelRatio = 1.0);
QImage BriskenBandLegendImage(const QSize& size, const QStringList& highlightedBands, double pixelRatio = 1.0);
QImage BriskenPHYModeLegendImage(const QSize& size, const QList<int>& highlightedModes, double pixelRatio = 1.0);

// The legend of a kind from the settings records; a null image for a kind above 22. `current` is
// the value under the pointer in the legend's unit (or the count for kind 4).
QImage BriskenLegendImageForVisualizationType(quint64 kind, const ORAdvancedExportVisualizationSettings& visualization,
                                              const ORAdvancedExportTroubleSettings& trouble, const QSize& size,
                                              std::optional<double> current, bool showValues, double pixelRatio = 1.0);

inline const QColor BriskenLegendThumbColour{235, 235, 240};
inline const QColor BriskenLegendHighlightColour{10, 132, 255};

// One button of the legend-scheme switch: the scheme's colours in a rounded bar of `barSize`
// centred in `buttonSize`, ringed in the accent colour when selected.
QImage BriskenLegendSwitchButtonImage(const QSize& buttonSize, int legendType, const QSize& barSize, bool selected);
