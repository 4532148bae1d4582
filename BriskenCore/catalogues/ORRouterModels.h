#pragma once

#include "BriskenCoding.h"
#include "BriskenError.h"
#include "ORRouterModel.h"
#include "ORRouterVendor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class ORRouterModels;

using ORRouterModelsPtr = std::shared_ptr<ORRouterModels>;

// The router-model catalogue "RouterModels.json": vendors with their access-point models. The
// file is plain JSON or scrambled with the catalogue scrambler; both are read, and the catalogue
// always reaches disk scrambled. It keeps the bytes it was read from, so writing and archiving
// give back exactly the catalogue that was read. Immutable once made.
class ORRouterModels : public BriskenCoding {
public:
    // Oldest "JsonVersion" accepted.
    static constexpr quint64 kMinimumVersion = 7;
    static inline const QString kFileName = QStringLiteral("RouterModels.json");
    // The shipped catalogue.
    static inline const QString kResourcePath = QStringLiteral(":/catalogues/RouterModels.json");

    // None for empty bytes, bytes that are neither JSON nor scrambled JSON (logged), a version
    // below 7, a missing or wrongly typed "Vendor" list, or no readable vendor.
    static ORRouterModelsPtr initWithData(const QByteArray& data);
    // None when the file cannot be read.
    static ORRouterModelsPtr initWithContestOfFile(const QString& path);

    // Writes the kept bytes atomically, scrambled when they were read plain; false without an
    // error when there are no bytes, false with the file system's error otherwise.
    bool writeToFileAtPath(const QString& path, BriskenError* error) const;

    // The first model with that id, vendors and their models in catalogue order; none if absent.
    ORRouterModelPtr modelForId(quint64 modelId) const;
    ORRouterVendorPtr vendorForModelId(quint64 modelId) const;
    QList<ORRouterVendorPtr> vendors() const { return vendors_; }
    quint64 version() const { return version_; }
    QByteArray originalData() const { return originalData_; }

    // Archived as the kept bytes under "data"; decoding passes them through initWithData.
    QString archiveClassName() const override { return QStringLiteral("ORRouterModels"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static ORRouterModelsPtr initWithCoder(BriskenKeyedUnarchiver& coder);

private:
    QByteArray originalData_;
    QList<ORRouterVendorPtr> vendors_;
    quint64 version_ = 0;
};
