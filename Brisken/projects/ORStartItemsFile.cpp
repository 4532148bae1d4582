/*
 * Converts between lists of QVariant items and XML property lists through libplist, and moves
 * those bytes to and from one path. toNode and fromNode are recursive mirrors of each other, and
 * toXml and fromXml wrap them with the root handling, so both can be used without a file. read and
 * write add the disk access and leave a signature of the file in known_. hasChangedSinceLastAccess
 * takes a fresh signature and compares it with known_, so its answer is relative to the last read
 * or successful write.
 */
#include "ORStartItemsFile.h"

#include "BriskenLocalization.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

#include <plist/plist.h>

#include <cmath>
#include <memory>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;
// Nesting deeper than any start item has is refused rather than followed.
constexpr int kMaxDepth = 16;

// plist_free releases a node with everything below it, so one PlistPtr on the root is enough;
// children must not get an owner of their own.
struct PlistDeleter {
    void operator()(void* node) const
    {
        if (node)
            plist_free(static_cast<plist_t>(node));
    }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Returns a new node that the caller owns, or null for a value the format can't hold. The
// container cases skip null children, so an unsupported value drops out of its array or dictionary
// while the rest is still written.
plist_t toNode(const QVariant& value, int depth)
{
    // The root list is depth 0, an item 1 and a value in it 2, so depth 16 is still converted and
    // depth 17 is dropped.
    if (depth > kMaxDepth)
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        // Signed values pass through uint64_t bit for bit, and fromNode casts back to qint64.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return plist_new_real(value.toDouble());
    case QMetaType::QString: return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return nullptr;
        // The XML form keeps whole seconds: round here, so what is read back is what was meant.
        const qint64 ms = date.toMSecsSinceEpoch() - kReferenceDateOffset * 1000;
        // Adding 500 and flooring rounds to the nearest second on both sides of 2001: 1500 ms
        // gives 2, -1500 gives -1 and -1501 gives -2. A plain integer division would round towards
        // zero instead.
        const qint64 sec = qint64(std::floor((double(ms) + 500.0) / 1000.0));
        return plist_new_date(int32_t(sec), 0);
    }
    // A string list is written as an ordinary array, so it comes back as a QVariantList of strings
    // and not as a QStringList; readers have to accept both types.
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& element : value.toList())
            if (plist_t node = toNode(element, depth + 1))
                plist_array_append_item(array, node);
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            if (plist_t node = toNode(it.value(), depth + 1))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        return dict;
    }
    default: return nullptr;
    }
}

// Copies a borrowed node tree into Qt values; the caller still owns the tree. An invalid QVariant
// marks a null, too deep or unsupported node, and the containers leave such entries out.
QVariant fromNode(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return QVariant();
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(qint64(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        const QString s = QString::fromUtf8(text ? text : "");
        // libplist hands out an allocated copy of the text, which has to be freed here once
        // QString has its own; the data case works the same way.
        free(text);
        return QVariant(s);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray data(bytes, qsizetype(length));
        free(bytes);
        return QVariant(data);
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The sum is made in 64 bits because it can pass the 32-bit range: 2000000000 + 978307200
        // is above 2147483647. Second 0 becomes 978307200000 ms, the start of 2001 in UTC.
        return QVariant(QDateTime::fromMSecsSinceEpoch((qint64(sec) + kReferenceDateOffset) * 1000 + usec / 1000,
                                                       Qt::UTC));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            const QVariant v = fromNode(plist_array_get_item(node, i), depth + 1);
            if (v.isValid())
                list.append(v);
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // The key is a copy to free on each round, while the value still belongs to the
            // dictionary. A null key marks the end.
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            const QVariant v = fromNode(value, depth + 1);
            if (v.isValid())
                map.insert(QString::fromUtf8(key), v);
            free(key);
        }
        free(it);
        return map;
    }
    default: return QVariant();
    }
}

} // namespace

// An empty result means that encoding failed. An empty list still gives a document with an empty
// array, which is why write can treat empty bytes as an error.
QByteArray ORStartItemsFile::toXml(const QVariantList& items)
{
    PlistPtr root(toNode(QVariant(items), 0));
    if (!root)
        return QByteArray();
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    const QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return result;
}

// No value means the bytes are no list at all, while an empty list is a valid result. Root
// elements that are not dictionaries are dropped without an error.
std::optional<QVariantList> ORStartItemsFile::fromXml(const QByteArray& xml)
{
    // The size limit also keeps the uint32_t cast below exact.
    if (xml.isEmpty() || xml.size() > kMaxFileSize)
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &raw);
    // Owned before the type is tested, so a root of the wrong type is freed on the early return.
    PlistPtr root(raw);
    if (!root || plist_get_node_type(raw) != PLIST_ARRAY)
        return std::nullopt;
    QVariantList items;
    for (const QVariant& v : fromNode(raw, 0).toList())
        if (v.typeId() == QMetaType::QVariantMap)
            items.append(v);
    return items;
}

std::optional<QVariantList> ORStartItemsFile::read(QString* error)
{
    // Taken before the content is read: if another process writes in between, the remembered
    // signature is the older one and the next check reports a change. Taken afterwards, it would
    // hide that write. A failed read updates it too, so the same bad file is not reported again
    // and again.
    known_ = signatureOf(path_);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > kMaxFileSize) {
        if (error)
            *error = localized("START_ITEMS_FILE_TOO_LARGE_ERROR_TEMPLATE", "the list file is %1 bytes, more than the %2 a list may have").arg(file.size()).arg(kMaxFileSize);
        return std::nullopt;
    }
    // Read one byte past the limit: a file that grows between the check and the read is caught.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        if (error)
            *error = localized("START_ITEMS_FILE_GREW_ERROR_TEMPLATE", "the list file grew past %1 bytes").arg(kMaxFileSize);
        return std::nullopt;
    }
    auto items = fromXml(bytes);
    if (!items && error)
        *error = localized("START_ITEMS_FILE_NOT_LIST_ERROR", "the list file is not a property list of items");
    return items;
}

// The conditions run in order and stop at the first failure. Without a successful commit the
// previous file stays in place and known_ keeps its old value.
bool ORStartItemsFile::write(const QVariantList& items, QString* error)
{
    const QByteArray xml = toXml(items);
    QSaveFile file(path_);
    if (xml.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        if (error)
            *error = xml.isEmpty() ? localized("START_ITEMS_NOT_ENCODED_ERROR", "the items could not be encoded") : file.errorString();
        return false;
    }
    known_ = signatureOf(path_);
    return true;
}

// A file without a signature before and now counts as unchanged; gaining or losing one is a
// change. Since the time is compared as well, rewriting the same bytes at a later time also
// counts.
bool ORStartItemsFile::hasChangedSinceLastAccess() const
{
    const auto now = signatureOf(path_);
    if (!now || !known_)
        return bool(now) != bool(known_);
    return now->size != known_->size || now->modified != known_->modified || now->hash != known_->hash;
}

// Reads and hashes the whole file, so each call costs a full read. A missing, oversized or
// unreadable file gives no signature, and the three cases look the same to the caller.
std::optional<ORStartItemsFile::Signature> ORStartItemsFile::signatureOf(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Signature s;
    s.size = info.size();
    s.modified = info.lastModified();
    s.hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    return s;
}
