/*
 * Checks how a vendor name is found for a BSSID: a vendor prefix is looked for in the catalogue
 * list, ignoring case, and a fallback function answers where the list has no match.
 */
#include "ORCatalogueVendorNames.h"

#include <gtest/gtest.h>

TEST(CatalogueVendorNames, PrefixesMatchWithoutCaseAndEmptyOnesNameNothing)
{
    // The empty prefix is the trap here: each string starts with the empty string, so a plain
    // prefix test would answer "Everyone" for all the cases below.
    const QList<ORCatalogueVendorNames::Vendor> vendors = {
        {QStringLiteral("Everyone"), QString(), false},
        {QStringLiteral("Acme"), QStringLiteral("aa:bb"), false},
        {QStringLiteral("Own"), QStringLiteral("02:00:00"), true},
    };
    const ORCatalogueVendorNames::Fallback table = [](const QString& bssid) -> std::optional<QString> {
        if (bssid.startsWith(QStringLiteral("11")))
            return QStringLiteral("Table vendor");
        if (bssid.startsWith(QStringLiteral("22")))
            return QString(); // an entry without a name is no name
        return std::nullopt;
    };
    struct Case {
        const char* bssid;
        std::optional<QString> name;
    };
    // 02:00:00:00:00:07 matches the entry flagged true, and the expected answer is "Custom", not
    // its stored name "Own".
    const Case cases[] = {
        {"AA:BB:CC:00:00:01", QStringLiteral("Acme")},
        {"aa:bb:cc:00:00:01", QStringLiteral("Acme")},
        {"02:00:00:00:00:07", QStringLiteral("Custom")},
        {"11:00:00:00:00:01", QStringLiteral("Table vendor")},
        {"22:00:00:00:00:01", std::nullopt},
        {"33:00:00:00:00:01", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORCatalogueVendorNames::vendorNameForBSSID(vendors, QString::fromLatin1(c.bssid), table), c.name) << c.bssid;
    // Without a catalogue only the table answers.
    EXPECT_EQ(ORCatalogueVendorNames::vendorNameForBSSID({}, QStringLiteral("AA:BB:CC:00:00:01"), table), std::nullopt);
    EXPECT_TRUE(ORCatalogueVendorNames::vendorsOfCatalogue(nullptr).isEmpty());
}
