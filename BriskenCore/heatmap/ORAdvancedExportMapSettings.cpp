/*
 * Carries heat-map settings to a maker in two steps. The first copies what the settings records
 * decide for a kind into a configuration; the second sets that configuration on the maker. Between
 * them the caller can change the configuration, and it must supply what the settings do not cover,
 * such as the snapshot, the project and the marker switches.
 */
#include "ORAdvancedExportMapSettings.h"

#include "BriskenPredictiveProjectInterface.h"
#include "BriskenSurveyProjectInterface.h"
#include "BriskenVisualization.h"
#include "ORAdvancedExportTroubleSettings.h"
#include "ORAdvancedExportVisualizationSettings.h"
#include "ORBriskenHeatMapMaker.h"

#include <algorithm>

void ORAdvancedExportConfigureFromSettings(ORAdvancedExportMapConfiguration& c,
                                           const ORAdvancedExportVisualizationSettings& vis,
                                           const ORAdvancedExportTroubleSettings& trouble, int kind)
{
    // The kind only selects which settings are read. It is not stored in c, so the caller has to
    // set c.visualizationType to the same kind itself.
    vis.minMaxForVisualizationType(kind, &c.minValue, &c.maxValue);
    double critical = 0, good = 0;
    // For a kind without a threshold pair the call returns false and c keeps the values it had.
    // Kind 17 at its default settings gives critical -70 and acceptable -40.
    if (trouble.thresholdsForVisualizationType(kind, &critical, &good)) {
        c.troubleCriticalValue = critical;
        c.troubleAcceptableValue = good;
    }
    c.numSteps = 100;
    c.minRSSIAPsCountCovarage = vis.rssiForAPCountCoverage();
    c.minRSSIModePHYCovarage = vis.rssiForModeCoverage();
    c.minRSSIFreqBandCoverage = vis.rssiForFreqCoverage();
    c.heatmapDetailsLevel = vis.heatmapDetailsLevel();
    c.hideAreasBelowMinimum = vis.hideAreasBelowMinimum();
    c.minRSSIShowAP = vis.minRSSIShowAP();
    // A gradient type that yields no stops becomes an empty list, replacing any gradient c held
    // before.
    c.legendGradient = legendGradientForType(static_cast<int>(vis.legendGradientType()), 1).value_or(QGradientStops());
}

void ORAdvancedExportApplyConfigurationToMaker(ORBriskenHeatMapMaker& m, const ORAdvancedExportMapConfiguration& c)
{
    m.setMinValue(c.minValue);
    m.setMaxValue(c.maxValue);
    m.setTroubleCriticalValue(c.troubleCriticalValue);
    m.setTroubleAcceptableValue(c.troubleAcceptableValue);
    // Clamped before the cast, because a negative count would wrap to an enormous unsigned number
    // of steps.
    m.setNumSteps(static_cast<quint64>(std::max(0, c.numSteps)));
    m.setMinRSSIAPsCountCovarage(c.minRSSIAPsCountCovarage);
    m.setMinRSSIModePHYCovarage(c.minRSSIModePHYCovarage);
    m.setMinRSSIFreqBandCoverage(c.minRSSIFreqBandCoverage);
    m.setSelectedBSSIDsOverride(c.selectedBSSIDsOverride);
    m.setSurveySnapshot(c.surveySnapshot);
    m.setVisualizationType(static_cast<quint64>(c.visualizationType));
    // Built afresh each time and set even when there is no dictionary, so that aliases from an
    // earlier configuration do not linger in a reused maker.
    QMap<QString, QString> aliases;
    if (c.aliasDictionary) {
        for (auto it = c.aliasDictionary->constBegin(); it != c.aliasDictionary->constEnd(); ++it)
            aliases.insert(it.key(), it.value().toString());
    }
    m.setAliasDictionary(aliases);
    m.setShowAPmarkersCurrentFloor(c.showAPmarkersCurrentFloor);
    m.setShowAPmarkersOtherFloors(c.showAPmarkersOtherFloors);
    m.setHeatmapDetailsLevel(c.heatmapDetailsLevel);
    m.setLegendGradient(c.legendGradient);
    // Not taken from the configuration: the null image replaces whatever heat map was set on the
    // maker before.
    m.setHeatmapImage(QImage());
    m.setColorCoverage24GHz(c.colorCoverage24GHz);
    m.setColorCoverage5GHz(c.colorCoverage5GHz);
    m.setColorCoverage6GHz(c.colorCoverage6GHz);
    m.setIsShowPath(c.isShowPath);
    m.setIsGrayUnmesured(c.isGrayUnmesured);
    m.setHideAreasBelowMinimum(c.hideAreasBelowMinimum);
    m.setApMarkerType(c.apMarkerType);
    m.setIsShowAPTitles(c.isShowAPTitles);
    m.setIsShowAPName(c.isShowAPName);
    m.setGroupsAPMarkers(c.groupsAPMarkers);
    m.setIsShowDataBeetweenSamples(c.isShowDataBeetweenSamples);
    m.setMinRSSIShowAP(c.minRSSIShowAP);
    m.setScanMarkerType(c.scanMarkerType);
    m.setIsShowMap(c.isShowMap);
    m.setIsShowWalls(c.isShowWalls);
    // A planning map predicts through the project's own catalogues: walls that name a catalogue
    // material take its absorption, and access points without a power of their own take their
    // model's. A survey map has neither.
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveProjectInterface>(c.project);
    // Both are set to null for a project of another type and for no project at all, since the cast
    // then gives null.
    m.setWallMaterials(planning ? planning->wallMaterials() : nullptr);
    m.setRouterModels(planning ? planning->routerModels() : nullptr);
}

