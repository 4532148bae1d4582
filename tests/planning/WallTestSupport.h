#pragma once

#include "BriskenWall.h"

#include <QPointF>
#include <QString>

namespace planning_wall_test {

// A wall between two points of its own, with the values the inspector shows.
inline BriskenWallPtr makeWall(QPointF a, QPointF b, double width, quint64 type = BriskenWall::TypeWall,
                               qint64 material = 0, double absorption = 2.5, double reflection = 0.3,
                               const QString& color = QStringLiteral("#FF5C5C5C"))
{
    auto w = BriskenWall::createBetween(a, b, width, type);
    w->setMaterial(material);
    w->setAbsorption(absorption);
    w->setReflection(reflection);
    w->setColor(color);
    w->setName(QStringLiteral("Wall 7"));
    return w;
}

}
