#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <condition_variable>
#include <mutex>
#include <thread>

// The program's user defaults: one INI file under the XDG configuration folder
// (~/.config/Brisken/Brisken.ini). Keys are the names the rest of the program uses
// ("BriskenLastState", "scanSamplesCount", ...). Values survive restarts; every access is
// thread-safe.
//
// The values are read from the file once and then live in memory: a read or a write touches only
// that map, under a lock held for no longer than a copy. A writer thread of the defaults' own
// writes the changes to the file (in QSettings' INI format, so files of earlier versions read
// back unchanged), as many changes as came meanwhile in one write. A crash loses at most what the
// writer had not yet written.
class BriskenDefaults {
public:
    static BriskenDefaults& standard();

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    QString stringForKey(const QString& key, const QString& fallback = QString()) const;
    qint64 integerForKey(const QString& key, qint64 fallback = 0) const;
    double doubleForKey(const QString& key, double fallback = 0.0) const;
    bool boolForKey(const QString& key, bool fallback = false) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    // A list of 0, 1 or more items reads back as it was stored, also from a file in which an
    // earlier version wrote a one-item list as its item alone.
    QVariantList arrayForKey(const QString& key) const;
    // The values stored for the user (not the registered defaults), as the file holds them once
    // written.
    QVariantMap dictionaryRepresentation() const;

    // Registered defaults answer for keys that were never written, like the platform's
    // registration domain: they are not stored in the file.
    void registerDefaults(const QVariantMap& defaults);

    // Asks the writer to put every change so far into the file, and returns at once: the calling
    // thread (the window's, mostly) never waits on the disk.
    void synchronize();
    // Returns once the file holds every change made before the call (for a reader of the file
    // itself, and for tests).
    void synchronizeAndWait();
    // Writes what is left and ends the writer thread; the program calls it when it quits. A
    // change made afterwards starts the writer again.
    void finishWriting();
    QString fileName() const;

    // Writes what is pending, then drops the values so that the next access reads the file under
    // the current configuration folder again (tests that move HOME or XDG_CONFIG_HOME use it).
    void reload();

private:
    BriskenDefaults();
    // Reads the file on the first access after a start or a reload.
    void loadLocked() const;
    // Counts a change and wakes the writer, starting it when it is not running.
    void changedLocked();
    void writerLoop(quint64 generation);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable written_;
    mutable bool loaded_ = false;
    mutable QString fileName_;
    // The user's own values, those of the fallback files (system-wide and organisation-wide,
    // read but never written) and what the file held after the last write.
    mutable QVariantMap values_;
    mutable QVariantMap fallbacks_;
    mutable QVariantMap onDisk_;
    QVariantMap registered_;
    quint64 revision_ = 0;
    quint64 writtenRevision_ = 0;
    // A writer thread ends when its generation is no longer the current one.
    quint64 generation_ = 0;
    std::thread writer_;
    bool exitHooksInstalled_ = false;
};
