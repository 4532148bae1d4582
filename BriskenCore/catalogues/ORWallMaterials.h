#pragma once

#include "BriskenCoding.h"
#include "BriskenError.h"
#include "BriskenWallMaterialCatalog.h"
#include "ORWallMaterial.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class ORWallMaterials;

using ORWallMaterialsPtr = std::shared_ptr<ORWallMaterials>;

// The wall-material catalogue "WallMaterials.json": the materials walls, doors, windows, racks
// and floor slabs can be made of. Plain or scrambled JSON is read; the catalogue is written back
// exactly as it was read. Immutable once made.
//
// Zones match wall materials through BriskenWallMaterialCatalog; wallCatalog() is this
// catalogue seen through that interface.
class ORWallMaterials : public BriskenCoding {
public:
    static inline const QString kFileName = QStringLiteral("WallMaterials.json");
    static inline const QString kResourcePath = QStringLiteral(":/catalogues/WallMaterials.json");

    ORWallMaterials();
    ~ORWallMaterials() override;

    // None for empty bytes, bytes that are neither JSON nor scrambled JSON (logged), a missing or
    // wrongly typed "Material" list, or no readable material.
    static ORWallMaterialsPtr initWithData(const QByteArray& data);
    static ORWallMaterialsPtr initWithContestOfFile(const QString& path);
    // Writes the kept bytes unchanged and atomically; false without an error when there are none.
    bool writeToFileAtPath(const QString& path, BriskenError* error) const;

    // The first material with the id, or none.
    ORWallMaterialPtr materialForId(quint64 materialId) const;
    // The materials suited to the wall kind, in catalogue order.
    QList<ORWallMaterialPtr> materialsForType(quint64 type) const;
    QList<ORWallMaterialPtr> materials() const { return materials_; }
    quint64 version() const { return version_; }
    quint64 versionWithoutConfirmation() const { return versionWithoutConfirmation_; }
    QByteArray originalData() const { return originalData_; }

    // This catalogue as the zone's material interface; lives as long as the catalogue.
    const BriskenWallMaterialCatalog& wallCatalog() const;
    // The same, sharing ownership of the catalogue (none for none).
    static std::shared_ptr<const BriskenWallMaterialCatalog> wallCatalogOf(const ORWallMaterialsPtr& materials);
    // The entry the zone reads for a material.
    static BriskenWallMaterialEntry entryForMaterial(const ORWallMaterial& material);

    QString archiveClassName() const override { return QStringLiteral("ORWallMaterials"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static ORWallMaterialsPtr initWithCoder(BriskenKeyedUnarchiver& coder);

private:
    class Catalog;

    QByteArray originalData_;
    QList<ORWallMaterialPtr> materials_;
    quint64 version_ = 0;
    quint64 versionWithoutConfirmation_ = 0;
    std::unique_ptr<Catalog> catalog_;
};
