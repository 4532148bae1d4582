/*
 * Implements a tagged value: the constructors and factories set the kind together with the one
 * field that belongs to it, and the typed reads check the kind before they trust a field. A
 * mismatch gives an empty result instead of an error, so callers that must tell a missing value
 * from a zero have to look at the kind. Dictionary lookups and comparison build on the same tag.
 */
#include "BriskenArchiveValue.h"
#include "BriskenPlatformText.h"

#include <cmath>
#include <limits>

namespace {

// toArray returns a reference, so the empty answer needs storage that outlives the call; a
// function-local static gives it that, and every mismatch shares it.
const BriskenArchiveValue::Array& emptyArray()
{
    static const BriskenArchiveValue::Array empty;
    return empty;
}

const BriskenArchiveValue::Dictionary& emptyDictionary()
{
    static const BriskenArchiveValue::Dictionary empty;
    return empty;
}

} // namespace

// Only a null QString becomes Null. An empty but non-null string stays a String, so the two
// compare as different.
BriskenArchiveValue::BriskenArchiveValue(const QString& string)
    : m_kind(string.isNull() ? Kind::Null : Kind::String)
    , m_string(string)
{
}

BriskenArchiveValue::BriskenArchiveValue(const char* string)
    : BriskenArchiveValue(string ? QString::fromUtf8(string) : QString())
{
}

BriskenArchiveValue::BriskenArchiveValue(const QByteArray& data)
    : m_kind(data.isNull() ? Kind::Null : Kind::Data)
    , m_data(data)
{
}

// An invalid date becomes Null. Valid ones are held in UTC, so the value keeps the instant but not
// the time zone it was given in.
BriskenArchiveValue::BriskenArchiveValue(const QDateTime& date)
    : m_kind(date.isValid() ? Kind::Date : Kind::Null)
    , m_date(date.toUTC())
{
}

// The storage is const and shared between copies, so no copy can change what another one sees.
BriskenArchiveValue::BriskenArchiveValue(Array array)
    : m_kind(Kind::Array)
    , m_array(std::make_shared<const Array>(std::move(array)))
{
}

BriskenArchiveValue::BriskenArchiveValue(Dictionary dictionary)
    : m_kind(Kind::Dictionary)
    , m_dictionary(std::make_shared<const Dictionary>(std::move(dictionary)))
{
}

// m_kind is declared before m_object and so is initialised first; the null test therefore sees the
// pointer before it is moved away. Swapping the two members would make every object Null.
BriskenArchiveValue::BriskenArchiveValue(BriskenCodingPtr object)
    : m_kind(object ? Kind::Object : Kind::Null)
    , m_object(std::move(object))
{
}

BriskenArchiveValue BriskenArchiveValue::integer(qint64 value)
{
    BriskenArchiveValue result;
    result.m_kind = Kind::Integer;
    result.m_integer = value;
    return result;
}

BriskenArchiveValue BriskenArchiveValue::real(double value)
{
    BriskenArchiveValue result;
    result.m_kind = Kind::Real;
    result.m_real = value;
    return result;
}

BriskenArchiveValue BriskenArchiveValue::boolean(bool value)
{
    BriskenArchiveValue result;
    // Booleans live in m_integer as 0 or 1, which lets the numeric reads handle them in the same
    // branch as integers.
    result.m_kind = Kind::Bool;
    result.m_integer = value ? 1 : 0;
    return result;
}

QString BriskenArchiveValue::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null: return platformText("ARCHIVE_KIND_NULL", "nothing");
    case Kind::String: return platformText("ARCHIVE_KIND_STRING", "string");
    case Kind::Integer: return platformText("ARCHIVE_KIND_INTEGER", "integer");
    case Kind::Real: return platformText("ARCHIVE_KIND_REAL", "real number");
    case Kind::Bool: return platformText("ARCHIVE_KIND_BOOL", "boolean");
    case Kind::Data: return platformText("ARCHIVE_KIND_DATA", "data");
    case Kind::Date: return platformText("ARCHIVE_KIND_DATE", "date");
    case Kind::Array: return platformText("ARCHIVE_KIND_ARRAY", "array");
    case Kind::Dictionary: return platformText("ARCHIVE_KIND_DICTIONARY", "dictionary");
    case Kind::Object: return platformText("ARCHIVE_KIND_OBJECT", "object");
    }
    return QString();
}

