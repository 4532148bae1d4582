// The test support's printers: what a failing comparison of Qt values shows. No include brings
// them in here; every test program sees them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

namespace {

struct PrinterCase {
    std::string printed;
    std::string expected;
};

void expectPrinted(const std::vector<PrinterCase>& cases)
{
    for (const PrinterCase& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

}

TEST(TestPrinters, TextsShowTheirCharactersAndWhatCannotBeSeenEscaped)
{
    using testing::PrintToString;
    expectPrinted({
        {PrintToString(QString()), "null QString"},
        {PrintToString(QString(QLatin1String(""))), "\"\""},
        {PrintToString(QStringLiteral("Café 5 GHz")), "\"Caf\xC3\xA9 5 GHz\""},
        // A NUL inside a name, quotes, backslashes and line ends.
        {PrintToString(QString::fromUtf16(u"a\0b", 3)), "\"a\\0b\""},
        {PrintToString(QStringLiteral("say \"hi\"\\\n\t")), "\"say \\\"hi\\\"\\\\\\n\\t\""},
        {PrintToString(QString(QChar(0x1b))), "\"\\x1b\""},
        {PrintToString(QString(QChar(0x85))), "\"\\u0085\""},
        // A whole pair is one character; half a pair is shown as the unit it is.
        {PrintToString(QString::fromUcs4(U"\U0001F4F6")), "\"\xF0\x9F\x93\xB6\""},
        {PrintToString(QString(QChar(0xD800)) + QLatin1Char('x')), "\"\\ud800x\""},
    });
}

TEST(TestPrinters, BytesShowAsTextWithTheRestInHexAndLongArraysCut)
{
    using testing::PrintToString;
    QByteArray long_(2000, 'x');
    expectPrinted({
        {PrintToString(QByteArray()), "null QByteArray"},
        {PrintToString(QByteArray("PK\x03\x04\0\xff", 6)), "\"PK\\x03\\x04\\0\\xff\""},
        {PrintToString(long_), "\"" + std::string(1024, 'x') + "\"... (2000 bytes)"},
    });
}

TEST(TestPrinters, GeometryShowsEveryDigitThatTellsValuesApart)
{
    using testing::PrintToString;
    expectPrinted({
        {PrintToString(QPointF(4242.640687119285, -0.5)), "QPointF(4242.640687119285, -0.5)"},
        {PrintToString(QPointF(4242, 2828)), "QPointF(4242, 2828)"},
        {PrintToString(QRectF(0.1, 0.2, 0.30000000000000004, 3)), "QRectF(0.1, 0.2, 0.30000000000000004, 3)"},
    });
}

TEST(TestPrinters, ColoursShowWhatEqualityCompares)
{
    using testing::PrintToString;
    QColor fine;
    fine.setRgba64(QRgba64::fromRgba64(0xffff, 0x8000, 0, 0xffff));
    expectPrinted({
        {PrintToString(QColor()), "QColor(invalid)"},
        {PrintToString(QColor(255, 0, 0)), "QColor(#ff0000)"},
        {PrintToString(QColor(255, 0, 0, 128)), "QColor(#80ff0000)"},
        // Equal as names, different as colours.
        {PrintToString(QColor(255, 0, 0).toHsv()), "QColor(#ff0000 hsv)"},
        {PrintToString(fine), "QColor(#ff8000 rgba64 65535 32768 0 65535)"},
    });
}

TEST(TestPrinters, AFailingComparisonShowsBothTexts)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("7, -1"), QStringLiteral("6, +1")), "Which is: \"6, +1\"");
}
