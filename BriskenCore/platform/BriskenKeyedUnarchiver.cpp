#include "BriskenKeyedUnarchiver.h"

#include "BriskenKeyedArchiver.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kReferenceDateOffset = 978307200.0;
// Archived dates further than this from the reference date (about 300,000 years) are damage,
// not dates; QDateTime could not hold them either.
constexpr double kMaxDateSeconds = 1.0e13;

plist_t asNode(void* node)
{
    return static_cast<plist_t>(node);
}

QString stringOfNode(plist_t node)
{
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? QString::fromUtf8(text, static_cast<qsizetype>(length)) : QString();
}

qint64 integerOfNode(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return static_cast<qint64>(value);
}

double realOfNode(plist_t node)
{
    double value = 0.0;
    plist_get_real_val(node, &value);
    return value;
}

bool boolOfNode(plist_t node)
{
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

QByteArray dataOfNode(plist_t node)
{
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    return bytes ? QByteArray(bytes, static_cast<qsizetype>(length)) : QByteArray("");
}

bool isUid(plist_t node)
{
    return node && plist_get_node_type(node) == PLIST_UID;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    const double ms = std::round((seconds + kReferenceDateOffset) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
}

QVariant variantOfNode(plist_t node, int depth, bool* ok)
{
    if (depth > BriskenKeyedUnarchiver::kMaxDepth) {
        *ok = false;
        return QVariant();
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return QVariant(boolOfNode(node));
    case PLIST_UINT: return QVariant(integerOfNode(node));
    case PLIST_REAL: return QVariant(realOfNode(node));
    case PLIST_STRING:
    case PLIST_KEY: return QVariant(stringOfNode(node));
    case PLIST_DATA: return QVariant(dataOfNode(node));
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QVariant(dateFromReferenceSeconds(sec + usec / 1.0e6));
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return QVariantMap{{QStringLiteral("CF$UID"), QVariant(static_cast<qulonglong>(uid))}};
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size && *ok; ++i)
            list.append(variantOfNode(plist_array_get_item(node, i), depth + 1, ok));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        while (iter && *ok) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            map.insert(QString::fromUtf8(key ? key : ""), variantOfNode(value, depth + 1, ok));
            std::free(key);
        }
        std::free(iter);
        return map;
    }
    default:
        *ok = false;
        return QVariant();
    }
}

// Checks the object graph of a binary property list before libplist parses it: the parser
// recurses once per level of nesting, follows references without checking for loops and copies
// a shared container once per reference, so a hand-made file of a few hundred bytes could
// exhaust the stack or, by sharing containers level upon level, memory. This walk is
// iterative, remembers finished objects (shared ones are walked once) and refuses cycles,
// anything nested deeper than kMaxDepth, and graphs that unfold into far more nodes than the
// file has bytes (an ordinary archive unfolds into fewer).
class BinaryPlistShape {
public:
    explicit BinaryPlistShape(const QByteArray& data)
        : m_bytes(reinterpret_cast<const uchar*>(data.constData()))
        , m_size(static_cast<quint64>(data.size()))
    {
    }