QString BriskenArchiveValue::toString() const
{
    return m_kind == Kind::String ? m_string : QString();
}

qint64 BriskenArchiveValue::toInt64() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Bool:
        return m_integer;
    case Kind::Real:
        // Out-of-range and NaN reals have no integer value; clamp rather than invoke undefined
        // behaviour in the conversion.
        if (std::isnan(m_real))
            return 0;
        // The limit is 2^63, one more than the largest qint64, and a double can hold it exactly.
        // With >= that value is clamped too; with > it would reach the cast and overflow.
        if (m_real >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (m_real <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        // The cast drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
        return static_cast<qint64>(m_real);
    default:
        return 0;
    }
}

double BriskenArchiveValue::toDouble() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Bool:
        return static_cast<double>(m_integer);
    case Kind::Real:
        return m_real;
    default:
        return 0.0;
    }
}

bool BriskenArchiveValue::toBool() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Bool:
        return m_integer != 0;
    case Kind::Real:
        return m_real != 0.0;
    default:
        return false;
    }
}

QByteArray BriskenArchiveValue::toData() const
{
    return m_kind == Kind::Data ? m_data : QByteArray();
}

QDateTime BriskenArchiveValue::toDate() const
{
    return m_kind == Kind::Date ? m_date : QDateTime();
}

const BriskenArchiveValue::Array& BriskenArchiveValue::toArray() const
{
    return m_kind == Kind::Array ? *m_array : emptyArray();
}

const BriskenArchiveValue::Dictionary& BriskenArchiveValue::toDictionary() const
{
    return m_kind == Kind::Dictionary ? *m_dictionary : emptyDictionary();
}

BriskenCodingPtr BriskenArchiveValue::toObject() const
{
    // No kind check is needed, because m_object is set only by the constructor that also sets
    // Kind::Object.
    return m_object;
}

BriskenArchiveValue BriskenArchiveValue::value(const QString& key) const
{
    // A linear search in archive order, so the first of several equal keys wins. For any other
    // kind toDictionary is empty and the loop does not run. Number keys are passed over, even when
    // their digits match the text.
    for (const auto& entry : toDictionary()) {
        if (entry.first.m_kind == Kind::String && entry.first.m_string == key)
            return entry.second;
    }
    return BriskenArchiveValue();
}

bool BriskenArchiveValue::contains(const QString& key) const
{
    for (const auto& entry : toDictionary()) {
        if (entry.first.m_kind == Kind::String && entry.first.m_string == key)
            return true;
    }
    return false;
}

bool BriskenArchiveValue::operator==(const BriskenArchiveValue& other) const
{
    // Kinds must match before contents count: integer(1), real(1.0) and boolean(true) are all
    // unequal, although toInt64 gives 1 for each.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Null: return true;
    case Kind::String: return m_string == other.m_string;
    case Kind::Integer:
    case Kind::Bool: return m_integer == other.m_integer;
    // NaN never equals itself in floating point, so it is matched explicitly; otherwise a value
    // holding NaN would differ from its own copy.
    case Kind::Real: return m_real == other.m_real || (std::isnan(m_real) && std::isnan(other.m_real));
    case Kind::Data: return m_data == other.m_data;
    case Kind::Date: return m_date == other.m_date;
    // Copies share one pointer, so the first test spares them the element-by-element comparison.
    case Kind::Array: return m_array == other.m_array || *m_array == *other.m_array;
    case Kind::Dictionary: return m_dictionary == other.m_dictionary || *m_dictionary == *other.m_dictionary;
    case Kind::Object: return m_object == other.m_object;
    }
    return false;
}
