/*
 * Decodes keyed archives in binary property list form into BriskenArchiveValue trees. The bytes
 * pass a size limit, the parser and a walk over their object graph before the constructor locates
 * "$top" and "$objects". A decode call looks its key up in the dictionary now in scope, follows
 * the reference there into "$objects" and builds the value; for classes of the allow list, a
 * factory calls back into the same decode methods with its own object in scope. All calls share
 * one allowance of work, a table of finished objects and one error: the first failure is kept,
 * later look-ups then find nothing, and callers can read several keys before they test for it. A
 * separate entry point turns a plain property list into a QVariant tree, without classes or
 * references being resolved.
 */
#include "BriskenKeyedUnarchiver.h"

#include "BriskenKeyedArchiver.h"


#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

namespace {

// Seconds from the Unix epoch to 2001-01-01 00:00 UTC, the moment from which archived dates count.
constexpr double kReferenceDateSeconds = 978307200.0;
// Archived dates further than this from the reference date (about 300,000 years) are damage,
// not dates; QDateTime could not hold them either.
constexpr double kMaxDateSeconds = 1.0e13;
// What a decoded object is charged against the decode's allowance besides its value: the
// object the class creates from it is of about this size.
constexpr quint64 kObjectCost = 128;
// What each entry of an object's own dictionary is charged when the object is decoded: looking
// its keys up reads through the entries, and one dictionary may stand for many objects.
constexpr quint64 kEntryCost = 16;

using Plist = BriskenBinaryPlist;
using PType = BriskenBinaryPlist::Type;

// Moves the time to the Unix epoch and rounds it to whole milliseconds: 0.0 becomes 978307200000.
// Callers must first refuse values that are not finite or lie beyond kMaxDateSeconds, because the
// cast to qint64 is undefined for numbers that do not fit; at that limit the result is about
// 1.0e16, which does.
QDateTime dateFromReferenceSeconds(double seconds)
{
    const double ms = std::round((seconds + kReferenceDateSeconds) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
}

// Converts a node and everything below it by recursion. The caller sets *ok to true beforehand;
// the first node that cannot be converted clears it, which ends the loops on all levels above.
// What is returned then is incomplete and has to be thrown away.
QVariant variantOfNode(const Plist& plist, Plist::Ref node, int depth, bool* ok)
{
    // The root is depth 0. The recursion keeps this bound of its own, whatever was tested before
    // the call.
    if (depth > BriskenKeyedUnarchiver::kMaxDepth) {
        *ok = false;
        return QVariant();
    }
    switch (plist.type(node)) {
    case PType::Bool: return QVariant(plist.boolean(node));
    case PType::Integer: return QVariant(plist.integer(node));
    case PType::Real: return QVariant(plist.real(node));
    case PType::String: return QVariant(plist.string(node));
    case PType::Data: return QVariant(plist.data(node));
    case PType::Date: {
        // Whole microseconds, as the dates were always read.
        const double seconds = plist.dateSeconds(node);
        if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxDateSeconds) {
            *ok = false;
            return QVariant();
        }
        return QVariant(dateFromReferenceSeconds(std::round(seconds * 1.0e6) / 1.0e6));
    }
    case PType::Uid:
        // QVariant has no type for an archive reference, so it becomes a map with the single key
        // "CF$UID", the form XML property lists use. The reference is not followed.
        return QVariantMap{{QStringLiteral("CF$UID"), QVariant(static_cast<qulonglong>(plist.uid(node)))}};
    case PType::Array:
    case PType::Set: {
        // Arrays and sets both become a list in stored order, so the result no longer tells which
        // of the two it was.
        QVariantList list;
        const quint64 size = plist.count(node);
        for (quint64 i = 0; i < size && *ok; ++i)
            list.append(variantOfNode(plist, plist.item(node, i), depth + 1, ok));
        return list;
    }
    case PType::Dict: {
        QVariantMap map;
        const quint64 size = plist.count(node);
        for (quint64 i = 0; i < size && *ok; ++i) {
            const Plist::Ref key = plist.dictKey(node, i);
            // QVariantMap is keyed by strings, so a key of another type fails the whole conversion
            // instead of dropping the entry.
            if (plist.type(key) != PType::String) {
                *ok = false;
                break;
            }
            // insert replaces an earlier entry, so of a key written twice the last value stays.
            // Look-ups through layoutOf answer with the first one instead.
            map.insert(plist.string(key), variantOfNode(plist, plist.dictValue(node, i), depth + 1, ok));
        }
        return map;
    }
    default:
        *ok = false;
        return QVariant();
    }
}

// Checks the object graph of a binary property list before it is turned into a tree of values:
// that conversion recurses once per level of nesting and copies a shared container once per
// reference, so a hand-made file of a few hundred bytes could exhaust the stack or, by sharing
// containers level upon level, memory. This walk is
// iterative, remembers finished objects (shared ones are walked once) and refuses cycles,
// anything nested deeper than kMaxDepth, and graphs that unfold into far more nodes than the
// file has bytes (an ordinary archive unfolds into fewer). Objects are remembered by number,
// and a hand-made offset table can give many numbers the same large container; so every
// reference the walk reads is also counted, and a file that makes it read more references than
// it has bytes (an ordinary one holds each of its references once) is refused at that moment,
// which keeps the check linear in the size of the file.
class BinaryPlistShape {
public:
    // Keeps a pointer into the caller's bytes without copying them, so the array has to outlive
    // this object and stay unchanged.
    explicit BinaryPlistShape(const QByteArray& data)
        : m_bytes(reinterpret_cast<const uchar*>(data.constData()))
        , m_size(static_cast<quint64>(data.size()))
    {
    }

    // Empty when the structure is acceptable, else the reason.
    QString check()
    {
        // An 8-byte header and a 32-byte trailer are the least a file can have. readUnsigned tests
        // no bounds itself, so this must come before the trailer is read.
        if (m_size < 8 + 32)
            return platformText("PLIST_DAMAGED_ERROR", "The property list is damaged and cannot be read.");
        const quint64 trailer = m_size - 32;
        // Within the trailer, byte 6 is the width of an offset and byte 7 the width of a
        // reference. Three 8-byte numbers fill the rest: object count at 8, top object at 16,
        // position of the offset table at 24.
        m_offsetSize = m_bytes[trailer + 6];
        m_refSize = m_bytes[trailer + 7];
        m_count = readUnsigned(trailer + 8, 8);
        const quint64 top = readUnsigned(trailer + 16, 8);
        m_table = readUnsigned(trailer + 24, 8);
        // The order of the tests matters: the width is known not to be zero before the division,
        // and the table to start before the trailer before the subtraction. Dividing avoids a
        // product that could overflow. With the trailer at 1000, the table at 900 and 2-byte
        // offsets, at most 50 objects pass. This also ties the vectors made below to the file's
        // size.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0
            || top >= m_count || m_table < 8 || m_table > trailer || m_count > (trailer - m_table) / m_offsetSize)
            return platformText("PLIST_DAMAGED_ERROR", "The property list is damaged and cannot be read.");

