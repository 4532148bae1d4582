#include "BriskenLocalization.h"

#include "BriskenPlatformText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>

namespace {

using StringTable = QHash<QString, QString>;

const QString kDefaultTablesFolder = QStringLiteral(":/strings");

// Tables are read once per language and kept: look-ups come from every thread, so the cache sits
// behind one mutex, and a table is shared out as an immutable object so the look-up itself runs
// unlocked. A language without a table is cached as nullptr so that it is not tried again.
struct TableCache {
    std::mutex mutex;
    QString folder = kDefaultTablesFolder;
    QHash<QString, std::shared_ptr<const StringTable>> tables;
};

TableCache& tableCache()
{
    static TableCache cache;
    return cache;
}

std::shared_ptr<const StringTable> readTable(const QString& folder, const QString& language)
{
    QFile file(folder + QLatin1Char('/') + language + QStringLiteral(".json"));
    if (!file.exists())
        return nullptr;
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "localizedString cannot read %s: %s\n", qUtf8Printable(file.fileName()),
                     qUtf8Printable(file.errorString()));
        return nullptr;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        std::fprintf(stderr, "localizedString ignores %s: not a JSON object (%s)\n",
                     qUtf8Printable(file.fileName()), qUtf8Printable(parseError.errorString()));
        return nullptr;
    }
    auto table = std::make_shared<StringTable>();
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Only texts are entries; anything else in the file is a mistake and is left out.
        if (it.value().isString())
            table->insert(it.key(), it.value().toString());
    }
    return table;
}

std::shared_ptr<const StringTable> tableForLanguage(const QString& language)
{
    if (language.isEmpty())
        return nullptr;
    TableCache& cache = tableCache();
    std::lock_guard lock(cache.mutex);
    auto found = cache.tables.constFind(language);
    if (found != cache.tables.constEnd())
        return found.value();
    auto table = readTable(cache.folder, language);
    cache.tables.insert(language, table);
    return table;
}

// The table of the current language: the full locale name ("de_AT"), then its language part
// ("de"), then English, like a bundle that falls back to its development language.
std::shared_ptr<const StringTable> currentLanguageTable()
{
    const QString name = QLocale().name();
    if (auto table = tableForLanguage(name))
        return table;
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    if (language != name) {
        if (auto table = tableForLanguage(language))
            return table;
    }
    return tableForLanguage(QStringLiteral("en"));
}

bool isFound(const QString& text, const QString& key)
{
    return !text.isEmpty() && text != key;
}

} // namespace

QString localizedString(const QString& key, const QString& defaultText)
{
    const auto current = currentLanguageTable();
    // What the first look-up gave: nothing (no table), the entry's text, or the key itself for a
    // key the table does not hold.
    QString first;
    if (current) {
        first = current->value(key, key);
        if (isFound(first, key))
            return first;
    }

    if (const auto english = tableForLanguage(QStringLiteral("en"))) {
        const QString text = english->value(key, key);
        if (isFound(text, key))
            return text;
    }

    if (!current)
        std::fprintf(stderr, "LocalizedString nil from %s\n", qUtf8Printable(key));
    else if (first.isEmpty())
        std::fprintf(stderr, "LocalizedString empty from %s\n", qUtf8Printable(key));
    return defaultText;
}

namespace {
// The platform folder's messages come from the same tables, from the moment the library loads.
[[maybe_unused]] const bool kBriskenPlatformTextsHandedDown = [] {
    setBriskenPlatformTextLookup(&localizedString);
    return true;
}();
} // namespace

void setStringTablesFolder(const QString& folder)
{
    TableCache& cache = tableCache();
    std::lock_guard lock(cache.mutex);
    cache.folder = folder.isEmpty() ? kDefaultTablesFolder : folder;
    cache.tables.clear();
}

QString stringTablesFolder()
{
    TableCache& cache = tableCache();
    std::lock_guard lock(cache.mutex);
    return cache.folder;
}

QString appSupportPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return QString();
    return QDir::cleanPath(folder);
}

QString logFilePath()
{
    const QString folder = appSupportPath();
    if (folder.isNull())
        return QString();
    return folder + QStringLiteral("/Brisken.log");
}

QString projectsBackupPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QString();
    return QDir::cleanPath(documents) + QStringLiteral("/Brisken Backups");
}

QString osVersionString()
{
    long numbers[3] = {0, 0, 0};
    struct utsname info;
    if (uname(&info) == 0) {
        // A release reads like "6.1.0-18-amd64"; only the leading dotted numbers count.
        static const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
        const auto match = leading.match(QString::fromLocal8Bit(info.release));
        for (int i = 0; i < 3 && match.hasMatch(); ++i) {
            bool ok = false;
            const long value = match.captured(i + 1).toLong(&ok);
            numbers[i] = ok ? value : 0;
        }
    }
    return QStringLiteral("Linux %1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

void fitRectInRect(QRectF& rect, QRectF bounds)
{
    const double width = rect.width();
    const double height = rect.height();
    if (!(width > 0.0) || !(height > 0.0)) {
        rect = QRectF(bounds.center(), QSizeF(0.0, 0.0));
        return;
    }
    const double scale = std::min(bounds.width() / width, bounds.height() / height);
    const QSizeF size(width * scale, height * scale);
    const QPointF origin(bounds.x() + (bounds.width() - size.width()) / 2.0,
                         bounds.y() + (bounds.height() - size.height()) / 2.0);
    rect = QRectF(origin, size);
}
