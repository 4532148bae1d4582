#pragma once

#include "BriskenError.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <memory>

class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// Names and writes the files of one report folder:
//
//   <report folder>/<project name>.pdf
//   <report folder>/images/<zone>/<snapshot>/<visualization>/<visualization>.png (and per access
//   point, per band)
//
// Every name is made safe first. Two zones (say "Floor 1" of two buildings) or two snapshots
// whose safe names are equal, compared without regard to case, would share one folder, and the
// later maps would replace the earlier ones; the path builder therefore numbers the later folder
// ("Floor 1 2") and keeps the choice for the rest of the export. Image files get the same rule.
// One path builder serves one export and is used by its export thread only.
class ORAdvancedExportPathBuilder {
public:
    // Slash, backslash, question mark, asterisk, vertical bar, double quote, less-than,
    // greater-than, colon, carriage return and line feed become spaces; leading full stops go;
    // an empty result becomes a single space.
    static QString safePathComponentFromString(const QString& string);
    // The report's PDF name: the project name with / \ ? % * | " < > replaced by spaces, made safe
    // as a path component, with the extension "pdf".
    static QString pdfFileNameForProjectName(const QString& projectName);
    static QString pngFileNameForVisualizationName(const QString& name);

    // "images/<zone>/<snapshot>" with this export's unique folder names.
    QString relativeSnapshotPathForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot);
    QString relativeVisualizationPathForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                                 const QString& visualizationName);
    QString visualizationPathForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                         const QString& visualizationName, const QString& exportFolderPath);
    // The folder joined with the file name; a name already handed out in this folder during this
    // export (without regard to case) is numbered.
    QString visualizationImagePathForFileName(const QString& fileName, const QString& visualizationPath);
    // The path below the folder, with a leading slash ("/images/..."), when the path lies inside
    // the folder; otherwise the path unchanged. Only the leading folder is removed.
    static QString relativePathForPath(const QString& path, const QString& exportFolderPath);

    // True when something already exists at the path (a file there makes the later PNG write fail
    // and be reported); otherwise creates the folder and its missing parents.
    static bool createDirectoryAtPath(const QString& path, BriskenError* error);
    // Writes the image as PNG through a temporary file renamed over the target.
    static bool saveImageToPath(const QImage& image, const QString& path, BriskenError* error);

private:
    // The name, numbered when `used` holds it (lower-cased "parent/name"), entered in `used`.
    static QString uniqueName(QSet<QString>& used, const QString& parentKey, const QString& safeName);

    QHash<const void*, QString> zoneFolders_;
    QHash<const void*, QString> snapshotFolders_;
    // Lower-cased "parent/name" of every folder name handed out.
    QSet<QString> usedNames_;
    // The file names handed out in the folder being filled. A folder's files are all named while
    // one kind of one snapshot is exported, so the names of the folder before are let go when
    // another folder's are asked for: a report of thousands of maps does not keep every name.
    QString fileFolder_;
    QSet<QString> fileNames_;
};
