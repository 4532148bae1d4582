/*
 * Formats numbers for display and checks text as it is typed, using a decimal separator, a
 * negative prefix and an optional minimum. The validator passes each edit of a field to the same
 * check. The minimum only decides whether a negative prefix may be typed; it is not compared with
 * the number entered.
 */
#include "WSOnlineNumberFormatter.h"

#include <QApplication>
#include <QLocale>

#include <cmath>

namespace {
std::function<void()>& beepFunction()
{
    // One function shared by every formatter; setting an empty one restores the system beep.
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}
}

WSOnlineNumberFormatter::WSOnlineNumberFormatter()
    : decimalSeparator_(QLocale().decimalPoint().isEmpty() ? QChar('.') : QLocale().decimalPoint().at(0))
{
}

void WSOnlineNumberFormatter::setBeepForTesting(std::function<void()> beep)
{
    beepFunction() = beep ? std::move(beep) : std::function<void()>([] { QApplication::beep(); });
}

std::optional<QString> WSOnlineNumberFormatter::stringForObjectValue(const QVariant& value) const
{
    bool ok = false;
    // Goes by the stored type, so the string "12" or a boolean gives no text although QVariant
    // could convert it.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        ok = true;
        break;
    default:
        break;
    }
    if (!ok)
        return std::nullopt;
    double v = value.toDouble();
    // Infinity and not-a-number have no digits to show; the field stays empty rather than
    // printing a value no one typed.
    if (!std::isfinite(v))
        return std::nullopt;
    if (v == 0)
        v = 0; // no "-0"
    // Single precision absorbs tiny errors: 2.99999999 becomes 3 and prints as "3". Otherwise 2.5
    // prints as "2.5", and 2.25, whose tenfold is not whole, as "2.25".
    const float single = float(v);
    QString text;
    // "%.0f" prints any whole double exactly; a conversion to an integer type would be undefined
    // past that type's range.
    if (single == std::round(single))
        text = QString::asprintf("%.0f", std::round(v));
    else if (std::floor(v * 10.0) == v * 10.0)
        text = QString::asprintf("%.1f", v);
    else
        text = QString::asprintf("%.2f", v);
    text.replace(QChar('.'), decimalSeparator_);
    return text;
}

bool WSOnlineNumberFormatter::isPartialStringValid(const QString& proposed) const
{
    QString text = proposed;
    QString allowed = QStringLiteral("0123456789");
    // With two separators none is allowed, so "1.2.3" is refused at the first.
    if (text.count(decimalSeparator_) < 2)
        allowed.append(decimalSeparator_);

    if (!minimum_ || *minimum_ < 0) {
        if (!negativePrefix_.isEmpty()) {
            const qsizetype at = text.indexOf(negativePrefix_);
            // "5-" is refused here; "--5" loses its first minus and fails below on the second.
            if (at > 0) {
                beepFunction()();
                return false;
            }
            if (at == 0)
                text.remove(0, negativePrefix_.size());
        }
    }
    for (QChar c : text) {
        if (!allowed.contains(c)) {
            beepFunction()();
            return false;
        }
    }
    return true;
}

WSOnlineNumberValidator::WSOnlineNumberValidator(const WSOnlineNumberFormatter& formatter, QObject* parent)
    : QValidator(parent)
    , formatter_(formatter)
{
}

QValidator::State WSOnlineNumberValidator::validate(QString& input, int&) const
{
    // Unfinished text such as "-" or an empty field also counts as Acceptable.
    return formatter_.isPartialStringValid(input) ? Acceptable : Invalid;
}
