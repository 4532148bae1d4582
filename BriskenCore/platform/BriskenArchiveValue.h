#pragma once

#include "BriskenCoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One value of a keyed archive that needs no class of its own: nothing ($null), a string, a
// number (integer or real), a boolean, bytes, a date, an array, a dictionary - or an archived
// object of a model class. Arrays and dictionaries share their storage, so copies are cheap.
//
// Dictionary keys are values too (archives may key by numbers), kept in archive order; most
// callers look entries up by a string key with value(key).
class BriskenArchiveValue {
public:
    enum class Kind { Null, String, Integer, Real, Bool, Data, Date, Array, Dictionary, Object };
    using Array = std::vector<BriskenArchiveValue>;
    using Dictionary = std::vector<std::pair<BriskenArchiveValue, BriskenArchiveValue>>;

    BriskenArchiveValue() = default;
    BriskenArchiveValue(const QString& string);
    BriskenArchiveValue(const char* string);
    BriskenArchiveValue(const QByteArray& data);
    BriskenArchiveValue(const QDateTime& date);
    BriskenArchiveValue(Array array);
    BriskenArchiveValue(Dictionary dictionary);
    BriskenArchiveValue(BriskenCodingPtr object);
    template <class T, class = std::enable_if_t<std::is_base_of_v<BriskenCoding, T>>>
    BriskenArchiveValue(std::shared_ptr<T> object)
        : BriskenArchiveValue(BriskenCodingPtr(std::move(object)))
    {
    }

    // Numbers and booleans get named factories: implicit conversions between them would make
    // a bool look like an integer and an integer like a real.
    static BriskenArchiveValue integer(qint64 value);
    static BriskenArchiveValue real(double value);
    static BriskenArchiveValue boolean(bool value);

    // An array of model objects, in order (null entries become $null).
    template <class Container>
    static BriskenArchiveValue arrayOfObjects(const Container& objects)
    {
        Array array;
        array.reserve(objects.size());
        for (const auto& object : objects)
            array.emplace_back(BriskenCodingPtr(object));
        return BriskenArchiveValue(std::move(array));
    }
    // A dictionary keyed by strings, e.g. from a QMap<QString, QString>.
    template <class Map>
    static BriskenArchiveValue dictionaryFromStringMap(const Map& map)
    {
        Dictionary dictionary;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            dictionary.emplace_back(BriskenArchiveValue(QString(it.key())), BriskenArchiveValue(it.value()));
        return BriskenArchiveValue(std::move(dictionary));
    }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Real || m_kind == Kind::Bool; }
    // A readable name of the kind for error messages ("string", "array", ...).
    static QString kindName(Kind kind);

    // Typed reads. A value of another kind answers the empty value (null string, 0, empty
    // array); numbers convert between integer, real and boolean as the platform's numbers do.
    QString toString() const;
    qint64 toInt64() const;
    double toDouble() const;
    bool toBool() const;
    QByteArray toData() const;
    QDateTime toDate() const;
    const Array& toArray() const;
    const Dictionary& toDictionary() const;
    BriskenCodingPtr toObject() const;
    template <class T>
    std::shared_ptr<T> toObjectOfClass() const
    {
        return std::dynamic_pointer_cast<T>(m_object);
    }

    // The entry of a dictionary under a string key; Null when absent or not a dictionary.
    BriskenArchiveValue value(const QString& key) const;
    bool contains(const QString& key) const;

    // Same kind and equal contents; objects compare by identity.
    bool operator==(const BriskenArchiveValue& other) const;
    bool operator!=(const BriskenArchiveValue& other) const { return !(*this == other); }

private:
    Kind m_kind = Kind::Null;
    QString m_string;
    qint64 m_integer = 0;
    double m_real = 0.0;
    QByteArray m_data;
    QDateTime m_date;
    std::shared_ptr<const Array> m_array;
    std::shared_ptr<const Dictionary> m_dictionary;
    BriskenCodingPtr m_object;
};
