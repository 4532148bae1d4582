#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <memory>

class BriskenSurveyZone;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The sheet that picks free zones to become the levels of a building: a picture of each map, a
// box per zone and "Select all". The ticked zones are kept in the order they were ticked, which
// is the order they are stacked in. It ends with 1 (Select) or 0 (Cancel).
class ORSelectZonesWindow : public QDialog {
    Q_OBJECT
public:
    using ZonePtr = std::shared_ptr<BriskenSurveyZone>;

    explicit ORSelectZonesWindow(QWidget* parent = nullptr);
    ~ORSelectZonesWindow() override;

    void setZones(const QList<ZonePtr>& zones);
    QList<ZonePtr> zones() const { return zones_; }
    QList<ZonePtr> selectedZones() const { return selectedZones_; }
    // Rebuilds the rows (call after setZones).
    void updateData();

    // The picture size for a map of `map` points in a picture place of `view`: the map scaled to
    // fill the place by its smaller ratio, each side rounded to whole points.
    static QSize previewSize(const QSizeF& map, const QSizeF& view);

    QCheckBox* checkBoxSelectAll() const { return selectAll_; }
    QPushButton* buttonApply() const { return apply_; }
    QPushButton* buttonCancel() const { return cancel_; }
    QListWidget* tableView() const { return table_; }
    // The row's box of the zone at `row` (none out of range).
    QCheckBox* checkBoxForRow(int row) const;

private:
    void onCheckBoxSelectZone(const ZonePtr& zone, bool on);
    void onCheckboxSelectAll(bool on);
    void updateSelectAllCheckbox();
    QPixmap previewForZone(const ZonePtr& zone);

    QList<ZonePtr> zones_;
    QList<ZonePtr> selectedZones_;
    QHash<QString, QPixmap> previewImageDictionary_;
    QLabel* title_ = nullptr;
    QListWidget* table_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
