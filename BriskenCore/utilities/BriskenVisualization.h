#pragma once

// The shared vocabulary of the heat-map kinds: their names, which of them planning projects offer,
// the legend gradients, the preset isoline levels of quick previews and the palette that tells
// networks apart. Every function is pure and may be called from any thread.

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The kind of a heat map. Stored in settings and project files as its number, so the numbers
// never change.
enum ORVisualizationType : int {
    ORVisualizationTypeSignalLevel = 0,
    ORVisualizationTypeSNR = 1,
    ORVisualizationTypeSIR = 2,
    ORVisualizationTypeSecondarySignalLevel = 3,
    ORVisualizationTypeAPsCount = 4,
    ORVisualizationTypeNoiseLevel = 5,
    ORVisualizationTypeBandCoverage = 6,
    ORVisualizationTypePHYModeCoverage = 7,
    ORVisualizationTypeDownloadSpeed = 8,
    ORVisualizationTypeUploadSpeed = 9,
    ORVisualizationTypeTxRate = 10,
    ORVisualizationTypeIperfTCPDownloadSpeed = 11,
    ORVisualizationTypeIperfTCPUploadSpeed = 12,
    ORVisualizationTypeIperfUDPDownloadSpeed = 13,
    ORVisualizationTypeIperfUDPUploadSpeed = 14,
    ORVisualizationTypeIperfUDPJitter = 15,
    ORVisualizationTypeTroubleSNR = 16,
    ORVisualizationTypeTroubleSignalLevel = 17,
    ORVisualizationTypeTroubleNoise = 18,
    ORVisualizationTypeTroubleSIR = 19,
    ORVisualizationTypeTroubleSecondarySignalLevel = 20,
    ORVisualizationTypeTroubleDownloadSpeed = 21,
    ORVisualizationTypeTroubleUploadSpeed = 22,
};

// How many kinds there are (0 to 22).
inline constexpr int kORVisualizationTypeCount = 23;

// The user's name of a kind in the current language; nullopt for a number above 22.
std::optional<QString> visualizationNameByIndex(quint64 kind);

// Whether planning projects offer the kind (signal, SIR, secondary signal, access-point count,
// band and PHY coverage and their trouble views). False for every number without a flag.
bool visualizationEnabledInPredictive(quint64 kind);

// The legend colour scheme `legendGradientType` (0, 1 or 2) as gradient stops: the scheme's
// colours evenly spaced from 0 to 1, each with the given alpha (clamped to 0...1). Ready for
// QLinearGradient::setStops. nullopt for any other scheme.
std::optional<QGradientStops> legendGradientForType(int scheme, double alpha);

// The isoline levels of a quick preview heat map, in dBm: -95, -89, -78, -67, -55.
QList<double> previewIsolineValues();

// An opaque colour from a fixed palette of 104 distinct colours; the index wraps around.
QColor colorsForIndex(quint64 index);

// The colour with its alpha set to `alpha` (0 to 1).
inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
