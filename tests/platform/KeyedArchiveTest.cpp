/*
 * Tests the keyed archive writer and reader from four sides: objects written and read back,
 * archives assembled from variants, binary property lists assembled byte by byte, and the writer's
 * output read by libplist. An archive is a property list whose "$objects" array holds the values,
 * which refer to each other by index (UID), with "$null" in slot 0 and the entry points under
 * "$top". TestRecord carries the round trips, and an allow-list maps class names to the factories
 * the reader may call. Later cases feed in broken or oversized input and expect an error with a
 * message, not a crash or unbounded work.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A model-like class that carries one field of every kind the coder knows.
class TestRecord : public BriskenCoding {
public:
    QString name;
    // No test sets this one, so a null string is written and has to come back null, not merely
    // empty.
    QString nullName;
    QByteArray bytes;
    QDateTime when;
    // Optional so that "no number" stays different from 0; `scale` and `big` below have no such
    // state and are written as plain scalars.
    std::optional<double> gain;
    std::optional<qint64> count;
    double scale = 0.0;
    qint64 big = 0;
    bool flag = false;
    QPointF origin;
    BriskenArchiveValue::Array list;
    BriskenArchiveValue::Dictionary table;
    // Both links own their target, so two records that point at each other stay alive until one
    // link is reset by hand.
    std::shared_ptr<TestRecord> child;
    std::shared_ptr<TestRecord> partner;
    std::vector<std::shared_ptr<TestRecord>> items;
    // Stored under the key "$class", which the archive format uses itself for an object's class
    // reference, so the writer has to keep the two apart.
    QString dollarKeyValue;

    // This name goes into the archive and is looked up in the allow-list on reading, so both must
    // use the same text.
    QString archiveClassName() const override { return QStringLiteral("TestRecord"); }
    // Each key and kind of call here has its counterpart in initWithCoder, and the two must change
    // together: a key that is missing on reading gives an empty value without any error, while a
    // value of the wrong kind fails the decode.
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override
    {
        coder.encodeString(QStringLiteral("name"), name);
        coder.encodeString(QStringLiteral("nullName"), nullName);
        coder.encodeData(QStringLiteral("bytes"), bytes);
        coder.encodeDate(QStringLiteral("when"), when);
        coder.encodeNumber(QStringLiteral("gain"), gain);
        coder.encodeIntegerNumber(QStringLiteral("count"), count);
        coder.encodeDouble(QStringLiteral("scale"), scale);
        coder.encodeInt64(QStringLiteral("big"), big);
        coder.encodeBool(QStringLiteral("flag"), flag);
        coder.encodePoint(QStringLiteral("origin"), origin);
        coder.encodeArray(QStringLiteral("list"), list);
        coder.encodeDictionary(QStringLiteral("table"), table);
        // The archiver calls encodeWithCoder on the child in turn, or stores a reference to
        // "$null" when the pointer is empty.
        coder.encodeObject(QStringLiteral("child"), child);
        coder.encodeObject(QStringLiteral("partner"), partner);
        coder.encodeArrayOfObjects(QStringLiteral("items"), items);
        coder.encodeString(QStringLiteral("$class"), dollarKeyValue);
    }
    // Builds a record from the object the coder currently stands on. It checks nothing itself:
    // after a failed read the coder answers the remaining calls with empty values, so the function
    // runs to its end and the failure is reported by the unarchiver.
    static std::shared_ptr<TestRecord> initWithCoder(BriskenKeyedUnarchiver& coder)
    {
        auto self = std::make_shared<TestRecord>();
        self->name = coder.decodeString(QStringLiteral("name"));
        self->nullName = coder.decodeString(QStringLiteral("nullName"));
        self->bytes = coder.decodeData(QStringLiteral("bytes"));
        self->when = coder.decodeDate(QStringLiteral("when"));
        self->gain = coder.decodeNumber(QStringLiteral("gain"));
        self->count = coder.decodeIntegerNumber(QStringLiteral("count"));
        self->scale = coder.decodeDouble(QStringLiteral("scale"));
        self->big = coder.decodeInt64(QStringLiteral("big"));
        self->flag = coder.decodeBool(QStringLiteral("flag"));
        self->origin = coder.decodePoint(QStringLiteral("origin"));
        self->list = coder.decodeArray(QStringLiteral("list"));
        self->table = coder.decodeDictionary(QStringLiteral("table"));
        // The class is checked here as well as in the allow-list: an object of another allowed
        // class under this key fails the decode.
        self->child = coder.decodeObjectOfClass<TestRecord>(QStringLiteral("child"));
        self->partner = coder.decodeObjectOfClass<TestRecord>(QStringLiteral("partner"));
        self->items = coder.decodeArrayOfObjectsOfClass<TestRecord>(QStringLiteral("items"));
        self->dollarKeyValue = coder.decodeString(QStringLiteral("$class"));
        return self;
    }
};

// A class the decoder is never allowed to create.
class Intruder : public BriskenCoding {
public:
    // It has no initWithCoder and needs none, because the reader refuses the class by its name
    // before anything would be built.
    QString archiveClassName() const override { return QStringLiteral("Intruder"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}
};

// An allowed class that is not a TestRecord.
class OtherRecord : public BriskenCoding {
public:
    // Being on the allow-list, it makes sure that a refusal comes from the class expected at the
    // key and not from the list.
    QString archiveClassName() const override { return QStringLiteral("OtherRecord"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}
    static std::shared_ptr<OtherRecord> initWithCoder(BriskenKeyedUnarchiver&) { return std::make_shared<OtherRecord>(); }
};

// The classes the reader may create in most tests. allow() hands back the list so that calls can
// be chained, and Intruder is left out so that its archives are refused.
BriskenKeyedUnarchiver::AllowList recordAllowList()
{
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<TestRecord>(QStringLiteral("TestRecord")).allow<OtherRecord>(QStringLiteral("OtherRecord"));
    return allow;
}

// A reference to a slot of "$objects", in the variant form that both the writer and the reader use
// for UIDs.
QVariantMap uid(qulonglong value)
{
    return QVariantMap{{QStringLiteral("CF$UID"), value}};
}

// The class description an object's "$class" points to: its name, then the chain from the class up
// to its root class.
QVariantMap classEntry(const QString& name)
{
    return QVariantMap{{QStringLiteral("$classname"), name},
                       {QStringLiteral("$classes"), QVariantList{name, QStringLiteral("NSObject")}}};
}

// A keyed archive built by hand around the given objects; root is UID 1.
QByteArray handArchive(const QVariantList& objectsAfterNull)
{
    // "$null" takes slot 0, so the first object passed in is UID 1 and the second UID 2; the
    // hand-written references in the tests count on this. An empty list leaves the root reference
    // pointing past the end.
    QVariantList objects{QStringLiteral("$null")};
    objects += objectsAfterNull;
    QVariantMap archive{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                        {QStringLiteral("$version"), 100000},
                        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
                        {QStringLiteral("$objects"), objects}};
    return BriskenKeyedArchiver::binaryPropertyListFromVariant(archive);
}

// A raw binary property list of `depth` arrays nested in each other, each holding `width`
// references to the next one (so shared levels unfold into width^depth values); the innermost
// holds the integer 0, or, with loop set, the outermost array again.
QByteArray nestedArraysPlist(quint32 depth, bool loop, quint32 width = 1)
{
    QByteArray bytes("bplist00");
    // The format stores its numbers with the highest byte first.
    const auto put32 = [&bytes](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xFF));
    };
    const auto put64 = [&](quint64 v) {
        put32(quint32(v >> 32));
        put32(quint32(v));
    };
    std::vector<quint32> offsets;
    // Array number i is object number i, so its offset must be recorded just before its bytes are
    // added.
    for (quint32 i = 0; i < depth; ++i) {
        offsets.push_back(quint32(bytes.size()));
        // The high half of the marker, 0xA, says array, and the low half is the count, so width 2
        // gives 0xA2. The width has to stay below 15, which would mean that the count follows
        // separately.
        bytes.append(char(0xA0 | width));
        // References name the next object. With `loop` set, the last array points back to object
        // 0, so a depth of 1 gives an array that contains itself.
        for (quint32 k = 0; k < width; ++k)
            put32(loop && i + 1 == depth ? 0 : i + 1);
    }
    // The closing integer is object number `depth`. It is written in the loop form too, where no
    // array refers to it.
    offsets.push_back(quint32(bytes.size()));
    bytes.append(char(0x10)).append(char(0));
    const quint64 table = quint64(bytes.size());
    for (quint32 offset : offsets)
        put32(offset);
    // The trailer is 32 bytes: six unused ones, the size of an offset and of a reference (four
    // bytes both), then three eight-byte numbers for the object count, the top object and the
    // start of the offset table.
    bytes.append(QByteArray(6, '\0')).append(char(4)).append(char(4));
    put64(offsets.size());
    put64(0);
    put64(table);
    return bytes;
}

// Reads data whose root must be a TestRecord; `error` may be null when the caller does not need
// the reason.
std::shared_ptr<TestRecord> decodeRecord(const QByteArray& data, BriskenError* error)
{
    return BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<TestRecord>(data, recordAllowList(), error);
}

} // namespace

TEST(KeyedArchive, EveryValueKindSurvivesRoundTrip)
{
    auto record = std::make_shared<TestRecord>();
    // Mixes letters beyond ASCII with a character that takes two UTF-16 units, so a slip in
    // counting characters or choosing an encoding would show.
    record->name = QStringLiteral("Floor 2 – Büro \u00e9\U0001F4F6");
    // The length is passed because the bytes start with a NUL, where a C string would already end.
    record->bytes = QByteArray("\x00\x01\xff binary", 10);
    record->when = QDateTime(QDate(2024, 2, 29), QTime(13, 45, 12, 250), Qt::UTC);
    record->gain = -3.25;
    // The smallest 64-bit value here and the largest one in the second item below cover both ends
    // of the integer range.
    record->count = std::numeric_limits<qint64>::min();
    record->scale = 0.1;
    record->big = -1234567890123LL;
    record->flag = true;
    // Points are stored as text, so these coordinates need many digits and an exponent to survive.
    record->origin = QPointF(-0.30000000000000004, 1e-300);
    record->list = {BriskenArchiveValue("text"), BriskenArchiveValue::integer(7), BriskenArchiveValue::real(2.5),
                    BriskenArchiveValue::boolean(false), BriskenArchiveValue(QByteArray("")),
                    BriskenArchiveValue(BriskenArchiveValue::Array{BriskenArchiveValue("nested")})};
    // Dictionary keys need not be strings: the second entry is keyed by the integer 36.
    record->table = {{BriskenArchiveValue("alias"), BriskenArchiveValue("Lobby AP")},
                     {BriskenArchiveValue::integer(36), BriskenArchiveValue::real(-71.5)}};
    record->child = std::make_shared<TestRecord>();
    record->child->name = QStringLiteral("child");
    // Two separate records that start out with equal content, to check below that the reader does
    // not merge objects merely because they look alike.
    record->items = {std::make_shared<TestRecord>(), std::make_shared<TestRecord>()};
    record->items[1]->big = std::numeric_limits<qint64>::max();
    record->dollarKeyValue = QStringLiteral("not the class");

    BriskenError error;
    const auto back = decodeRecord(BriskenKeyedArchiver::archivedDataWithRootObject(record), &error);
    // An ASSERT, because the lines that follow dereference the result.
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->name, record->name);
    // isNull() is needed here: a null and an empty QString compare equal, so EXPECT_EQ would not
    // notice a change from one to the other.
    EXPECT_TRUE(back->nullName.isNull());
    EXPECT_EQ(back->bytes, record->bytes);
    EXPECT_EQ(back->when, record->when);
    EXPECT_EQ(back->gain, record->gain);
    EXPECT_EQ(back->count, record->count);
    // Exact comparison is right, since a real is stored in its binary form and not rounded through
    // decimal text.
    EXPECT_EQ(back->scale, 0.1);
    EXPECT_EQ(back->big, record->big);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->origin, record->origin);
    EXPECT_EQ(back->list, record->list);
    EXPECT_EQ(back->table, record->table);
    ASSERT_TRUE(back->child);
    EXPECT_EQ(back->child->name, QStringLiteral("child"));
    // A number that was not set must come back as absent and not as 0.
    EXPECT_FALSE(back->child->gain.has_value());
    EXPECT_EQ(back->partner, nullptr);
    ASSERT_EQ(back->items.size(), 2u);
    // Compares addresses: two objects went in, so two must come out.
    EXPECT_NE(back->items[0], back->items[1]);
    EXPECT_EQ(back->items[1]->big, std::numeric_limits<qint64>::max());
    EXPECT_EQ(back->dollarKeyValue, QStringLiteral("not the class"));
}

TEST(KeyedArchive, BuiltInRootValuesNeedNoAllowList)
{
    // One root of each built-in kind, including nil, an infinite real, bytes made up of NULs, an
    // empty array and a dictionary with a null string as a value.
    const std::vector<BriskenArchiveValue> roots = {
        BriskenArchiveValue(),
        BriskenArchiveValue(QStringLiteral("")),
        BriskenArchiveValue::integer(-1),
        BriskenArchiveValue::real(std::numeric_limits<double>::infinity()),
        BriskenArchiveValue::boolean(true),
        BriskenArchiveValue(QByteArray(3, '\0')),
        BriskenArchiveValue(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)),
        BriskenArchiveValue(BriskenArchiveValue::Array{}),
        BriskenArchiveValue::dictionaryFromStringMap(
            QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QString()}}),
    };
    for (const BriskenArchiveValue& root : roots) {
        BriskenError error;
        // The empty allow-list is enough because it concerns only classes that the program
        // defines.
        const auto back = BriskenKeyedUnarchiver::unarchiveRootObject(
            BriskenKeyedArchiver::archivedDataWithRootObject(root), {}, &error);
        // The result is an optional, so a root that is nil still counts as a successful read; only
        // a failed decode leaves it without a value.
        ASSERT_TRUE(back) << BriskenArchiveValue::kindName(root.kind()).toStdString() << ": "
                          << error.message.toStdString();
        EXPECT_EQ(*back, root) << BriskenArchiveValue::kindName(root.kind()).toStdString();
    }
}

TEST(KeyedArchive, TopLevelKeysCanBeWrittenAndReadByHand)
{
    // Uses the coder without a root object: keys encoded directly on the archiver become entries
    // of "$top", next to or instead of the usual "root".
    BriskenKeyedArchiver archiver;
    archiver.encodeString(QStringLiteral("root"), QStringLiteral("first"));
    archiver.encodeInt64(QStringLiteral("extra"), -5);
    archiver.encodePoint(QStringLiteral("where"), QPointF(1.25, 2));
    const QByteArray data = archiver.encodedData();
    EXPECT_EQ(archiver.encodedData(), data); // asking twice gives the same archive

    BriskenKeyedUnarchiver unarchiver(data, {});
    EXPECT_FALSE(unarchiver.hasFailed());
    EXPECT_EQ(unarchiver.decodeString(QStringLiteral("root")), QStringLiteral("first"));
    EXPECT_EQ(unarchiver.decodeInt64(QStringLiteral("extra")), -5);
    EXPECT_EQ(unarchiver.decodePoint(QStringLiteral("where")), QPointF(1.25, 2));
    // Asking whether a key exists is harmless; the next line shows that a missing key does not put
    // the unarchiver into its failed state.
    EXPECT_FALSE(unarchiver.containsKey(QStringLiteral("missing")));
    EXPECT_FALSE(unarchiver.hasFailed());
    // A wrong-typed read fails the unarchiver and every read after it answers empty.
    EXPECT_EQ(unarchiver.decodeData(QStringLiteral("root")), QByteArray());
    EXPECT_TRUE(unarchiver.hasFailed());
    // The same key gave -5 before the failure. A caller can thus make a run of reads and check
    // hasFailed() once at the end, but must not trust the values before that check.
    EXPECT_EQ(unarchiver.decodeInt64(QStringLiteral("extra")), 0);
}

TEST(KeyedArchive, SharedObjectIsWrittenOnceAndReadBackShared)
{
    auto shared = std::make_shared<TestRecord>();
    shared->name = QStringLiteral("shared");
    auto first = std::make_shared<TestRecord>();
    auto second = std::make_shared<TestRecord>();
    first->child = shared;
    second->child = shared;
    // The records can now be reached by several routes: `shared` through both children and the
    // root array, `first` through the array and through this link.
    second->partner = first;
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(
        BriskenArchiveValue::arrayOfObjects(std::vector<std::shared_ptr<TestRecord>>{first, second, shared}));

    // Written once: exactly one object dictionary carries the name "shared".
    const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(data, nullptr);
    ASSERT_TRUE(plist);
    // Strings are entries of "$objects" in their own right, so counting the equal entries is
    // enough, without looking inside the records.
    EXPECT_EQ(plist->toMap().value(QStringLiteral("$objects")).toList().count(QVariant(QStringLiteral("shared"))), 1);

    BriskenError error;
    const auto root = BriskenKeyedUnarchiver::unarchiveRootObject(data, recordAllowList(), &error);
    ASSERT_TRUE(root) << error.message.toStdString();
    // A reference into `root`, which has to outlive it.
    const auto& array = root->toArray();
    ASSERT_EQ(array.size(), 3u);
    const auto a = array[0].toObjectOfClass<TestRecord>();
    const auto b = array[1].toObjectOfClass<TestRecord>();
    const auto c = array[2].toObjectOfClass<TestRecord>();
    ASSERT_TRUE(a && b && c);
    // These compare pointers, not content: the reader must hand out the same instance for the same
    // UID, wherever it is met.
    EXPECT_EQ(a->child, c);
    EXPECT_EQ(b->child, c);
    EXPECT_EQ(b->partner, a);
    EXPECT_EQ(c->name, QStringLiteral("shared"));
}

TEST(KeyedArchive, ArchiveHasThePlatformStructure)
{
    auto record = std::make_shared<TestRecord>();
    record->bytes = QByteArray("xy");
    // One minute after the reference date of the format, the start of 2001 in UTC, so the stored
    // time must be 60 seconds.
    record->when = QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC);
    record->scale = 1.5;
    record->origin = QPointF(3, -4.5);
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(record);
    ASSERT_TRUE(data.startsWith("bplist00"));

    const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(data, nullptr);
    ASSERT_TRUE(plist);
    const QVariantMap top = plist->toMap();
    EXPECT_EQ(top.value(QStringLiteral("$archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
    EXPECT_EQ(top.value(QStringLiteral("$version")).toLongLong(), 100000);
    const QVariantList objects = top.value(QStringLiteral("$objects")).toList();
    ASSERT_FALSE(objects.isEmpty());
    EXPECT_EQ(objects[0].toString(), QStringLiteral("$null"));

    // Follows a reference into "$objects". An index past the end gives an invalid variant, so a
    // wrong archive fails the checks instead of reading outside the list.
    const auto deref = [&](const QVariant& ref) {
        const qulonglong index = ref.toMap().value(QStringLiteral("CF$UID")).toULongLong();
        return index < qulonglong(objects.size()) ? objects[int(index)] : QVariant();
    };
    // The path of a reader: "$top", then the reference under "root", then the object, and from its
    // "$class" to the class description.
    const QVariantMap rootObject =
        deref(top.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root"))).toMap();
    const QVariantMap rootClass = deref(rootObject.value(QStringLiteral("$class"))).toMap();
    EXPECT_EQ(rootClass.value(QStringLiteral("$classname")).toString(), QStringLiteral("TestRecord"));
    EXPECT_EQ(rootClass.value(QStringLiteral("$classes")).toStringList(),
              (QStringList{QStringLiteral("TestRecord"), QStringLiteral("NSObject")}));

    // Inline scalars and points sit in the object's own dictionary.
    EXPECT_EQ(rootObject.value(QStringLiteral("scale")).toDouble(), 1.5);
    // Whole coordinates are written without a fraction, "3" and not "3.0".
    EXPECT_EQ(rootObject.value(QStringLiteral("origin")).toString(), QStringLiteral("{3, -4.5}"));
    // A flag must keep the boolean type of the property list; stored as 0 or 1 it would reach
    // other readers as a number.
    EXPECT_EQ(rootObject.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    // A user key that starts with "$" does not clobber the archive's "$class".
    EXPECT_TRUE(rootObject.contains(QStringLiteral("$$class")));
    // A nil object is a reference to "$null".
    EXPECT_EQ(rootObject.value(QStringLiteral("child")).toMap().value(QStringLiteral("CF$UID")).toInt(), 0);

    const QVariantMap dataObject = deref(rootObject.value(QStringLiteral("bytes"))).toMap();
    EXPECT_EQ(dataObject.value(QStringLiteral("NS.data")).toByteArray(), QByteArray("xy"));
    EXPECT_EQ(deref(dataObject.value(QStringLiteral("$class"))).toMap().value(QStringLiteral("$classname")),
              QStringLiteral("NSData"));
    const QVariantMap dateObject = deref(rootObject.value(QStringLiteral("when"))).toMap();
    // Dates are stored as seconds since the start of 2001, as a real.
    EXPECT_DOUBLE_EQ(dateObject.value(QStringLiteral("NS.time")).toDouble(), 60.0);
    const QVariantMap arrayObject = deref(rootObject.value(QStringLiteral("items"))).toMap();
    EXPECT_EQ(deref(arrayObject.value(QStringLiteral("$class"))).toMap().value(QStringLiteral("$classname")),
              QStringLiteral("NSArray"));
    EXPECT_TRUE(arrayObject.value(QStringLiteral("NS.objects")).toList().isEmpty());
    const QVariantMap dictObject = deref(rootObject.value(QStringLiteral("table"))).toMap();
    // The table is empty here, and still both lists have to be present.
    EXPECT_TRUE(dictObject.contains(QStringLiteral("NS.keys")));
    EXPECT_TRUE(dictObject.contains(QStringLiteral("NS.objects")));
}

// The entries are numbered from UID 1: the root array is 1 with its class at 2, the bare data is
// 3, the mutable string 4 with its class at 5, and the date 6 with its class at 7. The date's time
// is given as an integer, which must be accepted as well as a real.
TEST(KeyedArchive, PlatformFormsOfBuiltInsAreRead)
{
    // Raw plist data as an NSData, a mutable string and a mutable array, as other writers emit.
    const QByteArray data = handArchive({
        QVariantMap{{QStringLiteral("NS.objects"), QVariantList{uid(3), uid(4), uid(6)}},
                    {QStringLiteral("$class"), uid(2)}},
        classEntry(QStringLiteral("NSMutableArray")),
        QByteArray("raw"),
        QVariantMap{{QStringLiteral("NS.string"), QStringLiteral("mutable")}, {QStringLiteral("$class"), uid(5)}},
        classEntry(QStringLiteral("NSMutableString")),
        QVariantMap{{QStringLiteral("NS.time"), 0}, {QStringLiteral("$class"), uid(7)}},
        classEntry(QStringLiteral("NSDate")),
    });
    BriskenError error;
    const auto root = BriskenKeyedUnarchiver::unarchiveRootObject(data, {}, &error);
    ASSERT_TRUE(root) << error.message.toStdString();
    ASSERT_EQ(root->toArray().size(), 3u);
    EXPECT_EQ(root->toArray()[0].toData(), QByteArray("raw"));
    EXPECT_EQ(root->toArray()[1].toString(), QStringLiteral("mutable"));
    EXPECT_EQ(root->toArray()[2].toDate(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
}

// Each case breaks a single rule of the format, and the code tells the two reasons for refusal
// apart: content that is not a valid archive, and a class that is not on the allow-list.
TEST(KeyedArchive, DamagedOrHostileArchivesAreRefusedWithAnError)
{
    // Placed second in the hand-made archives below, so that the record in front of it can name
    // its class as UID 2.
    const QVariantMap recordClass = classEntry(QStringLiteral("TestRecord"));
    struct Case {
        const char* what;
        QByteArray data;
        qint64 code;
    };
    // The UIDs follow the order of the list passed to handArchive. In "array element of the wrong
    // class", the record is 1 and its class 2, `items` points to the array at 3, whose class is 4
    // and whose only element is the string at 5, where a TestRecord is expected. In "dictionary
    // with more keys than values", two keys face one value, both taken from the string at 3.
    const std::vector<Case> cases = {
        {"not a property list", QByteArray("hello, this is text"), BriskenKeyedUnarchiver::kErrorCorrupt},
        {"empty", QByteArray(), BriskenKeyedUnarchiver::kErrorCorrupt},
        {"plain property list, not an archive",
         BriskenKeyedArchiver::binaryPropertyListFromVariant(QVariantMap{{QStringLiteral("a"), 1}}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"class outside the allow-list",
         BriskenKeyedArchiver::archivedDataWithRootObject(BriskenCodingPtr(std::make_shared<Intruder>())),
         BriskenKeyedUnarchiver::kErrorClassNotAllowed},
        {"allowed class nested with a refused one",
         BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(BriskenArchiveValue::Array{
             BriskenArchiveValue(std::make_shared<TestRecord>()), BriskenArchiveValue(std::make_shared<Intruder>())})),
         BriskenKeyedUnarchiver::kErrorClassNotAllowed},
        {"root UID out of range", handArchive({}), BriskenKeyedUnarchiver::kErrorCorrupt},
        {"member UID out of range",
         handArchive({QVariantMap{{QStringLiteral("child"), uid(99)}, {QStringLiteral("$class"), uid(2)}},
                      recordClass}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"class UID out of range", handArchive({QVariantMap{{QStringLiteral("$class"), uid(1000000)}}}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"object without a class", handArchive({QVariantMap{{QStringLiteral("x"), 1}}}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"string where an object belongs",
         handArchive({QVariantMap{{QStringLiteral("child"), uid(3)}, {QStringLiteral("$class"), uid(2)}},
                      recordClass, QStringLiteral("oops")}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"number where a string belongs",
         handArchive({QVariantMap{{QStringLiteral("name"), uid(3)}, {QStringLiteral("$class"), uid(2)}},
                      recordClass, 42}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"inline string where a real belongs",
         handArchive({QVariantMap{{QStringLiteral("scale"), QStringLiteral("1.0")}, {QStringLiteral("$class"), uid(2)}},
                      recordClass}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"inline value where a reference belongs",
         handArchive({QVariantMap{{QStringLiteral("name"), 5}, {QStringLiteral("$class"), uid(2)}}, recordClass}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"malformed point",
         handArchive({QVariantMap{{QStringLiteral("origin"), QStringLiteral("{1; 2}")}, {QStringLiteral("$class"), uid(2)}},
                      recordClass}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"object of another class than expected",
         handArchive({QVariantMap{{QStringLiteral("child"), uid(3)}, {QStringLiteral("$class"), uid(2)}}, recordClass,
                      QVariantMap{{QStringLiteral("$class"), uid(4)}}, classEntry(QStringLiteral("OtherRecord"))}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"array element of the wrong class",
         handArchive({QVariantMap{{QStringLiteral("items"), uid(3)}, {QStringLiteral("$class"), uid(2)}}, recordClass,
                      QVariantMap{{QStringLiteral("NS.objects"), QVariantList{uid(5)}}, {QStringLiteral("$class"), uid(4)}},
                      classEntry(QStringLiteral("NSArray")), QStringLiteral("not a record")}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"dictionary with more keys than values",
         handArchive({QVariantMap{{QStringLiteral("NS.keys"), QVariantList{uid(3), uid(3)}},
                                  {QStringLiteral("NS.objects"), QVariantList{uid(3)}},
                                  {QStringLiteral("$class"), uid(2)}},
                      classEntry(QStringLiteral("NSDictionary")), QStringLiteral("k")}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"date out of range",
         handArchive({QVariantMap{{QStringLiteral("NS.time"), 1.0e300}, {QStringLiteral("$class"), uid(2)}},
                      classEntry(QStringLiteral("NSDate"))}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"object referring to itself",
         handArchive({QVariantMap{{QStringLiteral("child"), uid(1)}, {QStringLiteral("$class"), uid(2)}},
                      recordClass}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
        {"array containing itself",
         handArchive({QVariantMap{{QStringLiteral("NS.objects"), QVariantList{uid(1)}}, {QStringLiteral("$class"), uid(2)}},
                      classEntry(QStringLiteral("NSArray"))}),
         BriskenKeyedUnarchiver::kErrorCorrupt},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so that a message left by the previous one cannot satisfy
        // the checks.
        BriskenError error;
        EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(c.data, recordAllowList(), &error)) << c.what;
        EXPECT_EQ(error.domain, kBriskenErrorDomain) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        EXPECT_FALSE(error.message.isEmpty()) << c.what;
    }
}

// The trailer that locates everything else lies at the end of the data, so every cut removes at
// least part of it.
TEST(KeyedArchive, EveryTruncationOfAnArchiveIsRefused)
{
    auto record = std::make_shared<TestRecord>();
    record->name = QStringLiteral("truncated");
    record->child = std::make_shared<TestRecord>();
    record->list = {BriskenArchiveValue::integer(1), BriskenArchiveValue("two")};
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(record);
    // Shows that the whole archive reads, so that the refusals below are due to the cuts alone. It
    // also passes no error object, which has to be allowed.
    ASSERT_TRUE(decodeRecord(data, nullptr));
    // Starts at 0, the empty input, and stops one byte short of the full archive.
    for (qsizetype length = 0; length < data.size(); ++length) {
        BriskenError error;
        EXPECT_FALSE(decodeRecord(data.left(length), &error)) << "length " << length;
        EXPECT_FALSE(error.message.isEmpty()) << "length " << length;
    }
}

TEST(KeyedArchive, CyclesAreWrittenOnceAndRefusedOnRead)
{
    // Two objects that refer to each other: writing must terminate and give each one slot.
    auto a = std::make_shared<TestRecord>();
    auto b = std::make_shared<TestRecord>();
    a->partner = b;
    b->partner = a;
    // The writer gives an object its slot before it is met again, so the link back to `a` becomes
    // a reference instead of another round.
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(a);
    a->partner.reset(); // break the cycle so the test does not leak
    ASSERT_FALSE(data.isEmpty());

    BriskenError error;
    // The reader builds an object only after its members, so neither of the two could be finished
    // before the other; the decode is refused.
    EXPECT_FALSE(decodeRecord(data, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("cyclic"))) << error.message.toStdString();
}

TEST(KeyedArchive, TooDeepNestingIsRefusedButReasonableDepthIsRead)
{
    // Makes a chain of `depth` records linked through `child`, the head included, so chainOf(1) is
    // a single record.
    const auto chainOf = [](int depth) {
        auto head = std::make_shared<TestRecord>();
        auto node = head;
        for (int i = 1; i < depth; ++i) {
            node->child = std::make_shared<TestRecord>();
            node = node->child;
        }
        return head;
    };
    BriskenError error;
    EXPECT_TRUE(decodeRecord(BriskenKeyedArchiver::archivedDataWithRootObject(chainOf(100)), &error))
        << error.message.toStdString();

    // The limit is taken from the reader's own constant, so the test stays valid if kMaxDepth is
    // changed, as long as it stays above the 100 levels read before.
    EXPECT_FALSE(decodeRecord(
        BriskenKeyedArchiver::archivedDataWithRootObject(chainOf(BriskenKeyedUnarchiver::kMaxDepth + 10)), &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("deep"))) << error.message.toStdString();

    // Arrays nested in arrays count too.
    BriskenArchiveValue nested = BriskenArchiveValue::integer(1);
    // Each turn wraps the value in one more array, which gives kMaxDepth + 50 arrays around a
    // single integer.
    for (int i = 0; i < BriskenKeyedUnarchiver::kMaxDepth + 50; ++i)
        nested = BriskenArchiveValue(BriskenArchiveValue::Array{nested});
    BriskenError arrayError;
    EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(BriskenKeyedArchiver::archivedDataWithRootObject(nested),
                                                             {}, &arrayError));
    EXPECT_TRUE(arrayError.message.contains(QStringLiteral("deep"))) << arrayError.message.toStdString();
}

TEST(KeyedArchive, HostilePropertyListShapesAreRefusedBeforeParsing)
{
    // The property list parser recurses per level and does not detect loops: these must be
    // refused before it sees them, or they take the process down.
    ASSERT_TRUE(BriskenKeyedUnarchiver::variantFromBinaryPropertyList(nestedArraysPlist(5, false), nullptr));
    ASSERT_TRUE(BriskenKeyedUnarchiver::variantFromBinaryPropertyList(nestedArraysPlist(4, false, 2), nullptr));
    struct Case {
        const char* what;
        QByteArray data;
    };
    // The last shape is tiny as a file: 60 arrays of 9 bytes, one integer of 2, 61 offsets of 4,
    // the header of 8 and the trailer of 32 make 826 bytes. Neither its size nor its depth gives
    // it away, so the reader has to count the values that the references unfold into.
    const std::vector<Case> cases = {
        {"arrays nested 200000 deep", nestedArraysPlist(200000, false)},
        {"arrays nested just past the limit", nestedArraysPlist(BriskenKeyedUnarchiver::kMaxDepth + 1, false)},
        {"array containing itself", nestedArraysPlist(1, true)},
        {"loop through many arrays", nestedArraysPlist(1000, true)},
        {"shared arrays unfolding into 2^60 values", nestedArraysPlist(60, false, 2)},
    };
    for (const Case& c : cases) {
        BriskenError error;
        EXPECT_FALSE(BriskenKeyedUnarchiver::variantFromBinaryPropertyList(c.data, &error)) << c.what;
        EXPECT_FALSE(error.message.isEmpty()) << c.what;
        // Archives go through the same property list step, so the refusal has to hold for this
        // entry point as well.
        EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(c.data, recordAllowList(), &error)) << c.what;
    }
    // Damaged trailers of a real archive must never crash the reader; sizes of 255 bytes and
    // counts or offsets beyond the data are refused outright.
    auto record = std::make_shared<TestRecord>();
    record->name = QStringLiteral("trailer");
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(record);
    // The trailer has a fixed size of 32 bytes, whatever the archive holds.
    const qsizetype trailer = data.size() - 32;
    for (qsizetype at = trailer; at < data.size(); ++at) {
        // Each round starts from the intact bytes, so only one byte is wrong at a time.
        QByteArray damaged = data;
        damaged[at] = char(0xFF);
        const auto result = BriskenKeyedUnarchiver::unarchiveRootObject(damaged, recordAllowList(), nullptr);
        const qsizetype field = at - trailer;
        // Byte 6 is the size of an offset and 7 the size of a reference; 8, 16 and 24 are the
        // highest bytes of the object count, the top object's number and the table's position.
        // With 0xFF there, each value is far out of range. For the other bytes, the test asks only
        // that the call returns.
        if (field == 6 || field == 7 || field == 8 || field == 16 || field == 24) {
            EXPECT_FALSE(result) << "trailer byte " << field;
        }
    }
}

TEST(KeyedArchive, DecoderRefusalsFromModelCodeFailTheWholeDecode)
{
    auto record = std::make_shared<TestRecord>();
    // Needs 41 bits, so the 32-bit read in the last case below cannot represent it.
    record->big = qint64(1) << 40;
    // The record sits inside an array, so a refusal while it is built has to travel up and fail
    // the root too, rather than leave a gap in the array.
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(
        BriskenArchiveValue(BriskenArchiveValue::Array{BriskenArchiveValue(record)}));
    struct Case {
        const char* what;
        // Called by the reader for each object of the class name it is registered under.
        BriskenKeyedUnarchiver::Factory factory;
    };
    const std::vector<Case> cases = {
        {"factory answers nothing", [](BriskenKeyedUnarchiver&) -> BriskenCodingPtr { return nullptr; }},
        {"factory reports a bad value",
         [](BriskenKeyedUnarchiver& coder) -> BriskenCodingPtr {
             // The factory reports a failure and still returns an object. The reported failure
             // must win, so model code may finish building after it has called failWithError.
             coder.failWithError(QStringLiteral("negative scale"));
             return std::make_shared<TestRecord>();
         }},
        {"32-bit read of a value that does not fit",
         [](BriskenKeyedUnarchiver& coder) -> BriskenCodingPtr {
             auto self = std::make_shared<TestRecord>();
             // The value must be refused and not cut down to its lower 32 bits, which would be 0
             // here and look like a plausible number.
             self->big = coder.decodeInt32(QStringLiteral("big"));
             return self;
         }},
    };
    for (const Case& c : cases) {
        BriskenKeyedUnarchiver::AllowList allow;
        // Registers the factory directly under the class name, in place of the initWithCoder that
        // the template form of allow() uses.
        allow.allow(QStringLiteral("TestRecord"), c.factory);
        BriskenError error;
        EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(data, allow, &error)) << c.what;
        EXPECT_FALSE(error.message.isEmpty()) << c.what;
    }

    // Missing keys and nil objects are not errors: they read as empty values.
    BriskenKeyedUnarchiver::AllowList lenient;
    // Reads a double, a string and a presence check under a key that is not in the archive, and a
    // child that was stored as nil.
    lenient.allow(QStringLiteral("TestRecord"), [](BriskenKeyedUnarchiver& coder) -> BriskenCodingPtr {
        auto self = std::make_shared<TestRecord>();
        self->scale = coder.decodeDouble(QStringLiteral("absent"));
        self->child = coder.decodeObjectOfClass<TestRecord>(QStringLiteral("child"));
        self->name = coder.decodeString(QStringLiteral("absent"));
        self->flag = coder.containsKey(QStringLiteral("absent"));
        return self;
    });
    BriskenError error;
    EXPECT_TRUE(BriskenKeyedUnarchiver::unarchiveRootObject(data, lenient, &error)) << error.message.toStdString();
}

// Checks the text form of points in both directions; text that is not a point gives an empty
// optional instead of a default point.
TEST(KeyedArchive, PointTextForms)
{
    struct Case {
        QString text;
        std::optional<QPointF> point;
    };
    // Spaces around the braces and numbers are accepted, as are exponents: " { 3e2 ,4.25 } " is
    // the point (300, 4.25). A missing brace, letters, a third number and empty text are refused.
    const std::vector<Case> cases = {
        {QStringLiteral("{0, 0}"), QPointF(0, 0)},
        {QStringLiteral("{1.5, -2}"), QPointF(1.5, -2)},
        {QStringLiteral(" { 3e2 ,4.25 } "), QPointF(300, 4.25)},
        {QStringLiteral("{1, 2"), std::nullopt},
        {QStringLiteral("1, 2"), std::nullopt},
        {QStringLiteral("{a, b}"), std::nullopt},
        {QStringLiteral("{1, 2, 3}"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BriskenKeyedArchiver::pointFromString(c.text), c.point) << c.text.toStdString();

    // Very small, very large and negative coordinates must survive the way through text.
    for (const QPointF& p : {QPointF(0.1, 0.2), QPointF(-1e-9, 123456789.125), QPointF(-0.0, 5)})
        EXPECT_EQ(BriskenKeyedArchiver::pointFromString(BriskenKeyedArchiver::stringFromPoint(p)), p);
    EXPECT_EQ(BriskenKeyedArchiver::stringFromPoint(QPointF(3, -4.5)), QStringLiteral("{3, -4.5}"));
}

namespace {

// Appends the lowest `width` bytes of the value, highest first: 0x0102 with width 4 gives 00 00 01
// 02. Bits above that width are dropped.
void appendBigEndian(QByteArray& bytes, quint64 value, int width)
{
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Finishes a binary property list: the offset table (four-byte offsets) and the trailer, with
// object 0 as the top.
QByteArray withOffsetTable(QByteArray bytes, const std::vector<quint32>& offsets, int refSize)
{
    // Taken before the offsets are added, because the trailer has to name the place where the
    // table starts.
    const quint64 table = quint64(bytes.size());
    for (quint32 offset : offsets)
        appendBigEndian(bytes, offset, 4);
    // `refSize` must match the width in which the caller wrote its references, since a reader
    // splits the containers by this number.
    bytes.append(QByteArray(6, '\0')).append(char(4)).append(char(refSize));
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

// A raw binary property list from ready-made objects (object 0 is the top), with one-byte
// references and four-byte offsets.
QByteArray rawPlist(const std::vector<QByteArray>& objects)
{
    // An object's number is its position in the vector. With one-byte references, no more than 256
    // objects can be addressed.
    QByteArray bytes("bplist00");
    std::vector<quint32> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(quint32(bytes.size()));
        bytes.append(object);
    }
    return withOffsetTable(bytes, offsets, 1);
}

// Encodes a text as an ASCII string object; the text must be plain ASCII and shorter than 256
// characters, because its length is written in at most one byte.
QByteArray ascii(const char* text)
{
    const QByteArray t(text);
    // Short texts carry their length in the marker: "root" becomes 0x54 and four letters.
    if (t.size() < 15)
        return QByteArray(1, char(0x50 | t.size())) + t;
    // From 15 on, the length follows as an integer object of one byte: "NSKeyedArchiver" has
    // exactly 15 letters and starts with 5F 10 0F.
    return QByteArray(1, char(0x5F)) + char(0x10) + char(t.size()) + t;
}

// A container marker with its count (inline below 15, else as a following integer) and refs.
QByteArray container(quint8 kind, const std::vector<quint8>& refs, quint32 repeat = 1)
{
    // A dictionary (0xD) lists its keys and then its values, so its count is half the number of
    // references: {9, 10} is one entry. An array counts each reference, so one reference repeated
    // 1000 times gives 1000.
    const quint32 count = quint32(refs.size()) * repeat / (kind == 0xD ? 2 : 1);
    QByteArray bytes;
    if (count < 15) {
        bytes.append(char((kind << 4) | count));
    } else {
        // 0x12 announces a four-byte integer, so a count of 1000 is written as 00 00 03 E8.
        bytes.append(char((kind << 4) | 0x0F)).append(char(0x12));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((count >> shift) & 0xFF));
    }
    // Repeats the whole group of references, which makes a huge container without a huge vector.
    for (quint32 r = 0; r < repeat; ++r)
        for (quint8 ref : refs)
            bytes.append(char(ref));
    return bytes;
}

// A keyed archive whose root is an NSArray of `members` references, every one to $null.
QByteArray archiveOfNullMembers(quint32 members)
{
    // Two numberings meet here. The comments count the objects of the property list, while a UID
    // counts entries of "$objects": UID 1 is its second entry, object 12, and UID 2 is object 13.
    // In dictionaries the keys come first, so {14, 16, 15, 17} pairs 14 with 15 and 16 with 17.
    return rawPlist({
        container(0xD, {1, 2, 3, 4, 5, 6, 7, 8}),       // 0 top
        ascii("$archiver"), ascii("$version"), ascii("$top"), ascii("$objects"),  // 1-4
        ascii("NSKeyedArchiver"),                         // 5
        QByteArray("\x12\x00\x01\x86\xa0", 5),            // 6: 100000
        container(0xD, {9, 10}),                          // 7: $top {root: UID 1}
        container(0xA, {11, 12, 13}),                     // 8: $objects
        ascii("root"), QByteArray("\x80\x01", 2),         // 9, 10
        ascii("$null"),                                   // 11
        container(0xD, {14, 16, 15, 17}),                 // 12: {$class: UID 2, NS.objects: [...]}
        container(0xD, {18, 19}),                         // 13: {$classname: NSArray}
        ascii("$class"), QByteArray("\x80\x02", 2), ascii("NS.objects"),  // 14-16
        container(0xA, {20}, members),                    // 17: the members
        ascii("$classname"), ascii("NSArray"),            // 18, 19
        QByteArray("\x80\x00", 2),                        // 20: UID 0
    });
}

} // namespace

TEST(KeyedArchive, WhatADecodeBuildsIsBoundedByItsInput)
{
    // Each member costs one byte of input but a whole value in memory; a reasonable list is read,
    // a clipboard of millions such members is refused with an error instead of taking memory by
    // the gigabyte.
    BriskenError error;
    // The same builder with a modest count has to succeed, so the refusal below is about the
    // amount and not the shape.
    const auto small = BriskenKeyedUnarchiver::unarchiveRootObject(archiveOfNullMembers(1000), recordAllowList(), &error);
    ASSERT_TRUE(small) << error.message.toStdString();
    EXPECT_EQ(small->toArray().size(), 1000u);

    // Four million one-byte references make a file of about 4 MB, all of them to the same small
    // object.
    const QByteArray hostile = archiveOfNullMembers(4000000);
    EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObject(hostile, recordAllowList(), &error));
    EXPECT_EQ(error.code, BriskenKeyedUnarchiver::kErrorCorrupt);
    // The wording is checked to make sure that this limit refused the archive and not some other
    // check that reports the same code.
    EXPECT_TRUE(error.message.contains("far more than its size")) << error.message.toStdString();
}

namespace {

// A keyed archive whose "$objects" lists `members` object numbers that all share one offset: an
// array that itself lists `members` references. Every object number is a container of its own to
// a reader that goes by numbers, so the file of a few bytes per member describes members^2
// references.
QByteArray sharedOffsetsArchive(quint32 members)
{
    QByteArray bytes("bplist00");
    // References are four bytes wide here, because the object numbers go well beyond 255.
    const auto put = [&bytes](quint64 v) { appendBigEndian(bytes, v, 4); };
    // Uses the long form with a separate count even for small containers, which the format allows
    // and which keeps one code path for any size.
    const auto containerHead = [&](quint8 kind, quint32 count) {
        bytes.append(char((kind << 4) | 0x0F)).append(char(0x12));
        put(count);
    };
    std::vector<quint32> offsets;
    // Marks the start of the next object. Its number is how many objects were begun before it, so
    // the order of these calls has to match the numbers in the references.
    const auto begin = [&] { offsets.push_back(quint32(bytes.size())); };
    begin(); // 0: top
    containerHead(0xD, 4);
    // The four keys, objects 1 to 4, and then their values, 5 to 8 in the same order.
    for (quint32 ref : {1, 2, 3, 4, 5, 6, 7, 8})
        put(ref);
    for (const char* text : {"$archiver", "$version", "$top", "$objects", "NSKeyedArchiver"}) { // 1-5
        begin();
        bytes.append(ascii(text));
    }
    begin(); // 6: 100000
    bytes.append(QByteArray("\x12\x00\x01\x86\xa0", 5));
    begin(); // 7: $top = {root: UID 1}
    containerHead(0xD, 1);
    // Object 9 is the key "root" and object 10 its value, the UID 1.
    put(9);
    put(10);
    begin(); // 8: $objects = [$null, then the shared numbers]
    // One more than `members`, because "$null" comes first.
    containerHead(0xA, members + 1);
    put(11);
    // Lists the object numbers from 12 up to 11 + members, which differ from each other although
    // they will lead to the same bytes.
    for (quint32 i = 0; i < members; ++i)
        put(12 + i);
    begin(); // 9
    bytes.append(ascii("root"));
    begin(); // 10
    bytes.append(QByteArray("\x80\x01", 2));
    begin(); // 11
    bytes.append(ascii("$null"));
    // The position is kept aside instead of calling begin(), since it is entered in the table
    // several times at the end.
    const quint32 shared = quint32(bytes.size()); // 12 ...: one array of `members` times "$null"
    containerHead(0xA, members);
    for (quint32 i = 0; i < members; ++i)
        put(11);
    // Gives `members` object numbers the same offset. With 20 members, numbers 12 to 31 all lead
    // to one array of 20 references, 400 references in all when followed number by number.
    offsets.insert(offsets.end(), members, shared);
    return withOffsetTable(bytes, offsets, 4);
}

} // namespace

TEST(KeyedArchive, ObjectsSharingOneOffsetAreRefusedByTheirNumberOfReferences)
{
    // A few of them still read: the references walked stay within the file's own size.
    BriskenError error;
    ASSERT_TRUE(BriskenKeyedUnarchiver::variantFromBinaryPropertyList(sharedOffsetsArchive(20), &error))
        << error.message.toStdString();

    // 100,000 members: 1.2 MB that would have the reader walk ten billion references.
    const QByteArray hostile = sharedOffsetsArchive(100000);
    // Path 0 reads the plain property list and path 1 decodes the archive. Both must stop at the
    // same limit, whichever way the data comes in.
    for (int path = 0; path < 2; ++path) {
        BriskenError refused;
        // The two calls return different optional types, so each is reduced to whether it holds a
        // value.
        const bool read = path == 0
            ? BriskenKeyedUnarchiver::variantFromBinaryPropertyList(hostile, &refused).has_value()
            : BriskenKeyedUnarchiver::unarchiveRootObject(hostile, recordAllowList(), &refused).has_value();
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(refused.code, BriskenKeyedUnarchiver::kErrorCorrupt) << path;
        EXPECT_TRUE(refused.message.contains(QStringLiteral("far more often than its size allows")))
            << refused.message.toStdString();
    }
}

namespace {

// A libplist tree in the form variantFromBinaryPropertyList gives, so that what our writer made
// can be compared as another reader of the format sees it.
QVariant variantFromLibplist(plist_t node)
{
    // The cases match the kinds the project's reader produces, with the same variant types,
    // because the comparison later is between whole variants.
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The bits are read as unsigned and taken as signed, so a stored -1 that arrives as 2^64 -
        // 1 becomes -1 again.
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The explicit length keeps NUL characters inside the text. The pointer belongs to the
        // node, and QString makes its own copy.
        return QVariant(QString::fromUtf8(text, qsizetype(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // The bytes stay owned by the node; this constructor copies them, so the result remains
        // valid after the tree is freed.
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // libplist counts seconds from the start of 2001, which is 978307200 seconds after the
        // epoch that Qt uses. A value of 60 seconds becomes 978307260000 ms.
        const qint64 ms = (qint64(sec) + 978307200) * 1000 + usec / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // Same map form as uid() builds, so references compare equal on both sides.
        return QVariantMap{{QStringLiteral("CF$UID"), QVariant(qulonglong(value))}};
    }
    case PLIST_ARRAY: {
        // Walked with an iterator: looking items up by index is linear in libplist.
        QVariantList list;
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            // An empty item is the only sign that the array has ended.
            if (!item)
                break;
            list.append(variantFromLibplist(item));
        }
        // The iterator is allocated by libplist and has to be freed by the caller, while the items
        // stay part of the tree.
        std::free(iter);
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), variantFromLibplist(value));
            // The key is a copy that belongs to the caller, unlike the value, which the tree
            // keeps.
            std::free(key);
        }
        std::free(iter);
        return map;
    }
    default:
        // A text that cannot pass for the value expected there, so an unforeseen node kind shows
        // up as a difference in the comparison.
        return QVariant(QStringLiteral("<unexpected node>"));
    }
}

std::optional<QVariant> readWithLibplist(const QByteArray& data)
{
    plist_t root = nullptr;
    // Success is judged by the tree: `root` stays null when the data cannot be parsed.
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return std::nullopt;
    // Converted completely before the tree is freed, because the nodes and the pointers into them
    // die with it.
    const QVariant value = variantFromLibplist(root);
    plist_free(root);
    return value;
}

} // namespace

TEST(KeyedArchive, WrittenListsReadTheSameInAnIndependentReader)
{
    auto record = std::make_shared<TestRecord>();
    // The NUL is joined in as a QChar to make it a visible part of the text.
    record->name = QStringLiteral("Büro \U0001F4F6 with a NUL") + QChar(0) + QStringLiteral("inside");
    // 300 bytes need a length of more than one byte.
    record->bytes = QByteArray(300, '\x7f');
    record->gain = -3.25;
    record->count = -1;
    record->big = std::numeric_limits<qint64>::max();
    record->flag = true;
    record->origin = QPointF(-0.5, 1e-300);
    // These integers need one, two, four and eight bytes in turn.
    record->list = {BriskenArchiveValue::integer(255), BriskenArchiveValue::integer(256),
                    BriskenArchiveValue::integer(65536), BriskenArchiveValue::integer(qint64(1) << 40),
                    BriskenArchiveValue(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 500), Qt::UTC))};
    record->child = std::make_shared<TestRecord>();
    // At this level a reference is just a number, so both readers can take in the list although
    // decoding its objects would be refused as cyclic.
    record->child->partner = record; // a cycle through UIDs

    // Lists around every width of the format: counts that no longer fit the marker (15 and up),
    // references of one, two and four bytes, offsets of up to four bytes.
    const auto manyTexts = [](int count) {
        // Distinct texts, so each one needs an entry of its own and the number of objects grows
        // with the count.
        BriskenArchiveValue::Array texts;
        for (int i = 0; i < count; ++i)
            texts.emplace_back(QStringLiteral("text %1").arg(i));
        return BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(texts));
    };
    // 14 is the last count that fits in the marker and 15 the first that does not. 300 texts push
    // object numbers past 255 and 70000 push them past 65535, which forces references of two and
    // then four bytes.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"record", BriskenKeyedArchiver::archivedDataWithRootObject(record)},
        {"14 texts", manyTexts(14)},
        {"15 texts", manyTexts(15)},
        {"300 texts", manyTexts(300)},
        {"70000 texts", manyTexts(70000)},
        {"plain list", BriskenKeyedArchiver::binaryPropertyListFromVariant(QVariantList{
                           -7, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 12, 250), Qt::UTC), QByteArray(),
                           QStringLiteral(""), QVariantMap{}, false, 1.0e308})},
    };
    for (const auto& c : cases) {
        BriskenError error;
        const auto ours = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(c.bytes, &error);
        // If the project's reader fails, there is nothing to compare, and the message says why.
        ASSERT_TRUE(ours) << c.what << ": " << error.message.toStdString();
        const auto theirs = readWithLibplist(c.bytes);
        ASSERT_TRUE(theirs) << c.what;
        EXPECT_EQ(*ours, *theirs) << c.what;
    }
    // The big list is read whole, not merely alike in both readers.
    const auto big = BriskenKeyedUnarchiver::unarchiveRootObject(cases[4].bytes, {}, nullptr);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->toArray().size(), 70000u);
    EXPECT_EQ(big->toArray()[69999].toString(), QStringLiteral("text 69999"));
}

TEST(KeyedArchive, TextsHoldingNulCharactersAreWrittenAsStringsOfTheirFullLength)
{
    const QString nul(QChar(0));
    // Covers a NUL alone, in the middle, at the end, and at both ends around letters beyond ASCII,
    // which need the format's UTF-16 string form.
    const QStringList texts = {nul, QStringLiteral("Lobby") + nul + QStringLiteral("AP"), QStringLiteral("end") + nul,
                               nul + QStringLiteral("Büro \u00e9") + nul + nul};
    for (const QString& text : texts) {
        auto record = std::make_shared<TestRecord>();
        record->name = text;
        // The same text serves as a dictionary key and, doubled, as a value, so strings inside
        // containers are covered as well as a record's own field.
        record->table = {{BriskenArchiveValue(text), BriskenArchiveValue(text + text)}};
        const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(record);

        BriskenError error;
        const auto back = decodeRecord(data, &error);
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(back->name, text);
        EXPECT_EQ(back->name.size(), text.size());
        EXPECT_EQ(back->table, record->table);

        // Plain string objects, as a reader that follows the archive's form expects: no object
        // carries the text as bytes.
        const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(data, nullptr);
        ASSERT_TRUE(plist);
        const QVariantList objects = plist->toMap().value(QStringLiteral("$objects")).toList();
        // Matches the whole text: a string cut off at the first NUL would not be equal to it.
        EXPECT_TRUE(objects.contains(QVariant(text)));
        EXPECT_TRUE(objects.contains(QVariant(text + text)));
        for (const QVariant& object : objects)
            EXPECT_FALSE(object.toMap().contains(QStringLiteral("NS.bytes")));
    }
}

TEST(KeyedArchive, AKeyWrittenTwiceKeepsItsLastValue)
{
    BriskenKeyedArchiver archiver;
    archiver.encodeString(QStringLiteral("root"), QStringLiteral("first"));
    archiver.encodeInt64(QStringLiteral("count"), 1);
    // Replaces the first value of "root", with another key written in between, so it is not only
    // the most recent key that can be overwritten.
    archiver.encodeString(QStringLiteral("root"), QStringLiteral("second"));
    const QByteArray data = archiver.encodedData();

    const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(data, nullptr);
    ASSERT_TRUE(plist);
    // Two keys, root and count. A third entry would mean that both values of "root" were written.
    EXPECT_EQ(plist->toMap().value(QStringLiteral("$top")).toMap().size(), 2);
    BriskenKeyedUnarchiver unarchiver(data, {});
    EXPECT_EQ(unarchiver.decodeString(QStringLiteral("root")), QStringLiteral("second"));
    // Replacing one key must not disturb its neighbour.
    EXPECT_EQ(unarchiver.decodeInt64(QStringLiteral("count")), 1);
}

// Objects of one class that leave different keys out (an absent child, an absent partner) share
// some key objects and not others; every one must still answer its own keys, and a key it lacks
// must read as absent rather than as a sibling's value.
TEST(KeyedArchive, SiblingsOfOneClassWithDifferentKeysReadTheirOwnValues)
{
    auto root = std::make_shared<TestRecord>();
    root->name = QStringLiteral("root");
    for (int i = 0; i < 40; ++i) {
        auto item = std::make_shared<TestRecord>();
        item->name = QStringLiteral("item %1").arg(i);
        item->count = i;
        // Items 0, 3, 6 and so on get a child. Combined with the step of 5 below, this gives
        // neighbours with both links, either one, or none.
        if (i % 3 == 0) {
            item->child = std::make_shared<TestRecord>();
            item->child->name = QStringLiteral("child of %1").arg(i);
        }
        // Item 0 finds the list still empty and gets no partner; 5, 10 and the later ones point to
        // item 0. The item is added to the list only afterwards, so none can become its own
        // partner, which would be a cycle the reader refuses.
        if (i % 5 == 0)
            item->partner = root->items.empty() ? nullptr : root->items.front();
        root->items.push_back(item);
    }
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(root);

    BriskenError error;
    const auto back = decodeRecord(data, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    ASSERT_EQ(back->items.size(), root->items.size());
    for (size_t i = 0; i < root->items.size(); ++i) {
        // Adds the index to any failure message inside this round.
        SCOPED_TRACE(i);
        const auto& item = back->items[i];
        EXPECT_EQ(item->name, root->items[i]->name);
        EXPECT_EQ(item->count, root->items[i]->count);
        // Checks presence on its own first, so that a child borrowed from a sibling is noticed
        // even where the original has none.
        EXPECT_EQ(bool(item->child), bool(root->items[i]->child));
        if (item->child) {
            EXPECT_EQ(item->child->name, root->items[i]->child->name);
        }
        EXPECT_EQ(bool(item->partner), bool(root->items[i]->partner));
        if (item->partner) {
            // The same instance, not an equal copy: the partner was already read as the first item
            // and must be shared.
            EXPECT_EQ(item->partner.get(), back->items.front().get());
        }
    }
}
