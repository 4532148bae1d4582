#include "ORAliasesCsv.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

// A project's aliases file takes its encoding from a byte-order mark, the ISO-2022-KR signature,
// or the first 512 bytes.
TEST(AliasesCsvProjectWindow, EncodingsAndSignatures)
{
    const QString alias = QStringLiteral("Café ünter");
    const QString line = QStringLiteral("0:1a:2b:3c:4d:5e,") + alias + QStringLiteral("\n");
    QStringEncoder utf16le(QStringEncoder::Utf16LE), utf16be(QStringEncoder::Utf16BE), utf32le(QStringEncoder::Utf32LE);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expectedAlias;
    };
    const Case cases[] = {
        {"utf-8", line.toUtf8(), alias},
        {"utf-8 bom", QByteArray("\xEF\xBB\xBF") + line.toUtf8(), alias},
        {"utf-16 le", QByteArray("\xFF\xFE", 2) + QByteArray(utf16le.encode(line)), alias},
        {"utf-16 be", QByteArray("\xFE\xFF", 2) + QByteArray(utf16be.encode(line)), alias},
        {"utf-32 le", QByteArray("\xFF\xFE\x00\x00", 4) + QByteArray(utf32le.encode(line)), alias},
        {"iso-2022-kr", QByteArray("\x1B$)C", 4) + QByteArray("0:1a:2b:3c:4d:5e,Lobby\n"), QStringLiteral("Lobby")},
        {"mac roman", QByteArray("0:1a:2b:3c:4d:5e,Caf\x8E \x9Fnter\n"), alias},
    };
    for (const Case& c : cases) {
        const auto records = ORAliasesCsv::read(c.bytes, ORAliasesCsv::Guess::ProjectWindow);
        ASSERT_TRUE(records) << c.name;
        ASSERT_EQ(records->size(), 1) << c.name;
        EXPECT_EQ(records->at(0).value(1), c.expectedAlias) << c.name;
    }
}

TEST(AliasesCsvProjectWindow, Utf8IsJudgedOnTheFirst512Bytes)
{
    // A three-byte character cut by the window still counts as UTF-8.
    QByteArray straddling(510, 'a');
    straddling += QStringLiteral("€,x\n").toUtf8();
    ASSERT_EQ(straddling.mid(510, 3), QByteArray("\xE2\x82\xAC"));
    auto text = ORAliasesCsv::decode(straddling, ORAliasesCsv::Guess::ProjectWindow);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QChar(0x20AC)));

    // A stray byte deep in the file does not make the whole file Mac OS Roman; the program-wide
    // reading, which looks at all of it, does.
    QByteArray late = QStringLiteral("00:11:22:33:44:55,Straße\n").toUtf8() + QByteArray(600, ' ') + QByteArray("\xFF\n");
    text = ORAliasesCsv::decode(late, ORAliasesCsv::Guess::ProjectWindow);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral("00:11:22:33:44:55,Straße")));
    const auto whole = ORAliasesCsv::decode(late);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->contains(QStringLiteral("Straße")));

    // Invalid UTF-8 inside the window is Mac OS Roman.
    text = ORAliasesCsv::decode(QByteArray("a,\x8E\n"), ORAliasesCsv::Guess::ProjectWindow);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("a,é\n"));
}
