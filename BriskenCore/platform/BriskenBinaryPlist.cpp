/*
 * Reads objects of a binary property list straight from its bytes. open() has to succeed first: it
 * takes the field widths, the object count, the top object and the place of the offset table from
 * the last 32 bytes, and the lookups rest on these. An object's number leads through that table to
 * a marker byte, which header() splits into kind, count and content start. type() adds the check
 * that the content fits, and the readers of numbers, data and text ask it first. Containers go
 * through references(), which checks the whole reference list once, and referenceAt(), which then
 * reads single entries.
 */
#include "BriskenBinaryPlist.h"
#include "BriskenPlatformText.h"

#include <cstring>

namespace {

// A function, not a constant: the text is looked up once the string tables are reachable.
QString briskenPlistDamagedText()
{
    return platformText("PLIST_DAMAGED_ERROR", "The property list is damaged and cannot be read.");
}

} // namespace

QString BriskenBinaryPlist::open(const QByteArray& data)
{
    m_data = data;
    m_bytes = reinterpret_cast<const uchar*>(m_data.constData());
    // Cleared before the checks: after a failed open() the count is 0, so header() refuses every
    // object number.
    m_top = kNone;
    m_count = 0;
    const quint64 size = quint64(m_data.size());
    if (size < 8 || std::memcmp(m_bytes, "bplist00", 8) != 0)
        return platformText("PLIST_NOT_BINARY_ERROR", "The data is not a binary property list.");
    if (size < 8 + 32)
        return briskenPlistDamagedText();
    const quint64 trailer = size - 32;
    m_offsetSize = m_bytes[trailer + 6];
    m_refSize = m_bytes[trailer + 7];
    const quint64 count = readUnsigned(trailer + 8, 8);
    const quint64 top = readUnsigned(trailer + 16, 8);
    const quint64 table = readUnsigned(trailer + 24, 8);
    // The order matters: the widths are tested before the division, and table against trailer
    // before the subtraction. Dividing instead of multiplying keeps a huge count from overflowing.
    // With the table at 100, the trailer at 120 and two-byte offsets, at most 10 objects pass.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || count == 0 || top >= count
        || table < 8 || table > trailer || count > (trailer - table) / m_offsetSize)
        return briskenPlistDamagedText();
    m_count = count;
    m_table = table;
    m_top = top;
    return QString();
}

// Big-endian, so the bytes 01 02 give 258. There is no bounds check here; the caller must have
// checked the range.
quint64 BriskenBinaryPlist::readUnsigned(quint64 at, unsigned width) const
{
    quint64 value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | m_bytes[at + i];
    return value;
}

// Checks that the marker, and a count stored after it, lie in the object area, but not that the
// content does. The count may still be any 64-bit number, so callers test it before using it.
std::optional<BriskenBinaryPlist::Header> BriskenBinaryPlist::header(Ref object) const
{
    if (object >= m_count)
        return std::nullopt;
    const quint64 offset = readUnsigned(m_table + object * m_offsetSize, m_offsetSize);
    // An object starts after the eight heading bytes and before the offset table.
    if (offset < 8 || offset >= m_table)
        return std::nullopt;
    Header h;
    const quint8 marker = m_bytes[offset];
    h.kind = marker >> 4;
    h.low = marker & 0x0F;
    h.count = h.low;
    h.content = offset + 1;
    const bool sized = h.kind == 0x4 || h.kind == 0x5 || h.kind == 0x6 || h.kind == 0x7 || h.kind == 0xA
        || h.kind == 0xC || h.kind == 0xD;
    if (sized && h.low == 0x0F) {
        // The count follows as an integer object of 1, 2, 4 or 8 bytes.
        if (!inside(h.content, 1) || (m_bytes[h.content] >> 4) != 0x1)
            return std::nullopt;
        // The nibble can give widths up to 32768, so the width is tested before anything is read
        // with it. For the bytes 5F 10 14 the width is 1, the count 20, and the content starts
        // three bytes after the marker.
        const unsigned width = 1u << (m_bytes[h.content] & 0x0F);
        if (width > 8 || !inside(h.content + 1, width))
            return std::nullopt;
        h.count = readUnsigned(h.content + 1, width);
        h.content += 1 + width;
    }
    return h;
}

