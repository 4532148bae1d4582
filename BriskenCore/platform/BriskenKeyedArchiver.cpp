#include "BriskenKeyedArchiver.h"

#include <plist/plist.h>

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <utility>
#include <cstdlib>

namespace {

// Seconds between the Unix epoch and the reference date of archived dates, 2001-01-01 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;

plist_t newString(const QString& text)
{
    return plist_new_string(text.toUtf8().constData());
}

plist_t newClassDictionary(const QString& className, const QStringList& chain)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "$classname", newString(className));
    plist_t classes = plist_new_array();
    for (const QString& name : chain)
        plist_array_append_item(classes, newString(name));
    plist_dict_set_item(dict, "$classes", classes);
    return dict;
}

QString formatCoordinate(double value)
{
    // Shortest text that reads back to the same double, so points survive a round trip.
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

plist_t nodeFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        if (map.size() == 1 && map.contains(QStringLiteral("CF$UID")))
            return plist_new_uid(map.value(QStringLiteral("CF$UID")).toULongLong());
        plist_t dict = plist_new_dict();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), nodeFromVariant(it.value()));
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, nodeFromVariant(item));
        return array;
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kReferenceDateOffset * 1000;
        const qint64 sec = static_cast<qint64>(std::floor(ms / 1000.0));
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>((ms - sec * 1000) * 1000));
    }
    default:
        return newString(value.toString());
    }
}

} // namespace

BriskenKeyedArchiver::BriskenKeyedArchiver()
{
    m_objects.push_back(plist_new_string("$null"));
    m_top = plist_new_dict();
}

BriskenKeyedArchiver::~BriskenKeyedArchiver()
{
    for (void* node : m_objects)
        plist_free(static_cast<plist_t>(node));
    plist_free(static_cast<plist_t>(m_top));
}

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

std::function<QByteArray()> BriskenKeyedArchiver::archivedDataLaterWithRootObject(const BriskenArchiveValue& root)
{
    BriskenKeyedArchiver archiver;
    archiver.encodeValue(QStringLiteral("root"), root);
    // The nodes move into the answer; whichever ends first, the call or the answer, frees them.
    struct Nodes {
        plist_t top = nullptr;
        plist_t objects = nullptr;
        ~Nodes()
        {
            if (top)
                plist_free(top);
            if (objects)
                plist_free(objects);
        }
    };
    auto nodes = std::make_shared<Nodes>();
    nodes->objects = plist_new_array();
    for (void* node : archiver.m_objects)
        plist_array_append_item(nodes->objects, static_cast<plist_t>(node));
    archiver.m_objects.clear();
    nodes->top = static_cast<plist_t>(archiver.m_top);
    archiver.m_top = plist_new_dict();
    return [nodes] {
        plist_t top = std::exchange(nodes->top, nullptr);
        plist_t objects = std::exchange(nodes->objects, nullptr);
        return top ? writeArchive(top, objects) : QByteArray();
    };
}

QByteArray BriskenKeyedArchiver::encodedData() const
{
    plist_t objects = plist_new_array();
    for (void* node : m_objects)
        plist_array_append_item(objects, plist_copy(static_cast<plist_t>(node)));
    return writeArchive(plist_copy(static_cast<plist_t>(m_top)), objects);
}

QByteArray BriskenKeyedArchiver::takeEncodedData()
{
    // The archive takes the nodes over instead of copying them: an autosave with large maps
    // would otherwise hold every map twice while it is written.
    plist_t objects = plist_new_array();
    for (void* node : m_objects)
        plist_array_append_item(objects, static_cast<plist_t>(node));
    m_objects.clear();
    plist_t top = static_cast<plist_t>(m_top);
    m_top = plist_new_dict();
    return writeArchive(top, objects);
}

QByteArray BriskenKeyedArchiver::writeArchive(void* top, void* objects)
{
    plist_t archive = plist_new_dict();
    plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive, "$version", plist_new_uint(100000));
    plist_dict_set_item(archive, "$top", static_cast<plist_t>(top));
    plist_dict_set_item(archive, "$objects", static_cast<plist_t>(objects));

    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(archive, &bytes, &length);
    plist_free(archive);
    if (!bytes) {
        std::fprintf(stderr, "BriskenKeyedArchiver::writeArchive: the property list could not be written\n");
        return QByteArray();
    }
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

QString BriskenKeyedArchiver::escapedKey(const QString& key)
{
    return key.startsWith(QLatin1Char('$')) ? QStringLiteral("$") + key : key;
}

quint64 BriskenKeyedArchiver::appendNode(void* node)
{
    m_objects.push_back(node);
    return m_objects.size() - 1;
}

void BriskenKeyedArchiver::setInCurrent(const QString& key, void* node)
{
    plist_t dict = static_cast<plist_t>(m_current.empty() ? m_top : m_current.back());
    plist_dict_set_item(dict, escapedKey(key).toUtf8().constData(), static_cast<plist_t>(node));
}

quint64 BriskenKeyedArchiver::uidForClass(const QString& className, const QStringList& chain)
{
    const QString cacheKey = chain.join(QLatin1Char('\n')) + QLatin1Char('\t') + className;
    auto found = m_classUids.constFind(cacheKey);
    if (found != m_classUids.constEnd())
        return *found;
    const quint64 uid = appendNode(newClassDictionary(className, chain));
    m_classUids.insert(cacheKey, uid);
    return uid;
}

