#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

// One entry of a planning project's wall-material catalogue as the zone reads it when walls are
// added: which wall types the material suits and its attenuation.
struct BriskenWallMaterialEntry {
    qint64 materialId = 0;
    QList<quint64> types;
    double reflection = 0;
    double absorption = 0;
};

// What the zone asks of the project's wall-material catalogue. The catalogue itself belongs to
// the planning project; a zone without one matches nothing.
class BriskenWallMaterialCatalog {
public:
    virtual ~BriskenWallMaterialCatalog() = default;
    virtual std::optional<BriskenWallMaterialEntry> materialForId(qint64 materialId) const = 0;
    // The materials suited to a wall type, in catalogue order.
    virtual QList<BriskenWallMaterialEntry> materialsForType(quint64 type) const = 0;
};
