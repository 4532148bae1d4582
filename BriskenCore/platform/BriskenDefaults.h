#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>

class QSettings;

// The program's user defaults: one INI file under the XDG configuration folder
// (~/.config/Brisken/Brisken.ini). Keys are the names the rest of the program uses
// ("BriskenLastState", "scanSamplesCount", ...). Values survive restarts; every access is
// thread-safe.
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

    // Registered defaults answer for keys that were never written, like the platform's
    // registration domain: they are not stored in the file.
    void registerDefaults(const QVariantMap& defaults);

    void synchronize();
    QString fileName() const;

    // Drops the open settings file so that the next access opens the file under the current
    // configuration folder again (tests that move HOME or XDG_CONFIG_HOME use it).
    void reload();

private:
    BriskenDefaults();
    QSettings& settings() const;

    mutable std::recursive_mutex mutex_;
    mutable std::unique_ptr<QSettings> settings_;
    QVariantMap registered_;
};
