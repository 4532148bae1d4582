#pragma once

#include <QStyledItemDelegate>

class BriskenScannerModel;

// Draws the network table's special cells: the SSID cell (colour check box, lock, text, pin
// shown on hover or when pinned, connected mark), the SNR level bar, the sparkline, and the grey
// bars of the placeholder rows. Clicks on the check box and the pin are reported; the Alias
// column edits in place with a 32-character field.
class BriskenDiscoverCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    BriskenDiscoverCellDelegate(BriskenScannerModel& model, QObject* parent = nullptr);

    // Seconds shown by a sparkline (twelve scan intervals).
    void setSparklineInterval(double seconds) { sparklineInterval_ = seconds; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // Geometry of the SSID cell's parts.
    static QRect checkboxRect(const QRect& cell);
    static QRect pinRect(const QRect& cell);

    static void paintLevel(QPainter* painter, const QRect& rect, qint64 snr, bool placeholder);
    static void paintCheckbox(QPainter* painter, const QRect& box, const QColor& colour, bool checked);

signals:
    void checkboxClicked(const QModelIndex& index);
    void pinClicked(const QModelIndex& index);
    void aliasEditingChanged(bool editing) const;

private:
    BriskenScannerModel& model_;
    double sparklineInterval_ = 120;
};
