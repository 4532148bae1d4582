/*
 * Finds names that are still free, and compares names for sorting. The generators share one
 * scheme: keep the name if nothing in the list clashes with it, otherwise append a number or a
 * copy suffix, shorten the name with an ellipsis where needed, and count up until a candidate is
 * free. They only read the list, so a caller that wants several names must add each result before
 * asking for the next. The remaining functions build a survey name and tell the user that a name
 * is taken.
 */
#include "BriskenNames.h"

#include "BriskenAlert.h"
#include "BriskenLocalization.h"

#include <QLocale>

#include <cstdio>
#include <limits>

namespace {

const QChar kEllipsis(0x2026);
constexpr qsizetype kNameLimit = 32;

// A wall name also clashes with names that continue it after a space, in any letter case: "Wall"
// is refused when "wall 3" exists. The space in the prefix keeps "Wall 2" free beside "Wall 20".
bool conflictsWithWallName(const QString& candidate, const QStringList& names)
{
    const QString prefix = candidate + QLatin1Char(' ');
    for (const QString& other : names) {
        if (other.compare(candidate, Qt::CaseInsensitive) == 0 || other.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// "<base> <number>" within `limit` units: the base gives way (cut, ellipses dropped, trimmed,
// one ellipsis appended) so that the number always shows in full. Null when even an ellipsis and
// the number do not fit, which no further number can mend.
QString numberedCandidate(const QString& base, const QString& numberText, qsizetype limit)
{
    QString candidate = base + QLatin1Char(' ') + numberText;
    if (limit <= 0 || candidate.size() <= limit)
        return candidate;
    // The 2 covers the ellipsis and the space. With a limit of 32 and the number "(2)", 27 units
    // of the base remain: 27 + 1 + 1 + 3 = 32. A room of 0 still works and leaves only the
    // ellipsis before the number.
    const qsizetype room = limit - numberText.size() - 2;
    if (room < 0)
        return QString();
    QString cut = leftWithoutSplittingSurrogates(base, room);
    cut.remove(kEllipsis);
    cut = cut.trimmed();
    cut.append(kEllipsis);
    return cut + QLatin1Char(' ') + numberText;
}

// Copies are cut a little differently: only an ellipsis at the end of the cut goes, so that a
// name that already held one keeps it in the middle.
QString copyCandidate(const QString& name, const QString& suffix)
{
    QString candidate = name + QLatin1Char(' ') + suffix;
    if (candidate.size() <= kNameLimit)
        return candidate;
    // The two ones are the ellipsis and the space: "(copy)" leaves 24 units of the name, and 24 +
    // 1 + 1 + 6 = 32. An ellipsis at the end of the cut is dropped so that the one appended below
    // does not double it.
    QString cut = leftWithoutSplittingSurrogates(name, kNameLimit - 1 - suffix.size() - 1).trimmed();
    if (cut.endsWith(kEllipsis))
        cut.chop(1);
    cut = cut.trimmed();
    cut.append(kEllipsis);
    return cut + QLatin1Char(' ') + suffix;
}

} // namespace

QString leftWithoutSplittingSurrogates(const QString& text, qsizetype count)
{
    // An empty but non-null text, since null means "no name" to the callers of the generators.
    if (count <= 0)
        return QString(QLatin1String(""));
    if (count >= text.size())
        return text;
    // When the cut would fall inside a surrogate pair, the whole pair goes, so the result can be
    // one unit shorter than asked. The early return above guarantees that the unit at count
    // exists.
    if (text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate())
        --count;
    return text.left(count);
}

bool isNameUsed(const QString& name, const QStringList& names, bool ignoreCase)
{
    return names.contains(name, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString uniqueNameForNameWithNamesArray(const QString& name, const QStringList& names, bool ignoreCase,
                                        bool parentheses)
{
    return uniqueNameForNameWithNamesArrayStartWithMaxLen(name, names, ignoreCase, parentheses, 2, kNameLimit);
}

QString uniqueNameForNameWithNamesArrayStartWithMaxLen(const QString& name, const QStringList& names,
                                                       bool ignoreCase, bool parentheses, qint64 start,
                                                       quint64 maxLen)
{
    // A limit of 0 means unlimited. Clamping keeps a huge maxLen from turning negative in the
    // conversion, which would also read as unlimited.
    const qsizetype limit = maxLen > quint64(std::numeric_limits<qsizetype>::max())
                                ? std::numeric_limits<qsizetype>::max()
                                : qsizetype(maxLen);
    QString base = name;
    // The name is cut before the first look-up, so even a free name comes back shortened: 40 units
    // with a limit of 32 become 31 and an ellipsis.
    if (limit > 0 && base.size() > limit)
        base = leftWithoutSplittingSurrogates(base, limit - 1) + kEllipsis;
    if (!isNameUsed(base, names, ignoreCase))
        return base;
    // A start of -1 asks for no numbering: a name in use then gives null.
    if (start == -1)
        return QString();

    // Every number gives a different candidate, so at most names.size() + 1 rounds are needed.
    for (qint64 n = start;; ++n) {
        const QString numberText = parentheses ? QStringLiteral("(%1)").arg(n) : QString::number(n);
        const QString candidate = numberedCandidate(base, numberText, limit);
        if (candidate.isNull()) {
            std::fprintf(stderr, "uniqueNameForNameWithNamesArrayStartWithMaxLen no room for a number within %lld units\n",
                         static_cast<long long>(limit));
            return QString();
        }
        if (!isNameUsed(candidate, names, ignoreCase))
            return candidate;
    }
}

QString duplicateNameForNameWithUsedNames(const QString& name, const QStringList& usedNames)
{
    return duplicateNameForNameWithUsedNamesIgnoreCase(name, usedNames, true);
}

QString duplicateNameForNameWithUsedNamesIgnoreCase(const QString& name, const QStringList& usedNames,
                                                    bool ignoreCase)
{
    if (!isNameUsed(name, usedNames, ignoreCase))
        return name;
    const QString suffix = localizedString(QStringLiteral("Survey_CopyPostfix"), QStringLiteral("(copy)"));
    QString candidate = copyCandidate(name, suffix);
    // The number becomes part of the suffix, so shortening never touches it: "Hall", "Hall
    // (copy)", "Hall (copy) (2)".
    for (qint64 n = 2; isNameUsed(candidate, usedNames, ignoreCase); ++n)
        candidate = copyCandidate(name, QStringLiteral("%1 (%2)").arg(suffix).arg(n));
    return candidate;
}

QString uniqueWallNameForNameWithNamesArray(const QString& name, const QStringList& names)
{
    if (!conflictsWithWallName(name, names))
        return name;
    // Each candidate is built from the original name, not from the previous candidate, so numbers
    // do not pile up as in "Wall 2 3".
    for (qint64 n = 2;; ++n) {
        const QString candidate = numberedCandidate(name, QString::number(n), kNameLimit);
        if (candidate.isNull())
            return QString(); // unreachable: 32 units always hold an ellipsis and a number
        if (!conflictsWithWallName(candidate, names))
            return candidate;
    }
}

QString nameForSurveyWithNumberAndDate(quint64 number, const QDateTime& date)
{
    // Converted before the day is taken, so the name carries the user's calendar day; an invalid
    // date means now. The fixed US locale below keeps the form the same for every user, as in "#7
    // Mar 5, 2024".
    const QDateTime when = date.isValid() ? date.toLocalTime() : QDateTime::currentDateTime();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QString text = QStringLiteral("#%1 %2").arg(number).arg(us.toString(when.date(), QStringLiteral("MMM d, yyyy")));
    static const QString unsafe = QStringLiteral("/\\?*|\"<>:\r\n");
    for (QChar& c : text) {
        if (unsafe.contains(c))
            c = QLatin1Char('-');
    }
    return text;
}

void showNameIsTakenAlert()
{
    BriskenAlertRequest request;
    request.messageText = localizedString(QStringLiteral("ALERT_NAME_IS_TAKEN_TITLE"),
                                          QStringLiteral("This name is already taken. Please choose a different one."));
    request.style = BriskenAlertStyle::Warning;
    runBriskenAlert(request);
}

bool showNameIsTakenAlertChangeWithName(const QString& suggestedName)
{
    // Null is what the name generators give when they find no name, so there is nothing to offer
    // and the plain notice is shown instead.
    if (suggestedName.isNull()) {
        showNameIsTakenAlert();
        return false;
    }
    BriskenAlertRequest request;
    request.messageText =
        localizedString(QStringLiteral("ALERT_NAME_IS_TAKEN_TEMPLATE"),
                        QStringLiteral("This name is already taken. Would you like to use \"%1\" instead?"))
            .arg(suggestedName);
    // The last button answers Escape in the program's presenter.
    request.buttons = {localizedString(QStringLiteral("DgBox_NameAlreadyExistsError_Confirm"), QStringLiteral("Use suggested")),
                       localizedString(QStringLiteral("DgBox_NameAlreadyExistsError_Ignore"), QStringLiteral("No, thanks"))};
    request.style = BriskenAlertStyle::Warning;
    return runBriskenAlert(request) == 0;
}

// Walks both names in step, run by run, and the first differing run decides. Digit runs compare by
// value and text runs without regard to case, so "Room 2" comes before "Room 10", while "room 07"
// and "Room 7" give 0. A result of 0 therefore does not mean identical texts.
int compareNamesAsRead(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare by value without converting: strip leading zeros, then length, then digits.
            QStringView da = QStringView(a).mid(i, ei - i);
            QStringView db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order digit by digit. No conversion means that no length of number can overflow.
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db))
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        qsizetype ei = i;
        qsizetype ej = j;
        while (ei < a.size() && !a[ei].isDigit())
            ++ei;
        while (ej < b.size() && !b[ej].isDigit())
            ++ej;
        // If one side stands at a digit, its text run is empty and the other's is not, so one of
        // the two comparisons below returns. Otherwise both positions move on, and the loop ends.
        const QString ta = a.mid(i, ei - i).toCaseFolded();
        const QString tb = b.mid(j, ej - j).toCaseFolded();
        if (const int c = QString::localeAwareCompare(ta, tb))
            return c < 0 ? -1 : 1;
        // The locale may rank different texts as equal; this second comparison still gives them a
        // fixed order.
        if (const int c = ta.compare(tb))
            return c < 0 ? -1 : 1;
        i = ei;
        j = ej;
    }
    // At least one name is used up here. The one with something left sorts later: "Wall2" against
    // "Wall" gives 1, and two finished names give 0.
    return (a.size() - i > 0) - (b.size() - j > 0);
}
