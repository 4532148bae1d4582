/*
 * Turns zone, snapshot and visualization names into file paths that are legal and do not collide,
 * then creates the folders and writes the images. A name is first made safe, then numbered by
 * uniqueName against the names already handed out, and the folder chosen for a zone or snapshot is
 * remembered by its address. The path methods build on one another: the visualization path extends
 * the snapshot path, and the image path adds a numbered file name. The results therefore depend on
 * the order of calls within one export.
 */
#include "ORAdvancedExportPathBuilder.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString replaceCharacters(QString text, const QString& characters)
{
    for (QChar& c : text) {
        if (characters.contains(c))
            c = QLatin1Char(' ');
    }
    return text;
}

QString joinPath(const QString& folder, const QString& component)
{
    if (folder.isEmpty())
        return component;
    return folder.endsWith(QLatin1Char('/')) ? folder + component : folder + QLatin1Char('/') + component;
}

}

QString ORAdvancedExportPathBuilder::safePathComponentFromString(const QString& string)
{
    QString safe = replaceCharacters(string, QStringLiteral("/\\?*|\"<>:\r\n"));
    qsizetype dots = 0;
    while (dots < safe.size() && safe.at(dots) == QLatin1Char('.'))
        ++dots;
    // Only leading full stops go, so ".." becomes empty and then a single space, while "a..b"
    // stays as it is. A result is never empty, which relativeSnapshotPathForSnapshot relies on.
    safe.remove(0, dots);
    if (safe.isEmpty())
        safe = QStringLiteral(" ");
    return safe;
}

QString ORAdvancedExportPathBuilder::pdfFileNameForProjectName(const QString& projectName)
{
    // The percent sign is replaced here because safePathComponentFromString leaves it alone; the
    // colon and line ends are left to that call. An empty project name gives " .pdf".
    return safePathComponentFromString(replaceCharacters(projectName, QStringLiteral("/\\?%*|\"<>")))
        + QStringLiteral(".pdf");
}

QString ORAdvancedExportPathBuilder::pngFileNameForVisualizationName(const QString& name)
{
    return safePathComponentFromString(name) + QStringLiteral(".png");
}

QString ORAdvancedExportPathBuilder::uniqueName(QSet<QString>& used, const QString& parentKey, const QString& safeName)
{
    QString candidate = safeName;
    QString base = safeName;
    QString extension;
    const qsizetype dot = safeName.lastIndexOf(QLatin1Char('.'));
    // Only a ".png" ending counts as an extension, so the number goes before it: "map.PNG" after
    // "Map.png" becomes "map 2.PNG". A folder called "Floor 1.5" is not split and becomes "Floor
    // 1.5 2".
    if (dot > 0 && safeName.mid(dot).compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0) {
        base = safeName.left(dot);
        extension = safeName.mid(dot);
    }
    // Counts up until a name is free, so a folder really named "Floor 1 2" pushes the next "Floor
    // 1" on to "Floor 1 3".
    for (int number = 2; used.contains((parentKey + QLatin1Char('/') + candidate).toLower()); ++number)
        candidate = base + QLatin1Char(' ') + QString::number(number) + extension;
    used.insert((parentKey + QLatin1Char('/') + candidate).toLower());
    return candidate;
}

QString ORAdvancedExportPathBuilder::relativeSnapshotPathForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot)
{
    const QString images = QStringLiteral("images");
    if (!snapshot)
        return joinPath(images, QStringLiteral(" "));
    const std::shared_ptr<BriskenSurveyZone> zone = snapshot->parentZone();
    // The keys are bare addresses, so zones and snapshots have to stay alive for the whole export;
    // a new object at an old address would get the old folder. Snapshots without a zone share the
    // null key and so one folder.
    const void* zoneKey = zone.get();
    QString zoneFolder = zoneFolders_.value(zoneKey);
    // An empty value means that no folder was chosen yet, since safe names are never empty.
    if (zoneFolder.isEmpty()) {
        zoneFolder = uniqueName(usedNames_, images, safePathComponentFromString(zone ? zone->name() : QString()));
        zoneFolders_.insert(zoneKey, zoneFolder);
    }
    const QString zonePath = joinPath(images, zoneFolder);
    QString snapshotFolder = snapshotFolders_.value(snapshot.get());
    if (snapshotFolder.isEmpty()) {
        // The zone's path is the parent key, so snapshots with equal names in different zones keep
        // their names unnumbered.
        snapshotFolder = uniqueName(usedNames_, zonePath, safePathComponentFromString(snapshot->name()));
        snapshotFolders_.insert(snapshot.get(), snapshotFolder);
    }
    return joinPath(zonePath, snapshotFolder);
}

QString ORAdvancedExportPathBuilder::relativeVisualizationPathForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, const QString& visualizationName)
{
    // One folder per kind and snapshot: the kind names are distinct, so no numbering is needed.
    return joinPath(relativeSnapshotPathForSnapshot(snapshot), safePathComponentFromString(visualizationName));
}

QString ORAdvancedExportPathBuilder::visualizationPathForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                                                  const QString& visualizationName,
                                                                  const QString& exportFolderPath)
{
    return joinPath(exportFolderPath, relativeVisualizationPathForSnapshot(snapshot, visualizationName));
}

QString ORAdvancedExportPathBuilder::visualizationImagePathForFileName(const QString& fileName,
                                                                       const QString& visualizationPath)
{
    // The set covers one folder at a time, so all files of a folder have to be named in one run.
    // Asking twice for the same file name gives two different paths.
    if (visualizationPath != fileFolder_) {
        fileFolder_ = visualizationPath;
        fileNames_.clear();
    }
    return joinPath(visualizationPath, uniqueName(fileNames_, QString(), fileName));
}

QString ORAdvancedExportPathBuilder::relativePathForPath(const QString& path, const QString& exportFolderPath)
{
    QString folder = exportFolderPath;
    // The loop stops at one character so that the root folder "/" is kept. "/r/a/" and "/r/a" both
    // turn "/r/a/images/x.png" into "/images/x.png".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || !path.startsWith(folder))
        return path;
    const QString rest = path.mid(folder.size());
    // "/reports/a" must not match "/reports/ab/...": the folder ends at a separator.
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('/')))
        return path;
    return rest;
}

bool ORAdvancedExportPathBuilder::createDirectoryAtPath(const QString& path, BriskenError* error)
{
    // A link whose target is gone does not count as existing, so links are tested for separately.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return true;
    if (QDir().mkpath(path))
        return true;
    BriskenError::set(error, kBriskenErrorDomain, 1,
                      localized("REPORT_FOLDER_NOT_CREATED_ERROR_TEMPLATE", "The folder \"%1\" could not be created.").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool ORAdvancedExportPathBuilder::saveImageToPath(const QImage& image, const QString& path, BriskenError* error)
{
    if (image.isNull()) {
        BriskenError::set(error, kBriskenErrorDomain, 2,
                          localized("REPORT_NO_IMAGE_ERROR_TEMPLATE", "There is no image to write to \"%1\".").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QSaveFile file(path);
    // The order matters: commit, which puts the file in place, runs only after the whole image was
    // encoded.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        // Taken before cancelWriting, which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        // Both texts go in through one arg call; with two calls in a row, a "%2" inside the path
        // would be replaced by the reason.
        BriskenError::set(error, kBriskenErrorDomain, 3,
                          localized("EXPORT_IMAGE_NOT_WRITTEN_TEMPLATE", "The image \"%1\" could not be written: %2")
                              .arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    return true;
}
