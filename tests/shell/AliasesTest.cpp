/*
 * Checks the alias list from its CSV format up to the preferences pane that edits it. The pane
 * tests act through the pane and then look at the global alias store, the table and the recorded
 * callbacks, so a change has to show in each place that depends on it. The store is shared by the
 * process and is emptied before every pane test. Import and export pass through the same CSV
 * reader and writer that the first two tests cover on their own, including text encodings and
 * quoting.
 */
#include "ShellFakes.h"

#include "BriskenAliasStore.h"
#include "BriskenDefaults.h"
#include "shell/BriskenPrefsAliasesPane.h"
#include "ORAliasesCsv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>

using namespace shell_test;

namespace {

// Returns a path without creating the file, so a test can also use it for a file that is meant to
// be missing.
QString tempFile(const QString& name)
{
    return brisken_test::makeTempFolder(QStringLiteral("aliases")) + QLatin1Char('/') + name;
}

// The assertion needs a function returning void, and it leaves only this helper: the calling test
// carries on after a failed open.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class Aliases : public ::testing::Test {
protected:
    // The store is emptied before the pane is built, so the pane starts with no rows. The
    // callbacks are replaced by recorders, and an error is kept by its title alone.
    void SetUp() override
    {
        freshDefaults();
        globalAliasesInit();
        globalAliasesRemoveAllItems();
        pane = std::make_unique<BriskenPrefsAliasesPane>();
        pane->showError = [this](const QString& title, const QString&) { errors << title; };
        pane->aliasesChanged = [this](bool show) { reports << show; };
    }
    std::unique_ptr<BriskenPrefsAliasesPane> pane;
    QStringList errors;
    // One entry for each reported change: true after adding or importing, false after editing or
    // forgetting.
    QList<bool> reports;
};

}

TEST(AliasesCsv, WritesEveryFieldQuotedWithQuotesDoubled)
{
    const QByteArray csv = ORAliasesCsv::write({{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Hall, \"east\"")}});
    // The inner quotes are doubled and the comma needs no escape, because the whole field is
    // quoted. Reading the bytes back must undo both.
    EXPECT_EQ(csv, QByteArray("\"00:11:22:33:44:55\",\"Hall, \"\"east\"\"\"\n"));
    const auto back = ORAliasesCsv::read(csv);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->at(0), (QStringList{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Hall, \"east\"")}));
}

TEST(AliasesCsv, ReadsTheEncodingsAndTrimsUnquotedFields)
{
    const QString alias = QStringLiteral("Café ünter");
    const QString line = QStringLiteral("00:11:22:33:44:55 , ") + alias + QStringLiteral("\r\n");
    // The encoders write no byte order mark by default, so the marks are put in front by hand
    // below.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QStringEncoder utf32(QStringEncoder::Utf32BE);
    // The marks with explicit lengths matter for UTF-32, whose mark begins with zero bytes that
    // would end a C string. The last input has no mark, and its bytes 8E and 9F are not valid
    // UTF-8 where they stand, so the reader has to fall back to Mac OS Roman to get é and ü.
    const QByteArray inputs[] = {
        line.toUtf8(),
        QByteArray("\xEF\xBB\xBF") + line.toUtf8(),
        QByteArray("\xFF\xFE", 2) + QByteArray(utf16.encode(line)),
        QByteArray("\x00\x00\xFE\xFF", 4) + QByteArray(utf32.encode(line)),
        QByteArray("00:11:22:33:44:55 , Caf\x8E \x9Fnter\r\n"), // Mac OS Roman
    };
    for (const QByteArray& bytes : inputs) {
        const auto records = ORAliasesCsv::read(bytes);
        ASSERT_TRUE(records) << bytes.toHex().constData();
        ASSERT_EQ(records->size(), 1);
        EXPECT_EQ(records->at(0), (QStringList{QStringLiteral("00:11:22:33:44:55"), alias})) << bytes.toHex().constData();
    }
    // An unclosed quote or a zero byte rejects the whole input, and no partial list is returned.
    EXPECT_FALSE(ORAliasesCsv::read(QByteArray("\"open quote,x\n")).has_value());
    EXPECT_FALSE(ORAliasesCsv::read(QByteArray("a\0b", 3)).has_value());
    // The blank line gives no record, so four lines yield three. Records may differ in length:
    // three fields, one and two.
    const auto multi = ORAliasesCsv::read(QByteArray("a,b,c\n\nd\n\"x\",\"\"\n"));
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->size(), 3);
    EXPECT_EQ(multi->at(2), (QStringList{QStringLiteral("x"), QString()}));
}

