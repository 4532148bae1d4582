/*
 * Turns a graph of objects and values into a keyed binary property list. The encode methods add a
 * key to the frame at m_depth, which is "$top" until an object is being encoded. Values that need
 * a UID pass through uidForValue or uidForObject, which append them to m_objects and give back
 * their index, while scalars, raw bytes and points sit in the frame itself. Encoding a nested
 * object opens a deeper frame and calls its encodeWithCoder, which comes back to the same encode
 * methods. When the graph is complete, writeArchive joins the top frame and m_objects and produces
 * the bytes.
 */
#include "BriskenKeyedArchiver.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Seconds between the Unix epoch and the reference date of archived dates, 2001-01-01 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;

// Marks a slot whose object is still being encoded. References to that object use its UID, so this
// value must be replaced before m_objects is written out.
constexpr BriskenBinaryPlistWriter::Ref kUnwritten = std::numeric_limits<BriskenBinaryPlistWriter::Ref>::max();

// Gives one coordinate in the C locale, with a dot as decimal sign whatever the user's locale is.
// Negative zero also equals 0.0 and comes out as "0", without its sign.
QString formatCoordinate(double value)
{
    // Shortest text that reads back to the same double, so points survive a round trip.
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Milliseconds survive as the fraction, and dates before 2001 come out negative. One minute after
// the reference date is 978307260000 ms, so 978307260.0 - 978307200.0 gives 60.0.
double referenceSeconds(const QDateTime& when)
{
    return double(when.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceDateOffset);
}

// Writes a variant tree depth first: the children go into the writer before their container,
// because a container is built from the references of its parts.
BriskenBinaryPlistWriter::Ref refFromVariant(BriskenBinaryPlistWriter& writer, const QVariant& value)
{
    using Ref = BriskenBinaryPlistWriter::Ref;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // The map must hold this one key and no other: {"CF$UID": 3} becomes UID 3, while
        // {"CF$UID": 3, "a": 1} stays an ordinary dictionary.
        if (map.size() == 1 && map.contains(QStringLiteral("CF$UID")))
            return writer.uid(map.value(QStringLiteral("CF$UID")).toULongLong());
        std::vector<Ref> keys;
        std::vector<Ref> values;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Keys and values are matched by position, so both vectors must grow together in each
            // pass.
            values.push_back(refFromVariant(writer, it.value()));
            keys.push_back(writer.string(it.key()));
        }
        return writer.dictionary(keys.data(), values.data(), keys.size());
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        std::vector<Ref> items;
        for (const QVariant& item : value.toList())
            items.push_back(refFromVariant(writer, item));
        return writer.array(items);
    }
    case QMetaType::Bool:
        return writer.boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return writer.integer(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return writer.real(value.toDouble());
    case QMetaType::QByteArray:
        return writer.data(value.toByteArray());
    case QMetaType::QDateTime:
        return writer.date(referenceSeconds(value.toDateTime()));
    default:
        // An invalid variant, or a type that has no text form, also lands here and goes in as the
        // empty text that toString gives.
        return writer.string(value.toString());
    }
}

} // namespace

// Index 0 has to be "$null" before anything else is appended, since uidForObject and uidForValue
// answer 0 for a null. The single frame made here is "$top" and stays at the bottom of m_frames.
BriskenKeyedArchiver::BriskenKeyedArchiver()
{
    m_objects.push_back(m_writer.string(u"$null"));
    m_frames.resize(1);
}

BriskenKeyedArchiver::~BriskenKeyedArchiver() = default;

QByteArray BriskenKeyedArchiver::archivedDataWithRootObject(const BriskenCodingPtr& root)
{
    BriskenKeyedArchiver archiver;
    archiver.encodeObject(QStringLiteral("root"), root);
    return archiver.takeEncodedData();
}

QByteArray BriskenKeyedArchiver::archivedDataWithRootObject(const BriskenArchiveValue& root)
{
    BriskenKeyedArchiver archiver;
    archiver.encodeValue(QStringLiteral("root"), root);
    return archiver.takeEncodedData();
}