    // Empty when the structure is acceptable, else the reason.
    QString check()
    {
        if (m_size < 8 + 32)
            return QStringLiteral("The property list is damaged and cannot be read.");
        const quint64 trailer = m_size - 32;
        m_offsetSize = m_bytes[trailer + 6];
        m_refSize = m_bytes[trailer + 7];
        m_count = readUnsigned(trailer + 8, 8);
        const quint64 top = readUnsigned(trailer + 16, 8);
        m_table = readUnsigned(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0
            || top >= m_count || m_table < 8 || m_table > trailer || m_count > (trailer - m_table) / m_offsetSize)
            return QStringLiteral("The property list is damaged and cannot be read.");

        enum : quint8 { Unseen = 0, Open = 1, Done = 2 };
        std::vector<quint8> state(m_count, Unseen);
        std::vector<quint16> height(m_count, 0);
        std::vector<quint64> unfolded(m_count, 0);
        const quint64 unfoldLimit = 8 * m_size + 4096;
        struct Frame {
            quint64 object;
            std::vector<quint64> children;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        const auto push = [&](quint64 object) -> bool {
            Frame frame{object, {}, 0};
            if (!childrenOf(object, &frame.children))
                return false;
            state[object] = Open;
            stack.push_back(std::move(frame));
            return true;
        };
        if (!push(top))
            return QStringLiteral("The property list is damaged and cannot be read.");
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.children.size()) {
                quint16 tallest = 0;
                quint64 nodes = 1;
                for (quint64 child : frame.children) {
                    tallest = std::max(tallest, height[child]);
                    nodes += unfolded[child];
                    if (nodes > unfoldLimit)
                        return QStringLiteral("The property list unfolds into too many values.");
                }
                height[frame.object] = static_cast<quint16>(tallest + 1);
                unfolded[frame.object] = nodes;
                state[frame.object] = Done;
                stack.pop_back();
                continue;
            }
            const quint64 child = frame.children[frame.next++];
            if (child >= m_count)
                return QStringLiteral("The property list is damaged and cannot be read.");
            if (state[child] == Open)
                return QStringLiteral("The property list refers to itself in a loop.");
            if (state[child] == Done) {
                if (stack.size() + height[child] > static_cast<size_t>(BriskenKeyedUnarchiver::kMaxDepth))
                    return QStringLiteral("The property list is nested too deeply.");
                continue;
            }
            if (stack.size() >= static_cast<size_t>(BriskenKeyedUnarchiver::kMaxDepth))
                return QStringLiteral("The property list is nested too deeply.");
            if (!push(child))
                return QStringLiteral("The property list is damaged and cannot be read.");
        }
        return QString();
    }

private:
    quint64 readUnsigned(quint64 at, unsigned width) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | m_bytes[at + i];
        return value;
    }

    // The references held by a container; none for a scalar. False when the object is cut off.
    bool childrenOf(quint64 object, std::vector<quint64>* children) const
    {
        const quint64 entry = m_table + object * m_offsetSize;
        const quint64 offset = readUnsigned(entry, m_offsetSize);
        if (offset < 8 || offset >= m_table)
            return false;
        const quint8 marker = m_bytes[offset];
        const quint8 kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        quint64 count = marker & 0x0F;
        quint64 cursor = offset + 1;
        if (count == 0x0F) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (cursor >= m_table || (m_bytes[cursor] >> 4) != 0x1)
                return false;
            const unsigned width = 1u << (m_bytes[cursor] & 0x0F);
            if (width > 8 || cursor + 1 + width > m_table)
                return false;
            count = readUnsigned(cursor + 1, width);
            cursor += 1 + width;
        }
        const quint64 refs = kind == 0xD ? count * 2 : count;
        if (count > m_table || refs > (m_table - cursor) / m_refSize)
            return false;
        children->reserve(refs);
        for (quint64 i = 0; i < refs; ++i)
            children->push_back(readUnsigned(cursor + i * m_refSize, m_refSize));
        return true;
    }

    const uchar* m_bytes;
    quint64 m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
};

plist_t parseBinary(const QByteArray& data, QString* problem)
{
    if (data.size() > BriskenKeyedUnarchiver::kMaxArchiveBytes) {
        *problem = QStringLiteral("The archive is too large to be read.");
        return nullptr;
    }
    if (data.size() < 8 || !plist_is_binary(data.constData(), static_cast<uint32_t>(data.size()))) {
        *problem = QStringLiteral("The data is not a binary property list.");
        return nullptr;
    }
    const QString shapeProblem = BinaryPlistShape(data).check();
    if (!shapeProblem.isEmpty()) {
        *problem = shapeProblem;
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        *problem = QStringLiteral("The property list is damaged and cannot be read.");
    return root;
}

} // namespace

