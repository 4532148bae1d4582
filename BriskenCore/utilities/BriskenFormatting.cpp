#include "BriskenFormatting.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace {

// Rounds halves away from zero and clamps into the unsigned range (negative and NaN give 0), so
// that the conversion to an integer type is always defined.
quint64 roundedToUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(rounded);
}

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// One piece of a date format: a field (a run of one of the letters d, M or y) or the literal text
// between fields, kept as written (quotes included) so that joining the pieces gives the format.
struct FormatPiece {
    bool field = false;
    QChar letter;
    QString text;
};

QList<FormatPiece> splitDateFormat(const QString& format)
{
    QList<FormatPiece> pieces;
    auto appendLiteral = [&pieces](QStringView text) {
        if (pieces.isEmpty() || pieces.last().field)
            pieces.append(FormatPiece{false, QChar(), QString()});
        pieces.last().text += text;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // A quoted literal runs to the next lone quote; '' inside it is one quote character.
            qsizetype end = i + 1;
            while (end < format.size()) {
                if (format.at(end) == u'\'') {
                    if (end + 1 < format.size() && format.at(end + 1) == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = std::min(end + 1, format.size());
            appendLiteral(QStringView(format).mid(i, end - i));
            i = end;
        } else if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c)
                ++end;
            pieces.append(FormatPiece{true, c, format.mid(i, end - i)});
            i = end;
        } else {
            appendLiteral(QStringView(format).mid(i, 1));
            ++i;
        }
    }
    return pieces;
}

// Whether a literal says something ("年", " 'de' ", " 'г'.") rather than only separating fields.
bool literalHasWords(const FormatPiece& piece)
{
    return !piece.field && std::any_of(piece.text.cbegin(), piece.text.cend(), [](QChar c) { return c.isLetter(); });
}

// Drops the weekday with the literal after it; at the end of the format the literal before it
// stays, since it may close the day ("d日dddd", Hungarian "d., dddd"), and edge trimming tidies up.
void removeWeekday(QList<FormatPiece>& pieces, qsizetype index)
{
    const bool literalAfter = index + 1 < pieces.size() && !pieces.at(index + 1).field;
    pieces.remove(index, literalAfter ? 2 : 1);
}

// Drops the year with the literal that belongs to it: a worded literal after it (the year's "年"
// or " 'г'."), else the separator before it, else the one after it.
void removeYear(QList<FormatPiece>& pieces, qsizetype index)
{
    const bool literalAfter = index + 1 < pieces.size() && !pieces.at(index + 1).field;
    const bool literalBefore = index > 0 && !pieces.at(index - 1).field;
    if (literalAfter && (literalHasWords(pieces.at(index + 1)) || !literalBefore))
        pieces.remove(index, 2);
    else if (literalBefore)
        pieces.remove(index - 1, 2);
    else
        pieces.remove(index);
}

bool isEdgeSeparator(QChar c)
{
    return c.isSpace() || c == u',' || c == QChar(0x060C) || c == QChar(0xFF0C);
}

// The medium date form of a locale: its long form without the weekday and with abbreviated month
// names ("MMM d, yyyy" in US English), optionally without the year. Qt names no medium style, so
// the fields are taken out piece by piece: a plain text edit would leave the year's own words
// behind ("年", "de", "г.").
QString mediumDateFormat(const QLocale& locale, bool withYear)
{
    QList<FormatPiece> pieces = splitDateFormat(locale.dateFormat(QLocale::LongFormat));
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        if (i >= pieces.size() || !pieces.at(i).field)
            continue;
        FormatPiece& piece = pieces[i];
        if (piece.letter == u'd' && piece.text.size() >= 3) {
            removeWeekday(pieces, i);
        } else if (piece.letter == u'y' && !withYear) {
            removeYear(pieces, i);
        } else if (piece.letter == u'M' && piece.text.size() >= 4) {
            piece.text = QStringLiteral("MMM");
        }
    }
    // Separators left dangling at either end go.
    if (!pieces.isEmpty() && !pieces.first().field) {
        QString& text = pieces.first().text;
        while (!text.isEmpty() && isEdgeSeparator(text.front()))
            text.remove(0, 1);
    }
    if (!pieces.isEmpty() && !pieces.last().field) {
        QString& text = pieces.last().text;
        while (!text.isEmpty() && isEdgeSeparator(text.back()))
            text.chop(1);
    }
    QString format;
    for (const FormatPiece& piece : pieces)
        format += piece.text;
    return format;
}

struct CalendarDistance {
    int years = 0;
    int months = 0;
    qint64 days = 0; // whole days after the years and months
};

// Whole calendar years, then months, then days from `from` to `to` in local time, the way a
// calendar counts them (Jan 31 + 1 month is the end of February).
CalendarDistance calendarDistance(const QDateTime& from, const QDateTime& to)
{
    CalendarDistance distance;
    QDateTime cursor = from;
    while (cursor.addYears(distance.years + 1) <= to)
        ++distance.years;
    cursor = cursor.addYears(distance.years);
    while (cursor.addMonths(distance.months + 1) <= to)
        ++distance.months;
    cursor = cursor.addMonths(distance.months);
    distance.days = cursor.daysTo(to);
    if (cursor.addDays(distance.days) > to)
        --distance.days;
    return distance;
}

