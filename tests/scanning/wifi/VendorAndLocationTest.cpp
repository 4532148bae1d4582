#include "DeviceMacToVendorsTranslator.h"
#include "ORBriskenLocationManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QString writeTable(const QString& body)
{
    const QString path = brisken_test::makeTempFolder(QStringLiteral("vendors")) + QStringLiteral("/vendors.db");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\">%1</plist>\n")
                   .arg(body)
                   .toUtf8());
    return path;
}

TEST(VendorLookUp, KeyNormalisationAndAnswers)
{
    const auto translator = DeviceMacToVendorsTranslator::translatorWithFile(writeTable(QStringLiteral(
        "<dict><key>0A:1B:2C</key><string>Padded Maker</string>"
        "<key>AA:BB:CC</key><string>\nBroken Lines Ltd\n\r</string>"
        "<key>ABC:01:02</key><string>Long Part</string></dict>")));
    ASSERT_TRUE(translator->hasDictionary());

    struct Case {
        QString bssid;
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
        EXPECT_EQ(translator->shortVendorNameFromNetworkBSSID(c.bssid), c.vendor) << qPrintable(c.bssid);
    }
    EXPECT_EQ(DeviceMacToVendorsTranslator::keyForBSSID(QStringLiteral("::")), QStringLiteral("0:0:0"));
}

TEST(VendorLookUp, UnusableTablesAnswerNothing)
{
    const QString missing = brisken_test::testHome() + QStringLiteral("/no-such-table.db");
    const QString notADictionary = writeTable(QStringLiteral("<array><string>x</string></array>"));
    const QString garbage = brisken_test::makeTempFolder(QStringLiteral("garbage")) + QStringLiteral("/vendors.db");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bplist00\xff\xff\xff garbage");
    }
    for (const QString& path : {missing, notADictionary, garbage}) {
        DeviceMacToVendorsTranslator translator(path);
        EXPECT_FALSE(translator.hasDictionary()) << qPrintable(path);
        EXPECT_FALSE(translator.vendorNameFromNetworkBSSID(QStringLiteral("0A:1B:2C:33:44:55")).has_value());
        EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QStringLiteral("0A:1B")), std::optional<QString>(QStringLiteral("")));
    }
}

TEST(VendorLookUp, ShippedTableIsGeneratedFromTheRegistry)
{
    DeviceMacToVendorsTranslator translator(DeviceMacToVendorsTranslator::defaultTablePath());
    ASSERT_TRUE(translator.hasDictionary());
    if (!QFile::exists(QStringLiteral("/usr/share/ieee-data/oui.csv")))
        GTEST_SKIP() << "the registry (ieee-data) is not installed; the table is empty";
    EXPECT_GT(translator.count(), 20000);
    EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QStringLiteral("00:22:72:01:02:03")),
              std::optional<QString>(QStringLiteral("American Micro-Fuel Device Corp.")));
    // A quoted name with a comma inside it.
    EXPECT_EQ(translator.vendorNameFromNetworkBSSID(QStringLiteral("94:dc:4e:00:00:00")),
              std::optional<QString>(QStringLiteral("AEV, spol. s r. o.")));
}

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
    EXPECT_EQ(&manager, &ORBriskenLocationManager::sharedManager());
    EXPECT_EQ(manager.authorizationStatus(), 3);
    EXPECT_EQ(manager.requestAutorization(), 3);

    RecordingListener first, second;
    manager.setLocationDelegate(&first);
    manager.locationManagerDidChangeAuthorization(manager.sourceToken());
    int foreign = 0;
    manager.locationManagerDidChangeAuthorization(&foreign);
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].first, &manager);
    EXPECT_EQ(first.calls[0].second, 3);

    manager.setLocationDelegate(&second);
    manager.locationManagerDidChangeAuthorization(manager.sourceToken());
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
    manager.setLocationDelegate(nullptr);
    manager.locationManagerDidChangeAuthorization(manager.sourceToken()); // no listener: nothing happens
}

} // namespace
