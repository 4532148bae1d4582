/*
 * Converts pairs of texts to quoted CSV bytes and parses CSV bytes back into records of fields.
 * Reading has two stages: `decode` settles the encoding and yields one QString, then `read` walks
 * that text once, character by character, with a few flags as its state. Undecodable bytes and an
 * unclosed quote both end in an empty optional, so a caller of `read` cannot tell them apart. The
 * functions share constants only and keep nothing between calls.
 */
#include "ORAliasesCsv.h"

#include <QStringDecoder>

namespace ORAliasesCsv {

namespace {

// Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
// doubled too: a"b becomes "a""b".
QString quoted(const QString& field)
{
    QString text = field;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The upper half of Mac OS Roman (0x80 to 0xFF).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
    0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
    0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
    0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248,
    0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7,
    0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD,
    0x02DB, 0x02C7,
};

std::optional<QString> decodeWith(QStringConverter::Encoding encoding, const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // later call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The explicit QString matters: `decode` returns a lazy object, and the conversion runs the
    // decoder, so `hasError` is meaningful only afterwards.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The escape sequence that opens ISO-2022-KR text (ESC $ ) C).
const QByteArray kIso2022KrSignature("\x1B$)C", 4);
constexpr qsizetype kUtf8JudgeWindow = 512;
// A UTF-8 character has at most four bytes, so a cut can leave at most three of them at the
// window's end.
constexpr qsizetype kUtf8MaxCut = 3;

// Expects the bytes after the signature, which the caller has already removed.
std::optional<QString> decodeIso2022Kr(const QByteArray& bytes)
{
    QStringDecoder decoder("ISO-2022-KR", QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
        return std::nullopt;
    }
    // Without a converter for it, text that never shifts out (SO) is plain ASCII.
    for (char c : bytes) {
        if (c == '\x0E' || static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    }
    return QString::fromLatin1(bytes);
}

bool isUtf8(const QByteArray& bytes)
{
    return decodeWith(QStringConverter::Utf8, bytes).has_value();
}

// A window that ends inside a character is still UTF-8 when cutting its last bytes mends it.
bool windowIsUtf8(const QByteArray& bytes)
{
    if (bytes.size() <= kUtf8JudgeWindow)
        return isUtf8(bytes);
    const QByteArray window = bytes.left(kUtf8JudgeWindow);
    // If the window ends with two bytes of a three-byte character, cuts 0 and 1 fail and cut 2
    // succeeds. An invalid byte further forward fails all four tries.
    for (qsizetype cut = 0; cut <= kUtf8MaxCut; ++cut) {
        if (isUtf8(window.left(window.size() - cut)))
            return true;
    }
    return false;
}

}

// Commas and line breaks inside a field need no escape, because `read` keeps everything between
// quotes as it stands. An empty list gives empty bytes.
QByteArray write(const QList<QPair<QString, QString>>& records)
{
    QString text;
    for (const auto& [bssid, alias] : records)
        text += quoted(bssid) + QLatin1Char(',') + quoted(alias) + QLatin1Char('\n');
    return text.toUtf8();
}

// Cannot fail, since each byte maps to exactly one character; that is why `decode` uses it as the
// last resort.
QString fromMacRoman(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed; without the cast a high byte could be negative, pass the test
        // below and miss the table. Byte 0x80 reads entry 0 and 0xFF entry 127.
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte < 0x80 ? QChar(byte) : QChar(kMacRomanHigh[byte - 0x80]));
    }
    return text;
}

std::optional<QString> decode(const QByteArray& bytes, Guess guess)
{
    // The byte-order mark decides when there is one; the longer UTF-32 marks are tested first.
    struct Mark {
        QByteArray bom;
        QStringConverter::Encoding encoding;
    };
    // FF FE also begins the UTF-32LE mark, so testing it earlier would take such text for UTF-16.
    // The explicit lengths keep the zero bytes, at which a plain C string would end.
    const Mark marks[] = {
        {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
        {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
        {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
        {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE},
        {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE},
    };
    for (const Mark& mark : marks) {
        // A matching mark is final: bytes that then fail to decode give nullopt, with no fallback
        // to another encoding.
        if (bytes.startsWith(mark.bom))
            return decodeWith(mark.encoding, bytes.mid(mark.bom.size()));
    }
    // Must precede the UTF-8 test, because the signature is pure ASCII and would pass it.
    if (guess == Guess::ProjectWindow && bytes.startsWith(kIso2022KrSignature))
        return decodeIso2022Kr(bytes.mid(kIso2022KrSignature.size()));
    // Both remaining decoders would accept a NUL, so it has to be refused here.
    if (bytes.contains('\0'))
        return std::nullopt;
    if (guess == Guess::ProjectWindow) {
        if (windowIsUtf8(bytes))
            return QString::fromUtf8(bytes); // bad bytes past the window become U+FFFD
        return fromMacRoman(bytes);
    }
    if (auto text = decodeWith(QStringConverter::Utf8, bytes))
        return text;
    return fromMacRoman(bytes);
}

// Records may differ in their number of fields; nothing here checks for two.
std::optional<QList<QStringList>> read(const QByteArray& bytes, Guess guess)
{
    const auto decoded = decode(bytes, guess);
    if (!decoded)
        return std::nullopt;
    const QString& text = *decoded;
    QList<QStringList> records;
    QStringList record;
    QString field;
    // `inQuotes` is true between quotes, `wasQuoted` exempts the field from trimming, and
    // `fieldStarted` makes a later quote literal, so ab"c keeps its quote.
    bool inQuotes = false;
    bool wasQuoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        QString value = wasQuoted ? field : field.trimmed();
        if (value.isNull())
            value = QLatin1String(""); // an empty field is a text, not a missing one
        record << value;
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    // A line holding only a pair of quotes is dropped like a blank one, while a lone comma gives a
    // record of two empty fields.
    auto endRecord = [&] {
        endField();
        // A blank line is no record.
        if (!(record.size() == 1 && record.first().isEmpty()))
            records << record;
        record.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote adds one quote and skips both characters; a single one closes
                // the quoted part.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // Clearing the field discards blanks before the opening quote. `fieldStarted` stays set
        // after the closing quote, so another quote cannot reopen the field.
        if (c == QLatin1Char('"') && !fieldStarted) {
            inQuotes = true;
            wasQuoted = true;
            fieldStarted = true;
            field.clear();
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else if (wasQuoted) {
            // Blanks after a closing quote are dropped; anything else is kept as written.
            if (!c.isSpace())
                field += c;
        } else {
            if (!c.isSpace())
                fieldStarted = true;
            field += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // Flushes a last line without a line break. Text ending in "a," still has a record pending and
    // gains its empty second field; text ending in a line break has nothing pending.
    if (!field.isEmpty() || wasQuoted || !record.isEmpty())
        endRecord();
    return records;
}

}
