/*
 * Process entry point: passes the arguments to briskenMain and returns its result.
 */
#include "shell/BriskenEntryPoint.h"

int main(int argc, char** argv)
{
    return briskenMain(argc, argv);
}
