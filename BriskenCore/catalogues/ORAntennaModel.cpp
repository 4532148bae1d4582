/*
 * Carries an antenna model between memory, JSON catalogue entries and keyed archives, compares and
 * copies models, and provides the antennas the program ships. Name, vendor and both patterns may
 * be absent, and both formats express that by leaving the key out, while the gain is written in
 * every case. The shipped antennas are built once, on first use, and then shared by everyone who
 * asks. Their identity matters: isDefaultAntenna() recognises them by address, and copy() hands
 * back the shared object instead of a new one.
 */
#include "ORAntennaModel.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "ORAntennaModels.h"
#include "ORCatalogueSupport.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Keys of the keyed archive, used by both encodeWithCoder() and initWithCoder(). Changing one
// makes that field of archives already written unreadable.
const QString kNameKey = QStringLiteral("name");
const QString kVendorKey = QStringLiteral("vendor");
const QString kHorizontalKey = QStringLiteral("horizontalDiagramValues");
const QString kVerticalKey = QStringLiteral("verticalDiagramValues");
const QString kGainKey = QStringLiteral("gain");

// Keys of the JSON form. They differ from the archive keys above in spelling and case, so the two
// sets cannot stand in for each other.
const QString kJsonName = QStringLiteral("Name");
const QString kJsonVendor = QStringLiteral("Vendor");
const QString kJsonGain = QStringLiteral("Gain");
const QString kJsonHorizontal = QStringLiteral("Horizontal");
const QString kJsonVertical = QStringLiteral("Vertical");

const QString kOmnidirectionalName = QStringLiteral("Omnidirectional");
const QString kDirectionalName = QStringLiteral("Directional");

// A pattern list of a catalogue: every entry must be a finite number, else the pattern is
// not taken at all (a half-read pattern would aim the antenna wrongly).
std::optional<ORAntennaModel::Values> patternFromJson(const QJsonValue& value)
{
    // Anything but an array counts as no pattern. An empty array passes and gives a pattern that
    // is present but has no values, which isEqualDiagrams() tells apart from an absent one.
    if (!value.isArray())
        return std::nullopt;
    ORAntennaModel::Values values;
    const QJsonArray array = value.toArray();
    values.reserve(array.size());
    for (const QJsonValue& item : array) {
        const auto number = ORCatalogueSupport::doubleValue(item);
        if (!number)
            return std::nullopt;
        values.append(*number);
    }
    return values;
}

QJsonArray patternToJson(const ORAntennaModel::Values& values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

BriskenArchiveValue patternToArchive(const ORAntennaModel::Values& values)
{
    BriskenArchiveValue::Array array;
    array.reserve(size_t(values.size()));
    for (double value : values)
        array.push_back(BriskenArchiveValue::real(value));
    return BriskenArchiveValue(std::move(array));
}

// A missing key or a null reference quietly means no pattern. A value that is not a number is
// reported as an error on the coder, and the values read so far are dropped.
std::optional<ORAntennaModel::Values> patternFromArchive(BriskenKeyedUnarchiver& coder, const QString& key)
{
    if (!coder.containsKey(key) || coder.isNullReferenceForKey(key))
        return std::nullopt;
    ORAntennaModel::Values values;
    for (const BriskenArchiveValue& item : coder.decodeArray(key)) {
        if (!item.isNumber()) {
            coder.failWithError(localized("ANTENNA_PATTERN_NOT_NUMBER_ERROR_TEMPLATE", "The antenna pattern \"%1\" holds a value that is not a number.").arg(key));
            return std::nullopt;
        }
        values.append(item.toDouble());
    }
    return values;
}

// An absent or empty pattern gives 0; the test also keeps the end iterator from being
// dereferenced. For the values -3, 0 and -12 the largest is 0 and the smallest -12.
double extreme(const std::optional<ORAntennaModel::Values>& values, bool largest)
{
    if (!values || values->isEmpty())
        return 0;
    return largest ? *std::max_element(values->cbegin(), values->cend())
                   : *std::min_element(values->cbegin(), values->cend());
}

// Plain stand-ins for a program whose shipped antenna catalogue is damaged: a flat pattern
// with the gain as loss at every angle.
ORAntennaModelPtr standInAntenna(const QString& name, double gain)
{
    auto model = ORAntennaModel::create();
    model->setName(name);
    model->setVendor(QString(""));
    model->setGain(gain);
    // One value per degree of a full circle. With a gain of 6 both patterns hold 360 times -6.
    model->setHorizontalDiagramValues(ORAntennaModel::Values(360, -gain));
    model->setVerticalDiagramValues(ORAntennaModel::Values(360, -gain));
    return model;
}

struct DefaultAntennas {
    ORAntennaModelPtr omnidirectional;
    ORAntennaModelPtr directional;
    // Every antenna the program ships: the two above first, then the catalogue's others in order.
    QList<ORAntennaModelPtr> shipped;
};

const DefaultAntennas& defaultAntennas()
{
    // A function-local static is initialised once, even with several threads asking, so the
    // messages below appear at most once per run. Nothing called inside the initialiser may come
    // back to defaultAntennas(), as copy() and isDefaultAntenna() do: entering it again during its
    // own initialisation is undefined.
    static const DefaultAntennas antennas = [] {
        DefaultAntennas result;
        const ORAntennaModelsPtr catalogue = ORAntennaModels::dafaultAntennaModels();
        if (catalogue) {
            result.omnidirectional = catalogue->modelForVendorName(QString(), kOmnidirectionalName);
            result.directional = catalogue->modelForVendorName(QString(), kDirectionalName);
        }
        if (!result.omnidirectional) {
            std::fprintf(stderr, "ORAntennaModel::defaultOmnidirectionalAntenna: the built-in antenna catalogue has "
                                 "no omnidirectional antenna; a flat pattern stands in\n");
            result.omnidirectional = standInAntenna(kOmnidirectionalName, 0.0);
        }
        if (!result.directional) {
            std::fprintf(stderr, "ORAntennaModel::defaultDirectionalAntenna: the built-in antenna catalogue has no "
                                 "directional antenna; a flat pattern stands in\n");
            result.directional = standInAntenna(kDirectionalName, 6.0);
        }
        result.shipped = { result.omnidirectional, result.directional };
        for (const ORAntennaModelPtr& model : catalogue ? catalogue->allModels() : QList<ORAntennaModelPtr>()) {
            // Compared by pointer, so only the very objects already placed in front are left out.
            // A catalogue in the order D, X, O, Y, with O and D the two defaults, gives O, D, X,
            // Y.
            if (model != result.omnidirectional && model != result.directional)
                result.shipped.append(model);
        }
        return result;
    }();
    return antennas;
}
} // namespace

