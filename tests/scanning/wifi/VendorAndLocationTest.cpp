/*
 * Checks how a BSSID turns into a vendor name and how location authorization changes reach a
 * listener. The lookup tests write small property lists to temporary folders and query them
 * through the translator. The generator test goes one step further back: it writes a CSV extract,
 * runs the real executable on it and reads the result with the same translator, so both ends of
 * the table format are checked together. The location test works on a process-wide manager, so the
 * delegate it sets has to be cleared again before the test returns.
 */
#include "DeviceMacToVendorsTranslator.h"
#include "ORBriskenLocationManager.h"

#include "TestSupport.h"
#include "OptionalInputs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace {

QString writeTable(const QString& body)
{
    // The folder has to exist before the file is opened, since QFile creates the file but not its
    // parent folders.
    const QString path = brisken_test::makeTempFolder(QStringLiteral("vendors")) + QStringLiteral("/vendors.db");
    QFile file(path);
    // An ASSERT_ macro cannot be used here because it returns without a value, so a failed open is
    // recorded and the function carries on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<plist version=\"1.0\">%1</plist>\n")
                   .arg(body)
                   .toUtf8());
    // The QFile is destroyed on return, which flushes and closes it, so the caller can read the
    // complete table at once.
    return path;
}

TEST(VendorLookUp, KeyNormalisationAndAnswers)
{
    // The keys are stored in upper case with parts padded to two digits, and a lookup has to
    // arrive at the same form. For example, a:1b:2c:33:44:55 keeps its first three parts, pads a
    // to 0a and becomes 0A:1B:2C. A part that is already longer stays whole, so abc:1:2 becomes
    // ABC:01:02. The line breaks around the second name must be trimmed from the answer.
    const auto translator = DeviceMacToVendorsTranslator::translatorWithFile(writeTable(QStringLiteral(
        "<dict><key>0A:1B:2C</key><string>Padded Maker</string>"
        "<key>AA:BB:CC</key><string>\nBroken Lines Ltd\n\r</string>"
        "<key>ABC:01:02</key><string>Long Part</string></dict>")));
    ASSERT_TRUE(translator->hasDictionary());

    struct Case {
        QString bssid;
        // Holds a string when a name is found or when the BSSID has fewer than three parts, and
        // nothing when three parts form a key that the table lacks.
        std::optional<QString> vendor;
    };
    const Case cases[] = {
        {QStringLiteral("a:1b:2c:33:44:55"), QStringLiteral("Padded Maker")},
        {QStringLiteral("0a:1b:2c:33:44:55"), QStringLiteral("Padded Maker")},
        {QStringLiteral("aa:bb:cc:00:00:01"), QStringLiteral("Broken Lines Ltd")},
        {QStringLiteral("abc:1:2"), QStringLiteral("Long Part")},
        {QStringLiteral("AA:BB"), QStringLiteral("")},
        {QString(), QStringLiteral("")},
        {QStringLiteral("12:34:56:78:9A:BC"), std::nullopt},
        {QStringLiteral("::"), std::nullopt}, // three empty parts give the key 0:0:0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translator->vendorNameFromNetworkBSSID(c.bssid), c.vendor) << qPrintable(c.bssid);
        // The short name is expected to equal the full one for these rows, including the rows
        // without a vendor.
        EXPECT_EQ(translator->shortVendorNameFromNetworkBSSID(c.bssid), c.vendor) << qPrintable(c.bssid);
    }
    EXPECT_EQ(DeviceMacToVendorsTranslator::keyForBSSID(QStringLiteral("::")), QStringLiteral("0:0:0"));
}

TEST(VendorLookUp, UnusableTablesAnswerNothing)
{
    const QString missing = brisken_test::testHome() + QStringLiteral("/no-such-table.db");
    // This one is a well-formed property list, but its root is an array, so there is nothing to
    // look keys up in.
    const QString notADictionary = writeTable(QStringLiteral("<array><string>x</string></array>"));
    const QString garbage = brisken_test::makeTempFolder(QStringLiteral("garbage")) + QStringLiteral("/vendors.db");
    {
        // The inner scope closes the file, so the bytes are on disk before a translator opens it.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first bytes announce a binary property list, but what follows is not one, so the
        // load fails after the format has been recognised or guessed.
        f.write("bplist00\xff\xff\xff garbage");
    }
    for (const QString& path : {missing, notADictionary, garbage}) {
        DeviceMacToVendorsTranslator translator(path);
        EXPECT_FALSE(translator.hasDictionary()) << qPrintable(path);
        EXPECT_FALSE(translator.vendorNameFromNetworkBSSID(QStringLiteral("0A:1B:2C:33:44:55")).has_value());
        // A BSSID of two parts still gets a value here, so the answer for short input does not
        // depend on having a dictionary.
        EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QStringLiteral("0A:1B")), std::optional<QString>(QStringLiteral("")));
    }
}

TEST(VendorLookUp, ShippedTableIsGeneratedFromTheRegistry)
{
    DeviceMacToVendorsTranslator translator(DeviceMacToVendorsTranslator::defaultTablePath());
    // Asserted before the skip below, because the table has to load even on a machine where it was
    // generated without a registry.
    ASSERT_TRUE(translator.hasDictionary());
    if (!QFile::exists(QStringLiteral("/usr/share/ieee-data/oui.csv")))
        BRISKEN_SKIP_WITHOUT_INPUT("the registry (ieee-data) is not installed; the table is empty");
    // A lower bound rather than an exact count, since the number of entries follows whichever
    // registry is installed.
    EXPECT_GT(translator.count(), 20000);
    EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QStringLiteral("00:22:72:01:02:03")),
              std::optional<QString>(QStringLiteral("American Micro-Fuel Device Corp.")));
    // A quoted name with a comma inside it.
    EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QStringLiteral("94:dc:4e:00:00:00")),
              std::optional<QString>(QStringLiteral("AEV, spol. s r. o.")));
}

