#pragma once

// Keyed archives: the binary property lists that autosave, the clipboard and old documents
// use. BriskenKeyedArchiver writes one, BriskenKeyedUnarchiver (BriskenKeyedUnarchiver.h)
// reads one back. The layout is the platform's: a top dictionary with "$archiver",
// "$version", "$top" (its "root" is a UID) and "$objects" (index 0 is "$null"); every object
// is a dictionary whose "$class" UID names {"$classname", "$classes"}; objects refer to each
// other by UID, so an object shared by several owners is written once and read back as one.
//
// How a model class takes part:
//
//   class WSExample : public BriskenCoding {
//   public:
//       QString archiveClassName() const override { return QStringLiteral("WSExample"); }
//       void encodeWithCoder(BriskenKeyedArchiver& coder) const override
//       {
//           coder.encodeString(QStringLiteral("name"), m_name);         // object: a string
//           coder.encodeDouble(QStringLiteral("scale"), m_scale);       // inline real
//           coder.encodePoint(QStringLiteral("origin"), m_origin);      // inline "{x, y}"
//           coder.encodeObject(QStringLiteral("child"), m_child);       // another BriskenCoding
//           coder.encodeArrayOfObjects(QStringLiteral("items"), m_items); // vector<shared_ptr<T>>
//       }
//       static std::shared_ptr<WSExample> initWithCoder(BriskenKeyedUnarchiver& coder)
//       {
//           auto self = std::make_shared<WSExample>();
//           self->m_name = coder.decodeString(QStringLiteral("name"));
//           self->m_scale = coder.decodeDouble(QStringLiteral("scale"));
//           self->m_origin = coder.decodePoint(QStringLiteral("origin"));
//           self->m_child = coder.decodeObjectOfClass<WSChild>(QStringLiteral("child"));
//           self->m_items = coder.decodeArrayOfObjectsOfClass<WSItem>(QStringLiteral("items"));
//           if (self->m_scale < 0)
//               coder.failWithError(QStringLiteral("WSExample: negative scale"));
//           return self;   // the unarchiver drops it when any decode above failed
//       }
//   };
//
//   QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(example);
//
//   BriskenKeyedUnarchiver::AllowList allow;
//   allow.allow<WSExample>(QStringLiteral("WSExample")).allow<WSChild>(QStringLiteral("WSChild"))
//        .allow<WSItem>(QStringLiteral("WSItem"));
//   BriskenError error;
//   auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSExample>(bytes, allow, &error);
//   if (!back) report(error.message);
//
// Built-in values (strings, numbers, data, dates, arrays, dictionaries) need no entry in the
// allow-list; they come back as BriskenArchiveValue (decodeValue) or through the typed
// helpers. Missing keys decode as empty values (0, false, null string), as on the platform;
// a present value of the wrong type fails the whole decode with an error.