        // Open marks an object that is still on the stack, so meeting it again means a loop. Done
        // means that its height and unfolded count are final.
        enum : quint8 { Unseen = 0, Open = 1, Done = 2 };
        std::vector<quint8> state(m_count, Unseen);
        // Levels from the object down to its deepest leaf, itself included: 1 for a scalar or an
        // empty container.
        std::vector<quint16> height(m_count, 0);
        // Nodes the object yields when shared objects are written out at each reference. An array
        // naming one scalar twice counts 1 + 1 + 1 = 3, and an array naming that array twice
        // counts 1 + 3 + 3 = 7, so sharing on every level doubles the number each time.
        std::vector<quint64> unfolded(m_count, 0);
        // For a file of 1000 bytes this allows 12096 unfolded nodes, and the limit below 6096
        // references read. The constant part leaves room for small files.
        const quint64 unfoldLimit = 8 * m_size + 4096;
        m_walkLimit = 2 * m_size + 4096;
        m_walked = 0;
        struct Frame {
            quint64 object;
            std::vector<quint64> children;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        // Reads an object's references and puts it on the stack as Open. False means either damage
        // or too many references; the callers tell the two apart by comparing m_walked with
        // m_walkLimit.
        const auto push = [&](quint64 object) -> bool {
            Frame frame{object, {}, 0};
            if (!childrenOf(object, &frame.children))
                return false;
            // childrenOf reports success when the limit is passed but leaves the list empty, so
            // the limit has to be tested here before the object is taken for an empty container.
            if (m_walked > m_walkLimit)
                return false;
            state[object] = Open;
            stack.push_back(std::move(frame));
            return true;
        };
        const auto repeated = [] {
            return platformText("PLIST_TOO_MANY_REFERENCES_ERROR",
                                "The property list refers to its objects far more often than its size allows; it is not read.");
        };
        if (!push(top))
            return m_walked > m_walkLimit ? repeated() : platformText("PLIST_DAMAGED_ERROR", "The property list is damaged and cannot be read.");
        while (!stack.empty()) {
            Frame& frame = stack.back();
            // An object is finished after all its children, so their heights and counts can be
            // summed here without recursion.
            if (frame.next == frame.children.size()) {
                quint16 tallest = 0;
                quint64 nodes = 1;
                for (quint64 child : frame.children) {
                    tallest = std::max(tallest, height[child]);
                    nodes += unfolded[child];
                    // Tested after each addition, not once at the end: every finished child is
                    // itself within the limit, so the sum cannot come near overflowing.
                    if (nodes > unfoldLimit)
                        return platformText("PLIST_TOO_MANY_VALUES_ERROR", "The property list unfolds into too many values.");
                }
                height[frame.object] = static_cast<quint16>(tallest + 1);
                unfolded[frame.object] = nodes;
                state[frame.object] = Done;
                stack.pop_back();
                continue;
            }
            // The child is copied and the position advanced before push is called, because push
            // may reallocate the stack and leave the frame reference dangling.
            const quint64 child = frame.children[frame.next++];
            // References come straight from the file. Each one is tested before it serves as an
            // index into state, height or unfolded, which also covers the summing loop above.
            if (child >= m_count)
                return platformText("PLIST_DAMAGED_ERROR", "The property list is damaged and cannot be read.");
            if (state[child] == Open)
                return platformText("PLIST_LOOP_ERROR", "The property list refers to itself in a loop.");
            if (state[child] == Done) {
                // A finished object is not walked again, but it may hang deeper here than where it
                // was first met. With 3 objects on the stack and a child of height 4, this path
                // has 7 levels.
                if (stack.size() + height[child] > static_cast<size_t>(BriskenKeyedUnarchiver::kMaxDepth))
                    return platformText("PLIST_TOO_DEEP_ERROR", "The property list is nested too deeply.");
                continue;
            }
            if (stack.size() >= static_cast<size_t>(BriskenKeyedUnarchiver::kMaxDepth))
                return platformText("PLIST_TOO_DEEP_ERROR", "The property list is nested too deeply.");
            if (!push(child))
                return m_walked > m_walkLimit ? repeated() : platformText("PLIST_DAMAGED_ERROR", "The property list is damaged and cannot be read.");
        }
        return QString();
    }

private:
    // Reads a big-endian number: the bytes 01 02 give 258. The caller guarantees that at + width
    // lies within the data and that width is at most 8.
    quint64 readUnsigned(quint64 at, unsigned width) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | m_bytes[at + i];
        return value;
    }

    // The references held by a container; none for a scalar. False when the object is cut off.
    bool childrenOf(quint64 object, std::vector<quint64>* children)
    {
        // The object number is below m_count here, since check tests both the top object and each
        // child, so this entry lies within the offset table.
        const quint64 entry = m_table + object * m_offsetSize;
        const quint64 offset = readUnsigned(entry, m_offsetSize);
        // Objects lie between the 8-byte header and the offset table; an offset outside that range
        // is damage.
        if (offset < 8 || offset >= m_table)
            return false;
        const quint8 marker = m_bytes[offset];
        // The high half of the marker is the kind: 0xA for an array, 0xC for a set, 0xD for a
        // dictionary. The low half is the count, with 0xF saying that the count follows. So 0xA3
        // is an array of three references.
        const quint8 kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        quint64 count = marker & 0x0F;
        quint64 cursor = offset + 1;
        if (count == 0x0F) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (cursor >= m_table || (m_bytes[cursor] >> 4) != 0x1)
                return false;
            // The low half is the exponent of the width. The bytes AF 10 14 therefore mean an
            // array whose count takes 1 byte and is 20.
            const unsigned width = 1u << (m_bytes[cursor] & 0x0F);
            if (width > 8 || cursor + 1 + width > m_table)
                return false;
            count = readUnsigned(cursor + 1, width);
            cursor += 1 + width;
        }
        // A dictionary holds all its key references first and then as many value references, so it
        // has two per entry.
        const quint64 refs = kind == 0xD ? count * 2 : count;
        // The count is also compared on its own, because doubling a huge one could wrap round to a
        // small number of references. The division avoids a second overflow, and cursor is at most
        // m_table here, so the subtraction cannot wrap.
        if (count > m_table || refs > (m_table - cursor) / m_refSize)
            return false;
        // Counted before the list is made: past the limit nothing more is read.
        m_walked += refs;
        // Returns true although nothing was read, so that the caller can tell this case from a
        // damaged object.
        if (m_walked > m_walkLimit)
            return true;
        children->reserve(refs);
        for (quint64 i = 0; i < refs; ++i)
            children->push_back(readUnsigned(cursor + i * m_refSize, m_refSize));
        return true;
    }

    // Belongs to the QByteArray given to the constructor.
    const uchar* m_bytes;
    quint64 m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
    quint64 m_walked = 0;    // references read so far
    quint64 m_walkLimit = 0;
};

