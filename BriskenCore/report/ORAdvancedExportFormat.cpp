/*
 * Walks the format once from left to right and appends either the character itself or the text of
 * a conversion. Numbers and texts are counted separately, so "%@ %f %@" takes text 0, number 0 and
 * text 1.
 */
#include "ORAdvancedExportFormat.h"

namespace ORAdvancedExportFormat {

QString stringWithFormat(const QString& format, const std::vector<double>& numbers, const QStringList& texts)
{
    QString result;
    size_t nextNumber = 0;
    qsizetype nextText = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= n) {
            result += c;
            continue;
        }
        const QChar next = format.at(i + 1);
        if (next == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (next == QLatin1Char('@')) {
            result += nextText < texts.size() ? texts.at(nextText) : QString();
            ++nextText;
            ++i;
        } else if (next == QLatin1Char('f')) {
            result += nextNumber < numbers.size() ? QString::number(numbers[nextNumber], 'f', 6) : QString();
            ++nextNumber;
            ++i;
        } else if (next == QLatin1Char('.') && i + 3 < n && format.at(i + 2).isDigit() && format.at(i + 3) == QLatin1Char('f')) {
            // Precision is a single digit: "%.2f" with 3.14159 gives "3.14", while "%.10f" fails
            // the test above, which wants the f right after one digit, and is copied unchanged.
            const int precision = format.at(i + 2).digitValue();
            result += nextNumber < numbers.size() ? QString::number(numbers[nextNumber], 'f', precision) : QString();
            ++nextNumber;
            i += 3;
        } else {
            result += c;
        }
    }
    return result;
}

}
