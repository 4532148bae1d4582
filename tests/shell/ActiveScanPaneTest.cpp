/*
 * Checks the rules for active scan settings, first as plain functions and then through the
 * preferences pane that applies them. A typed value passes from the field through the pane's
 * handler to the shared defaults, and a corrected value comes back into the field. Options that
 * can be switched off share one stored number, whose sign says whether they are on. Each pane test
 * depends on defaults being reset before the pane reads them, as the store is shared by the whole
 * process.
 */
#include "ShellFakes.h"

#include "shell/BriskenActiveScanSettings.h"
#include "shell/BriskenPrefsActiveScanPane.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace shell_test;
namespace S = BriskenActiveScanSettings;

namespace {

class ScanPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the pane is initialised, which fills the controls from the defaults.
        // In the other order the pane would show values left by an earlier test.
        freshDefaults();
        pane.initActiveScanPreferences();
    }
    // Setting the text from code does not emit editingFinished as a user's entry would, so the
    // matching handler is called directly.
    void type(QLineEdit* field, const QString& text, void (BriskenPrefsActiveScanPane::*action)())
    {
        field->setText(text);
        (pane.*action)();
    }
    BriskenDefaults& d() { return BriskenDefaults::standard(); }
    BriskenPrefsActiveScanPane pane;
};

}

TEST(ScanRules, FieldRuleTable)
{
    // A negative delay becomes 1000, not the nearest bound, while one above 10000 is cut to 10000.
    // Zero is a valid delay and stays.
    EXPECT_EQ(S::clampedDelay(-5), 1000);
    EXPECT_EQ(S::clampedDelay(20000), 10000);
    EXPECT_EQ(S::clampedDelay(0), 0);
    // The second argument replaces values below 1 and is not a lower limit: 7 stays 7 although the
    // fallback is 10.
    EXPECT_EQ(S::atLeastOne(0, 10240), 10240);
    EXPECT_EQ(S::atLeastOne(-3, 10), 10);
    EXPECT_EQ(S::atLeastOne(7, 10), 7);
    EXPECT_EQ(S::validPort(5201), std::optional<int>(5201));
    EXPECT_EQ(S::validPort(65535), std::optional<int>(65535));
    EXPECT_EQ(S::validPort(70000), std::nullopt);
    EXPECT_EQ(S::validPort(0), std::nullopt);
    EXPECT_EQ(S::validPort(-1), std::nullopt);
    // A scheme is added only when there is none, so a plain http address is kept as typed. Blank
    // text stays empty and does not become a bare scheme.
    EXPECT_EQ(S::normalizedUrl(QStringLiteral("speed.lan/test")), QStringLiteral("https://speed.lan/test"));
    EXPECT_EQ(S::normalizedUrl(QStringLiteral("http://10.0.0.2:8000/")), QStringLiteral("http://10.0.0.2:8000/"));
    EXPECT_EQ(S::normalizedUrl(QStringLiteral("  ")), QString());
    // A negative number means off but keeps its size for display: -4 reads as off with 4 shown.
    // With nothing stored, the default is shown.
    const auto off = S::readSignedOption(-4, 1);
    EXPECT_FALSE(off.on);
    EXPECT_EQ(off.shown, 4);
    EXPECT_EQ(S::readSignedOption(std::nullopt, 64).shown, 64);
    EXPECT_TRUE(S::readSignedOption(3, 1).on);
    EXPECT_EQ(S::storedSignedValue(4, false, 1), -4);
    // Zero has no sign and could not tell on from off, so the default of 64 is stored in its
    // place.
    EXPECT_EQ(S::storedSignedValue(0, true, 64), 64);
}