#include "BriskenArchiveValue.h"
#include "BriskenBinaryPlistWriter.h"
#include "BriskenCoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BriskenKeyedArchiver {
public:
    BriskenKeyedArchiver();
    ~BriskenKeyedArchiver();
    BriskenKeyedArchiver(const BriskenKeyedArchiver&) = delete;
    BriskenKeyedArchiver& operator=(const BriskenKeyedArchiver&) = delete;

    // A complete archive whose "root" is the given object or value.
    static QByteArray archivedDataWithRootObject(const BriskenCodingPtr& root);
    static QByteArray archivedDataWithRootObject(const BriskenArchiveValue& root);
    template <class T, class = std::enable_if_t<std::is_base_of_v<BriskenCoding, T>>>
    static QByteArray archivedDataWithRootObject(const std::shared_ptr<T>& root)
    {
        return archivedDataWithRootObject(BriskenCodingPtr(root));
    }

    // The same archive, encoded now (that is the consistent copy of the objects) and written out
    // to bytes when the answer is called, which may happen once, on any thread. Writing is the
    // larger part of the cost of a large archive, so a caller on the main thread hands it on.
    static std::function<QByteArray()> archivedDataLaterWithRootObject(const BriskenArchiveValue& root);

    // The archive written so far as a binary property list. Encode calls made outside any
    // encodeWithCoder go to "$top", so encodeObject("root", x) then encodedData() is what
    // archivedDataWithRootObject does.
    QByteArray encodedData() const;

    // Object references (written as UIDs; a null pointer is "$null").
    void encodeObject(const QString& key, const BriskenCodingPtr& object);
    template <class T, class = std::enable_if_t<std::is_base_of_v<BriskenCoding, T>>>
    void encodeObject(const QString& key, const std::shared_ptr<T>& object)
    {
        encodeObject(key, BriskenCodingPtr(object));
    }
    // Any value: string, NSNumber, data, date, array, dictionary, object.
    void encodeValue(const QString& key, const BriskenArchiveValue& value);
    // A null QString / QByteArray / invalid QDateTime is written as "$null".
    void encodeString(const QString& key, const QString& value);
    void encodeData(const QString& key, const QByteArray& value);
    void encodeDate(const QString& key, const QDateTime& value);
    // Optional NSNumber objects: absent values are written as "$null".
    void encodeNumber(const QString& key, std::optional<double> value);
    void encodeIntegerNumber(const QString& key, std::optional<qint64> value);
    void encodeArray(const QString& key, const BriskenArchiveValue::Array& values);
    template <class Container>
    void encodeArrayOfObjects(const QString& key, const Container& objects)
    {
        encodeValue(key, BriskenArchiveValue::arrayOfObjects(objects));
    }
    void encodeDictionary(const QString& key, const BriskenArchiveValue::Dictionary& entries);

    // Scalars written straight into the object's dictionary.
    void encodeDouble(const QString& key, double value);
    void encodeInt64(const QString& key, qint64 value);
    void encodeInt32(const QString& key, qint32 value) { encodeInt64(key, value); }
    void encodeBool(const QString& key, bool value);
    // Bytes written inline, as the platform keeps raw bytes beside an object's other keys.
    void encodeBytes(const QString& key, const QByteArray& bytes);
    // A point as the text "{x, y}", written inline.
    void encodePoint(const QString& key, const QPointF& point);

    // The text form of a point ("{1.5, -2}") and its reverse; nullopt for a malformed text.
    static QString stringFromPoint(const QPointF& point);
    static std::optional<QPointF> pointFromString(const QString& text);

    // A plain (not keyed) binary property list of a QVariant tree: maps, lists, strings,
    // integers, reals, booleans, byte arrays, date-times; a map holding only "CF$UID" is a UID.
    // Used to inspect and to build archives by hand (tests, diagnostics).
    static QByteArray binaryPropertyListFromVariant(const QVariant& value);

    // Keys that begin with "$" are escaped with one more "$" so they never meet the archive's
    // own keys; the unarchiver undoes it.
    static QString escapedKey(const QString& key);

private:
    using Ref = BriskenBinaryPlistWriter::Ref;
    // The key and value references of a dictionary being filled.
    using Entries = std::vector<std::pair<Ref, Ref>>;

    QByteArray takeEncodedData();
    // Adds "$top", "$objects" and the archive's own dictionary to the writer and writes it out.
    static QByteArray writeArchive(BriskenBinaryPlistWriter& writer, const Entries& top,
                                   const std::vector<Ref>& objects);
    quint64 uidForValue(const BriskenArchiveValue& value);
    quint64 uidForObject(const BriskenCodingPtr& object);
    quint64 uidForClass(const QString& className, const QStringList& chain);
    quint64 appendObject(Ref object);
    // A platform object of one key ({"NS.data": bytes} and the like) with its class, appended.
    quint64 appendBuiltIn(const QString& className, QStringView key, Ref content);
    // A dictionary of the given entries and "$class".
    Ref dictionaryWithClass(Entries& entries, quint64 classUid);
    static Ref dictionaryOf(BriskenBinaryPlistWriter& writer, const Entries& entries);
    void setInCurrent(const QString& key, Ref value);

    BriskenBinaryPlistWriter m_writer;
    std::vector<Ref> m_objects;     // "$objects" by UID; a slot taken but not yet written holds kUnwritten
    // Dictionaries being filled: [0] is "$top", then one per object being encoded, innermost
    // last. Frames above m_depth keep their storage for the next object at that depth.
    std::vector<Entries> m_frames;
    std::size_t m_depth = 0;
    std::unordered_map<const BriskenCoding*, quint64> m_objectUids;
    std::vector<BriskenCodingPtr> m_retained; // keeps encoded objects alive so addresses stay unique
    QHash<QString, quint64> m_stringUids;
    QHash<QString, quint64> m_classUids;
};
