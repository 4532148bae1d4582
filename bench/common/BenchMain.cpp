// The main of every benchmark that links the core library: an offscreen GUI application with
// private data and settings folders, so a run never touches the user's own files.
#include "BenchRun.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!brisken_bench::preparePrivateHome(home))
        return 2;
    QGuiApplication app(argc, argv);
    return brisken_bench::runBenchmarks(argc, argv);
}
