#pragma once

#include "ORAdvancedExportMapMaker.h"

class ORAdvancedExportTroubleSettings;
class ORAdvancedExportVisualizationSettings;
class ORBriskenHeatMapMaker;

// The part of a map's configuration that the two settings records decide for one kind: the scale
// bounds (the stored range of a gradient kind), the troubleshooting pair, 100 steps, the three
// coverage thresholds, the detail level, hiding below the minimum, the access-point threshold and
// the legend gradient. The report and the heat-map canvas both start their builds from it.
void ORAdvancedExportConfigureFromSettings(ORAdvancedExportMapConfiguration& configuration,
                                           const ORAdvancedExportVisualizationSettings& visualization,
                                           const ORAdvancedExportTroubleSettings& trouble, int kind);

// Sets every property of the configuration on the maker (a planning project's catalogues
// included). Call it on the thread that starts the build, before the start.
void ORAdvancedExportApplyConfigurationToMaker(ORBriskenHeatMapMaker& maker,
                                               const ORAdvancedExportMapConfiguration& configuration);
