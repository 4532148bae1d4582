#pragma once

#include "controls/ORMidAlignedTextLayer.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

// One painted layer of the heat-map canvas. Layers are kept between paints and only reshaped by
// the layout pass; a paint composes them back to front by z. Coordinates: `bounds`, `path`, `clip`
// and the sublayers are in the layer's own space, which `transform` maps into its parent's.
struct BriskenCanvasLayer {
    enum class Kind { Shape, Image, Text, Group };

    QString name;
    Kind kind = Kind::Shape;
    double z = 0;
    bool hidden = false;
    double opacity = 1;
    QTransform transform;
    QRectF bounds;
    // Fills `bounds` (inside the clip) under the content; invalid for none.
    QColor background;
    // Only what lies inside is painted (a mask layer of the described platform).
    std::optional<QPainterPath> clip;
    // Shape layers.
    QPainterPath path;
    QBrush fill = Qt::NoBrush;
    QPen stroke = Qt::NoPen;
    double shadowOpacity = 0;
    double shadowRadius = 3;
    // A shape of many small discs (the measured points), which `path` holds as well: painted from
    // a few prepared stamps of one disc, thousands of times cheaper than filling the joined path.
    struct Disc {
        QPointF centre;
        double radius = 0;
        bool operator==(const Disc&) const = default;
    };
    std::vector<Disc> discs;
    // Image layers: the image stretched over `bounds`; smooth when magnified.
    QImage image;
    bool smooth = true;
    // Text layers: a disc of `background` (rounded by `cornerRadius`) with the text in it.
    std::shared_ptr<ORMidAlignedTextLayer> text;
    double cornerRadius = 0;
    std::vector<BriskenCanvasLayer> sublayers;
    // Composed once into an image of its own space (`cacheScale` pixels per unit over `bounds`)
    // and laid down scaled by every paint; whoever changes the content drops `cache`.
    bool rasterize = false;
    double cacheScale = 1;
    mutable std::shared_ptr<const QImage> cache;

    BriskenCanvasLayer() = default;
    BriskenCanvasLayer(QString layerName, Kind layerKind, double zPosition = 0)
        : name(std::move(layerName))
        , kind(layerKind)
        , z(zPosition)
    {
    }

    BriskenCanvasLayer* find(const QString& layerName);
    const BriskenCanvasLayer* find(const QString& layerName) const;
    // The sublayers in paint order (stable by z).
    std::vector<const BriskenCanvasLayer*> ordered() const;
    // Paints the layer and its sublayers with the painter's current transform as the parent's
    // space. A group below full opacity is composed offscreen first, so overlapping sublayers do
    // not show through each other.
    void paint(QPainter& painter) const;
    // The picture `cache` holds for a rasterized layer, and its size in pixels. Reads only the
    // layer and its sublayers, so that a copy can be composed on another thread.
    QSize picturePixels() const;
    QImage composePicture(QPainter::RenderHints hints) const;
    // A copy that shares no outline with this layer. Painting a path fills caches inside the
    // path's shared data (the painter's vector form of it, its bounds), so two threads painting
    // plain copies of one path write the same memory: a copy meant for another thread must be
    // this one.
    BriskenCanvasLayer detachedCopy() const;
    // Whether the layer or a sublayer is a text layer: text objects are shared between copies,
    // so such a layer is only composed on the GUI thread.
    bool holdsText() const;

private:
    void paintContent(QPainter& painter) const;
    // Paints `discs` from stamps; false where the painter's transform turns or stretches them.
    bool paintDiscs(QPainter& painter) const;
    // Where the layer can paint, in its own space (none when unknown).
    std::optional<QRectF> extent() const;
};

// The canvas's retained layers: a root group in view coordinates.
class BriskenCanvasLayerTree {
public:
    BriskenCanvasLayer& root() { return root_; }
    const BriskenCanvasLayer& root() const { return root_; }
    BriskenCanvasLayer* find(const QString& name) { return root_.find(name); }
    const BriskenCanvasLayer* find(const QString& name) const { return root_.find(name); }
    // Appends a layer to the root and answers it.
    BriskenCanvasLayer& add(BriskenCanvasLayer layer);
    // Removes every root layer whose name starts with the prefix.
    void removeWithPrefix(const QString& prefix);
    // Names of the visible root layers in paint order (for tests and the bench).
    QStringList visibleNames() const;
    void paint(QPainter& painter) const { root_.paint(painter); }

private:
    BriskenCanvasLayer root_ { QStringLiteral("root"), BriskenCanvasLayer::Kind::Group };
};
