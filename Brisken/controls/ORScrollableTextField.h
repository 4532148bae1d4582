#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class ORTextFormatter;

// A field that answers like a text field but holds several lines of plain text that wrap and
// scroll vertically (the description fields). A string formatter attached to it is applied to
// the whole text after every change, keeping the selection; other formatters are ignored.
class ORScrollableTextField : public QWidget {
    Q_OBJECT
public:
    explicit ORScrollableTextField(QWidget* parent = nullptr);
    ~ORScrollableTextField() override;

    QString stringValue() const;
    // The same text again only updates the placeholder; a new text is formatted without keeping
    // a selection and sends no change notice.
    void setStringValue(const QString& text);

    QString placeholderString() const { return placeholder_; }
    void setPlaceholderString(const QString& placeholder);

    void setFormatter(std::shared_ptr<const ORTextFormatter> formatter);
    std::shared_ptr<const ORTextFormatter> formatter() const { return formatter_; }

    void setTextFont(const QFont& font);
    void setTextColor(const QColor& color);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool isFieldEnabled() const { return enabled_; }
    void setFieldEnabled(bool enabled);

    QPlainTextEdit* textView() const { return textView_; }
    QLabel* placeholderLabel() const { return placeholderLabel_; }
    bool isPlaceholderVisible() const;

signals:
    void controlTextDidBeginEditing(ORScrollableTextField* field);
    void controlTextDidChange(ORScrollableTextField* field);
    void controlTextDidEndEditing(ORScrollableTextField* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFormatter(bool keepSelection);
    void updateEditability();
    void updatePlaceholderVisibility();
    void updatePlaceholderGeometry();
    void onTextChanged();

    QPlainTextEdit* textView_;
    QLabel* placeholderLabel_;
    std::shared_ptr<const ORTextFormatter> formatter_;
    QString placeholder_;
    QColor textColor_;
    bool updatingTextView_ = false;
    bool editable_ = true;
    bool selectable_ = true;
    bool enabled_ = true;
    bool editing_ = false;
};
