/*
 * Translates between the numeric codes for Wi-Fi security, PHY modes and errors and their texts,
 * and works out channel lists, centre channels and HT rates. Constant tables hold the facts and
 * the public functions search or index them. Security and PHY modes go both ways: lists of codes
 * are written as one text, bracketed names for security and slash-separated names for PHY, and the
 * matching readers turn such texts back into codes. A table entry used by a writer therefore has
 * to stay readable by its reader. No call depends on an earlier one.
 */
#include "BriskenWiFi.h"

#include "BriskenLocalization.h"
#include "BriskenError.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The WPA names differ between the two columns: "WPA2-Personal" is shown and "WPA2 Personal" is
// stored. Both spellings also stand in kSecurityTokens, so a renamed entry needs a matching token
// or texts written with it are no longer recognised.
struct SecurityNames {
    qint64 code;
    const char* display;
    const char* database;
};

constexpr std::array<SecurityNames, 11> kSecurityNames{{
    {ORSecurityModeOpen, "Open", "Open"},
    {ORSecurityModeWEP, "WEP", "WEP"},
    {ORSecurityModeWPAPersonal, "WPA-Personal", "WPA Personal"},
    {ORSecurityModeWPA2Personal, "WPA2-Personal", "WPA2 Personal"},
    {ORSecurityModeDynamicWEP, "Dynamic WEP", "Dynamic WEP"},
    {ORSecurityModeWPAEnterprise, "WPA-Enterprise", "WPA Enterprise"},
    {ORSecurityModeWPA2Enterprise, "WPA2-Enterprise", "WPA2 Enterprise"},
    {ORSecurityModeWPA3Personal, "WPA3-Personal", "WPA3 Personal"},
    {ORSecurityModeWPA3Enterprise, "WPA3-Enterprise", "WPA3 Enterprise"},
    {ORSecurityModeEnhancedOpen, "Enhanced Open", "Enhanced Open"},
    {ORSecurityModeUnknown, "Unknown", "Unknown"},
}};