TEST_F(Aliases, AddNormalisesTheBssidAndRefusesBadInput)
{
    // Each part is padded and put in upper case before it is used as the key, so a:b:c:d:e:f is
    // found as 0A:0B:0C:0D:0E:0F.
    EXPECT_EQ(pane->addAlias(QStringLiteral("a:b:c:d:e:f"), QStringLiteral("Lobby")), BriskenPrefsAliasesPane::AddResult::Added);
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("0A:0B:0C:0D:0E:0F")), QStringLiteral("Lobby"));
    EXPECT_EQ(pane->addAlias(QStringLiteral("not a bssid"), QStringLiteral("x")), BriskenPrefsAliasesPane::AddResult::BadBSSID);
    EXPECT_EQ(pane->addAlias(QStringLiteral("00:11:22:33:44:55"), QString()), BriskenPrefsAliasesPane::AddResult::EmptyAlias);
    // The two refused calls must not report a change, which leaves the single entry from the
    // first.
    EXPECT_EQ(reports, QList<bool>{true});
    EXPECT_EQ(pane->tableViewPrefsAliases->rowCount(), 1);
    EXPECT_TRUE(pane->buttonPrefsAliasesExport->isEnabled());
}

TEST_F(Aliases, EditingABssidOntoATakenOneChangesNothing)
{
    pane->addAlias(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("one"));
    pane->addAlias(QStringLiteral("00:00:00:00:00:02"), QStringLiteral("two"));
    // Drops the two reports made by adding, so that the final check sees the edits alone.
    reports.clear();
    // Column 0 holds the BSSID and column 1 the alias. Accepting this edit would merge two entries
    // and lose one alias.
    EXPECT_FALSE(pane->editRow(0, 0, QStringLiteral("00:00:00:00:00:02")));
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("00:00:00:00:00:01")), QStringLiteral("one"));
    EXPECT_TRUE(pane->editRow(0, 0, QStringLiteral("00:00:00:00:00:03")));
    // Changing a BSSID moves the alias: the old key has to go, or the access point would be listed
    // twice.
    EXPECT_TRUE(globalAliasesValueForKey(QStringLiteral("00:00:00:00:00:01")).isNull());
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("00:00:00:00:00:03")), QStringLiteral("one"));
    EXPECT_FALSE(pane->editRow(0, 1, QString())); // an empty alias changes nothing
    EXPECT_TRUE(pane->editRow(0, 1, QStringLiteral("uno")));
    // Of the four edits two were accepted, and only those are reported.
    EXPECT_EQ(reports, (QList<bool>{false, false}));
}

TEST_F(Aliases, ImportAndExportRoundTrip)
{
    const QString in = tempFile(QStringLiteral("in.csv"));
    writeBytes(in, QByteArray("BSSID,Alias\n"
                              "aa:bb:cc:dd:ee:ff,\"Hall, \"\"east\"\"\"\n"
                              "00:11:22:33:44:55,\n"
                              "short\n"
                              "01:02:03:04:05:06,") + QByteArray(40, 'x') + "\n");
    ASSERT_TRUE(pane->importAliasesFromFile(in));
    // Five lines give three entries. The header and the line with a single field are skipped,
    // while the line that ends right after its comma is kept.
    EXPECT_EQ(globalAliasesCount(), 3); // the header's first field is no BSSID
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("AA:BB:CC:DD:EE:FF")), QStringLiteral("Hall, \"east\""));
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("00:11:22:33:44:55")), QString(""));
    // An alias of 40 characters is cut to 31 and an ellipsis, 32 in all.
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("01:02:03:04:05:06")), QString(31, QLatin1Char('x')) + QStringLiteral("…"));
    // One report covers the whole file, however many entries it brings.
    EXPECT_EQ(reports, QList<bool>{true});

    const QString out = tempFile(QStringLiteral("out.csv"));
    ASSERT_TRUE(pane->exportAliasesToFile(out));
    const auto exported = globalAliasesCopy();
    // With the store emptied, a match afterwards can come only from the file. It also shows that
    // the shortened alias, already 32 characters long, is not cut a second time.
    globalAliasesRemoveAllItems();
    ASSERT_TRUE(pane->importAliasesFromFile(out));
    EXPECT_EQ(globalAliasesCopy(), exported);
}

TEST_F(Aliases, UnreadableImportsAndUnwritableExportsSayWhy)
{
    EXPECT_FALSE(pane->importAliasesFromFile(tempFile(QStringLiteral("missing.csv"))));
    EXPECT_FALSE(pane->exportAliasesToFile(QStringLiteral("/nonexistent-folder/out.csv")));
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Couldn't import aliases"), QStringLiteral("Couldn't export aliases")}));
    // A failed import must leave no entries behind.
    EXPECT_EQ(globalAliasesCount(), 0);
}

