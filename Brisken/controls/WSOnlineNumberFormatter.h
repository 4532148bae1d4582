#pragma once

#include <QString>
#include <QValidator>
#include <QVariant>

#include <functional>
#include <optional>

// The number fields' formatter: keystrokes may only add digits, one decimal separator and a
// leading minus (when negative numbers are allowed); numbers show with at most two decimals.
class WSOnlineNumberFormatter {
public:
    WSOnlineNumberFormatter();

    QChar decimalSeparator() const { return decimalSeparator_; }
    void setDecimalSeparator(QChar separator) { decimalSeparator_ = separator; }
    QString negativePrefix() const { return negativePrefix_; }
    void setNegativePrefix(const QString& prefix) { negativePrefix_ = prefix; }
    std::optional<double> minimum() const { return minimum_; }
    void setMinimum(std::optional<double> minimum) { minimum_ = minimum; }

    // None for a value that is not a number; whole numbers without decimals, else one or two.
    std::optional<QString> stringForObjectValue(const QVariant& value) const;
    // The keystroke check; a refused text sounds the beep (replaceable for tests).
    bool isPartialStringValid(const QString& text) const;

    static void setBeepForTesting(std::function<void()> beep);

private:
    QChar decimalSeparator_;
    QString negativePrefix_ = QStringLiteral("-");
    std::optional<double> minimum_;
};

// The formatter's keystroke check as a Qt validator, for line edits.
class WSOnlineNumberValidator : public QValidator {
public:
    explicit WSOnlineNumberValidator(const WSOnlineNumberFormatter& formatter, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    const WSOnlineNumberFormatter& formatter() const { return formatter_; }

private:
    WSOnlineNumberFormatter formatter_;
};
