#pragma once

#include <QtGlobal>

// What the canvas shows and what a click on it does: measuring or placing access points over the
// plan, or the heat map of the chosen kind with its information pop-ups.
enum class BriskenCanvasMode : quint64 { Editing = 0, Heatmap = 1 };

// Which shape list of the active zone the canvas's shape editor works on, if any.
enum class BriskenShapeEditing { None, HeatmapArea, Cutouts };

// What the pointer and the keys do on the canvas: one tool at a time, chosen by the workspace
// document from the mode, the snapshot shown and the shape being edited.
enum class BriskenCanvasToolKind {
    Measure, // a survey in editing mode: a click measures there
    Inspect, // a heat map: a click shows what was measured or predicted there
    Placement, // a plan in editing mode: access points are added, moved and turned
    ShapeEditing, // the heat-map area
    CutoutEditing, // the cut-outs of the floor slab
};

// The inputs a survey heat map or a prediction is made from. Every edit of one reports it to the
// workspace document, which brings the map, the preview, the data scale and the lists up to date.
enum class BriskenHeatmapInput {
    Walls,
    ZoneHeight,
    Slab, // thickness, absorption, reflection
    Cutouts, // a slab's cut-outs or a zone's heat-map area
    AccessPoints, // planned radios moved, turned, edited, added or removed
    Networks, // networks ticked or unticked
    Levels, // levels moved in the stack or aligned
    Kind, // the visualization kind shown
};

// Whose history the Edit menu and the footer's undo and redo step through.
enum class BriskenUndoOwner { Snapshot, Shapes, Alignment };