// Keeps each notification in order of arrival, together with the manager that sent it. It stores
// the bare pointer and owns nothing.
class RecordingListener : public ORBriskenLocationManagerDelagate {
public:
    void locationManagerDidChangeAuthorizationStatus(ORBriskenLocationManager* manager, qint32 status) override
    {
        calls.push_back({manager, status});
    }
    std::vector<std::pair<ORBriskenLocationManager*, qint32>> calls;
};

TEST(LocationAuthorization, AlwaysAuthorizedAndOnlyOwnChangesReachTheListener)
{
    ORBriskenLocationManager& manager = ORBriskenLocationManager::sharedManager();
    // Both calls must give the same object, otherwise a delegate set through one reference would
    // not hear changes reported through the other.
    EXPECT_EQ(&manager, &ORBriskenLocationManager::sharedManager());
    EXPECT_EQ(manager.authorizationStatus(), 3);
    EXPECT_EQ(manager.requestAutorization(), 3);

    RecordingListener first, second;
    manager.setLocationDelegate(&first);
    manager.locationManagerDidChangeAuthorization(manager.sourceToken());
    // A change is matched by the address of its source. The address of this local differs from the
    // manager's token, so the second call must leave the listener's count at 1.
    int foreign = 0;
    manager.locationManagerDidChangeAuthorization(&foreign);
    // Stops the test if the list is empty, as the next two lines read its first element.
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].first, &manager);
    EXPECT_EQ(first.calls[0].second, 3);

    // Setting a delegate replaces the previous one: the next change goes to the second listener
    // and the first stays at one call.
    manager.setLocationDelegate(&second);
    manager.locationManagerDidChangeAuthorization(manager.sourceToken());
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
    // The manager outlives this test while both listeners are locals, so the pointer must be
    // cleared before they go out of scope.
    manager.setLocationDelegate(nullptr);
    manager.locationManagerDidChangeAuthorization(manager.sourceToken()); // no listener: nothing happens
}

} // namespace

namespace {

// The generator that builds the shipped table, run on a registry extract written here.
TEST(VendorTableGenerator, ReadsQuotedFieldsAndKeepsOnlyOUIAssignments)
{
    // The generator is built with the core library, so it is there wherever the build folder lies.
    const QString generator = brisken_test::buildTreeFile(QStringLiteral("tools/vendorgen/brisken_vendorgen"));
    ASSERT_FALSE(generator.isEmpty()) << "the build has no tools/vendorgen/brisken_vendorgen";
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("vendorgen"));
    QFile csv(folder + QStringLiteral("/oui.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The records use CRLF endings, and the address in the second one contains a line break inside
    // quotes, so splitting the text at line ends would tear that record in two.
    csv.write("Registry,Assignment,Organization Name,Organization Address\r\n"
              "MA-L,00A0B1,Plain Co,1 Main St\r\n"
              "MA-L,0A0B0C,\"Quoted, Name Ltd\",\"Unit 4,\nSecond line\"\r\n"
              "MA-M,1122334,Medium Block,x\r\n"
              "MA-L,00A0B1,Duplicate Later,x\r\n"
              "MA-L,ZZZZZZ,Not Hex,x\r\n"
              "MA-L,abcdef,  Lower Hex  ,x\r\n"
              "MA-L,112233,\"He said \"\"hi\"\" Inc\",x\r\n"
              "MA-L,445566,,x\r\n");
    // The generator is another process and sees only what has been written out, so the file is
    // closed before it starts.
    csv.close();
    const QString table = folder + QStringLiteral("/vendors.db");
    // Waits for the generator to finish. A program that cannot start or crashes gives a negative
    // result, so 0 also shows that it ran.
    ASSERT_EQ(QProcess::execute(generator, {csv.fileName(), table}), 0);

    DeviceMacToVendorsTranslator translator(table);
    ASSERT_TRUE(translator.hasDictionary());
    // Eight records go in and four stay. The MA-M block, the later duplicate of 00A0B1, the
    // assignment that is not hexadecimal and the record without a name are dropped.
    EXPECT_EQ(translator.count(), 4);
    // The fifth address, 11:22:33:40:00:01, lies inside the dropped block 1122334. The lookup uses
    // three bytes, so it answers with the holder of 112233. The first row shows that the earlier
    // of two records for one assignment wins.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"00:a0:b1:00:00:01", QStringLiteral("Plain Co")},
        {"0a:0b:0c:00:00:01", QStringLiteral("Quoted, Name Ltd")},
        {"ab:cd:ef:00:00:01", QStringLiteral("Lower Hex")},
        {"11:22:33:00:00:01", QStringLiteral("He said \"hi\" Inc")},
        {"11:22:33:40:00:01", QStringLiteral("He said \"hi\" Inc")},
        {"44:55:66:00:00:01", std::nullopt},
    };
    for (const auto& [bssid, vendor] : cases)
        EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QLatin1String(bssid)), vendor) << bssid;

    // Without a registry the table is empty, not missing.
    const QString empty = folder + QStringLiteral("/empty.db");
    // The input path names a file that was not created, and the generator still has to exit with 0
    // and write a loadable table.
    ASSERT_EQ(QProcess::execute(generator, {folder + QStringLiteral("/none.csv"), empty}), 0);
    DeviceMacToVendorsTranslator emptyTranslator(empty);
    EXPECT_TRUE(emptyTranslator.hasDictionary());
    EXPECT_EQ(emptyTranslator.count(), 0);
}

} // namespace
