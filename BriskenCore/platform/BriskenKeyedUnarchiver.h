#pragma once

// Reads keyed archives written by BriskenKeyedArchiver (see the usage block at the top of
// BriskenKeyedArchiver.h). Archives come from files and the clipboard, so nothing in them is
// trusted: only classes on the caller's allow-list are created, every value's type is
// checked, nesting, object count and size are bounded, and a cyclic reference is refused.
// Any of these ends the decode with a BriskenError instead of a crash.

#include "BriskenArchiveValue.h"
#include "BriskenBinaryPlist.h"
#include "BriskenCoding.h"
#include "BriskenError.h"
#include "BriskenPlatformText.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BriskenKeyedUnarchiver {
public:
    // Codes of the errors the unarchiver reports (domain kBriskenErrorDomain): the archive is
    // damaged or not an archive, or it holds something the caller did not allow.
    static constexpr qint64 kErrorCorrupt = 4864;
    static constexpr qint64 kErrorClassNotAllowed = 4865;

    static constexpr int kMaxDepth = 256;                  // nested objects being decoded
    static constexpr qint64 kMaxArchiveBytes = 1024LL * 1024 * 1024;
    static constexpr quint64 kMaxObjects = 64ULL * 1024 * 1024;
    // What a decode may build (values, member lists, texts, the objects it creates) is bounded by
    // this many times the archive's size, plus a fixed allowance for small archives; a hostile
    // archive that would unfold beyond it is refused.
    static constexpr quint64 kBudgetPerInputByte = 16;
    static constexpr quint64 kBudgetFloor = 1024 * 1024;

    using Factory = std::function<BriskenCodingPtr(BriskenKeyedUnarchiver&)>;

    // The classes a decode may create: class name ("$classname") -> factory.
    class AllowList {
    public:
        // Registers T::initWithCoder(BriskenKeyedUnarchiver&) under className.
        template <class T>
        AllowList& allow(const QString& className)
        {
            m_factories[className] = [](BriskenKeyedUnarchiver& coder) -> BriskenCodingPtr {
                return T::initWithCoder(coder);
            };
            return *this;
        }
        AllowList& allow(const QString& className, Factory factory)
        {
            m_factories[className] = std::move(factory);
            return *this;
        }
        AllowList& merge(const AllowList& other)
        {
            for (const auto& entry : other.m_factories)
                m_factories[entry.first] = entry.second;
            return *this;
        }
        const Factory* find(const QString& className) const
        {
            auto found = m_factories.find(className);
            return found == m_factories.end() ? nullptr : &found->second;
        }

    private:
        std::map<QString, Factory> m_factories;
    };

    // Decodes the archive's "root". nullopt (and *error filled) when the archive is damaged or
    // refused; otherwise the root value, which is Null when the root was nil.
    static std::optional<BriskenArchiveValue> unarchiveRootObject(const QByteArray& data, const AllowList& allowList,
                                                                  BriskenError* error);
    // The root as an object of class T; nullptr with an error when it is anything else.
    template <class T>
    static std::shared_ptr<T> unarchiveRootObjectOfClass(const QByteArray& data, const AllowList& allowList,
                                                         BriskenError* error)
    {
        const auto root = unarchiveRootObject(data, allowList, error);
        if (!root)
            return nullptr;
        auto object = root->template toObjectOfClass<T>();
        if (!object)
            BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt,
                              platformText("ARCHIVE_ROOT_KIND_ERROR", "The archive's root object is of an unexpected kind."));
        return object;
    }

    // Opens an archive for decoding by hand (decode calls then read "$top").
    BriskenKeyedUnarchiver(const QByteArray& data, const AllowList& allowList);
    ~BriskenKeyedUnarchiver();
    BriskenKeyedUnarchiver(const BriskenKeyedUnarchiver&) = delete;
    BriskenKeyedUnarchiver& operator=(const BriskenKeyedUnarchiver&) = delete;

    // Inside initWithCoder these read the object being decoded; outside, the "$top" keys.
    bool containsKey(const QString& key) const;
    // True when the key is present and refers to the archive's null object: an archived "nil",
    // which a reader can tell from a real object without decoding (and allowing) its class.
    bool isNullReferenceForKey(const QString& key) const;
    // True when the key holds a number written inline rather than a reference.
    bool isInlineNumberForKey(const QString& key) const { return inlineNumberAt(key); }
    BriskenArchiveValue decodeValue(const QString& key);
    BriskenCodingPtr decodeObject(const QString& key);
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString& key)
    {
        BriskenCodingPtr object = decodeObject(key);
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed)
            failWithError(platformText("ARCHIVE_VALUE_CLASS_ERROR_TEMPLATE", "The value for key \"%1\" is an object of class %2, not the expected one.")
                              .arg(key, object->archiveClassName()));
        return typed;
    }
    QString decodeString(const QString& key);
    // A text or data with a known largest size: a longer one ends the decode with an error, so a
    // damaged file stops at its first such entry instead of carrying the value on into every
    // object that refers to it.
    QString decodeString(const QString& key, qsizetype maxLength);
    QByteArray decodeData(const QString& key);
    QByteArray decodeData(const QString& key, qsizetype maxBytes);
    QDateTime decodeDate(const QString& key);
    std::optional<double> decodeNumber(const QString& key);
    std::optional<qint64> decodeIntegerNumber(const QString& key);
    BriskenArchiveValue::Array decodeArray(const QString& key);
    template <class T>
    std::vector<std::shared_ptr<T>> decodeArrayOfObjectsOfClass(const QString& key)
    {
        std::vector<std::shared_ptr<T>> result;
        const BriskenArchiveValue::Array values = decodeArray(key);
        result.reserve(values.size());
        for (const BriskenArchiveValue& value : values) {
            auto typed = value.template toObjectOfClass<T>();
            if (!typed) {
                failWithError(platformText("ARCHIVE_ARRAY_VALUE_CLASS_ERROR_TEMPLATE",
                                           "The array for key \"%1\" holds a value of kind %2 where an object of "
                                           "the expected class belongs.")
                                  .arg(key, BriskenArchiveValue::kindName(value.kind())));
                return {};
            }
            result.push_back(std::move(typed));
        }
        return result;
    }
    BriskenArchiveValue::Dictionary decodeDictionary(const QString& key);
    // The members of the array under key that read as objects of class T. A member that cannot
    // be read (damaged, of a class not allowed here or not T) is left out and counted in
    // *skipped, and the decode goes on; an array that is itself damaged, and a spent allowance,
    // still fail the whole decode.
    template <class T>
    std::vector<std::shared_ptr<T>> decodeReadableObjectsOfClass(const QString& key, int* skipped)
    {
        std::vector<std::shared_ptr<T>> result;
        for (const BriskenArchiveValue& value : decodeArrayLeavingOutUnreadable(key, skipped)) {
            if (auto typed = value.template toObjectOfClass<T>())
                result.push_back(std::move(typed));
            else
                ++*skipped;
        }
        return result;
    }
    // Inline bytes, as the platform writes them beside an object's other keys, or a reference to
    // a data or text object (a text gives its UTF-8 bytes); nullopt when absent, and nullopt with
    // an error for anything else.
    std::optional<QByteArray> decodeBytes(const QString& key);

    double decodeDouble(const QString& key);
    qint64 decodeInt64(const QString& key);
    qint32 decodeInt32(const QString& key);
    bool decodeBool(const QString& key);
    QPointF decodePoint(const QString& key);

    // Lets initWithCoder refuse values it cannot accept; the whole decode then fails with this
    // message. Only the first failure is kept.
    void failWithError(const QString& message, qint64 code = kErrorCorrupt);
    bool hasFailed() const { return !m_error.isNull(); }
    // A check that need not hold up the decoding (it may be finishing on another thread): it is
    // asked once the root object is decoded, and a message it answers fails the decode as above.
    void checkAtTheEnd(std::function<QString()> check);
    const BriskenError& error() const { return m_error; }

    // A plain binary property list as a QVariant tree (the reverse of
    // BriskenKeyedArchiver::binaryPropertyListFromVariant; UIDs become {"CF$UID": n}).
    static std::optional<QVariant> variantFromBinaryPropertyList(const QByteArray& data, BriskenError* error);

