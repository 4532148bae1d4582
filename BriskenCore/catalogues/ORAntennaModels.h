#pragma once

#include "BriskenError.h"
#include "ORAntennaModel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class ORAntennaModels;
using ORAntennaModelsPtr = std::shared_ptr<ORAntennaModels>;

// A collection of antenna models filed by vendor: the program's built-in antenna catalogue, an
// imported antenna file, or a planning project's registry of the antennas its access points
// use. The empty text stands for "no vendor". Safe to use from several threads.
class ORAntennaModels {
public:
    // Longest vendor or antenna name kept; longer ones are cut to one less and end with "…".
    static constexpr int kMaxNameLength = 32;

    ORAntennaModels() = default;
    static ORAntennaModelsPtr create();

    // A catalogue from JSON bytes ({"JsonVersion", "Vendor": [{"Name", "Model": [...]}]}); none
    // (logged) when the bytes are not a JSON object, none without "Vendor". Antennas that are not
    // objects or lack a pattern are left out; a catalogue without antennas is still a catalogue.
    static ORAntennaModelsPtr initWithData(const QByteArray& data);
    // The same from a file, remembered as fileName(); none when the file cannot be read.
    static ORAntennaModelsPtr initWithContestOfFile(const QString& path);
    // The shipped catalogue ":/catalogues/AntennaModels.json", read once; an empty catalogue
    // when it cannot be read.
    static ORAntennaModelsPtr dafaultAntennaModels();

    // {"JsonVersion": 1, "Vendor": [...]}, models without their "Vendor" key.
    QByteArray jsonData() const;
    // Writes jsonData() atomically; false with the error (logged) when that fails.
    bool writeToFile(const QString& path, BriskenError* error) const;
    // Writes to fileName(); false when there is none.
    bool save(BriskenError* error = nullptr) const;

    QString fileName() const;
    qint64 version() const;

    // Every model, vendor by vendor (vendors in name order), each vendor's models in order.
    QList<ORAntennaModelPtr> allModels() const;
    QStringList allVendors() const;
    // A null or empty vendor gives the models without vendor.
    QList<ORAntennaModelPtr> modelsForVendor(const QString& vendor) const;
    // The first model of the vendor with exactly that name; a null name finds the first model
    // without a name.
    ORAntennaModelPtr modelForVendorName(const QString& vendor, const QString& name) const;

    bool containsModel(const ORAntennaModelPtr& model) const;
    // The collection's own model equal to the given one, or none.
    ORAntennaModelPtr modelEqualsModel(const ORAntennaModelPtr& model) const;
    // Removes every model equal to the given one from its vendor's list; false when none was.
    bool removeModel(const ORAntennaModelPtr& model);
    // Files the model and answers the instance to use from now on: the stored equal model, the
    // stored model of the same pattern and gain under the (uniquely numbered) name, or the given
    // model itself, renamed to a name unique among its vendor's antennas ("Name (2)", ...).
    ORAntennaModelPtr addModel(const ORAntennaModelPtr& model);

private:
    static QString vendorKey(const QString& vendor);
    ORAntennaModelPtr equalModelLocked(const ORAntennaModel* model) const;

    mutable std::mutex mutex_;
    QMap<QString, QList<ORAntennaModelPtr>> vendorsDictionary_;
    QString fileName_;
    qint64 version_ = 0;
};
