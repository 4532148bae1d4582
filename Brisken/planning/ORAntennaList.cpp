/*
 * Builds the rows of an antenna table and carries out the changes made to it: import, rename,
 * removal and recents. The project's models live in a shared ORAntennaModels object, while recents
 * are kept here as names and written to the user defaults after each change. A rename may take two
 * steps: when rename reports an equal antenna, the renamed one is already out of the list, and the
 * caller must finish with dropRenamed or restoreRenamed. Wherever radios lose their antenna,
 * giveAntenna sets the replacement together with its direction type.
 */
#include "ORAntennaList.h"

#include "BriskenDefaults.h"
#include "BriskenNames.h"
#include "ORPredictiveWrapper.h"

#include <QCollator>
#include <QStringDecoder>

#include <algorithm>

namespace {

bool antennaListReversed = false;
bool antennaListRecentsFirst = true;

bool antennaMatchesSearch(const ORAntennaModelPtr& antenna, const QString& search)
{
    return search.isEmpty() || antenna->uiName().contains(search, Qt::CaseInsensitive);
}

} // namespace

ORAntennaList::ORAntennaList(ORAntennaModelsPtr imported)
    : imported_(imported ? std::move(imported) : ORAntennaModels::create())
{
    // Stored entries that are not strings are skipped, and anything past the limit is ignored.
    for (const QVariant& v : BriskenDefaults::standard().arrayForKey(kRecentsKey)) {
        if (v.typeId() == QMetaType::QString && recents_.size() < kRecentsLimit)
            recents_.append(v.toString());
    }
}

bool ORAntennaList::reversedOrder() { return antennaListReversed; }
void ORAntennaList::setReversedOrder(bool reversed) { antennaListReversed = reversed; }
bool ORAntennaList::recentsFirst() { return antennaListRecentsFirst; }
void ORAntennaList::setRecentsFirst(bool on) { antennaListRecentsFirst = on; }

QList<ORAntennaList::Row> ORAntennaList::rows(const QString& search) const
{
    QList<Row> out;
    QList<Row> defaults;
    // Shipped antennas keep their own order; sorting and recents apply to the imported group
    // alone.
    for (const auto& antenna : ORAntennaModel::shippedAntennas()) {
        if (antennaMatchesSearch(antenna, search))
            defaults.append({QString(), antenna});
    }
    if (!defaults.isEmpty()) {
        out.append({defaultGroupTitle(), nullptr});
        out.append(defaults);
    }

    QList<ORAntennaModelPtr> models = imported_->allModels();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool recentsFirst = antennaListRecentsFirst;
    const bool reversed = antennaListReversed;
    const QStringList recents = recents_;
    // Recents come first in their own order, and the collator decides among the rest. With recents
    // B, A and models A to D the order is B, A, C, D; reversing it gives B, A, D, C, as the
    // recents part is not turned round.
    std::stable_sort(models.begin(), models.end(), [&](const ORAntennaModelPtr& a, const ORAntennaModelPtr& b) {
        const QString na = a->uiName(), nb = b->uiName();
        if (recentsFirst) {
            qsizetype ia = recents.indexOf(na), ib = recents.indexOf(nb);
            // Names not in recents share one rank behind the last entry, so they tie here and fall
            // through to the comparison by name.
            if (ia < 0)
                ia = recents.size();
            if (ib < 0)
                ib = recents.size();
            if (ia != ib)
                return ia < ib;
        }
        const int c = collator.compare(na, nb);
        return reversed ? c > 0 : c < 0;
    });
    QList<Row> imported;
    for (const auto& antenna : models) {
        if (antennaMatchesSearch(antenna, search))
            imported.append({QString(), antenna});
    }
    if (!imported.isEmpty()) {
        out.append({importedGroupTitle(), nullptr});
        out.append(imported);
    }
    return out;
}

void ORAntennaList::addToRecent(const ORAntennaModelPtr& antenna)
{
    if (!antenna || antenna->isDefaultAntenna())
        return;
    const QString name = antenna->uiName();
    // Removing the name first keeps it from appearing twice when an antenna is used again.
    recents_.removeAll(name);
    recents_.prepend(name);
    while (recents_.size() > kRecentsLimit)
        recents_.removeLast();
    storeRecents();
}

void ORAntennaList::renameRecent(const QString& oldUiName, const QString& newUiName)
{
    const qsizetype i = recents_.indexOf(oldUiName);
    if (i < 0)
        return;
    // The entry keeps its place, as a rename does not count as a new use.
    recents_[i] = newUiName;
    storeRecents();
}

void ORAntennaList::storeRecents() const
{
    QVariantList list;
    for (const QString& name : recents_)
        list.append(name);
    BriskenDefaults::standard().setValue(kRecentsKey, list);
}

QByteArray ORAntennaList::decodedText(const QByteArray& bytes)
{
    // If the bytes do not decode cleanly in the encoding their mark announces, the attempts below
    // still get their turn.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text.toUtf8();
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.toUtf8();
    // Latin-1 has a character for each byte, so this step cannot fail: a lone E9, invalid as
    // UTF-8, becomes the two bytes C3 A9.
    return QString::fromLatin1(bytes).toUtf8();
}

