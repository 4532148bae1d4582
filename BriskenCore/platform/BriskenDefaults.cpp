#include "BriskenDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <cstdlib>
#include <initializer_list>

namespace {

// Puts into `file` what changed from `before` to `after`, through QSettings so that the format
// stays the one every earlier version wrote. Keys nobody changed are left as the file has them,
// so that a key edited by hand while the program runs keeps the edit, as it always did. False
// when the file could not be written.
bool writeChanges(const QString& file, const QVariantMap& before, const QVariantMap& after)
{
    QSettings settings(file, QSettings::IniFormat);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!after.contains(it.key()))
            settings.remove(it.key());
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.constEnd() || was.value().typeId() != it.value().typeId() || was.value() != it.value())
            settings.setValue(it.key(), it.value());
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // Once per file: every later change would fail alike. Only the writer thread comes here.
    static QString warnedAbout;
    if (warnedAbout != file) {
        warnedAbout = file;
        qWarning().noquote() << "The settings could not be written to" << file;
    }
    return false;
}

}

BriskenDefaults::BriskenDefaults() = default;

BriskenDefaults& BriskenDefaults::standard()
{
    // Never destroyed: its writer may still be finishing while the program's statics go.
    static BriskenDefaults* instance = new BriskenDefaults;
    return *instance;
}

void BriskenDefaults::loadLocked() const
{
    if (loaded_)
        return;
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brisken"), QStringLiteral("Brisken"));
    fileName_ = settings.fileName();
    settings.setFallbacksEnabled(false);
    for (const QString& key : settings.allKeys())
        values_.insert(key, settings.value(key));
    settings.setFallbacksEnabled(true);
    for (const QString& key : settings.allKeys())
        if (!values_.contains(key))
            fallbacks_.insert(key, settings.value(key));
    onDisk_ = values_;
    loaded_ = true;
}

void BriskenDefaults::changedLocked()
{
    ++revision_;
    if (!writer_.joinable()) {
        writer_ = std::thread([this, generation = generation_] { writerLoop(generation); });
        if (!exitHooksInstalled_) {
            exitHooksInstalled_ = true;
            // Whatever way the program ends, the last changes reach the file: when the application
            // object goes (while Qt is whole), or at exit for a program that ends otherwise.
            if (QCoreApplication::instance())
                qAddPostRoutine([] { standard().finishWriting(); });
            std::atexit([] { standard().finishWriting(); });
        }
    }
    wake_.notify_one();
}

void BriskenDefaults::writerLoop(quint64 generation)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return generation != generation_ || writtenRevision_ != revision_; });
        if (generation != generation_)
            return;
        const quint64 revision = revision_;
        const QString file = fileName_;
        // Copies share their data until the map changes again: the lock is held for no longer.
        const QVariantMap before = onDisk_;
        const QVariantMap after = values_;
        lock.unlock();
        const bool written = writeChanges(file, before, after);
        lock.lock();
        // After a failed write the next one puts these changes in again.
        if (written)
            onDisk_ = after;
        writtenRevision_ = revision;
        written_.notify_all();
    }
}

bool BriskenDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_.contains(key) || fallbacks_.contains(key) || registered_.contains(key);
}

QVariant BriskenDefaults::value(const QString& key, const QVariant& fallback) const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    for (const QVariantMap* map : std::initializer_list<const QVariantMap*>{&values_, &fallbacks_, &registered_}) {
        const auto it = map->constFind(key);
        if (it != map->constEnd())
            return it.value();
    }
    return fallback;
}

void BriskenDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex_);
    loadLocked();
    if (!value.isValid()) {
        if (values_.remove(key) == 0)
            return;
    } else if (value.typeId() == QMetaType::QStringList) {
        // The INI file writes a one-item string list as the plain string, which reads back as a
        // string; a variant list of one item is written as a list and reads back as one.
        values_.insert(key, QVariant(value.toList()));
    } else {
        values_.insert(key, value);
    }
    changedLocked();
}

void BriskenDefaults::remove(const QString& key)
{
    setValue(key, QVariant());
}

QString BriskenDefaults::stringForKey(const QString& key, const QString& fallback) const
{
    QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

qint64 BriskenDefaults::integerForKey(const QString& key, qint64 fallback) const
{
    bool ok = false;
    qint64 r = value(key).toLongLong(&ok);
    if (ok)
        return r;
    // INI files hand numbers back as text; a real number stored as text still counts.
    double d = value(key).toDouble(&ok);
    return ok ? static_cast<qint64>(d) : fallback;
}

double BriskenDefaults::doubleForKey(const QString& key, double fallback) const
{
    bool ok = false;
    double r = value(key).toDouble(&ok);
    return ok ? r : fallback;
}

bool BriskenDefaults::boolForKey(const QString& key, bool fallback) const
{
    QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("no") || s.isEmpty())
            return false;
        bool ok = false;
        double d = s.toDouble(&ok);
        return ok ? d != 0.0 : fallback;
    }
    return v.toBool();
}

QVariantMap BriskenDefaults::dictionaryForKey(const QString& key) const
{
    return value(key).toMap();
}

QVariantList BriskenDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        // An empty list is written as "@Invalid()".
        return {};
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return v.toList();
    default:
        // Files written before lists were stored as lists hold a one-item list as its item alone.
        return {v};
    }
}

QVariantMap BriskenDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_;
}

void BriskenDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(mutex_);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        registered_.insert(it.key(), it.value());
}

void BriskenDefaults::synchronize()
{
    // Every change has already asked the writer; nothing here waits for it.
    std::lock_guard lock(mutex_);
    if (writtenRevision_ != revision_)
        wake_.notify_one();
}

void BriskenDefaults::synchronizeAndWait()
{
    std::unique_lock lock(mutex_);
    const quint64 target = revision_;
    written_.wait(lock, [&] { return writtenRevision_ >= target; });
}

void BriskenDefaults::finishWriting()
{
    std::thread ending;
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return writtenRevision_ == revision_; });
        ++generation_;
        ending = std::move(writer_);
    }
    wake_.notify_all();
    if (ending.joinable())
        ending.join();
}

QString BriskenDefaults::fileName() const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    return fileName_;
}

void BriskenDefaults::reload()
{
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return writtenRevision_ == revision_; });
    loaded_ = false;
    fileName_.clear();
    values_.clear();
    fallbacks_.clear();
    onDisk_.clear();
}
