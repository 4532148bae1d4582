#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <optional>

// The project list file: an XML property list whose root is an array of start items. Any process
// of the user can write it, so a read checks the size first and takes only what the format can
// hold (texts, numbers, booleans, dates, arrays and dictionaries). Writes replace the file
// atomically and remember what they wrote, so a file-system notice caused by our own write can be
// told from another process's change.
class ORStartItemsFile {
public:
    // Far beyond any real list (a few kilobytes a project).
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    explicit ORStartItemsFile(QString path = QString()) : path_(std::move(path)) {}
    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }

    // The items; none when the file is missing, too large, not a property list or not an array.
    std::optional<QVariantList> read(QString* error = nullptr);
    // False with a reason when the file could not be written.
    bool write(const QVariantList& items, QString* error = nullptr);
    // Whether the file on disk differs (size, time or content) from what this object last read
    // or wrote: our own writes are not changes, another process's are.
    bool hasChangedSinceLastAccess() const;

    static QByteArray toXml(const QVariantList& items);
    static std::optional<QVariantList> fromXml(const QByteArray& xml);

private:
    struct Signature {
        qint64 size = -1;
        QDateTime modified;
        QByteArray hash;
    };
    static std::optional<Signature> signatureOf(const QString& path);

    QString path_;
    std::optional<Signature> known_;
};
