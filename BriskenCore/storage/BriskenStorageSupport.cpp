#include "BriskenStorageSupport.h"

#include "BriskenFormatting.h"
#include "BriskenLocalization.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

QString BriskenStorageSupport::cleanedText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    QString cleaned = removeControlCharacters(text);
    return cleaned.isNull() ? QStringLiteral("") : cleaned;
}

QString BriskenStorageSupport::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("");
    return cleanedText(stringFromDate(date));
}

QDateTime BriskenStorageSupport::dateFromText(const QString& text)
{
    if (text.isEmpty())
        return QDateTime();
    return dateFromString(text);
}

bool BriskenStorageSupport::removeFolder(const QString& path, const char* caller)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    if (!QDir(path).removeRecursively()) {
        std::fprintf(stderr, "%s: could not remove the folder %s\n", caller, qPrintable(path));
        return false;
    }
    return true;
}

QString BriskenStorageSupport::mapFilePath(const QString& mapsFolder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return QString();
    return QDir(mapsFolder).filePath(fileName);
}

QString BriskenStorageSupport::unsupportedProjectFileText()
{
    return localizedString(QStringLiteral("UNSUPPORTED_PROJECT_FILE"), QStringLiteral("Unsupported or incorrect project file"));
}