TEST_F(Aliases, ForgetAllEmptiesTheStoreAndDisablesExport)
{
    pane->addAlias(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("one"));
    // A refusal at the confirmation has to leave the store as it was.
    pane->confirmForgetAll = [] { return false; };
    pane->onButtonPrefsAliasesForgetAll();
    EXPECT_EQ(globalAliasesCount(), 1);
    pane->confirmForgetAll = [] { return true; };
    pane->onButtonPrefsAliasesForgetAll();
    EXPECT_EQ(globalAliasesCount(), 0);
    EXPECT_FALSE(pane->buttonPrefsAliasesExport->isEnabled());
    EXPECT_FALSE(pane->buttonPrefsAliasesForgetAll->isEnabled());
    EXPECT_EQ(reports.last(), false);
}

TEST_F(Aliases, AClickOnAColumnTitleSortsAndEditsStillReachTheirRow)
{
    // The aliases are in neither alphabetical direction when listed by BSSID, so each sort gives a
    // visibly different order. Sorting by character code would put apple last, after Mango and
    // Zebra.
    pane->addAlias(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("Zebra"));
    pane->addAlias(QStringLiteral("00:00:00:00:00:02"), QStringLiteral("apple"));
    pane->addAlias(QStringLiteral("00:00:00:00:00:03"), QStringLiteral("Mango"));
    pane->resize(600, 400);
    // The header needs a real layout before section positions can be used for mouse clicks.
    pane->show();
    QTableWidget* table = pane->tableViewPrefsAliases;
    QHeaderView* header = table->horizontalHeader();
    const auto shown = [&](int column) {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, column)->text();
        return texts;
    };
    const auto clickTitle = [&](int column) {
        // Aims at the middle of the title, away from the section edges where a press would start
        // resizing the column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    };
    // BSSID order at first; the alias column's title sorts by alias, without regard to case.
    EXPECT_EQ(shown(1), (QStringList{"Zebra", "apple", "Mango"}));
    clickTitle(1);
    EXPECT_EQ(shown(1), (QStringList{"apple", "Mango", "Zebra"}));
    // A second click on the same title reverses the order, while a click on another title starts
    // ascending again.
    clickTitle(1);
    EXPECT_EQ(shown(1), (QStringList{"Zebra", "Mango", "apple"}));
    clickTitle(0);
    EXPECT_EQ(shown(0), (QStringList{"00:00:00:00:00:01", "00:00:00:00:00:02", "00:00:00:00:00:03"}));
    clickTitle(0);
    EXPECT_EQ(shown(0), (QStringList{"00:00:00:00:00:03", "00:00:00:00:00:02", "00:00:00:00:00:01"}));

    // An edit in the sorted table changes the alias of the BSSID shown in that row.
    clickTitle(1);  // by alias, ascending: apple, Mango, Zebra
    // Makes sure the row about to be edited holds the BSSID ending in 03. In BSSID order that row
    // would hold 02, so an edit that used the row number as a position in the store would rename
    // the wrong entry.
    ASSERT_EQ(table->item(1, 0)->text(), QStringLiteral("00:00:00:00:00:03"));
    table->item(1, 1)->setText(QStringLiteral("Melon"));
    // Turns the event loop until the store has the new alias, so the check does not depend on the
    // edit being handled at once.
    ASSERT_TRUE(brisken_test::turnEventsUntil(
        [&] { return globalAliasesValueForKey(QStringLiteral("00:00:00:00:00:03")) == QStringLiteral("Melon"); }));
    EXPECT_EQ(globalAliasesValueForKey(QStringLiteral("00:00:00:00:00:01")), QStringLiteral("Zebra"));
    EXPECT_EQ(shown(1), (QStringList{"apple", "Melon", "Zebra"}));
}

TEST_F(Aliases, TheHelpButtonOpensOnlyAConfiguredWebPage)
{
    QList<QUrl> opened;
    struct Case {
        const char* setting;
        const char* expected;  // empty: no button
    };
    // The page name is joined with exactly one slash whether or not the setting ends in one. Only
    // http and https addresses produce a button; other schemes and text that is no address do not.
    const Case cases[] = {
        {"", ""},
        {"https://help.example.org/brisken", "https://help.example.org/brisken/renaming-access-points"},
        {"http://intranet.example/docs/", "http://intranet.example/docs/renaming-access-points"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"not a url at all", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Written before the pane below is created, so that each pane starts with the setting of
        // its own case.
        BriskenDefaults::standard().setValue(QStringLiteral("BriskenHelpURL"), QString::fromLatin1(c.setting));
        BriskenPrefsAliasesPane fresh;
        // Records the address instead of opening a browser during the test.
        fresh.openUrl = [&opened](const QUrl& url) { opened << url; };
        // A child widget counts as visible only while its window is shown, so without this the
        // button would look hidden in every case.
        fresh.show();
        const bool offered = *c.expected != '\0';
        EXPECT_EQ(fresh.buttonPrefsAliasesHelp->isVisible(), offered) << c.setting;
        if (!offered)
            continue;
        QTest::mouseClick(fresh.buttonPrefsAliasesHelp, Qt::LeftButton);
        EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.expected))}) << c.setting;
    }
}
