#pragma once

// Readable failure messages for the Qt values these tests compare.
#include <gtest/gtest.h>

#include <QColor>
#include <QList>
#include <QString>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out)
{
    if (text.isNull())
        *out << "(null QString)";
    else
        *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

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