BriskenKeyedUnarchiver::BriskenKeyedUnarchiver(const QByteArray& data, const AllowList& allowList)
    : m_allowList(allowList)
{
    QString problem;
    plist_t root = parseBinary(data, &problem);
    m_root = root;
    if (!root) {
        failWithError(problem);
        return;
    }
    if (plist_get_node_type(root) != PLIST_DICT) {
        failWithError(QStringLiteral("The property list is not a keyed archive."));
        return;
    }
    plist_t archiver = plist_dict_get_item(root, "$archiver");
    plist_t version = plist_dict_get_item(root, "$version");
    plist_t top = plist_dict_get_item(root, "$top");
    plist_t objects = plist_dict_get_item(root, "$objects");
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING
        || stringOfNode(archiver) != QLatin1String("NSKeyedArchiver") || !version
        || plist_get_node_type(version) != PLIST_UINT || !top || plist_get_node_type(top) != PLIST_DICT
        || !objects || plist_get_node_type(objects) != PLIST_ARRAY) {
        failWithError(QStringLiteral("The property list is not a keyed archive."));
        return;
    }
    m_objectCount = plist_array_get_size(objects);
    if (m_objectCount > kMaxObjects) {
        failWithError(QStringLiteral("The archive holds too many objects."));
        return;
    }
    m_top = top;
    m_objects = objects;
    m_inProgress.resize(m_objectCount, false);
}

BriskenKeyedUnarchiver::~BriskenKeyedUnarchiver()
{
    // Decoded objects are released before the tree they came from; they hold no pointers into it.
    m_decoded.clear();
    if (m_root)
        plist_free(asNode(m_root));
}

std::optional<BriskenArchiveValue> BriskenKeyedUnarchiver::unarchiveRootObject(const QByteArray& data,
                                                                               const AllowList& allowList,
                                                                               BriskenError* error)
{
    BriskenKeyedUnarchiver unarchiver(data, allowList);
    if (unarchiver.hasFailed()) {
        if (error)
            *error = unarchiver.error();
        return std::nullopt;
    }
    if (!unarchiver.containsKey(QStringLiteral("root"))) {
        BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt, QStringLiteral("The archive has no root object."));
        return std::nullopt;
    }
    BriskenArchiveValue root = unarchiver.decodeValue(QStringLiteral("root"));
    if (unarchiver.hasFailed()) {
        std::fprintf(stderr, "BriskenKeyedUnarchiver::unarchiveRootObject: %s\n",
                     qPrintable(unarchiver.error().message));
        if (error)
            *error = unarchiver.error();
        return std::nullopt;
    }
    return root;
}

void BriskenKeyedUnarchiver::failWithError(const QString& message, qint64 code)
{
    if (!m_error.isNull())
        return;
    m_error.domain = kBriskenErrorDomain;
    m_error.code = code;
    m_error.message = message;
}

void* BriskenKeyedUnarchiver::currentItem(const QString& key) const
{
    if (hasFailed())
        return nullptr;
    plist_t dict = asNode(m_current.empty() ? m_top : m_current.back());
    if (!dict)
        return nullptr;
    return plist_dict_get_item(dict, BriskenKeyedArchiver::escapedKey(key).toUtf8().constData());
}

bool BriskenKeyedUnarchiver::containsKey(const QString& key) const
{
    return currentItem(key) != nullptr;
}

bool BriskenKeyedUnarchiver::isNullReferenceForKey(const QString& key) const
{
    quint64 uid = 0;
    void* item = currentItem(key);
    // Index 0 of "$objects" is always the "$null" marker.
    return item && uidOf(item, &uid) && uid == 0;
}

bool BriskenKeyedUnarchiver::uidOf(void* node, quint64* uid) const
{
    if (!isUid(asNode(node)))
        return false;
    uint64_t value = 0;
    plist_get_uid_val(asNode(node), &value);
    *uid = value;
    return true;
}

BriskenArchiveValue BriskenKeyedUnarchiver::valueForNode(void* node, const QString& key)
{
    quint64 uid = 0;
    if (!uidOf(node, &uid)) {
        failWithError(QStringLiteral("The value for key \"%1\" is not an object reference.").arg(key));
        return BriskenArchiveValue();
    }
    return valueForUid(uid);
}