BriskenBinaryPlist::Type BriskenBinaryPlist::type(Ref object) const
{
    const auto h = header(object);
    if (!h)
        return Type::Invalid;
    switch (h->kind) {
    case 0x0:
        if (h->low == 0x0)
            return Type::Null;
        if (h->low == 0x8 || h->low == 0x9)
            return Type::Bool;
        return Type::Invalid;
    case 0x1:
        return h->low <= 4 && inside(h->content, quint64(1) << h->low) ? Type::Integer : Type::Invalid;
    case 0x2:
        return (h->low == 2 || h->low == 3) && inside(h->content, quint64(1) << h->low) ? Type::Real : Type::Invalid;
    case 0x3:
        return h->low == 3 && inside(h->content, 8) ? Type::Date : Type::Invalid;
    case 0x4:
        return inside(h->content, h->count) ? Type::Data : Type::Invalid;
    case 0x5:
    case 0x7:
        return inside(h->content, h->count) ? Type::String : Type::Invalid;
    case 0x6:
        // The count is in two-byte units; comparing it with half the table position first keeps
        // the doubling from overflowing.
        return h->count <= m_table / 2 && inside(h->content, h->count * 2) ? Type::String : Type::Invalid;
    case 0x8:
        return inside(h->content, quint64(h->low) + 1) && h->low < 8 ? Type::Uid : Type::Invalid;
    case 0xA:
    case 0xC:
    case 0xD: {
        quint64 first = 0, total = 0;
        // Only the list of references is checked here; a member may itself be invalid.
        if (!references(object, &first, &total))
            return Type::Invalid;
        return h->kind == 0xA ? Type::Array : (h->kind == 0xC ? Type::Set : Type::Dict);
    }
    default:
        return Type::Invalid;
    }
}

qint64 BriskenBinaryPlist::integer(Ref object) const
{
    if (type(object) != Type::Integer)
        return 0;
    // type() has named the object, so header() cannot come back empty here.
    const Header h = *header(object);
    const unsigned width = 1u << h.low;
    // Eight-byte integers are signed; a sixteen-byte one keeps its low eight bytes.
    if (width == 16)
        return qint64(readUnsigned(h.content + 8, 8));
    // Shorter integers are not sign-extended: the single byte FF gives 255.
    return qint64(readUnsigned(h.content, width));
}