ORAntennaModelPtr ORAntennaModel::create()
{
    return std::make_shared<ORAntennaModel>();
}

// Returns null only when the value is not an object. A missing or unusable name, vendor or gain
// leaves what create() set.
ORAntennaModelPtr ORAntennaModel::antennaModelWithDataDictionary(const QJsonValue& dictionary)
{
    if (!dictionary.isObject())
        return nullptr;
    const QJsonObject object = dictionary.toObject();
    auto model = create();
    if (const auto name = ORCatalogueSupport::stringValue(object.value(kJsonName)))
        model->setName(*name);
    if (const auto vendor = ORCatalogueSupport::stringValue(object.value(kJsonVendor)))
        model->setVendor(*vendor);
    // An unusable pattern becomes an absent one and the rest of the entry is still taken, so
    // callers must expect a model without patterns.
    model->setHorizontalDiagramValues(patternFromJson(object.value(kJsonHorizontal)));
    model->setVerticalDiagramValues(patternFromJson(object.value(kJsonVertical)));
    if (const auto gain = ORCatalogueSupport::doubleValue(object.value(kJsonGain)))
        model->setGain(*gain);
    return model;
}

QJsonObject ORAntennaModel::dataDictionary() const
{
    QJsonObject object;
    const QString name = this->name();
    const QString vendor = this->vendor();
    // Null means absent and is left out, whereas an empty text is written. Reading the entry back
    // then leaves an absent name unset.
    if (!name.isNull())
        object.insert(kJsonName, name);
    if (!vendor.isNull())
        object.insert(kJsonVendor, vendor);
    if (const auto horizontal = horizontalDiagramValues())
        object.insert(kJsonHorizontal, patternToJson(*horizontal));
    if (const auto vertical = verticalDiagramValues())
        object.insert(kJsonVertical, patternToJson(*vertical));
    object.insert(kJsonGain, gain());
    return object;
}

// Two absent patterns are equal, and an absent one differs from any present one, even an empty
// one. Present patterns must have the same length and agree within the tolerance at each index;
// they are not shifted or resampled to fit.
bool ORAntennaModel::isEqualDiagrams(const std::optional<Values>& first, const std::optional<Values>& second)
{
    if (!first || !second)
        return !first && !second;
    if (first->size() != second->size())
        return false;
    for (qsizetype i = 0; i < first->size(); ++i) {
        if (!orWithinTolerance(first->at(i), second->at(i), kPatternTolerance))
            return false;
    }
    return true;
}