ORAntennaList::ImportResult ORAntennaList::importData(const QByteArray& bytes, const QString& extension,
                                                      const QString& baseName)
{
    ImportResult result;
    const auto json = ORPredictiveWrapper::antennaJsonDataFromData(decodedText(bytes), extension.toLower());
    if (!json)
        return result;
    const auto read = ORAntennaModels::initWithData(*json);
    const QList<ORAntennaModelPtr> models = read ? read->allModels() : QList<ORAntennaModelPtr>();
    // A file that parses but holds no antenna is refused like an unreadable one.
    if (models.isEmpty())
        return result;
    for (const auto& model : models) {
        // The name has to be filled in before addModel, so that the antenna is filed under it.
        if (model->name().trimmed().isEmpty())
            model->setName(baseName);
        const auto filed = imported_->addModel(model);
        // Only a model that comes back as the same object counts as added. If addModel hands back
        // a different one, last points to that, and after a null result to the model just read.
        if (filed && filed == model)
            result.added.append(filed);
        result.last = filed ? filed : model;
    }
    // Success means the file was read; added can still be empty when the list took none of its
    // models.
    result.ok = true;
    return result;
}

QString ORAntennaList::uniqueNameForRename(const ORAntennaModelPtr& antenna, const QString& vendor,
                                           const QString& name) const
{
    QStringList avoid;
    // Under its own vendor the antenna must not block its current name. The given vendor is
    // compared as it stands with the trimmed one, so pass it without outer spaces.
    const bool sameVendor = antenna && antenna->vendor().trimmed() == vendor;
    for (const auto& other : imported_->modelsForVendor(vendor)) {
        if (sameVendor && other == antenna)
            continue;
        avoid.append(other->name());
    }
    if (vendor.isEmpty()) {
        for (const auto& shipped : ORAntennaModel::shippedAntennas())
            avoid.append(shipped->name());
    }
    return uniqueNameForNameWithNamesArray(name, avoid, true, true);
}

ORAntennaList::RenameResult ORAntennaList::rename(const ORAntennaModelPtr& antenna, const QString& vendor,
                                                  const QString& name)
{
    RenameResult result;
    if (!antenna || antenna->isDefaultAntenna())
        return result;
    // Taken out before its names change, so the search for an equal model cannot find the antenna
    // itself and addModel files it afresh under the new vendor and name.
    imported_->removeModel(antenna);
    antenna->setVendor(vendor);
    antenna->setName(name);
    if (const auto equal = imported_->modelEqualsModel(antenna)) {
        result.equal = equal;
        return result;
    }
    result.renamed = imported_->addModel(antenna) != nullptr;
    return result;
}

// Call this only with the equal antenna that rename returned; it is dereferenced and must not be
// null.
void ORAntennaList::dropRenamed(const ORAntennaModelPtr& renamed, const ORAntennaModelPtr& equal,
                                const QString& oldUiName, const QList<BriskenRouterPtr>& radios)
{
    // The renamed antenna leaves the list for good: whoever used it must use the listed one.
    for (const auto& radio : radios) {
        if (radio && radio->antenna() == renamed)
            giveAntenna(*radio, equal);
    }
    renameRecent(oldUiName, equal->uiName());
}

// The caller has to note the old vendor and name before rename, which overwrites both.
void ORAntennaList::restoreRenamed(const ORAntennaModelPtr& renamed, const QString& oldVendor, const QString& oldName)
{
    renamed->setVendor(oldVendor);
    renamed->setName(oldName);
    imported_->addModel(renamed);
}

bool ORAntennaList::remove(const ORAntennaModelPtr& antenna, const QList<BriskenRouterPtr>& radios)
{
    // If the antenna was not in the list, the radios are left alone.
    if (!antenna || !imported_->removeModel(antenna))
        return false;
    for (const auto& radio : radios) {
        // A radio may hold a separate object with the same content, so equality counts here as
        // well as identity.
        if (radio && radio->antenna() && (radio->antenna() == antenna || radio->antenna()->isEqual(antenna)))
            giveAntenna(*radio, ORAntennaModel::defaultOmnidirectionalAntenna());
    }
    return true;
}

// A null antenna stands for the omnidirectional default. Imported antennas and that default get
// direction type 0.
void ORAntennaList::giveAntenna(BriskenRouter& radio, const ORAntennaModelPtr& antenna)
{
    const auto chosen = antenna ? antenna : ORAntennaModel::defaultOmnidirectionalAntenna();
    radio.setAntenna(chosen);
    // The shipped beams other than the omnidirectional one are aimed like the directional default.
    const bool shippedBeam = chosen->isDefaultAntenna() && chosen != ORAntennaModel::defaultOmnidirectionalAntenna();
    radio.setDirectionType(shippedBeam ? 1 : 0);
}
