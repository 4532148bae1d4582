/*
 * Formats Qt values for test failure messages. The PrintTo overloads stand in the global namespace
 * beside the Qt types, where GoogleTest finds them by argument lookup, while their helpers stay
 * private to this source. Texts and bytes share one set of escapes and differ in what they do with
 * values from 0x80 up; points and rectangles share number().
 */
#include "TestPrinters.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <string>

namespace {

// The shortest decimal that reads back as the same double.
std::string number(double value)
{
    // The longest such decimal has 24 characters, as in -2.2250738585072014e-308, so 32 are
    // enough. to_chars() writes no terminating NUL, so the string is built from the end pointer.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Writes the highest digit first and pads with zeros: 0x9b with 4 digits uses shifts 12, 8, 4 and
// 0 and gives "009b" after the prefix.
void hexEscape(std::string& out, unsigned value, int digits, const char* prefix)
{
    static const char kHex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xf];
}

// The escapes both texts and bytes share; false for what is shown as it is.
bool escapeCommon(std::string& out, char32_t c)
{
    switch (c) {
    case U'\\': out += "\\\\"; return true;
    case U'"': out += "\\\""; return true;
    case U'\0': out += "\\0"; return true;
    case U'\n': out += "\\n"; return true;
    case U'\r': out += "\\r"; return true;
    case U'\t': out += "\\t"; return true;
    default:
        // The other control characters become two hex digits. Values from 0x80 up are left to the
        // caller, as they mean different things in a text and in a byte array.
        if (c < 0x20 || c == 0x7f) {
            hexEscape(out, unsigned(c), 2, "\\x");
            return true;
        }
        return false;
    }
}

// U+00E9 takes the two-byte branch and becomes 0xc3 0xa9. Surrogates must not come here; the
// QString printer joins or escapes them first.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

// Null means that no spec is printed, as for plain RGB.
const char* specName(QColor::Spec spec)
{
    switch (spec) {
    case QColor::Hsv: return "hsv";
    case QColor::Cmyk: return "cmyk";
    case QColor::Hsl: return "hsl";
    case QColor::ExtendedRgb: return "extended rgb";
    default: return nullptr;
    }
}

// Bytes past this many are counted, not shown: byte arrays in tests are often whole files.
constexpr qsizetype kShownBytes = 1024;

}

void PrintTo(const QString& text, std::ostream* out)
{
    // Qt counts a null and an empty string as equal, but isNull() tells them apart, and so does
    // the output.
    if (text.isNull()) {
        *out << "null QString";
        return;
    }
    std::string shown = "\"";
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        // A proper pair becomes one character, so 0xD83D 0xDE00 prints as U+1F600, and the extra
        // step skips its second half.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(c) || (c >= 0x80 && c < 0xa0)) {
            // A half pair and the C1 controls: nothing a terminal shows sensibly.
            hexEscape(shown, unsigned(c), 4, "\\u");
            continue;
        }
        if (!escapeCommon(shown, c))
            appendUtf8(shown, c);
    }
    *out << shown << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    if (bytes.isNull()) {
        *out << "null QByteArray";
        return;
    }
    std::string shown = "\"";
    const qsizetype count = std::min(bytes.size(), kShownBytes);
    for (qsizetype i = 0; i < count; ++i) {
        // Without the unsigned type, a byte such as 0xff could widen to a huge character value
        // where char is signed.
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
        if (escapeCommon(shown, c))
            continue;
        if (c >= 0x80)
            hexEscape(shown, c, 2, "\\x");
        else
            shown += char(c);
    }
    shown += '"';
    // An array of 5000 bytes shows its first 1024, then "... (5000 bytes)" outside the closing
    // quote.
    if (bytes.size() > count)
        shown += "... (" + std::to_string(bytes.size()) + " bytes)";
    *out << shown;
}

void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << "QPointF(" << number(point.x()) << ", " << number(point.y()) << ')';
}

void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "QRectF(" << number(rect.x()) << ", " << number(rect.y()) << ", " << number(rect.width()) << ", "
         << number(rect.height()) << ')';
}

void PrintTo(const QColor& colour, std::ostream* out)
{
    if (!colour.isValid()) {
        *out << "QColor(invalid)";
        return;
    }
    *out << "QColor(" << colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toStdString();
    // The name holds 8 bits a component; equality compares 16.
    const QRgba64 wide = colour.rgba64();
    // An 8-bit component widens to 16 bits by multiplying by 0x101, so 0x80 becomes 0x8080 and the
    // name says it all. A value such as 0x8081 loses its low part in the name, so the full
    // components are printed too.
    const auto exact = [](quint16 v) { return v % 0x101 == 0; };
    if (!exact(wide.red()) || !exact(wide.green()) || !exact(wide.blue()) || !exact(wide.alpha()))
        *out << " rgba64 " << wide.red() << ' ' << wide.green() << ' ' << wide.blue() << ' ' << wide.alpha();
    if (const char* spec = specName(colour.spec()))
        *out << ' ' << spec;
    *out << ')';
}
