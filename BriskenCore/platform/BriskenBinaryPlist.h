#pragma once

// A reader of binary property lists ("bplist00") that works on the bytes in place: nothing is
// unfolded into a tree, every object is reached through the file's own offset table in constant
// time, and every read is checked against the bounds of the object table, so damaged or hostile
// bytes give "no value", never a read outside the buffer. The memory it needs beyond the bytes
// themselves is constant.

#include <QByteArray>
#include <QString>

#include <optional>

class BriskenBinaryPlist {
public:
    // An object of the list by its number; kNone stands for "no object".
    using Ref = quint64;
    static constexpr Ref kNone = ~quint64(0);

    enum class Type { Invalid, Null, Bool, Integer, Real, Date, Data, String, Uid, Array, Set, Dict };

    // Checks the header, the trailer and the offset table. Empty when the list can be read,
    // else the reason. The bytes are shared, not copied.
    QString open(const QByteArray& data);

    Ref top() const { return m_top; }
    quint64 objectCount() const { return m_count; }

    Type type(Ref object) const;
    // The value of a scalar; a neutral value (0, empty) for an object of another type.
    qint64 integer(Ref object) const;
    double real(Ref object) const;
    bool boolean(Ref object) const;
    double dateSeconds(Ref object) const;
    QByteArray data(Ref object) const;
    QString string(Ref object) const;
    quint64 uid(Ref object) const;

    // Members of an array or a set, entries of a dictionary; 0 for anything else.
    quint64 count(Ref object) const;
    Ref item(Ref container, quint64 index) const;
    Ref dictKey(Ref dict, quint64 index) const;
    Ref dictValue(Ref dict, quint64 index) const;
    // The value under a key given in UTF-8, or kNone; the first entry of a key written twice.
    Ref find(Ref dict, const QByteArray& utf8Key) const;

    // The references a container holds in file order (keys first for a dictionary); false when
    // the object is cut off or not a container.
    bool references(Ref container, quint64* first, quint64* total) const;
    Ref referenceAt(quint64 first, quint64 index) const;

private:
    struct Header {
        quint8 kind = 0;     // high nibble of the marker
        quint8 low = 0;      // low nibble of the marker
        quint64 count = 0;   // element or byte count for sized objects
        quint64 content = 0; // where the content starts
    };
    std::optional<Header> header(Ref object) const;
    quint64 readUnsigned(quint64 at, unsigned width) const;
    // Whether [at, at + length) lies inside the object area.
    bool inside(quint64 at, quint64 length) const { return at <= m_table && length <= m_table - at; }

    QByteArray m_data;
    const uchar* m_bytes = nullptr;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
    Ref m_top = kNone;
};
