#pragma once

// Readable failure messages for the Qt values these tests compare.
#include <gtest/gtest.h>

#include <QColor>
#include <QList>
#include <QString>

#include <ostream>
#include <string>

template <typename T>
std::string describeList(const QList<T>& values)
{
    std::string text = "[";
    for (qsizetype i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + ::testing::PrintToString(values[i]);
    return text + "]";
}

template <typename T>
void PrintTo(const QList<T>& values, std::ostream* out)
{
    *out << describeList(values);
}
