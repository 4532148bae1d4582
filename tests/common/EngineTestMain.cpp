// The main of the engine's own tests: no Qt, the engine stands alone.
#include "RepeatNote.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    brisken_test::addRepeatNote(argv[0]);
    return RUN_ALL_TESTS();
}