BriskenArchiveValue BriskenKeyedUnarchiver::valueForUid(quint64 uid)
{
    if (hasFailed())
        return BriskenArchiveValue();
    if (uid >= m_objectCount) {
        failWithError(QStringLiteral("The archive refers to object %1, which does not exist.").arg(uid));
        return BriskenArchiveValue();
    }
    if (uid == 0)
        return BriskenArchiveValue();
    const auto decoded = m_decoded.find(uid);
    if (decoded != m_decoded.end())
        return decoded->second;
    if (m_inProgress[uid]) {
        failWithError(QStringLiteral("The archive holds a cyclic reference to object %1.").arg(uid));
        return BriskenArchiveValue();
    }
    if (m_current.size() >= static_cast<size_t>(kMaxDepth)) {
        failWithError(QStringLiteral("The archive's objects are nested too deeply."));
        return BriskenArchiveValue();
    }
    m_inProgress[uid] = true;
    BriskenArchiveValue value = decodeObjectAt(uid, plist_array_get_item(asNode(m_objects), static_cast<uint32_t>(uid)));
    m_inProgress[uid] = false;
    if (hasFailed())
        return BriskenArchiveValue();
    m_decoded.emplace(uid, value);
    return value;
}

QString BriskenKeyedUnarchiver::className(void* objectDict)
{
    quint64 classUid = 0;
    if (!uidOf(plist_dict_get_item(asNode(objectDict), "$class"), &classUid) || classUid == 0
        || classUid >= m_objectCount) {
        failWithError(QStringLiteral("An archived object has no valid class."));
        return QString();
    }
    plist_t classDict = plist_array_get_item(asNode(m_objects), static_cast<uint32_t>(classUid));
    plist_t name = classDict && plist_get_node_type(classDict) == PLIST_DICT
                       ? plist_dict_get_item(classDict, "$classname")
                       : nullptr;
    if (!name || plist_get_node_type(name) != PLIST_STRING) {
        failWithError(QStringLiteral("An archived object has no valid class."));
        return QString();
    }
    return stringOfNode(name);
}

// Reads an "NS.objects" / "NS.keys" list of references into values.
BriskenArchiveValue BriskenKeyedUnarchiver::elementsOf(void* array, const QString& what, BriskenArchiveValue::Array* out)
{
    plist_t node = asNode(array);
    if (!node || plist_get_node_type(node) != PLIST_ARRAY) {
        failWithError(QStringLiteral("An archived %1 has no list of members.").arg(what));
        return BriskenArchiveValue();
    }
    const uint32_t size = plist_array_get_size(node);
    out->reserve(size);
    for (uint32_t i = 0; i < size && !hasFailed(); ++i) {
        quint64 uid = 0;
        if (!uidOf(plist_array_get_item(node, i), &uid)) {
            failWithError(QStringLiteral("An archived %1 holds a member that is not an object reference.").arg(what));
            break;
        }
        out->push_back(valueForUid(uid));
    }
    return BriskenArchiveValue();
}