// The objects are read only during this call. The archiver, with its hold on them, goes away on
// return, so later changes to the objects do not call for any lock around the answer.
std::function<QByteArray()> BriskenKeyedArchiver::archivedDataLaterWithRootObject(const BriskenArchiveValue& root)
{
    BriskenKeyedArchiver archiver;
    archiver.encodeValue(QStringLiteral("root"), root);
    // What was encoded moves into the answer, which writes it once and lets it go.
    struct Encoded {
        BriskenBinaryPlistWriter writer;
        Entries top;
        std::vector<Ref> objects;
    };
    // std::function needs a callable that can be copied, so the encoded state sits behind a shared
    // pointer. Copies of the answer share it: the first call writes the archive and later ones
    // return an empty array. Nothing here locks the state, so two calls must not overlap.
    auto encoded = std::make_shared<std::optional<Encoded>>(
        Encoded{std::move(archiver.m_writer), std::move(archiver.m_frames[0]), std::move(archiver.m_objects)});
    return [encoded] {
        if (!encoded->has_value())
            return QByteArray();
        // Moving the state into a local and emptying the shared slot frees the memory when this
        // call returns, even if copies of the answer live on.
        Encoded taken = std::move(**encoded);
        encoded->reset();
        return writeArchive(taken.writer, taken.top, taken.objects);
    };
}

QByteArray BriskenKeyedArchiver::encodedData() const
{
    // writeArchive adds the closing dictionaries to the writer it gets, so a copy leaves m_writer
    // fit for more encoding. Call this outside any encodeWithCoder: an object still open has
    // kUnwritten in its slot.
    BriskenBinaryPlistWriter writer = m_writer;
    return writeArchive(writer, m_frames[0], m_objects);
}

// Leaves the archive's closing dictionaries in m_writer, so the archiver must not be encoded into
// or written out again afterwards.
QByteArray BriskenKeyedArchiver::takeEncodedData()
{
    // The archive is finished in the writer itself instead of a copy: an autosave with large
    // maps would otherwise hold every map twice while it is written.
    return writeArchive(m_writer, m_frames[0], m_objects);
}

QByteArray BriskenKeyedArchiver::writeArchive(BriskenBinaryPlistWriter& writer, const Entries& top,
                                              const std::vector<Ref>& objects)
{
    // The writer takes references to finished parts, so "$top" and "$objects" are built before the
    // outer dictionary that names them.
    const Ref topDictionary = dictionaryOf(writer, top);
    const Ref objectArray = writer.array(objects);
    const Ref archiveKeys[] = {writer.string(u"$archiver"), writer.string(u"$version"), writer.string(u"$top"),
                               writer.string(u"$objects")};
    const Ref archiveValues[] = {writer.string(u"NSKeyedArchiver"), writer.integer(100000), topDictionary,
                                 objectArray};
    return writer.write(writer.dictionary(archiveKeys, archiveValues, 4));
}

// For example "$class" becomes "$$class", while "name" is returned as it is.
QString BriskenKeyedArchiver::escapedKey(const QString& key)
{
    return key.startsWith(QLatin1Char('$')) ? QStringLiteral("$") + key : key;
}

// The UID is the position in m_objects, so entries may be appended or replaced in place but never
// removed or moved. The first one after "$null" gets 1.
quint64 BriskenKeyedArchiver::appendObject(Ref object)
{
    m_objects.push_back(object);
    return m_objects.size() - 1;
}

void BriskenKeyedArchiver::setInCurrent(const QString& key, Ref value)
{
    const Ref keyRef = key.startsWith(QLatin1Char('$')) ? m_writer.string(escapedKey(key)) : m_writer.string(key);
    Entries& entries = m_frames[m_depth];
    // A key written twice keeps its last value, as a dictionary would.
    for (auto& entry : entries) {
        // Keys are compared by reference instead of by text, which relies on the writer giving the
        // same reference for the same string.
        if (entry.first == keyRef) {
            entry.second = value;
            return;
        }
    }
    entries.emplace_back(keyRef, value);
}

// Adds "$class" to the caller's entries, so they must not be used for a second dictionary without
// being cleared. The key goes to the writer directly, because setInCurrent would escape it to
// "$$class".
BriskenKeyedArchiver::Ref BriskenKeyedArchiver::dictionaryWithClass(Entries& entries, quint64 classUid)
{
    entries.emplace_back(m_writer.string(u"$class"), m_writer.uid(classUid));
    return dictionaryOf(m_writer, entries);
}

BriskenKeyedArchiver::Ref BriskenKeyedArchiver::dictionaryOf(BriskenBinaryPlistWriter& writer, const Entries& entries)
{
    std::vector<Ref> keys;
    std::vector<Ref> values;
    keys.reserve(entries.size());
    values.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        keys.push_back(key);
        values.push_back(value);
    }
    return writer.dictionary(keys.data(), values.data(), keys.size());
}