// Opens the bytes as a binary property list whose object graph has passed the shape check.
bool openBinary(const QByteArray& data, Plist* plist, QString* problem)
{
    // Tested before the parser sees the data, so an oversized file costs no parsing.
    if (data.size() > BriskenKeyedUnarchiver::kMaxArchiveBytes) {
        *problem = platformText("ARCHIVE_TOO_LARGE_ERROR", "The archive is too large to be read.");
        return false;
    }
    *problem = plist->open(data);
    // Both steps report success as an empty reason. The shape check follows the parser's own, and
    // on failure *problem holds the message of the step that refused.
    if (!problem->isEmpty())
        return false;
    *problem = BinaryPlistShape(data).check();
    return problem->isEmpty();
}

} // namespace

// A failure leaves a constructed object with its error set, so callers must ask hasFailed before
// they go on. Look-ups on such an object find nothing.
BriskenKeyedUnarchiver::BriskenKeyedUnarchiver(const QByteArray& data, const AllowList& allowList)
    : m_allowList(allowList)
{
    QString problem;
    if (!openBinary(data, &m_plist, &problem)) {
        failWithError(problem);
        return;
    }
    // The allowance grows linearly with the input. Decoding is charged against it through spend,
    // which bounds the memory an archive can claim by sharing or by large counts.
    m_budget = kBudgetFloor + kBudgetPerInputByte * quint64(data.size());
    const Ref root = m_plist.top();
    if (m_plist.type(root) != PType::Dict) {
        failWithError(platformText("PLIST_NOT_ARCHIVE_ERROR", "The property list is not a keyed archive."));
        return;
    }
    // An entry that is missing matches none of the types asked for below, so absent and mistyped
    // entries end in the same error.
    const Ref archiver = m_plist.find(root, "$archiver");
    const Ref version = m_plist.find(root, "$version");
    const Ref top = m_plist.find(root, "$top");
    const Ref objects = m_plist.find(root, "$objects");
    if (m_plist.type(archiver) != PType::String || m_plist.string(archiver) != QLatin1String("NSKeyedArchiver")
        || m_plist.type(version) != PType::Integer || m_plist.type(top) != PType::Dict
        || m_plist.type(objects) != PType::Array) {
        failWithError(platformText("PLIST_NOT_ARCHIVE_ERROR", "The property list is not a keyed archive."));
        return;
    }
    quint64 first = 0;
    // first is where the reference list of "$objects" begins; object n is then reached with
    // referenceAt(first, n) without a search.
    m_plist.references(objects, &first, &m_objectCount);
    if (m_objectCount > kMaxObjects) {
        failWithError(platformText("ARCHIVE_TOO_MANY_OBJECTS_ERROR", "The archive holds too many objects."));
        return;
    }
    m_objectsFirst = first;
    m_top = top;
    m_objects = objects;
    // One flag for each object, set while it is being decoded. Object numbers must be compared
    // with m_objectCount before they index this list.
    m_inProgress.resize(m_objectCount, false);
}

BriskenKeyedUnarchiver::~BriskenKeyedUnarchiver() = default;

// Called before the memory or work it pays for. A charge equal to the rest still passes; a larger
// one fails the decode and sets the rest to zero, which decodeArrayLeavingOutUnreadable takes as
// the sign not to go on.
bool BriskenKeyedUnarchiver::spend(quint64 bytes)
{
    if (bytes > m_budget) {
        m_budget = 0;
        failWithError(platformText("ARCHIVE_UNFOLDS_ERROR", "The archive unfolds into far more than its size; it is not read."));
        return false;
    }
    m_budget -= bytes;
    return true;
}

// Runs a whole decode: open, read "root", run the postponed checks, then look at the error once.
// Nothing is returned from a decode that failed at any point, even if a root value was built.
std::optional<BriskenArchiveValue> BriskenKeyedUnarchiver::unarchiveRootObject(const QByteArray& data,
                                                                               const AllowList& allowList,
                                                                               BriskenError* error)
{
    BriskenKeyedUnarchiver unarchiver(data, allowList);
    if (unarchiver.hasFailed()) {
        if (error)
            *error = unarchiver.error();
        return std::nullopt;
    }
    // Asked separately because decodeValue gives a null value both for a missing key and for a
    // reference to "$null". The first is an error here, the second a valid null root.
    if (!unarchiver.containsKey(QStringLiteral("root"))) {
        BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt, platformText("ARCHIVE_NO_ROOT_ERROR", "The archive has no root object."));
        return std::nullopt;
    }
    BriskenArchiveValue root = unarchiver.decodeValue(QStringLiteral("root"));
    // These checks need the finished object graph, so they run after the root is decoded, in the
    // order they were added and up to the first failure. An empty message means that a check
    // passed. A check must not add another, as that would change the list during the loop.
    for (const auto& check : unarchiver.m_checksAtTheEnd) {
        if (unarchiver.hasFailed())
            break;
        if (const QString message = check(); !message.isEmpty())
            unarchiver.failWithError(message);
    }
    if (unarchiver.hasFailed()) {
        std::fprintf(stderr, "BriskenKeyedUnarchiver::unarchiveRootObject: %s\n",
                     qPrintable(unarchiver.error().message));
        if (error)
            *error = unarchiver.error();
        return std::nullopt;
    }
    return root;
}

// Postpones a check until the root has been decoded; unarchiveRootObject runs it, unless the
// decode has failed by then. Whatever the function captures must still be valid at that time.
void BriskenKeyedUnarchiver::checkAtTheEnd(std::function<QString()> check)
{
    m_checksAtTheEnd.push_back(std::move(check));
}

// Keeps the first error. Later ones are often just its consequences, since decoders go on with
// empty values after a failure, and they would hide the cause.
void BriskenKeyedUnarchiver::failWithError(const QString& message, qint64 code)
{
    if (!m_error.isNull())
        return;
    m_error.domain = kBriskenErrorDomain;
    m_error.code = code;
    m_error.message = message;
}

