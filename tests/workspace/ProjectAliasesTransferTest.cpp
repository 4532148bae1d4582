/*
 * Checks how a project's BSSID aliases are imported from CSV files, exported to them and overlaid
 * with the program-wide ones. Each case gets a fresh AliasesProbe, whose hooks hand the transfer a
 * project and count its change notices, while a scripted presenter collects the alerts. Imports
 * run on real files written byte for byte, and the results are read back from the project's alias
 * dictionary. The alert presenter and the program-wide aliases are shared by the whole program, so
 * they are set up and cleared around the tests.
 */
#include "workspace/BriskenProjectAliasesTransfer.h"

#include "BriskenAlert.h"
#include "TestSupport.h"

#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenAliasStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace {

// The hooks capture `this`, so a probe must stay where it was built and not be copied or moved.
struct AliasesProbe {
    BriskenSurveyProjectDataPtr project = BriskenSurveyProjectData::create();
    int marks = 0;
    int refreshes = 0;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts = std::make_shared<BriskenScriptedAlertPresenter>();
    BriskenProjectAliasesTransfer transfer;

    AliasesProbe()
    {
        // The presenter is shared, so with several probes alive the alerts go to the one built
        // last. Tests that count alerts rely on this.
        BriskenAlertPresenter::setShared(alerts);
        BriskenProjectAliasesTransfer::Hooks hooks;
        hooks.project = [this] { return project; };
        hooks.markChanged = [this] { ++marks; };
        hooks.aliasesChanged = [this] { ++refreshes; };
        transfer.setHooks(hooks);
    }
    ~AliasesProbe() { BriskenAlertPresenter::setShared(nullptr); }

    // A project without a dictionary reads as an empty map, so callers need not tell the two
    // apart.
    QVariantMap aliases() const { return project->aliasDictionary().value_or(QVariantMap()); }
};

// Opened without text mode, so byte order marks and line ends reach the file exactly as given. If
// the file cannot be opened, the path is still returned and the import that follows fails.
QString aliasesFixture(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("project-aliases"))).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

}

// One file per case: what the project holds after importing it.
TEST(ProjectAliasesTransfer, ImportReadsEveryEncodingAndSkipsBadBSSIDs)
{
    const QString café = QStringLiteral("Café");
    // These encoders write no byte order mark by default, so the cases put one in front by hand.
    QStringEncoder utf16le(QStringEncoder::Utf16LE), utf16be(QStringEncoder::Utf16BE), utf32be(QStringEncoder::Utf32BE);
    // The short, lower-case address also tests normalising: "0:1a:..." must be stored as
    // "00:1A:...".
    const QString plain = QStringLiteral("\"0:1a:2b:3c:4d:5e\",\"Café\"\n");
    const QString forty(40, QLatin1Char('x'));
    struct Case {
        const char* name;
        QByteArray bytes;
        QVariantMap expected;
    };
    const QVariantMap lobby {{QStringLiteral("00:1A:2B:3C:4D:5E"), café}};
    // Marks with zero bytes need an explicit length, or the C string would end at the first one.
    // The lone byte 8E is not valid UTF-8, so that file has to be read as Mac Roman, where it is
    // é. In the Korean file the bytes 0E and 0F switch the two-byte set on and off around one
    // character. The 40-character alias is cut to 31 plus an ellipsis, 32 in all. An empty alias
    // is kept as an entry, not skipped.
    const Case cases[] = {
        {"utf8.csv", plain.toUtf8(), lobby},
        {"utf8-bom.csv", QByteArray("\xEF\xBB\xBF") + plain.toUtf8(), lobby},
        {"utf16le.csv", QByteArray("\xFF\xFE", 2) + QByteArray(utf16le.encode(plain)), lobby},
        {"utf16be.csv", QByteArray("\xFE\xFF", 2) + QByteArray(utf16be.encode(plain)), lobby},
        {"utf32be.csv", QByteArray("\x00\x00\xFE\xFF", 4) + QByteArray(utf32be.encode(plain)), lobby},
        {"macroman.csv", QByteArray("0:1a:2b:3c:4d:5e,Caf\x8E\n"), lobby},
        {"iso2022kr.csv", QByteArray("\x1B$)C", 4) + QByteArray("00:1A:2B:3C:4D:5E,\x0E\x30\x21\x0F\n"),
         {{QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("가")}}},
        {"quotes.csv", QByteArray("\"00:11:22:33:44:55\",\"Hall \"\"east\"\"\"\n"),
         {{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Hall \"east\"")}}},
        // Five parts, and 17 characters of junk without lower case: neither is a BSSID.
        {"junk.csv", QByteArray("00:11:22:33:44,five\nXXXXXXXXXXXXXXXXX,junk\n00:11:22:33:44:55,ok\n"),
         {{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("ok")}}},
        {"long.csv", QByteArray("00:11:22:33:44:55,") + forty.toUtf8() + "\n",
         {{QStringLiteral("00:11:22:33:44:55"), QString(31, QLatin1Char('x')) + QChar(0x2026)}}},
        {"empty-alias.csv", QByteArray("00:11:22:33:44:55,\"\"\n"), {{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("")}}},
    };
    for (const Case& c : cases) {
        AliasesProbe probe;
        ASSERT_TRUE(probe.transfer.importFromFile(aliasesFixture(QString::fromLatin1(c.name), c.bytes))) << c.name;
        EXPECT_EQ(probe.aliases(), c.expected) << c.name;
        // One notice per file, not per line, and skipped lines raise no alert: the junk file has
        // three lines, one good.
        EXPECT_EQ(probe.marks, 1) << c.name;
        EXPECT_TRUE(probe.alerts->shownAlerts().empty()) << c.name;
    }
}

