/*
 * Keeps antenna models in lists filed by vendor name, and reads and writes such a collection as
 * JSON. Loading runs from a path through initWithContestOfFile() to initWithData(), which fills
 * the map directly; models that arrive later go through addModel(), which settles duplicates and
 * clashing names. Saving goes from the remembered path through writeToFile() and jsonData() back
 * to the same JSON layout. One mutex guards the map, and the lists hold shared pointers, so a
 * caller gets the filed antenna itself and not a copy.
 */
#include "ORAntennaModels.h"

#include "BriskenNames.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
const QString kJsonVersionKey = QStringLiteral("JsonVersion");
const QString kCatalogueVendorKey = QStringLiteral("Vendor");
const QString kCatalogueNameKey = QStringLiteral("Name");
const QString kModelKey = QStringLiteral("Model");
const QString kResourcePath = QStringLiteral(":/catalogues/AntennaModels.json");

// Vendor and antenna names are kept short enough for menus: 31 units and an ellipsis.
QString shortened(const QString& text)
{
    if (text.size() <= ORAntennaModels::kMaxNameLength)
        return text;
    return leftWithoutSplittingSurrogates(text, ORAntennaModels::kMaxNameLength - 1) + QChar(0x2026);
}
} // namespace

ORAntennaModelsPtr ORAntennaModels::create()
{
    return std::make_shared<ORAntennaModels>();
}

QString ORAntennaModels::vendorKey(const QString& vendor)
{
    return vendor.isNull() ? QString("") : vendor;
}

ORAntennaModelsPtr ORAntennaModels::initWithData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // A failed parse gives a null document, so this one test covers broken JSON and valid JSON of
    // another kind, such as an array; parseError tells the two apart.
    if (!document.isObject()) {
        const QString message = parseError.error != QJsonParseError::NoError
            ? parseError.errorString()
            : QStringLiteral("the antenna catalogue is not a JSON object");
        std::fprintf(stderr, "ORAntennaModels::initWithData: %s\n", qPrintable(message));
        return nullptr;
    }
    const QJsonObject root = document.object();
    const QJsonValue vendors = root.value(kCatalogueVendorKey);
    if (!vendors.isArray())
        return nullptr;
    auto catalogue = create();
    catalogue->version_ = ORCatalogueSupport::integerValue(root.value(kJsonVersionKey)).value_or(0);
    for (const QJsonValue& vendorValue : vendors.toArray()) {
        if (!vendorValue.isObject())
            continue;
        const QJsonObject vendor = vendorValue.toObject();
        const QString vendorName = ORCatalogueSupport::stringValue(vendor.value(kCatalogueNameKey)).value_or(QString(""));
        // The subscript creates the list at once, so a vendor without usable models still counts
        // as a vendor, and two entries with the same name fill one list.
        QList<ORAntennaModelPtr>& list = catalogue->vendorsDictionary_[vendorName];
        const QJsonValue models = vendor.value(kModelKey);
        if (!models.isArray())
            continue;
        for (const QJsonValue& modelValue : models.toArray()) {
            auto model = ORAntennaModel::antennaModelWithDataDictionary(modelValue);
            if (!model || !model->horizontalDiagramValues() || !model->verticalDiagramValues())
                continue;
            // The map key wins over any "Vendor" text in the antenna object: equalModelLocked()
            // and removeModel() look in the list of the model's own vendor and would miss a model
            // whose vendor differs from its key.
            model->setVendor(vendorName);
            list.append(model);
        }
    }
    return catalogue;
}

ORAntennaModelsPtr ORAntennaModels::initWithContestOfFile(const QString& path)
{
    const auto data = ORCatalogueSupport::readFile(path, "ORAntennaModels::initWithContestOfFile");
    if (!data)
        return nullptr;
    auto catalogue = initWithData(*data);
    if (catalogue) {
        std::lock_guard<std::mutex> lock(catalogue->mutex_);
        catalogue->fileName_ = path;
    }
    return catalogue;
}

ORAntennaModelsPtr ORAntennaModels::dafaultAntennaModels()
{
    // The local static runs the lambda once, even when several threads make the first call, and
    // later calls get the same shared object.
    static const ORAntennaModelsPtr catalogue = [] {
        auto read = initWithContestOfFile(kResourcePath);
        if (!read) {
            std::fprintf(stderr, "ORAntennaModels::dafaultAntennaModels: the built-in antenna catalogue cannot be read\n");
            read = create();
        }
        // The shipped catalogue is not a file the program may write back.
        std::lock_guard<std::mutex> lock(read->mutex_);
        // With no file name, save() returns false before it writes; writeToFile() with an explicit
        // path still works.
        read->fileName_.clear();
        return read;
    }();
    return catalogue;
}