BriskenArchiveValue BriskenKeyedUnarchiver::decodeObjectAt(quint64 uid, void* nodePtr)
{
    plist_t node = asNode(nodePtr);
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: return BriskenArchiveValue(stringOfNode(node));
    case PLIST_UINT: return BriskenArchiveValue::integer(integerOfNode(node));
    case PLIST_REAL: return BriskenArchiveValue::real(realOfNode(node));
    case PLIST_BOOLEAN: return BriskenArchiveValue::boolean(boolOfNode(node));
    case PLIST_DATA: return BriskenArchiveValue(dataOfNode(node));
    case PLIST_DICT: break;
    default:
        failWithError(QStringLiteral("Object %1 of the archive has an unknown form.").arg(uid));
        return BriskenArchiveValue();
    }

    const QString name = className(node);
    if (hasFailed())
        return BriskenArchiveValue();

    if (name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray")
        || name == QLatin1String("NSSet") || name == QLatin1String("NSMutableSet")) {
        BriskenArchiveValue::Array items;
        m_current.push_back(node);
        elementsOf(plist_dict_get_item(node, "NS.objects"), QStringLiteral("array"), &items);
        m_current.pop_back();
        return hasFailed() ? BriskenArchiveValue() : BriskenArchiveValue(std::move(items));
    }
    if (name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary")) {
        BriskenArchiveValue::Array keys;
        BriskenArchiveValue::Array values;
        m_current.push_back(node);
        elementsOf(plist_dict_get_item(node, "NS.keys"), QStringLiteral("dictionary"), &keys);
        elementsOf(plist_dict_get_item(node, "NS.objects"), QStringLiteral("dictionary"), &values);
        m_current.pop_back();
        if (hasFailed())
            return BriskenArchiveValue();
        if (keys.size() != values.size()) {
            failWithError(QStringLiteral("An archived dictionary has %1 keys but %2 values.")
                              .arg(keys.size())
                              .arg(values.size()));
            return BriskenArchiveValue();
        }
        BriskenArchiveValue::Dictionary entries;
        entries.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(keys[i], values[i]);
        return BriskenArchiveValue(std::move(entries));
    }
    if (name == QLatin1String("NSData") || name == QLatin1String("NSMutableData")) {
        plist_t bytes = plist_dict_get_item(node, "NS.data");
        if (!bytes || plist_get_node_type(bytes) != PLIST_DATA) {
            failWithError(QStringLiteral("An archived data object holds no bytes."));
            return BriskenArchiveValue();
        }
        return BriskenArchiveValue(dataOfNode(bytes));
    }
    if (name == QLatin1String("NSDate")) {
        plist_t time = plist_dict_get_item(node, "NS.time");
        double seconds = 0.0;
        if (time && plist_get_node_type(time) == PLIST_REAL)
            seconds = realOfNode(time);
        else if (time && plist_get_node_type(time) == PLIST_UINT)
            seconds = static_cast<double>(integerOfNode(time));
        else {
            failWithError(QStringLiteral("An archived date holds no time."));
            return BriskenArchiveValue();
        }
        if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxDateSeconds) {
            failWithError(QStringLiteral("An archived date is out of range."));
            return BriskenArchiveValue();
        }
        return BriskenArchiveValue(dateFromReferenceSeconds(seconds));
    }
    if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString")) {
        plist_t text = plist_dict_get_item(node, "NS.string");
        if (!text || plist_get_node_type(text) != PLIST_STRING) {
            failWithError(QStringLiteral("An archived string holds no text."));
            return BriskenArchiveValue();
        }
        return BriskenArchiveValue(stringOfNode(text));
    }
    if (name == QLatin1String("NSNull"))
        return BriskenArchiveValue();

    const Factory* factory = m_allowList.find(name);
    if (!factory) {
        failWithError(QStringLiteral("The archive holds an object of class %1, which is not allowed here.").arg(name),
                      kErrorClassNotAllowed);
        return BriskenArchiveValue();
    }
    m_current.push_back(node);
    BriskenCodingPtr object = (*factory)(*this);
    m_current.pop_back();
    if (hasFailed())
        return BriskenArchiveValue();
    if (!object) {
        failWithError(QStringLiteral("An archived object of class %1 could not be read.").arg(name));
        return BriskenArchiveValue();
    }
    return BriskenArchiveValue(std::move(object));
}

BriskenArchiveValue BriskenKeyedUnarchiver::decodeValue(const QString& key)
{
    void* node = currentItem(key);
    if (!node)
        return BriskenArchiveValue();
    return valueForNode(node, key);
}

namespace {

QString wrongKind(const QString& key, const QString& expected, BriskenArchiveValue::Kind found)
{
    return QStringLiteral("The value for key \"%1\" is of kind %2, not %3.")
        .arg(key, BriskenArchiveValue::kindName(found), expected);
}

} // namespace

BriskenArchiveValue BriskenKeyedUnarchiver::decodeValueOfKind(const QString& key, BriskenArchiveValue::Kind kind)
{
    using Kind = BriskenArchiveValue::Kind;
    const BriskenArchiveValue value = decodeValue(key);
    if (value.isNull())
        return value;
    // Numbers come back as integers, reals or booleans whatever was asked for.
    const bool numberWanted = kind == Kind::Integer || kind == Kind::Real || kind == Kind::Bool;
    if (numberWanted ? value.isNumber() : value.kind() == kind)
        return value;
    failWithError(wrongKind(key, numberWanted ? QStringLiteral("number") : BriskenArchiveValue::kindName(kind),
                            value.kind()));
    return BriskenArchiveValue();
}

BriskenCodingPtr BriskenKeyedUnarchiver::decodeObject(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Object).toObject();
}

QString BriskenKeyedUnarchiver::decodeString(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::String).toString();
}

QByteArray BriskenKeyedUnarchiver::decodeData(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Data).toData();
}

QDateTime BriskenKeyedUnarchiver::decodeDate(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Date).toDate();
}

