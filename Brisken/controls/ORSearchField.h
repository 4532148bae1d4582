#pragma once

#include <QLineEdit>
#include <QRectF>

class ORSearchField;

// Told when a search field gains and loses the keyboard focus; both optional.
class ORTextFieldResponderDelegate {
public:
    virtual ~ORTextFieldResponderDelegate() = default;
    virtual void textFieldDidBecomeFirstResponder(ORSearchField*) {}
    virtual void textFieldDidResignFirstResponder(ORSearchField*) {}
};

// The badge geometry of a search field for a label of a given width.
struct ORSearchFieldBadge {
    QRectF rect;
    bool expansionToolTip = false;
};

// The toolbar search field: a grey badge with a short label (the scanner's active filters) at its
// left, the search text moved right to make room; a cut label shows whole in a tool tip.
class ORSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit ORSearchField(QWidget* parent = nullptr);
    ~ORSearchField() override;

    QString labelString() const { return labelString_; }
    void setLabelString(const QString& label);
    ORTextFieldResponderDelegate* responderDelegate() const { return responderDelegate_; }
    void setResponderDelegate(ORTextFieldResponderDelegate* delegate) { responderDelegate_ = delegate; }

    // x 28, height 15, centred vertically; width the label's rounded width plus 8, at most 100.
    static ORSearchFieldBadge badgeForLabelWidth(double labelWidth, double fieldHeight);
    // The badge of the current label (zero with no label); also turns the tool tip on or off.
    QRectF rectForLabel();
    bool expansionToolTipsEnabled() const { return expansionToolTip_; }
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateMargins();

    QString labelString_;
    ORTextFieldResponderDelegate* responderDelegate_ = nullptr;
    bool expansionToolTip_ = false;
};
