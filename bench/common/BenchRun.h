#pragma once

// What both benchmark mains do around their application object: the offscreen platform, a private
// home with its data and settings folders (so a run never touches the user's own files), and the
// run itself.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace brisken_bench {

// Call before the application object is made.
inline bool preparePrivateHome(const QTemporaryDir& home)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!home.isValid())
        return false;
    // The home folder too: the program keeps its project backups under Documents, which is found
    // from the home folder, and a benchmark's imports would otherwise fill the user's own.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCoreApplication::setApplicationName(QStringLiteral("Brisken"));
    return true;
}

inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace brisken_bench