// Finds the raw node for a key in the innermost object being decoded, or in "$top" when there is
// none. After a failure it finds nothing, which is why the decode methods then return their
// defaults without testing the error themselves.
BriskenKeyedUnarchiver::Ref BriskenKeyedUnarchiver::currentItem(const QString& key) const
{
    if (hasFailed())
        return BriskenBinaryPlist::kNone;
    const Ref dict = m_current.empty() ? m_top : m_current.back();
    if (dict == BriskenBinaryPlist::kNone)
        return BriskenBinaryPlist::kNone;
    // The key takes the archiver's escaped spelling first, because the stored keys are compared in
    // that form.
    const QString escaped = BriskenKeyedArchiver::escapedKey(key);
    const CurrentLayout& current = layoutOf(dict);
    // No layout means that the limit on remembered keys was reached or that the node is not a
    // dictionary; the property list is then searched directly.
    if (!current.layout)
        return m_plist.find(dict, escaped.toUtf8());
    const auto entry = current.layout->entryOfKey.constFind(escaped);
    if (entry == current.layout->entryOfKey.cend())
        return BriskenBinaryPlist::kNone;
    // Value references follow the key references, so the value lies as many places further on as
    // there are entries: in a dictionary of 5 entries, key 2 has its value at reference 7.
    return m_plist.referenceAt(current.first, current.entries + entry.value());
}

// Gives the key table of a dictionary. Each nesting depth remembers its last dictionary, so
// reading many keys of one object builds nothing anew, and dictionaries with the same list of key
// references share one table. The returned reference holds until the next call, which may resize
// the list.
const BriskenKeyedUnarchiver::CurrentLayout& BriskenKeyedUnarchiver::layoutOf(Ref dict) const
{
    const size_t depth = m_current.size();
    if (m_currentLayouts.size() <= depth)
        m_currentLayouts.resize(depth + 1);
    CurrentLayout& current = m_currentLayouts[depth];
    if (current.dict == dict)
        return current;
    current = CurrentLayout();
    // Stored before the tests below, so that a node without a layout is remembered as such and not
    // examined again for every key.
    current.dict = dict;
    quint64 first = 0, total = 0;
    if (m_plist.type(dict) != BriskenBinaryPlist::Type::Dict || !m_plist.references(dict, &first, &total))
        return current;
    current.first = first;
    current.entries = total / 2;
    // A member used as scratch space, so its storage can be reused from one dictionary to the
    // next.
    m_keysRead.clear();
    quint64 hash = 1469598103934665603ULL;
    for (quint64 i = 0; i < current.entries; ++i) {
        const Ref key = m_plist.referenceAt(first, i);
        m_keysRead.push_back(key);
        // The hash depends on the order of the keys as well, as it must: a layout maps a key to
        // its position.
        hash = (hash ^ key) * 1099511628211ULL;
    }
    auto& sameHash = m_layouts[hash];
    for (const auto& layout : sameHash) {
        // Equal hashes do not prove equal keys, so the lists are compared in full before a layout
        // is shared.
        if (layout->keys == m_keysRead) {
            current.layout = layout.get();
            return current;
        }
    }
    // Past the limit no new table is kept and the layout stays null. Look-ups still give an
    // answer, through the direct search in currentItem.
    if (m_layoutKeys + current.entries > kMaxLayoutKeys)
        return current;
    auto layout = std::make_unique<KeyLayout>();
    layout->keys = m_keysRead;
    for (quint64 i = 0; i < current.entries; ++i) {
        // A key that is not a string cannot be asked for, but it keeps its position, so the
        // numbers of the entries after it stay right.
        if (m_plist.type(m_keysRead[i]) != BriskenBinaryPlist::Type::String)
            continue;
        // The first entry of a key written twice answers, as a walk from the start would.
        const QString text = m_plist.string(m_keysRead[i]);
        if (!layout->entryOfKey.contains(text))
            layout->entryOfKey.insert(text, i);
    }
    m_layoutKeys += current.entries;
    // The plain pointer stays valid after the move below: the list owns the table through a
    // unique_ptr, so the table itself does not move when the list grows.
    current.layout = layout.get();
    sameHash.push_back(std::move(layout));
    return current;
}

// Also true for a key that refers to "$null"; isNullReferenceForKey tells that case apart. After a
// failure it is false for every key.
bool BriskenKeyedUnarchiver::containsKey(const QString& key) const
{
    return currentItem(key) != BriskenBinaryPlist::kNone;
}

// A missing key gives false, because it has no reference at all.
bool BriskenKeyedUnarchiver::isNullReferenceForKey(const QString& key) const
{
    quint64 uid = 0;
    const Ref item = currentItem(key);
    // Index 0 of "$objects" is always the "$null" marker.
    return uidOf(item, &uid) && uid == 0;
}

// Leaves *uid untouched when the node is not a reference, a missing node included.
bool BriskenKeyedUnarchiver::uidOf(Ref node, quint64* uid) const
{
    if (m_plist.type(node) != PType::Uid)
        return false;
    *uid = m_plist.uid(node);
    return true;
}

// Follows a reference found under a key; the key serves the error message alone. Values stored
// inline are refused here and have decode methods of their own.
BriskenArchiveValue BriskenKeyedUnarchiver::valueForNode(Ref node, const QString& key)
{
    quint64 uid = 0;
    if (!uidOf(node, &uid)) {
        failWithError(platformText("ARCHIVE_VALUE_NOT_REFERENCE_ERROR_TEMPLATE", "The value for key \"%1\" is not an object reference.").arg(key));
        return BriskenArchiveValue();
    }
    return valueForUid(uid);
}

// Decodes an object by its number, or returns the value from an earlier visit. An object referred
// to ten times is thus decoded and charged once. The order of the tests counts: the number is
// checked before it is used as an index, and finished objects are answered before the depth and
// the allowance are looked at.
BriskenArchiveValue BriskenKeyedUnarchiver::valueForUid(quint64 uid)
{
    if (hasFailed())
        return BriskenArchiveValue();
    if (uid >= m_objectCount) {
        failWithError(platformText("ARCHIVE_MISSING_OBJECT_ERROR_TEMPLATE", "The archive refers to object %1, which does not exist.").arg(uid));
        return BriskenArchiveValue();
    }
    if (uid == 0)
        return BriskenArchiveValue();
    const auto decoded = m_decoded.find(uid);
    if (decoded != m_decoded.end())
        return decoded->second;
    // An object still in progress has no value to hand out yet, so meeting it again while its own
    // members are read is a cycle.
    if (m_inProgress[uid]) {
        failWithError(platformText("ARCHIVE_CYCLE_ERROR_TEMPLATE", "The archive holds a cyclic reference to object %1.").arg(uid));
        return BriskenArchiveValue();
    }
    // m_current has one entry for each container or object being read, so its size is the nesting
    // depth and this bounds the recursion.
    if (m_current.size() >= static_cast<size_t>(kMaxDepth)) {
        failWithError(platformText("ARCHIVE_TOO_DEEP_ERROR", "The archive's objects are nested too deeply."));
        return BriskenArchiveValue();
    }
    if (!spend(sizeof(BriskenArchiveValue) + kObjectCost))
        return BriskenArchiveValue();
    m_inProgress[uid] = true;
    // Objects are reached through the list's own offset table: constant time, whatever the size.
    BriskenArchiveValue value = decodeObjectAt(uid, m_plist.referenceAt(m_objectsFirst, uid));
    // Cleared after a failure too: decodeArrayLeavingOutUnreadable may drop the error and
    // continue, and a flag left behind would make a later reference to this object look like a
    // cycle.
    m_inProgress[uid] = false;
    if (hasFailed())
        return BriskenArchiveValue();
    // Failed objects do not get here, so a later reference to one tries to decode it again.
    m_decoded.emplace(uid, value);
    return value;
}

