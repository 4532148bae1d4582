#pragma once

// The program's Wi-Fi vocabulary: the numeric codes the Wi-Fi interface reports for security,
// PHY modes and bands, turned into texts and back, plus the channel tables, the centre channel of
// a wide channel, the HT rate of an MCS index and the English text of an interface error.
//
// Every function here is pure and may be called from any thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <limits>
#include <optional>

struct BriskenError;

// An SSID is at most 32 bytes; its text shows a byte that is not UTF-8 as a four-character
// escape, so it has at most 128 units. A BSSID text in normal form has 17 characters.
constexpr qsizetype kMaxSSIDBytes = 32;
constexpr qsizetype kMaxSSIDTextLength = 4 * kMaxSSIDBytes;
constexpr qsizetype kBSSIDTextLength = 17;

// Security-mode codes as the Wi-Fi interface reports them. Codes 3, 5, 8, 10 and 13 exist on the
// interface but have no text of their own in this program. Enhanced Open (opportunistic wireless
// encryption: open to join, encrypted on the air) is read from the beacon's key management.
enum ORSecurityMode : qint64 {
    ORSecurityModeOpen = 0,
    ORSecurityModeWEP = 1,
    ORSecurityModeWPAPersonal = 2,
    ORSecurityModeWPAPersonalMixed = 3,
    ORSecurityModeWPA2Personal = 4,
    ORSecurityModePersonal = 5,
    ORSecurityModeDynamicWEP = 6,
    ORSecurityModeWPAEnterprise = 7,
    ORSecurityModeWPAEnterpriseMixed = 8,
    ORSecurityModeWPA2Enterprise = 9,
    ORSecurityModeEnterprise = 10,
    ORSecurityModeWPA3Personal = 11,
    ORSecurityModeWPA3Enterprise = 12,
    ORSecurityModeWPA3Transition = 13,
    ORSecurityModeEnhancedOpen = 14,
    ORSecurityModeUnknown = std::numeric_limits<qint64>::max(),
};

// PHY-mode codes as the Wi-Fi interface reports them.
enum ORPHYMode : int {
    ORPHYModeNone = 0,
    ORPHYMode11a = 1,
    ORPHYMode11b = 2,
    ORPHYMode11g = 3,
    ORPHYMode11n = 4,
    ORPHYMode11ac = 5,
    ORPHYMode11ax = 6,
    ORPHYMode11be = 7,
};

// Band codes. Functions that take a band accept any integer and say what an unknown code gives.
enum ORWiFiBand : int {
    ORWiFiBand2GHz = 0,
    ORWiFiBand5GHz = 1,
    ORWiFiBand6GHz = 2,
};

// ---- security modes ----

// The text shown to the user ("WPA2-Personal"), or nullopt for a code without a text.
std::optional<QString> stringForSecurityMode(qint64 mode);

// The text written to project databases ("WPA2 Personal"), or nullopt for a code without a text.
std::optional<QString> stringForDBSecurityMode(qint64 mode);

// Parses display texts, database texts (with or without their brackets) and the key-management
// words of scan tools ("WPA2-PSK", "SAE", ...) into security codes, in the order first found,
// without duplicates. Never empty: no input at all gives [unknown], input without a known word
// gives [open].
QList<qint64> securityModesFromStrings(const QStringList& texts);

// The database form of a list of modes: "[WPA2 Personal][WPA3 Personal]". Dynamic WEP is stored
// as WEP; codes without a database text are left out; the empty text when nothing remains.
QString dbSecurityStringFromSecurityModes(const QList<qint64>& modes);

// ---- PHY modes ----
// Lists of PHY codes are QList<qint64>, like lists of security codes, so that a network's code
// lists can be passed straight through.

// "a", "b", "g", "n", "ac", "ax" or "be" for codes 1 to 7; nullopt otherwise.
std::optional<QString> stringForPHYMode(quint64 mode);

// The texts of the codes in ascending code order joined with "/" ("n/ac/ax"); codes outside 1 to
// 7 are skipped and duplicates are kept. The empty text when nothing remains.
QString stringForPHYModes(const QList<qint64>& modes);

// Each text that is exactly one of the mode names (case matters) gives its code; other texts are
// ignored and duplicates are kept.
QList<qint64> phyModesFromStrings(const QStringList& texts);

// The same for one text of names separated by "/".
QList<qint64> phyModesFromString(const QString& text);

// ---- channels ----

// The channel numbers of a band: 1-14 for 2.4 GHz, the 28 channels 36-177 for 5 GHz, and
// 1, 5, ... 233 for 6 GHz and any other band code.
QList<int> channelsForBand(int band);

// The centre channel of the block of `width` MHz that holds the primary `channel`. On 2.4 GHz at
// 40 MHz a primary of 5 to 7 can pair either way; `preferLower` picks the block below. Widths and
// bands without a rule give the channel back.
int centerChannelForBandChannelWidthPreferLower(int band, int channel, int width, bool preferLower);

// ---- rates ----

// The HT data rate in Mbit/s of an MCS index (0-31; streams = mcs / 8 + 1) for the guard
// interval and channel width in use. MCS 32 and above give 0.
float getSpeed(quint32 mcs, bool shortGI20, bool shortGI40, bool is40MHz);

// ---- interface errors ----

// The English message for a Wi-Fi interface error. Only the code is read, whatever the domain;
// the texts are not localised. An unlisted code gives "Unknown error".
QString errorStringFromError(const BriskenError& error);
QString errorStringFromErrorCode(qint64 code);
