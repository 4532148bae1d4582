#include "BriskenDefaults.h"

#include <QSettings>

BriskenDefaults::BriskenDefaults() = default;

BriskenDefaults& BriskenDefaults::standard()
{
    static BriskenDefaults instance;
    return instance;
}

QSettings& BriskenDefaults::settings() const
{
    if (!settings_)
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Brisken"), QStringLiteral("Brisken"));
    return *settings_;
}

bool BriskenDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return settings().contains(key) || registered_.contains(key);
}

QVariant BriskenDefaults::value(const QString& key, const QVariant& fallback) const
{
    std::lock_guard lock(mutex_);
    if (settings().contains(key))
        return settings().value(key);
    auto it = registered_.constFind(key);
    if (it != registered_.constEnd())
        return it.value();
    return fallback;
}

void BriskenDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex_);
    if (!value.isValid())
        settings().remove(key);
    else if (value.typeId() == QMetaType::QStringList)
        // The INI file writes a one-item string list as the plain string, which reads back as a
        // string; a variant list of one item is written as a list and reads back as one.
        settings().setValue(key, QVariant(value.toList()));
    else
        settings().setValue(key, value);
}

void BriskenDefaults::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    settings().remove(key);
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

void BriskenDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(mutex_);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        registered_.insert(it.key(), it.value());
}

void BriskenDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    settings().sync();
}

QString BriskenDefaults::fileName() const
{
    std::lock_guard lock(mutex_);
    return settings().fileName();
}

void BriskenDefaults::reload()
{
    std::lock_guard lock(mutex_);
    if (settings_)
        settings_->sync();
    settings_.reset();
}