bool ORAntennaModel::isEqual(const ORAntennaModel* other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    if (!orWithinTolerance(gain(), other->gain(), kGainTolerance))
        return false;
    // Absent and present texts differ; two absent texts are equal.
    const QString name = this->name();
    // QString's own comparison treats a null and an empty text as equal, so nullness has to be
    // compared separately.
    const QString otherName = other->name();
    if (name.isNull() != otherName.isNull() || name != otherName)
        return false;
    const QString vendor = this->vendor();
    const QString otherVendor = other->vendor();
    if (vendor.isNull() != otherVendor.isNull() || vendor != otherVendor)
        return false;
    return isEqualDiagrams(horizontalDiagramValues(), other->horizontalDiagramValues())
        && isEqualDiagrams(verticalDiagramValues(), other->verticalDiagramValues());
}

// A shipped antenna is returned as itself, so it keeps its identity and isDefaultAntenna() holds
// for the copy too. The result is then the shared object, and setting a value on it shows wherever
// that antenna is used. Other models give an independent object.
ORAntennaModelPtr ORAntennaModel::copy() const
{
    // shared_from_this() needs the model to be held by a shared pointer already, which create()
    // ensures.
    if (isDefaultAntenna())
        return std::const_pointer_cast<ORAntennaModel>(shared_from_this());
    auto model = create();
    model->setName(name());
    model->setVendor(vendor());
    model->setHorizontalDiagramValues(horizontalDiagramValues());
    model->setVerticalDiagramValues(verticalDiagramValues());
    model->setGain(gain());
    return model;
}

double ORAntennaModel::maxHorizontal() const
{
    return extreme(horizontalDiagramValues(), true);
}

double ORAntennaModel::minHorizontal() const
{
    return extreme(horizontalDiagramValues(), false);
}

double ORAntennaModel::maxVertical() const
{
    return extreme(verticalDiagramValues(), true);
}

double ORAntennaModel::minVertical() const
{
    return extreme(verticalDiagramValues(), false);
}

QString ORAntennaModel::uiName() const
{
    const QString vendor = this->vendor();
    if (vendor.isEmpty())
        return name();
    // The two-argument form of arg() fills both places in one pass, so a vendor text that itself
    // contains "%2" is not replaced by the name.
    return QStringLiteral("%1 %2").arg(vendor, name());
}

ORAntennaModelPtr ORAntennaModel::defaultOmnidirectionalAntenna()
{
    return defaultAntennas().omnidirectional;
}

ORAntennaModelPtr ORAntennaModel::defaultDirectionalAntenna()
{
    return defaultAntennas().directional;
}

QList<ORAntennaModelPtr> ORAntennaModel::shippedAntennas()
{
    return defaultAntennas().shipped;
}

// Tests identity, not content. A model read from an archive with the same values as a shipped one
// is not a default antenna, and copy() duplicates it.
bool ORAntennaModel::isDefaultAntenna() const
{
    const DefaultAntennas& defaults = defaultAntennas();
    return std::any_of(defaults.shipped.begin(), defaults.shipped.end(),
                       [this](const ORAntennaModelPtr& shipped) { return shipped.get() == this; });
}

void ORAntennaModel::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    const QString name = this->name();
    const QString vendor = this->vendor();
    // Absent fields get no key at all, which is how initWithCoder() recognises them.
    if (!name.isNull())
        coder.encodeString(kNameKey, name);
    if (!vendor.isNull())
        coder.encodeString(kVendorKey, vendor);
    if (const auto horizontal = horizontalDiagramValues())
        coder.encodeValue(kHorizontalKey, patternToArchive(*horizontal));
    if (const auto vertical = verticalDiagramValues())
        coder.encodeValue(kVerticalKey, patternToArchive(*vertical));
    coder.encodeDouble(kGainKey, gain());
}

// Returns a model even when a pattern was bad: that pattern is absent and the failure is known
// only to the coder, so the caller has to look there.
ORAntennaModelPtr ORAntennaModel::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto model = create();
    if (coder.containsKey(kNameKey))
        model->setName(coder.decodeString(kNameKey));
    if (coder.containsKey(kVendorKey))
        model->setVendor(coder.decodeString(kVendorKey));
    model->setHorizontalDiagramValues(patternFromArchive(coder, kHorizontalKey));
    model->setVerticalDiagramValues(patternFromArchive(coder, kVerticalKey));
    // Read without a key test, unlike the texts, because encodeWithCoder() writes the gain for
    // every model.
    model->setGain(coder.decodeDouble(kGainKey));
    return model;
}