// Follows "$class" to the class entry in "$objects" and reads its "$classname". Object 0 is the
// null marker and cannot be a class. On failure the error is set and the name is empty.
QString BriskenKeyedUnarchiver::className(Ref objectDict)
{
    quint64 classUid = 0;
    if (!uidOf(m_plist.find(objectDict, "$class"), &classUid) || classUid == 0 || classUid >= m_objectCount) {
        failWithError(platformText("ARCHIVE_NO_CLASS_ERROR", "An archived object has no valid class."));
        return QString();
    }
    // Objects of one class share its class entry: it is read once.
    if (const auto known = m_classNames.find(classUid); known != m_classNames.end())
        return known->second;
    const Ref classDict = m_plist.referenceAt(m_objectsFirst, classUid);
    const bool isDict = m_plist.type(classDict) == PType::Dict;
    // Paid before find reads through the entries. Since known names are answered above, a class is
    // charged once however many objects it has.
    if (isDict && !spend(m_plist.count(classDict) * kEntryCost))
        return QString();
    const Ref name = isDict ? m_plist.find(classDict, "$classname") : BriskenBinaryPlist::kNone;
    if (m_plist.type(name) != PType::String) {
        failWithError(platformText("ARCHIVE_NO_CLASS_ERROR", "An archived object has no valid class."));
        return QString();
    }
    return m_classNames.emplace(classUid, m_plist.string(name)).first->second;
}

// Reads an "NS.objects" / "NS.keys" list of references into values.
BriskenArchiveValue BriskenKeyedUnarchiver::elementsOf(Ref array, const QString& what, BriskenArchiveValue::Array* out)
{
    // The members go to *out; the returned value is null in every case, so callers have to look at
    // hasFailed. On failure *out may hold part of the list.
    quint64 first = 0, size = 0;
    if (m_plist.type(array) != PType::Array || !m_plist.references(array, &first, &size)) {
        failWithError(platformText("ARCHIVE_NO_MEMBERS_ERROR_TEMPLATE", "An archived %1 has no list of members.").arg(what));
        return BriskenArchiveValue();
    }
    // Paid before reserve, so a large count from the file cannot claim memory beyond the
    // allowance.
    if (!spend(size * sizeof(BriskenArchiveValue)))
        return BriskenArchiveValue();
    out->reserve(size);
    for (quint64 i = 0; i < size && !hasFailed(); ++i) {
        quint64 uid = 0;
        if (!uidOf(m_plist.referenceAt(first, i), &uid)) {
            failWithError(platformText("ARCHIVE_MEMBER_NOT_REFERENCE_ERROR_TEMPLATE", "An archived %1 holds a member that is not an object reference.").arg(what));
            break;
        }
        out->push_back(valueForUid(uid));
    }
    return BriskenArchiveValue();
}

