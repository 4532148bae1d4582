#pragma once

// After a failed run, the command that runs the same tests again in the same order: the shard's
// place (from ctest's environment), the program and its shuffle seed. Plain C++, for every main.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace brisken_test {

class RepeatNote : public ::testing::EmptyTestEventListener {
public:
    explicit RepeatNote(std::string program) : program_(std::move(program)) { }

    void OnTestProgramEnd(const ::testing::UnitTest& unitTest) override
    {
        if (unitTest.Passed())
            return;
        std::string shard;
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
            if (const char* value = std::getenv(name))
                shard += std::string(name) + '=' + value + ' ';
        }
        const std::string order = ::testing::GTEST_FLAG(shuffle)
            ? " --gtest_shuffle --gtest_random_seed=" + std::to_string(unitTest.random_seed())
            : std::string();
        std::printf("To run these tests again in this order: %s%s%s\n", shard.c_str(), program_.c_str(), order.c_str());
        std::fflush(stdout);
    }

private:
    std::string program_;
};

// Adds the note to the run's listeners; call after InitGoogleTest.
inline void addRepeatNote(const char* program)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new RepeatNote(program ? program : "<test program>"));
}

}