std::optional<double> BriskenKeyedUnarchiver::decodeNumber(const QString& key)
{
    const BriskenArchiveValue value = decodeValueOfKind(key, BriskenArchiveValue::Kind::Real);
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

std::optional<qint64> BriskenKeyedUnarchiver::decodeIntegerNumber(const QString& key)
{
    const BriskenArchiveValue value = decodeValueOfKind(key, BriskenArchiveValue::Kind::Integer);
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toInt64());
}

BriskenArchiveValue::Array BriskenKeyedUnarchiver::decodeArray(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Array).toArray();
}

BriskenArchiveValue::Dictionary BriskenKeyedUnarchiver::decodeDictionary(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Dictionary).toDictionary();
}

double BriskenKeyedUnarchiver::decodeDouble(const QString& key)
{
    plist_t node = asNode(currentItem(key));
    if (!node)
        return 0.0;
    switch (plist_get_node_type(node)) {
    case PLIST_REAL: return realOfNode(node);
    case PLIST_UINT: return static_cast<double>(integerOfNode(node));
    case PLIST_BOOLEAN: return boolOfNode(node) ? 1.0 : 0.0;
    default:
        failWithError(QStringLiteral("The value for key \"%1\" is not a number.").arg(key));
        return 0.0;
    }
}

qint64 BriskenKeyedUnarchiver::decodeInt64(const QString& key)
{
    plist_t node = asNode(currentItem(key));
    if (!node)
        return 0;
    switch (plist_get_node_type(node)) {
    case PLIST_UINT: return integerOfNode(node);
    case PLIST_BOOLEAN: return boolOfNode(node) ? 1 : 0;
    case PLIST_REAL: {
        const double value = realOfNode(node);
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
            failWithError(QStringLiteral("The value for key \"%1\" does not fit an integer.").arg(key));
            return 0;
        }
        return static_cast<qint64>(value);
    }
    default:
        failWithError(QStringLiteral("The value for key \"%1\" is not an integer.").arg(key));
        return 0;
    }
}

qint32 BriskenKeyedUnarchiver::decodeInt32(const QString& key)
{
    const qint64 value = decodeInt64(key);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        failWithError(QStringLiteral("The value for key \"%1\" does not fit a 32-bit integer.").arg(key));
        return 0;
    }
    return static_cast<qint32>(value);
}

bool BriskenKeyedUnarchiver::decodeBool(const QString& key)
{
    plist_t node = asNode(currentItem(key));
    if (!node)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return boolOfNode(node);
    case PLIST_UINT: return integerOfNode(node) != 0;
    default:
        failWithError(QStringLiteral("The value for key \"%1\" is not a boolean.").arg(key));
        return false;
    }
}

QPointF BriskenKeyedUnarchiver::decodePoint(const QString& key)
{
    plist_t node = asNode(currentItem(key));
    if (!node)
        return QPointF();
    QString text;
    if (plist_get_node_type(node) == PLIST_STRING) {
        text = stringOfNode(node);
    } else if (isUid(node)) {
        const BriskenArchiveValue value = valueForNode(node, key);
        if (value.kind() != BriskenArchiveValue::Kind::String) {
            failWithError(wrongKind(key, QStringLiteral("point"), value.kind()));
            return QPointF();
        }
        text = value.toString();
    } else {
        failWithError(QStringLiteral("The value for key \"%1\" is not a point.").arg(key));
        return QPointF();
    }
    const auto point = BriskenKeyedArchiver::pointFromString(text);
    if (!point) {
        failWithError(QStringLiteral("The value for key \"%1\" is not a point.").arg(key));
        return QPointF();
    }
    return *point;
}

std::optional<QVariant> BriskenKeyedUnarchiver::variantFromBinaryPropertyList(const QByteArray& data,
                                                                              BriskenError* error)
{
    QString problem;
    plist_t root = parseBinary(data, &problem);
    if (!root) {
        BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt, problem);
        return std::nullopt;
    }
    bool ok = true;
    QVariant result = variantOfNode(root, 0, &ok);
    plist_free(root);
    if (!ok) {
        BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt,
                          QStringLiteral("The property list holds values that cannot be read."));
        return std::nullopt;
    }
    return result;
}
