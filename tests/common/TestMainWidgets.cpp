// The main of the GUI test programs: the same as TestMain.cpp, with a QApplication. Defined here
// rather than on the command line, so that the test library and the test programs are compiled
// with the same flags and can share one precompiled header.
#define BRISKEN_TEST_WIDGETS 1
#include "TestMain.cpp"
