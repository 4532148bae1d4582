/*
 * Collects the objects of a binary property list and lays them out as bytes at the end. Each
 * scalar method appends its encoded form to one shared buffer and calls finishScalar(), which
 * keeps it as a new object or returns the number of an equal one. Containers become stretches of a
 * shared reference list and are not merged, even when equal. Object numbers follow the order of
 * adding, and write() puts the objects out in that order after working out the widths of
 * references and offsets. It leaves the writer unchanged, so more objects may be added afterwards.
 */
#include "BriskenBinaryPlistWriter.h"

#include <QHashFunctions>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The fewest of 1, 2, 4 or 8 bytes that hold the value.
unsigned widthFor(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFull)
        return 4;
    return 8;
}

// Takes only the widths that widthFor() returns; the exponent goes into the low nibble of an
// integer's marker.
unsigned log2Width(unsigned width)
{
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

void putBigEndian(uchar* at, quint64 value, unsigned width)
{
    for (unsigned i = 0; i < width; ++i)
        at[i] = uchar(value >> (8 * (width - 1 - i)));
}

// Bytes of a container's marker with its count (a count of 15 or more follows as an integer).
quint64 markerSize(quint64 count)
{
    // Must agree with putMarker(), because space is reserved by this size and filled by that
    // function. A count of 14 takes 1 byte, 15 takes 3 and 300 takes 4.
    return count < 15 ? 1 : 2 + widthFor(count);
}

// The kind comes with its low nibble clear, as the count is put there. Kind 0x50 with a count of
// 20 gives 5F 10 14. Returns the place after the marker, where the content goes.
uchar* putMarker(uchar* at, quint8 kind, quint64 count)
{
    if (count < 15) {
        *at = uchar(kind | count);
        return at + 1;
    }
    const unsigned width = widthFor(count);
    at[0] = uchar(kind | 0x0F);
    at[1] = uchar(0x10 | log2Width(width));
    putBigEndian(at + 2, count, width);
    return at + 2 + width;
}

} // namespace

BriskenBinaryPlistWriter::BriskenBinaryPlistWriter()
{
    // The size must be a power of two, since probing takes hash & (size - 1); growTable() doubles
    // it and so keeps this true.
    m_table.resize(1024);
}

void BriskenBinaryPlistWriter::appendBigEndian(quint64 value, unsigned width)
{
    const std::size_t at = m_scalars.size();
    m_scalars.resize(at + width);
    putBigEndian(m_scalars.data() + at, value, width);
}

void BriskenBinaryPlistWriter::appendMarker(quint8 kind, quint64 count)
{
    const std::size_t at = m_scalars.size();
    m_scalars.resize(at + markerSize(count));
    putMarker(m_scalars.data() + at, kind, count);
}

void BriskenBinaryPlistWriter::growTable()
{
    std::vector<Slot> table(m_table.size() * 2);
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : m_table) {
        if (!slot.object)
            continue;
        // The stored hash is enough to place a slot again. The entries are already distinct, so no
        // bytes are compared.
        std::size_t at = slot.hash & mask;
        while (table[at].object)
            at = (at + 1) & mask;
        table[at] = slot;
    }
    m_table.swap(table);
}

