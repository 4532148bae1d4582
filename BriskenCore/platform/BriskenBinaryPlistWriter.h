#pragma once

// A writer of binary property lists ("bplist00"), the counterpart of BriskenBinaryPlist.
//
// Objects are added bottom up: a scalar is encoded into its final bytes at once, a container
// names objects added before it. Equal scalars are stored once, found through a hash table over
// their encoded bytes, so a key such as "$class" that every dictionary carries costs one object.
// Everything the writer does is linear in the size of what it is given: no step looks at more
// than a constant number of earlier objects (on average), and the output is made in one pass
// once the sizes of references and offsets are known.
//
//   BriskenBinaryPlistWriter writer;
//   const auto key = writer.string(u"name");
//   const auto value = writer.string(u"Lobby");
//   const auto dict = writer.dictionary(&key, &value, 1);
//   QByteArray bytes = writer.write(dict);

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstddef>
#include <vector>

class BriskenBinaryPlistWriter {
public:
    using Ref = quint32;

    BriskenBinaryPlistWriter();

    Ref null();
    Ref boolean(bool value);
    // Negative values take eight bytes in two's complement, as the format reads them.
    Ref integer(qint64 value);
    Ref real(double value);
    // Seconds since 2001-01-01 00:00 UTC.
    Ref date(double seconds);
    Ref data(QByteArrayView bytes);
    // ASCII texts are stored as bytes, any other as UTF-16; the length is stored, so a text may
    // hold NUL characters.
    Ref string(QStringView text);
    Ref uid(quint64 value);

    // Containers of objects added before them.
    Ref array(const Ref* items, std::size_t count);
    Ref array(const std::vector<Ref>& items) { return array(items.data(), items.size()); }
    Ref dictionary(const Ref* keys, const Ref* values, std::size_t count);

    std::size_t objectCount() const { return m_objects.size(); }

    // The whole list with the given object at its top. Empty (and a message on standard error)
    // only when the list is beyond what the format can hold.
    QByteArray write(Ref top) const;

private:
    // One object: a scalar's encoded bytes in m_scalars, or a container's references in m_refs.
    struct Object {
        quint64 start = 0;   // into m_scalars or m_refs
        quint64 length : 56; // bytes of a scalar; references of a container
        quint64 marker : 8;  // 0 for a scalar, else the container's marker (0xA0 or 0xD0)
    };

    // Keeps the scalar that was just appended at the end of m_scalars, or drops it for its equal.
    Ref finishScalar(quint64 start);
    void appendMarker(quint8 kind, quint64 count);
    // A real (0x23) or a date (0x33): the marker, then the eight bytes of the double.
    Ref eightByteDouble(quint8 marker, double value);
    void appendBigEndian(quint64 value, unsigned width);
    void growTable();
    Ref containerOf(quint8 marker, std::size_t refs);

    std::vector<uchar> m_scalars;
    std::vector<Ref> m_refs;
    std::vector<Object> m_objects;
    // Open addressing over the scalars: the hash of a scalar's bytes beside its object number + 1
    // (0 when free), so that a probe that misses reads no object.
    struct Slot {
        quint32 hash = 0;
        quint32 object = 0;
    };
    std::vector<Slot> m_table;
    std::size_t m_scalarCount = 0;
};
