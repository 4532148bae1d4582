/*
 * Reads the pages and the root dictionary of a finished PDF as text, a range of pages at a time,
 * in two ways behind one interface. PlainPages follows the cross-reference table by hand and
 * accepts only a narrow layout, giving up on the first thing it does not expect; QpdfPages leaves
 * the parsing to qpdf. Opening fills the shared fields (page count, first free number, root and
 * info references) and must come before any reading. In both, a page's annotations are split off
 * from the rest of its dictionary.
 */
#include "ORAdvancedExportPdfPages.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstring>
#include <optional>

// Needs an open file and moves its position. The offset is returned as written, without a check
// that it lies inside the file.
qint64 ORAdvancedExportPdfPages::lastCrossReferenceOffset(QFile& file)
{
    const qint64 size = file.size();
    const qint64 tail = std::min<qint64>(size, 1024);
    if (!file.seek(size - tail))
        return -1;
    const QByteArray end = file.read(tail);
    // The last match counts, because an updated file holds an older "startxref" as well.
    const qsizetype at = end.lastIndexOf("startxref");
    if (at < 0)
        return -1;
    bool ok = false;
    // Skips the nine letters of the keyword and takes the first line after it:
    // "startxref\n5120\n%%EOF" gives 5120. Trimming again drops the carriage return of a "\r\n"
    // line end.
    const qint64 offset = end.mid(at + 9).trimmed().split('\n').first().trimmed().toLongLong(&ok);
    return ok ? offset : -1;
}

