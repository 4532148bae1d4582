#include "AppDelegate.h"

#include "BriskenLocalization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
}

void AppDelegate::clearLog()
{
    const QString logPath = logFilePath();
    if (logPath.isNull()) {
        std::fprintf(stderr, "AppDelegate::clearLog no application-support folder\n");
        return;
    }
    const QString previousPath = logPath + QStringLiteral(".old");

    if (QFileInfo::exists(previousPath)) {
        QFile previous(previousPath);
        if (!previous.remove())
            std::fprintf(stderr, "AppDelegate::clearLog cannot remove %s: %s\n", qUtf8Printable(previousPath),
                         qUtf8Printable(previous.errorString()));
    }

    QFile log(logPath);
    if (!log.copy(previousPath))
        std::fprintf(stderr, "AppDelegate::clearLog cannot copy %s to %s: %s\n", qUtf8Printable(logPath),
                     qUtf8Printable(previousPath), qUtf8Printable(log.errorString()));

    // Emptied through a separate handle; standard error writes in append mode and so follows
    // the new end of the file.
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    if (std::FILE* truncated = std::fopen(QFile::encodeName(logPath).constData(), "w"))
        std::fclose(truncated);
    else
        std::fprintf(stderr, "AppDelegate::clearLog cannot empty %s: %s\n", qUtf8Printable(logPath),
                     std::strerror(errno));
}

void AppDelegate::applicationDidFinishLaunching()
{
    clearLog();
}
