#pragma once

#include <QString>
#include <QStringList>

// The name a rename ends with: the typed text trimmed of blanks and tabs; when it differs from
// the current name other than by case and another name holds it (case ignored), the numbered
// variant "Name (2)" is offered and must be accepted. Null when the rename is refused (empty,
// or the offer declined).
QString getInfoAcceptedName(const QString& typed, const QString& current, const QStringList& otherNames);
QString getInfoTrimmed(const QString& typed);

#include "ORWallMaterial.h"
#include "ORWallMaterials.h"

// The materials a floor slab may take: those made for slabs, else the wall materials, by name.
QList<ORWallMaterialPtr> getInfoFloorMaterials(const std::shared_ptr<ORWallMaterials>& catalogue);
// The first of `materials` within 0.01 of the absorption and 0.001 of the reflection, else "Custom".
QString getInfoMaterialName(const QList<ORWallMaterialPtr>& materials, double absorption, double reflection);