double BriskenBinaryPlist::real(Ref object) const
{
    const Type t = type(object);
    if (t != Type::Real && t != Type::Date)
        return 0.0;
    const Header h = *header(object);
    if (t == Type::Real && h.low == 2) {
        // The bits are put together as an integer and then copied, which gives the right value
        // whatever the byte order of the machine.
        const quint32 bits = quint32(readUnsigned(h.content, 4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }
    const quint64 bits = readUnsigned(h.content, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double BriskenBinaryPlist::dateSeconds(Ref object) const
{
    return type(object) == Type::Date ? real(object) : 0.0;
}

// False stands for a stored false as well as for any object that is not a boolean; type() tells
// them apart.
bool BriskenBinaryPlist::boolean(Ref object) const
{
    const auto h = header(object);
    return h && h->kind == 0x0 && h->low == 0x9;
}

QByteArray BriskenBinaryPlist::data(Ref object) const
{
    if (type(object) != Type::Data)
        return QByteArray("");
    const Header h = *header(object);
    // This constructor copies the bytes, so the result does not depend on the list staying open.
    return QByteArray(reinterpret_cast<const char*>(m_bytes + h.content), qsizetype(h.count));
}

QString BriskenBinaryPlist::string(Ref object) const
{
    if (type(object) != Type::String)
        return QString();
    const Header h = *header(object);
    const char* bytes = reinterpret_cast<const char*>(m_bytes + h.content);
    if (h.kind == 0x5)
        return QString::fromLatin1(bytes, qsizetype(h.count));
    if (h.kind == 0x7)
        return QString::fromUtf8(bytes, qsizetype(h.count));
    QString text(qsizetype(h.count), Qt::Uninitialized);
    // The count is in UTF-16 units, not characters; surrogate pairs are copied unit by unit.
    for (quint64 i = 0; i < h.count; ++i)
        text[qsizetype(i)] = QChar(char16_t(readUnsigned(h.content + 2 * i, 2)));
    return text;
}

quint64 BriskenBinaryPlist::uid(Ref object) const
{
    if (type(object) != Type::Uid)
        return 0;
    const Header h = *header(object);
    return readUnsigned(h.content, unsigned(h.low) + 1);
}

bool BriskenBinaryPlist::references(Ref container, quint64* first, quint64* total) const
{
    const auto h = header(container);
    if (!h || (h->kind != 0xA && h->kind != 0xC && h->kind != 0xD))
        return false;
    // Bounds the count before a dictionary doubles it, so that the product cannot overflow.
    if (h->count > m_table)
        return false;
    const quint64 refs = h->kind == 0xD ? h->count * 2 : h->count;
    // The zero-length test makes sure the content does not start beyond the table, without which
    // the subtraction would wrap. With content at 20, the table at 40 and two-byte references, 10
    // fit: an array of 10 or a dictionary of 5 entries.
    if (!inside(h->content, 0) || refs > (m_table - h->content) / m_refSize)
        return false;
    *first = h->content;
    *total = refs;
    return true;
}

// The index must be below the total that references() gave, as it is not checked here. A stored
// number that names no object becomes kNone.
BriskenBinaryPlist::Ref BriskenBinaryPlist::referenceAt(quint64 first, quint64 index) const
{
    const Ref ref = readUnsigned(first + index * m_refSize, m_refSize);
    return ref < m_count ? ref : kNone;
}

quint64 BriskenBinaryPlist::count(Ref object) const
{
    quint64 first = 0, total = 0;
    if (!references(object, &first, &total))
        return 0;
    // references() counts keys and values together, so the marker is read again to halve the total
    // for a dictionary.
    return m_bytes[readUnsigned(m_table + object * m_offsetSize, m_offsetSize)] >> 4 == 0xD ? total / 2 : total;
}

// For a dictionary the index runs over the keys and then the values, which dictKey() and
// dictValue() build on.
BriskenBinaryPlist::Ref BriskenBinaryPlist::item(Ref container, quint64 index) const
{
    quint64 first = 0, total = 0;
    if (!references(container, &first, &total) || index >= total)
        return kNone;
    return referenceAt(first, index);
}

BriskenBinaryPlist::Ref BriskenBinaryPlist::dictKey(Ref dict, quint64 index) const
{
    return index < count(dict) && type(dict) == Type::Dict ? item(dict, index) : kNone;
}

BriskenBinaryPlist::Ref BriskenBinaryPlist::dictValue(Ref dict, quint64 index) const
{
    const quint64 entries = count(dict);
    // With 3 entries, value 1 is reference 4.
    return index < entries && type(dict) == Type::Dict ? item(dict, entries + index) : kNone;
}

// A linear search in file order. Byte comparison is tried where it gives the same answer as
// comparing text; otherwise the key is decoded once and compared as UTF-16.
BriskenBinaryPlist::Ref BriskenBinaryPlist::find(Ref dict, const QByteArray& utf8Key) const
{
    const auto h = header(dict);
    if (!h || h->kind != 0xD)
        return kNone;
    quint64 first = 0, total = 0;
    if (!references(dict, &first, &total))
        return kNone;
    const quint64 entries = total / 2;
    bool asciiKey = true;
    for (char c : utf8Key)
        asciiKey = asciiKey && uchar(c) < 0x80;
    QString wide; // the key as text, made only when bytes cannot be compared directly
    const auto found = [&](quint64 i) { return referenceAt(first, entries + i); };
    for (quint64 i = 0; i < entries; ++i) {
        const Ref key = referenceAt(first, i);
        const auto k = header(key);
        // A damaged key is passed over, so the other entries can still be found.
        if (!k)
            continue;
        // string() decodes kind 5 as Latin-1, which agrees with UTF-8 only below 0x80; hence the
        // condition on the key.
        const bool sameBytes = k->kind == 0x7 || (k->kind == 0x5 && asciiKey);
        if (sameBytes) {
            // Keys are nearly always stored as ASCII: compare the bytes in place.
            if (k->count == quint64(utf8Key.size()) && inside(k->content, k->count)
                && std::memcmp(m_bytes + k->content, utf8Key.constData(), size_t(k->count)) == 0)
                return found(i);
        } else if (k->kind == 0x5 || k->kind == 0x6) {
            if (wide.isNull())
                wide = QString::fromUtf8(utf8Key);
            // Comparing lengths first avoids decoding keys that cannot match.
            if (k->count == quint64(wide.size()) && string(key) == wide)
                return found(i);
        }
    }
    return kNone;
}