QByteArray ORAntennaModels::jsonData() const
{
    QJsonArray vendors;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = vendorsDictionary_.cbegin(); it != vendorsDictionary_.cend(); ++it) {
            QJsonArray models;
            for (const auto& model : it.value()) {
                QJsonObject object = model->dataDictionary();
                // The enclosing vendor object carries the name, and initWithData() sets it on each
                // model again when the text is read back.
                object.remove(QStringLiteral("Vendor"));
                models.append(object);
            }
            QJsonObject vendor;
            vendor.insert(kCatalogueNameKey, it.key());
            vendor.insert(kModelKey, models);
            vendors.append(vendor);
        }
    }
    QJsonObject root;
    root.insert(kJsonVersionKey, 1);
    root.insert(kCatalogueVendorKey, vendors);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ORAntennaModels::writeToFile(const QString& path, BriskenError* error) const
{
    BriskenError local;
    if (!ORCatalogueSupport::writeFileAtomically(path, jsonData(), &local)) {
        std::fprintf(stderr, "ORAntennaModels::writeToFile: %s\n", qPrintable(local.message));
        if (error)
            *error = local;
        return false;
    }
    return true;
}

bool ORAntennaModels::save(BriskenError* error) const
{
    // fileName() releases the mutex before writeToFile() has jsonData() take it again; holding it
    // across that call would deadlock, as std::mutex is not recursive.
    const QString path = fileName();
    if (path.isEmpty())
        return false;
    return writeToFile(path, error);
}

QString ORAntennaModels::fileName() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fileName_;
}

qint64 ORAntennaModels::version() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

QList<ORAntennaModelPtr> ORAntennaModels::allModels() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QList<ORAntennaModelPtr> result;
    for (const auto& list : vendorsDictionary_)
        result.append(list);
    return result;
}

QStringList ORAntennaModels::allVendors() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return vendorsDictionary_.keys();
}

QList<ORAntennaModelPtr> ORAntennaModels::modelsForVendor(const QString& vendor) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return vendorsDictionary_.value(vendorKey(vendor));
}

ORAntennaModelPtr ORAntennaModels::modelForVendorName(const QString& vendor, const QString& name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& model : vendorsDictionary_.value(vendorKey(vendor))) {
        const QString modelName = model->name();
        // Qt compares a null and an empty text as equal, so the isNull() tests keep an unnamed
        // model apart from one named with the empty text.
        if (name.isNull() ? modelName.isNull() : (!modelName.isNull() && modelName == name))
            return model;
    }
    return nullptr;
}

// The caller must hold mutex_. Only the list of the model's own vendor is searched, and the first
// match within the tolerances of isEqual() wins: a stored gain of 5.00 answers for 5.005.
ORAntennaModelPtr ORAntennaModels::equalModelLocked(const ORAntennaModel* model) const
{
    for (const auto& stored : vendorsDictionary_.value(vendorKey(model->vendor()))) {
        if (stored->isEqual(model))
            return stored;
    }
    return nullptr;
}

bool ORAntennaModels::containsModel(const ORAntennaModelPtr& model) const
{
    return modelEqualsModel(model) != nullptr;
}

ORAntennaModelPtr ORAntennaModels::modelEqualsModel(const ORAntennaModelPtr& model) const
{
    if (!model)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return equalModelLocked(model.get());
}

bool ORAntennaModels::removeModel(const ORAntennaModelPtr& model)
{
    if (!model)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const QString key = vendorKey(model->vendor());
    auto found = vendorsDictionary_.find(key);
    if (found == vendorsDictionary_.end())
        return false;
    // The vendor's key stays when its list becomes empty, so allVendors() still names it and
    // jsonData() writes it with no models.
    const qsizetype removed = found->removeIf([&](const ORAntennaModelPtr& stored) { return stored->isEqual(model.get()); });
    return removed > 0;
}

ORAntennaModelPtr ORAntennaModels::addModel(const ORAntennaModelPtr& model)
{
    if (!model)
        return nullptr;
    // Cut long texts first, so that the equality test below sees the names as they are filed.
    const QString vendor = model->vendor();
    // The caller's object itself is changed, even when a stored model is returned in its place.
    if (!vendor.isNull() && vendor.size() > kMaxNameLength)
        model->setVendor(shortened(vendor));
    const QString name = model->name();
    if (!name.isNull() && name.size() > kMaxNameLength)
        model->setName(shortened(name));

    // Held from the equality test to the append, so two threads adding equal antennas cannot both
    // file theirs.
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto stored = equalModelLocked(model.get()))
        return stored;
    const QString key = vendorKey(model->vendor());
    QList<ORAntennaModelPtr>& list = vendorsDictionary_[key];
    QStringList samePattern;
    QStringList others;
    for (const auto& stored : list) {
        // Gains must match exactly here, without the tolerance of isEqual(). Models that differ in
        // pattern or gain put their names in others, the names the new one must avoid.
        const bool same = ORAntennaModel::isEqualDiagrams(stored->horizontalDiagramValues(), model->horizontalDiagramValues())
            && ORAntennaModel::isEqualDiagrams(stored->verticalDiagramValues(), model->verticalDiagramValues())
            && stored->gain() == model->gain();
        (same ? samePattern : others).append(stored->name());
    }
    const QString unique = uniqueNameForNameWithNamesArrayStartWithMaxLen(model->name(), others, false, true, 2, 0);
    // Numbering can lead to an antenna filed earlier. With "Panel" of another pattern and "Panel
    // (2)" of this pattern and gain in the list, adding "Panel" gives "Panel (2)", and the stored
    // one is returned instead of a third entry being made.
    if (samePattern.contains(unique)) {
        for (const auto& stored : list) {
            if (stored->name() == unique)
                return stored;
        }
    }
    model->setName(unique);
    list.append(model);
    return model;
}