quint64 BriskenKeyedArchiver::uidForObject(const BriskenCodingPtr& object)
{
    if (!object)
        return 0;
    auto found = m_objectUids.find(object.get());
    if (found != m_objectUids.end())
        return found->second;

    // The UID is taken before the object's fields are written, so an object that refers back
    // to itself (directly or through its children) gets its UID instead of endless recursion.
    const quint64 uid = appendNode(nullptr);
    m_objectUids.emplace(object.get(), uid);
    m_retained.push_back(object);

    plist_t dict = plist_new_dict();
    m_current.push_back(dict);
    object->encodeWithCoder(*this);
    m_current.pop_back();

    QStringList chain = object->archiveClassChain();
    if (chain.isEmpty())
        chain = {object->archiveClassName(), QStringLiteral("NSObject")};
    plist_dict_set_item(dict, "$class", plist_new_uid(uidForClass(object->archiveClassName(), chain)));
    m_objects[uid] = dict;
    return uid;
}

quint64 BriskenKeyedArchiver::appendBuiltIn(const QString& className, const char* key, void* content)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, key, static_cast<plist_t>(content));
    plist_dict_set_item(dict, "$class", plist_new_uid(uidForClass(className, {className, QStringLiteral("NSObject")})));
    return appendNode(dict);
}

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
        quint64 uid = 0;
        if (text.contains(QChar(0))) {
            // The property-list writer takes texts up to their first NUL; a text that holds one
            // goes in as a string object with its UTF-8 bytes, so every character comes back.
            const QByteArray bytes = text.toUtf8();
            uid = appendBuiltIn(QStringLiteral("NSString"), "NS.bytes",
                                plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size())));
        } else {
            uid = appendNode(newString(text));
        }
        m_stringUids.insert(text, uid);
        return uid;
    }
    case Kind::Integer:
        return appendNode(plist_new_uint(static_cast<uint64_t>(value.toInt64())));
    case Kind::Real:
        return appendNode(plist_new_real(value.toDouble()));
    case Kind::Bool:
        return appendNode(plist_new_bool(value.toBool() ? 1 : 0));
    case Kind::Data: {
        const QByteArray bytes = value.toData();
        return appendBuiltIn(QStringLiteral("NSData"), "NS.data",
                             plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size())));
    }
    case Kind::Date: {
        const double seconds = value.toDate().toMSecsSinceEpoch() / 1000.0 - static_cast<double>(kReferenceDateOffset);
        return appendBuiltIn(QStringLiteral("NSDate"), "NS.time", plist_new_real(seconds));
    }
    case Kind::Array: {
        // Elements are written first; the array's own slot follows them.
        plist_t items = plist_new_array();
        for (const BriskenArchiveValue& item : value.toArray())
            plist_array_append_item(items, plist_new_uid(uidForValue(item)));
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "NS.objects", items);
        plist_dict_set_item(dict, "$class",
                            plist_new_uid(uidForClass(QStringLiteral("NSArray"),
                                                      {QStringLiteral("NSArray"), QStringLiteral("NSObject")})));
        return appendNode(dict);
    }
    case Kind::Dictionary: {
        plist_t keys = plist_new_array();
        plist_t objects = plist_new_array();
        for (const auto& entry : value.toDictionary()) {
            plist_array_append_item(keys, plist_new_uid(uidForValue(entry.first)));
            plist_array_append_item(objects, plist_new_uid(uidForValue(entry.second)));
        }
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "NS.keys", keys);
        plist_dict_set_item(dict, "NS.objects", objects);
        plist_dict_set_item(
            dict, "$class",
            plist_new_uid(uidForClass(QStringLiteral("NSDictionary"),
                                      {QStringLiteral("NSDictionary"), QStringLiteral("NSObject")})));
        return appendNode(dict);
    }
    case Kind::Object:
        return uidForObject(value.toObject());
    }
    return 0;
}

void BriskenKeyedArchiver::encodeObject(const QString& key, const BriskenCodingPtr& object)
{
    setInCurrent(key, plist_new_uid(uidForObject(object)));
}

void BriskenKeyedArchiver::encodeValue(const QString& key, const BriskenArchiveValue& value)
{
    setInCurrent(key, plist_new_uid(uidForValue(value)));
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

void BriskenKeyedArchiver::encodeBytes(const QString& key, const QByteArray& bytes)
{
    setInCurrent(key, plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size())));
}

void BriskenKeyedArchiver::encodeDouble(const QString& key, double value)
{
    setInCurrent(key, plist_new_real(value));
}

void BriskenKeyedArchiver::encodeInt64(const QString& key, qint64 value)
{
    setInCurrent(key, plist_new_uint(static_cast<uint64_t>(value)));
}

void BriskenKeyedArchiver::encodeBool(const QString& key, bool value)
{
    setInCurrent(key, plist_new_bool(value ? 1 : 0));
}

void BriskenKeyedArchiver::encodePoint(const QString& key, const QPointF& point)
{
    setInCurrent(key, newString(stringFromPoint(point)));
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
    plist_t node = nodeFromVariant(value);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    if (!bytes)
        return QByteArray();
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}