// The pointer refers to a row of the constant table and stays valid for the whole run. Null means
// the code has no row, which is different from ORSecurityModeUnknown, a listed code with a name of
// its own.
const SecurityNames* securityNamesFor(qint64 code)
{
    for (const SecurityNames& entry : kSecurityNames) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

// Several tokens may lead to one code, as "SAE", "WPA3-PSK" and "WPA3 Personal" do; the reader
// drops the repeats.
struct SecurityToken {
    const char* token;
    qint64 code;
};

// Tested in this order against each text, by substring. The order matters: "Dynamic WEP" is also
// caught by "WEP" first, and stored files have always been read this way.
constexpr std::array<SecurityToken, 22> kSecurityTokens{{
    {"WPA2-EAP", ORSecurityModeWPA2Enterprise},
    {"WPA2-PSK", ORSecurityModeWPA2Personal},
    {"WPA-EAP", ORSecurityModeWPAEnterprise},
    {"WPA-PSK", ORSecurityModeWPAPersonal},
    {"WEP", ORSecurityModeWEP},
    {"SAE", ORSecurityModeWPA3Personal},
    {"WPA3-PSK", ORSecurityModeWPA3Personal},
    {"WPA Personal", ORSecurityModeWPAPersonal},
    {"WPA2 Personal", ORSecurityModeWPA2Personal},
    {"WPA3 Personal", ORSecurityModeWPA3Personal},
    {"WPA Enterprise", ORSecurityModeWPAEnterprise},
    {"WPA2 Enterprise", ORSecurityModeWPA2Enterprise},
    {"WPA3 Enterprise", ORSecurityModeWPA3Enterprise},
    {"Unknown", ORSecurityModeUnknown},
    {"Open", ORSecurityModeOpen},
    {"Dynamic WEP", ORSecurityModeDynamicWEP},
    {"WPA-Personal", ORSecurityModeWPAPersonal},
    {"WPA2-Personal", ORSecurityModeWPA2Personal},
    {"WPA3-Personal", ORSecurityModeWPA3Personal},
    {"WPA-Enterprise", ORSecurityModeWPAEnterprise},
    {"WPA2-Enterprise", ORSecurityModeWPA2Enterprise},
    {"WPA3-Enterprise", ORSecurityModeWPA3Enterprise},
}};

// The position is the mode's number less one: "a" is mode 1 and "be" is mode 7. New names belong
// at the end, or existing numbers change meaning.
constexpr std::array<const char*, 7> kPHYModeNames{"a", "b", "g", "n", "ac", "ax", "be"};

// Strips brackets at the two ends only. "[WPA2 Personal][WEP]" becomes "WPA2 Personal][WEP", which
// is enough because the tokens are then sought by substring. A text made only of brackets becomes
// empty: `first` reaches `last` and the second loop does not run.
QString trimmedOfBrackets(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    auto isBracket = [](QChar c) { return c == u'[' || c == u']'; };
    while (first < last && isBracket(text.at(first)))
        ++first;
    while (last > first && isBracket(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Per-stream HT rates in Mbit/s for MCS 0-7. These are the figures the program has always shown
// and stored, so they stay as they are.
constexpr std::array<float, 8> LGiTable20{6, 13, 20, 26, 39, 52, 58, 65};
// All four rate tables share one index, MCS modulo 8. At index 7 the short GI raises the 20 MHz
// figure from 65 to 72 and the 40 MHz figure from 135 to 150.
constexpr std::array<float, 8> SGiTable20{7, 14, 22, 29, 43, 58, 65, 72};
constexpr std::array<float, 8> LGiTable40{13, 27, 40, 54, 81, 108, 121, 135};
constexpr std::array<float, 8> SGiTable40{15, 30, 45, 60, 90, 120, 135, 150};

// Each centre lies midway between the outer 20 MHz channels it spans: 38 covers 36 and 40, 42
// covers 36 to 48, and 50 covers 36 to 64. The tables ascend, so in nearestOf a tie goes to the
// lower centre.
constexpr std::array<int, 12> k5GHzCenters40{38, 46, 54, 62, 102, 110, 118, 126, 134, 142, 151, 159};
constexpr std::array<int, 6> k5GHzCenters80{42, 58, 106, 122, 138, 155};
constexpr std::array<int, 2> k5GHzCenters160{50, 114};

constexpr std::array<int, 28> k5GHzChannels{36,  40,  44,  48,  52,  56,  60,  64,  100, 104,
                                            108, 112, 116, 120, 124, 128, 132, 136, 140, 144,
                                            149, 153, 157, 161, 165, 169, 173, 177};

// The entry nearest to `channel`; the earliest one wins a tie.
template <typename Range>
int nearestOf(const Range& candidates, int channel)
{
    // Reads the first entry before the loop, so `candidates` must not be empty.
    int best = *std::begin(candidates);
    // Widened to 64 bits before subtracting, so that an extreme channel number cannot overflow
    // int.
    qint64 bestDistance = std::llabs(qint64(best) - channel);
    for (int candidate : candidates) {
        const qint64 distance = std::llabs(qint64(candidate) - channel);
        // The strict comparison is what keeps the earlier entry on a tie.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// The nearest member of first, first + step, ... last; the lower one wins a tie.
int nearestOfRaster(int first, int step, int last, int channel)
{
    // The two early returns clamp to the ends and leave a positive `channel - first` below, where
    // integer division rounds down as the next step needs.
    if (channel <= first)
        return first;
    if (channel >= last)
        return last;
    // For first 3, step 8 and channel 9, `below` is 3 and `above` is 11; the distances 6 and 2
    // choose 11. Channel 7 is 4 away from both and gets 3.
    const int below = first + ((channel - first) / step) * step;
    const int above = below + step;
    // Matters only when `last` is not a whole number of steps from `first`; the rasters used below
    // all end on a step.
    if (above > last)
        return below;
    return (channel - below) <= (above - channel) ? below : above;
}

// `key` finds the translation and `text` is the English wording passed with it.
struct ErrorText {
    qint64 code;
    const char* key;
    const char* text;
};

// Rows are found by code, so their order is free. In the keys an M stands for the minus sign:
// -3905 is filed under WIFI_ERROR_CODE_M3905.
constexpr std::array<ErrorText, 35> kErrorTexts{{
    {0, "WIFI_ERROR_CODE_0", "Success"},
    {6, "WIFI_ERROR_CODE_6", "Device not configured"},
    {16, "WIFI_ERROR_CODE_16", "Device busy"},
    {-3900, "WIFI_ERROR_CODE_M3900", "Parameter error."},
    {-3901, "WIFI_ERROR_CODE_M3901", "Memory allocation failed."},
    {-3902, "WIFI_ERROR_CODE_M3902", "Unexpected error condition encountered for which no error code exists."},
    {-3903, "WIFI_ERROR_CODE_M3903", "Operation not supported."},
    {-3904, "WIFI_ERROR_CODE_M3904", "Invalid protocol element field detected."},
    {-3905, "WIFI_ERROR_CODE_M3905", "Authentication/Association timed out."},
    {-3906, "WIFI_ERROR_CODE_M3906", "Access point did not specify a reason for authentication/association failure."},
    {-3907, "WIFI_ERROR_CODE_M3907", "Access point cannot support all requested capabilities."},
    {-3908, "WIFI_ERROR_CODE_M3908", "Reassociation was denied because the access point was unable to determine that an association exists."},
    {-3909, "WIFI_ERROR_CODE_M3909", "Association was denied for an unspecified reason."},
    {-3910, "WIFI_ERROR_CODE_M3910", "Specified authentication algorithm is not supported."},
    {-3911, "WIFI_ERROR_CODE_M3911", "Authentication frame received with an authentication sequence number out of expected sequence."},
    {-3912, "WIFI_ERROR_CODE_M3912", "Authentication was rejected because of a challenge failure."},
    {-3913, "WIFI_ERROR_CODE_M3913", "Access point is unable to handle another associated station."},
    {-3914, "WIFI_ERROR_CODE_M3914", "Interface does not support all of the rates in the access points basic rate set."},
    {-3915, "WIFI_ERROR_CODE_M3915", "Association denied because short slot time option is not supported by requesting station."},
    {-3916, "WIFI_ERROR_CODE_M3916", "Association denied because DSSS-OFDM is not supported by requesting station."},
    {-3917, "WIFI_ERROR_CODE_M3917", "Invalid information element included in association request."},
    {-3918, "WIFI_ERROR_CODE_M3918", "Invalid group cipher requested."},
    {-3919, "WIFI_ERROR_CODE_M3919", "Invalid pairwise cipher requested."},
    {-3920, "WIFI_ERROR_CODE_M3920", "Invalid authentication selector requested."},
    {-3921, "WIFI_ERROR_CODE_M3921", "Invalid WPA/WPA2 version specified."},
    {-3922, "WIFI_ERROR_CODE_M3922", "Invalid RSN capabilities specified in association request."},
    {-3923, "WIFI_ERROR_CODE_M3923", "Cipher suite rejected due to network security policy."},
    {-3924, "WIFI_ERROR_CODE_M3924", "PMK rejected by the access point."},
    {-3925, "WIFI_ERROR_CODE_M3925", "WPA/WPA2 handshake timed out."},
    {-3926, "WIFI_ERROR_CODE_M3926", "Association was denied because the requesting station does not support HT features."},
    {-3927, "WIFI_ERROR_CODE_M3927", "Association was denied because the requesting station does not support the PCO transition time required by the AP."},
    {-3928, "WIFI_ERROR_CODE_M3928", "No interface is bound to the CWInterface."},
    {-3929, "WIFI_ERROR_CODE_M3929", "Error communicating with a separate process."},
    {-3930, "WIFI_ERROR_CODE_M3930", "Calling process does not have permission to perform this operation."},
    {-3931, "WIFI_ERROR_CODE_M3931", "Generic error, no specific error code exists to describe the error condition."},
}};

} // namespace

// A code without a row gives nullopt rather than "Unknown", so callers can tell an unlisted number
// from the listed unknown mode. The name comes straight from the table, without a translation
// lookup.
std::optional<QString> stringForSecurityMode(qint64 mode)
{
    if (const SecurityNames* names = securityNamesFor(mode))
        return QString::fromLatin1(names->display);
    return std::nullopt;
}

// Gives the bare stored name; dbSecurityStringFromSecurityModes adds the brackets.
std::optional<QString> stringForDBSecurityMode(qint64 mode)
{
    if (const SecurityNames* names = securityNamesFor(mode))
        return QString::fromLatin1(names->database);
    return std::nullopt;
}

// Collects the modes of all the texts into one list without repeats. Within a text they come in
// token order, not in the order written: "[WPA3 Personal][WPA2 Personal]" gives WPA2 Personal
// first. An empty list of texts means unknown, whereas texts in which no token is found mean open.
QList<qint64> securityModesFromStrings(const QStringList& texts)
{
    QList<qint64> modes;
    if (texts.isEmpty())
        modes.append(ORSecurityModeUnknown);
    for (const QString& text : texts) {
        QString trimmed = trimmedOfBrackets(text);
        // "Enhanced Open" holds "Open": take it out first so that it does not also read as open.
        static const QString kEnhancedOpen = localized("SECURITY_ENHANCED_OPEN", "Enhanced Open");
        if (trimmed.contains(kEnhancedOpen) || trimmed.contains(QLatin1StringView("OWE"))) {
            if (!modes.contains(ORSecurityModeEnhancedOpen))
                modes.append(ORSecurityModeEnhancedOpen);
            // Only the phrase itself goes; whatever else the text names is still read by the
            // tokens below. A text that matched through "OWE" alone is left unchanged.
            trimmed.remove(kEnhancedOpen);
        }
        // The loop does not stop at the first hit, since one text can name several modes.
        for (const SecurityToken& token : kSecurityTokens) {
            if (trimmed.contains(QLatin1StringView(token.token), Qt::CaseSensitive) && !modes.contains(token.code))
                modes.append(token.code);
        }
    }
    // Not reached with an empty input list, which already holds the unknown mode by now.
    if (modes.isEmpty())
        modes.append(ORSecurityModeOpen);
    return modes;
}

// Writes the modes in the order given, each in its own brackets, such as "[WPA2 Personal][WPA3
// Personal]". The reader finds the names inside such a joined text.
QString dbSecurityStringFromSecurityModes(const QList<qint64>& modes)
{
    // Looked up before the loop so that the outcome does not depend on whether WEP stands before
    // or after Dynamic WEP in the list.
    const bool holdsWEP = modes.contains(ORSecurityModeWEP);
    // Empty but never null: database writers bind it as text, and null would become SQL NULL.
    QString result = QStringLiteral("");
    for (qint64 mode : modes) {
        if (mode == ORSecurityModeDynamicWEP) {
            // Dynamic WEP is stored as plain WEP, and only once when WEP is listed as well.
            if (holdsWEP)
                continue;
            // `mode` is the loop's own copy, so the caller's list keeps its Dynamic WEP entry.
            mode = ORSecurityModeWEP;
        }
        // A code without a stored name is left out and the rest are still written.
        if (const std::optional<QString> name = stringForDBSecurityMode(mode))
            result += u'[' + *name + u']';
    }
    return result;
}

std::optional<QString> stringForPHYMode(quint64 mode)
{
    // Modes count from 1. Zero has to be refused here, because `mode - 1` would wrap to a huge
    // index.
    if (mode < 1 || mode > kPHYModeNames.size())
        return std::nullopt;
    return QString::fromLatin1(kPHYModeNames[mode - 1]);
}

// Sorts a copy by number, so the text does not depend on the order of the input: modes 5, 1, 4
// give "a/n/ac". Numbers without a name are dropped, and a mode listed twice is named twice.
QString stringForPHYModes(const QList<qint64>& modes)
{
    QList<qint64> sorted = modes;
    std::sort(sorted.begin(), sorted.end());
    QStringList names;
    for (qint64 mode : sorted) {
        // Tested while the number is still signed, before the cast turns a negative mode into a
        // huge unsigned one.
        if (mode < 0)
            continue;
        if (const std::optional<QString> name = stringForPHYMode(quint64(mode)))
            names.append(*name);
    }
    if (names.isEmpty())
        return QStringLiteral("");
    return names.join(u'/');
}

// The reverse of stringForPHYMode. Each text must equal a name exactly, case included, so "AX" or
// " ax" adds nothing. The results follow the order of the texts and keep repeats.
QList<qint64> phyModesFromStrings(const QStringList& texts)
{
    QList<qint64> modes;
    for (const QString& text : texts) {
        for (std::size_t i = 0; i < kPHYModeNames.size(); ++i) {
            if (text == QLatin1StringView(kPHYModeNames[i]))
                modes.append(qint64(i) + 1);
        }
    }
    return modes;
}

// Reads what stringForPHYModes writes: "a/n/ac" gives 1, 4, 5. An empty text splits into one empty
// piece, which matches no name and leaves the list empty.
QList<qint64> phyModesFromString(const QString& text)
{
    return phyModesFromStrings(text.split(u'/'));
}

QList<int> channelsForBand(int band)
{
    QList<int> channels;
    switch (band) {
    case ORWiFiBand2GHz:
        for (int channel = 1; channel <= 14; ++channel)
            channels.append(channel);
        break;
    case ORWiFiBand5GHz:
        channels = QList<int>(k5GHzChannels.begin(), k5GHzChannels.end());
        break;
    // Serves 6 GHz and also any band number not handled above: 59 channels from 1 to 233, four
    // apart.
    default:
        for (int channel = 1; channel <= 233; channel += 4)
            channels.append(channel);
        break;
    }
    return channels;
}

// Gives the channel number at the middle of the wider block that holds `channel`. `preferLower`
// counts only for 40 MHz at 2.4 GHz; at 5 and 6 GHz the nearest centre decides. A combination of
// band and width not handled here returns the channel unchanged.
int centerChannelForBandChannelWidthPreferLower(int band, int channel, int width, bool preferLower)
{
    if (width == 20)
        return channel;

    // The second 20 MHz half lies four channels away, which puts the centre two away. Channels up
    // to 4 have no room below and go up (1 gives 3), and those from 8 go down (11 gives 9).
    // Between them both sides fit and the caller chooses: 6 gives 4 or 8.
    if (band == ORWiFiBand2GHz && width == 40) {
        if (channel <= 4)
            return channel + 2;
        if (channel >= 8)
            return channel - 2;
        return preferLower ? channel - 2 : channel + 2;
    }

    // Nearest centre from the tables: channel 36 at 80 MHz gives 42, and channel 100 at 160 MHz
    // gives 114.
    if (band == ORWiFiBand5GHz) {
        switch (width) {
        case 40:
            return nearestOf(k5GHzCenters40, channel);
        case 80:
            return nearestOf(k5GHzCenters80, channel);
        case 160:
            return nearestOf(k5GHzCenters160, channel);
        default:
            break;
        }
    }

    // The centres are evenly spaced here, so a first value, a step and a last value replace a
    // table. Channel 37 at 80 MHz lies between 23 and 39 and gets 39; at 160 MHz it lies between
    // 15 and 47 and gets 47.
    if (band == ORWiFiBand6GHz) {
        switch (width) {
        case 40:
            return nearestOfRaster(3, 8, 227, channel);
        case 80:
            return nearestOfRaster(7, 16, 231, channel);
        case 160:
            return nearestOfRaster(15, 32, 207, channel);
        default:
            break;
        }
    }

    return channel;
}

float getSpeed(quint32 mcs, bool shortGI20, bool shortGI40, bool is40MHz)
{
    // The formula covers MCS 0 to 31, one to four streams with eight rates each; higher numbers
    // give 0.
    if (mcs >= 32)
        return 0.0f;
    // MCS 12 means 2 streams and index 4. At 40 MHz with the long GI that is 81 times 2, or 162
    // Mbit/s.
    const quint32 streams = mcs / 8 + 1;
    const std::size_t index = mcs % 8;
    // The width is chosen first, and only the short GI flag belonging to that width is consulted.
    const std::array<float, 8>& table =
        is40MHz ? (shortGI40 ? SGiTable40 : LGiTable40) : (shortGI20 ? SGiTable20 : LGiTable20);
    return table[index] * float(streams);
}

// Always gives a text to show: a code without a row gets the general "Unknown error" message.
QString errorStringFromErrorCode(qint64 code)
{
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code)
            return localized(entry.key, entry.text);
    }
    return localized("UNKNOWN_ERROR", "Unknown error");
}

// Only the number inside the error counts, so two errors with the same code read the same.
QString errorStringFromError(const BriskenError& error)
{
    return errorStringFromErrorCode(error.code);
}
