#pragma once

#include "BriskenScannerModel.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>

class DeviceMacToVendorsTranslator;

// The network table's rows over the scanner model's listed networks; columns in the order of
// BriskenDiscoverColumns (the header moves and hides them). While the first scan is awaited it
// answers eleven placeholder rows. Texts are plain; tooltips are escaped.
class BriskenDiscoverTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        BSSIDRole = Qt::UserRole + 1,
        CheckedRole,
        PinnedRole,
        ColorRole,
        SecuredRole,
        ConnectedRole,
        SNRRole,
        FreshRole,
        PlaceholderRole,  // spaces of the placeholder bar; invalid for a network row
        ColumnIdRole,
        RawTooltipRole,  // the tooltip as plain text
    };

    explicit BriskenDiscoverTableModel(BriskenScannerModel& model, QObject* parent = nullptr);

    void setVendorTranslator(std::shared_ptr<DeviceMacToVendorsTranslator> translator) { vendors_ = std::move(translator); }
    void setAwaitingFirstScan(bool awaiting) { awaiting_ = awaiting; }
    bool awaitingFirstScan() const { return awaiting_; }
    void setConnectedBSSID(const QString& bssid) { connected_ = bssid; }
    const QString& connectedBSSID() const { return connected_; }

    static constexpr int kPlaceholderRows = 11;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Everything may have changed (a new scan, a new filter).
    void reload();
    // Only the "Last seen" texts changed.
    void refreshLastSeen();

    BriskenScannerModel::StatisticPtr networkAtRow(int row) const;
    int columnOfIdentifier(const QString& identifier) const;

signals:
    // An alias was stored from the table.
    void aliasStored(const QString& bssid);

private:
    bool isFresh(const BriskenNetworkStatistic& network) const;

    BriskenScannerModel& model_;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendors_;
    bool awaiting_ = false;
    QString connected_;
};