// Builds the value for one entry of "$objects". Strings, numbers and data lie there directly; a
// dictionary is an object whose class decides how it is read. valueForUid has already paid the
// basic cost, so what is charged here is the content.
BriskenArchiveValue BriskenKeyedUnarchiver::decodeObjectAt(quint64 uid, Ref node)
{
    switch (m_plist.type(node)) {
    case PType::String: {
        const QString text = m_plist.string(node);
        // QString holds two bytes per UTF-16 unit, so a text of 1000 units costs 2000.
        return spend(quint64(text.size()) * 2) ? BriskenArchiveValue(text) : BriskenArchiveValue();
    }
    case PType::Integer: return BriskenArchiveValue::integer(m_plist.integer(node));
    case PType::Real: return BriskenArchiveValue::real(m_plist.real(node));
    case PType::Bool: return BriskenArchiveValue::boolean(m_plist.boolean(node));
    case PType::Data: {
        const QByteArray bytes = m_plist.data(node);
        return spend(quint64(bytes.size())) ? BriskenArchiveValue(bytes) : BriskenArchiveValue();
    }
    case PType::Dict:
        // Paid before the class name and the members are looked up, as each look-up may read
        // through all entries.
        if (!spend(m_plist.count(node) * kEntryCost))
            return BriskenArchiveValue();
        break;
    default:
        failWithError(platformText("ARCHIVE_UNKNOWN_FORM_ERROR_TEMPLATE", "Object %1 of the archive has an unknown form.").arg(uid));
        return BriskenArchiveValue();
    }

    const QString name = className(node);
    if (hasFailed())
        return BriskenArchiveValue();

    // Sets are read like arrays and keep their stored order; the resulting value does not tell
    // them apart.
    if (name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray")
        || name == QLatin1String("NSSet") || name == QLatin1String("NSMutableSet")) {
        BriskenArchiveValue::Array items;
        // The members are found through node directly, but the entry is still needed: it makes
        // nested arrays count towards the depth limit. It is removed before the failure test, so
        // the scope is right again on either way out.
        m_current.push_back(node);
        elementsOf(m_plist.find(node, "NS.objects"), QStringLiteral("array"), &items);
        m_current.pop_back();
        return hasFailed() ? BriskenArchiveValue() : BriskenArchiveValue(std::move(items));
    }
    if (name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary")) {
        BriskenArchiveValue::Array keys;
        BriskenArchiveValue::Array values;
        m_current.push_back(node);
        elementsOf(m_plist.find(node, "NS.keys"), QStringLiteral("dictionary"), &keys);
        elementsOf(m_plist.find(node, "NS.objects"), QStringLiteral("dictionary"), &values);
        m_current.pop_back();
        if (hasFailed())
            return BriskenArchiveValue();
        // Keys and values are two parallel lists, paired by position. The counts must agree, or
        // the loop below would read past the end of the shorter one.
        if (keys.size() != values.size()) {
            failWithError(platformText("ARCHIVE_DICTIONARY_COUNTS_ERROR_TEMPLATE", "An archived dictionary has %1 keys but %2 values.")
                              .arg(keys.size())
                              .arg(values.size()));
            return BriskenArchiveValue();
        }
        BriskenArchiveValue::Dictionary entries;
        entries.reserve(keys.size());
        // Entries stay in stored order, and a key that occurs twice keeps both of its entries.
        for (size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(keys[i], values[i]);
        return BriskenArchiveValue(std::move(entries));
    }
    if (name == QLatin1String("NSData") || name == QLatin1String("NSMutableData")) {
        const Ref bytes = m_plist.find(node, "NS.data");
        if (m_plist.type(bytes) != PType::Data) {
            failWithError(platformText("ARCHIVE_DATA_EMPTY_ERROR", "An archived data object holds no bytes."));
            return BriskenArchiveValue();
        }
        const QByteArray data = m_plist.data(bytes);
        return spend(quint64(data.size())) ? BriskenArchiveValue(data) : BriskenArchiveValue();
    }
    if (name == QLatin1String("NSDate")) {
        const Ref time = m_plist.find(node, "NS.time");
        double seconds = 0.0;
        // A whole number of seconds may be stored as an integer, so both number types are
        // accepted.
        if (m_plist.type(time) == PType::Real)
            seconds = m_plist.real(time);
        else if (m_plist.type(time) == PType::Integer)
            seconds = static_cast<double>(m_plist.integer(time));
        else {
            failWithError(platformText("ARCHIVE_DATE_EMPTY_ERROR", "An archived date holds no time."));
            return BriskenArchiveValue();
        }
        if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxDateSeconds) {
            failWithError(platformText("ARCHIVE_DATE_RANGE_ERROR", "An archived date is out of range."));
            return BriskenArchiveValue();
        }
        return BriskenArchiveValue(dateFromReferenceSeconds(seconds));
    }
    if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString")) {
        const Ref text = m_plist.find(node, "NS.string");
        const Ref utf8 = m_plist.find(node, "NS.bytes");
        // The plain text wins when both forms are present; the bytes are read when there is no
        // plain text.
        if (m_plist.type(text) != PType::String && m_plist.type(utf8) == PType::Data) {
            // A text with characters the plain form cannot carry (a NUL) is kept as its bytes.
            const QString value = QString::fromUtf8(m_plist.data(utf8));
            return spend(quint64(value.size()) * 2) ? BriskenArchiveValue(value) : BriskenArchiveValue();
        }
        if (m_plist.type(text) != PType::String) {
            failWithError(platformText("ARCHIVE_STRING_EMPTY_ERROR", "An archived string holds no text."));
            return BriskenArchiveValue();
        }
        const QString value = m_plist.string(text);
        return spend(quint64(value.size()) * 2) ? BriskenArchiveValue(value) : BriskenArchiveValue();
    }
    // Gives the same null value as a reference to object 0.
    if (name == QLatin1String("NSNull"))
        return BriskenArchiveValue();

    // Creation goes through the factories the caller listed, so a class name in the file cannot
    // select anything else. The built-in names are handled above and do not reach this look-up.
    // The error has a code of its own, so a class that is not allowed can be told from damage.
    const Factory* factory = m_allowList.find(name);
    if (!factory) {
        failWithError(platformText("ARCHIVE_CLASS_NOT_ALLOWED_ERROR_TEMPLATE", "The archive holds an object of class %1, which is not allowed here.").arg(name),
                      kErrorClassNotAllowed);
        return BriskenArchiveValue();
    }
    // With node on top, the keys the factory asks for are looked up in this object. The entry must
    // be removed before anything else is decoded, or the caller's next key would be looked up
    // here.
    m_current.push_back(node);
    BriskenCodingPtr object = (*factory)(*this);
    m_current.pop_back();
    // An object the factory returned in spite of a failed read is dropped, because some of its
    // fields may hold defaults.
    if (hasFailed())
        return BriskenArchiveValue();
    if (!object) {
        failWithError(platformText("ARCHIVE_OBJECT_UNREADABLE_ERROR_TEMPLATE", "An archived object of class %1 could not be read.").arg(name));
        return BriskenArchiveValue();
    }
    return BriskenArchiveValue(std::move(object));
}

// A missing key gives a null value without an error, as a reference to "$null" does.
BriskenArchiveValue BriskenKeyedUnarchiver::decodeValue(const QString& key)
{
    const Ref node = currentItem(key);
    if (node == BriskenBinaryPlist::kNone)
        return BriskenArchiveValue();
    return valueForNode(node, key);
}

namespace {

QString wrongKind(const QString& key, const QString& expected, BriskenArchiveValue::Kind found)
{
    return platformText("ARCHIVE_VALUE_KIND_ERROR_TEMPLATE", "The value for key \"%1\" is of kind %2, not %3.")
        .arg(key, BriskenArchiveValue::kindName(found), expected);
}

} // namespace

// A null value passes for every kind, so a missing key is not an error; callers that need a value
// must test for it themselves. A value of another kind fails the decode.
BriskenArchiveValue BriskenKeyedUnarchiver::decodeValueOfKind(const QString& key, BriskenArchiveValue::Kind kind)
{
    using Kind = BriskenArchiveValue::Kind;
    const BriskenArchiveValue value = decodeValue(key);
    if (value.isNull())
        return value;
    // Numbers come back as integers, reals or booleans whatever was asked for.
    const bool numberWanted = kind == Kind::Integer || kind == Kind::Real || kind == Kind::Bool;
    // Asking for an integer may therefore return a real, and the caller has to convert it.
    if (numberWanted ? value.isNumber() : value.kind() == kind)
        return value;
    failWithError(wrongKind(key, numberWanted ? platformText("ARCHIVE_KIND_NUMBER", "number") : BriskenArchiveValue::kindName(kind),
                            value.kind()));
    return BriskenArchiveValue();
}

BriskenCodingPtr BriskenKeyedUnarchiver::decodeObject(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Object).toObject();
}

QString BriskenKeyedUnarchiver::decodeString(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::String).toString();
}

QByteArray BriskenKeyedUnarchiver::decodeData(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Data).toData();
}

// The limit counts UTF-16 units, and a text of exactly maxLength passes. A longer one fails the
// decode instead of being cut.
QString BriskenKeyedUnarchiver::decodeString(const QString& key, qsizetype maxLength)
{
    QString text = decodeString(key);
    if (text.size() <= maxLength)
        return text;
    failWithError(platformText("ARCHIVE_TEXT_TOO_LONG_ERROR_TEMPLATE",
                               "The text for key \"%1\" holds %2 characters, more than the %3 it can have; the file is damaged.")
                      .arg(key)
                      .arg(text.size())
                      .arg(maxLength));
    return QString();
}

