#pragma once

// Drawing objects that the platform's own classes put into keyed archives of old survey
// documents: colours, Bezier paths and images. The old plan classes hold them; this program
// reads what it can of them and never writes them.

#include "BriskenCoding.h"

#include <QColor>
#include <QPainterPath>

#include <memory>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;

// An archived colour: the colour-space number with its component text ("NSRGB" for the RGB
// spaces, "NSWhite" for the grey ones) or a plain component list. A colour in a space this
// program does not know (catalogue colours, CMYK) reads as none, which draws black.
class BriskenArchivedColor : public BriskenCoding {
public:
    static std::shared_ptr<BriskenArchivedColor> initWithCoder(BriskenKeyedUnarchiver& coder);
    QString archiveClassName() const override { return QStringLiteral("NSColor"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}

    const std::optional<QColor>& color() const { return color_; }
    // The components of a colour text: numbers separated by white space, as the platform
    // writes them; none when fewer than `count` numbers can be read.
    static std::optional<QColor> colorFromComponentText(const QByteArray& text, bool grey);

private:
    std::optional<QColor> color_;
};

// An archived Bezier path. Its element list is kept in a form private to the platform that is
// not documented, so only the line width is taken; the outline itself reads as none and the
// shape that holds it is left out of the drawing (the import says so in its log).
class BriskenArchivedBezierPath : public BriskenCoding {
public:
    static std::shared_ptr<BriskenArchivedBezierPath> initWithCoder(BriskenKeyedUnarchiver& coder);
    QString archiveClassName() const override { return QStringLiteral("NSBezierPath"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}

    const std::optional<QPainterPath>& path() const { return path_; }
    double lineWidth() const { return lineWidth_; }

private:
    std::optional<QPainterPath> path_;
    double lineWidth_ = 1.0;
};

// An archived image object. Old documents store their plans as image file data under their
// own keys; an image kept only as a platform image object cannot be read and gives no map.
class BriskenArchivedImage : public BriskenCoding {
public:
    static std::shared_ptr<BriskenArchivedImage> initWithCoder(BriskenKeyedUnarchiver& coder);
    QString archiveClassName() const override { return QStringLiteral("NSImage"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}
};
