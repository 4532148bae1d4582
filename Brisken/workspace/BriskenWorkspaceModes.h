#pragma once

#include <QtGlobal>

// What the canvas shows and what a click on it does: measuring or placing access points over the
// plan, or the heat map of the chosen kind with its information pop-ups.
enum class BriskenCanvasMode : quint64 { Editing = 0, Heatmap = 1 };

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