QString spelledAmount(qint64 amount, const char* unitKey, const char* one, const char* many)
{
    const QString key = QString::fromLatin1(unitKey) + (amount == 1 ? QStringLiteral("_ONE") : QStringLiteral("_MANY"));
    return localizedString(key, QString::fromLatin1(amount == 1 ? one : many)).arg(amount);
}

// Reads a leading integer the way a lenient number scanner does: white space, a sign, digits;
// anything after them is ignored and a text without digits is 0.
qint64 leadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < trimmed.size() && trimmed[i] >= QLatin1Char('0') && trimmed[i] <= QLatin1Char('9'); ++i) {
        const int digit = trimmed[i].unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

struct ColorCache {
    std::mutex mutex;
    QHash<QString, QColor> colors;
};

ColorCache& colorCache()
{
    static ColorCache cache;
    return cache;
}

} // namespace

// ---- Database dates and texts

BriskenDatabaseDateFormatter databaseDateFormatter()
{
    return BriskenDatabaseDateFormatter();
}

QString stringFromDate(const QDateTime& date)
{
    return databaseDateFormatter().stringFromDate(date);
}

QDateTime dateFromString(const QString& text)
{
    return databaseDateFormatter().dateFromString(text);
}

QString removeControlCharacters(const QString& text)
{
    if (text.isNull())
        return QString(QLatin1String(""));
    QString cleaned;
    cleaned.reserve(text.size());
    const QList<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        const auto category = QChar::category(char32_t(c));
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format;
        if (control && !isLineBreak(char32_t(c)))
            continue;
        const char32_t one[1] = {char32_t(c)};
        cleaned.append(QString::fromUcs4(one, 1));
    }
    return cleaned;
}

QString prepareDbSting(const QString& text)
{
    QString cleaned = removeControlCharacters(text);
    cleaned.replace(QLatin1Char('\''), QStringLiteral("''"));
    return cleaned;
}

// ---- Display dates and durations

const QTimeZone& briskenLocalTimeZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

QDateTime localDateFromUnixTime(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), briskenLocalTimeZone());
}

QString stringForDate(const QDateTime& date)
{
    if (!date.isValid())
        return QString(QLatin1String(""));
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    const bool thisYear = local.date().year() == QDate::currentDate().year();
    if (thisYear) {
        // Day, abbreviated month, 24-hour time; the year is understood.
        return locale.toString(local, mediumDateFormat(locale, false) + QStringLiteral(" HH:mm"));
    }
    return locale.toString(local, mediumDateFormat(locale, true) + QLatin1Char(' ')
                                      + locale.timeFormat(QLocale::ShortFormat));
}

QString timeAgoStringFromDate(const QDateTime& date)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = localizedString(QStringLiteral("App_Text_Today"), QStringLiteral("today"));
    if (!date.isValid() || date >= now)
        return today;
    const CalendarDistance distance = calendarDistance(date.toLocalTime(), now);
    const qint64 weeks = distance.days / 7;
    const qint64 days = distance.days % 7;
    QString amount;
    if (distance.years > 0)
        amount = spelledAmount(distance.years, "TIME_AGO_YEAR", "%1 year", "%1 years");
    else if (distance.months > 0)
        amount = spelledAmount(distance.months, "TIME_AGO_MONTH", "%1 month", "%1 months");
    else if (weeks > 0)
        amount = spelledAmount(weeks, "TIME_AGO_WEEK", "%1 week", "%1 weeks");
    else if (days > 0)
        amount = spelledAmount(days, "TIME_AGO_DAY", "%1 day", "%1 days");
    else
        return today;
    return localizedString(QStringLiteral("DISCOVER_LAST_SEEN_AGO"), QStringLiteral("%1 ago")).arg(amount);
}

QString timeStringFromTimeInterval(double seconds)
{
    const quint64 n = roundedToUnsigned(seconds);
    if (n == 0)
        return QString();
    QStringList parts;
    if (n >= 86400)
        parts << QString::number(n / 86400) + localizedString(QStringLiteral("DISCOVER_LAST_SEEN_DAYS"), QStringLiteral("d"));
    if (const quint64 hours = (n % 86400) / 3600)
        parts << QString::number(hours) + localizedString(QStringLiteral("App_HoursShort"), QStringLiteral("h"));
    if (const quint64 minutes = (n % 3600) / 60)
        parts << QString::number(minutes) + localizedString(QStringLiteral("App_MinutesShort"), QStringLiteral("m"));
    if (const quint64 rest = n % 60)
        parts << QString::number(rest) + localizedString(QStringLiteral("App_SecondsShort"), QStringLiteral("s"));
    return parts.join(QLatin1Char(' '));
}

