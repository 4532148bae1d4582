// The main of the benchmarks of the program's widgets (bench/app/): the same private folders as
// BenchMain.cpp, with a QApplication so that widgets can be made, shown and painted.
#include "BenchRun.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!brisken_bench::preparePrivateHome(home))
        return 2;
    QApplication app(argc, argv);
    return brisken_bench::runBenchmarks(argc, argv);
}
