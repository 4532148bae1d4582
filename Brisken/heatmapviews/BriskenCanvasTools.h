#pragma once

#include "BriskenCanvasTool.h"
#include "ORShapeEditor.h"

#include <QPoint>

#include <functional>

class ORBriskenVisualizationView;

// The pointer over the plan with its markers: a press on a marker drags it, a press on a planned
// access point's direction handle turns it, a measured point being relocated follows the pointer
// and lands on the next press, a click on a cluster's badge zooms in until the cluster falls
// apart, and any other click is answered by `clicked` (a click left unanswered opens the
// canvas's menu there). The tools of the survey and planning workspace are made from it; a
// canvas nobody hands a tool uses it as it is, answering clicks through its delegate.
class BriskenPlanPointerTool : public BriskenCanvasTool {
public:
    explicit BriskenPlanPointerTool(ORBriskenVisualizationView& canvas)
        : canvas_(canvas)
    {
    }

    void deactivate() override;
    bool press(QMouseEvent& event, const QPointF& view) override;
    bool move(QMouseEvent& event, const QPointF& view) override;
    bool release(QMouseEvent& event, const QPointF& view) override;
    bool key(QKeyEvent& event) override;
    std::optional<Qt::CursorShape> cursor(const QPointF& view) const override;
    QMenu* contextMenu(const QPointF& view) override;

protected:
    // A click at a map point (a hit marker's own point when `onMarker`); true when it was taken,
    // false to open the canvas's menu there.
    virtual bool clicked(const QPointF& mapPoint, bool onMarker);

    ORBriskenVisualizationView& canvas_;

private:
    bool dropRelocatedPoint();
    bool finishMarkerDrag(bool click, bool pressed);
    bool zoomIntoCluster(QMouseEvent& event, const QPointF& view);
    void answerClick(QMouseEvent& event, const QPointF& view);
};

// Editing polygons with the canvas's shape editor (select, draw point by point, rectangle):
// every primary-button gesture goes to the editor, a secondary click closes the polygon being
// drawn or opens the shape's menu. Keys go to `keys` (the workspace's shape commands) when set.
class BriskenShapeToolBase : public BriskenCanvasTool {
public:
    BriskenShapeToolBase(ORBriskenVisualizationView& canvas, ORShapeEditor& editor)
        : canvas_(canvas)
        , editor_(editor)
    {
    }

    std::function<bool(QKeyEvent& event)> keys;

    void deactivate() override;
    bool press(QMouseEvent& event, const QPointF& view) override;
    bool move(QMouseEvent& event, const QPointF& view) override;
    bool release(QMouseEvent& event, const QPointF& view) override;
    bool key(QKeyEvent& event) override;
    QMenu* contextMenu(const QPointF& view) override;

    // Which of the zone's shape lists this tool edits.
    virtual ORShapeEditor::Target target() const = 0;

protected:
    // The editor is on and works on this tool's list.
    bool isEditing() const;

    ORBriskenVisualizationView& canvas_;
    ORShapeEditor& editor_;
};

// The heat-map area of the zone (its crop paths).
class BriskenShapeEditTool : public BriskenShapeToolBase {
public:
    using BriskenShapeToolBase::BriskenShapeToolBase;
    ORShapeEditor::Target target() const override { return ORShapeEditor::Target::CropPaths; }
};

// The cut-outs of the zone's floor slab.
class BriskenCutoutEditTool : public BriskenShapeToolBase {
public:
    using BriskenShapeToolBase::BriskenShapeToolBase;
    ORShapeEditor::Target target() const override { return ORShapeEditor::Target::FloorCutouts; }
};