QByteArray BriskenKeyedUnarchiver::decodeData(const QString& key, qsizetype maxBytes)
{
    QByteArray bytes = decodeData(key);
    if (bytes.size() <= maxBytes)
        return bytes;
    failWithError(platformText("ARCHIVE_DATA_TOO_LONG_ERROR_TEMPLATE",
                               "The data for key \"%1\" holds %2 bytes, more than the %3 it can have; the file is damaged.")
                      .arg(key)
                      .arg(bytes.size())
                      .arg(maxBytes));
    return QByteArray();
}

QDateTime BriskenKeyedUnarchiver::decodeDate(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Date).toDate();
}

// Returns nullopt for a missing key, a null reference or a failure. decodeDouble cannot show that
// difference, since it answers 0.0 for all of them.
std::optional<double> BriskenKeyedUnarchiver::decodeNumber(const QString& key)
{
    // Older documents hold some numbers inline rather than as references to number objects.
    if (inlineNumberAt(key))
        return decodeDouble(key);
    // Kind::Real stands for any number here, so an integer or boolean object is accepted and
    // converted.
    const BriskenArchiveValue value = decodeValueOfKind(key, BriskenArchiveValue::Kind::Real);
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

std::optional<qint64> BriskenKeyedUnarchiver::decodeIntegerNumber(const QString& key)
{
    if (inlineNumberAt(key))
        return decodeInt64(key);
    const BriskenArchiveValue value = decodeValueOfKind(key, BriskenArchiveValue::Kind::Integer);
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toInt64());
}

// Looks at the node itself without following it: a reference to a number object gives false, as
// does a missing key.
bool BriskenKeyedUnarchiver::inlineNumberAt(const QString& key) const
{
    const PType type = m_plist.type(currentItem(key));
    return type == PType::Integer || type == PType::Real || type == PType::Bool;
}

BriskenArchiveValue::Array BriskenKeyedUnarchiver::decodeArray(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Array).toArray();
}

BriskenArchiveValue::Dictionary BriskenKeyedUnarchiver::decodeDictionary(const QString& key)
{
    return decodeValueOfKind(key, BriskenArchiveValue::Kind::Dictionary).toDictionary();
}

// Reads an array but drops members that fail to decode, adding their number to *skipped, which
// must not be null and is not reset here. It resolves the array itself instead of going through
// valueForUid, because there the first bad member would fail the whole array. Damage to the array
// as such still fails the decode.
BriskenArchiveValue::Array BriskenKeyedUnarchiver::decodeArrayLeavingOutUnreadable(const QString& key, int* skipped)
{
    const Ref node = currentItem(key);
    if (node == BriskenBinaryPlist::kNone)
        return {};
    quint64 uid = 0;
    if (!uidOf(node, &uid)) {
        failWithError(platformText("ARCHIVE_VALUE_NOT_REFERENCE_ERROR_TEMPLATE", "The value for key \"%1\" is not an object reference.").arg(key));
        return {};
    }
    if (uid == 0)
        return {};
    if (uid >= m_objectCount) {
        failWithError(platformText("ARCHIVE_MISSING_OBJECT_ERROR_TEMPLATE", "The archive refers to object %1, which does not exist.").arg(uid));
        return {};
    }
    // The array was already read in full through another reference, so no member is missing and
    // *skipped stays as it is.
    if (const auto decoded = m_decoded.find(uid); decoded != m_decoded.end()) {
        if (decoded->second.kind() != BriskenArchiveValue::Kind::Array)
            failWithError(wrongKind(key, QStringLiteral("array"), decoded->second.kind()));
        return decoded->second.toArray();
    }
    const Ref array = m_plist.referenceAt(m_objectsFirst, uid);
    const QString name = m_plist.type(array) == PType::Dict ? className(array) : QString();
    if (hasFailed())
        return {};
    // Sets are refused here, although decodeObjectAt reads them as arrays.
    if (name != QLatin1String("NSArray") && name != QLatin1String("NSMutableArray")) {
        failWithError(platformText("ARCHIVE_VALUE_NOT_ARRAY_ERROR_TEMPLATE", "The value for key \"%1\" is not an array.").arg(key));
        return {};
    }
    if (m_inProgress[uid]) {
        failWithError(platformText("ARCHIVE_CYCLE_ERROR_TEMPLATE", "The archive holds a cyclic reference to object %1.").arg(uid));
        return {};
    }
    quint64 first = 0, size = 0;
    const Ref members = m_plist.find(array, "NS.objects");
    if (m_plist.type(members) != PType::Array || !m_plist.references(members, &first, &size)) {
        failWithError(platformText("ARCHIVE_ARRAY_NO_MEMBERS_ERROR", "An archived array has no list of members."));
        return {};
    }
    // The same charges that valueForUid, decodeObjectAt and elementsOf make one by one for an
    // array read the usual way.
    if (!spend(sizeof(BriskenArchiveValue) + kObjectCost + m_plist.count(array) * kEntryCost
               + size * sizeof(BriskenArchiveValue)))
        return {};
    BriskenArchiveValue::Array result;
    result.reserve(size);
    // A member that leads back to this array is found to be a cycle through this flag, and is then
    // left out like any other unreadable member.
    m_inProgress[uid] = true;
    m_current.push_back(array);
    for (quint64 i = 0; i < size; ++i) {
        quint64 member = 0;
        // A member that is not a reference means that the list itself is damaged, so the read ends
        // instead of skipping it.
        if (!uidOf(m_plist.referenceAt(first, i), &member)) {
            failWithError(platformText("ARCHIVE_ARRAY_MEMBER_ERROR", "An archived array holds a member that is not an object reference."));
            break;
        }
        BriskenArchiveValue value = valueForUid(member);
        if (hasFailed()) {
            // A spent allowance ends the decode whatever is being read.
            if (m_budget == 0)
                break;
            std::fprintf(stderr, "BriskenKeyedUnarchiver: a member of \"%s\" that cannot be read is left out: %s\n",
                         qPrintable(key), qPrintable(m_error.message));
            // No error was set when the loop began, so the one cleared here came from this member.
            // Without clearing it, each later member would come back empty.
            m_error = BriskenError();
            ++*skipped;
            continue;
        }
        // A reference to "$null" is added as a null value and does not count as skipped.
        result.push_back(std::move(value));
    }
    m_current.pop_back();
    // Reset on every way out of the loop, so the array can be read again through another
    // reference.
    m_inProgress[uid] = false;
    if (hasFailed())
        return {};
    // The result is not stored in m_decoded: another reader of the same array would otherwise get
    // the shortened list without learning of it.
    return result;
}

