#pragma once

#include "BriskenError.h"

#include <QString>
#include <functional>

// Project containers are plain zip files (no password) whose entries are the contents of one
// folder, with paths relative to it.
//
// Writing never touches the target until the new archive is complete: it is built in a hidden
// temporary file beside the target, flushed to disk and then renamed over it, so a crash, a kill
// or a full disk leaves either the old file or the new one.
//
// Unpacking treats the archive as untrusted: entries whose path is absolute, climbs out of the
// target folder ("..") or is a symbolic link are refused, and the total size the entries declare
// (and the bytes actually written) may not pass a cap, so a small crafted file cannot fill the disk.
class BriskenZipArchive {
public:
    // Error codes (domain kBriskenErrorDomain).
    static constexpr qint64 kErrorOpen = 1;
    static constexpr qint64 kErrorWrite = 2;
    static constexpr qint64 kErrorUnsafeEntry = 3;
    static constexpr qint64 kErrorTooLarge = 4;
    static constexpr qint64 kErrorCanceled = 5;
    static constexpr qint64 kErrorRead = 6;

    // A generous cap for a survey: 16 maps of 12 megapixels as PNG and their PDFs fit many times.
    static constexpr qint64 kDefaultMaxUncompressedBytes = 8LL * 1024 * 1024 * 1024;

    using CancelCheck = std::function<bool()>;

    // Zips the contents of `folder` (files and folders, recursively; links are not followed and
    // are left out) into `zipPath`, replacing any file there atomically.
    static bool zipFolder(const QString& folder, const QString& zipPath, BriskenError* error);

    // Unpacks `zipPath` into `folder` (created when missing; existing files are overwritten).
    // `isCanceled` is polled between entries and between blocks of a large entry.
    static bool unzipToFolder(const QString& zipPath, const QString& folder, BriskenError* error,
                              const CancelCheck& isCanceled = {},
                              qint64 maxUncompressedBytes = kDefaultMaxUncompressedBytes);

    // Whether `entryName` is a relative path that stays inside the folder it is unpacked into.
    static bool isSafeEntryName(const QString& entryName);
};