// Appends a class description the first time a class is used and answers with the same UID from
// then on, so a thousand arrays share one NSArray entry.
quint64 BriskenKeyedArchiver::uidForClass(const QString& className, const QStringList& chain)
{
    // The class name is part of the cache key, so two classes that report the same chain keep
    // separate entries. Class A with chain {A, NSObject} gives "A", newline, "NSObject", tab, "A".
    const QString cacheKey = chain.join(QLatin1Char('\n')) + QLatin1Char('\t') + className;
    auto found = m_classUids.constFind(cacheKey);
    if (found != m_classUids.constEnd())
        return *found;
    std::vector<Ref> names;
    for (const QString& name : chain)
        names.push_back(m_writer.string(name));
    const Ref keys[] = {m_writer.string(u"$classname"), m_writer.string(u"$classes")};
    const Ref values[] = {m_writer.string(className), m_writer.array(names)};
    const quint64 uid = appendObject(m_writer.dictionary(keys, values, 2));
    m_classUids.insert(cacheKey, uid);
    return uid;
}

// Objects are recognised by address: one shared by two owners is written once, but two equal
// objects are written separately. In a new archive, an object with one non-null string field gets
// UID 1, the string 2 and the object's class 3.
quint64 BriskenKeyedArchiver::uidForObject(const BriskenCodingPtr& object)
{
    if (!object)
        return 0;
    auto found = m_objectUids.find(object.get());
    if (found != m_objectUids.end())
        return found->second;

    // The UID is taken before the object's fields are written, so an object that refers back
    // to itself (directly or through its children) gets its UID instead of endless recursion.
    const quint64 uid = appendObject(kUnwritten);
    m_objectUids.emplace(object.get(), uid);
    m_retained.push_back(object);

    // The depth rises by one at a time, so one more frame is enough. Clearing a frame used before
    // drops the entries of the previous object at this depth.
    if (++m_depth == m_frames.size())
        m_frames.emplace_back();
    m_frames[m_depth].clear();
    object->encodeWithCoder(*this);

    QStringList chain = object->archiveClassChain();
    if (chain.isEmpty())
        chain = {object->archiveClassName(), QStringLiteral("NSObject")};
    const quint64 classUid = uidForClass(object->archiveClassName(), chain);
    // The frame is looked up by index again because nested objects may have grown m_frames during
    // encodeWithCoder and moved its contents; a reference kept from before that call could dangle.
    m_objects[uid] = dictionaryWithClass(m_frames[m_depth], classUid);
    --m_depth;
    return uid;
}

// Each call appends a new object, so equal data or dates are not shared. Only their class entry
// is.
quint64 BriskenKeyedArchiver::appendBuiltIn(const QString& className, QStringView key, Ref content)
{
    const quint64 classUid = uidForClass(className, {className, QStringLiteral("NSObject")});
    Entries entries{{m_writer.string(key), content}};
    return appendObject(dictionaryWithClass(entries, classUid));
}

// Gives the UID under which the value stands in "$objects", appending it if needed. Equal strings
// share one entry, while numbers and booleans get a new one each time. Containers recurse through
// here, and objects go on to uidForObject.
quint64 BriskenKeyedArchiver::uidForValue(const BriskenArchiveValue& value)
{
    using Kind = BriskenArchiveValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return 0;
    case Kind::String: {
        const QString text = value.toString();
        auto found = m_stringUids.constFind(text);
        if (found != m_stringUids.constEnd())
            return *found;
        // The list stores a text's length, so a text holding NUL characters is a plain string too.
        const quint64 uid = appendObject(m_writer.string(text));
        m_stringUids.insert(text, uid);
        return uid;
    }
    case Kind::Integer:
        return appendObject(m_writer.integer(value.toInt64()));
    case Kind::Real:
        return appendObject(m_writer.real(value.toDouble()));
    case Kind::Bool:
        return appendObject(m_writer.boolean(value.toBool()));
    case Kind::Data:
        return appendBuiltIn(QStringLiteral("NSData"), u"NS.data", m_writer.data(value.toData()));
    case Kind::Date:
        return appendBuiltIn(QStringLiteral("NSDate"), u"NS.time", m_writer.real(referenceSeconds(value.toDate())));
    case Kind::Array: {
        // Elements are written first; the array's own slot follows them.
        std::vector<Ref> items;
        items.reserve(value.toArray().size());
        // A null item gives UID 0 and so keeps its place in the array. For ["a", "a"] in a new
        // archive, both items refer to UID 1, the class gets 2 and the array 3.
        for (const BriskenArchiveValue& item : value.toArray())
            items.push_back(m_writer.uid(uidForValue(item)));
        Entries entries{{m_writer.string(u"NS.objects"), m_writer.array(items)}};
        return appendObject(dictionaryWithClass(
            entries, uidForClass(QStringLiteral("NSArray"), {QStringLiteral("NSArray"), QStringLiteral("NSObject")})));
    }
    case Kind::Dictionary: {
        std::vector<Ref> keys;
        std::vector<Ref> objects;
        // "NS.keys" and "NS.objects" are matched by index, so each entry adds to both. Keys are
        // archived as values of their own and are not escaped. In a new archive {"x": 5} gives "x"
        // UID 1, 5 UID 2, the class 3 and the dictionary 4.
        for (const auto& entry : value.toDictionary()) {
            keys.push_back(m_writer.uid(uidForValue(entry.first)));
            objects.push_back(m_writer.uid(uidForValue(entry.second)));
        }
        Entries entries{{m_writer.string(u"NS.keys"), m_writer.array(keys)},
                        {m_writer.string(u"NS.objects"), m_writer.array(objects)}};
        return appendObject(dictionaryWithClass(
            entries, uidForClass(QStringLiteral("NSDictionary"),
                                 {QStringLiteral("NSDictionary"), QStringLiteral("NSObject")})));
    }
    case Kind::Object:
        return uidForObject(value.toObject());
    }
    return 0;
}