TEST(ProjectAliasesTransfer, EmptyAndUnreadableFilesChangeNothing)
{
    // The second file names the BSSID that already has an alias but gives no second field. That
    // must not clear "Kept", and having nothing to import still counts as success.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("only-one-field\n00:11:22:33:44:55\n")}) {
        AliasesProbe probe;
        probe.project->setAliasForBSSID(QStringLiteral("Kept"), QStringLiteral("00:11:22:33:44:55"));
        EXPECT_TRUE(probe.transfer.importFromFile(aliasesFixture(QStringLiteral("nothing.csv"), bytes)));
        EXPECT_EQ(probe.aliases().value(QStringLiteral("00:11:22:33:44:55")).toString(), QStringLiteral("Kept"));
        EXPECT_EQ(probe.marks, 0);
        EXPECT_EQ(probe.refreshes, 0);
    }
    AliasesProbe probe;
    // An unclosed quote fails the whole file, and so does a missing file. Each raises one alert,
    // hence the two below.
    EXPECT_FALSE(probe.transfer.importFromFile(aliasesFixture(QStringLiteral("open.csv"), QByteArray("\"never closed,x\n"))));
    EXPECT_FALSE(probe.transfer.importFromFile(QStringLiteral("/nonexistent/aliases.csv")));
    ASSERT_EQ(probe.alerts->shownAlerts().size(), 2u);
    EXPECT_EQ(probe.alerts->shownAlerts().front().messageText, QStringLiteral("Couldn't import aliases"));
    EXPECT_EQ(probe.alerts->shownAlerts().front().style, BriskenAlertStyle::Critical);
    EXPECT_EQ(probe.marks, 0);
}

TEST(ProjectAliasesTransfer, ExportThenImportKeepsTheAliasesAndFailuresAreReported)
{
    AliasesProbe source;
    // The comma and the quotes only survive if the field is quoted and its inner quotes are
    // doubled.
    source.project->setAliasForBSSID(QStringLiteral("Hall, \"east\""), QStringLiteral("00:11:22:33:44:55"));
    source.project->setAliasForBSSID(QStringLiteral("<img src=x>"), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    source.project->setAliasForBSSID(QStringLiteral(""), QStringLiteral("00:00:00:00:00:09"));
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("project-aliases"))).filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(source.transfer.exportToFile(path));
    // The entries were added in another order, so this also fixes sorting by BSSID. An empty alias
    // is written as "" and not left out.
    EXPECT_TRUE(brisken_test::readAll(path).startsWith(QByteArray("\"00:00:00:00:00:09\",\"\"\n\"00:11:22:33:44:55\",\"Hall, \"\"east\"\"\"\n")));

    AliasesProbe target;
    ASSERT_TRUE(target.transfer.importFromFile(path));
    // The third entry, which the prefix check above does not reach, is covered by this comparison.
    EXPECT_EQ(target.aliases(), source.aliases());

    // The panel's answer goes to the file; a folder that cannot be written says so.
    AliasesProbe failing;
    failing.project->setAliasForBSSID(QStringLiteral("x"), QStringLiteral("00:11:22:33:44:55"));
    // Replaces the hooks set by the probe's constructor. The chooser answers with a path at once,
    // so no file panel opens.
    BriskenProjectAliasesTransfer::Hooks hooks;
    hooks.project = [&failing] { return failing.project; };
    hooks.chooseExportFile = [](QWidget*, const QString&) { return QStringLiteral("/nonexistent-folder/out.csv"); };
    failing.transfer.setHooks(hooks);
    EXPECT_FALSE(failing.transfer.exportProjectAliases(nullptr));
    ASSERT_EQ(failing.alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(failing.alerts->shownAlerts().front().messageText, QStringLiteral("Couldn't export aliases"));
}

TEST(ProjectAliasesTransfer, ProgramWideAliasesApplyOverTheProjects)
{
    brisken_test::testHome();
    globalAliasesInit();
    // The program-wide store outlives a test, so it is emptied here and again at the end to keep
    // entries from leaking in or out.
    globalAliasesRemoveAllItems();
    AliasesProbe probe;
    // With no program-wide aliases there is nothing to apply: the answer is false and the project
    // is not marked as changed.
    EXPECT_FALSE(probe.transfer.applyGlobalAliasesToCurrentProject());
    EXPECT_EQ(probe.marks, 0);
    probe.project->setAliasForBSSID(QStringLiteral("old"), QStringLiteral("00:11:22:33:44:55"));
    probe.project->setAliasForBSSID(QStringLiteral("other"), QStringLiteral("00:11:22:33:44:66"));
    globalAliasesSetValueForKey(QStringLiteral("new"), QStringLiteral("00:11:22:33:44:55"));
    EXPECT_TRUE(probe.transfer.applyGlobalAliasesToCurrentProject());
    // Only the address present in both places takes the new alias; the one ending in 66 has no
    // program-wide entry and keeps "other".
    EXPECT_EQ(probe.aliases(), (QVariantMap{{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("new")},
                                            {QStringLiteral("00:11:22:33:44:66"), QStringLiteral("other")}}));
    // Still one of each, as the first call, which applied nothing, added none.
    EXPECT_EQ(probe.marks, 1);
    EXPECT_EQ(probe.refreshes, 1);
    globalAliasesRemoveAllItems();
}