TEST_F(ScanPane, WithoutAServerTheHttpTestIsOffAndThePaneSaysSo)
{
    EXPECT_FALSE(pane.checkBoxPrefsActiveScanEnableHTTPTest->isChecked());
    EXPECT_FALSE(pane.checkBoxPrefsActiveScanEnableHTTPTest->isEnabled());
    EXPECT_FALSE(pane.buttonPrefsActiveScanHTTPTest->isEnabled());
    // The fallback is true, so a false answer has to come from a value held for the key.
    EXPECT_FALSE(d().boolForKey(S::kEnableHTTP, true));
    EXPECT_TRUE(pane.noticeText().contains(QStringLiteral("No HTTP speed-test server")));

    type(pane.textFieldPrefsActiveScanDownloadURL, QStringLiteral("speed.lan"), &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPDownloadURL);
    type(pane.textFieldPrefsActiveScanUploadSpeedURL, QStringLiteral("https://speed.lan/up"), &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPUploadURL);
    EXPECT_EQ(d().stringForKey(S::kDownloadURL), QStringLiteral("https://speed.lan"));
    EXPECT_EQ(pane.textFieldPrefsActiveScanDownloadURL->text(), QStringLiteral("https://speed.lan"));
    // With both addresses entered the test switches itself on, without a click on the box.
    EXPECT_TRUE(pane.checkBoxPrefsActiveScanEnableHTTPTest->isChecked());
    EXPECT_TRUE(d().boolForKey(S::kEnableHTTP, false));
    EXPECT_TRUE(pane.noticeText().isEmpty());
}

TEST_F(ScanPane, AStoredUrlEqualToTheFieldIsNotWrittenAgain)
{
    d().setValue(S::kDownloadURL, QStringLiteral("speed.lan"));
    pane.initActiveScanPreferences();
    pane.onTextFieldPrefsHTTPDownloadURL();
    EXPECT_EQ(d().stringForKey(S::kDownloadURL), QStringLiteral("speed.lan"));
}

TEST_F(ScanPane, OutOfRangeEntriesAreReplacedOrRefused)
{
    type(pane.textFieldPrefsActiveScanDelay, QStringLiteral("-5"), &BriskenPrefsActiveScanPane::onTextFieldSettingsActiveScanDelay);
    EXPECT_EQ(d().integerForKey(S::kConnectDelay), 1000);
    type(pane.textFieldPrefsActiveScanDelay, QStringLiteral("20000"), &BriskenPrefsActiveScanPane::onTextFieldSettingsActiveScanDelay);
    EXPECT_EQ(pane.textFieldPrefsActiveScanDelay->text(), QStringLiteral("10000"));
    type(pane.textFieldPrefsActiveScanDelay, QStringLiteral("0"), &BriskenPrefsActiveScanPane::onTextFieldSettingsActiveScanDelay);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(d().integerForKey(S::kConnectDelay, -1), 0);

    type(pane.textFieldPrefsActievScanIperfPort, QStringLiteral("5300"), &BriskenPrefsActiveScanPane::onTextFieldIperfServerPort);
    EXPECT_EQ(d().integerForKey(S::kIperfPort), 5300);
    // A port outside 1 to 65535 is refused with its own message; the stored one stays.
    type(pane.textFieldPrefsActievScanIperfPort, QStringLiteral("70000"), &BriskenPrefsActiveScanPane::onTextFieldIperfServerPort);
    EXPECT_EQ(d().integerForKey(S::kIperfPort), 5300);
    EXPECT_EQ(pane.textFieldPrefsActievScanIperfPort->text(), QStringLiteral("5300"));
    EXPECT_TRUE(pane.noticeText().contains(QStringLiteral("1 to 65535")));
    type(pane.textFieldPrefsActievScanIperfPort, QStringLiteral("-1"), &BriskenPrefsActiveScanPane::onTextFieldIperfServerPort);
    EXPECT_EQ(d().integerForKey(S::kIperfPort), 5300);
    type(pane.textFieldPrefsActievScanIperfPort, QStringLiteral("5201"), &BriskenPrefsActiveScanPane::onTextFieldIperfServerPort);
    // A valid port also clears the message left by the refused one.
    EXPECT_FALSE(pane.noticeText().contains(QStringLiteral("65535")));

    type(pane.textFieldPrefsActiveScanDownloadSize, QStringLiteral("0"), &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPDownloadDataSize);
    // Unlike a bad port, which keeps the stored value, a size below 1 is replaced by the default
    // in both the store and the field.
    EXPECT_EQ(d().integerForKey(S::kDownloadSize), 10240);
    EXPECT_EQ(pane.textFieldPrefsActiveScanDownloadSize->text(), QStringLiteral("10240"));
}