// Accepts data, or text as its UTF-8 bytes, either inline or through a reference. nullopt can mean
// a missing key, a null reference or a failure; hasFailed tells the last one apart.
std::optional<QByteArray> BriskenKeyedUnarchiver::decodeBytes(const QString& key)
{
    const Ref node = currentItem(key);
    switch (m_plist.type(node)) {
    case PType::Invalid:
        // A missing key and an unreadable node both have the type Invalid. The first is merely
        // absent, the second goes on to the error at the end.
        if (node == BriskenBinaryPlist::kNone)
            return std::nullopt;
        break;
    case PType::Data: {
        QByteArray bytes = m_plist.data(node);
        // Inline bytes are paid for here; those behind a reference were charged when valueForUid
        // decoded them.
        return spend(quint64(bytes.size())) ? std::optional<QByteArray>(std::move(bytes)) : std::nullopt;
    }
    case PType::String: {
        QByteArray bytes = m_plist.string(node).toUtf8();
        return spend(quint64(bytes.size())) ? std::optional<QByteArray>(std::move(bytes)) : std::nullopt;
    }
    case PType::Uid: {
        const BriskenArchiveValue value = valueForNode(node, key);
        if (value.kind() == BriskenArchiveValue::Kind::Data)
            return value.toData();
        if (value.kind() == BriskenArchiveValue::Kind::String)
            return value.toString().toUtf8();
        if (value.isNull() && !hasFailed())
            return std::nullopt;
        if (!hasFailed())
            failWithError(wrongKind(key, QStringLiteral("data"), value.kind()));
        return std::nullopt;
    }
    default:
        break;
    }
    failWithError(platformText("ARCHIVE_VALUE_NO_BYTES_ERROR_TEMPLATE", "The value for key \"%1\" holds no bytes.").arg(key));
    return std::nullopt;
}

// Reads a number stored inline and answers 0.0 for a missing key. A reference to a number object
// is an error here; decodeNumber takes both forms.
double BriskenKeyedUnarchiver::decodeDouble(const QString& key)
{
    const Ref node = currentItem(key);
    if (node == BriskenBinaryPlist::kNone)
        return 0.0;
    switch (m_plist.type(node)) {
    case PType::Real: return m_plist.real(node);
    // A double holds whole numbers exactly up to 2^53; larger ones are rounded.
    case PType::Integer: return static_cast<double>(m_plist.integer(node));
    case PType::Bool: return m_plist.boolean(node) ? 1.0 : 0.0;
    default:
        failWithError(platformText("ARCHIVE_VALUE_NOT_NUMBER_ERROR_TEMPLATE", "The value for key \"%1\" is not a number.").arg(key));
        return 0.0;
    }
}

qint64 BriskenKeyedUnarchiver::decodeInt64(const QString& key)
{
    const Ref node = currentItem(key);
    if (node == BriskenBinaryPlist::kNone)
        return 0;
    switch (m_plist.type(node)) {
    case PType::Integer: return m_plist.integer(node);
    case PType::Bool: return m_plist.boolean(node) ? 1 : 0;
    case PType::Real: {
        const double value = m_plist.real(node);
        // The bound lies just below 2^63, about 9.223e18. Casting a value outside the range of
        // qint64, or one that is not finite, would be undefined.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
            failWithError(platformText("ARCHIVE_VALUE_INTEGER_RANGE_ERROR_TEMPLATE", "The value for key \"%1\" does not fit an integer.").arg(key));
            return 0;
        }
        // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(value);
    }
    default:
        failWithError(platformText("ARCHIVE_VALUE_NOT_INTEGER_ERROR_TEMPLATE", "The value for key \"%1\" is not an integer.").arg(key));
        return 0;
    }
}

qint32 BriskenKeyedUnarchiver::decodeInt32(const QString& key)
{
    const qint64 value = decodeInt64(key);
    // Tested at 64 bits before narrowing, so 3000000000 is an error and not a wrapped negative
    // number.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        failWithError(platformText("ARCHIVE_VALUE_INT32_RANGE_ERROR_TEMPLATE", "The value for key \"%1\" does not fit a 32-bit integer.").arg(key));
        return 0;
    }
    return static_cast<qint32>(value);
}

// Any integer but 0 counts as true. Reals are refused, unlike in decodeDouble and decodeInt64.
bool BriskenKeyedUnarchiver::decodeBool(const QString& key)
{
    const Ref node = currentItem(key);
    if (node == BriskenBinaryPlist::kNone)
        return false;
    switch (m_plist.type(node)) {
    case PType::Bool: return m_plist.boolean(node);
    case PType::Integer: return m_plist.integer(node) != 0;
    default:
        failWithError(platformText("ARCHIVE_VALUE_NOT_BOOLEAN_ERROR_TEMPLATE", "The value for key \"%1\" is not a boolean.").arg(key));
        return false;
    }
}

// A point is stored as text, inline or behind a reference. A missing key gives the point (0, 0),
// while a reference to "$null" is an error, because its value is not a string.
QPointF BriskenKeyedUnarchiver::decodePoint(const QString& key)
{
    const Ref node = currentItem(key);
    if (node == BriskenBinaryPlist::kNone)
        return QPointF();
    QString text;
    if (m_plist.type(node) == PType::String) {
        text = m_plist.string(node);
    } else if (m_plist.type(node) == PType::Uid) {
        const BriskenArchiveValue value = valueForNode(node, key);
        // Also reached when valueForNode has failed; its error was set first and therefore stays.
        if (value.kind() != BriskenArchiveValue::Kind::String) {
            failWithError(wrongKind(key, QStringLiteral("point"), value.kind()));
            return QPointF();
        }
        text = value.toString();
    } else {
        failWithError(platformText("ARCHIVE_VALUE_NOT_POINT_ERROR_TEMPLATE", "The value for key \"%1\" is not a point.").arg(key));
        return QPointF();
    }
    const auto point = BriskenKeyedArchiver::pointFromString(text);
    if (!point) {
        failWithError(platformText("ARCHIVE_VALUE_NOT_POINT_ERROR_TEMPLATE", "The value for key \"%1\" is not a point.").arg(key));
        return QPointF();
    }
    return *point;
}

// Converts any binary property list, not just a keyed archive. There is no allowance here: the
// limits of the shape check on unfolded nodes and depth are what bound the tree, in which shared
// containers are written out at each reference.
std::optional<QVariant> BriskenKeyedUnarchiver::variantFromBinaryPropertyList(const QByteArray& data,
                                                                              BriskenError* error)
{
    QString problem;
    BriskenBinaryPlist plist;
    if (!openBinary(data, &plist, &problem)) {
        BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt, problem);
        return std::nullopt;
    }
    // variantOfNode clears this flag but does not set it, so it has to start as true.
    bool ok = true;
    QVariant result = variantOfNode(plist, plist.top(), 0, &ok);
    if (!ok) {
        BriskenError::set(error, kBriskenErrorDomain, kErrorCorrupt,
                          platformText("PLIST_UNREADABLE_VALUES_ERROR", "The property list holds values that cannot be read."));
        return std::nullopt;
    }
    return result;
}
