#pragma once

// How GoogleTest shows the Qt values tests compare most, in place of a dump of their bytes. Every
// test program that links the core library sees these, whatever it includes (tests/CMakeLists.txt
// puts this header before each source), so that one value prints the same in every test.
//
// Texts print quoted, as their characters, with what cannot be seen escaped (a NUL shows as \0);
// numbers print as many digits as tell them apart (4242.64 is not 4242); a colour shows its spec,
// for two colours of one hue in different specs are not equal.

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <iosfwd>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QPointF& point, std::ostream* out);
void PrintTo(const QRectF& rect, std::ostream* out);
void PrintTo(const QColor& colour, std::ostream* out);