// Everything from start to the end of the buffer must be the one scalar just encoded. The marker
// is part of what is compared, so the integer 1 and the real 1.0 stay separate objects.
BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::finishScalar(quint64 start)
{
    const uchar* bytes = m_scalars.data() + start;
    const quint64 length = m_scalars.size() - start;
    const quint32 hash = quint32(qHash(QByteArrayView(bytes, qsizetype(length))));
    const std::size_t mask = m_table.size() - 1;
    std::size_t at = hash & mask;
    // Ends at a free slot, which exists because the table is kept at most half full. That slot
    // then takes the new object.
    for (; m_table[at].object; at = (at + 1) & mask) {
        if (m_table[at].hash != hash)
            continue;
        const Ref found = m_table[at].object - 1;
        const Object& other = m_objects[found];
        if (other.length == length && std::memcmp(m_scalars.data() + other.start, bytes, std::size_t(length)) == 0) {
            // Cuts the duplicate off the end, leaving the buffer as it was before the scalar was
            // added.
            m_scalars.resize(start);
            return found;
        }
    }
    Object object;
    object.start = start;
    object.length = length;
    object.marker = 0;
    m_objects.push_back(object);
    // The size after the push is the object's number plus one, so object 0 is not mistaken for a
    // free slot.
    m_table[at] = Slot{hash, quint32(m_objects.size())};
    // The 513th distinct scalar makes 1026 > 1024 and doubles the table to 2048.
    if (++m_scalarCount * 2 > m_table.size())
        growTable();
    return Ref(m_objects.size() - 1);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::null()
{
    const quint64 start = m_scalars.size();
    m_scalars.push_back(0x00);
    return finishScalar(start);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::boolean(bool value)
{
    const quint64 start = m_scalars.size();
    m_scalars.push_back(value ? 0x09 : 0x08);
    return finishScalar(start);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::integer(qint64 value)
{
    const quint64 start = m_scalars.size();
    // Non-negative values take the shortest width, which BriskenBinaryPlist reads back without a
    // sign: 200 is stored as 10 C8 and stays 200.
    const unsigned width = value < 0 ? 8 : widthFor(quint64(value));
    m_scalars.push_back(uchar(0x10 | log2Width(width)));
    appendBigEndian(quint64(value), width);
    return finishScalar(start);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::eightByteDouble(quint8 marker, double value)
{
    const quint64 start = m_scalars.size();
    quint64 bits = 0;
    // The bit pattern is what gets stored and compared, so 0.0 and -0.0 become two objects.
    std::memcpy(&bits, &value, sizeof bits);
    m_scalars.push_back(marker);
    appendBigEndian(bits, 8);
    return finishScalar(start);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::real(double value)
{
    return eightByteDouble(0x23, value);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::date(double seconds)
{
    return eightByteDouble(0x33, seconds);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::data(QByteArrayView bytes)
{
    const quint64 start = m_scalars.size();
    appendMarker(0x40, quint64(bytes.size()));
    m_scalars.insert(m_scalars.end(), reinterpret_cast<const uchar*>(bytes.data()),
                     reinterpret_cast<const uchar*>(bytes.data()) + bytes.size());
    return finishScalar(start);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::string(QStringView text)
{
    const quint64 start = m_scalars.size();
    const std::size_t length = std::size_t(text.size());
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // The stored length counts UTF-16 units in both forms, though the wide form takes two bytes
    // for each.
    appendMarker(ascii ? 0x50 : 0x60, length);
    const std::size_t at = m_scalars.size();
    m_scalars.resize(at + (ascii ? length : 2 * length));
    // Taken only after the resize, which may move the buffer.
    uchar* out = m_scalars.data() + at;
    const char16_t* units = text.utf16();
    if (ascii) {
        for (std::size_t i = 0; i < length; ++i)
            out[i] = uchar(units[i]);
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            out[2 * i] = uchar(units[i] >> 8);
            out[2 * i + 1] = uchar(units[i]);
        }
    }
    return finishScalar(start);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::uid(quint64 value)
{
    const quint64 start = m_scalars.size();
    const unsigned width = widthFor(value);
    // The low nibble holds the width less one: 300 becomes 81 01 2C.
    m_scalars.push_back(uchar(0x80 | (width - 1)));
    appendBigEndian(value, width);
    return finishScalar(start);
}

// The references must be the last ones appended to m_refs, as the start is counted back from its
// end. For a dictionary, refs is twice the number of entries.
BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::containerOf(quint8 marker, std::size_t refs)
{
    Object object;
    object.start = m_refs.size() - refs;
    object.length = refs;
    object.marker = marker;
    m_objects.push_back(object);
    return Ref(m_objects.size() - 1);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::array(const Ref* items, std::size_t count)
{
    // The numbers are not checked on adding; write() refuses the list if one of them names no
    // object.
    m_refs.insert(m_refs.end(), items, items + count);
    return containerOf(0xA0, count);
}

BriskenBinaryPlistWriter::Ref BriskenBinaryPlistWriter::dictionary(const Ref* keys, const Ref* values,
                                                                   std::size_t count)
{
    // All keys come before all values, the order in which BriskenBinaryPlist::find() looks for
    // them. Keys given twice are both kept.
    m_refs.insert(m_refs.end(), keys, keys + count);
    m_refs.insert(m_refs.end(), values, values + count);
    return containerOf(0xD0, 2 * count);
}

QByteArray BriskenBinaryPlistWriter::write(Ref top) const
{
    const quint64 count = m_objects.size();
    // Also refuses a writer without objects, so count - 1 below cannot wrap.
    if (top >= count || count > std::numeric_limits<Ref>::max()) {
        std::fprintf(stderr, "BriskenBinaryPlistWriter::write: there is no object %llu among %llu\n",
                     static_cast<unsigned long long>(top), static_cast<unsigned long long>(count));
        return QByteArray();
    }
    for (Ref ref : m_refs) {
        if (ref >= count) {
            std::fprintf(stderr, "BriskenBinaryPlistWriter::write: a container names object %llu of %llu\n",
                         static_cast<unsigned long long>(ref), static_cast<unsigned long long>(count));
            return QByteArray();
        }
    }
    // The largest reference is count - 1, so 256 objects still fit one-byte references.
    const unsigned refSize = widthFor(count - 1);
    quint64 objectBytes = 0;
    for (const Object& object : m_objects) {
        if (!object.marker)
            objectBytes += object.length;
        else
            objectBytes += markerSize(object.marker == 0xD0 ? object.length / 2 : object.length)
                + object.length * refSize;
    }
    const quint64 tableOffset = 8 + objectBytes;
    // Each object starts before the table, so a width that holds the table's own offset holds
    // theirs too. With 300 object bytes the table is at 308 and offsets take two bytes.
    const unsigned offsetSize = widthFor(tableOffset);
    const quint64 total = tableOffset + count * offsetSize + 32;
    if (total > quint64(std::numeric_limits<qsizetype>::max() / 2)) {
        std::fprintf(stderr, "BriskenBinaryPlistWriter::write: the list would be too large\n");
        return QByteArray();
    }

    QByteArray result(qsizetype(total), Qt::Uninitialized);
    uchar* const begin = reinterpret_cast<uchar*>(result.data());
    std::memcpy(begin, "bplist00", 8);
    uchar* out = begin + 8;
    // Two positions advance together, one through the objects and one through the table. When the
    // loop ends, the second stands just past the table, where the trailer begins.
    uchar* offsets = begin + tableOffset;
    for (const Object& object : m_objects) {
        // Recorded before the object is written, while out still points at its marker.
        putBigEndian(offsets, quint64(out - begin), offsetSize);
        offsets += offsetSize;
        if (!object.marker) {
            std::memcpy(out, m_scalars.data() + object.start, std::size_t(object.length));
            out += object.length;
            continue;
        }
        out = putMarker(out, object.marker, object.marker == 0xD0 ? object.length / 2 : object.length);
        for (quint64 i = 0; i < object.length; ++i) {
            putBigEndian(out, m_refs[std::size_t(object.start + i)], refSize);
            out += refSize;
        }
    }
    // The trailer: five unused bytes, the sort version, the two sizes, then count, top and table.
    uchar* trailer = offsets;
    std::memset(trailer, 0, 6);
    trailer[6] = uchar(offsetSize);
    trailer[7] = uchar(refSize);
    putBigEndian(trailer + 8, count, 8);
    putBigEndian(trailer + 16, top, 8);
    putBigEndian(trailer + 24, tableOffset, 8);
    return result;
}
