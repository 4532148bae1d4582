#pragma once

#include "BriskenError.h"

#include <QString>

// The report's destination folder and the staging folder the export writes into.
//
// The user picks a folder; an existing folder there is replaced only when it is empty or holds a
// previous report (one PDF file and an "images" tree of folders and PNG files, nothing else, no
// symbolic link anywhere). Any other folder, a symbolic link or a file at that path is refused
// with a message naming it, so that an export can never delete what the user keeps there.
//
// The export writes into a hidden sibling folder; commit() swaps it in only once the PDF is
// written, so a cancelled or failed export leaves the destination as it was.
class ORAdvancedExportReportFolder {
public:
    explicit ORAdvancedExportReportFolder(const QString& destinationPath);
    ~ORAdvancedExportReportFolder();

    ORAdvancedExportReportFolder(const ORAdvancedExportReportFolder&) = delete;
    ORAdvancedExportReportFolder& operator=(const ORAdvancedExportReportFolder&) = delete;

    // Whether an export may replace what is at the path (nothing there counts as yes).
    static bool canReplaceDestination(const QString& destinationPath, BriskenError* error);

    // Checks the destination and creates the staging folder.
    bool prepare(BriskenError* error);
    QString stagingPath() const { return stagingPath_; }
    QString destinationPath() const { return destinationPath_; }

    // Checks the destination again and moves the staging folder in its place.
    bool commit(BriskenError* error);
    // Removes the staging folder (our own) and leaves the destination alone.
    void discard();

private:
    QString destinationPath_;
    QString stagingPath_;
};
