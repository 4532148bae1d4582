#pragma once

#include <QAbstractTableModel>
#include <QString>

class BriskenScannerModel;

// The details table of one network: one row per history entry, the network's values in each
// scan, with the start and stop markers named beside their time.
class BriskenDiscoverDetailsModel : public QAbstractTableModel {
public:
    explicit BriskenDiscoverDetailsModel(BriskenScannerModel& model) : model_(model) {}

    void setBSSID(const QString& bssid);
    const QString& bssid() const { return bssid_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 5; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    BriskenScannerModel& model_;
    QString bssid_;
};