void BriskenKeyedArchiver::encodeObject(const QString& key, const BriskenCodingPtr& object)
{
    // The whole graph below the object is encoded before setInCurrent runs. By then m_depth is
    // back at the caller's frame, so the key lands in the owner and not in the child.
    setInCurrent(key, m_writer.uid(uidForObject(object)));
}

void BriskenKeyedArchiver::encodeValue(const QString& key, const BriskenArchiveValue& value)
{
    setInCurrent(key, m_writer.uid(uidForValue(value)));
}

void BriskenKeyedArchiver::encodeString(const QString& key, const QString& value)
{
    encodeValue(key, BriskenArchiveValue(value));
}

void BriskenKeyedArchiver::encodeData(const QString& key, const QByteArray& value)
{
    encodeValue(key, BriskenArchiveValue(value));
}

void BriskenKeyedArchiver::encodeDate(const QString& key, const QDateTime& value)
{
    encodeValue(key, BriskenArchiveValue(value));
}

void BriskenKeyedArchiver::encodeNumber(const QString& key, std::optional<double> value)
{
    // The number becomes an entry of its own in "$objects", so an absent value can be told from
    // zero. encodeDouble writes inline and has no form for "absent".
    encodeValue(key, value ? BriskenArchiveValue::real(*value) : BriskenArchiveValue());
}

void BriskenKeyedArchiver::encodeIntegerNumber(const QString& key, std::optional<qint64> value)
{
    encodeValue(key, value ? BriskenArchiveValue::integer(*value) : BriskenArchiveValue());
}

void BriskenKeyedArchiver::encodeArray(const QString& key, const BriskenArchiveValue::Array& values)
{
    encodeValue(key, BriskenArchiveValue(values));
}

void BriskenKeyedArchiver::encodeDictionary(const QString& key, const BriskenArchiveValue::Dictionary& entries)
{
    encodeValue(key, BriskenArchiveValue(entries));
}

// Unlike encodeData, this makes no NSData object and no UID: the bytes are the key's value in the
// current frame.
void BriskenKeyedArchiver::encodeBytes(const QString& key, const QByteArray& bytes)
{
    setInCurrent(key, m_writer.data(bytes));
}

void BriskenKeyedArchiver::encodeDouble(const QString& key, double value)
{
    setInCurrent(key, m_writer.real(value));
}

void BriskenKeyedArchiver::encodeInt64(const QString& key, qint64 value)
{
    setInCurrent(key, m_writer.integer(value));
}

void BriskenKeyedArchiver::encodeBool(const QString& key, bool value)
{
    setInCurrent(key, m_writer.boolean(value));
}

void BriskenKeyedArchiver::encodePoint(const QString& key, const QPointF& point)
{
    setInCurrent(key, m_writer.string(stringFromPoint(point)));
}

QString BriskenKeyedArchiver::stringFromPoint(const QPointF& point)
{
    return QStringLiteral("{%1, %2}").arg(formatCoordinate(point.x()), formatCoordinate(point.y()));
}

std::optional<QPointF> BriskenKeyedArchiver::pointFromString(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\{\s*([-+0-9.eEinfINFaN]+)\s*,\s*([-+0-9.eEinfINFaN]+)\s*\}\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool okX = false;
    bool okY = false;
    const double x = match.captured(1).toDouble(&okX);
    const double y = match.captured(2).toDouble(&okY);
    if (!okX || !okY)
        return std::nullopt;
    return QPointF(x, y);
}

QByteArray BriskenKeyedArchiver::binaryPropertyListFromVariant(const QVariant& value)
{
    BriskenBinaryPlistWriter writer;
    // The variant becomes the root of the list as it is, with no "$objects" table or class entries
    // around it unless the tree itself holds them.
    return writer.write(refFromVariant(writer, value));
}