QString durationStringFromDateToDate(const QDateTime& start, const QDateTime& end)
{
    double seconds = 0.0;
    if (start.isValid() && end.isValid())
        seconds = double(start.msecsTo(end)) / 1000.0;
    const quint64 m = roundedToUnsigned(seconds / 60.0);
    const QString d = localizedString(QStringLiteral("DISCOVER_LAST_SEEN_DAYS"), QStringLiteral("d"));
    const QString h = localizedString(QStringLiteral("App_HoursShort"), QStringLiteral("h"));
    const QString min = localizedString(QStringLiteral("GLOB_MINUTES"), QStringLiteral("min"));
    if (m >= 1440)
        return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(m / 1440).arg(d).arg((m / 60) % 24).arg(h).arg(m % 60).arg(min);
    if (m >= 60)
        return QStringLiteral("%1 %2 %3 %4").arg(m / 60).arg(h).arg(m % 60).arg(min);
    return QStringLiteral("%1 %2").arg(m).arg(min);
}

// ---- Numbers

QString stringForDouble(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double whole = std::round(value);
    if (std::fabs(value - whole) < 0.01) {
        // + 0.0 turns a negative zero into zero, which would otherwise print as "-0".
        return QString::asprintf("%.f", whole + 0.0);
    }
    const double tenths = value * 10.0;
    QString text = std::fabs(tenths - std::round(tenths)) < 0.1 ? QString::asprintf("%.1f", value)
                                                                  : QString::asprintf("%.2f", value);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

double validatedAbsorbtion(double value)
{
    return std::min(15.0, std::max(0.0, value));
}

double validatedReflection(double value)
{
    return std::round(std::min(1.0, std::max(0.0, value)) * 1000.0) / 1000.0;
}

// ---- Colours

QColor NSColorFromString(const QString& text)
{
    const QString source = text.size() == 9 ? text : kDefaultColorString;
    int components[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = source.mid(1 + 2 * i, 2).toUInt(&ok, 16);
        components[i] = ok && value <= 255 ? int(value) : 0;
    }
    return QColor::fromRgb(components[1], components[2], components[3], components[0]);
}

QColor colorFromString(const QString& text)
{
    const QString key = text.isNull() ? kDefaultColorString : text;
    ColorCache& cache = colorCache();
    std::lock_guard lock(cache.mutex);
    auto found = cache.colors.constFind(key);
    if (found != cache.colors.constEnd())
        return found.value();
    const QColor color = NSColorFromString(key);
    cache.colors.insert(key, color);
    return color;
}

// ---- Versions

void splitVersionFromString(const QString& version, qint64* major, qint64* minor, qint64* patch)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    qint64* targets[3] = {major, minor, patch};
    for (int i = 0; i < 3; ++i) {
        if (i < parts.size() && targets[i])
            *targets[i] = leadingInteger(parts[i]);
    }
}

bool isRequiredVersion(const QString& required)
{
    qint64 program[3] = {0, 0, 0};
    qint64 needed[3] = {0, 0, 0};
    splitVersionFromString(QCoreApplication::applicationVersion(), &program[0], &program[1], &program[2]);
    splitVersionFromString(required, &needed[0], &needed[1], &needed[2]);
    // Compared in order: a higher minor number is a newer program even with a lower patch.
    for (int i = 0; i < 3; ++i) {
        const quint64 have = quint64(program[i]);
        const quint64 want = quint64(needed[i]);
        if (want != have)
            return want < have;
    }
    return true;
}

// ---- Images

QImage checkboxImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark is laid out with y upwards; flip once here.
    painter.translate(0, 16);
    painter.scale(1, -1);
    QPainterPath path;
    path.moveTo(3, 9);
    path.lineTo(7, 4);
    path.lineTo(14, 14);
    path.lineTo(7, 4);
    path.closeSubpath();
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    painter.strokePath(path, QPen(accent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.end();
    return image;
}

// ---- Catalogue scrambler

quint8 catalogueScramblerKey()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    if (!defaults.contains(kCatalogueScramblerKeyDefaultsKey))
        return kDefaultCatalogueScramblerKey;
    bool ok = false;
    const qint64 stored = defaults.value(kCatalogueScramblerKeyDefaultsKey).toLongLong(&ok);
    if (!ok || stored < 0 || stored > 0x7F) {
        std::fprintf(stderr, "catalogueScramblerKey ignores the stored key: it must be a number from 0 to 127\n");
        return kDefaultCatalogueScramblerKey;
    }
    return quint8(stored);
}

QByteArray encryptData(const QByteArray& data, quint8 key)
{
    QByteArray out = data;
    const qsizetype size = out.size();
    char* bytes = out.data();
    for (qsizetype i = 0; i < size;) {
        if (static_cast<unsigned char>(bytes[i]) & 0x80) {
            if (i + 1 < size)
                bytes[i + 1] = char(static_cast<unsigned char>(bytes[i + 1]) ^ key);
            i += 2;
        } else {
            bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ key);
            i += 1;
        }
    }
    return out;
}
