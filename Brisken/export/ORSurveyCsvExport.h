#pragma once

#include "BriskenError.h"

#include <QList>
#include <QString>

#include <memory>

class BriskenSurveyZoneSnapshot;

// The raw measurements of a survey snapshot as CSV text: one file per selected network, one row
// per measurement point, the same point numbers in every file.
class ORSurveyCsvExport {
public:
    struct File {
        QString bssid;
        QString fileName;
        QByteArray text;
    };

    // The files for the snapshot's selected networks, in their stored order. Lengths in metres,
    // or in feet when `metrics` is false. Networks without a row (no points) give no file.
    static QList<File> filesForSnapshot(BriskenSurveyZoneSnapshot& snapshot, bool metrics);

    // Creates the folder (which must not exist yet: nothing of the user's is replaced) and writes
    // every file into it, each atomically. Stops at the first failure; files written before it
    // stay.
    static bool writeFiles(const QList<File>& files, const QString& folderPath, BriskenError* error);

    // The folder name offered to the user: "project-zone-snapshot".
    static QString defaultFolderName(const QString& project, const QString& zone, const QString& snapshot);
};
