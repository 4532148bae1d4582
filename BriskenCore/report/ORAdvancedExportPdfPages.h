#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QFile;

// A drawn report PDF as far as adding links and an outline needs it: the trailer's entries, the
// pages' objects and boxes, and the dictionaries that are written again in the update. Pages are
// read a batch at a time, so what is held does not grow with the length of the report.
class ORAdvancedExportPdfPages {
public:
    struct Page {
        int number = 0;
        int generation = 0;
        // The top-left corner of the media box, where a link to the page leads.
        double left = 0;
        double top = 0;
        // Only when asked for: the page dictionary without its /Annots entry, and that array's
        // entries, as PDF text.
        QByteArray dictionary;
        QList<QByteArray> annotations;
    };

    virtual ~ORAdvancedExportPdfPages() = default;

    // A file laid out as QPdfWriter writes it (one cross-reference table of fixed-width entries,
    // no update, a flat page tree) is read directly: an object is found by its number alone and
    // only the objects asked for are read. Null when the file is laid out otherwise.
    static std::unique_ptr<ORAdvancedExportPdfPages> openPlain(const QString& path);
    // Any PDF, through qpdf; each batch is read by a qpdf of its own, since qpdf keeps every
    // object it has read, and the whole cross-reference table, until it is destroyed. Throws
    // what qpdf throws.
    static std::unique_ptr<ORAdvancedExportPdfPages> openWithQpdf(const QString& path);

    // The offset of a file's last cross-reference section (the number after its last
    // "startxref"), or -1.
    static qint64 lastCrossReferenceOffset(QFile& file);

    // The trailer's /Size: the first number free for new objects.
    int firstFreeNumber() const { return firstFree_; }
    // "n g R" texts of the trailer's /Root and /Info; /Info may be empty.
    const QByteArray& rootReference() const { return root_; }
    const QByteArray& infoReference() const { return info_; }
    // The catalogue's object.
    int rootNumber() const { return rootNumber_; }
    int rootGeneration() const { return rootGeneration_; }
    qsizetype pageCount() const { return pageCount_; }

    // The pages [from, to) in document order, with their dictionaries when asked; false when a
    // page is not laid out as the reader expects (the plain reader: a page tree that is not flat
    // or a box inherited from it) or cannot be read.
    virtual bool readPages(size_t from, size_t to, bool withDictionaries, std::vector<Page>* pages) = 0;
    // The catalogue's dictionary without the given keys, as PDF text; false when unreadable.
    virtual bool rootDictionary(const QList<QByteArray>& withoutKeys, QByteArray* text) = 0;

protected:
    int firstFree_ = 0;
    QByteArray root_;
    int rootNumber_ = 0;
    int rootGeneration_ = 0;
    QByteArray info_;
    qsizetype pageCount_ = 0;
};