TEST_F(ScanPane, UseTcpSpeedNeedsBothIperfTests)
{
    d().setValue(S::kEnableTCP, true);
    pane.initActiveScanPreferences();
    EXPECT_TRUE(pane.checkBoxPrefsActiveScanUseTCPToUDP->isEnabled());
    pane.checkBoxPrefsActiveScanEnaleIperfTCP->click();
    EXPECT_FALSE(pane.checkBoxPrefsActiveScanUseTCPToUDP->isEnabled());
    pane.checkBoxPrefsActiveScanEnaleIperfTCP->click();
    EXPECT_FALSE(pane.checkBoxPrefsActiveScanUseTCPToUDP->isEnabled()); // the UDP test is off
    // The TCP test is on again by now, so switching on UDP completes the pair and frees the box.
    pane.checkBoxPrefsActiveScanEnableIperfUDP->click();
    EXPECT_TRUE(pane.checkBoxPrefsActiveScanUseTCPToUDP->isEnabled());
}

TEST_F(ScanPane, StreamsKeepTheirNumberWhileOff)
{
    pane.checkIperfUseStreams->click(); // on
    type(pane.textFieldIperfStreams, QStringLiteral("4"), &BriskenPrefsActiveScanPane::onTextFieldIperfStreams);
    EXPECT_EQ(d().integerForKey(S::kIperfStreams), 4);
    pane.checkIperfUseStreams->click(); // off
    EXPECT_EQ(d().integerForKey(S::kIperfStreams), -4);
    EXPECT_FALSE(pane.textFieldIperfStreams->isEnabled());
    // Applying the settings again must read the 4 in the disabled field as -4. Storing it unsigned
    // would silently switch the option back on.
    pane.applyIperfSettings();
    EXPECT_EQ(d().integerForKey(S::kIperfStreams), -4);
    pane.checkIperfUseStreams->click(); // on again
    EXPECT_EQ(d().integerForKey(S::kIperfStreams), 4);
    EXPECT_EQ(pane.textFieldIperfStreams->text(), QStringLiteral("4"));
}

TEST_F(ScanPane, ResetWritesTheDefaultsAndTellsTheSampleCount)
{
    int told = 0;
    pane.scanSamplesCountChanged = [&told](int count) { told = count; };
    d().setValue(S::kIperfStreams, 3);
    // Stands for a buffer size that is off with 128 remembered, so the reset has to clear a
    // remembered number as well as an active one.
    d().setValue(S::kIperfBufferSize, -128);
    d().setValue(S::kIperfUDPRate, 42);
    d().setValue(QStringLiteral("scanSamplesCount"), 5);
    pane.resetDefaultsActiveScanPreferences();
    EXPECT_EQ(told, 3);
    // The key is removed, not set to its default. The field then shows 1 because that is the
    // fallback for a missing value.
    EXPECT_FALSE(d().contains(S::kIperfStreams));
    EXPECT_FALSE(d().contains(S::kIperfBufferSize));
    EXPECT_FALSE(pane.checkIperfUseStreams->isChecked());
    EXPECT_EQ(pane.textFieldIperfStreams->text(), QStringLiteral("1"));
    EXPECT_EQ(pane.textFieldIperfBufferSize->text(), QStringLiteral("64"));
    EXPECT_EQ(d().integerForKey(S::kIperfUDPRate), 42); // the reset leaves the UDP rate alone
    EXPECT_EQ(d().integerForKey(QStringLiteral("scanSamplesCount")), 3);
    EXPECT_EQ(d().integerForKey(S::kIperfPort), 5201);
}
