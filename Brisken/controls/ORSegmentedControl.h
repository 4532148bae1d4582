#pragma once

#include <QIcon>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// A row of exclusive segments (the mode control, the scanner's table/graph switch). Selecting a
// segment by the user sends selectionChanged; setSelectedSegment does not.
class ORSegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit ORSegmentedControl(int segmentCount, QWidget* parent = nullptr);

    int segmentCount() const;
    // -1 when no segment is selected.
    int selectedSegment() const;
    void setSelectedSegment(int segment);
    void setLabel(int segment, const QString& label);
    QString label(int segment) const;
    void setToolTip(int segment, const QString& toolTip);
    QString toolTip(int segment) const;
    void setImage(int segment, const QIcon& icon);
    QToolButton* segmentButton(int segment) const;

signals:
    void selectionChanged(int segment);

private:
    QButtonGroup* group_;
};