private:
    using Ref = BriskenBinaryPlist::Ref;
    Ref currentItem(const QString& key) const;
    BriskenArchiveValue valueForNode(Ref node, const QString& key);
    // The value under key when it is of the kind asked for (any number for a numeric kind);
    // Null when absent, and Null with an error when of another kind.
    BriskenArchiveValue decodeValueOfKind(const QString& key, BriskenArchiveValue::Kind kind);
    BriskenArchiveValue valueForUid(quint64 uid);
    BriskenArchiveValue decodeObjectAt(quint64 uid, Ref node);
    bool uidOf(Ref node, quint64* uid) const;
    BriskenArchiveValue elementsOf(Ref array, const QString& what, BriskenArchiveValue::Array* out);
    BriskenArchiveValue::Array decodeArrayLeavingOutUnreadable(const QString& key, int* skipped);
    QString className(Ref objectDict);
    // Whether the value under key is a number stored inline, not a reference.
    bool inlineNumberAt(const QString& key) const;
    // Counts what the decode builds against its allowance; false (with the error set) once the
    // allowance is spent.
    bool spend(quint64 bytes);

    const AllowList& m_allowList;
    BriskenBinaryPlist m_plist;   // the archive's bytes, read in place
    Ref m_objects = BriskenBinaryPlist::kNone;  // "$objects"
    Ref m_top = BriskenBinaryPlist::kNone;      // "$top"
    quint64 m_objectCount = 0;
    quint64 m_objectsFirst = 0;          // where the references of "$objects" start
    quint64 m_budget = 0;                // bytes the decode may still build
    std::vector<Ref> m_current;          // object dictionaries being decoded, innermost last
    // The keys of an object dictionary as one layout: the key objects in entry order and each
    // key's entry. Objects of one class written by one archiver share their key objects, so one
    // layout answers every look-up in all of them, a key that is not there included, without
    // reading a key's text again.
    struct KeyLayout {
        std::vector<Ref> keys;
        QHash<QString, quint64> entryOfKey;
    };
    struct CurrentLayout {
        Ref dict = BriskenBinaryPlist::kNone;
        const KeyLayout* layout = nullptr; // null: look the key up in the dictionary itself
        quint64 first = 0;                 // where the dictionary's references start
        quint64 entries = 0;
    };
    // The layout of `dict`, kept by depth of m_current; a null layout once the layouts kept
    // reach their bound (a hostile archive of ever new layouts is read the slow way instead).
    const CurrentLayout& layoutOf(Ref dict) const;
    static constexpr quint64 kMaxLayoutKeys = 1 << 16;
    mutable std::unordered_map<quint64, std::vector<std::unique_ptr<KeyLayout>>> m_layouts; // by hash of the keys
    mutable quint64 m_layoutKeys = 0;
    mutable std::vector<CurrentLayout> m_currentLayouts; // by depth of m_current
    mutable std::vector<Ref> m_keysRead;
    std::unordered_map<quint64, BriskenArchiveValue> m_decoded; // by UID, only those decoded so far
    std::vector<bool> m_inProgress;      // by UID, to catch cycles
    std::unordered_map<quint64, QString> m_classNames; // by the UID of the class entry
    BriskenError m_error;
    std::vector<std::function<QString()>> m_checksAtTheEnd;
};