namespace {

// ---- The plain reader: PDF syntax as far as dictionaries and arrays of a page tree need it.

bool isWhite(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    // Zero is ruled out first because strchr also finds the string's terminator.
    return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isInteger(const QByteArray& word)
{
    if (word.isEmpty())
        return false;
    // Digits only, with no sign, as object and generation numbers are written.
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Walks PDF objects in a text; every step leaves the position after what it took.
class Scanner {
public:
    // Keeps a pointer to the text, which must outlive the scanner. A pointer, unlike a reference
    // member, also lets one scanner be assigned to another, as dictionaryEntries does.
    explicit Scanner(const QByteArray& text, qsizetype at = 0) : text_(&text), at_(at) { }

    qsizetype position() const { return at_; }

    void skipSpace()
    {
        while (at_ < text_->size()) {
            const char c = text_->at(at_);
            if (isWhite(c)) {
                ++at_;
            } else if (c == '%') {
                while (at_ < text_->size() && text_->at(at_) != '\n' && text_->at(at_) != '\r')
                    ++at_;
            } else {
                break;
            }
        }
    }

    bool atEnd()
    {
        skipSpace();
        return at_ >= text_->size();
    }

    // A run of regular characters: a number, a keyword, or a name's text after its slash.
    QByteArray word()
    {
        // The result is empty at a delimiter or at the end, and then only white space and comments
        // were passed. Callers compare the word with what they expect, so an empty one fails their
        // test.
        skipSpace();
        const qsizetype start = at_;
        while (at_ < text_->size() && !isWhite(text_->at(at_)) && !isDelimiter(text_->at(at_)))
            ++at_;
        return text_->mid(start, at_ - start);
    }

    // Passes over one object (an "n g R" reference counts as one); false when the text is not
    // an object or ends inside it.
    bool object(int depth = 0)
    {
        // Bounds the recursion, so deeply nested input fails instead of using up the stack. After
        // any false result the position is wherever the scan stopped.
        if (depth > 32)
            return false;
        skipSpace();
        if (at_ >= text_->size())
            return false;
        const char c = text_->at(at_);
        if (c == '<' && at_ + 1 < text_->size() && text_->at(at_ + 1) == '<') {
            at_ += 2;
            for (;;) {
                skipSpace();
                if (at_ + 1 < text_->size() && text_->at(at_) == '>' && text_->at(at_ + 1) == '>') {
                    at_ += 2;
                    return true;
                }
                // Every key must start with a slash; this test also ends the loop when the text
                // stops before the closing ">>".
                if (at_ >= text_->size() || text_->at(at_) != '/')
                    return false;
                ++at_;
                word();
                if (!object(depth + 1))
                    return false;
            }
        }
        if (c == '<') {
            // A hexadecimal string; its digits are not checked, only its end is found.
            const qsizetype close = text_->indexOf('>', at_);
            if (close < 0)
                return false;
            at_ = close + 1;
            return true;
        }
        if (c == '[') {
            ++at_;
            for (;;) {
                skipSpace();
                if (at_ < text_->size() && text_->at(at_) == ']') {
                    ++at_;
                    return true;
                }
                if (!object(depth + 1))
                    return false;
            }
        }
        if (c == '(') {
            ++at_;
            int open = 1;
            while (at_ < text_->size()) {
                const char d = text_->at(at_++);
                // Skips the escaped character, so "\)" does not close the string. Parentheses
                // without a backslash may nest, hence the count: "(a(b)c)" ends at the last one.
                if (d == '\\')
                    ++at_;
                else if (d == '(')
                    ++open;
                else if (d == ')' && --open == 0)
                    return true;
            }
            return false;
        }
        if (c == '/') {
            ++at_;
            word();
            return true;
        }
        if (isDelimiter(c))
            return false;
        const QByteArray first = word();
        if (isInteger(first)) {
            // A number may begin a reference, so two words are read ahead and given back if they
            // do not fit. In "12 0 R" all three words are taken; in "[0 0 595 842]" the first 0 is
            // followed by 0 and 595, not "R", and the position returns to just after it.
            const qsizetype after = at_;
            if (isInteger(word()) && word() == "R")
                return true;
            at_ = after;
        }
        // Any other run of regular characters passes, such as true, null or a real number, without
        // a look at its spelling.
        return !first.isEmpty();
    }

private:
    const QByteArray* text_;
    qsizetype at_;
};

// The positions count from the start of the text that was scanned, so entries are of use only
// together with that same text.
struct Entry {
    QByteArray key; // without its slash
    qsizetype begin = 0; // where the key starts
    qsizetype valueBegin = 0;
    qsizetype end = 0; // after the value
};

// The entries of a text that is one dictionary and nothing else.
std::optional<std::vector<Entry>> dictionaryEntries(const QByteArray& text)
{
    // An empty text gives nullopt, so a failed object lookup can be passed in without a test of
    // its own.
    Scanner scan(text);
    scan.skipSpace();
    if (!text.mid(scan.position(), 2).startsWith("<<"))
        return std::nullopt;
    std::vector<Entry> entries;
    Scanner inside(text, scan.position() + 2);
    for (;;) {
        inside.skipSpace();
        const qsizetype at = inside.position();
        if (text.mid(at, 2) == ">>")
            break;
        if (at >= text.size() || text.at(at) != '/')
            return std::nullopt;
        // In "<< /Type /Page >>" the entry is the key "Type" with begin 3 at the slash, valueBegin
        // 9 and end 14. A nested dictionary or array is one value, and its own keys are not
        // listed.
        Entry entry;
        entry.begin = at;
        Scanner key(text, at + 1);
        entry.key = key.word();
        Scanner value(text, key.position());
        value.skipSpace();
        entry.valueBegin = value.position();
        if (!value.object())
            return std::nullopt;
        entry.end = value.position();
        entries.push_back(entry);
        inside = Scanner(text, entry.end);
    }
    // Anything but white space or comments after the closing ">>" makes the whole text invalid.
    Scanner rest(text, inside.position() + 2);
    if (!rest.atEnd())
        return std::nullopt;
    return entries;
}

QByteArray valueOf(const QByteArray& text, const std::vector<Entry>& entries, const char* key)
{
    // The first entry with the key wins. An empty result means that the key is absent, since a
    // scanned value has at least one character.
    for (const Entry& entry : entries) {
        if (entry.key == key)
            return text.mid(entry.valueBegin, entry.end - entry.valueBegin);
    }
    return QByteArray();
}

// The dictionary's text with the given keys' entries cut out.
QByteArray without(const QByteArray& text, const std::vector<Entry>& entries, const QList<QByteArray>& keys)
{
    QByteArray kept = text;
    // Cuts from the back, so the positions of the entries still to be visited stay right.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // The given keys carry their slash and the entries' keys do not, so it is added for the
        // comparison.
        if (keys.contains('/' + it->key))
            kept.remove(it->begin, it->end - it->begin);
    }
    return kept;
}

// The items of a text that is one array and nothing else, each as its own text.
std::optional<QList<QByteArray>> arrayItems(const QByteArray& text)
{
    Scanner scan(text);
    scan.skipSpace();
    if (scan.position() >= text.size() || text.at(scan.position()) != '[')
        return std::nullopt;
    QList<QByteArray> items;
    Scanner inside(text, scan.position() + 1);
    for (;;) {
        inside.skipSpace();
        const qsizetype at = inside.position();
        if (at < text.size() && text.at(at) == ']')
            break;
        // A reference counts as one object, so "[3 0 R 5 0 R]" gives the two items "3 0 R" and "5
        // 0 R".
        if (!inside.object())
            return std::nullopt;
        items.append(text.mid(at, inside.position() - at));
    }
    Scanner rest(text, inside.position() + 1);
    if (!rest.atEnd())
        return std::nullopt;
    return items;
}

struct Reference {
    int number = 0;
    int generation = 0;
};

// "n g R" and nothing else.
std::optional<Reference> referenceIn(const QByteArray& text)
{
    Scanner scan(text);
    const QByteArray number = scan.word();
    const QByteArray generation = scan.word();
    if (!isInteger(number) || !isInteger(generation) || scan.word() != "R" || !scan.atEnd())
        return std::nullopt;
    bool okNumber = false, okGeneration = false;
    Reference reference{number.toInt(&okNumber), generation.toInt(&okGeneration)};
    // Digits alone do not ensure that the number fits an int; 99999999999 passes isInteger and is
    // turned down here.
    if (!okNumber || !okGeneration)
        return std::nullopt;
    return reference;
}

class PlainPages : public ORAdvancedExportPdfPages {
public:
    explicit PlainPages(const QString& path) : file_(path) { }

    bool open();
    bool readPages(size_t from, size_t to, bool withDictionaries, std::vector<Page>* pages) override;
    bool rootDictionary(const QList<QByteArray>& withoutKeys, QByteArray* text) override;

private:
    // Cross-reference entries are exactly 20 bytes: "oooooooooo ggggg n" and a two-byte end of line.
    static constexpr qint64 kEntrySize = 20;
    // No object the reader asks for (a catalogue, a page tree, a page) comes near this.
    static constexpr qsizetype kLargestObject = 64 << 20;

    // The object's value as text; empty when it is not in use, not of that generation, a stream,
    // or not where the table says.
    QByteArray object(const Reference& reference);
    // A value, or the value of the object it refers to.
    QByteArray resolved(const QByteArray& value);

    // Stays open for the reader's whole life, since every lookup seeks in it.
    QFile file_;
    qint64 entries_ = 0; // where entry 0 of the table starts
    Reference rootObject_;
    std::vector<Reference> kids_;
};

QByteArray PlainPages::object(const Reference& reference)
{
    // Entry 0 heads the list of free objects and is never a real one. The table position and
    // firstFree_ must already be set, which open does before its first lookup.
    if (reference.number <= 0 || reference.number >= firstFree_ || !file_.seek(entries_ + kEntrySize * reference.number))
        return QByteArray();
    const QByteArray entry = file_.read(kEntrySize);
    // An entry such as "0000001234 00000 n" has its offset in characters 0 to 9, the generation in
    // 11 to 15 and the state at 17, where "n" means in use and "f" free.
    if (entry.size() != kEntrySize || entry.at(10) != ' ' || entry.at(16) != ' ' || entry.at(17) != 'n')
        return QByteArray();
    bool okOffset = false, okGeneration = false;
    const qint64 offset = entry.left(10).toLongLong(&okOffset);
    const int generation = entry.mid(11, 5).toInt(&okGeneration);
    if (!okOffset || !okGeneration || generation != reference.generation)
        return QByteArray();
    // Read a little, and more while the object runs past what was read.
    for (qsizetype want = 1024; want <= kLargestObject; want *= 2) {
        // Each round scans again from the object's start with twice the length: 1024 bytes, then
        // 2048, and so on up to kLargestObject.
        if (!file_.seek(offset))
            return QByteArray();
        const QByteArray text = file_.read(want);
        Scanner scan(text);
        // The object must name itself, as in "7 0 obj", so a wrong offset in the table gives an
        // empty text and not some other object.
        if (scan.word() != QByteArray::number(reference.number) || scan.word() != QByteArray::number(generation)
            || scan.word() != "obj")
            return QByteArray();
        scan.skipSpace();
        const qsizetype begin = scan.position();
        if (scan.object()) {
            const qsizetype end = scan.position();
            // This word also shows that the object was read whole. A number cut off at the end of
            // the buffer still scans as an object, but "endobj" does not follow it, so the loop
            // reads more.
            const QByteArray keyword = scan.word();
            if (keyword == "endobj")
                return text.mid(begin, end - begin);
            // For a stream the dictionary is only part of the object, so nothing is returned.
            if (keyword == "stream")
                return QByteArray();
        }
        // Less came back than was asked for, so the file ends here and a longer read would bring
        // nothing new.
        if (text.size() < want)
            return QByteArray();
    }
    return QByteArray();
}

QByteArray PlainPages::resolved(const QByteArray& value)
{
    // Follows one step only: if the object found is itself a reference, its text is returned as it
    // stands. An absent value stays empty and fails in the caller's parser.
    const std::optional<Reference> reference = referenceIn(value);
    return reference ? object(*reference) : value;
}

bool PlainPages::open()
{
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    const qint64 xref = lastCrossReferenceOffset(file_);
    if (xref < 0 || !file_.seek(xref))
        return false;
    // "xref", one subsection from object 0, then the entries.
    const QByteArray head = file_.read(64);
    // A file with a cross-reference stream has an object header here instead of "xref" and is
    // turned down.
    Scanner scan(head);
    if (scan.word() != "xref" || scan.word() != "0")
        return false;
    bool ok = false;
    const int count = scan.word().toInt(&ok);
    scan.skipSpace();
    if (!ok || count <= 1 || scan.position() >= head.size())
        return false;
    // With "xref\n0 12\n" the entries start 10 bytes after the keyword's own offset.
    entries_ = xref + scan.position();
    // Confirms that the computed position really is the start of entry 0, on which every later
    // lookup is based.
    if (!head.mid(scan.position()).startsWith("0000000000 65535 f"))
        return false;
    // With 12 entries the trailer is looked for 240 bytes after the first. A further subsection
    // would stand in its place and fail the test for "trailer".
    if (!file_.seek(entries_ + kEntrySize * count))
        return false;
    // The whole trailer dictionary has to fit into this read; a longer one scans as incomplete and
    // is refused.
    const QByteArray trailer = file_.read(4096);
    Scanner afterTable(trailer);
    if (afterTable.word() != "trailer")
        return false;
    afterTable.skipSpace();
    const qsizetype begin = afterTable.position();
    if (!afterTable.object())
        return false;
    const QByteArray dictionary = trailer.mid(begin, afterTable.position() - begin);
    const auto entries = dictionaryEntries(dictionary);
    if (!entries)
        return false;
    // An update, a second table or encryption: the file is not what QPdfWriter writes.
    for (const char* key : {"Prev", "XRefStm", "Encrypt"}) {
        if (!valueOf(dictionary, *entries, key).isEmpty())
            return false;
    }
    // Set before the first call of object below, which uses it as its upper bound. It must equal
    // the table's count, so that every number below it has an entry.
    firstFree_ = valueOf(dictionary, *entries, "Size").trimmed().toInt(&ok);
    if (!ok || firstFree_ != count)
        return false;
    root_ = valueOf(dictionary, *entries, "Root").trimmed();
    info_ = valueOf(dictionary, *entries, "Info").trimmed();
    const std::optional<Reference> root = referenceIn(root_);
    // The info dictionary may be absent, but if present it has to be a reference.
    if (!root || (!info_.isEmpty() && !referenceIn(info_)))
        return false;
    rootObject_ = *root;
    rootNumber_ = root->number;
    rootGeneration_ = root->generation;

    // The page tree: one node whose kids are the pages.
    const QByteArray catalogue = object(rootObject_);
    const auto catalogueEntries = dictionaryEntries(catalogue);
    if (!catalogueEntries)
        return false;
    const std::optional<Reference> treeReference = referenceIn(valueOf(catalogue, *catalogueEntries, "Pages"));
    if (!treeReference)
        return false;
    const QByteArray tree = object(*treeReference);
    const auto treeEntries = dictionaryEntries(tree);
    if (!treeEntries)
        return false;
    // The kids may stand in the node or in an object of their own. If the key is missing, the
    // empty text is no array and opening fails.
    const auto kids = arrayItems(resolved(valueOf(tree, *treeEntries, "Kids")));
    const qsizetype pageTotal = valueOf(tree, *treeEntries, "Count").trimmed().toLongLong(&ok);
    // The count is that of all pages below the node, so a tree of 2 nodes with 5 pages each has 10
    // against 2 kids and is refused. Nodes of one page each would pass here and are caught by the
    // type test in readPages.
    if (!kids || !ok || pageTotal != kids->size())
        return false;
    kids_.reserve(static_cast<size_t>(kids->size()));
    for (const QByteArray& kid : *kids) {
        const std::optional<Reference> reference = referenceIn(kid);
        if (!reference)
            return false;
        kids_.push_back(*reference);
    }
    pageCount_ = pageTotal;
    return true;
}

bool PlainPages::readPages(size_t from, size_t to, bool withDictionaries, std::vector<Page>* pages)
{
    pages->clear();
    // The range excludes "to", and a range past the last page gives fewer pages or none. On a
    // false result the list may hold the pages read before the failure, so it is not to be used.
    for (size_t i = from; i < to && i < kids_.size(); ++i) {
        const QByteArray text = object(kids_[i]);
        const auto entries = dictionaryEntries(text);
        if (!entries || valueOf(text, *entries, "Type").trimmed() != "/Page")
            return false;
        // Only the page's own MediaBox is looked up; a page that inherits it from the tree makes
        // the read fail.
        const auto box = arrayItems(resolved(valueOf(text, *entries, "MediaBox")));
        if (!box || box->size() != 4)
            return false;
        bool okLeft = false, okTop = false;
        Page page;
        page.number = kids_[i].number;
        page.generation = kids_[i].generation;
        // The box lists left, bottom, right and top, so "[0 0 595 842]" gives left 0 and top 842.
        page.left = box->at(0).trimmed().toDouble(&okLeft);
        page.top = box->at(3).trimmed().toDouble(&okTop);
        if (!okLeft || !okTop)
            return false;
        if (withDictionaries) {
            const QByteArray annotations = valueOf(text, *entries, "Annots");
            if (!annotations.isEmpty()) {
                // The array may be direct or in an object of its own; its items are kept as
                // written, mostly without being followed. A page without the key simply has an
                // empty list.
                const auto items = arrayItems(resolved(annotations));
                if (!items)
                    return false;
                page.annotations = *items;
            }
            // Whoever writes this dictionary out again has to add the annotations back, as the key
            // is cut out here.
            page.dictionary = without(text, *entries, {QByteArrayLiteral("/Annots")});
        }
        pages->push_back(std::move(page));
    }
    return true;
}

bool PlainPages::rootDictionary(const QList<QByteArray>& withoutKeys, QByteArray* text)
{
    // Read from the file on each call. On failure the caller's text is left untouched.
    const QByteArray catalogue = object(rootObject_);
    const auto entries = dictionaryEntries(catalogue);
    if (!entries)
        return false;
    *text = without(catalogue, *entries, withoutKeys);
    return true;
}

// ---- Through qpdf: any file qpdf reads.

class QpdfPages : public ORAdvancedExportPdfPages {
public:
    explicit QpdfPages(const QString& path) : name_(QFile::encodeName(path)) { }

    // Returns nothing: a file that qpdf cannot read is reported by an exception, which is not
    // caught here.
    void open();
    bool readPages(size_t from, size_t to, bool withDictionaries, std::vector<Page>* pages) override;
    bool rootDictionary(const QList<QByteArray>& withoutKeys, QByteArray* text) override;

private:
    // Each call parses the file anew. The objects that qpdf loads stay in its instance, so
    // dropping the instance after a batch frees them. Handles depend on the instance too, which is
    // why results leave this class as text and numbers.
    std::unique_ptr<QPDF> fresh() const
    {
        auto pdf = std::make_unique<QPDF>();
        pdf->processFile(name_.constData());
        return pdf;
    }
    // The pages [from, to) of a flat tree, whose kids can be taken without reading the others;
    // nullopt when a kid is not a page.
    static std::optional<std::vector<QPDFObjectHandle>> flatPages(QPDF& pdf, size_t from, size_t to);

    // qpdf keeps the file name pointer: the encoded name must outlive every instance.
    QByteArray name_;
    // Starts as an assumption; once open or readPages finds otherwise, it stays false for good.
    bool flat_ = true;
};

std::optional<std::vector<QPDFObjectHandle>> QpdfPages::flatPages(QPDF& pdf, size_t from, size_t to)
{
    QPDFObjectHandle kids = pdf.getRoot().getKey("/Pages").getKey("/Kids");
    if (!kids.isArray())
        return std::nullopt;
    std::vector<QPDFObjectHandle> pages;
    for (size_t i = from; i < to && i < static_cast<size_t>(kids.getArrayNItems()); ++i) {
        QPDFObjectHandle kid = kids.getArrayItem(static_cast<int>(i));
        // A kid of another type may be an inner node of the tree. The result nullopt is then no
        // error but sends readPages to the full walk.
        if (!kid.isDictionary() || !kid.getKey("/Type").isNameAndEquals("/Page"))
            return std::nullopt;
        pages.push_back(kid);
    }
    return pages;
}

void QpdfPages::open()
{
    auto pdf = fresh();
    QPDFObjectHandle trailer = pdf->getTrailer();
    // The trailer's size names the first free number; asking qpdf to count the objects would
    // make it read them all.
    firstFree_ = static_cast<int>(trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0);
    // For an indirect object unparse gives the reference, such as "1 0 R", and not the content;
    // unparseResolved gives the content.
    root_ = QByteArray::fromStdString(pdf->getRoot().unparse());
    rootNumber_ = pdf->getRoot().getObjGen().getObj();
    rootGeneration_ = pdf->getRoot().getObjGen().getGen();
    if (trailer.hasKey("/Info"))
        info_ = QByteArray::fromStdString(trailer.getKey("/Info").unparse());
    QPDFObjectHandle tree = pdf->getRoot().getKey("/Pages");
    QPDFObjectHandle kids = tree.getKey("/Kids");
    QPDFObjectHandle count = tree.getKey("/Count");
    // Equal counts do not prove a flat tree, since each kid could be a node with one page. The
    // types are tested only when a batch is read, to avoid loading every page here.
    if (kids.isArray() && count.isInteger() && count.getIntValue() == kids.getArrayNItems()) {
        pageCount_ = kids.getArrayNItems();
    } else {
        flat_ = false;
        pageCount_ = static_cast<qsizetype>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    }
}

bool QpdfPages::readPages(size_t from, size_t to, bool withDictionaries, std::vector<Page>* pages)
{
    pages->clear();
    auto pdf = fresh();
    std::optional<std::vector<QPDFObjectHandle>> batch = flat_ ? flatPages(*pdf, from, to) : std::nullopt;
    if (!batch) {
        // Not flat: the whole tree is walked each time.
        flat_ = false;
        std::vector<QPDFObjectHandle> all;
        for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf).getAllPages())
            all.push_back(page.getObjectHandle());
        // Both ends are held to the number of pages: of 12 pages, the range 10 to 20 gives the
        // last two, and 30 to 40 gives none. "from" must not be greater than "to".
        batch = std::vector<QPDFObjectHandle>(all.begin() + static_cast<qsizetype>(std::min(from, all.size())),
                                              all.begin() + static_cast<qsizetype>(std::min(to, all.size())));
    }
    for (QPDFObjectHandle& object : *batch) {
        // The helper also finds a MediaBox inherited from a parent node, which PlainPages does not
        // look for.
        const QPDFObjectHandle::Rectangle box = QPDFPageObjectHelper(object).getMediaBox().getArrayAsRectangle();
        Page page;
        page.number = object.getObjGen().getObj();
        page.generation = object.getObjGen().getGen();
        page.left = box.llx;
        page.top = box.ury;
        if (withDictionaries) {
            QPDFObjectHandle existing = object.getKey("/Annots");
            if (existing.isArray()) {
                // An item that is a reference is stored as such, for example "12 0 R"; a direct
                // one is stored as its full text.
                for (int k = 0; k < existing.getArrayNItems(); ++k)
                    page.annotations.append(QByteArray::fromStdString(existing.getArrayItem(k).unparse()));
            }
            // Changes only the copy in memory, not the file, and has to follow the loop that
            // collects the items.
            object.removeKey("/Annots");
            page.dictionary = QByteArray::fromStdString(object.unparseResolved());
        }
        pages->push_back(std::move(page));
    }
    return true;
}

bool QpdfPages::rootDictionary(const QList<QByteArray>& withoutKeys, QByteArray* text)
{
    auto pdf = fresh();
    QPDFObjectHandle root = pdf->getRoot();
    // Keys are given with their slash, as for PlainPages. The removal is gone with this instance,
    // so the next call starts from the full dictionary.
    for (const QByteArray& key : withoutKeys)
        root.removeKey(key.toStdString());
    *text = QByteArray::fromStdString(root.unparseResolved());
    return true;
}

}

// Null means that the file does not have the layout PlainPages expects, or could not be opened; it
// does not mean that the PDF is damaged.
std::unique_ptr<ORAdvancedExportPdfPages> ORAdvancedExportPdfPages::openPlain(const QString& path)
{
    auto pages = std::make_unique<PlainPages>(path);
    if (!pages->open())
        return nullptr;
    return pages;
}

std::unique_ptr<ORAdvancedExportPdfPages> ORAdvancedExportPdfPages::openWithQpdf(const QString& path)
{
    auto pages = std::make_unique<QpdfPages>(path);
    // Failure leaves this function as an exception, so the pointer returned is never null and
    // callers must be ready to catch.
    pages->open();
    return pages;
}
