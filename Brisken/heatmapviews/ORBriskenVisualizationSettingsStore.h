#pragma once

#include <QtGlobal>

#include <optional>

class QVariant;

// The canvas's display switches, with the values a canvas starts from.
struct ORBriskenVisualizationDisplaySettings {
    bool isShowPath = true;
    quint64 scanMarkerType = 1;
    quint64 apMarkerType = 0;
    bool isMultifloorAPPlacement = false;
    bool isGrayUnmesured = true;
    bool isShowDataBeetweenSamples = true;
    double minRSSIShowAP = 0;
    bool isShowAPTitles = true;
    bool isShowAPName = true;
    bool isShowAPIcon = true;
    bool isShowAPOtherLevelIcon = true;
    bool showAPmarkersOtherFloors = true;
    bool showAPmarkersCurrentFloor = true;
    bool showPreviewHeatmap = true;
    quint64 previewPaletteType = 0;
};

// Where the canvas keeps its display switches: each under its own key of the user defaults, read
// when a canvas is made and written by the canvas's setters.
class ORBriskenVisualizationSettingsStore {
public:
    enum Setting {
        ShowPath,
        ScanMarkerType,
        APMarkerType,
        MultifloorAPPlacement,
        GrayUnmeasured,
        DataBetweenSamples,
        MinRSSIShowAP,
        ShowAPTitles,
        ShowAPName,
        ShowAPIcon,
        ShowAPOtherLevelIcon,
        APMarkersOtherFloors,
        APMarkersCurrentFloor,
        PreviewHeatmap,
        PreviewPalette,
    };

    static void write(Setting setting, const QVariant& value);
    // Lays what is stored over `settings`: a switch never stored keeps its value; the marker size
    // and the weakest signal shown have stored defaults. The preview switches are left alone (the
    // canvas applies them through its setters).
    static void readInto(ORBriskenVisualizationDisplaySettings& settings);
    // The plan's own switches (shared with the wall editor).
    static bool storedShowWalls();
    static std::optional<bool> storedShowMap(bool fallback);
    static std::optional<bool> storedPreviewHeatmap(bool fallback);
    static std::optional<quint64> storedPreviewPalette();
};
